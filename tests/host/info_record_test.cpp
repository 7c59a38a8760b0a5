/*
 * Tests how comma-separated messages become typed values: Info::Parse for records of nine to
 * eleven fields, ParseHostInt for single integers and NextModelOffer::Parse for three-field
 * messages. A failed parse gives an empty result, and Info::Parse can also write the reason to a
 * string. The tests search that string for fragments, so changing the wording of a reason can
 * break them.
 */
#include <gtest/gtest.h>

#include "host/info.h"
#include "host/painting_messages.h"

using namespace kiln;

namespace {

// The shortest valid record. Tests append to it, so a tail of ",0" makes ten fields and fills
// field 9, counted from 0.
const char* kNine = "7,Cat,1,0,ann,https://instagram.com/ann,3,animal theme,/data/models/cat.vox";

TEST(InfoRecord, NineTenAndElevenFields) {
    auto nine = Info::Parse(kNine);
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->id, 7);
    EXPECT_EQ(nine->modelName, "Cat");
    EXPECT_EQ(nine->forSale, 1);
    EXPECT_EQ(nine->isNew, 0);
    EXPECT_EQ(nine->owner, "ann");
    EXPECT_EQ(nine->bioUrl, "https://instagram.com/ann");
    EXPECT_EQ(nine->categoryID, 3);
    EXPECT_EQ(nine->categoryName, "animal theme");
    EXPECT_EQ(nine->path, "/data/models/cat.vox");
    // A missing tenth field leaves this flag at 1, not 0, while a missing eleventh leaves
    // updatedTime empty.
    EXPECT_EQ(nine->shouldLoadInterstitialAd, 1);
    EXPECT_EQ(nine->updatedTime, "");

    auto ten = Info::Parse(std::string(kNine) + ",0");
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->shouldLoadInterstitialAd, 0);
    EXPECT_EQ(ten->updatedTime, "");

    auto eleven = Info::Parse(std::string(kNine) + ",0,2024-05-01 10:00");
    ASSERT_TRUE(eleven);
    EXPECT_EQ(eleven->shouldLoadInterstitialAd, 0);
    EXPECT_EQ(eleven->updatedTime, "2024-05-01 10:00");

}

TEST(InfoRecord, MoreThanElevenFieldsIsACommaInsideAFieldAndIsRefused) {
    // A model name or path with a comma in it shifts every later field.
    for (std::string record : {std::string(kNine) + ",0,stamp,extra", std::string("1,Cat, the big,0,0,o,,2,c,/m/cat.vox,1,"),
                               std::string("1,cat,0,0,o,,2,c,/m/a,b/cat.vox,1,")}) {
        // All three records split into 12 fields; in the last two, the empty field after the final
        // comma counts too.
        std::string error;
        EXPECT_FALSE(Info::Parse(record, &error)) << record;
        EXPECT_NE(error.find("at most 11"), std::string::npos) << error;
    }
}

TEST(InfoRecord, WhiteSpaceAndEmptyTextFields) {
    auto plain = Info::Parse(kNine);
    ASSERT_TRUE(plain);
    for (std::string tail : {" ", "\n", "\r\n", " \t \n\n", "   "}) {
        // Without the trim the tail would become part of path, the last of the nine fields, and
        // the comparison with the plain record would fail.
        auto trimmed = Info::Parse(std::string(kNine) + tail);
        ASSERT_TRUE(trimmed) << "tail of " << tail.size();
        EXPECT_EQ(*trimmed, *plain);
    }
    // blanks inside text fields stay; empty owner and link are allowed
    auto spaced = Info::Parse("1, Big Cat ,0,1,,,2, theme park ,/m/big cat.vox");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->modelName, " Big Cat ");
    EXPECT_EQ(spaced->owner, "");
    EXPECT_EQ(spaced->bioUrl, "");
    EXPECT_EQ(spaced->categoryName, " theme park ");
    EXPECT_EQ(spaced->path, "/m/big cat.vox");
    // the trailing trim applies to the whole record only: a blank before the last field stays
    auto ten = Info::Parse("1,a,0,0,,,0,c,/p.vox,1,  stamp  \n");
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->updatedTime, "  stamp");
}

TEST(InfoRecord, FailuresNameTheirReason) {
    struct Case {
        std::string record;
        std::string reason;
    };
    // Reasons number the fields from 0, so "yes" in the third place is reported as field 2.
    std::vector<Case> cases = {
        {"", "empty"},
        {" \n", "empty"},
        {"1,a,0,0,o,b,2,c", "8 fields"},
        {"x,a,0,0,o,b,2,c,/p", "field 0"},
        {"1,a,yes,0,o,b,2,c,/p", "field 2"},
        {"1,a,0,1.5,o,b,2,c,/p", "field 3"},
        {"1,a,0,0,o,b,,c,/p", "field 6"},
        {"1,a,0,0,o,b,2,c,/p,", "field 9"},       // an empty 10th field is not an integer
        {"1,a,0,0,o,b,2,c,/p,one,t", "field 9"},
        {"99999999999,a,0,0,o,b,2,c,/p", "field 0"},  // beyond 32 bits
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a reason left over from the previous case cannot
        // satisfy this one.
        std::string error;
        EXPECT_FALSE(Info::Parse(c.record, &error)) << c.record;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.record << " -> " << error;
    }
}

TEST(HostInt, DecimalWithSignAndSurroundingBlanks) {
    struct Case {
        std::string text;
        std::optional<int32_t> value;
    };
    // Both ends of the 32-bit range parse, and 2147483648, one past the top, gives no value
    // instead of wrapping. Blanks may surround the number but not split it: " 5 " is 5, "1 2" is
    // refused.
    std::vector<Case> cases = {
        {"3", 3}, {"-12", -12}, {"+4", 4}, {" 5 ", 5}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"1 2", std::nullopt},
        {"0x10", std::nullopt}, {"+-1", std::nullopt}, {"3a", std::nullopt}, {"1.0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHostInt(c.text), c.value) << "'" << c.text << "'";
}

TEST(PaintingMessages, NextModelOfferNeedsExactlyThreeFields) {
    auto offer = NextModelOffer::Parse("/m/dog.vox,/m/dog.png,0");
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->nextModelPath, "/m/dog.vox");
    EXPECT_EQ(offer->nextIconPath, "/m/dog.png");
    EXPECT_EQ(offer->isNextTemplate, 0);
    auto empty = NextModelOffer::Parse(",,1");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->nextModelPath, "");
    EXPECT_EQ(empty->isNextTemplate, 1);
    // Empty paths are accepted above, but the third field must be an integer, so "/a,/b," fails
    // although it has three fields.
    for (const char* bad : {"", "/m/dog.vox", "/m/dog.vox,/m/dog.png", "/a,/b,0,extra", "/a,/b,x", "/a,/b,"})
        EXPECT_FALSE(NextModelOffer::Parse(bad)) << bad;
    EXPECT_TRUE(IsPermissionGranted("1"));
    // The match is exact: " 1" is refused here, while ParseHostInt tolerates surrounding blanks.
    for (const char* no : {"0", "", "true", " 1", "2"}) EXPECT_FALSE(IsPermissionGranted(no)) << no;
}

}  // namespace
