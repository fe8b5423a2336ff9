/*
 * Appends formatted records straight to a file descriptor and renames the file away when the next
 * record would pass the size limit. write filters and formats, then write_line does the file work
 * under the mutex, calling rotate, prune and open_current as needed; these helpers take no lock
 * themselves and rely on the caller holding it. size_ mirrors the length of the open file. Each
 * change of descriptor is also passed to the panic module, whose signal handlers write to the same
 * file without the lock.
 */
#include "log/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "log/panic.h"

namespace plinvoro::log {

namespace fs = std::filesystem;

namespace {

// Layers that log only from Warn up: window toolkit, web view, SQL access.
constexpr std::array<std::string_view, 6> kQuietLayers = {"gtk", "gdk", "glib", "gio", "webkit", "sql"};

std::tm local_tm(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  // If the local time cannot be worked out, the record is stamped in UTC rather than not at all.
  if (!localtime_r(&t, &tm)) gmtime_r(&t, &tm);
  return tm;
}

std::string stamp(std::chrono::system_clock::time_point when, const char* format) {
  const std::tm tm = local_tm(when);
  char buffer[64];
  // strftime returns 0 when the result does not fit, which would give an empty stamp; the formats
  // used here need at most 23 characters.
  const std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

// Counters in text order: 1.."_1", 9.."_9", 10.."_9_1", 18.."_9_9", 19.."_9_9_1" and so on.
std::string encode_counter(int counter) {
  // Plain numbers would sort "_10" before "_9", and prune relies on text order being time order.
  // For 14 the loop adds "_9" once and 5 is left, giving "_9_5".
  std::string out;
  for (; counter > 9; counter -= 9) out += "_9";
  return out + "_" + std::to_string(counter);
}

// Adds up the digits of encode_counter's form: "_9_4" is 13, and an empty suffix is 0. Returns -1
// for anything that function would not produce, such as "_5_1", because only a 9 may be followed
// by another group.
int decode_counter(std::string_view suffix) {
  int counter = 0;
  while (!suffix.empty()) {
    if (suffix.size() < 2 || suffix[0] != '_' || suffix[1] < '1' || suffix[1] > '9') return -1;
    if (suffix.size() > 2 && suffix[1] != '9') return -1;
    counter += suffix[1] - '0';
    suffix.remove_prefix(2);
  }
  return counter;
}

}  // namespace

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "INFO";
}

bool admits(Level level, std::string_view target) {
  for (auto layer : kQuietLayers) {
    // Levels are numbered from the most severe, so "at most Warn" means Error and Warn. The match
    // is by prefix, so a longer target that begins with a layer's name is held to the same limit.
    if (target.starts_with(layer)) return level <= Level::Warn;
  }
  return level <= Level::Info;
}

std::string format_record(Level level, std::string_view target, std::string_view message,
                          std::chrono::system_clock::time_point when) {
  std::string line = stamp(when, "[%Y-%m-%d][%H:%M:%S][");
  line.append(level_name(level));
  line.append("][");
  line.append(target);
  line.append("] ");
  line.append(message);
  line.push_back('\n');
  return line;
}

bool is_rotated_log_name(std::string_view name) {
  return name.size() >= std::string_view("plinvoro_.log").size() && name.starts_with("plinvoro_") &&
         name.ends_with(".log");
}

Logger::Logger(LoggerOptions options) : options_(std::move(options)) {
  std::error_code ec;
  fs::create_directories(options_.folder, ec);
  if (ec) throw std::runtime_error("cannot create log folder " + options_.folder.string() + ": " + ec.message());
  // The log holds project names and paths: private like the data folder, also when an older
  // version left the folder and its files readable by others.
  ::chmod(options_.folder.c_str(), 0700);
  // Covers the current file as well as rotated ones, since both begin with the stem. An error
  // while listing just ends the loop.
  for (fs::directory_iterator it(options_.folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(options_.stem) && name.ends_with(".log")) ::chmod(it->path().c_str(), 0600);
  }
  std::lock_guard lock(mutex_);
  open_current();
  if (!fd_.valid()) throw std::runtime_error("cannot open log file " + current_file().string() + ": " + std::strerror(errno));
  // A file left full by an earlier run is rotated before the first record. The descriptor is
  // attached last, once rotation can no longer change it.
  if (size_ >= options_.max_bytes) rotate();
  prune(options_.keep_rotated);
  panic::attach_log_fd(fd_.get());
}

Logger::~Logger() {
  std::lock_guard lock(mutex_);
  panic::attach_log_fd(-1);
  close_current();
}

fs::path Logger::current_file() const { return options_.folder / (options_.stem + ".log"); }

void Logger::open_current() {
  if (fd_.valid()) close_current();
  // O_APPEND puts each write at the end of the file, whatever the descriptor's position. The mode
  // counts only when the file is created here.
  fd_.reset(::open(current_file().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  size_ = 0;
  if (!fd_.valid()) return;
  struct stat st{};
  if (::fstat(fd_.get(), &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
}

void Logger::close_current() {
  // The signal handlers must not write to a descriptor number that something else may reuse.
  panic::attach_log_fd(-1);
  fd_.reset();
  size_ = 0;
}

void Logger::prune(std::size_t keep) {
  std::vector<fs::path> rotated;
  std::error_code ec;
  for (fs::directory_iterator it(options_.folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The underscore after the stem keeps the current file out of the list, so it is never deleted
    // here.
    if (name.starts_with(options_.stem + "_") && name.ends_with(".log")) rotated.push_back(it->path());
  }
  // The text after "plinvoro_" is a timestamp, so text order is time order.
  std::sort(rotated.begin(), rotated.end());
  // Removes from the oldest end: with 5 files and keep 2, indexes 0 to 2 go. Adding keep to i,
  // instead of subtracting it from the size, avoids an unsigned wrap when there are fewer files
  // than keep.
  for (std::size_t i = 0; i + keep < rotated.size(); ++i) fs::remove(rotated[i], ec);
}

fs::path Logger::rotated_name() const {
  const std::string base = options_.stem + "_" + stamp(options_.clock(), "%Y-%m-%d_%H-%M-%S");
  // A further rotation in the same second gets a counter one above the highest left of that
  // second (the plain name counts as 0), so it sorts after them even when older ones were pruned.
  int highest = -1;
  std::error_code ec;
  for (fs::directory_iterator it(options_.folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == base + ".log") highest = std::max(highest, 0);
    else if (name.starts_with(base + "_") && name.ends_with(".log"))
      highest = std::max(highest, decode_counter(name.substr(base.size(), name.size() - base.size() - 4)));
  }
  if (highest < 0) return options_.folder / (base + ".log");
  return options_.folder / (base + encode_counter(highest + 1) + ".log");
}

void Logger::rotate() {
  close_current();
  // Makes room for the file about to be renamed: with keep_rotated 2, one old file stays and the
  // new one makes two. With 0 the renamed file is removed again just below.
  prune(options_.keep_rotated > 0 ? options_.keep_rotated - 1 : 0);
  std::error_code ec;
  fs::rename(current_file(), rotated_name(), ec);
  if (ec) std::cerr << "log: rotation failed: " << ec.message() << '\n';
  if (options_.keep_rotated == 0) prune(0);
  // If the rename failed, this reopens the same full file and reads its size again, so records are
  // still kept and the next one tries to rotate once more.
  open_current();
  panic::attach_log_fd(fd_.get());
}

void Logger::write_line(const std::string& line) {
  // The descriptor is invalid after a failed write or reopen, so each new record makes a fresh
  // attempt.
  if (!fd_.valid()) {
    open_current();
    panic::attach_log_fd(fd_.get());
    if (!fd_.valid()) {
      std::cerr << "log: cannot open " << current_file().string() << ": " << std::strerror(errno) << '\n';
      return;
    }
  }
  // A record that exactly fills the file still fits: at 524200 bytes, 88 more are written and 89
  // rotate. The check for an empty file lets a record larger than the limit be written whole
  // instead of rotating for nothing.
  if (size_ > 0 && size_ + line.size() > options_.max_bytes) {
    rotate();
    if (!fd_.valid()) {
      std::cerr << "log: cannot reopen after rotation: " << std::strerror(errno) << '\n';
      return;
    }
  }
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd_.get(), line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::cerr << "log: write failed: " << std::strerror(errno) << '\n';
      close_current();
      return;
    }
    // write may take only part of the data, so the loop goes on from where it stopped.
    done += static_cast<std::size_t>(n);
  }
  size_ += done;
}

void Logger::write(Level level, std::string_view target, std::string_view message) {
  if (!admits(level, target)) return;
  // Formatting happens before the lock is taken, so other threads wait only for the file work.
  const std::string line = format_record(level, target, message, options_.clock());
  std::lock_guard lock(mutex_);
  write_line(line);
}

}  // namespace plinvoro::log
