#pragma once
// The host's record of the model the player selected, and its text form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

struct Info {
    int32_t id = 0;
    std::string modelName;
    int32_t forSale = 0;
    int32_t isNew = 0;
    std::string owner;
    std::string bioUrl;
    int32_t categoryID = 0;
    std::string categoryName;
    std::string path;
    int32_t shouldLoadInterstitialAd = 1;
    std::string updatedTime;

    // The record text "id,modelName,forSale,isNew,owner,bioUrl,categoryID,categoryName,path
    // [,shouldLoadInterstitialAd[,updatedTime]]": trailing white space is dropped, then the
    // text is split at every comma (fields cannot hold commas). 9 to 11 fields; the 10th
    // defaults to 1 and the 11th to empty. Fails (with the reason in `error`) on fewer than 9
    // fields, on more than 11 (a comma inside a field would shift the fields after it), or on
    // a non-integer at an integer position.
    static std::optional<Info> Parse(std::string_view record, std::string* error = nullptr);

    friend bool operator==(const Info&, const Info&) = default;
};

// A decimal 32-bit integer with an optional sign; blanks around it are allowed.
std::optional<int32_t> ParseHostInt(std::string_view text);

}  // namespace kiln
