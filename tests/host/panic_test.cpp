/*
 * Checks what a dying program reports after a fatal() call, an uncaught exception or a fatal
 * signal: text on standard error and, if a logger is attached, a record in its file. Each death
 * takes place in a child process, where the hook is also installed, so the test process keeps its
 * own handlers. The parent then checks the exit status, the error text and the log file.
 */
#include <signal.h>

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <thread>

#include "core_temp_dir.h"
#include "log/logger.h"
#include "log/panic.h"

namespace plinvoro {
namespace {

using testing::CoreTempDir;
using testing::read_file;

// An exception that no one catches (the death test itself would catch one thrown directly).
template <typename Error>
void throw_uncaught(Error error) {
  // An exception that leaves a thread's function ends in std::terminate. Capturing `error` by
  // reference works because join keeps this function waiting.
  std::thread([&] { throw error; }).join();
}

// Runs `body` in a death-test child with the hook installed and, when `folder` is given, a log.
template <typename Body>
void with_hook(const std::filesystem::path* folder, Body body) {
  panic::install();
  std::unique_ptr<log::Logger> logger;
  if (folder) {
    log::LoggerOptions options;
    options.folder = *folder;
    logger = std::make_unique<log::Logger>(options);
    // The hook gets a bare pointer and `logger` stays the owner, so `body` has to run before this
    // function returns.
    panic::attach_logger(logger.get());
  }
  body();
}

// Being volatile, it is read anew on each call, so the compiler cannot assume how the recursion
// goes on.
volatile bool g_recurse = true;

[[gnu::noinline]] int overflow_stack(int depth) {
  // Takes at least 4096 bytes of stack per call; volatile keeps the array from being optimized
  // away.
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  // The addition after the inner call prevents a tail call, which could reuse one frame forever
  // and never overflow.
  return g_recurse ? overflow_stack(depth + 1) + frame[0] : 0;
}

TEST(FatalErrorHook, RecordTextWithAndWithoutAMessage) {
  const auto here = std::source_location::current();
  const std::string at = std::string("panicked at ") + here.file_name() + ":" + std::to_string(here.line()) + ":" +
                         std::to_string(here.column());
  EXPECT_EQ(panic::message("the disk is full", here), at + ":\nthe disk is full");
  EXPECT_EQ(panic::message("", here), at);  // no text: no colon and no line break after the location
}

TEST(FatalErrorHook, FatalCallIsLoggedWithItsLocation) {
  CoreTempDir dir;
  const auto folder = dir.path();
  EXPECT_EXIT(with_hook(&folder, [] { fatal("the database vanished"); }), ::testing::ExitedWithCode(101),
              "panicked at .*panic_test\\.cpp:[0-9]+:[0-9]+:\nthe database vanished");
  const std::string text = read_file(dir / "plinvoro.log");
  EXPECT_TRUE(std::regex_search(
      text, std::regex(R"(^\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[ERROR\]\[panic\] panicked at .*panic_test\.cpp:\d+:\d+:\nthe database vanished\n$)")))
      << text;
}

TEST(FatalErrorHook, BeforeTheLogOnlyStandardErrorHearsOfIt) {
  CoreTempDir dir;
  EXPECT_EXIT(with_hook(nullptr, [] { throw_uncaught(std::runtime_error("too early")); }), ::testing::ExitedWithCode(101),
              "panicked at .*\ntoo early");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FatalErrorHook, UncaughtExceptionAndFatalSignalAreLogged) {
  CoreTempDir dir;
  const auto folder = dir.path();
  EXPECT_EXIT(with_hook(&folder, [] { throw_uncaught(std::logic_error("unexpected state")); }), ::testing::ExitedWithCode(101),
              "unexpected state");
  // A signal still ends the process as that signal, not with exit code 101. This child logs to the
  // same folder as the one before, so its record must be appended after the first.
  EXPECT_EXIT(with_hook(&folder, [] { raise(SIGSEGV); }), ::testing::KilledBySignal(SIGSEGV), "fatal signal SIGSEGV");
  const std::string text = read_file(dir / "plinvoro.log");
  EXPECT_NE(text.find("[ERROR][panic] panicked at "), std::string::npos);
  EXPECT_NE(text.find(":\nunexpected state\n"), std::string::npos) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[ERROR\]\[panic\] panicked at [^\n]+:\nfatal signal SIGSEGV\n$)")))
      << text;
}

TEST(FatalErrorHook, StackOverflowOnAWorkerThreadIsLogged) {
  CoreTempDir dir;
  const auto folder = dir.path();
  EXPECT_EXIT(with_hook(&folder,
                        [] {
                          // A handler cannot run on a stack that is used up, and an alternate
                          // signal stack belongs to a single thread. The worker therefore makes
                          // its own call before it overflows.
                          std::thread([] {
                            panic::install_thread_stack();
                            overflow_stack(0);
                          }).join();
                        }),
              ::testing::KilledBySignal(SIGSEGV), "fatal signal SIGSEGV");
  EXPECT_NE(read_file(dir / "plinvoro.log").find("[ERROR][panic] panicked at "), std::string::npos);
}

}  // namespace
}  // namespace plinvoro
