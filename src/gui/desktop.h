// The desktop backend: the GTK window "main" with its web view, serving the embedded page
// through the plinvoro:// scheme and answering the page's IPC from the dispatcher.
#pragma once

namespace plinvoro::app {
class Context;
class SingleInstance;
}
namespace plinvoro::ipc { class Dispatcher; }

namespace plinvoro::gui {

// Opens the window and runs the GTK main loop until the window is closed. When `instance` is
// given, a second start that hands over restores and focuses the window. Returns the exit code
// (0 after a normal close, 101 when the window could not be created).
int run_desktop(app::Context& context, ipc::Dispatcher& dispatcher,
                app::SingleInstance* instance = nullptr);

}  // namespace plinvoro::gui
