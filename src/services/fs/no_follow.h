// Opening a checked path without following links: the scopes admit a path's canonical form (no
// link in it), and every part of it is then opened from the root with O_NOFOLLOW, relative to
// its folder's handle. A link swapped in after the check makes the open fail (ELOOP or ENOTDIR)
// instead of leading out of the scope; the work is done on the handle, never on the path again.
#pragma once

#include <filesystem>
#include <utility>

#include <unistd.h>

namespace plinvoro::services::fs_ops {

// An owned file descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  // Closes now and reports the close's own failure (a late write error shows up here).
  int close() {
    const int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Opens the folder at `folder` (absolute, without links or ".."): readable for listing and
// syncing, or only as a handle to work in (O_PATH), which a folder without read access also
// gives. Invalid with errno set when a part is missing, is no folder or is a link.
enum class FolderUse { List, WorkIn };
FileDescriptor open_folder(const std::filesystem::path& folder, FolderUse use);

// Opens `name` inside the open folder `at` without following a link, as ::openat would.
FileDescriptor open_in(int at, const std::string& name, int flags, mode_t mode = 0);

}  // namespace plinvoro::services::fs_ops
