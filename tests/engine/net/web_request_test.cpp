// Web requests: answers from a real local server through libcurl, delivered on the main
// thread at a frame's beginning; refused addresses, failing statuses and oversized bodies.
#include <gtest/gtest.h>

#include <thread>

#include "engine/net/web_request.h"
#include "engine/testing/harness.h"
#include "local_http_server.h"

namespace engine {
namespace {

struct Outcome {
    int calls = 0;
    WebResponse response;
    std::thread::id thread;
};

// Runs frames until the callback ran (or 5 s of real waiting passed).
bool Deliver(Harness& h, const Outcome& o) {
    for (int i = 0; i < 500 && o.calls == 0; ++i) {
        h.Step();
        if (o.calls == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return o.calls == 1;
}

TEST(WebRequest, AnAnswerReachesTheCallbackOnTheMainThreadAtAFrame) {
    Harness h;
    testing::LocalHttpServer server;
    server.Respond(200, R"({"clickUrl":"https://example.com/a"})");
    Outcome o;
    WebRequest::Get(server.Url(), [&](const WebResponse& r) {
        ++o.calls;
        o.response = r;
        o.thread = std::this_thread::get_id();
    });
    // Nothing is delivered outside a frame, however long the worker takes.
    Runtime::Current().GetSystem<WebRequest>().WaitForWorkers();
    EXPECT_EQ(o.calls, 0);
    EXPECT_EQ(Runtime::Current().GetSystem<WebRequest>().pendingCount(), 1u);
    ASSERT_TRUE(Deliver(h, o));
    EXPECT_EQ(o.thread, std::this_thread::get_id());
    EXPECT_TRUE(o.response.ok) << o.response.error;
    EXPECT_EQ(o.response.status, 200);
    EXPECT_EQ(o.response.body, R"({"clickUrl":"https://example.com/a"})");
    EXPECT_EQ(Runtime::Current().GetSystem<WebRequest>().pendingCount(), 0u);
}

TEST(WebRequest, FailuresComeBackAsFailedAnswersWithAReason) {
    Harness h;
    testing::LocalHttpServer server;
    struct Case {
        std::string url;
        int status;
        std::string body;
        size_t limit;
        long expectStatus;
        std::string reason;  // part of the error text
    };
    const Case cases[] = {
        {server.Url(), 404, "missing", 1024, 404, "HTTP status 404"},
        {server.Url(), 200, std::string(3000, 'x'), 1024, 200, "larger than 1024 bytes"},
        {"file:///etc/passwd", 200, "", 1024, 0, "not an http or https address"},
        {"ftp://127.0.0.1/x", 200, "", 1024, 0, "not an http or https address"},
    };
    for (const Case& c : cases) {
        server.Respond(c.status, c.body);
        Outcome o;
        WebRequestOptions options;
        options.maxBodyBytes = c.limit;
        WebRequest::Get(c.url, [&](const WebResponse& r) { ++o.calls, o.response = r; }, options);
        ASSERT_TRUE(Deliver(h, o)) << c.url;
        EXPECT_FALSE(o.response.ok) << c.url;
        EXPECT_TRUE(o.response.body.empty()) << c.url;
        EXPECT_NE(o.response.error.find(c.reason), std::string::npos) << c.url << ": " << o.response.error;
    }
}

TEST(WebRequest, ARefusedConnectionFailsAndAReplacedTransportIsUsed) {
    Harness h;
    // A port nothing listens on: the connection is refused at once.
    Outcome refused;
    WebRequest::Get("http://127.0.0.1:1/", [&](const WebResponse& r) { ++refused.calls, refused.response = r; });
    ASSERT_TRUE(Deliver(h, refused));
    EXPECT_FALSE(refused.response.ok);
    EXPECT_FALSE(refused.response.error.empty());

    WebRequest::SetTransport([](const std::string& url, const WebRequestOptions&) {
        WebResponse r;
        r.ok = true;
        r.status = 200;
        r.body = "offline " + url;
        return r;
    });
    Outcome o;
    WebRequest::Get("https://example.com/x", [&](const WebResponse& r) { ++o.calls, o.response = r; });
    ASSERT_TRUE(Deliver(h, o));
    EXPECT_EQ(o.response.body, "offline https://example.com/x");
    WebRequest::SetTransport({});
}

}  // namespace
}  // namespace engine
