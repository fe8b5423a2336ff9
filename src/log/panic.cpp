/*
 * Reports a dying process along two paths. Ordinary failures, through fatal or the terminate
 * handler, build a message and send it to the attached logger and stderr. Fatal signals cannot
 * allocate or lock, so their texts are prepared by install and the handler only copies bytes to
 * stderr and the log's raw descriptor. The globals shared with the handler are atomics or are
 * filled before it is registered.
 */
#include "log/panic.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

#include "log/logger.h"

namespace plinvoro {

namespace panic {

namespace {

std::atomic<log::Logger*> g_logger{nullptr};
std::atomic<int> g_log_fd{-1};
std::atomic<long> g_utc_offset{0};  // seconds east of UTC, refreshed when the log attaches
// Set by the first fatal signal; a second one, from another thread or from the handler itself,
// skips the report and goes straight to the default action.
std::atomic<bool> g_reporting{false};

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Formatted at install time so the handler only copies bytes.
struct SignalText {
  int signal = 0;
  char text[256] = {};
  std::size_t length = 0;
};
SignalText g_signal_texts[std::size(kFatalSignals)];

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
  }
  return "signal";
}

void refresh_utc_offset() {
  const time_t now = time(nullptr);
  struct tm tm{};
  // Looked up ahead of time because localtime_r may not be called in a signal handler. At nine
  // hours east the value is 32400; if the lookup fails the old value stays.
  if (localtime_r(&now, &tm)) g_utc_offset = tm.tm_gmtoff;
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // Gives up silently on an error, since the handler has nowhere left to report it.
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Writes the last two decimal digits with a leading zero, without a terminator: 7 becomes "07".
// The value must not be negative.
void put2(char* out, long value) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

// "[YYYY-MM-DD][HH:MM:SS]" from the clock and the cached offset; async-signal-safe.
void signal_safe_stamp(char out[22]) {
  struct timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  long long t = ts.tv_sec + g_utc_offset.load();
  long long days = t / 86400, secs = t % 86400;
  // Division rounds toward zero, so a time before 1970 needs a step back: -18000 seconds gives day
  // 0 and -18000, corrected to day -1 and 68400, which is 19:00 on 1969-12-31.
  if (secs < 0) secs += 86400, --days;
  // Civil date from days since 1970-01-01.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March, so mp 10 and 11 are January and February and belong to the next
  // calendar year, hence the added 1 for m up to 2. Day 0 gives era 4, yoe 369, doy 306 and mp 10,
  // which is 1970-01-01.
  const long long mp = (5 * doy + 2) / 153;
  const long d = static_cast<long>(doy - (153 * mp + 2) / 5 + 1);
  const long m = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
  const long y = static_cast<long>(yoe + era * 400 + (m <= 2));
  out[0] = '[';
  put2(out + 1, y / 100);
  put2(out + 3, y % 100);
  out[5] = '-';
  put2(out + 6, m);
  out[8] = '-';
  put2(out + 9, d);
  out[11] = ']';
  out[12] = '[';
  put2(out + 13, secs / 3600);
  out[15] = ':';
  put2(out + 16, secs / 60 % 60);
  out[18] = ':';
  put2(out + 19, secs % 60);
  out[21] = ']';
}

void on_fatal_signal(int sig) {
  for (const auto& entry : g_signal_texts) {
    if (entry.signal != sig) continue;
    if (!g_reporting.exchange(true)) {
      write_all(STDERR_FILENO, entry.text, entry.length);
      write_all(STDERR_FILENO, "\n", 1);
      const int fd = g_log_fd.load();
      if (fd >= 0) {
        // Exactly the 22 characters of the stamp, with no terminator, so it is written by its
        // size.
        char prefix[22];
        signal_safe_stamp(prefix);
        write_all(fd, prefix, sizeof prefix);
        static constexpr char kLevel[] = "[ERROR][panic] ";
        write_all(fd, kLevel, sizeof kLevel - 1);
        write_all(fd, entry.text, entry.length);
        write_all(fd, "\n", 1);
      }
    }
    break;
  }
  // Default action (core dump or termination) so the failure stays visible to the caller.
  signal(sig, SIG_DFL);
  // The signal is blocked while its handler runs, so the raised one takes effect when this handler
  // returns.
  raise(sig);
}

[[noreturn]] void on_terminate() {
  std::string text = "uncaught exception";
  // Rethrowing is the way to get at the exception's type and text. The pointer is null when
  // terminate was called with no exception in flight, and the default text then stands.
  if (auto current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      text = e.what();
    } catch (...) {
      text = "uncaught exception of unknown type";
    }
  }
  report(text, std::source_location::current());
  // Ends without SIGABRT, so the signal handler does not add a second report.
  std::_Exit(101);
}

constexpr std::size_t kAltStackBytes = 64 * 1024;

// A thread's alternate signal stack; disabled before its memory goes.
class AltStack {
 public:
  AltStack() : memory_(kAltStackBytes) {
    stack_t ss{};
    ss.ss_sp = memory_.data();
    ss.ss_size = memory_.size();
    sigaltstack(&ss, nullptr);
  }
  // The kernel keeps the raw address, and memory_ is freed only after this body has run.
  ~AltStack() {
    stack_t ss{};
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
  }
  AltStack(const AltStack&) = delete;
  AltStack& operator=(const AltStack&) = delete;

