#pragma once
// Web requests that never hold up the game: a GET runs on a worker thread and its answer is
// handed to the callback on the main thread, at the beginning of a later frame.
//
//   engine::WebRequest::Get("https://example.com/config.json", [](const engine::WebResponse& r) {
//       if (r.ok) Use(r.body);
//   });
//
// Only http and https addresses are fetched (redirects too stay on those two); anything else
// fails at once with a reason, delivered the same way. TLS peers are verified. A transfer is
// cut off after `timeoutSeconds` and a body above `maxBodyBytes` fails the request. Requests
// belong to the runtime that started them: when it ends, the workers are waited for and
// answers not yet delivered are dropped.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/system.h"

namespace engine {

struct WebResponse {
    bool ok = false;   // transferred, with an HTTP status from 200 to 299
    long status = 0;   // HTTP status; 0 when no answer came
    std::string body;   // only when ok
    std::string error;  // why it failed; empty when ok
};

struct WebRequestOptions {
    float timeoutSeconds = 10.0f;
    size_t maxBodyBytes = size_t(1) << 20;
};

class WebRequest : public System {
public:
    using Callback = std::function<void(const WebResponse&)>;
    // What fetches an address on the worker thread (libcurl unless replaced).
    using Transport = std::function<WebResponse(const std::string& url, const WebRequestOptions& options)>;

    ~WebRequest() override;

    // Starts a GET in the current runtime.
    static void Get(std::string url, Callback done, WebRequestOptions options = {});
    // Replaces the transport for requests started from now on (tests, offline runs); an
    // empty function returns to libcurl.
    static void SetTransport(Transport transport);
    // The libcurl transport itself.
    static WebResponse CurlGet(const std::string& url, const WebRequestOptions& options);

    // Requests started and not yet delivered.
    size_t pendingCount() const;
    // Blocks until every started request has finished on its worker (not delivered yet).
    void WaitForWorkers();

    void OnFrameBegin() override { DeliverFinished(); }
    // Runs the callbacks of the finished requests, in the order they finished.
    void DeliverFinished();

private:
    struct Finished {
        Callback done;
        WebResponse response;
    };
    void Start(std::string url, Callback done, WebRequestOptions options);

    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::vector<Finished> finished_;
    size_t started_ = 0, delivered_ = 0;
};

}  // namespace engine
