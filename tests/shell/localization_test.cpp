/*
 * Checks how text tables become the words on labels, and how the system's locale names a language.
 * The fixture writes tab-separated tables into its own folder and points the manager there;
 * creating the manager reads them in the harness's language, and LoadLocalizedText reads them
 * again in another. Labels then take their text by key from the one manager that outlives its
 * scene. The table folder and the label writer are static and the environment belongs to the whole
 * process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "shell/mir_localize_mgr.h"
#include "shell/mir_localized_text.h"

using namespace engine;
using kiln::MirLocalizedText;
using kiln::MirLocalizeMgr;

namespace {

// Every key the game's code looks up.
const std::vector<std::string> kKeysInCode = {
    "ID_ZOOM_TUTOR", "ID_WITH_TWO_FINGERS", "ID_COLOR_TUTOR", "ID_THE_MATCHED_BLOCKS", "ID_ROTATE_TUTOR",
    "ID_ROTATE_FINGER", "ID_CONTINUEPAINT_TUTOR", "ID_LONG_DRAG", "ID_MOVE_TUTOR", "ID_DRAG_FINGERS",
    "ID_DRAG_WITHONEFINGER", "ID_RECEIVED", "ID_UH", "ID_CLOSE", "ID_SAVEFINISHED", "ID_TAGSCOPIED",
    "ID300_COINS_NOT_ENOUGH", "ID300_SPACE_NOT_ENOUGH",
};

// A test calls Start first, then Table for each file, then Manager: Start sets the folder that the
// other two use.
class Localization : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h;
    std::string folder;

    // The language given here plays the part of the device language, which the manager uses when
    // it is created.
    void Start(std::string language = "English") {
        h = std::make_unique<Harness>(HarnessOptions{.language = language});
        ASSERT_EQ(MirLocalizeMgr::instance, nullptr) << "the manager of an earlier test is gone";
        folder = Paths::Combine(h->root(), "tables");
        ASSERT_TRUE(CreateDirectory(folder));
    }
    // The folder setting is static and outlives the fixture; without this the next test could look
    // in a folder of this one.
    void TearDown() override { MirLocalizeMgr::SetTableFolder(""); }

    // Writing a name again replaces that table, but a living manager sees the change only at its
    // next LoadLocalizedText.
    void Table(const std::string& name, const std::string& text) {
        ASSERT_TRUE(WriteAllText(Paths::Combine(folder, name + ".txt"), text));
    }
    MirLocalizeMgr* Manager() {
        // The folder comes first because Create already reads the tables.
        MirLocalizeMgr::SetTableFolder(folder);
        return MirLocalizeMgr::Create();
    }
};

TEST_F(Localization, ShippedTablesHoldEveryKeyInEnglishAndChinese) {
    Start();
    MirLocalizeMgr::SetTableFolder("");  // the shipped tables
    auto* mgr = MirLocalizeMgr::Create();
    ASSERT_TRUE(mgr->GetIsReady()) << "no repeated key, no short row in " << MirLocalizeMgr::TableFolder();
    // The English texts are kept so that each Chinese text can be compared with its own key's
    // English one.
    std::map<std::string, std::string> english;
    for (const auto& key : kKeysInCode) {
        english[key] = mgr->GetLocalizedValue(key);
        EXPECT_FALSE(english[key].empty()) << key;
        // This looks for a backslash followed by the letter n, the tables' way of writing a line
        // break; none may be left after loading.
        EXPECT_EQ(english[key].find("\\n"), std::string::npos) << key;
        // The loader leaves a carriage return in the last column, so this fails if a table with
        // such line ends has English last.
        EXPECT_EQ(english[key].find('\r'), std::string::npos) << key;
    }
    EXPECT_EQ(mgr->GetLocalizedValue("ID_CLOSE"), "Close");
    EXPECT_NE(english["ID_WITH_TWO_FINGERS"].find('\n'), std::string::npos) << "a line break in the hint";
    for (std::string language : {"ChineseSimplified", "Chinese", "ChineseTraditional"}) {
        mgr->LoadLocalizedText(language);
        ASSERT_TRUE(mgr->GetIsReady()) << language;
        for (const auto& key : kKeysInCode) {
            const std::string& text = mgr->GetLocalizedValue(key);
            EXPECT_FALSE(text.empty()) << language << " " << key;
            // A text equal to the English one would mean an untranslated row or the wrong column.
            EXPECT_NE(text, english[key]) << language << " " << key;
        }
    }
    mgr->LoadLocalizedText("Chinese");
    EXPECT_EQ(mgr->GetLocalizedValue("ID_CLOSE"), "关闭") << "Chinese matches ChineseSimplified, the first such column";
    mgr->LoadLocalizedText("ChineseTraditional");
    EXPECT_EQ(mgr->GetLocalizedValue("ID_CLOSE"), "關閉");
}

TEST_F(Localization, ColumnsRowsAndLineBreaks) {
    Start("German");
    // In the file, ID_A holds a backslash and an n, which load as a line break. ID_B holds two
    // backslashes and an n: the second backslash and the n become the break, and the first stays.
    // The English heading carries a country, so a column is matched without its heading being
    // equal to the language name.
    Table("MultiLanguage",
          "Key\tEnglish (United States)\tChineseSimplified\tChineseTraditional\tFrench\n"
          "ID_A\tOne\\nTwo\t一\\n二\t壹\tUn\n"
          "\n"
          "x\n"
          "ID_B\tBack\\\\n\t返回\t返回\tRetour\n"
          "ID_EMPTY\t\t\t\t\n");
    auto* mgr = Manager();
    ASSERT_TRUE(mgr->GetIsReady());
    // The three rows are ID_A, ID_B and ID_EMPTY; the heading is not counted.
    EXPECT_EQ(mgr->localizedText.size(), 3u) << "empty and one-character lines are no rows";
    EXPECT_EQ(mgr->GetLocalizedValue("ID_A"), "One\nTwo") << "German matches no column: the first one";
    EXPECT_EQ(mgr->GetLocalizedValue("ID_B"), "Back\\\n");
    // An empty text and a missing key give the same answer, so a caller cannot tell them apart by
    // the value.
    EXPECT_EQ(mgr->GetLocalizedValue("ID_EMPTY"), "");
    EXPECT_EQ(mgr->GetLocalizedValue("ID_MISSING"), "");
    EXPECT_EQ(mgr->GetLocalizedValue(""), "");
    struct Case {
        std::string language, a;
    };
    for (const Case& c : std::vector<Case>{{"English", "One\nTwo"}, {"Chinese", "一\n二"}, {"ChineseSimplified", "一\n二"},
                                           {"ChineseTraditional", "壹"}, {"French", "Un"}, {"Unknown", "One\nTwo"}}) {
        mgr->LoadLocalizedText(c.language);
        EXPECT_EQ(mgr->GetLocalizedValue("ID_A"), c.a) << c.language;
    }
    // The static lookup goes through the living manager. Its last load was for "Unknown", which
    // fell back to the first language column.
    EXPECT_EQ(MirLocalizeMgr::Localized("ID_B"), "Back\\\n");
}

TEST_F(Localization, CarriageReturnsStayAtTheEndOfTheLastColumn) {
    Start("ChineseSimplified");
    // Lines are split at the line feed alone, so the last heading ends in a carriage return too
    // and must still be matched.
    Table("MultiLanguage", "Key\tEnglish\tChineseSimplified\r\nID_A\tHello\t你好\r\n\r\nID_B\tBye\t再见\r\n");
    auto* mgr = Manager();
    ASSERT_TRUE(mgr->GetIsReady());
    EXPECT_EQ(mgr->localizedText.size(), 2u) << "a line holding only the carriage return is no row";
    EXPECT_EQ(mgr->GetLocalizedValue("ID_A"), "你好\r");
    // English is not the last column here, so its text carries no carriage return.
    mgr->LoadLocalizedText("English");
    EXPECT_EQ(mgr->GetLocalizedValue("ID_A"), "Hello");
}

TEST_F(Localization, TablesAreReadInOrderAndMissingOnesAreSkipped) {
    Start();
    Table("MultiLanguage", "Key\tEnglish\nID_A\tfirst\n");
    Table("MultiLanguage280", "Key\tEnglish\nID300_B\tlast\n");  // 262 and 267 are missing
    // Clearing the log first makes the count below cover this manager's messages alone.
    Log::Clear();
    auto* mgr = Manager();
    // The list names the missing tables as well; being absent does not take a table out of the
    // order.
    EXPECT_EQ(mgr->langFileNames,
              (std::vector<std::string>{"MultiLanguage", "MultiLanguage262", "MultiLanguage267", "MultiLanguage280"}));
    EXPECT_TRUE(mgr->GetIsReady());
    EXPECT_EQ(mgr->GetLocalizedValue("ID_A"), "first");
    EXPECT_EQ(mgr->GetLocalizedValue("ID300_B"), "last");
    EXPECT_EQ(Log::Count("MirLocalizeMgr"), 0u) << "missing tables are skipped silently";

    // no table at all: ready, and every lookup answers the empty text
    MirLocalizeMgr::SetTableFolder(Paths::Combine(h->root(), "nowhere"));
    // Loading again forgets the earlier texts, so ID_A no longer answers.
    mgr->LoadLocalizedText("English");
    EXPECT_TRUE(mgr->GetIsReady());
    EXPECT_EQ(mgr->GetLocalizedValue("ID_A"), "");
}

TEST_F(Localization, ARepeatedKeyOrAShortRowStopsLoading) {
    Start("ChineseSimplified");
    Table("MultiLanguage", "Key\tEnglish\tChineseSimplified\nID_A\tA\t甲\n");
    Table("MultiLanguage262", "Key\tEnglish\tChineseSimplified\nID_B\tB\t乙\nID_A\tA again\t甲\nID_C\tC\t丙\n");
    auto* mgr = Manager();
    EXPECT_FALSE(mgr->GetIsReady());
    EXPECT_TRUE(Log::Contains("MultiLanguage262 line 3 repeats the key 'ID_A'"));
    EXPECT_EQ(mgr->GetLocalizedValue("ID_A"), "甲");
    EXPECT_EQ(mgr->GetLocalizedValue("ID_B"), "乙") << "what was read before the error answers";
    // ID_C comes after the repeated key, where reading had stopped.
    EXPECT_EQ(mgr->GetLocalizedValue("ID_C"), "");

    // Columns count from 0, the key: ID_B has text in column 1, English, and nothing in column 2,
    // ChineseSimplified.
    Table("MultiLanguage262", "Key\tEnglish\tChineseSimplified\nID_B\tB\nID_C\tC\t丙\n");
    mgr->LoadLocalizedText("ChineseSimplified");
    EXPECT_FALSE(mgr->GetIsReady());
    EXPECT_TRUE(Log::Contains("MultiLanguage262 line 2 has no text in column 2"));
    // The text read for ID_B by the load before is gone as well.
    EXPECT_EQ(mgr->GetLocalizedValue("ID_B"), "");
    // the same short row is fine for a column it reaches
    mgr->LoadLocalizedText("English");
    // Readiness belongs to the latest load, so a failed one does not block a later one.
    EXPECT_TRUE(mgr->GetIsReady());
    EXPECT_EQ(mgr->GetLocalizedValue("ID_B"), "B");
}

// A minimal label for the writer below; its starting text shows whether anything was written to
// it.
struct Label : Component {
    std::string text = "built-in";
};

TEST_F(Localization, OneManagerLivesAcrossScenesAndFillsLabels) {
    Start("ChineseSimplified");
    Table("MultiLanguage", "Key\tEnglish\tChineseSimplified\nID_CLOSE\tClose\t关闭\n");
    // The writer answers false for an object without a Label, as NoLabel in the second scene is.
    MirLocalizedText::SetLabelWriter([](GameObject& object, const std::string& text) {
        Label* label = object.GetComponent<Label>();
        if (!label) return false;
        label->text = text;
        return true;
    });
    MirLocalizeMgr::SetTableFolder(folder);
    SceneManager::RegisterScene("Loading", [](Scene&) { MirLocalizeMgr::Create(); });
    SceneManager::RegisterScene("Spin", [](Scene&) {
        MirLocalizeMgr::Create();  // a second manager removes itself
        auto* button = GameObject::Create("CloseLabel");
        button->AddComponent<Label>();
        button->AddComponent<MirLocalizedText>()->key = "ID_CLOSE";
        auto* unknown = GameObject::Create("UnknownLabel");
        unknown->AddComponent<Label>();
        unknown->AddComponent<MirLocalizedText>()->key = "ID_NOT_THERE";
        GameObject::Create("NoLabel")->AddComponent<MirLocalizedText>()->key = "ID_CLOSE";
    });
    h->LoadScene("Loading");
    MirLocalizeMgr* first = MirLocalizeMgr::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetIsReady());
    EXPECT_EQ(first->GetLocalizedValue("ID_CLOSE"), "关闭") << "the device language";
    h->LoadScene("Spin");
    // The same pointer shows both that the manager survived the change of scene and that the
    // second one did not take its place.
    EXPECT_EQ(MirLocalizeMgr::instance, first);
    h->Step();
    EXPECT_EQ(GameObject::Find("CloseLabel")->GetComponent<Label>()->text, "关闭");
    // An unknown key is still written while the manager is ready: the built-in text gives way to
    // an empty one.
    EXPECT_EQ(GameObject::Find("UnknownLabel")->GetComponent<Label>()->text, "");
    size_t managers = 0;
    // All loaded scenes are searched with their children, since the surviving manager need not be
    // in the active scene.
    for (Scene* s : SceneManager::GetLoadedScenes())
        for (GameObject* root : s->GetRootGameObjects()) managers += root->GetComponentsInChildren<MirLocalizeMgr>().size();
    EXPECT_EQ(managers, 1u);

    // a manager that is not ready leaves the labels' own texts
    first->isReady = false;
    // Loading the scene again builds new labels with their built-in text, so the words filled in
    // before cannot hide the result.
    h->LoadScene("Spin");
    h->Step();
    EXPECT_EQ(GameObject::Find("CloseLabel")->GetComponent<Label>()->text, "built-in");
    // The writer is static, and the last test here needs none installed.
    MirLocalizedText::SetLabelWriter(nullptr);
}

TEST(LocaleNames, MapToTheEngineLanguageNames) {
    struct Case {
        std::string locale, language;
    };
    // The region or script decides the kind of Chinese: TW, HK and Hant are traditional; CN, SG
    // and a bare zh are simplified. Encoding, modifier and letter case do not matter. C and POSIX
    // mean English, while a language that is not known gives "Unknown".
    std::vector<Case> cases = {
        {"zh_CN.UTF-8", "ChineseSimplified"}, {"zh_SG", "ChineseSimplified"}, {"zh", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"}, {"zh_HK.UTF-8", "ChineseTraditional"}, {"zh-Hant", "ChineseTraditional"},
        {"en_US", "English"}, {"en_GB.UTF-8", "English"}, {"C", "English"}, {"C.UTF-8", "English"}, {"POSIX", "English"},
        {"", "English"}, {"de_DE@euro", "German"}, {"pt_BR.utf8", "Portuguese"}, {"nb_NO", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"}, {"ja_JP.eucJP", "Japanese"}, {"hu_HU", "Hungarian"}, {"ko_KR", "Korean"},
        {"EN_us", "English"}, {"eo", "Unknown"}, {"xx_YY", "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(kiln::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(LocaleNames, FollowTheEnvironmentsMessageLocale) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        // The value is copied because later changes to the environment may invalidate getenv's
        // pointer. The optional keeps a variable that was unset apart from one that was empty.
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(n);
    }
    struct Case {
        std::string lcAll, lcMessages, lang, language, expected;
    };
    // LC_ALL wins over LC_MESSAGES, and that over LANG. The LANGUAGE list then goes before the
    // locale found, its first entry first: en_US with "zh_TW:en" gives ChineseTraditional.
    std::vector<Case> cases = {
        {"", "", "", "", "English"},
        {"", "", "zh_CN.UTF-8", "", "ChineseSimplified"},
        {"", "fr_FR.UTF-8", "zh_CN.UTF-8", "", "French"},
        {"de_DE.UTF-8", "fr_FR.UTF-8", "zh_CN.UTF-8", "", "German"},
        {"", "", "en_US.UTF-8", "zh_TW:en", "ChineseTraditional"},
        {"", "", "C.UTF-8", "zh_TW:en", "English"},  // a C locale ignores the language list
    };
    for (const auto& c : cases) {
        // An empty field unsets the variable, so nothing remains from the case before.
        auto set = [](const char* n, const std::string& v) {
            if (v.empty()) unsetenv(n);
            else setenv(n, v.c_str(), 1);
        };
        set("LC_ALL", c.lcAll);
        set("LC_MESSAGES", c.lcMessages);
        set("LANG", c.lang);
        set("LANGUAGE", c.language);
        EXPECT_EQ(kiln::LanguageFromEnvironment(), c.expected) << c.lcAll << "|" << c.lcMessages << "|" << c.lang << "|" << c.language;
    }
    // The checks above do not leave the test when they fail, so this restoring still runs.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
}

}  // namespace

// With no label writer installed, as in the game: the label is the object's text widget.
TEST_F(Localization, LabelsOfTheInterfaceShowTheDeviceLanguage) {
    Start("ChineseSimplified");
    Table("MultiLanguage", "Key\tEnglish\tChineseSimplified\nID_CLOSE\tClose\t关闭\n");
    MirLocalizeMgr::SetTableFolder(folder);
    SceneManager::RegisterScene("Loading", [](Scene&) { MirLocalizeMgr::Create(); });
    SceneManager::RegisterScene("Spin", [](Scene&) {
        struct Case {
            const char* name;
            const char* key;
            const char* fallback;
        };
        // The second and third cases share an unknown key and differ only in the fallback, which
        // is used when the key has no text.
        for (const Case& c : {Case{"Close", "ID_CLOSE", ""}, Case{"Unknown", "ID_NOT_THERE", ""},
                              Case{"UnknownWithFallback", "ID_NOT_THERE", "Later"}}) {
            GameObject* label = CreateUiObject(c.name);
            label->AddComponent<Text>()->text = "built-in";
            auto* localized = label->AddComponent<MirLocalizedText>();
            localized->key = c.key;
            localized->fallback = c.fallback;
        }
    });
    // Loading has to come first: Spin creates no manager here and depends on the one that
    // survives.
    h->LoadScene("Loading");
    h->LoadScene("Spin");
    h->Step();
    auto text = [](const char* name) { return GameObject::Find(name)->GetComponent<Text>()->text; };
    EXPECT_EQ(text("Close"), "关闭");
    EXPECT_EQ(text("Unknown"), "") << "an unknown key reads as the empty text";
    EXPECT_EQ(text("UnknownWithFallback"), "Later");
}
