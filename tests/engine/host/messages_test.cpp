/*
 * Exercises delivery of string messages to components, both sent directly and posted from another
 * thread. The receivers register handlers by message name in their constructors and log what
 * arrives, so a test creates a named object, attaches receivers, sends, and compares the logs. A
 * direct send returns at once whether a handler took the message, while a posted one waits in the
 * queue until the runtime ticks.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"

using namespace engine;

namespace {

struct Receiver : Component, MessageReceiver {
    std::vector<std::string> got;
    Receiver() {
        OnMessage("Greet", [this](const std::string& arg) { got.push_back("Greet:" + arg); });
        OnMessage("Leave", [this](const std::string&) {
            got.push_back("Leave");
            // The object is destroyed from inside its own handler. The test reads got through the
            // component pointer after the send returns, so it relies on the removal being
            // deferred.
            Destroy(&gameObject());
        });
    }
};

struct OtherReceiver : Component, MessageReceiver {
    int greeted = 0;
    OtherReceiver() { OnMessage("Greet", [this](const std::string&) { ++greeted; }); }
};

struct Plain : Component {};

class MessagesTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    void SetUp() override { Log::Clear(); }
};

TEST_F(MessagesTest, ReachEveryReceiverOfTheNamedObject) {
    auto* go = GameObject::Create("Bridge");
    go->AddComponent<Plain>();
    auto* a = go->AddComponent<Receiver>();
    auto* b = go->AddComponent<OtherReceiver>();
    // The argument reaches the handler whole: the commas and the space in "a,b, c" do not split
    // it.
    EXPECT_TRUE(SendMessage("Bridge", "Greet", "a,b, c"));
    EXPECT_EQ(a->got, (std::vector<std::string>{"Greet:a,b, c"}));
    EXPECT_EQ(b->greeted, 1);
    EXPECT_TRUE(a->HasMessage("Leave"));
    EXPECT_FALSE(b->HasMessage("Leave"));
    // only one component has it: still delivered
    EXPECT_TRUE(SendMessage(*go, "Leave", ""));
    EXPECT_EQ(a->got.back(), "Leave");
}

TEST_F(MessagesTest, UnknownObjectsAndMethodsAreLoggedAndReportedAsUndelivered) {
    auto* go = GameObject::Create("Bridge");
    auto* r = go->AddComponent<Receiver>();
    EXPECT_FALSE(SendMessage("Nobody", "Greet", "x"));
    EXPECT_TRUE(Log::Contains("no active object named 'Nobody'"));
    EXPECT_FALSE(SendMessage("Bridge", "Unknown", "x"));
    EXPECT_TRUE(Log::Contains("SendMessage Unknown has no receiver on 'Bridge'"));
    go->SetActive(false);
    EXPECT_FALSE(SendMessage("Bridge", "Greet", "x")) << "inactive objects are not found by name";
    EXPECT_TRUE(r->got.empty());
}

TEST_F(MessagesTest, PostedMessagesArriveInOrderAtTheNextFrame) {
    auto* r = GameObject::Create("Bridge")->AddComponent<Receiver>();
    HostMessageQueue& queue = HostMessageQueue::Current();
    std::thread hostThread([&] {
        for (int i = 0; i < 100; ++i) queue.Post("Bridge", "Greet", std::to_string(i));
    });
    // Joining first means the 100 posts are finished, so the pending count is exact and got is
    // read with no other thread running.
    hostThread.join();
    EXPECT_TRUE(r->got.empty()) << "nothing is delivered outside the main loop";
    EXPECT_EQ(queue.pendingCount(), 100u);
    rt.Tick(0.02);
    ASSERT_EQ(r->got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r->got[size_t(i)], "Greet:" + std::to_string(i));
    EXPECT_EQ(queue.pendingCount(), 0u);
}

}  // namespace
