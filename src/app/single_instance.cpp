/*
 * Makes a start either the holder of the data folder or a messenger to the process that holds it.
 * claim() alternates between a non-blocking file lock and a hand-over over the socket until one
 * works or the patience runs out. The holder's constructor starts a listener thread, which serves
 * one connection at a time: read, check the tag, acknowledge, then call the handler. The
 * destructor stops that thread first and removes the socket while the lock is still held.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "log/panic.h"

namespace plinvoro::app {

namespace {

using Clock = std::chrono::steady_clock;

// A hand-over carries a path and a few arguments; anything longer is not ours.
constexpr std::size_t kMaxHandOverBytes = 64 * 1024;
// Covers a whole connection, not each read, so a silent client holds up the next one for at most 2
// s. That is below the default patience of claim().
constexpr int kReceiveTimeoutMs = 2000;

// False when the path does not fit. The >= keeps one byte for the terminating zero that memset
// leaves: with Linux's 108-byte sun_path, 107 characters is the longest path.
bool make_address(const std::filesystem::path& path, sockaddr_un& address) {
  const std::string& text = path.native();
  if (text.size() >= sizeof(address.sun_path)) return false;
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.data(), text.size());
  return true;
}

// send() may take only part of the data, so the rest is offered again. MSG_NOSIGNAL turns a closed
// peer into an error return; without it SIGPIPE would end the process.
bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Waits until `fd` is readable or the deadline passes.
bool wait_readable(int fd, Clock::time_point deadline) {
  for (;;) {
    // Worked out anew on every round, so interrupting signals cannot stretch the wait. Less than 1
    // ms left rounds down to zero and counts as passed.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left.count()));
    // A hang-up or socket error also lands here; the caller's recv() then reports it.
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// Empty when the directory cannot be determined, for instance because it was deleted; the
// hand-over still goes ahead.
std::string current_directory() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string() : cwd.string();
}

// One attempt to hand over: true once the running instance has acknowledged the message.
bool try_hand_over(const std::filesystem::path& socket_path, std::string_view message,
                   Clock::time_point deadline) {
  sockaddr_un address;
  if (!make_address(socket_path, address)) return false;
  FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return false;
  // Fails at once when there is no socket file or nobody listens on it; claim() then tries again
  // later.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return false;
  // Shifting fixes the byte order whatever the host's own is: 1542 is 0x0606, sent as 00 00 06 06.
  const unsigned char tag[4] = {
      static_cast<unsigned char>(kHandOverTag >> 24), static_cast<unsigned char>(kHandOverTag >> 16),
      static_cast<unsigned char>(kHandOverTag >> 8), static_cast<unsigned char>(kHandOverTag)};
  if (!send_all(fd.get(), std::string_view(reinterpret_cast<const char*>(tag), 4))) return false;
  // The half-close that follows marks the end of the message. The receiver reads to end of stream,
  // so without it both sides would wait until their deadlines.
  if (!send_all(fd.get(), message)) return false;
  ::shutdown(fd.get(), SHUT_WR);
  if (!wait_readable(fd.get(), deadline)) return false;
  char ack = 0;
  // Zero bytes means the peer closed without accepting, as it does for a wrong tag. The value of
  // the byte is not looked at.
  return ::recv(fd.get(), &ack, 1, 0) == 1;
}

// Binds and listens on the hand-over socket; the caller holds the lock, so a file left there
// belongs to an instance that has ended.
// Invalid when it cannot be opened.
FileDescriptor open_endpoint(const std::filesystem::path& socket_path) {
  sockaddr_un address;
  if (!make_address(socket_path, address)) return FileDescriptor();
  ::unlink(socket_path.c_str());
  FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return fd;
  // bind() refuses a path that already exists, even with no listener behind it, hence the unlink
  // beforehand.
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return FileDescriptor();
  if (::listen(fd.get(), 8) != 0) return FileDescriptor();
  return fd;
}

}  // namespace

std::string join_hand_over(std::string_view working_directory,
                           std::span<const std::string> arguments) {
  std::string data(working_directory);
  for (const auto& argument : arguments) {
    data += '|';
    data += argument;
  }
  return data;
}

// "/home|a||b" gives the directory "/home" and the arguments "a", "" and "b". Without a bar,
// find() returns npos, substr() takes the whole text as the directory, and the arguments stay
// empty.
void split_hand_over(std::string_view data, std::string& working_directory,
                     std::vector<std::string>& arguments) {
  arguments.clear();
  std::size_t bar = data.find('|');
  working_directory = std::string(data.substr(0, bar));
  while (bar != std::string_view::npos) {
    data.remove_prefix(bar + 1);
    bar = data.find('|');
    arguments.emplace_back(data.substr(0, bar));
  }
}

Result<std::filesystem::path> runtime_folder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
    std::filesystem::path folder(xdg);
    std::error_code ec;
    // A relative path or a missing folder is passed over in favour of /tmp rather than reported as
    // an error.
    if (folder.is_absolute() && std::filesystem::is_directory(folder, ec)) return folder;
  }
  // /tmp is shared: the folder must be ours alone, or someone else could hold our lock.
  const uid_t uid = ::getuid();
  std::filesystem::path folder = "/tmp/" + std::to_string(uid);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return Error{"cannot create " + folder.string() + ": " + std::strerror(errno)};
  struct stat info;
  // lstat() does not follow links, so a symbolic link under this name fails the directory test.
  // The mask rejects any group or other permission: 0700 passes, 0755 does not.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid ||
      (info.st_mode & 077) != 0)
    return Error{folder.string() + " is not a private folder of this user"};
  return folder;
}

Result<std::filesystem::path> hand_over_socket(std::string_view identifier, const std::filesystem::path& data_folder) {
  // FNV-1a of the folder's canonical path: one folder reached by two spellings is one key.
  std::error_code ec;
  const auto canonical = std::filesystem::canonical(data_folder, ec);
  std::uint64_t hash = 14695981039346656037ull;
  // The bytes must be unsigned: a sign-extended char would change the upper bits of the hash for
  // non-ASCII paths. If the path cannot be made canonical, it is hashed as given.
  for (unsigned char c : (ec ? data_folder : canonical).string()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // 16 hexadecimal digits and the terminating zero. With the dashes and the suffix, the file name
  // is 21 characters longer than the identifier, which counts towards the limit in make_address().
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  auto folder = runtime_folder();
  if (!folder) return folder;
  return *folder / (std::string(identifier) + "-" + key + "-siw");
}

SingleInstance::Claim SingleInstance::claim(std::string_view identifier,
                                            const std::filesystem::path& data_folder,
                                            std::span<const std::string> arguments,
                                            std::chrono::milliseconds patience) {
  // Starts out as Refused with Unwritable, so the early returns for folder and lock errors only
  // fill in the text.
  Claim claim;
  std::error_code created;
  // create_directories() returns true only when it made the folder, so the mode of an existing one
  // is left alone.
  if (std::filesystem::create_directories(data_folder, created)) ::chmod(data_folder.c_str(), 0700);
  if (created) {
    claim.error = "cannot create " + data_folder.string() + ": " + created.message();
    return claim;
  }
  // A lock file left by an earlier run opens even in a folder that can no longer be written.
  if (::access(data_folder.c_str(), W_OK) != 0) {
    claim.error = "cannot write to the data folder " + data_folder.string() + ": " + std::strerror(errno);
    return claim;
  }
  const auto socket = hand_over_socket(identifier, data_folder);
  if (!socket) {
    claim.refusal = Refusal::NoRuntimeFolder;
    claim.error = "cannot check for a running instance: " + socket.error();
    return claim;
  }
  const std::filesystem::path& socket_path = *socket;
  const std::string name(identifier);
  const auto lock_path = data_folder / kInstanceLockName;

  // The lock belongs to the open file, so a child process inheriting the descriptor could keep it
  // held after this process ends; O_CLOEXEC prevents that. O_NOFOLLOW makes the open fail if the
  // name is a symbolic link.
  FileDescriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.valid()) {
    claim.error = "cannot open " + lock_path.string() + ": " + std::strerror(errno);
    return claim;
  }

  const std::string message = join_hand_over(current_directory(), arguments);
  const auto deadline = Clock::now() + patience;
  for (;;) {
    // LOCK_NB makes a held lock fail with EWOULDBLOCK instead of blocking, which leaves room for
    // the hand-over. The deadline is checked only after both attempts, so even zero patience tries
    // the lock once.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      // Without an endpoint this instance still runs; later starts then refuse instead.
      claim.outcome = Outcome::First;
      claim.instance = std::make_unique<SingleInstance>(Key{}, std::move(lock), open_endpoint(socket_path), socket_path);
      return claim;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      claim.error = "cannot lock " + lock_path.string() + ": " + std::strerror(errno);
      return claim;
    }
    if (try_hand_over(socket_path, message, deadline)) {
      claim.outcome = Outcome::HandedOver;
      return claim;
    }
    // The holder may still be starting (no endpoint yet) or just ending (lock about to free).
    if (Clock::now() >= deadline) break;
    // With the default 3000 ms and connections that fail at once, this allows about 60 rounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  claim.refusal = Refusal::Held;
  claim.error = name + " is already running on " + data_folder.string() +
                " (here or in another session) but did not answer the hand-over; not starting a second "
                "instance on the same data";
  return claim;
}

SingleInstance::SingleInstance(Key, FileDescriptor lock_fd, FileDescriptor listen_fd, std::filesystem::path socket_path)
    : lock_fd_(std::move(lock_fd)), listen_fd_(std::move(listen_fd)), socket_path_(std::move(socket_path)) {
  // Without an endpoint no thread is started, and the object just holds the lock.
  if (!listen_fd_.valid()) return;
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) return;
  wake_read_.reset(wake[0]);
  wake_write_.reset(wake[1]);
  listener_ = std::thread([this] {
    panic::install_thread_stack();
    listen_loop();
  });
}

SingleInstance::~SingleInstance() {
  if (listener_.joinable()) {
    // The listener polls without a timeout, so this byte is what gets it to return; join() would
    // otherwise block.
    char stop = 0;
    [[maybe_unused]] auto n = ::write(wake_write_.get(), &stop, 1);
    listener_.join();
  }
  if (listen_fd_.valid()) {
    // A successor binds this path only after it has the lock, which is still held here, so the
    // unlink cannot remove a successor's socket.
    listen_fd_.reset();
    ::unlink(socket_path_.c_str());
  }
  // The lock goes last, with the members; the lock file stays: removing it would let a third
  // start lock a different file.
}

void SingleInstance::set_handler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void SingleInstance::listen_loop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    int r = ::poll(fds, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the socket, so shutdown wins over connections still waiting to be accepted.
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) serve_connection(fd);
    }
  }
}

// Takes ownership of raw_fd: every return closes it, and the sender sees a closed connection
// instead of an acknowledgement.
void SingleInstance::serve_connection(int raw_fd) {
  FileDescriptor fd(raw_fd);
  const auto deadline = Clock::now() + std::chrono::milliseconds(kReceiveTimeoutMs);
  std::string received;
  char buffer[4096];
  // Reading goes on up to 65540 bytes, tag included. The last read can overshoot by up to 4096
  // bytes, so the size is checked again after the loop.
  while (received.size() <= kMaxHandOverBytes + 4) {
    if (!wait_readable(fd.get(), deadline)) return;
    ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (n == 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  if (received.size() < 4 || received.size() > kMaxHandOverBytes + 4) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(received.data());
  // Each byte is widened before the shift, since a byte promoted to int could overflow when
  // shifted by 24.
  const std::uint32_t tag = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                            (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  if (tag != kHandOverTag) return;
  // Sent before the handler runs, so the second process can end without waiting for it.
  send_all(fd.get(), "1");
  fd.reset();

  std::string working_directory;
  std::vector<std::string> arguments;
  split_hand_over(std::string_view(received).substr(4), working_directory, arguments);
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the handler runs without the mutex and may itself call set_handler(). A
    // handler that has just been replaced can therefore still be running.
    handler = handler_;
  }
  if (handler) handler(std::move(arguments), std::move(working_directory));
}

}  // namespace plinvoro::app
