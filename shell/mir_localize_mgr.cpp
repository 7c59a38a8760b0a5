/*
 * Fills one key-to-text map from tab-separated tables and answers lookups from it; separate
 * functions turn locale names into the English language names that table headers are matched
 * against. Awake claims the static instance and hands the system language to LoadLocalizedText,
 * which gets each table through ReadTable and TableFolder. Localized goes through that instance,
 * so it answers with an empty string until a manager has registered. A folder given to
 * SetTableFolder counts only for later reads: set it before Awake, or load again afterwards.
 */
#include "shell/mir_localize_mgr.h"

#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

#ifndef KILN_SOURCE_ASSETS_DIR
#define KILN_SOURCE_ASSETS_DIR "assets"
#endif

namespace kiln {

namespace {

// A function-local static is built on first use, so a folder can be set during start-up whatever
// the order of static initialisation.
std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

// The views point into text, which must outlive them. Empty fields are kept and the result has at
// least one element: "a\t\tb" gives three fields, an empty text gives one empty field.
// LoadLocalizedText relies on this when it takes lines[0] and fields[0].
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The bounds test lets a lone backslash at the end of the text through unchanged.
std::string WithLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

MirLocalizeMgr* MirLocalizeMgr::Create() {
    return engine::GameObject::Create("MirLocalizeMgr")->AddComponent<MirLocalizeMgr>();
}

void MirLocalizeMgr::Awake() {
    langFileNames = {"MultiLanguage", "MultiLanguage262", "MultiLanguage267", "MultiLanguage280"};
    // The return matters: a manager that fails to register must not go on to load tables.
    if (!engine::RegisterSingleton(this, instance)) {
        engine::Destroy(this);
        return;
    }
    isReady = false;
    engine::DontDestroyOnLoad(&gameObject());
    LoadLocalizedText(engine::Application::systemLanguage());
}

// The reference points into the map or the member string, so it does not survive the next
// LoadLocalizedText, which clears the map. Copy the text to keep it.
const std::string& MirLocalizeMgr::GetLocalizedValue(std::string_view key) const {
    auto it = localizedText.find(std::string(key));
    return it == localizedText.end() ? missingTextString : it->second;
}

std::string MirLocalizeMgr::Localized(std::string_view key) {
    if (!instance) return "";
    return instance->GetLocalizedValue(key);
}

void MirLocalizeMgr::LoadLocalizedText(std::string_view languageName) {
    localizedText.clear();
    // Lowered first and raised only after the last table, so either early return below leaves the
    // manager not ready.
    isReady = false;
    for (const std::string& name : langFileNames) {
        std::optional<std::string> text = ReadTable(name);
        if (!text) continue;
        // These views point into text, which lives until the end of this pass of the loop; what
        // goes into the map is copied.
        std::vector<std::string_view> lines = Split(*text, '\n');
        std::vector<std::string_view> header = Split(lines[0], '\t');
        size_t column = 1;
        for (size_t i = 1; i < header.size(); ++i) {
            // A prefix match: with the header "Key", "English", "ChineseSimplified" and the wanted
            // "ChineseSimplified", column becomes 2. Starting at 1 keeps the key column out of the
            // search.
            if (header[i].starts_with(languageName)) {
                column = i;
                break;
            }
        }
        for (size_t n = 1; n < lines.size(); ++n) {
            // Drops the empty piece after a final line break, and a blank line that holds just a
            // carriage return.
            if (lines[n].size() <= 1) continue;
            std::vector<std::string_view> fields = Split(lines[n], '\t');
            if (fields.size() <= column) {
                engine::Log::Errorf("MirLocalizeMgr: {0} line {1} has no text in column {2}; loading stopped", name,
                                    n + 1, column);
                return;
            }
            // emplace leaves an existing entry alone, so the first text stays. The map is shared
            // by the tables, so a key must be unique across them, not just within one.
            if (!localizedText.emplace(std::string(fields[0]), WithLineBreaks(fields[column])).second) {
                engine::Log::Errorf("MirLocalizeMgr: {0} line {1} repeats the key '{2}'; loading stopped", name, n + 1,
                                    fields[0]);
                return;
            }
        }
    }
    // Also reached when no table was found: the manager is then ready with an empty map.
    isReady = true;
}

std::string MirLocalizeMgr::TableFolder() {
    if (!FolderOverride().empty()) return FolderOverride();
    // An empty KILN_ASSETS counts as unset.
    if (const char* assets = std::getenv("KILN_ASSETS"); assets && *assets)
        return engine::Paths::Combine(assets, "localization");
    return engine::Paths::Combine(KILN_SOURCE_ASSETS_DIR, "localization");
}

void MirLocalizeMgr::SetTableFolder(std::string folder) { FolderOverride() = std::move(folder); }

std::optional<std::string> MirLocalizeMgr::ReadTable(const std::string& name) {
    std::string path = engine::Paths::Combine(TableFolder(), name + ".txt");
    if (!engine::Exists(path)) return std::nullopt;
    return engine::ReadAllText(path);
}

// ---- locale names ----

std::string LanguageFromLocale(std::string_view locale) {
    // "language[_territory][.codeset][@modifier]"
    if (size_t at = locale.find('@'); at != std::string_view::npos) locale = locale.substr(0, at);
    if (size_t dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
    std::string_view territory;
    // Both "zh_TW" and "zh-TW" are split here. Without a separator sep is npos and the whole name
    // is the language.
    size_t sep = locale.find_first_of("_-");
    std::string_view language = locale.substr(0, sep);
    if (sep != std::string_view::npos) territory = locale.substr(sep + 1);
    // Lowers ASCII letters by hand, so the result does not depend on the process locale.
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return out;
    };
    std::string lang = lower(language);
    std::string terr = lower(territory);
    if (lang.empty() || lang == "c" || lang == "posix") return "English";
    // Chinese is the one language here whose territory changes the answer. "zh-Hant-TW" leaves
    // "hant-tw" as the territory, which the prefix test catches.
    if (lang == "zh") {
        if (terr == "tw" || terr == "hk" || terr == "mo" || terr == "hant" || terr.starts_with("hant")) return "ChineseTraditional";
        return "ChineseSimplified";
    }
    static const std::unordered_map<std::string, std::string> names = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
        {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
        {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
        {"he", "Hebrew"},     {"iw", "Hebrew"},     {"is", "Icelandic"},  {"id", "Indonesian"},
        {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},
        {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},  {"nn", "Norwegian"},
        {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
        {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
        {"bs", "SerboCroatian"}, {"sk", "Slovak"},  {"sl", "Slovenian"},  {"es", "Spanish"},
        {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
        {"vi", "Vietnamese"}, {"hu", "Hungarian"},
    };
    // The keys are lower case, so the lookup must use the lowered lang.
    auto it = names.find(lang);
    return it == names.end() ? "Unknown" : it->second;
}

std::string LanguageFromEnvironment() {
    auto get = [](const char* name) -> std::string_view {
        const char* v = std::getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    // A variable that is set but empty is passed over like an unset one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = get(name);
        if (!locale.empty()) break;
    }
    // "C.UTF-8" is cut to "C" and so counts as plain, which keeps LANGUAGE out of the decision.
    std::string_view base = locale.substr(0, locale.find('.'));
    bool plain = locale.empty() || base == "C" || base == "POSIX";
    if (!plain) {
        std::string_view list = get("LANGUAGE");
        // With LANG "en_US.UTF-8" and LANGUAGE "de:en", first is "de" and the answer is "German".
        std::string_view first = list.substr(0, list.find(':'));
        if (!first.empty()) return LanguageFromLocale(first);
    }
    return LanguageFromLocale(locale);
}

}  // namespace kiln
