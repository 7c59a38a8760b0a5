#pragma once
// Interface texts by key, in the device language.
//
// The texts live in four tables (text files "<name>.txt" in the localisation folder), read in
// the order of langFileNames. A table is lines separated by "\n" and fields by "\t". Line 0
// names the columns: field 0 is the key column, every further field names a language and
// begins with the language's English name ("English", "ChineseSimplified", ...). The language
// column is the first whose name begins with the wanted language; column 1 when none does.
// Every further line longer than one character is a row: key, then the texts in header
// order; "\n" written as backslash and n in a text is a line break. A missing table is
// skipped. A key given twice, or a row too short for the language column, stops the loading:
// the manager stays not ready and answers from what was read before.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

namespace kiln {

class MirLocalizeMgr : public engine::Component {
public:
    static inline MirLocalizeMgr* instance = nullptr;

    std::vector<std::string> langFileNames;
    std::unordered_map<std::string, std::string> localizedText;
    std::string missingTextString;  // the answer for an unknown key
    bool isReady = false;

    // A new root object holding the manager (for scene builders).
    static MirLocalizeMgr* Create();

    // Registers the first manager, keeps it across scene loads and loads the tables of the
    // device language (engine::Application::systemLanguage()); a later manager removes itself.
    void Awake() override;

    const std::string& GetLocalizedValue(std::string_view key) const;
    bool GetIsReady() const { return isReady; }
    // Reads every table again for this language.
    void LoadLocalizedText(std::string_view languageName);

    // The text of key from the registered manager; "" when there is none.
    static std::string Localized(std::string_view key);

    // Where tables are read from: the folder set here, else $KILN_ASSETS/localization, else the
    // localisation folder of the source tree the program was built from.
    static std::string TableFolder();
    static void SetTableFolder(std::string folder);  // "" returns to the default
    // The text of one table; nothing when it does not exist.
    static std::optional<std::string> ReadTable(const std::string& name);
};

// The engine's language name for a POSIX locale name: "zh_CN.UTF-8" -> "ChineseSimplified",
// "zh_TW" -> "ChineseTraditional", "en_US" -> "English", "pt_BR.utf8" -> "Portuguese",
// "C" / "POSIX" -> "English"; a language outside the engine's list -> "Unknown".
std::string LanguageFromLocale(std::string_view locale);
// The language of the environment's message locale: LC_ALL, else LC_MESSAGES, else LANG; the
// first entry of LANGUAGE wins when that locale is not C. "English" when nothing is set.
std::string LanguageFromEnvironment();

}  // namespace kiln
