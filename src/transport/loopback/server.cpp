#include "transport/loopback/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>

#include "app/context.h"
#include "ipc/wire.h"
#include "log/panic.h"

namespace plinvoro::transport::loopback {

namespace {

constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kMaxConnections = 256;
// Connections that have not shown the token (page assets, or nothing sent yet) share these
// slots; when they are full, the oldest of them gives way, whatever it is doing, so neither idle
// nor trickling sockets can crowd out the page.
constexpr std::size_t kMaxUntrusted = 64;
// A request without the token (an asset: GET or HEAD) announces at most this much body, and it
// is never read: the connection closes after the answer.
constexpr std::size_t kMaxUntokenedBodyBytes = 64 * 1024;
constexpr int kIdleSeconds = 120;  // with the token: time between requests

void set_receive_timeout(int fd, int seconds) {
  timeval timeout{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

HttpResponse http_response(ipc::wire::Answer answer) {
  std::string body = answer.static_body.data() ? std::string(answer.static_body) : std::move(answer.body);
  return {answer.status, std::move(answer.content_type), std::move(body), std::move(answer.headers)};
}

HttpResponse text_response(int status, std::string text) {
  return http_response(ipc::wire::text(status, std::move(text)));
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

using Clock = std::chrono::steady_clock;

// Reads more bytes into `buffer`; false on end of stream, error, idle timeout or once the
// deadline (if any) has passed.
bool receive_more(int fd, std::string& buffer, std::optional<Clock::time_point> deadline) {
  char chunk[65536];
  for (;;) {
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{fd, POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 60'000)));
      if (polled < 0 && errno == EINTR) continue;
      if (polled < 0) return false;
      if (polled == 0) continue;  // the deadline is checked again above
    }
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

// The body length a head announces: 0 without Content-Length, nothing when it is no number.
std::optional<std::size_t> announced_length(const RequestHead& head) {
  const auto header = head.headers.find("content-length");
  if (header == head.headers.end()) return 0;
  const std::string& text = header->second;
  if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return static_cast<std::size_t>(std::stoull(text));
}

}  // namespace

Server::Server(app::Context& context, ipc::Dispatcher& dispatcher, std::string token,
               std::chrono::milliseconds untokened_deadline)
    : endpoint_(context, dispatcher), token_(std::move(token)), untokened_deadline_(untokened_deadline) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  wake_read_.reset(wake[0]);
  wake_write_.reset(wake[1]);
}

Server::~Server() {
  stop();
  std::lock_guard lock(connections_mutex_);
  for (auto& connection : connections_) {
    if (connection.thread.joinable()) connection.thread.join();
  }
}

Result<std::uint16_t> Server::listen(std::uint16_t port) {
  listen_fd_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listen_fd_.valid()) return Error{"socket: " + std::string(std::strerror(errno))};
  const int yes = 1;
  ::setsockopt(listen_fd_.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::bind(listen_fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return Error{"cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno)};
  if (::listen(listen_fd_.get(), 64) != 0) return Error{"listen: " + std::string(std::strerror(errno))};
  socklen_t length = sizeof address;
  ::getsockname(listen_fd_.get(), reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  return port_;
}

void Server::stop() {
  if (stopping_.exchange(true)) return;
  const char byte = 1;
  [[maybe_unused]] auto ignored = ::write(wake_write_.get(), &byte, 1);
  // Wake connections blocked in recv; their threads then end.
  std::lock_guard lock(connections_mutex_);
  for (auto& connection : connections_) {
    if (!connection.done) ::shutdown(connection.fd.get(), SHUT_RDWR);
  }
}

void Server::run() {
  while (!stopping_) {
    pollfd fds[2] = {{listen_fd_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    if (::poll(fds, 2, 1000) < 0 && errno != EINTR) break;
    {
      // Reap finished connections.
      std::lock_guard lock(connections_mutex_);
      for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->done) {
          it->thread.join();
          it = connections_.erase(it);
        } else {
          ++it;
        }
      }
    }
    if (stopping_ || !(fds[0].revents & POLLIN)) continue;
    FileDescriptor accepted(::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!accepted.valid()) continue;
    const int fd = accepted.get();
    set_receive_timeout(fd, kIdleSeconds);  // a backstop: untokened requests have a deadline
    // Small request/answer pairs: no waiting for Nagle's algorithm.
    const int no_delay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
    std::lock_guard lock(connections_mutex_);
    make_room();
    if (live_connections() >= kMaxConnections || stopping_) {
      send_all(fd, serialize(text_response(503, "too many connections"), false, false));
      continue;
    }
    auto& connection = connections_.emplace_back();
    connection.fd = std::move(accepted);
    connection.thread = std::thread([this, &connection] {
      panic::install_thread_stack();
      serve_connection(connection);
      connection.done = true;
    });
  }
  std::list<Connection> remaining;
  {
    std::lock_guard lock(connections_mutex_);
    for (auto& connection : connections_) ::shutdown(connection.fd.get(), SHUT_RDWR);
    remaining.splice(remaining.end(), connections_);
  }
  for (auto& connection : remaining) connection.thread.join();
}

std::size_t Server::live_connections() const {
  return static_cast<std::size_t>(std::count_if(connections_.begin(), connections_.end(), [](const Connection& c) {
    return !c.done && !c.evicted;
  }));
}

void Server::make_room() {
  Connection* oldest = nullptr;
  std::size_t untrusted = 0;
  for (auto& connection : connections_) {
    if (connection.done || connection.evicted || connection.trusted) continue;
    ++untrusted;
    if (!oldest) oldest = &connection;
  }
  if (untrusted < kMaxUntrusted || !oldest) return;
  // Its thread sees the end of the stream and finishes; the loop reaps it.
  oldest->evicted = true;
  ::shutdown(oldest->fd.get(), SHUT_RDWR);
}

void Server::serve_connection(Connection& connection) {
  const int fd = connection.fd.get();
  std::string buffer;
  while (!stopping_) {
    // Without the token, the whole request (head and body) must arrive in time, however slowly
    // it trickles; with it, only each read has a time limit.
    std::optional<Clock::time_point> deadline;
    if (!connection.trusted) deadline = Clock::now() + untokened_deadline_;
    // The head, up to the blank line.
    std::size_t head_end;
    while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (buffer.size() > kMaxHeadBytes) {
        send_all(fd, serialize(text_response(431, "request head too large"), false, false));
        return;
      }
      if (!receive_more(fd, buffer, deadline)) return;
    }
    const auto head = parse_head(std::string_view(buffer).substr(0, head_end));
    buffer.erase(0, head_end + 4);
    if (!head) {
      send_all(fd, serialize(text_response(400, "malformed request"), false, false));
      return;
    }

    // Refusals come before the body is read: no one without the token makes us buffer it.
    if (auto refused = precheck(*head)) {
      send_all(fd, serialize(*refused, false, head->method == "HEAD"));
      return;
    }
    // Past the precheck, an IPC request has shown the token.
    const bool tokened = ipc::wire::is_ipc(head->target);
    if (tokened) connection.trusted = true;
    const auto length_header = head->headers.find("content-length");
    const auto encoding = head->headers.find("transfer-encoding");
    const auto connection_header = head->headers.find("connection");
    const std::string connection_value = connection_header == head->headers.end() ? "" : connection_header->second;
    bool keep_alive = head->minor_version == 1 ? connection_value.find("close") == std::string::npos
                                               : connection_value.find("keep-alive") != std::string::npos;
    const bool head_only = head->method == "HEAD";
    const auto length = announced_length(*head);
    if (!length) {
      send_all(fd, serialize(text_response(400, "invalid Content-Length"), false, false));
      return;
    }
    if (!tokened) {
      // GET and HEAD (all that passes without the token) carry no body: none is read, a large or
      // chunked one is refused at once, and the connection closes after the answer when a small
      // one was announced.
      if (encoding != head->headers.end() || *length > kMaxUntokenedBodyBytes) {
        send_all(fd, serialize(text_response(413, "request body too large"), false, head_only));
        return;
      }
      HttpResponse response = handle(*head, std::string());
      if (*length > 0 || stopping_) keep_alive = false;
      if (!send_all(fd, serialize(response, keep_alive, head_only)) || !keep_alive) return;
      continue;
    }
    if (const auto expect = head->headers.find("expect"); expect != head->headers.end()) {
      if (expect->second != "100-continue") {
        send_all(fd, serialize(text_response(417, "unsupported expectation"), false, false));
        return;
      }
      if (!send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return;
    }

    // The body of a request with the token: Content-Length or chunked, capped, each read with
    // the idle time limit.
    std::string body;
    if (encoding != head->headers.end()) {
      if (length_header != head->headers.end() || encoding->second != "chunked") {
        send_all(fd, serialize(text_response(400, "unsupported transfer encoding"), false, false));
        return;
      }
      ChunkedDecoder decoder(kMaxBodyBytes);
      for (;;) {
        const auto state = decoder.feed(buffer);
        if (state == ChunkedDecoder::State::TooLarge) {
          send_all(fd, serialize(text_response(413, "request body too large"), false, false));
          return;
        }
        if (state == ChunkedDecoder::State::Malformed) {
          send_all(fd, serialize(text_response(400, "malformed chunked body"), false, false));
          return;
        }
        if (state == ChunkedDecoder::State::Done) {
          body = std::move(decoder.body());
          buffer.erase(0, decoder.consumed());
          break;
        }
        if (!receive_more(fd, buffer, std::nullopt)) return;
      }
    } else if (*length > 0) {
      if (*length > kMaxBodyBytes) {
        send_all(fd, serialize(text_response(413, "request body too large"), false, false));
        return;
      }
      while (buffer.size() < *length) {
        if (!receive_more(fd, buffer, std::nullopt)) return;
      }
      body = buffer.substr(0, *length);
      buffer.erase(0, *length);
    }

    HttpResponse response = handle(*head, std::move(body));
    if (stopping_) keep_alive = false;
    // The head, then the body as it is: a select's answer may run to megabytes, not copied again.
    const bool sent = send_all(fd, serialize(response, keep_alive, true)) && (head_only || send_all(fd, response.body));
    if (!sent || !keep_alive) return;
  }
}

Status Server::refusal(const RequestHead& head) const {
  if (head.ambiguous) return Error{"ambiguous request headers"};
  const auto host = head.headers.find("host");
  const std::string port = std::to_string(port_);
  if (host == head.headers.end() || (host->second != "127.0.0.1:" + port && host->second != "localhost:" + port))
    return Error{"forbidden host"};
  const auto origin = head.headers.find("origin");
  if (origin != head.headers.end() && origin->second != "http://" + host->second) return Error{"forbidden origin"};
  return Done{};
}

std::optional<HttpResponse> Server::precheck(const RequestHead& head) const {
  if (const auto allowed = refusal(head); !allowed) return text_response(403, allowed.error());
  if (auto refused = ipc::wire::check_method(head.method, head.target)) return http_response(std::move(*refused));
  if (ipc::wire::is_ipc(head.target)) {
    const auto token = head.headers.find(kTokenHeader);
    if (token == head.headers.end() || !constant_time_equal(token->second, token_))
      return text_response(403, "invalid token");
  }
  return std::nullopt;
}

HttpResponse Server::handle(const RequestHead& head, std::string body) {
  if (auto refused = precheck(head)) return *refused;
  // The dispatcher may answer later from another thread: wait for it.
  auto answered = std::make_shared<std::promise<ipc::wire::Answer>>();
  auto future = answered->get_future();
  endpoint_.handle({head.method, head.target, std::move(body), head.headers},
                   [answered](ipc::wire::Answer answer) { answered->set_value(std::move(answer)); });
  return http_response(future.get());
}

}  // namespace plinvoro::transport::loopback
