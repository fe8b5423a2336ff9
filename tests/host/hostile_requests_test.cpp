// Hostile requests against the real executable in serve mode, as code running in the page (or
// anything else on the machine) could send them: each is refused with its own answer, nothing it
// asked for happens, and the host lives on.
#include <filesystem>
#include <fstream>

#include <poll.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "serve_mode_support.h"

namespace plinvoro {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class HostileRequests : public testing::ServeMode {
 protected:
  // Endless statements end quickly here.
  std::vector<std::string> extra_environment() const override { return {"PLINVORO_SQL_DEADLINE_MS=500"}; }
  std::string with_token() const { return "X-Plinvoro-Token: " + token + "\r\n"; }
  testing::HttpReply call(const std::string& command, const std::string& body) {
    return request(ipc(command, body, with_token()));
  }
  static std::string sql(const std::string& query, const json& values = json::array()) {
    return json{{"db", "sqlite:plinvoro.db"}, {"query", query}, {"values", values}}.dump();
  }
  fs::path data_dir() const { return dir / "data/com.varumbo.plinvoro"; }
};

TEST_F(HostileRequests, WithoutTheRightTokenHostOrOriginAreRefused) {
  const std::string body = R"({"level":"info","message":"refused"})";
  const std::string good = "X-Plinvoro-Token: " + token + "\r\n";
  struct Case {
    std::string request;
    int status;
  } cases[] = {
      {ipc("support_log", body), 403},
      {ipc("support_log", body, "X-Plinvoro-Token: " + std::string(64, '0') + "\r\n"), 403},
      {ipc("support_log", body, "X-Plinvoro-Token: " + token.substr(0, 63) + "\r\n"), 403},
      {"POST /__ipc/support_log HTTP/1.1\r\nHost: evil.example:" + std::to_string(port) + "\r\n" + good +
           "Content-Length: 2\r\n\r\n{}", 403},
      {ipc("support_log", body, good + "Origin: http://evil.example\r\n"), 403},
      {ipc("support_log", body, good + "Origin: null\r\n"), 403},
      {"OPTIONS /__ipc/support_log HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://evil.example\r\n"
       "Access-Control-Request-Method: POST\r\n\r\n", 403},
      {"OPTIONS /__ipc/support_log HTTP/1.1\r\nHost: " + host + "\r\n\r\n", 405},
      {"GET / HTTP/1.1\r\nHost: rebound.example\r\n\r\n", 403},
      {"POST /__ipc/support_log HTTP/1.1\r\nHost: " + host + "\r\n" + good +
           "Content-Length: 300000000\r\n\r\n", 413},
  };
  for (const auto& c : cases) {
    const auto reply = request(c.request);
    EXPECT_EQ(reply.status, c.status) << c.request;
    EXPECT_EQ(reply.head.find("Access-Control-"), std::string::npos);
  }
  EXPECT_EQ(log_text().find("refused"), std::string::npos);
}


TEST_F(HostileRequests, AreRefusedOneByOne) {
  ASSERT_EQ(call("plugin:sql|load", R"({"db":"sqlite:plinvoro.db"})").status, 200);
  // As the page starts: reads run on connections of their own.
  ASSERT_EQ(call("plugin:sql|execute", sql("PRAGMA journal_mode = WAL")).status, 200);
  ASSERT_EQ(call("plugin:sql|execute", sql("CREATE TABLE t (v TEXT UNIQUE)")).status, 200);
  fs::create_symlink("/etc", data_dir() / "system");
  fs::create_symlink("/etc/hostname", data_dir() / "hostname");
  const std::string outside_db = (dir / "attached.db").string();
  const std::string deep = std::string(48000, '[') + std::string(48000, ']');
  const std::string long_path = data_dir().string() + "/" + [] {
    std::string parts;
    for (int i = 0; i < 65536; ++i) parts += "a/";
    return parts;
  }();
  const std::string data = data_dir().string();
  const std::string not_authorized = "error returned from database: (code: 23) not authorized";
  const std::string no_function = "error returned from database: (code: 1) not authorized to use function: ";
  const std::string too_deep = ": nested deeper than 256 levels";
  const std::string endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";
  const std::string stopped = "error returned from database: (code: 9) the statement ran longer than 0.5 s and was stopped";

  struct Case {
    std::string what, command, body, answer;  // the answer's start
  } cases[] = {
      {"outside the scopes", "plugin:fs|read_file", R"({"path":"/etc/hostname"})", "forbidden path: /etc/hostname"},
      {"removal outside the data folder", "plugin:fs|remove", json{{"path", (dir / "x").string()}}.dump(),
       "forbidden path: "},
      {"a parent step", "plugin:fs|read_file", R"({"path":"../../../etc/hostname","options":{"baseDir":14}})",
       "Unsafe PathBuf: "},
      {"a link to a folder outside", "plugin:fs|read_file", R"({"path":"system/hostname","options":{"baseDir":14}})",
       "forbidden path: " + data + "/system/hostname"},
      {"a link to a file outside", "plugin:fs|exists", R"({"path":"hostname","options":{"baseDir":14}})",
       "forbidden path: " + data + "/hostname"},
      {"a path past the system's limit", "plugin:fs|exists", json{{"path", long_path}}.dump(),
       "path too long: more than 4096 bytes"},
      {"tokenizer address", "plugin:sql|select", sql("SELECT fts3_tokenizer('simple') AS a"), no_function + "fts3_tokenizer"},
      {"tokenizer by address", "plugin:sql|select", sql("SELECT fts3_tokenizer('x', X'4141414141414141') AS a"),
       no_function + "fts3_tokenizer"},
      {"a virtual table", "plugin:sql|execute", sql("CREATE VIRTUAL TABLE f USING fts3(b)"), not_authorized},
      {"an extension", "plugin:sql|select", sql("SELECT load_extension('/tmp/x.so') AS a"), no_function + "load_extension"},
      {"a function the page never calls", "plugin:sql|select", sql("SELECT randomblob(8) AS a"), no_function + "randomblob"},
      {"ATTACH outside backups", "plugin:sql|execute", sql("ATTACH $1 AS other", {outside_db}), not_authorized},
      {"a PRAGMA off the list", "plugin:sql|execute", sql("PRAGMA writable_schema = ON"), not_authorized},
      {"stacked statements", "plugin:sql|execute", sql("INSERT INTO t VALUES ('a'); DROP TABLE t"),
       "error returned from database: (code: 1) a query may hold only one statement"},
      {"a batch that commits halfway", "plugin:sql|execute_batch",
       json{{"db", "sqlite:plinvoro.db"},
            {"statements",
             {{{"query", "INSERT INTO t VALUES ('b')"}}, {{"query", ";COMMIT"}}, {{"query", "INSERT INTO t VALUES ('b')"}}}}}
           .dump(),
       "error returned from database: (code: 1) a batch runs in one transaction and may not begin or end one"},
      // Bounded SQL: a statement stops at its deadline, and the requests after it are served.
      {"an endless read", "plugin:sql|select", sql(endless), stopped},
      {"an endless statement on the writer", "plugin:sql|execute", sql(endless), stopped},
      {"deep SQL values", "plugin:sql|select", R"({"db":"sqlite:plinvoro.db","query":"SELECT 1","values":)" + deep + "}",
       "invalid arguments for plugin:sql|select" + too_deep},
      {"deep file options", "plugin:fs|exists", R"({"path":"x","options":)" + deep + "}",
       "invalid arguments for plugin:fs|exists" + too_deep},
      {"deep path parts", "plugin:path|join", R"({"paths":)" + deep + "}", "invalid arguments for plugin:path|join" + too_deep},
      {"deep dialog text", "plugin:dialog|message", R"({"message":)" + deep + "}",
       "invalid arguments for plugin:dialog|message" + too_deep},
      {"deep log record", "support_log", R"({"level":"info","message":)" + deep + "}",
       "invalid args for command `support_log`" + too_deep},
  };
  for (const auto& c : cases) {
    const auto reply = call(c.command, c.body);
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
    EXPECT_TRUE(reply.body.starts_with(c.answer)) << c.what << ": " << reply.body;
  }

  // Nothing that was refused happened, and the host still answers.
  const auto rows = call("plugin:sql|select", sql("SELECT count(*) AS n FROM t"));
  EXPECT_EQ(rows.body, R"([{"n":0}])");
  EXPECT_FALSE(fs::exists(outside_db));
  EXPECT_EQ(call("support_log_tail", "{}").status, 200);
  EXPECT_EQ(log_text().find("[panic]"), std::string::npos) << log_text();
}

// File reads that would block the file queue or fill the memory: refused at once.
TEST_F(HostileRequests, FileReadsOfWhatIsNoRegularFileOrTooLargeAreRefusedAtOnce) {
  const std::string data = data_dir().string();
  fs::create_directories(data_dir());
  ASSERT_EQ(::mkfifo((data_dir() / "pipe").c_str(), 0600), 0);
  { std::ofstream(data_dir() / "huge.plinvoro") << "{"; }
  fs::resize_file(data_dir() / "huge.plinvoro", (256u << 20) + 1);  // sparse
  fs::create_symlink("/dev/zero", data_dir() / "zero");
  struct Case {
    std::string what, command, body, answer;  // the answer's start
  } cases[] = {
      {"a FIFO", "plugin:fs|read_file", R"({"path":"pipe","options":{"baseDir":14}})", "not a regular file: " + data + "/pipe"},
      {"a FIFO as text", "plugin:fs|read_text_file", R"({"path":"pipe","options":{"baseDir":14}})",
       "not a regular file: " + data + "/pipe"},
      {"a file above 256 MiB", "plugin:fs|read_file", R"({"path":"huge.plinvoro","options":{"baseDir":14}})",
       "file too large: " + data + "/huge.plinvoro"},
      {"a link to a device", "plugin:fs|read_file", R"({"path":"zero","options":{"baseDir":14}})",
       "forbidden path: " + data + "/zero"},
      {"a device", "plugin:fs|read_file", R"({"path":"/dev/zero"})", "forbidden path: /dev/zero"},
  };
  for (const auto& c : cases) {
    const auto reply = call(c.command, c.body);
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
    EXPECT_TRUE(reply.body.starts_with(c.answer)) << c.what << ": " << reply.body;
  }
  // Nothing was left waiting in the file queue.
  EXPECT_EQ(call("plugin:fs|exists", R"({"path":"pipe","options":{"baseDir":14}})").body, "true");
}

TEST_F(HostileRequests, IdleConnectionsDoNotCrowdOutThePage) {
  std::vector<int> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(connect_socket());
  const auto reply = call("support_log_tail", "{}");
  EXPECT_EQ(reply.status, 200) << reply.body;
  for (int fd : idle) close(fd);
}

// Connections without the token, however they trickle, neither hold the server for long nor
// lock out the page. The host's time for such a request is shortened to 1.5 s here.
class HostileConnections : public HostileRequests {
 protected:
  std::vector<std::string> extra_environment() const override {
    auto env = HostileRequests::extra_environment();
    env.push_back("PLINVORO_TEST_UNTOKENED_MS=1500");
    return env;
  }
  int send_text(const std::string& text) {
    const int fd = connect_socket();
    EXPECT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    return fd;
  }
  // Whether the host has closed `fd` (reading up to the end of what it sent), waiting at most
  // `wait_ms` for it.
  static bool closed_by_host(int fd, int wait_ms) {
    char buffer[4096];
    for (;;) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, wait_ms) <= 0) return false;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return true;
    }
  }
};

