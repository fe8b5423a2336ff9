/*
 * Passes GLib's structured log messages on to the application's logger. route_glib_messages sets
 * the shared target and installs write_to_log, which reads that target for each message. Both hold
 * g_mutex, so swapping the target waits for a write in progress. After a switch to null the writer
 * stays installed and falls back to GLib's default.
 */
#include "gui/glib_messages.h"

#include <glib.h>

#include <cctype>
#include <mutex>

namespace plinvoro::gui {

using log::Level;
using log::Logger;

namespace {

// Held while a message is written, so the log cannot go away under a writer on another thread.
std::mutex g_mutex;
Logger* g_target = nullptr;

// The flags are a bit mask that can carry extra bits such as the fatal flag, so bits are tested,
// the most severe first.
Level level_of(GLogLevelFlags flags) {
  if (flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) return Level::Error;
  if (flags & G_LOG_LEVEL_WARNING) return Level::Warn;
  if (flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) return Level::Info;
  return Level::Debug;
}

std::string_view field_text(const GLogField& field) {
  if (!field.value) return {};
  const auto* text = static_cast<const char*>(field.value);
  // A negative length marks a nul-terminated string; otherwise the length counts bytes and no
  // terminator may be assumed.
  return field.length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(field.length));
}

GLogWriterOutput write_to_log(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer) {
  {
    std::lock_guard lock(g_mutex);
    if (g_target) {
      std::string_view domain, message;
      for (gsize i = 0; i < count; ++i) {
        const std::string_view key(fields[i].key);
        if (key == "GLIB_DOMAIN") domain = field_text(fields[i]);
        else if (key == "MESSAGE") message = field_text(fields[i]);
      }
      g_target->write(level_of(flags), glib_target(domain), message);
      return G_LOG_WRITER_HANDLED;
    }
  }
  // Reached only after the lock is released.
  return g_log_writer_default(flags, fields, count, nullptr);
}

}  // namespace

std::string glib_target(std::string_view domain) {
  if (domain.empty()) return "glib";
  std::string target(domain);
  for (char& c : target) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return target;
}

void route_glib_messages(Logger* logger) {
  {
    std::lock_guard lock(g_mutex);
    g_target = logger;
  }
  // GLib takes one writer per process.
  static std::once_flag installed;
  if (logger) std::call_once(installed, [] { g_log_set_writer_func(write_to_log, nullptr, nullptr); });
}

}  // namespace plinvoro::gui
