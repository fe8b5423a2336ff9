// The last word at shutdown: once armed, the process ends within its grace even when some work
// never finishes (a statement in a busy wait, a read blocked on a pipe), since joining such a
// worker would keep the host alive for good. Nothing is lost that a kill would not lose: the
// database and the file writes are built to survive one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plinvoro::app {

class Context;

class ShutdownWatchdog {
 public:
  ShutdownWatchdog(Context& context, std::chrono::milliseconds grace);
  // Disarms: an orderly end came first.
  ~ShutdownWatchdog();
  ShutdownWatchdog(const ShutdownWatchdog&) = delete;
  ShutdownWatchdog& operator=(const ShutdownWatchdog&) = delete;

  // From any thread, more than once if need be: the grace starts with the first call.
  void arm();

 private:
  void watch();

  Context& context_;
  const std::chrono::milliseconds grace_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace plinvoro::app
