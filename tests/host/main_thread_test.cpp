/*
 * Checks when work given to on_main_thread runs: queued from another thread, at once from inside
 * the loop.
 */
#include "gui/main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>

namespace plinvoro::gui {
namespace {

// Drains the default context without blocking; the iteration answers false once nothing was
// dispatched.
void run_pending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(MainThread, WorkFromAnotherThreadWaitsForTheLoopEvenWhenNoneRuns) {
  run_pending();
  std::thread::id ran_on;
  std::thread([&] { on_main_thread([&] { ran_on = std::this_thread::get_id(); }); }).join();
  EXPECT_EQ(ran_on, std::thread::id());  // not on the worker, and not yet
  run_pending();
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(MainThread, WorkFromInsideTheLoopRunsAtOnce) {
  bool inner = false, outer = false;
  on_main_thread([&] {
    on_main_thread([&] { inner = true; });
    // Copied while the outer work is still running, so it is true only if the nested call finished
    // before returning.
    outer = inner;
  });
  run_pending();
  EXPECT_TRUE(outer);
}

}  // namespace
}  // namespace plinvoro::gui
