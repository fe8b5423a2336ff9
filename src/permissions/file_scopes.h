// File scopes of the page: the data folder for every file command; Documents, Downloads and
// Desktop for whole-file reads and writes; elsewhere only files picked in a dialog this run.
// A path is checked as written and again on its canonical form, so symlinks cannot escape; the
// operation then works on that canonical form without following links (services/fs/no_follow.h),
// so a link swapped in after the check cannot lead it elsewhere.
// Checks touch the file system: callers run them on a worker thread, never the window's.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

#include "util/result.h"

namespace plinvoro::permissions {

// What a file command does with the path. Removal is allowed only inside the global scope (the
// data folder); a dialog pick grants reading (open) or writing (save) of exactly that file.
enum class Access { Read, Write, Remove, Other };

// Folders whose whole subtree a scope admits ("$VAR/**" resolved).
struct ScopeRules {
  std::vector<std::filesystem::path> global;              // every command of the service
  std::map<int, std::vector<std::filesystem::path>> commands;  // by command-scope number
};

// Which file a dialog pick was: a read of the pick must reach this very file.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A path the scopes admit: where it leads with every link resolved at check time (absolute, no
// link and no ".." in it; for removal, every link but in the last part, which is removed itself),
// and for a file admitted only as picked for reading, that file's identity.
struct Admitted {
  std::filesystem::path real;
  std::optional<FileIdentity> picked;
};

class FileScopes {
 public:
  FileScopes(std::filesystem::path data_dir, ScopeRules rules);
  // Data folder global; scopes 1..4 = data folder + the user folders.
  FileScopes(std::filesystem::path data_dir, std::vector<std::filesystem::path> user_folders);

  // Checks a resolved absolute path for a command with the given command scopes; a refusal
  // carries the page's error text ("forbidden path: …", "Unsafe PathBuf: …").
  Status check(const std::filesystem::path& path, Access access, std::span<const int> command_scopes) const;
  // The same check, answering where the admitted path leads.
  Result<Admitted> admit(const std::filesystem::path& path, Access access,
                         std::span<const int> command_scopes) const;

  // Run-time grants from dialog picks, for the rest of the run.
  void grant_read(const std::filesystem::path& file);
  void grant_write(const std::filesystem::path& file);

  const std::filesystem::path& data_dir() const { return data_dir_; }

 private:
  struct Entry {
    std::filesystem::path lexical;
    std::filesystem::path canonical;
    std::optional<FileIdentity> identity;  // of a picked file that existed when picked
  };
  static Entry entry_for(const std::filesystem::path& path);
  bool in_folders(const Entry& path, const std::vector<Entry>& folders) const;
  const Entry* in_grants(const Entry& path, const std::vector<Entry>& grants) const;

  std::filesystem::path data_dir_;
  std::vector<Entry> global_;
  std::map<int, std::vector<Entry>> commands_;
  mutable std::mutex mutex_;
  std::vector<Entry> read_grants_;
  std::vector<Entry> write_grants_;
};

// Whether `path` is `folder` or lies below it, comparing whole components.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& folder);

// The system's limit of a path; a longer one is refused before any lookup.
inline constexpr std::size_t kMaxPathBytes = 4096;
inline constexpr const char* kTooLongPathText = "path too long: more than 4096 bytes";

// The error text for a path with a ".." step.
inline constexpr const char* kUnsafePathText =
    "Unsafe PathBuf: cannot traverse directory, rewrite the path without the use of `../`";

}  // namespace plinvoro::permissions
