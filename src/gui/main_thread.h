// Runs work on the GTK main thread: at once when called from the running main loop, else queued
// for it (never on the calling thread, even while no loop runs).
#pragma once

#include <functional>

namespace plinvoro::gui {

void on_main_thread(std::function<void()> work);

}  // namespace plinvoro::gui
