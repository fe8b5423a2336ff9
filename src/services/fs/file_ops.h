// The file operations behind "plugin:fs|…", each failing with the page's text ("failed to … at
// path: <path> with error: <strerror> (os error <n>)"). Each works on the place the file scopes
// admitted, opened part by part without following links (no_follow.h), so what was checked is
// what is read, written, listed or removed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "permissions/file_scopes.h"
#include "util/result.h"

namespace plinvoro::services::fs_ops {

// A path as the page wrote it (for error texts) and what the scopes admitted for it.
struct Place {
  std::filesystem::path shown;
  permissions::Admitted admitted;
  const std::filesystem::path& real() const { return admitted.real; }
};

// The most a read returns: the page's largest file (a project file) is 256 MiB.
inline constexpr std::size_t kMaxReadBytes = 256u << 20;
// The start of the error text of a file above the read limit (the page matches it).
inline constexpr std::string_view kTooLargeText = "file too large: ";

// "<strerror> (os error <n>)"
std::string os_message(int error);

bool exists(const Place& place);
// New folders are private (0700).
Status make_directory(const Place& place, bool recursive);
// [{name, isDirectory, isFile, isSymlink}] sorted by name; symbolic links are not followed.
Result<nlohmann::json> read_directory(const Place& place);
// Regular files only (a FIFO or device is refused without waiting on it), of at most
// `max_bytes`; a file picked for reading must still be the file that was picked.
Result<std::string> read_file(const Place& place, std::size_t max_bytes = kMaxReadBytes);
Status remove(const Place& place, bool recursive);
// Writes to a temporary file in the same folder (named as temp_names.h says), flushes it and
// renames it over the target, so a failed write leaves the old file whole. A new file is private
// (0600); a replaced one keeps its permissions, a read-only one is refused. A symbolic link is written through (the scopes
// admitted its target), one swapped in after the check is refused.
Status write_file_atomically(const Place& place, std::string_view bytes);
// Moves a file or folder to a name that must not exist yet (a link is moved, not followed);
// the move lasts once the receiving folder is on disk.
Status rename_no_replace(const Place& from, const Place& to);

}  // namespace plinvoro::services::fs_ops
