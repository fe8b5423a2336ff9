#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

namespace fs = std::filesystem;
using plinvoro::app::SingleInstance;
using Outcome = SingleInstance::Outcome;

namespace {

constexpr const char* kId = "com.varumbo.plinvoro";

// A private runtime folder per test, so parallel test processes never share a lock.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    std::string pattern = (fs::temp_directory_path() / "plinvoro-si-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    previous_ = std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR")) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeFolder() {
    if (previous_) ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  std::optional<std::string> previous_;
};

// Runs `body` in a forked process and returns its exit code.
template <class F>
int in_child_process(F body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Received {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::pair<std::string, std::vector<std::string>>> value;
};

}  // namespace

TEST(SingleInstance, SecondProcessHandsOverWorkingDirectoryAndArguments) {
  RuntimeFolder runtime;
  // A socket file left behind by an instance that crashed must not stand in the way.
  {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (runtime.path() / "com.varumbo.plinvoro-siw").string();
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }

  const std::vector<std::string> own_args = {"plinvoro"};
  auto first = SingleInstance::claim(kId, own_args);
  ASSERT_EQ(first.outcome, Outcome::First) << first.error;
  Received received;
  first.instance->set_handler([&](std::vector<std::string> args, std::string cwd) {
    std::lock_guard lock(received.mutex);
    received.value.emplace(std::move(cwd), std::move(args));
    received.changed.notify_all();
  });

  const fs::path child_cwd = runtime.path();
  int code = in_child_process([&] {
    if (::chdir(child_cwd.c_str()) != 0) return 3;
    const std::vector<std::string> args = {"plinvoro", "--open", "a b.plinvoro"};
    auto second = SingleInstance::claim(kId, args);
    return second.outcome == Outcome::HandedOver ? 0 : 1;
  });
  EXPECT_EQ(code, 0);

  std::unique_lock lock(received.mutex);
  ASSERT_TRUE(received.changed.wait_for(lock, std::chrono::seconds(5), [&] { return received.value.has_value(); }));
  EXPECT_EQ(received.value->first, child_cwd.string());
  EXPECT_EQ(received.value->second, (std::vector<std::string>{"plinvoro", "--open", "a b.plinvoro"}));
}

TEST(SingleInstance, HeldLockWithoutAnsweringEndpointRefusesTheSecondStart) {
  RuntimeFolder runtime;
  // Another process holds the lock but offers no hand-over (still starting, or wedged).
  int lock = ::open((runtime.path() / "com.varumbo.plinvoro-sim").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  int code = in_child_process([] {
    const std::vector<std::string> args = {"plinvoro"};
    auto second = SingleInstance::claim(kId, args, std::chrono::milliseconds(300));
    if (second.outcome != Outcome::Refused || second.error.empty()) return 1;
    return 0;
  });
  EXPECT_EQ(code, 0);
  ::close(lock);
}

TEST(SingleInstance, LockIsFreeAgainOnceTheFirstInstanceEnds) {
  RuntimeFolder runtime;
  const std::vector<std::string> args = {"plinvoro"};
  auto first = SingleInstance::claim(kId, args);
  ASSERT_EQ(first.outcome, Outcome::First);
  first.instance.reset();
  EXPECT_FALSE(fs::exists(runtime.path() / "com.varumbo.plinvoro-siw"));
  auto again = SingleInstance::claim(kId, args);
  EXPECT_EQ(again.outcome, Outcome::First) << again.error;
}

TEST(SingleInstance, HandOverTextSplitsIntoDirectoryAndArguments) {
  struct Case {
    std::string data;
    std::string cwd;
    std::vector<std::string> args;
  };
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
    EXPECT_EQ(plinvoro::app::join_hand_over(cwd, args), c.data);
  }
}
