// File scopes of the page: the data folder for every file command; Documents, Downloads and
// Desktop for whole-file reads and writes; elsewhere only files picked in a dialog this run.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plinvoro::permissions {

enum class Access { Read, Write, Remove, Other };

class FileScopes {
 public:
  // data_dir is $APPDATA (= $APPCONFIG); user folders come from the XDG user folders and are
  // dropped when unset, relative, equal to or above home.
  FileScopes(std::filesystem::path data_dir, std::vector<std::filesystem::path> user_folders);

  // Checks a resolved absolute path for a command with the given command scopes.
  // Returns the page's error text ("forbidden path: …", "Unsafe PathBuf: …") or nothing.
  std::optional<std::string> check(const std::filesystem::path& path, Access access,
                                   std::span<const int> command_scopes) const;

  // Run-time grants from dialog picks: open grants reading, save grants writing.
  void grant_read(const std::filesystem::path& file);
  void grant_write(const std::filesystem::path& file);

  const std::filesystem::path& data_dir() const { return data_dir_; }

 private:
  std::filesystem::path data_dir_;
  std::vector<std::filesystem::path> user_folders_;
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> read_grants_;
  std::vector<std::filesystem::path> write_grants_;
};

}  // namespace plinvoro::permissions
