// The window backend (gui/) as the start-up sees it. It is built as a module of its own and
// loaded only when the window opens, so that serving never loads GTK or WebKit.
#pragma once

#include <memory>
#include <string>

#include "util/result.h"

namespace plinvoro::ipc { class Dispatcher; }
namespace plinvoro::services::dialog { class DialogPresenter; }

namespace plinvoro::app {

class Context;
class SingleInstance;
class WindowRelay;

struct Desktop {
  // The dialogs shown over the window.
  std::shared_ptr<services::dialog::DialogPresenter> (*dialogs)();
  // Opens the window and runs it until it closes; returns the exit code (gui::run_desktop).
  int (*run)(Context&, ipc::Dispatcher&, SingleInstance*, WindowRelay*);
  // Shows why the start was refused in a message box (title, text) and waits until it is closed;
  // nothing when there is no display. No window exists yet.
  void (*refuse)(const std::string&, const std::string&);
};

// The module's one entry point: extern "C" const Desktop* plinvoro_desktop().
inline constexpr const char* kDesktopEntry = "plinvoro_desktop";

// Loads the module that lies beside the program; the error names the file and why it failed.
Result<const Desktop*> load_desktop();

}  // namespace plinvoro::app
