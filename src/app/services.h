// Registers every service the page reaches: the host's own commands, then
// "plugin:<service>|<command>" in the order sql, dialog, fs, path, app, window.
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
