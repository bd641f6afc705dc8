// A real HTTP server on 127.0.0.1 for one test, on a port of its own, with
// the answer the test gives it. A handler may hang (a server that never
// answers) until the test releases it or the server ends.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
 public:
  using Handler = std::function<void(LoopbackServer& server, const httplib::Request&, httplib::Response&)>;

  explicit LoopbackServer(Handler handler) : _handler(std::move(handler)) {
    _server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      ++_requests;
      _handler(*this, req, res);
      ++_answered;
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] {
      _server.listen_after_bind();
      _listenEnded = true;
    });
    // A stop() that comes before the server runs does nothing, and the join
    // below would then wait for ever: the server runs before the test starts.
    while (!_server.is_running() && !_listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    Release();
    _server.stop();
    _thread.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Answers with body as JSON, or with a status.
  static Handler Json(std::string body, int status = 200) {
    return [body = std::move(body), status](LoopbackServer&, const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json");
    };
  }
  // Never answers until Release (or the server's end).
  static Handler Hang() {
    return [](LoopbackServer& s, const httplib::Request&, httplib::Response& res) {
      s.WaitForRelease();
      res.status = 503;
    };
  }

  std::string Url(const std::string& path = "/config.json") const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }
  int port() const { return _port; }
  int requests() const { return _requests; }
  int answered() const { return _answered; }

  // Inside a handler: blocks until Release.
  void WaitForRelease() {
    std::unique_lock lock(_mutex);
    _cv.wait(lock, [this] { return _released; });
  }
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _released = true;
    }
    _cv.notify_all();
  }

  // An address on loopback where nothing listens (connections are refused).
  static std::string ClosedUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);  // bound, never listened on: connections to it are refused
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/config.json";
  }

 private:
  Handler _handler;
  httplib::Server _server;
  int _port = -1;
  std::thread _thread;
  std::atomic<int> _requests{0}, _answered{0};
  std::atomic<bool> _listenEnded{false};
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _released = false;
};

}  // namespace testsupport
