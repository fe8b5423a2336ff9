// The desktop backend: the GTK window "main" with its web view, serving the embedded page
// through the plinvoro:// scheme and answering the page's IPC from the dispatcher.
#pragma once

namespace plinvoro::app {
class Context;
class SingleInstance;
class WindowRelay;
}
namespace plinvoro::ipc { class Dispatcher; }

namespace plinvoro::gui {

// Opens the window, runs setup_app (start record) and centres it, then runs the GTK main loop
// until the window is closed. When `instance` is given, a second start that hands over restores
// and focuses the window; `relay` (the services' view of the window) is attached to the real
// window while it lives. Returns the exit code: 0 after a normal close, 101 when the window
// could not be created.
int run_desktop(app::Context& context, ipc::Dispatcher& dispatcher,
                app::SingleInstance* instance = nullptr, app::WindowRelay* relay = nullptr);

}  // namespace plinvoro::gui
