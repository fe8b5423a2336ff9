/*
 * Checks that one data folder has one running instance at a time, and that a later start either
 * hands its working directory and arguments to the holder or is refused. The first tests call
 * claim directly and fork children to play the other process, while the SingleInstanceBinary tests
 * start the real executable and judge it by exit code, error output and files. The instance.lock
 * file in the data folder decides who is first, and a socket carries the hand-over. RuntimeFolder
 * points XDG_RUNTIME_DIR at a private folder, which forked children inherit and the executable
 * gets through an explicit environment.
 */
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

namespace fs = std::filesystem;
using plinvoro::app::SingleInstance;
using Outcome = SingleInstance::Outcome;

namespace {

// The binary tests below expect this same id as the folder name under their data and state roots.
constexpr const char* kId = "com.varumbo.plinvoro";

// A private runtime folder per test, so parallel test processes never share a socket, with the
// data folder "data" inside it.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "plinvoro-si-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    // The value is copied before setenv runs, because the pointer from getenv may not survive a
    // change to the variable.
    previous_ = std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR")) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeFolder() {
    // A variable that was unset goes back to unset, not to an empty text, so later tests in this
    // process see what they would have seen.
    if (previous_) ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }
  // Only names the folder. Tests that place files in it before a claim create it themselves; the
  // others rely on claim to create it.
  fs::path data() const { return path_ / "data"; }

 private:
  fs::path path_;
  std::optional<std::string> previous_;
};

// Runs `body` in a forked process and returns its exit code.
template <class F>
int in_child_process(F body) {
  // The child has its own copy of memory, so a test failure recorded there would never reach the
  // parent. Bodies therefore report through their return value.
  pid_t pid = ::fork();
  // _exit skips the destructors of the copied parent objects, so the child removes neither the
  // runtime folder nor the socket of an instance the parent still holds.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which cannot be mistaken for one of the codes the bodies
  // return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Carries a hand-over from the handler to the waiting test. The value is written and read under
// the mutex, and the condition variable announces it.
struct Received {
  std::mutex mutex;
  std::condition_variable changed;
  // Empty until the handler has run. The directory comes first and the arguments second, the
  // reverse of the handler's parameters.
  std::optional<std::pair<std::string, std::vector<std::string>>> value;
};

}  // namespace

