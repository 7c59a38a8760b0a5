/*
 * Runs each GET on a thread of its own and brings the answer back to the thread that calls
 * DeliverFinished. Start picks the transport, counts the request and launches the worker; the
 * worker transfers without holding a lock, then queues its answer in finished_. DeliverFinished
 * empties that queue and runs the callbacks. One mutex guards the queue, the threads and the two
 * counters, and a separate one guards the transport shared by all instances.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <utility>

#include "engine/core/runtime.h"
#include "engine/host/host.h"

namespace engine {

namespace {

std::mutex& TransportMutex() {
    static std::mutex m;
    return m;
}

WebRequest::Transport& TransportSlot() {
    static WebRequest::Transport t;
    return t;
}

struct Sink {
    std::string body;
    size_t limit = 0;
    bool overflow = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > sink->limit) {
        sink->overflow = true;
        // libcurl treats a count below n as a write error and ends the transfer; the flag tells
        // CurlGet why. A body of exactly limit bytes still passes.
        return 0;  // stops the transfer
    }
    sink->body.append(data, n);
    return n;
}

}  // namespace

WebRequest::~WebRequest() {
    // Workers write to mutex_ and finished_, so they must end before those members are destroyed.
    WaitForWorkers();
}

void WebRequest::Get(std::string url, Callback done, WebRequestOptions options) {
    Runtime::Current().GetSystem<WebRequest>().Start(std::move(url), std::move(done), options);
}

void WebRequest::SetTransport(Transport transport) {
    std::lock_guard lock(TransportMutex());
    TransportSlot() = std::move(transport);
}

WebResponse WebRequest::CurlGet(const std::string& url, const WebRequestOptions& options) {
    WebResponse r;
    if (!Host::IsWebAddress(url)) {
        r.error = "not an http or https address";
        return r;
    }
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "libcurl could not start a transfer";
        return r;
    }
    Sink sink;
    sink.limit = options.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const long timeoutMs = long(options.timeoutSeconds * 1000.0f);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for timeouts, which does not work well with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    // Tested before code, because stopping in WriteBody also sets a libcurl error, and its text
    // would not mention the size limit.
    if (sink.overflow) {
        r.error = "the answer is larger than " + std::to_string(options.maxBodyBytes) + " bytes";
        return r;
    }
    if (code != CURLE_OK) {
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
        return r;
    }
    r.ok = r.status >= 200 && r.status <= 299;
    if (r.ok) r.body = std::move(sink.body);
    else r.error = "HTTP status " + std::to_string(r.status);
    return r;
}

void WebRequest::Start(std::string url, Callback done, WebRequestOptions options) {
    Transport transport;
    {
        std::lock_guard lock(TransportMutex());
        // The copy fixes the transport for this request; a later SetTransport affects only
        // requests started after it.
        transport = TransportSlot();
    }
    if (!transport) transport = &WebRequest::CurlGet;
    std::lock_guard lock(mutex_);
    ++started_;
    workers_.emplace_back([this, url = std::move(url), done = std::move(done), options, transport]() mutable {
        WebResponse response;
        try {
            response = transport(url, options);
        } catch (const std::exception& e) {
            // An exception leaving a thread's function would end the program, so it becomes a
            // failed response and the callback still runs.
            response = {};
            response.error = e.what();
        }
        std::lock_guard lock(mutex_);
        finished_.push_back({std::move(done), std::move(response)});
    });
}

size_t WebRequest::pendingCount() const {
    std::lock_guard lock(mutex_);
    return started_ - delivered_;
}

void WebRequest::WaitForWorkers() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // Joined without the lock: a worker needs mutex_ to queue its answer, so holding it here would
    // deadlock.
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
}

void WebRequest::DeliverFinished() {
    std::vector<Finished> ready;
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        // Taking the queue out lets the callbacks run unlocked, so one may call Get, which locks
        // mutex_ again in Start.
        ready.swap(finished_);
        delivered_ += ready.size();
    }
    for (Finished& f : ready)
        if (f.done) f.done(f.response);
    // Every worker has handed its answer over: they are ending, so join them now rather
    // than keep finished threads until the runtime ends.
    bool allDone;
    {
        std::lock_guard lock(mutex_);
        // With 3 started and 2 delivered this is false, so a slow transfer does not hold up the
        // frame; a request started by a callback counts too.
        allDone = started_ == delivered_;
    }
    if (allDone) WaitForWorkers();
}

}  // namespace engine
