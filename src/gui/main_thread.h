// Runs work on the GTK main thread: at once when called there, else from the main loop.
#pragma once

#include <functional>

namespace plinvoro::gui {

void on_main_thread(std::function<void()> work);

}  // namespace plinvoro::gui