 private:
  std::vector<char> memory_;
};

void install_signal_handlers() {
  // An alternate stack so a stack overflow on the main thread can still be reported.
  static char alt_stack[kAltStackBytes];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  // An alternate stack belongs to the calling thread alone; other threads get theirs from
  // install_thread_stack.
  sigaltstack(&ss, nullptr);

  std::size_t i = 0;
  for (int sig : kFatalSignals) {
    auto& entry = g_signal_texts[i++];
    entry.signal = sig;
    const std::string text =
        message(std::string("fatal signal ") + signal_name(sig), std::source_location::current());
    // Longer texts are cut at 256 bytes. No terminator is stored, so the handler must go by
    // length.
    entry.length = std::min(text.size(), sizeof entry.text);
    std::memcpy(entry.text, text.data(), entry.length);

    struct sigaction action{};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK is what makes the handler use the alternate stack. The entry above must be
    // complete before sigaction, as the signal may arrive right after it.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigaction(sig, &action, nullptr);
  }
}

}  // namespace

void install() {
  refresh_utc_offset();
  std::set_terminate(on_terminate);
  install_signal_handlers();
}

// The first call in a thread sets up its stack and later calls do nothing; it is taken down when
// the thread ends.
void install_thread_stack() { thread_local AltStack stack; }

// The logger is borrowed, not owned, and has to stay alive while attached. Null detaches it, and
// report then writes to stderr alone.
void attach_logger(log::Logger* logger) {
  refresh_utc_offset();
  g_logger = logger;
}

void attach_log_fd(int fd) { g_log_fd = fd; }

std::string message(std::string_view text, const std::source_location& where) {
  std::string out = "panicked at ";
  out += where.file_name();
  out += ':' + std::to_string(where.line()) + ':' + std::to_string(where.column());
  // The text, when there is one, goes on its own line.
  if (!text.empty()) {
    out += ":\n";
    out += text;
  }
  return out;
}

// Allocates and takes the logger's lock, so it must not be called from a signal handler.
void report(std::string_view text, const std::source_location& where) {
  const std::string line = message(text, where);
  if (auto* logger = g_logger.load()) logger->error("panic", line);
  std::cerr << line << std::endl;
}

}  // namespace panic

void fatal(std::string_view text, const std::source_location& where) {
  panic::report(text, where);
  // Skips destructors and exit handlers. The log record is not lost, because the logger writes to
  // the descriptor without a buffer of its own.
  std::_Exit(101);
}

}  // namespace plinvoro
