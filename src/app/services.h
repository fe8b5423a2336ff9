// Registers the services that the page reaches as "plugin:<service>|<command>".
#pragma once

namespace plinvoro::ipc { class Dispatcher; }

namespace plinvoro::app {

class Context;
class WindowControl;

// How the dialog service answers: GTK dialogs in the window; in serve mode a queue that tests
// fill (enabled by a command-line flag) or a clear error.
enum class DialogMode { Gtk, TestQueue, Unavailable };

void register_services(ipc::Dispatcher& dispatcher, Context& context, WindowControl& window,
                       DialogMode dialogs);

}  // namespace plinvoro::app
