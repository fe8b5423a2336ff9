// The support log: one rotating text file "plinvoro.log" in the log folder, records written as
// "[YYYY-MM-DD][HH:MM:SS][LEVEL][target] message" + LF in local time. Safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "util/file_descriptor.h"

namespace plinvoro::log {

enum class Level { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

std::string_view level_name(Level level);  // "ERROR", "WARN", "INFO", "DEBUG", "TRACE"

// Level filter: Info overall; the window toolkit, web view and SQL layers only from Warn up.
bool admits(Level level, std::string_view target);

// One formatted record: prefix, message unchanged (line breaks kept), LF.
std::string format_record(Level level, std::string_view target, std::string_view message,
                          std::chrono::system_clock::time_point when);

// "plinvoro_YYYY-MM-DD_HH-MM-SS.log" (local time); rotated files are "plinvoro_*.log".
bool is_rotated_log_name(std::string_view file_name);

struct LoggerOptions {
  std::filesystem::path folder;
  std::string stem = "plinvoro";
  std::uint64_t max_bytes = 524288;
  std::size_t keep_rotated = 2;
  // Injected by tests for fixed stamps and rotated names.
  std::function<std::chrono::system_clock::time_point()> clock = [] {
    return std::chrono::system_clock::now();
  };
};

class Logger {
 public:
  // Creates the folder, opens the current file for appending, rotates it when already at the
  // limit and prunes old rotated files. Throws std::runtime_error when the folder or file fails.
  explicit Logger(LoggerOptions options);
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Writes one record if the level filter admits it. A failed write reports on stderr and
  // loses that record; the next one tries again. The message is never a format string.
  void write(Level level, std::string_view target, std::string_view message);
  void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }
  void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
  void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }

  const std::filesystem::path& folder() const { return options_.folder; }
  std::filesystem::path current_file() const;

 private:
  void open_current();
  void close_current();
  void rotate();
  void prune(std::size_t keep);
  std::filesystem::path rotated_name() const;
  void write_line(const std::string& line);

  LoggerOptions options_;
  mutable std::mutex mutex_;
  FileDescriptor fd_;
  std::uint64_t size_ = 0;
};

}  // namespace plinvoro::log
