// Starts the real executable in serve mode and talks HTTP to it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "serve_mode_support.h"

namespace plinvoro {
namespace {

using testing::CoreTempDir;
using testing::ServeMode;

TEST_F(ServeMode, GoodTokenReachesTheHostOnAKeptAliveConnection) {
  const std::string good = "X-Plinvoro-Token: " + token + "\r\nOrigin: http://" + host + "\r\n";
  const int fd = connect_socket();
  auto reply = exchange(fd, ipc("support_log", R"({"level":"warn","message":"from the page"})", good));
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.head.find("Content-Type: application/json"), std::string::npos);
  EXPECT_EQ(reply.body, "null");
  EXPECT_NE(log_text().find("[WARN][画面] from the page\n"), std::string::npos) << log_text();
  EXPECT_NE(log_text().find("[INFO][app_lib] 起動: Plinvoro " PLINVORO_VERSION "\n"), std::string::npos);

  // Same connection: an error answer is plain text, the command name is URL-encoded.
  reply = exchange(fd, ipc("plugin%3Afs%7Cread", "{}", good));
  EXPECT_EQ(reply.status, 400);
  EXPECT_NE(reply.head.find("Content-Type: text/plain; charset=utf-8"), std::string::npos);
  EXPECT_EQ(reply.body, "Command plugin:fs|read not allowed by ACL");
  close(fd);

  // localhost names the same server.
  reply = request("GET /assets/missing.js?x=1 HTTP/1.1\r\nHost: localhost:" + std::to_string(port) + "\r\n\r\n");
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.head.find("Content-Security-Policy: default-src 'self';"), std::string::npos);
}

TEST_F(ServeMode, ModulesCarryNoPolicyHeader) {
  auto page = request("GET /?token=" + token + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
  ASSERT_EQ(page.status, 200);
  std::smatch m;
  if (!std::regex_search(page.body, m, std::regex(R"re(src="(/assets/[^"]+\.js)")re")))
    GTEST_SKIP() << "the embedded page has no module (page not built)";
  const auto module = request("GET " + m[1].str() + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
  EXPECT_EQ(module.status, 200);
  EXPECT_NE(module.head.find("Content-Type: text/javascript"), std::string::npos);
  EXPECT_EQ(module.head.find("Content-Security-Policy"), std::string::npos);
}

TEST(ServeModeStart, BadPortIsAFailedStart) {
  CoreTempDir dir;
  const std::string root = dir.path().string();
  const std::string command = "HOME=" + root + " XDG_RUNTIME_DIR=" + root + "/run " + PLINVORO_BINARY +
                              " --serve --port 70000 >" + root + "/out 2>" + root + "/err";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(testing::read_file(dir / "out"), "");
  EXPECT_NE(testing::read_file(dir / "err").find("--port"), std::string::npos);
}

}  // namespace
}  // namespace plinvoro
