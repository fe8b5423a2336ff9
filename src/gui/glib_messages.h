// Warnings and errors of GLib, GTK and WebKit go into the log file (target: the lower-case log
// domain, "gtk", "webkit" …) rather than to standard error; the level filter of the log applies.
#pragma once

#include <string>
#include <string_view>

#include "log/logger.h"

namespace plinvoro::gui {

// Installs the GLib log writer on first use; from then on messages go to `logger`. With nullptr
// (the log is gone) GLib's own writer takes them again.
void route_glib_messages(log::Logger* logger);

// "Gtk" -> "gtk", "GLib-GObject" -> "glib-gobject"; no domain -> "glib".
std::string glib_target(std::string_view domain);

}  // namespace plinvoro::gui
