// Registers every service the page reaches: the host's own commands, then
// "plugin:<service>|<command>" in the order sql, dialog, fs, path, app, window.
#pragma once

#include <memory>

namespace plinvoro::ipc { class Dispatcher; }
namespace plinvoro::services::dialog { class DialogPresenter; }

namespace plinvoro::app {

class Context;
class WindowControl;

// How the dialog service answers: the window's dialogs (GTK, handed in by the window's module);
// in serve mode a queue that tests fill (enabled by a command-line flag) or a clear error.
enum class DialogMode { Window, TestQueue, Unavailable };

void register_services(ipc::Dispatcher& dispatcher, Context& context, WindowControl& window,
                       DialogMode dialogs,
                       std::shared_ptr<services::dialog::DialogPresenter> window_dialogs = nullptr);

}  // namespace plinvoro::app
