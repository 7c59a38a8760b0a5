/*
 * Drives the host interface against a recorder that notes each call and replies with answers set
 * by the test. Installing the recorder comes first, because the static Host functions and the
 * objects they return then route to it. The first test checks what is recorded, such as kind,
 * target, arguments and order. The second checks how replies are chosen by method name, by class
 * and method, by a callable or by a configured exception.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/host/recording_host.h"

using namespace engine;

namespace {

TEST(RecordingHost, RecordsEveryKindOfCallWithItsArgumentsAndTarget) {
    Runtime rt;
    RecordingHost host;
    host.Install();
    auto activity = Host::CurrentActivity();
    EXPECT_EQ(activity, host.activity());
    EXPECT_EQ(activity->className(), RecordingHost::kActivityClass);

    activity->Call("BackHome", {true, "cat", 0, false, 12});
    auto share = Host::New("com.example.Share");
    EXPECT_EQ(share->className(), "com.example.Share");
    share->CallStatic("initShare", {});
    Host::OpenURL("https://example.com/x");
    Host::SetClipboardText("tags");

    ASSERT_EQ(host.calls().size(), 6u);  // the activity read, the call, new, static call, two services
    EXPECT_EQ(host.FieldReads(Host::kCurrentActivityField), 1u);
    HostCall back = host.Calls("BackHome").at(0);
    EXPECT_EQ(back.kind, HostCallKind::Call);
    EXPECT_EQ(back.object, activity->handle());
    EXPECT_EQ(back.args, (HostArgs{true, "cat", 0, false, 12}));
    EXPECT_EQ(back.ToString(), "engine.Activity#1.BackHome(true, \"cat\", 0, false, 12)");
    EXPECT_EQ(host.Calls("<init>").at(0).className, "com.example.Share");
    EXPECT_EQ(host.Calls("initShare").at(0).kind, HostCallKind::CallStatic);
    EXPECT_EQ(host.Calls("OpenURL").at(0).args, (HostArgs{"https://example.com/x"}));
    EXPECT_EQ(host.Calls("SetClipboardText").at(0).args, (HostArgs{"tags"}));
    // Five names stand against six recorded calls because the activity read is a field read, not a
    // method.
    EXPECT_EQ(host.MethodNames(), (std::vector<std::string>{"BackHome", "<init>", "initShare", "OpenURL", "SetClipboardText"}));
    host.ClearCalls();
    EXPECT_TRUE(host.calls().empty());
}

TEST(RecordingHost, AnswersAsConfigured) {
    Runtime rt;
    RecordingHost host;
    host.Install(HostPlatform::Android);
    EXPECT_EQ(Host::platform(), HostPlatform::Android);
    auto activity = Host::CurrentActivity();
    EXPECT_TRUE(activity->Call("getCoinCount", {}).isNone()) << "unconfigured methods answer nothing";

    host.Answer("getCoinCount", 120);
    host.Answer("checkPermission", true);
    // An answer tied to a class wins over one for the bare method name: class A gets "a" while
    // class B falls back to "general", although the general answer was set later.
    host.Answer("com.example.A", "name", "a");
    host.Answer("name", "general");
    host.AnswerObject("getSystemService", "android.content.ClipboardManager");
    int asked = 0;
    // The callable runs when the call is made, not when it is configured. The first call passes
    // two arguments, so asked becomes 1 and the reply is 1 + 2 = 3.
    host.AnswerWith("count", [&](const HostCall& c) { return HostValue(++asked + int(c.args.size())); });
    host.Throw("getPackageInfo", "NameNotFoundException: com.example");

    EXPECT_EQ(activity->Call("getCoinCount", {}).AsInt(), 120);
    EXPECT_TRUE(activity->Call("checkPermission", {}).AsBool());
    EXPECT_EQ(Host::CallStatic("com.example.A", "name").AsString(), "a");
    EXPECT_EQ(Host::CallStatic("com.example.B", "name").AsString(), "general");
    auto s1 = activity->Call("getSystemService", {"clipboard"}).AsObject();
    auto s2 = activity->Call("getSystemService", {"clipboard"}).AsObject();
    ASSERT_TRUE(s1 && s2);
    // Each call yields a new object of the configured class, so the handle is what tells which
    // instance received setText.
    EXPECT_NE(s1, s2);
    EXPECT_EQ(s1->className(), "android.content.ClipboardManager");
    s1->Call("setText", {"t"});
    EXPECT_EQ(host.Calls("setText").at(0).object, s1->handle());
    EXPECT_EQ(activity->Call("count", {1, 2}).AsInt(), 3);
    try {
        activity->Call("getPackageInfo", {"com.example", 0});
        // Reached only if the call returns normally, which would otherwise let the test pass
        // without an exception.
        ADD_FAILURE() << "the configured failure was not raised";
    } catch (const HostException& e) {
        EXPECT_STREQ(e.what(), "NameNotFoundException: com.example");
    }
    EXPECT_EQ(host.Count("getPackageInfo"), 1u) << "a failing call is still recorded";
    // The service functions take their results from the same answers as ordinary methods.
    host.Answer("OpenURL", false);
    EXPECT_FALSE(Host::OpenURL("https://example.com"));
}

}  // namespace