TEST_F(HostileConnections, TricklingRequestsWithoutTheTokenDoNotLockOutThePage) {
  const std::string get = "GET / HTTP/1.1\r\nHost: " + host + "\r\n";
  // A complete head announcing a huge body, then one body byte: refused at once, nothing read.
  std::vector<int> announced;
  for (int i = 0; i < 80; ++i) announced.push_back(send_text(get + "Content-Length: 268435456\r\n\r\nx"));
  for (int fd : announced) {
    EXPECT_EQ(exchange(fd, "").status, 413);
    close(fd);
  }
  const auto chunked = request(get + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n");
  EXPECT_EQ(chunked.status, 413);
  // A small announced body is not read either: the asset is served and the connection closes.
  const int small = send_text(get + "Content-Length: 5\r\n\r\n");
  EXPECT_EQ(exchange(small, "").status, 200);
  EXPECT_TRUE(closed_by_host(small, 30000));
  close(small);

  // 80 heads that never end fill the slots without the token; the page still gets through.
  std::vector<int> trickling;
  for (int i = 0; i < 80; ++i) trickling.push_back(send_text(get + "X-Slow: "));
  const auto page = call("support_log_tail", "{}");
  EXPECT_EQ(page.status, 200) << page.body;
  for (int fd : trickling) close(fd);

  // One byte at a time does not buy more than the request's total time: the host closes the
  // connection long before the head is complete (200 bytes at one per 100 ms take 20 s).
  const int slow = send_text(get);
  bool closed = false;
  for (int i = 0; i < 200 && !closed; ++i) {
    if (send(slow, "a", 1, MSG_NOSIGNAL) != 1) break;
    closed = closed_by_host(slow, 100);
  }
  EXPECT_TRUE(closed || closed_by_host(slow, 0)) << "the trickling connection was not closed";
  close(slow);
}

TEST_F(HostileRequests, LoneSurrogatesReadAsReplacementCharacters) {
  // What the page's JSON writer makes of a name with half a surrogate pair.
  ASSERT_EQ(call("plugin:sql|load", R"({"db":"sqlite:plinvoro.db"})").status, 200);
  ASSERT_EQ(call("plugin:sql|execute", sql("CREATE TABLE t (v TEXT)")).status, 200);
  const auto insert = call("plugin:sql|execute", R"j({"db":"sqlite:plinvoro.db","query":"INSERT INTO t VALUES ($1), ($2)","values":["a\ud800b","\udc00\ud83d\ude00"]})j");
  EXPECT_EQ(insert.status, 200) << insert.body;
  EXPECT_EQ(call("plugin:sql|select", sql("SELECT v FROM t ORDER BY rowid")).body,
            R"([{"v":"a\ufffdb"},{"v":"\ufffd\ud83d\ude00"}])");
  EXPECT_EQ(call("support_log", R"({"level":"info","message":"x\udbff"})").status, 200);
  EXPECT_NE(log_text().find("[INFO][画面] x\uFFFD\n"), std::string::npos) << log_text();
}

}  // namespace
}  // namespace plinvoro
