#include "services/fs/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "services/fs/temp_names.h"

namespace plinvoro::services::fs_ops {

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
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

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

Failure failure(std::string_view what, const fs::path& path, int error) {
  return {std::string(what) + path.string() + " with error: " + os_message(error)};
}

constexpr std::string_view kOpenFailed = "failed to open file at path: ";
constexpr std::string_view kReadFailed = "failed to read file as text at path: ";
constexpr std::string_view kWriteFailed = "failed to write bytes to file at path: ";
constexpr std::string_view kMkdirFailed = "failed to create directory at path: ";
constexpr std::string_view kReadDirFailed = "failed to read directory at path: ";
constexpr std::string_view kRemoveFailed = "failed to remove path: ";
constexpr std::string_view kRenameFailed = "failed to rename old path: ";

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string os_message(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

bool exists(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

Result<Done> make_directory(const fs::path& path, bool recursive) {
  if (!recursive) {
    if (::mkdir(path.c_str(), 0700) != 0) return {failure(kMkdirFailed, path, errno)};
    return {Done{}};
  }
  // Each missing folder from the top down, every one of them private.
  fs::path current;
  for (const auto& part : path) {
    current /= part;
    if (::mkdir(current.c_str(), 0700) == 0) continue;
    const int error = errno;
    struct stat info;
    if (error == EEXIST && ::stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    return {failure(kMkdirFailed, path, error)};
  }
  return {Done{}};
}

Result<nlohmann::json> read_directory(const fs::path& path) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) return {failure(kReadDirFailed, path, errno)};
  const int dir_fd = ::dirfd(dir.get());
  std::vector<nlohmann::json> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat info;
    if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    entries.push_back({{"name", name},
                       {"isDirectory", S_ISDIR(info.st_mode)},
                       {"isFile", S_ISREG(info.st_mode)},
                       {"isSymlink", S_ISLNK(info.st_mode)}});
    errno = 0;
  }
  if (errno != 0) return {failure(kReadDirFailed, path, errno)};
  std::sort(entries.begin(), entries.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
  });
  return {nlohmann::json(std::move(entries))};
}

Result<std::string> read_file(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return {failure(kOpenFailed, path, errno)};
  struct stat info;
  std::string bytes;
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {failure(kReadFailed, path, errno)};
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return {std::move(bytes)};
}

Result<Done> remove(const fs::path& path, bool recursive) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return {failure(kRemoveFailed, path, errno)};
  if (!S_ISDIR(info.st_mode)) {
    if (::unlink(path.c_str()) != 0) return {failure(kRemoveFailed, path, errno)};
    return {Done{}};
  }
  if (!recursive) {
    if (::rmdir(path.c_str()) != 0) return {failure(kRemoveFailed, path, errno)};
    return {Done{}};
  }
  std::error_code error;
  fs::remove_all(path, error);  // does not follow symbolic links below the folder
  if (error) return {failure(kRemoveFailed, path, error.value())};
  return {Done{}};
}

Result<Done> write_file_atomically(const fs::path& path, std::string_view bytes) {
  if (!path.has_filename()) return {failure(kOpenFailed, path, EISDIR)};
  // A symbolic link is written through, as opening it would: its target gets the content and the
  // link stays (the file scopes have already judged where it leads).
  fs::path target = path;
  for (int hops = 0;; ++hops) {
    struct stat link;
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (hops == 40) return {failure(kOpenFailed, path, ELOOP)};
    std::error_code error;
    const fs::path next = fs::read_symlink(target, error);
    if (error) return {failure(kOpenFailed, path, error.value())};
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  if (!target.has_filename()) return {failure(kOpenFailed, path, EISDIR)};
  struct stat existing;
  const bool replaces = ::stat(target.c_str(), &existing) == 0;
  if (replaces && S_ISDIR(existing.st_mode)) return {failure(kOpenFailed, path, EISDIR)};
  // Renaming would replace a file that opening for writing refuses (read-only).
  if (replaces && ::access(target.c_str(), W_OK) != 0) return {failure(kOpenFailed, path, errno)};

  const fs::path folder = target.parent_path();
  std::string temp_name = (folder / atomic_temp_template(target.filename().string())).string();
  FileDescriptor fd(::mkostemp(temp_name.data(), O_CLOEXEC));  // created 0600
  if (fd.get() < 0) return {failure(kOpenFailed, path, errno)};
  struct TempGuard {
    std::string name;
    bool keep = false;
    ~TempGuard() {
      if (!keep) ::unlink(name.c_str());
    }
  } guard{temp_name};

  if (replaces) ::fchmod(fd.get(), existing.st_mode & 07777);
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || fd.close() != 0 ||
      ::rename(temp_name.c_str(), target.c_str()) != 0) {
    return {failure(kWriteFailed, path, errno)};
  }
  guard.keep = true;
  // The rename itself lasts only once the folder is on disk.
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {Done{}};
}

Result<Done> rename_no_replace(const fs::path& from, const fs::path& to) {
  const auto failed = [&](int error) {
    return Failure{std::string(kRenameFailed) + from.string() + " to new path: " + to.string() +
                   " with error: " + os_message(error)};
  };
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system without the flag: look first, then move (nothing else of ours moves there).
    if (errno != EINVAL && errno != ENOSYS) return {failed(errno)};
    struct stat info;
    if (::lstat(to.c_str(), &info) == 0) return {failed(EEXIST)};
    if (::rename(from.c_str(), to.c_str()) != 0) return {failed(errno)};
  }
  FileDescriptor dir(::open(to.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {Done{}};
}

}  // namespace plinvoro::services::fs_ops
