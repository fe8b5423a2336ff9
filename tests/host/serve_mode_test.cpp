// Starts the real executable in serve mode and talks HTTP to it.
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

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

// The toolkit's libraries take most of a start to load; serving must not need them.
TEST_F(ServeMode, ServingLoadsNeitherGtkNorWebKit) {
  const std::string maps = testing::read_file("/proc/" + std::to_string(pid) + "/maps");
  ASSERT_NE(maps.find("libsqlite3"), std::string::npos) << maps;
  for (const char* library : {"libgtk-3", "libwebkit2gtk", "libglib-2.0", "plinvoro-window"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library;
}

// A launcher may stop the host the moment it reads the address line; every such stop is a clean
// exit, never death by the signal's default action. SetUp reads the line and TearDown sends
// SIGTERM at once; the rounds give a slow start its chance to show.
TEST_F(ServeMode, SigtermRightAfterTheAddressLineIsACleanStop) {
  for (int round = 0; round < 10 && !HasFailure(); ++round) {
    TearDown();
    pid = -1;
    SetUp();
  }
}

using Clock = std::chrono::steady_clock;

// What /proc tells of a process: its processor time so far (clock ticks), and whether one of
// its threads sleeps in clock_nanosleep (the database engine's busy wait).
std::string proc_text(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

long cpu_ticks(pid_t pid) {
  const std::string text = proc_text("/proc/" + std::to_string(pid) + "/stat");
  // After the name in parentheses: state, then 10 fields before utime and stime.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skipped;
  for (int i = 0; i < 11; ++i) fields >> skipped;
  long user = 0, system = 0;
  fields >> user >> system;
  return user + system;
}

bool sleeps_in_busy_wait(pid_t pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    if (proc_text((task.path() / "syscall").string()).starts_with(std::to_string(SYS_clock_nanosleep) + " ")) {
      return true;
    }
  }
  return false;
}

template <typename Condition>
bool wait_until(Condition condition) {
  const auto given_up = Clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (Clock::now() > given_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class ServeModeShutdown : public ServeMode {
 protected:
  std::string sql(const std::string& command, const std::string& query) {
    return ipc("plugin:sql|" + command, R"({"db":"sqlite:plinvoro.db","query":")" + query + "\"}",
               "X-Plinvoro-Token: " + token + "\r\n");
  }
  // Sends SIGTERM and waits (10 s at most) for the end: how long it took and the exit status.
  std::pair<Clock::duration, int> terminate() {
    kill(pid, SIGTERM);
    const auto signalled = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > signalled + std::chrono::seconds(10)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid = -1;
    return {Clock::now() - signalled, status};
  }
};

TEST_F(ServeModeShutdown, EndsWithinTwoSecondsOfSigtermWhileAStatementRuns) {
  ASSERT_EQ(request(ipc("plugin:sql|load", R"({"db":"sqlite:plinvoro.db"})", "X-Plinvoro-Token: " + token + "\r\n")).status, 200);
  ASSERT_EQ(request(sql("execute", "PRAGMA journal_mode = WAL")).status, 200);  // the read runs on a reader
  const int fd = connect_socket();
  const std::string endless = sql("select", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
  ASSERT_EQ(send(fd, endless.data(), endless.size(), MSG_NOSIGNAL), static_cast<ssize_t>(endless.size()));
  const long idle = cpu_ticks(pid);
  ASSERT_TRUE(wait_until([&] { return cpu_ticks(pid) > idle + sysconf(_SC_CLK_TCK) / 5; })) << "the statement never ran";

  const auto [took, status] = terminate();
  close(fd);
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(ServeModeShutdown, EndsWithinTwoSecondsOfSigtermWhileAStatementWaitsForALock) {
  ASSERT_EQ(request(ipc("plugin:sql|load", R"({"db":"sqlite:plinvoro.db"})", "X-Plinvoro-Token: " + token + "\r\n")).status, 200);
  ASSERT_EQ(request(sql("execute", "CREATE TABLE t (v INTEGER)")).status, 200);
  // Another program holds the write lock, so the host's write waits out its busy timeout.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "data/com.varumbo.plinvoro/plinvoro.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const int fd = connect_socket();
  const std::string insert = sql("execute", "INSERT INTO t VALUES (1)");
  ASSERT_EQ(send(fd, insert.data(), insert.size(), MSG_NOSIGNAL), static_cast<ssize_t>(insert.size()));
  ASSERT_TRUE(wait_until([&] { return sleeps_in_busy_wait(pid); })) << "the write never waited";

  const auto [took, status] = terminate();
  close(fd);
  sqlite3_close(other);
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_NE(log_text().find("[WARN][app_lib] 終了: 1000 ms 以内に終わらない処理を待たずに終了します"), std::string::npos)
      << log_text();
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

// Without --serve the window's module is loaded: every symbol it takes from the program resolves,
// and only then does the missing display end the start.
TEST(WindowStart, LoadsTheWindowModuleAndNeedsADisplay) {
  CoreTempDir dir;
  const std::string root = dir.path().string();
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + root + " XDG_RUNTIME_DIR=" + root +
                              "/run " + PLINVORO_BINARY + " >" + root + "/out 2>" + root + "/err";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_NE(testing::read_file(dir / "err").find("cannot open the display"), std::string::npos)
      << testing::read_file(dir / "err");
}

}  // namespace
}  // namespace plinvoro
