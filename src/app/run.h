// Start-up: the fatal-error hook first, then the context (built on a thread with an 8 MiB
// stack), the single-instance claim, the log, the dispatcher with its services, and finally the
// window or the loopback server. Exit codes: 0 after a normal end or a hand-over, 101 for a
// failed start.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/result.h"

namespace plinvoro::ipc { class Dispatcher; }

namespace plinvoro::app {

class Context;
class WindowControl;

struct Options {
  bool serve = false;            // --serve: loopback HTTP instead of the window
  std::uint16_t port = 0;        // --port N (0: any free port)
  bool test_dialogs = false;     // --test-dialogs: dialogs answered from a queue that tests fill
};

// Parses the command line (without argv[0]); an error for a bad flag value.
Result<Options> parse_options(std::span<const std::string> args);

class SingleInstance;
class WindowRelay;

// The window backend (gui::run_desktop), passed in by main so the core library does not
// depend on the GUI library.
using DesktopRunner = int (*)(Context&, ipc::Dispatcher&, SingleInstance*, WindowRelay*);

// The whole program; returns the process's exit code.
int run(int argc, char** argv, DesktopRunner desktop);

// Once the window (or the server) is up: writes the start record "起動: Plinvoro <version>"
// (target app_lib). Centring is the window's own part and happens in the desktop backend.
void setup_app(Context& context, WindowControl* window);

}  // namespace plinvoro::app
