/*
 * Counts holds per file under its normalized path and refuses changes that would touch a held one.
 * Normalizing works on the text alone, so hold, release and check_change agree only when given the
 * same resolved path. One mutex guards the map in each call.
 */
#include "permissions/held_files.h"

#include <array>

#include "permissions/file_scopes.h"

namespace plinvoro::permissions {

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 4> kDatabaseSuffixes{"", "-wal", "-shm", "-journal"};

}  // namespace

void HeldFiles::hold(const fs::path& file) {
  std::lock_guard lock(mutex_);
  ++held_[file.lexically_normal()];
}

void HeldFiles::release(const fs::path& file) {
  std::lock_guard lock(mutex_);
  const auto found = held_.find(file.lexically_normal());
  // A file held twice survives the first release (2 to 1) and leaves the map at the second; an
  // unmatched release is ignored.
  if (found != held_.end() && --found->second <= 0) held_.erase(found);
}

void HeldFiles::hold_database(const fs::path& file) {
  for (const char* suffix : kDatabaseSuffixes) hold(fs::path(file.native() + suffix));
}

void HeldFiles::release_database(const fs::path& file) {
  for (const char* suffix : kDatabaseSuffixes) release(fs::path(file.native() + suffix));
}

Status HeldFiles::check_change(const fs::path& real, const fs::path& shown, bool takes_away) const {
  const fs::path path = real.lexically_normal();
  std::lock_guard lock(mutex_);
  for (const auto& [file, count] : held_) {
    // With /d/a.db held, removing /d is refused, while a change at /d that takes nothing away
    // passes.
    if (is_within(path, file) || (takes_away && is_within(file, path)))
      return Error{"forbidden path: " + shown.string() + " (in use by the running application)"};
  }
  return Done{};
}

}  // namespace plinvoro::permissions
