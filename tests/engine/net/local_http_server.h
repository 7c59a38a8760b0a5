/*
 * Serves canned replies to web request tests from a background thread that takes one connection at
 * a time. A test sets the reply with Respond, fetches Url and then reads requests. The reply is
 * shared with the thread under a mutex, while the stop flag and the counter are atomic.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for the web request tests: it answers every
// connection with the status and body it is given and counts the requests it saw.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

class LocalHttpServer {
public:
    LocalHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads it back for Url.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 8);
        // Started last, because Serve needs the listening socket.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // Set before the socket is shut down, so the loop ends. The join must follow, since
        // destroying a joinable std::thread terminates the program.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    void Respond(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            std::string request;
            // The blank line that ends the headers may be split across reads, so the text gathered
            // so far is searched each time.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, size_t(n));
            }
            // Counted before the reply is sent, so a client that has its answer is already
            // included.
            ++requests_;
            std::string reply;
            {
                // Status and body are taken together under the lock; sending happens outside it,
                // so Respond does not wait for a client.
                std::lock_guard lock(mutex_);
                reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: " + std::to_string(body_.size()) +
                        "\r\nConnection: close\r\n\r\n" + body_;
            }
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::thread thread_;
};

}  // namespace engine::testing
