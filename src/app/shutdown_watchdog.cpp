/*
 * A thread sleeps until arm() or the destructor wakes it, and once armed it ends the process
 * unless the destructor comes within the grace.
 */
#include "app/shutdown_watchdog.h"

#include <unistd.h>

#include <string>

#include "app/context.h"
#include "log/panic.h"

namespace plinvoro::app {

// thread_ is the last member, so the mutex and flags exist before watch() uses them.
ShutdownWatchdog::ShutdownWatchdog(Context& context, std::chrono::milliseconds grace)
    : context_(context), grace_(grace), thread_([this] {
        panic::install_thread_stack();
        watch();
      }) {}

ShutdownWatchdog::~ShutdownWatchdog() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ShutdownWatchdog::arm() {
  {
    std::lock_guard lock(mutex_);
    armed_ = true;
  }
  changed_.notify_all();
}

void ShutdownWatchdog::watch() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return armed_ || finished_; });
  if (finished_) return;
  // The predicate ignores armed_, so further arm() calls cannot extend the wait.
  if (changed_.wait_for(lock, grace_, [this] { return finished_; })) return;
  context_.log(log::Level::Warn, "app_lib",
               "終了: " + std::to_string(grace_.count()) + " ms 以内に終わらない処理を待たずに終了します");
  ::_exit(0);
}

}  // namespace plinvoro::app
