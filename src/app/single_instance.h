// One running instance per data folder: a second start hands its working directory and arguments
// to the first and ends, so two processes never open one database at once, not even from two
// sessions that share the home folder.
//
// Use from run(), in desktop and serve mode alike, before the database or the window exist:
//
//   auto claim = app::SingleInstance::claim(identity.identifier, context.data_dir(), args);
//   switch (claim.outcome) {
//     case app::SingleInstance::Outcome::HandedOver: return 0;
//     case app::SingleInstance::Outcome::Refused: std::cerr << claim.error << '\n'; return 101;
//     case app::SingleInstance::Outcome::First: break;  // keep claim.instance alive until exit
//   }
//   claim.instance->set_handler(...);  // runs on a background thread: marshal to the main thread
//
// The desktop hands claim.instance to gui::run_desktop, which brings the window forward.
//
// On Linux: an flock()ed file "instance.lock" in the data folder (created private when missing),
// and a Unix socket "<identifier>-<key>-siw" in $XDG_RUNTIME_DIR (else a private /tmp/<uid>), the
// key naming the data folder, so a hand-over reaches the instance that holds that folder. A
// holder in another session has no socket here: the start is then refused. A hand-over is one
// connection carrying a 4-byte big-endian tag (1542) followed by the UTF-8 text "cwd|arg|arg…" up
// to end of stream; the first instance answers one byte once it has taken the message.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "util/file_descriptor.h"
#include "util/result.h"

namespace plinvoro::app {

inline constexpr std::uint32_t kHandOverTag = 1542;

// "cwd|arg|arg…" and back; the first field is the working directory.
std::string join_hand_over(std::string_view working_directory, std::span<const std::string> arguments);
void split_hand_over(std::string_view data, std::string& working_directory,
                     std::vector<std::string>& arguments);

// $XDG_RUNTIME_DIR when it is an absolute folder, else /tmp/<uid> (created private); an error
// when neither is usable safely.
Result<std::filesystem::path> runtime_folder();

inline constexpr const char* kInstanceLockName = "instance.lock";

// The hand-over socket of the instance that holds `data_folder` (an existing folder).
Result<std::filesystem::path> hand_over_socket(std::string_view identifier, const std::filesystem::path& data_folder);

class SingleInstance {
 public:
  using Handler =
      std::function<void(std::vector<std::string> arguments, std::string working_directory)>;

  enum class Outcome { First, HandedOver, Refused };
  // Why a start was refused: another instance holds the data folder without answering (it runs
  // in another session, or is stuck), the data folder cannot be written (read-only, or cannot be
  // made), or the hand-over socket's folder is unusable.
  enum class Refusal { Held, Unwritable, NoRuntimeFolder };
  struct Claim {
    Outcome outcome = Outcome::Refused;
    std::unique_ptr<SingleInstance> instance;  // only for First
    Refusal refusal = Refusal::Unwritable;     // only for Refused
    std::string error;                         // only for Refused: one line for standard error
  };

  // Takes the lock of `data_folder` (created when missing, and refused unless writable), or hands
  // `arguments` (the command line) to the instance that holds it. A holder that does not answer within `patience` (it may still be starting, or run
  // in another session) refuses.
  static Claim claim(std::string_view identifier, const std::filesystem::path& data_folder,
                     std::span<const std::string> arguments,
                     std::chrono::milliseconds patience = std::chrono::milliseconds(3000));

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Called for every hand-over, on the listener thread. Hand-overs before a handler is set are
  // answered and dropped (there is no window yet to bring forward).
  void set_handler(Handler handler);

 private:
  struct Key {};  // only claim() creates instances

 public:
  SingleInstance(Key, FileDescriptor lock_fd, FileDescriptor listen_fd, std::filesystem::path socket_path);

 private:
  void listen_loop();
  void serve_connection(int fd);

  FileDescriptor lock_fd_;
  FileDescriptor listen_fd_;
  // Wakes the listener when the instance ends.
  FileDescriptor wake_read_, wake_write_;
  std::filesystem::path socket_path_;
  std::mutex mutex_;
  Handler handler_;
  std::thread listener_;
};

}  // namespace plinvoro::app
