#include "services/fs/no_follow.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

namespace plinvoro::services::fs_ops {

FileDescriptor open_folder(const std::filesystem::path& folder, FolderUse use) {
  if (!folder.is_absolute()) {
    errno = EINVAL;
    return FileDescriptor();
  }
  // The folders above only need to be passed through: a handle without read access (O_PATH)
  // also gets through folders such as a home of mode 0711.
  FileDescriptor current(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::filesystem::path parts = folder.relative_path();
  for (auto part = parts.begin(); part != parts.end() && current.valid(); ++part) {
    const std::string name = part->string();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      errno = EINVAL;
      return FileDescriptor();
    }
    current = open_in(current.get(), name, O_PATH | O_DIRECTORY);
  }
  if (!current.valid() || use == FolderUse::WorkIn) return current;
  return open_in(current.get(), ".", O_RDONLY | O_DIRECTORY);
}

FileDescriptor open_in(int at, const std::string& name, int flags, mode_t mode) {
  for (;;) {
    const int fd = ::openat(at, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return FileDescriptor(fd);
  }
}

}  // namespace plinvoro::services::fs_ops
