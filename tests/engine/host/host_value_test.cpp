/*
 * Checks the typed values exchanged with the host platform and the static Host entry points that
 * reach it. A call goes from a class name to a HostClass, from there to an object, and then by
 * method name with HostArgs; a wrong name or type ends in a HostException. Classes, resolver, URL
 * opener and clipboard writer are installed at run time and belong to the current Runtime, so the
 * tests of Host create one first and install what they need.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/host/host.h"
#include "engine/host/recording_host.h"

using namespace engine;

namespace {

// Only the contract's types convert; other numbers must be passed as bool or int32_t on purpose.
static_assert(!std::is_constructible_v<HostValue, long>);
static_assert(!std::is_constructible_v<HostValue, double>);
static_assert(!std::is_constructible_v<HostValue, size_t>);
static_assert(std::is_constructible_v<HostValue, int32_t>);

TEST(HostValue, KeepsItsTypeAndConvertsOnlyToIt) {
    RecordingHost host;
    auto obj = host.MakeObject("com.example.Thing");
    struct Case {
        HostValue value;
        HostType type;
        std::string printed;
    };
    // Several cases guard overload choice: a string literal would convert to bool more readily
    // than to std::string, and a literal 0 is also a null pointer constant. A null object pointer
    // becomes None, so it equals passing nothing. Printing escapes quotes and line breaks.
    std::vector<Case> cases = {
        {HostValue(), HostType::None, "null"},
        {HostValue(true), HostType::Bool, "true"},
        {HostValue(0), HostType::Int, "0"},
        {HostValue(-7), HostType::Int, "-7"},
        {HostValue("a \"b\"\n"), HostType::String, "\"a \\\"b\\\"\\n\""},
        {HostValue(std::string("")), HostType::String, "\"\""},
        {HostValue(obj), HostType::Object, "<object com.example.Thing#2>"},
        {HostValue(std::shared_ptr<HostObject>()), HostType::None, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << c.printed;
        EXPECT_EQ(c.value.ToString(), c.printed);
    }
    EXPECT_TRUE(HostValue(true).AsBool());
    EXPECT_EQ(HostValue(120).AsInt(), 120);
    EXPECT_EQ(HostValue("path").AsString(), "path");
    EXPECT_EQ(HostValue(obj).AsObject(), obj);
    // nothing reads as the empty value of every type (a void answer, a null reference)
    EXPECT_FALSE(HostValue().AsBool());
    EXPECT_EQ(HostValue().AsInt(), 0);
    EXPECT_EQ(HostValue().AsString(), "");
    EXPECT_EQ(HostValue().AsObject(), nullptr);
    // a different type is a broken contract, not a silent conversion
    EXPECT_THROW(HostValue(1).AsBool(), HostException);
    EXPECT_THROW(HostValue(true).AsInt(), HostException);
    // Text holding digits is not parsed into a number.
    EXPECT_THROW(HostValue("1").AsInt(), HostException);
    EXPECT_THROW(HostValue(1).AsString(), HostException);
    EXPECT_THROW(HostValue("x").AsObject(), HostException);
    // bool and int stay apart in comparisons too
    EXPECT_NE(HostValue(true), HostValue(1));
    EXPECT_NE(HostValue(0), HostValue(false));
    // Braced arguments convert one by one, and strings compare by content, so a literal equals a
    // std::string with the same text.
    EXPECT_EQ((HostArgs{true, "cat", 0}), (HostArgs{HostValue(true), HostValue(std::string("cat")), HostValue(0)}));
    EXPECT_EQ(ToString(HostArgs{false, 80, "x"}), "false, 80, \"x\"");
}

// A host written in C++, the way the desktop host answers the contract.
class CoinActivity : public HostObject {
public:
    int coins = 5;
    std::string className() const override { return "test.Activity"; }
    // Picks the method by name. The setter answers with the empty value, as a void method does; a
    // non-integer argument throws HostException from AsInt, while a missing one throws
    // std::out_of_range from at().
    HostValue Call(std::string_view method, const HostArgs& args) override {
        if (method == "getCoinCount") return coins;
        if (method == "setCoinCount") { coins = args.at(0).AsInt(); return {}; }
        throw HostException("no method " + std::string(method));
    }
};

class PlayerClass : public HostClass {
public:
    // One activity is shared by all lookups, so a change made through the host is visible here.
    std::shared_ptr<CoinActivity> activity = std::make_shared<CoinActivity>();
    HostValue CallStatic(std::string_view method, const HostArgs&) override {
        throw HostException("no static method " + std::string(method));
    }
    HostValue GetStatic(std::string_view field) override {
        if (field == Host::kCurrentActivityField) return activity;
        // Other fields are left to the base class.
        return HostClass::GetStatic(field);
    }
};

TEST(Host, ClassesAreFoundByNameInTheCurrentRuntimeOnly) {
    ManualClock clock;
    auto player = std::make_shared<PlayerClass>();
    {
        Runtime rt(&clock);
        // FindClass reports an absent class as null, whereas CurrentActivity and Class throw.
        EXPECT_EQ(Host::FindClass(Host::kPlayerClass), nullptr);
        EXPECT_THROW(Host::CurrentActivity(), HostException);
        // The generation changes on registration, so a holder of earlier lookups can tell that
        // they may be out of date.
        uint64_t before = Host::generation();
        Host::RegisterClass(std::string(Host::kPlayerClass), player);
        EXPECT_NE(Host::generation(), before);
        auto activity = Host::CurrentActivity();
        EXPECT_EQ(activity->Call("getCoinCount", {}).AsInt(), 5);
        activity->Call("setCoinCount", {42});
        // Reading 42 from the player's own member shows that the call reached the same object, not
        // a copy.
        EXPECT_EQ(player->activity->coins, 42);
        EXPECT_THROW(activity->Call("missing", {}), HostException);
        EXPECT_THROW(activity->Get("field"), HostException);
        // a static call on an object goes to its class, which this host lacks
        EXPECT_THROW(activity->CallStatic("x", {}), HostException);
        EXPECT_THROW(Host::Class("com.example.Missing"), HostException);
        // PlayerClass is registered but defines no way to construct an instance, so New throws.
        EXPECT_THROW(Host::New(Host::kPlayerClass), HostException);
    }
    Runtime next(&clock);
    EXPECT_EQ(Host::FindClass(Host::kPlayerClass), nullptr) << "a new runtime starts with no host";
}

TEST(Host, ResolverAnswersUnknownNamesOnceAndResetForgetsEverything) {
    Runtime rt;
    int asked = 0;
    auto player = std::make_shared<PlayerClass>();
    Host::SetClassResolver([&](std::string_view name) -> std::shared_ptr<HostClass> {
        ++asked;
        return name == "lazy.Class" ? player : nullptr;
    });
    EXPECT_EQ(Host::FindClass("lazy.Class"), player.get());
    EXPECT_EQ(Host::FindClass("lazy.Class"), player.get());
    // The second lookup is served from the first answer; the resolver was asked once for two
    // finds.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Host::FindClass("other.Class"), nullptr);
    Host::SetPlatform(HostPlatform::Android);
    Host::Reset();
    // Reset drops both the remembered class and the resolver; had the resolver stayed, it would
    // supply the class again.
    EXPECT_EQ(Host::FindClass("lazy.Class"), nullptr);
    EXPECT_EQ(Host::platform(), HostPlatform::Desktop);
}

// The scheme must be http or https in either letter case, followed by two slashes and a non-empty
// host. Blanks and line breaks are refused wherever they stand, and so is a leading dash. Shell
// characters are accepted, because the address reaches the opener unchanged as a single string.
TEST(Host, OpenUrlPassesOnlyWebAddressesAsOneArgument) {
    Runtime rt;
    struct Case {
        std::string url;
        bool web;
    };
    std::vector<Case> cases = {
        {"https://example.com/a?b=1&c=$(reboot)`id`;x|y", true},  // one argument: nothing in it is run
        {"http://example.com", true},
        {"HTTPS://Example.com/Profile", true},
        {"https://instagram.com/some_author", true},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.com", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://", false},
        {"https:///path", false},
        {"http:example.com", false},
        {"example.com", false},
        {"", false},
    };
    std::vector<std::string> opened;
    Host::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    for (const auto& c : cases) {
        EXPECT_EQ(Host::IsWebAddress(c.url), c.web) << c.url;
        size_t before = opened.size();
        // Cleared for each case, so a refusal logged by an earlier address cannot satisfy the
        // check for this one.
        Log::Clear();
        EXPECT_EQ(Host::OpenURL(c.url), c.web) << c.url;
        if (c.web) {
            // Must stop the test on failure, since back() on an empty vector is undefined.
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back(), c.url);
        } else {
            EXPECT_EQ(opened.size(), before) << c.url;
            EXPECT_TRUE(Log::Contains("OpenURL refused")) << c.url;
        }
    }
    // With the opener removed, even a valid address yields false, and the log gives a different
    // reason than for a refused one.
    Host::SetUrlOpener(nullptr);
    EXPECT_FALSE(Host::OpenURL("https://example.com"));
    EXPECT_TRUE(Log::Contains("no URL opener"));
}

TEST(Host, ClipboardGoesToTheInstalledWriter) {
    Runtime rt;
    // Without a writer the call reports failure; with one, the writer's result is returned and the
    // text arrives unchanged.
    EXPECT_FALSE(Host::SetClipboardText("x"));
    std::string got;
    Host::SetClipboardWriter([&](const std::string& t) { got = t; return true; });
    EXPECT_TRUE(Host::SetClipboardText("#voxel @author"));
    EXPECT_EQ(got, "#voxel @author");
}

}  // namespace
