// Files the application itself keeps open, which the page's file commands may read but never
// change: the instance lock and each loaded database with its journals. Changing one (removing,
// renaming, writing over, or doing so to a folder that holds one) would free the lock or pull
// the database from under its connections.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>

#include "util/result.h"

namespace plinvoro::permissions {

class HeldFiles {
 public:
  // Counted: a file stays held until each hold is released. Paths as the scopes admit them
  // (absolute, links resolved).
  void hold(const std::filesystem::path& file);
  void release(const std::filesystem::path& file);
  // A database file and the journals the engine keeps beside it.
  void hold_database(const std::filesystem::path& file);
  void release_database(const std::filesystem::path& file);

  // Refuses a change at `real` (an admitted path) when it is a held file or lies below one, and a
  // change that takes away what is there (a removal, a move's source) also when it holds one;
  // `shown` is the path as the page wrote it.
  Status check_change(const std::filesystem::path& real, const std::filesystem::path& shown, bool takes_away) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::filesystem::path, int> held_;
};

}  // namespace plinvoro::permissions
