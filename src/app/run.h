// Start-up: the fatal-error hook first, then the context (built on a thread with an 8 MiB
// stack), the single-instance claim, the log, the dispatcher with its services, and finally the
// window or the loopback server; the window's module loads on a thread of its own meanwhile.
// Exit codes: 0 after a normal end or a hand-over, 101 for a failed start.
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

// The whole program; returns the process's exit code. The window's module (app/desktop.h) is
// loaded only without --serve.
int run(int argc, char** argv);

// Once the window (or the server) is up: writes the start record "起動: Plinvoro <version>"
// (target app_lib). Centring is the window's own part and happens in the desktop backend.
void setup_app(Context& context, WindowControl* window);

}  // namespace plinvoro::app
