/*
 * Checks the support log commands at two levels: first the free functions that cut, classify and
 * redact a message or read the log's tail, then the same work requested by command name through a
 * dispatcher. The fixture puts the home, data and state folders under one temporary folder, so a
 * record written by support_log can be read back from disk or through support_log_tail. Because
 * that folder is also the home, its path must come back as the placeholder, both in the record and
 * in the returned log path. The closing test builds its own context with a state folder outside
 * the home.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/context.h"
#include "core_temp_dir.h"
#include "host_commands/host_commands.h"
#include "ipc/dispatcher.h"

namespace plinvoro::host_commands {
namespace {

using testing::CoreTempDir;
using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

std::string repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// The limit covers the kept text alone: 4000 characters pass unchanged, while 4001 become the
// first 4000 plus the mark, so a cut message ends up longer than 4000.
TEST(SupportLog, CutsAfter4000ScalarValues) {
  const std::string mark = "…（以下省略）";
  EXPECT_EQ(cut_message(repeat("a", 4000)), repeat("a", 4000));
  EXPECT_EQ(cut_message(repeat("a", 4001)), repeat("a", 4000) + mark);
  // Characters outside the BMP count once each (4 bytes, 2 UTF-16 units).
  EXPECT_EQ(cut_message(repeat("😀", 4000)), repeat("😀", 4000));
  // 3999 + 2 makes 4001 characters, so the cut falls between the two emoji: the first is number
  // 4000 and stays whole, all four bytes of it.
  EXPECT_EQ(cut_message(repeat("工", 3999) + "😀😀"), repeat("工", 3999) + "😀" + mark);
}

// Text that matches none of the lower-case names falls back to Info, the empty string included, so
// an unknown level is not an error here.
TEST(SupportLog, LevelsByExactComparison) {
  struct Case {
    const char* text;
    log::Level level;
  } cases[] = {{"error", log::Level::Error}, {"warn", log::Level::Warn}, {"info", log::Level::Info},
               {"Warn", log::Level::Info},   {"warning", log::Level::Info}, {"Error", log::Level::Info},
               {"", log::Level::Info}};
  for (const auto& c : cases) EXPECT_EQ(level_from_text(c.text), c.level) << c.text;
}

// A match needs a path boundary on both sides. After "/home/al" may come "/" or the end of the
// text, but "i" or "." means a different folder; without the leading slash nothing matches.
TEST(SupportLog, HidesTheHomeFolderWhereAPathStarts) {
  const fs::path home = "/home/al";
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"open /home/al/Documents/a.xlsx failed", "open <ファイルの場所は省略>/Documents/a.xlsx failed"},
      {"/home/al", "<ファイルの場所は省略>"},
      {"\"/home/al/x\" and /home/al/y", "\"<ファイルの場所は省略>/x\" and <ファイルの場所は省略>/y"},
      {"/home/alice/x", "/home/alice/x"},  // another user's folder that only starts alike
      {"/home/al.bak/x", "/home/al.bak/x"},
      {"home/al", "home/al"},
  };
  for (const auto& c : cases) EXPECT_EQ(hide_home(c.in, home), c.out) << c.in;
  EXPECT_EQ(hide_home("/x/y", fs::path("/")), "/x/y");  // a root home hides nothing
}

// No value means 40 lines; a given one is held within 1 to 200, so 0 still yields a line and 500
// yields 200.
TEST(SupportLogTail, LineBudget) {
  EXPECT_EQ(line_budget(std::nullopt), 40u);
  EXPECT_EQ(line_budget(0), 1u);
  EXPECT_EQ(line_budget(7), 7u);
  EXPECT_EQ(line_budget(500), 200u);
}

TEST(SupportLogTail, TakesNewestLinesAcrossFilesInChronologicalOrder) {
  CoreTempDir dir;
  write_file(dir / "plinvoro_2026-12-15_10-00-00.log", "old1\nold2\n");
  write_file(dir / "plinvoro_2026-12-16_10-00-00.log", "mid1\r\n \t\r\n　　\nmid2\r\n");
  write_file(dir / "plinvoro.log", "cur1\n\ncur2");
  write_file(dir / "other.log", "never\n");

  // Six lines fit the budget of 40: the dated files come first, oldest to newest, and plinvoro.log
  // last. CRLF endings are stripped, and other.log is left out because its name does not fit.
  auto tail = read_log_tail(dir.path(), 40);
  EXPECT_EQ(tail.path, dir / "plinvoro.log");
  EXPECT_EQ(tail.lines, (std::vector<std::string>{"old1", "old2", "mid1", "mid2", "cur1", "cur2"}));

  // Blank and white-space lines (including U+3000) do not count against the budget.
  tail = read_log_tail(dir.path(), 3);
  EXPECT_EQ(tail.lines, (std::vector<std::string>{"mid2", "cur1", "cur2"}));
}

TEST(SupportLogTail, ReadsOnlyTheLast256KiB) {
  CoreTempDir dir;
  const std::size_t window = 262144;
  // Exactly the window: read whole, the first line kept.
  std::string exact = "first\n" + std::string(window - 6 - 5, 'x') + "\nend\n";
  // 6 bytes of "first\n", 262133 of x and 5 of "\nend\n" add up to 262144.
  ASSERT_EQ(exact.size(), window);
  write_file(dir / "plinvoro.log", exact);
  auto lines = read_log_tail(dir.path(), 200).lines;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "first");

  // One byte more: the read starts at the second byte and the cut first line is dropped.
  write_file(dir / "plinvoro.log", "f" + exact);
  // The window's text again begins with "first", exactly as in the case above, so the line can be
  // recognised as cut only from the file being larger than the window.
  lines = read_log_tail(dir.path(), 200).lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "end");
}

// A missing folder is no error: the path still names where the log would be.
TEST(SupportLogTail, NoLogFolderGivesNoLines) {
  CoreTempDir dir;
  const auto tail = read_log_tail(dir / "missing", 40);
  EXPECT_EQ(tail.path, dir / "missing/plinvoro.log");
  EXPECT_TRUE(tail.lines.empty());
}

TEST(SupportLogTail, InvalidUtf8IsReplaced) {
  CoreTempDir dir;
  // The literal is split because "\xffb" would be read as one hex escape. The unfinished
  // three-byte sequence e3 81 yields a single replacement character, not one per byte.
  write_file(dir / "plinvoro.log", "a\xff" "b\xe3\x81\n");
  EXPECT_EQ(read_log_tail(dir.path(), 5).lines, std::vector<std::string>{"a\uFFFDb\uFFFD"});
}

// The commands as the page calls them, through the dispatcher.
class HostCommandCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    app::Environment env;
    env.home = dir.path().string();
    env.xdg_data_home = (dir / "data").string();
    env.xdg_state_home = (dir / "state").string();
    context = app::Context::build(env, assets::AssetSet::from_files({}));
    context->open_log();
    dispatcher = std::make_unique<ipc::Dispatcher>(*context);
    dispatcher->add_service(std::make_unique<HostCommandService>(*context));
  }

  ipc::Response call(const std::string& command, const std::string& body) {
    // Stands in until the callback runs, so a command that never answers shows up as a failed
    // response reading "no answer".
    ipc::Response answer = ipc::Response::error("no answer");
    ipc::Request request;
    request.command = command;
    request.body = body;
    // The callback writes to a local by reference, so this helper suits only commands that answer
    // before dispatch returns.
    dispatcher->dispatch(request, [&](ipc::Response r) { answer = std::move(r); });
    return answer;
  }

  std::string log_text() { return read_file(context->log_dir() / "plinvoro.log"); }

  // Members are destroyed in reverse order: the dispatcher goes before the context it was built
  // on, and the folder goes last.
  CoreTempDir dir;
  std::unique_ptr<app::Context> context;
  std::unique_ptr<ipc::Dispatcher> dispatcher;
};

TEST_F(HostCommandCalls, SupportLogWritesThePageRecord) {
  // The folder's path is pasted into the JSON unescaped, so it must hold no quote or backslash.
  // The \n is a JSON escape and reaches the log as a real line break.
  const auto answer = call("support_log", R"({"level":"warn","message":"a\nb )" + dir.path().string() + R"(/x"})");
  ASSERT_TRUE(answer.ok()) << answer.body;
  EXPECT_EQ(answer.body, "null");
  const std::string text = log_text();
  EXPECT_NE(text.find("][WARN][画面] a\nb <ファイルの場所は省略>/x\n"), std::string::npos) << text;

  const std::string body = call("support_log_tail", R"({"maxLines":2})").body;
  // Tested on the raw text because parsing into nlohmann::json sorts the keys, which would put
  // "lines" before "path" and lose the order sent.
  EXPECT_TRUE(body.starts_with(R"({"path":)")) << body;
  const auto tail = nlohmann::json::parse(body);
  EXPECT_EQ(tail["path"], "<ファイルの場所は省略>/state/com.varumbo.plinvoro/logs/plinvoro.log");
  // The record's line break makes it two log lines, so a budget of 2 returns both halves and index
  // 1 is the second.
  ASSERT_EQ(tail["lines"].size(), 2u);
  EXPECT_EQ(tail["lines"][1], "b <ファイルの場所は省略>/x");
}

TEST_F(HostCommandCalls, ArgumentErrors) {
  struct Case {
    const char* command;
    const char* body;
    const char* error_start;
  } cases[] = {
      {"support_log", R"({"message":"x"})", "command support_log missing required key level"},
      {"support_log", R"({"level":"info"})", "command support_log missing required key message"},
      {"support_log", R"({"level":5,"message":"x"})", "invalid args `level` for command `support_log`: "},
      {"support_log", R"({"level":"info","message":null})", "invalid args `message` for command `support_log`: "},
      {"support_log_tail", R"({"maxLines":-1})", "invalid args `maxLines` for command `support_log_tail`: "},
      {"support_log_tail", R"({"maxLines":1.5})", "invalid args `maxLines` for command `support_log_tail`: "},
      {"support_log_tail", R"({"maxLines":"5"})", "invalid args `maxLines` for command `support_log_tail`: "},
  };
  // Taken after SetUp opened the log, so whatever that wrote is on both sides of the comparison
  // below.
  const std::string before = log_text();
  for (const auto& c : cases) {
    const auto answer = call(c.command, c.body);
    EXPECT_FALSE(answer.ok()) << c.body;
    EXPECT_TRUE(answer.body.starts_with(c.error_start)) << answer.body;
  }
  EXPECT_EQ(log_text(), before);  // nothing logged by a refused call
  // maxLines is optional: null and an entirely empty body are both accepted, unlike the wrong
  // types and the negative number above.
  EXPECT_TRUE(call("support_log_tail", R"({"maxLines":null})").ok());
  EXPECT_TRUE(call("support_log_tail", "").ok());
}

TEST(SupportLogTailCall, LogFolderNameThatIsNotUtf8StillAnswers) {
  CoreTempDir dir;
  app::Environment env;
  env.home = (dir / "home").string();
  env.xdg_state_home = (dir / "st\xff").string();
  auto context = app::Context::build(env, assets::AssetSet::from_files({}));
  ipc::Dispatcher dispatcher(*context);
  dispatcher.add_service(std::make_unique<HostCommandService>(*context));
  ipc::Response answer = ipc::Response::error("no answer");
  dispatcher.dispatch({"support_log_tail", "{}", {}}, [&](ipc::Response r) { answer = std::move(r); });
  ASSERT_TRUE(answer.ok()) << answer.body;
  const auto tail = nlohmann::json::parse(answer.body);
  // JSON text must be valid UTF-8, so the byte ff in the folder name is replaced by U+FFFD. The
  // state folder lies beside the home, not in it, so the rest of the path is shown in full.
  EXPECT_EQ(tail["path"], (dir / "st\uFFFD/com.varumbo.plinvoro/logs/plinvoro.log").string());
  EXPECT_TRUE(tail["lines"].empty());
}

}  // namespace
}  // namespace plinvoro::host_commands
