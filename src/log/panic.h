// The fatal-error hook: uncaught exceptions, fatal() calls and fatal signals end the process
// with exit code 101 after writing "panicked at <file>:<line>:<column>:\n<text>" to standard
// error and, once the log exists, as an Error record with the target "panic".
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace plinvoro::log { class Logger; }

namespace plinvoro {

namespace panic {

// Installs std::set_terminate and the handlers of SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL.
// First thing at start, so every later failure passes through it.
void install();

// Gives the calling thread its own alternate signal stack, kept until the thread ends, so a
// stack overflow there is reported like one on the main thread (which install() covers).
// First thing in every thread the host starts.
void install_thread_stack();

// Records go to this logger from now on (nullptr detaches). Called by the context.
void attach_logger(log::Logger* logger);
// The logger's open file, which the signal handlers write to without locks.
void attach_log_fd(int fd);

// "panicked at <file>:<line>:<column>:\n<text>", or without ":\n<text>" when the text is empty
// (no trailing line break).
std::string message(std::string_view text, const std::source_location& where);

// Writes the record (log if attached, stderr always) without ending the process.
void report(std::string_view text, const std::source_location& where);

}  // namespace panic

// Ends the process with exit code 101 after reporting `text` with the caller's location.
[[noreturn]] void fatal(std::string_view text,
                        const std::source_location& where = std::source_location::current());

}  // namespace plinvoro
