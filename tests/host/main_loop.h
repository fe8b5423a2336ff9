// Runs the GLib main loop of a host test until a condition holds.
#pragma once

#include <glib.h>

#include <chrono>

namespace plinvoro::testing {

// Iterates the default main context until `done` holds or `seconds` passed; answers `done()`.
template <typename Predicate>
bool spin_until(Predicate done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return done();
}

}  // namespace plinvoro::testing