TEST(SingleInstance, SecondProcessHandsOverWorkingDirectoryAndArguments) {
  RuntimeFolder runtime;
  // A socket file left behind by an instance that crashed must not stand in the way.
  {
    fs::create_directories(runtime.data());
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = plinvoro::app::hand_over_socket(kId, runtime.data())->string();
    std::strcpy(address.sun_path, path.c_str());
    // Binding creates the socket file, and closing the descriptor does not remove it. Since
    // nothing listens on it, a path that exists is no sign of a live instance.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }

  const std::vector<std::string> own_args = {"plinvoro"};
  auto first = SingleInstance::claim(kId, runtime.data(), own_args);
  ASSERT_EQ(first.outcome, Outcome::First) << first.error;
  Received received;
  // Installed before the child is forked, so the hand-over finds a handler in place.
  first.instance->set_handler([&](std::vector<std::string> args, std::string cwd) {
    std::lock_guard lock(received.mutex);
    received.value.emplace(std::move(cwd), std::move(args));
    received.changed.notify_all();
  });

  const fs::path child_cwd = runtime.path();
  int code = in_child_process([&] {
    // Changes the directory of the child alone; claim is not given it and has to find it itself.
    // The exit codes tell a failed chdir (3) from a wrong outcome (1).
    if (::chdir(child_cwd.c_str()) != 0) return 3;
    const std::vector<std::string> args = {"plinvoro", "--open", "a b.plinvoro"};
    auto second = SingleInstance::claim(kId, runtime.data(), args);
    return second.outcome == Outcome::HandedOver ? 0 : 1;
  });
  EXPECT_EQ(code, 0);

  std::unique_lock lock(received.mutex);
  // The predicate is checked before waiting, so a hand-over that arrived while the child was being
  // reaped is not missed.
  ASSERT_TRUE(received.changed.wait_for(lock, std::chrono::seconds(5), [&] { return received.value.has_value(); }));
  EXPECT_EQ(received.value->first, child_cwd.string());
  // The third argument holds a space and must arrive as one argument, not as two.
  EXPECT_EQ(received.value->second, (std::vector<std::string>{"plinvoro", "--open", "a b.plinvoro"}));
}

TEST(SingleInstance, HeldLockWithoutAnsweringEndpointRefusesTheSecondStart) {
  RuntimeFolder runtime;
  // Another process holds the lock but offers no hand-over (still starting, or wedged).
  fs::create_directories(runtime.data());
  // A flock belongs to the open file description. The child inherits this descriptor, but its
  // claim opens the file anew and so meets the lock as a stranger would.
  int lock = ::open((runtime.data() / "instance.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  int code = in_child_process([&] {
    const std::vector<std::string> args = {"plinvoro"};
    auto second = SingleInstance::claim(kId, runtime.data(), args, std::chrono::milliseconds(300));
    // A refusal has to bring a text the user can be shown, so an empty error counts as a failure
    // here.
    if (second.outcome != Outcome::Refused || second.error.empty()) return 1;
    return 0;
  });
  EXPECT_EQ(code, 0);
  ::close(lock);
}

TEST(SingleInstance, LockIsFreeAgainOnceTheFirstInstanceEnds) {
  RuntimeFolder runtime;
  const std::vector<std::string> args = {"plinvoro"};
  auto first = SingleInstance::claim(kId, runtime.data(), args);
  ASSERT_EQ(first.outcome, Outcome::First);
  const fs::path socket = *plinvoro::app::hand_over_socket(kId, runtime.data());
  EXPECT_TRUE(fs::exists(socket));
  // Destroying the instance must remove the socket file and release the lock before reset returns.
  // The second claim runs in the same process, where a lock still held through another descriptor
  // would conflict just as well.
  first.instance.reset();
  EXPECT_FALSE(fs::exists(socket));
  auto again = SingleInstance::claim(kId, runtime.data(), args);
  EXPECT_EQ(again.outcome, Outcome::First) << again.error;
}

TEST(SingleInstance, TheLockBelongsToTheDataFolderWhateverTheSession) {
  RuntimeFolder runtime;
  const std::vector<std::string> args = {"plinvoro"};
  auto first = SingleInstance::claim(kId, runtime.data(), args);
  ASSERT_EQ(first.outcome, Outcome::First) << first.error;
  EXPECT_TRUE(fs::is_regular_file(runtime.data() / "instance.lock"));
  // claim created this folder, as the test did not. The mask leaves out the set-id and sticky
  // bits, so what is compared is the plain mode 0700.
  EXPECT_EQ(fs::status(runtime.data()).permissions() & fs::perms::all, fs::perms::owner_all);

  // Another session sharing the home: its own runtime folder, the same data folder. It cannot
  // reach the first one's socket, so it refuses rather than running beside it.
  const fs::path other_session = runtime.path() / "other-session";
  fs::create_directory(other_session);
  // The child also carries a copy of `first`, but leaves through _exit, so that copy does not take
  // the parent's socket file away.
  int code = in_child_process([&] {
    ::setenv("XDG_RUNTIME_DIR", other_session.c_str(), 1);
    auto second = SingleInstance::claim(kId, runtime.data(), args, std::chrono::milliseconds(300));
    return second.outcome == Outcome::Refused && second.error.find("already running") != std::string::npos ? 0 : 1;
  });
  EXPECT_EQ(code, 0);

  // Another data folder in the same session is another instance, with a socket of its own.
  const fs::path other_data = runtime.path() / "other-data";
  code = in_child_process([&] {
    // This instance is destroyed when the body returns, still inside the child, so it is gone
    // before the parent goes on.
    auto second = SingleInstance::claim(kId, other_data, args, std::chrono::milliseconds(300));
    return second.outcome == Outcome::First ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // The socket path depends on the data folder as well as on the runtime folder; otherwise two
  // instances in one session would compete for one socket.
  EXPECT_NE(*plinvoro::app::hand_over_socket(kId, other_data), *plinvoro::app::hand_over_socket(kId, runtime.data()));
}

TEST(SingleInstance, HandOverTextSplitsIntoDirectoryAndArguments) {
  struct Case {
    std::string data;
    std::string cwd;
    std::vector<std::string> args;
  };
  // The text before the first bar is the directory, and each bar starts one more argument. So
  // "/home/u" has no arguments, while "/home/u||" has two empty ones.
  const Case cases[] = {
      {"/home/u|plinvoro|--x", "/home/u", {"plinvoro", "--x"}},
      {"/home/u", "/home/u", {}},
      {"/home/u||", "/home/u", {"", ""}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    std::string cwd;
    std::vector<std::string> args;
    plinvoro::app::split_hand_over(c.data, cwd, args);
    EXPECT_EQ(cwd, c.cwd) << c.data;
    EXPECT_EQ(args, c.args) << c.data;
    // Joining must give back the exact text, which holds only if no argument and one empty
    // argument stay different.
    EXPECT_EQ(plinvoro::app::join_hand_over(cwd, args), c.data);
  }
}

// The real executable, in serve mode (no display needed), with per-user folders of its own.
class SingleInstanceBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root = runtime.path().string();
    // This is the whole environment of the executable: nothing from the developer's own session
    // gets in, and the folders named here lie below the root that the fixture removes.
    env = {"HOME=" + root, "XDG_DATA_HOME=" + root + "/data", "XDG_STATE_HOME=" + root + "/state",
           "XDG_CONFIG_HOME=" + root + "/config", "XDG_RUNTIME_DIR=" + root, "TZ=Asia/Tokyo"};
  }
  void TearDown() override {
    // The check matters because `first` is -1 in tests that start no first instance, and kill with
    // -1 would signal every process it may reach. Waiting afterwards lets the executable end
    // before its folders are removed.
    if (first > 0) {
      ::kill(first, SIGTERM);
      ::waitpid(first, nullptr, 0);
    }
  }

  // Starts the executable; its standard output goes to `out_fd`, standard error to `err_file`.
  pid_t start(int out_fd, const fs::path& err_file) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out_fd, STDOUT_FILENO);
      int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, STDERR_FILENO);
      // execve wants arrays of writable pointers that end in null. They point into the strings of
      // `env`, so those must not change before the call.
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      // execve returns only when it fails, so the 127 below marks an executable that could not be
      // started, a code no test expects.
      char* argv[] = {const_cast<char*>(PLINVORO_BINARY), const_cast<char*>("--serve"), nullptr};
      ::execve(PLINVORO_BINARY, argv, envp.data());
      ::_exit(127);
    }
    return pid;
  }

  // Exit code of `pid`, or -1 when it is still running after `limit` (it is then killed).
  static int exit_code(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the process runs, so this polls every 20 ms and can
    // still give up at the deadline. The blocking wait after the kill reaps the process, leaving
    // no zombie.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An end by signal gives -1 too, the same answer as running past the limit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string read_text(const fs::path& file) {
    // A file that cannot be opened reads as empty text; the callers' searches then fail without an
    // exception.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  RuntimeFolder runtime;
  std::vector<std::string> env;
  pid_t first = -1;
};

