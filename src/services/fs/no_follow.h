// Opening a checked path without following links: the scopes admit a path's canonical form (no
// link in it), and every part of it is then opened from the root with O_NOFOLLOW, relative to
// its folder's handle. A link swapped in after the check makes the open fail (ELOOP or ENOTDIR)
// instead of leading out of the scope; the work is done on the handle, never on the path again.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

#include "util/file_descriptor.h"

namespace plinvoro::services::fs_ops {

// Opens the folder at `folder` (absolute, without links or ".."): readable for listing and
// syncing, or only as a handle to work in (O_PATH), which a folder without read access also
// gives. Invalid with errno set when a part is missing, is no folder or is a link.
enum class FolderUse { List, WorkIn };
FileDescriptor open_folder(const std::filesystem::path& folder, FolderUse use);

// Opens `name` inside the open folder `at` without following a link, as ::openat would.
FileDescriptor open_in(int at, const std::string& name, int flags, mode_t mode = 0);

}  // namespace plinvoro::services::fs_ops
