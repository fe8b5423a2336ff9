// Serve mode: the page and its IPC over HTTP on 127.0.0.1 only, for browsers and tests without a
// display. Every IPC request must carry the per-run token; Host and Origin must name this
// server, so other web pages cannot reach it (no CORS, OPTIONS refused). A request without the
// token gets a short total time, no body is read from it, and connections without the token
// share a limited part of the slots, the oldest giving way to a new one.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ipc/wire.h"
#include "transport/loopback/http.h"
#include "util/file_descriptor.h"
#include "util/result.h"

namespace plinvoro::transport::loopback {

inline constexpr std::size_t kMaxBodyBytes = 256u << 20;  // 256 MiB
inline constexpr const char* kTokenHeader = "x-plinvoro-token";
inline constexpr std::chrono::milliseconds kUntokenedDeadline{10'000};

class Server {
 public:
  // `untokened_deadline`: the time a request without the token has for its head (tests shorten it).
  Server(app::Context& context, ipc::Dispatcher& dispatcher, std::string token,
         std::chrono::milliseconds untokened_deadline = kUntokenedDeadline);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds 127.0.0.1:port (0: any free port) and returns the bound port, or why it cannot.
  Result<std::uint16_t> listen(std::uint16_t port);
  // Accepts connections until stop(); each connection runs on its own thread.
  void run();
  // Safe from any thread; run() returns once open connections have finished.
  void stop();

 private:
  // The descriptor closes with its record, which goes only once its thread is joined, so stop()
  // never shuts down a reused one.
  struct Connection {
    FileDescriptor fd;
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<bool> trusted{false};           // has shown the token
    std::atomic<bool> evicted{false};           // shut down to make room
  };

  HttpResponse handle(const RequestHead& head, std::string body);
  void serve_connection(Connection& connection);
  // With connections_mutex_ held.
  std::size_t live_connections() const;
  void make_room();
  // Whether Host and Origin name this server, and the head is unambiguous.
  Status refusal(const RequestHead& head) const;
  // Host, Origin, method and token: everything that can be refused from the head alone.
  std::optional<HttpResponse> precheck(const RequestHead& head) const;

  ipc::wire::Endpoint endpoint_;
  std::string token_;
  std::chrono::milliseconds untokened_deadline_;
  std::uint16_t port_ = 0;
  FileDescriptor listen_fd_;
  // Wakes run() when the server stops.
  FileDescriptor wake_read_, wake_write_;
  std::atomic<bool> stopping_{false};

  std::mutex connections_mutex_;
  std::list<Connection> connections_;
};

}  // namespace plinvoro::transport::loopback
