// The file operations behind "plugin:fs|…" on resolved absolute paths, each failing with the
// page's text ("failed to … at path: <path> with error: <strerror> (os error <n>)").
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace plinvoro::services::fs_ops {

struct Failure {
  std::string text;
};

// A value or the page's error text.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.text)) {}
  bool ok() const { return value_.has_value(); }
  T& get() { return *value_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};
struct Done {};

// "<strerror> (os error <n>)"
std::string os_message(int error);

bool exists(const std::filesystem::path& path);
// New folders are private (0700).
Result<Done> make_directory(const std::filesystem::path& path, bool recursive);
// [{name, isDirectory, isFile, isSymlink}] sorted by name; symbolic links are not followed.
Result<nlohmann::json> read_directory(const std::filesystem::path& path);
Result<std::string> read_file(const std::filesystem::path& path);
Result<Done> remove(const std::filesystem::path& path, bool recursive);
// Writes to a temporary file in the same folder (named as temp_names.h says), flushes it and
// renames it over the target, so a failed write leaves the old file whole. A new file is private
// (0600); a replaced one keeps its permissions, a read-only one is refused, and a symbolic link
// is written through.
Result<Done> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);
// Moves a file or folder to a name that must not exist yet (a link is moved, not followed);
// the move lasts once the receiving folder is on disk.
Result<Done> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace plinvoro::services::fs_ops
