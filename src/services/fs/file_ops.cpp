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
#include <random>
#include <system_error>

#include "services/fs/no_follow.h"
#include "services/fs/temp_names.h"

namespace plinvoro::services::fs_ops {

namespace fs = std::filesystem;

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using Directory = std::unique_ptr<DIR, DirCloser>;

Error failure(std::string_view what, const Place& place, int error) {
  return {std::string(what) + place.shown.string() + " with error: " + os_message(error), kind_of_errno(error)};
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

// The folder holding the place and the place's name in it; the folder invalid (errno set) when
// it cannot be reached without a link.
struct InFolder {
  FileDescriptor folder;
  std::string name;
};
InFolder open_parent(const Place& place, FolderUse use = FolderUse::WorkIn) {
  if (!place.real().has_filename()) {
    errno = EISDIR;
    return {FileDescriptor(), std::string()};
  }
  return {open_folder(place.real().parent_path(), use), place.real().filename().string()};
}

// The errno of a name that should be a folder and is not: a link now stands there (swapped in
// after the check), or a file.
int not_a_folder_error(int at, const std::string& name) {
  struct stat info;
  if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return S_ISLNK(info.st_mode) ? ELOOP : EEXIST;
  return ENOTDIR;
}

// Removes the folder `name` in `at` and everything below it; links below are removed, never
// followed. Returns 0 or the errno.
int remove_tree(int at, const std::string& name) {
  FileDescriptor handle = open_in(at, name, O_RDONLY | O_DIRECTORY);
  if (!handle.valid()) return errno;
  Directory dir(::fdopendir(handle.get()));
  if (!dir) return errno;
  handle.release();
  const int fd = ::dirfd(dir.get());
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string child(entry->d_name);
    if (child == "." || child == "..") continue;
    struct stat info;
    int error = 0;
    if (::fstatat(fd, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      error = errno;
    } else if (S_ISDIR(info.st_mode)) {
      error = remove_tree(fd, child);
    } else if (::unlinkat(fd, child.c_str(), 0) != 0) {
      error = errno;
    }
    if (error != 0 && error != ENOENT) return error;  // gone meanwhile is fine
    errno = 0;
  }
  if (errno != 0) return errno;
  dir.reset();
  return ::unlinkat(at, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

// A temporary name beside `name` of the form the start-up clean-up recognises (temp_names.h),
// its six placeholder letters filled in at random.
std::string temporary_name(const std::string& name) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string temp = atomic_temp_template(name);
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  for (std::size_t i = temp.size() - 6; i < temp.size(); ++i) temp[i] = kLetters[pick(random)];
  return temp;
}

}  // namespace

std::string os_message(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

bool exists(const Place& place) {
  if (!place.real().has_filename()) return true;  // the root
  const InFolder in = open_parent(place);
  struct stat info;
  return in.folder.valid() && ::fstatat(in.folder.get(), in.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

Status make_directory(const Place& place, bool recursive) {
  if (!recursive) {
    const InFolder in = open_parent(place);
    if (!in.folder.valid() || ::mkdirat(in.folder.get(), in.name.c_str(), 0700) != 0)
      return {failure(kMkdirFailed, place, errno)};
    return {Done{}};
  }
  // Each missing folder from the top down, every one of them private.
  FileDescriptor current(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const auto& part : place.real().relative_path()) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    FileDescriptor next = open_in(current.get(), name, O_PATH | O_DIRECTORY);
    if (!next.valid() && errno == ENOENT) {
      if (::mkdirat(current.get(), name.c_str(), 0700) != 0 && errno != EEXIST) return {failure(kMkdirFailed, place, errno)};
      next = open_in(current.get(), name, O_PATH | O_DIRECTORY);
    }
    if (!next.valid()) {
      const int error = errno == ENOTDIR || errno == ELOOP ? not_a_folder_error(current.get(), name) : errno;
      return {failure(kMkdirFailed, place, error)};
    }
    current = std::move(next);
  }
  return {Done{}};
}

Result<nlohmann::json> read_directory(const Place& place) {
  FileDescriptor folder = open_folder(place.real(), FolderUse::List);
  if (!folder.valid()) return {failure(kReadDirFailed, place, errno)};
  Directory dir(::fdopendir(folder.get()));
  if (!dir) return {failure(kReadDirFailed, place, errno)};
  folder.release();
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
  if (errno != 0) return {failure(kReadDirFailed, place, errno)};
  std::sort(entries.begin(), entries.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
  });
  return {nlohmann::json(std::move(entries))};
}

Result<std::string> read_file(const Place& place, std::size_t max_bytes) {
  const InFolder in = open_parent(place);
  if (!in.folder.valid()) return {failure(kOpenFailed, place, errno)};
  // Without blocking: opening a FIFO would wait for a writer and hold up every later request.
  FileDescriptor fd = open_in(in.folder.get(), in.name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!fd.valid()) return {failure(kOpenFailed, place, errno)};
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return {failure(kOpenFailed, place, errno)};
  if (!S_ISREG(info.st_mode)) return {Error{"not a regular file: " + place.shown.string()}};
  // A picked file replaced since the pick is not the file the user chose.
  if (place.admitted.picked && !(*place.admitted.picked == permissions::FileIdentity{info.st_dev, info.st_ino}))
    return {Error{"forbidden path: " + place.shown.string(), ErrorKind::Refused}};
  const auto too_large = [&] {
    return Error{std::string(kTooLargeText) + place.shown.string() + " is larger than the " +
                   std::to_string(max_bytes) + " bytes a read may return", ErrorKind::TooLarge};
  };
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return {too_large()};
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {failure(kReadFailed, place, errno)};
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > max_bytes) return {too_large()};  // grew while being read
  }
  return {std::move(bytes)};
}

Status remove(const Place& place, bool recursive) {
  const InFolder in = open_parent(place);
  if (!in.folder.valid()) return {failure(kRemoveFailed, place, errno)};
  struct stat info;
  if (::fstatat(in.folder.get(), in.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return {failure(kRemoveFailed, place, errno)};
  int error = 0;
  if (!S_ISDIR(info.st_mode)) {
    if (::unlinkat(in.folder.get(), in.name.c_str(), 0) != 0) error = errno;
  } else if (!recursive) {
    if (::unlinkat(in.folder.get(), in.name.c_str(), AT_REMOVEDIR) != 0) error = errno;
  } else {
    error = remove_tree(in.folder.get(), in.name);
  }
  if (error != 0) return {failure(kRemoveFailed, place, error)};
  return {Done{}};
}

Status write_file_atomically(const Place& place, std::string_view bytes) {
  // Readable to flush the rename; a folder without read access is written without that.
  InFolder in = open_parent(place, FolderUse::List);
  if (!in.folder.valid() && errno == EACCES) in = open_parent(place);
  if (!in.folder.valid()) return {failure(kOpenFailed, place, errno)};
  const int folder = in.folder.get();
  struct stat existing;
  const bool replaces = ::fstatat(folder, in.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  // The scopes admitted the link's target; a link standing there now was swapped in since.
  if (replaces && S_ISLNK(existing.st_mode)) return {failure(kOpenFailed, place, ELOOP)};
  if (replaces && S_ISDIR(existing.st_mode)) return {failure(kOpenFailed, place, EISDIR)};
  // Renaming would replace a file that opening for writing refuses (read-only).
  if (replaces && ::faccessat(folder, in.name.c_str(), W_OK, 0) != 0) return {failure(kOpenFailed, place, errno)};

  std::string temp;
  FileDescriptor fd;
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temp = temporary_name(in.name);
    fd = open_in(folder, temp, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (!fd.valid() && errno != EEXIST) break;
  }
  if (!fd.valid()) return {failure(kOpenFailed, place, errno)};
  struct TempGuard {
    int folder;
    const std::string& name;
    bool keep = false;
    ~TempGuard() {
      if (!keep) ::unlinkat(folder, name.c_str(), 0);
    }
  } guard{folder, temp};

  if (replaces) ::fchmod(fd.get(), existing.st_mode & 07777);
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || fd.close() != 0 ||
      ::renameat(folder, temp.c_str(), folder, in.name.c_str()) != 0) {
    return {failure(kWriteFailed, place, errno)};
  }
  guard.keep = true;
  // The rename itself lasts only once the folder is on disk (an O_PATH handle fails harmlessly).
  ::fsync(folder);
  return {Done{}};
}

Status rename_no_replace(const Place& from, const Place& to) {
  const auto failed = [&](int error) {
    return Error{std::string(kRenameFailed) + from.shown.string() + " to new path: " + to.shown.string() +
                   " with error: " + os_message(error), kind_of_errno(error)};
  };
  // Both ends are reached from their checked folders without following a link.
  const InFolder source = open_parent(from);
  if (!source.folder.valid()) return {failed(errno)};
  const InFolder target = open_parent(to, FolderUse::List);
  if (!target.folder.valid()) return {failed(errno)};
  if (::renameat2(source.folder.get(), source.name.c_str(), target.folder.get(), target.name.c_str(),
                  RENAME_NOREPLACE) != 0) {
    // A file system without the flag: look first, then move (nothing else of ours moves there).
    if (errno != EINVAL && errno != ENOSYS) return {failed(errno)};
    struct stat info;
    if (::fstatat(target.folder.get(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return {failed(EEXIST)};
    if (::renameat(source.folder.get(), source.name.c_str(), target.folder.get(), target.name.c_str()) != 0)
      return {failed(errno)};
  }
  ::fsync(target.folder.get());
  return {Done{}};
}

}  // namespace plinvoro::services::fs_ops
