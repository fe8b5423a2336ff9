// A fixture that starts the real executable in serve mode on temporary folders and talks HTTP
// to it.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core_temp_dir.h"

namespace plinvoro::testing {

// `status` stays 0 when the connection ends before a whole response has arrived.
struct HttpReply {
  int status = 0;
  std::string head;
  std::string body;
};

// `SetUp` starts the host and learns its port and token from the address line; the request helpers
// depend on those values, so they work only after it. `TearDown` stops the host with SIGTERM and
// expects exit code 0. A test that ends the host itself must set `pid` to -1.
class ServeMode : public ::testing::Test {
 protected:
  void SetUp() override {
    before_start();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string root = dir.path().string();
    // This is the host's entire environment, since `execve` passes on nothing else. It is kept as
    // a member so that `start_again` runs with the same values.
    env = {"HOME=" + root,
                                    "XDG_DATA_HOME=" + root + "/data",
                                    "XDG_STATE_HOME=" + root + "/state",
                                    "XDG_CONFIG_HOME=" + root + "/config",
                                    "XDG_RUNTIME_DIR=" + root + "/runtime",
                                    "TZ=Asia/Tokyo"};
    for (auto& extra : extra_environment()) env.push_back(std::move(extra));
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      // Port 0 lets the system pick a free port; the real number is read from the address line
      // below.
      char* argv[] = {const_cast<char*>(PLINVORO_BINARY), const_cast<char*>("--serve"),
                      const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
      execve(PLINVORO_BINARY, argv, envp.data());
      // Reached only if `execve` fails. `_exit` skips the exit handlers and buffered output copied
      // from the test process.
      _exit(127);
    }
    // With the parent's copy of the write end open, the loop below would never see the end of the
    // pipe if the host died without printing a line.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex(R"(Plinvoro serving at http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))")))
        << line;
    port = std::stoi(m[1]);
    token = m[2];
    host = "127.0.0.1:" + std::to_string(port);
  }

  // Variables a fixture adds to the host's environment.
  virtual std::vector<std::string> extra_environment() const { return {}; }
  // What a fixture lays out in the folders before the host starts.
  virtual void before_start() {}

  // Starts the executable again on the same folders and waits (at most 15 s) for it to end:
  // its exit code (-1 when it had to be killed) and its standard error.
  std::pair<int, std::string> start_again() {
    int err[2];
    if (pipe(err) != 0) return {-1, "pipe"};
    const pid_t again = fork();
    if (again == 0) {
      dup2(err[1], STDERR_FILENO);
      close(err[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      // Keeps the second process's standard output out of the test's own; only standard error is
      // collected.
      dup2(devnull, STDOUT_FILENO);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      char* argv[] = {const_cast<char*>(PLINVORO_BINARY), const_cast<char*>("--serve"), nullptr};
      execve(PLINVORO_BINARY, argv, envp.data());
      _exit(127);
    }
    close(err[1]);
    std::string text;
    char buffer[512];
    pollfd readable{err[0], POLLIN, 0};
    // Standard error ends when the process does.
    bool ended = false;
    while (!ended && poll(&readable, 1, 15000) > 0) {
      const ssize_t n = read(err[0], buffer, sizeof buffer);
      ended = n <= 0;
      if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    }
    close(err[0]);
    // Without the kill, `waitpid` would block on a process that is still running.
    if (!ended) kill(again, SIGKILL);
    int status = 0;
    waitpid(again, &status, 0);
    return {ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
  }

  void TearDown() override {
    // The guard matters: `kill` with -1 would signal every process the test is allowed to signal.
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
  }

  int connect_socket() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  // Sends raw request text on `fd` and reads one response (Content-Length framed).
  static HttpReply exchange(int fd, const std::string& request) {
    // With `MSG_NOSIGNAL` a connection closed by the host fails this check instead of ending the
    // test run through SIGPIPE.
    EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string data;
    char buffer[4096];
    HttpReply reply;
    for (;;) {
      const auto end = data.find("\r\n\r\n");
      if (end != std::string::npos) {
        reply.head = data.substr(0, end);
        std::smatch m;
        std::regex_search(reply.head, m, std::regex(R"(Content-Length: (\d+))"));
        const std::size_t length = m.empty() ? 0 : std::stoul(m[1]);
        // Four bytes are the blank line's "\r\n\r\n". With the head ending at 80 and a length of
        // 4, the response is complete at 88 bytes. A missing Content-Length counts as an empty
        // body.
        if (data.size() >= end + 4 + length) {
          reply.body = data.substr(end + 4, length);
          // In "HTTP/1.1 200 OK" the code starts at offset 9, giving "200".
          reply.status = std::stoi(reply.head.substr(9, 3));
          return reply;
        }
      }
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return reply;
      data.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Uses a fresh connection each time; to test a kept-alive one, call `connect_socket` once and
  // `exchange` repeatedly.
  HttpReply request(const std::string& text) {
    const int fd = connect_socket();
    HttpReply reply = exchange(fd, text);
    close(fd);
    return reply;
  }

  // Only builds the text; sending it is up to the caller. `extra` must consist of whole header
  // lines, each ending in "\r\n", and `command` goes into the path without encoding.
  std::string ipc(const std::string& command, const std::string& body, const std::string& extra = "") {
    return "POST /__ipc/" + command + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }

  std::string log_text() {
    return testing::read_file(dir / "state/com.varumbo.plinvoro/logs/plinvoro.log");
  }

  CoreTempDir dir;
  std::vector<std::string> env;
  pid_t pid = -1;
  int port = 0;
  std::string token, host;
};

}  // namespace plinvoro::testing