TEST_F(SingleInstanceBinary, SecondStartHandsOverToTheRunningOneAndEndsWithZero) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  // The parent closes its copy of the write end right after this, so a first instance that dies
  // early gives end of file in the read loop instead of blocking it.
  first = start(out[1], runtime.path() / "first.err");
  ::close(out[1]);
  // Reading up to the newline waits until the first instance announces that it serves. That orders
  // the two starts without a sleep.
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  ASSERT_TRUE(line.starts_with("Plinvoro serving at http://127.0.0.1:")) << line;

  int devnull = ::open("/dev/null", O_WRONLY);
  pid_t second = start(devnull, runtime.path() / "second.err");
  ::close(devnull);
  EXPECT_EQ(exit_code(second, std::chrono::seconds(10)), 0) << read_text(runtime.path() / "second.err");
  EXPECT_NE(read_text(runtime.path() / "second.err").find("handed over"), std::string::npos);
  // Signal 0 delivers nothing and only asks whether the process exists. The read end of the pipe
  // stays open until after this check, since writing to a pipe without a reader would raise
  // SIGPIPE in the first instance.
  EXPECT_EQ(::kill(first, 0), 0) << "the first instance must keep running";
  ::close(out[0]);
}

TEST_F(SingleInstanceBinary, HeldLockThatDoesNotAnswerEndsTheStartWith101BeforeAnyFileIsTouched) {
  // The holder runs in another session: its data folder has what a running import writes.
  const fs::path data = runtime.path() / "data" / "com.varumbo.plinvoro";
  const fs::path staging = data / "attachments" / ".import-0b3c1f5e-8a41-4c1e-9d55-2f6a7b8c9d0e";
  fs::create_directories(staging);
  std::ofstream(staging / ".a.jpg.tmp-Ab3dE9") << "x";
  std::ofstream(data / ".plinvoro.db.tmp-Ab3dE9") << "x";
  // Dated back so that leftovers judged by age would not be spared merely for being new.
  const auto earlier = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const auto& path : {staging / ".a.jpg.tmp-Ab3dE9", data / ".plinvoro.db.tmp-Ab3dE9", staging}) {
    fs::last_write_time(path, earlier);
  }
  // The test process plays the other session and keeps the lock until the last check is done.
  int lock = ::open((data / "instance.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  int devnull = ::open("/dev/null", O_WRONLY);
  pid_t second = start(devnull, runtime.path() / "second.err");
  ::close(devnull);
  EXPECT_EQ(exit_code(second, std::chrono::seconds(15)), 101);
  EXPECT_NE(read_text(runtime.path() / "second.err").find("already running"), std::string::npos)
      << read_text(runtime.path() / "second.err");
  // No log folder, no database and untouched temporary files together show that the lock is
  // decided before logging, clean-up and opening the database.
  EXPECT_FALSE(fs::exists(runtime.path() / "state" / "com.varumbo.plinvoro" / "logs"));
  EXPECT_TRUE(fs::exists(staging / ".a.jpg.tmp-Ab3dE9"));
  EXPECT_TRUE(fs::exists(data / ".plinvoro.db.tmp-Ab3dE9"));
  EXPECT_FALSE(fs::exists(data / "plinvoro.db"));
  ::close(lock);
}

TEST_F(SingleInstanceBinary, AReadOnlyDataFolderEndsTheStartWith101) {
  // Left by an earlier run: the lock file itself still opens for writing.
  const fs::path data = runtime.path() / "data" / "com.varumbo.plinvoro";
  fs::create_directories(data);
  std::ofstream(data / "instance.lock").close();
  std::vector<std::string> command = {PLINVORO_BINARY, "--serve"};
  // In the shell command $0 is the data folder and $1 the executable. Exit code 99 marks a mount
  // that failed, and exec lets the executable take over the shell's process, so its own exit code
  // is the one waited for.
  if (::getuid() == 0) {
    // Root writes whatever the folder's mode says: a read-only mount in a namespace of its own.
    command = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
               "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" || exit 99; exec \"$1\" --serve",
               data.string(), PLINVORO_BINARY};
  } else {
    // Without the write bit no file can be created in the folder, but the existing lock file can
    // still be found and opened under its own mode.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
  }
  int devnull = ::open("/dev/null", O_WRONLY);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(devnull, STDOUT_FILENO);
    const int err = ::open((runtime.path() / "start.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    std::vector<char*> argv, envp;
    for (auto& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(devnull);
  const int code = exit_code(pid, std::chrono::seconds(15));
  const std::string err = read_text(runtime.path() / "start.err");
  // Restored before the checks and the skip, because the runtime folder could not be removed while
  // its contents are write-protected.
  fs::permissions(data, fs::perms::owner_all);
  if (code == 99) GTEST_SKIP() << "no mount namespace here: " << err;
  EXPECT_EQ(code, 101) << err;
  EXPECT_NE(err.find("cannot write to the data folder"), std::string::npos) << err;
  // The first newline must be the last character. Empty text would pass as well, both sides then
  // being npos, but the check above has already ruled that out.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}
