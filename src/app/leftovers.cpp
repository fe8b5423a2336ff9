#include "app/leftovers.h"

#include <algorithm>
#include <cctype>

namespace plinvoro::app {

namespace fs = std::filesystem;

namespace {

// ".<name>." followed by the six letters and digits that mkostemp fills in.
bool is_atomic_write_temp(std::string_view name) {
  if (name.size() < 9 || name.front() != '.') return false;
  const std::string_view suffix = name.substr(name.size() - 7);
  return suffix.front() == '.' &&
         std::all_of(suffix.begin() + 1, suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void remove_in(const fs::path& folder, bool in_backups, fs::file_time_type start, std::vector<fs::path>& removed) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& entry = *it;
    std::error_code entry_ec;
    // Regular files only: a link is never followed out of the folder, nor removed.
    if (!entry.is_regular_file(entry_ec) || entry.is_symlink(entry_ec)) continue;
    if (!is_leftover_name(entry.path().filename().string(), in_backups)) continue;
    const auto changed = entry.last_write_time(entry_ec);
    if (entry_ec || changed >= start) continue;
    if (fs::remove(entry.path(), entry_ec)) removed.push_back(entry.path());
  }
}

}  // namespace

bool is_leftover_name(std::string_view name, bool in_backups) {
  if (is_atomic_write_temp(name)) return true;
  return in_backups && (name.ends_with(".tmp") || name.ends_with(".tmp-journal")) && name.size() > 4;
}

std::vector<fs::path> remove_leftovers(const fs::path& data_dir, fs::file_time_type start) {
  std::vector<fs::path> removed;
  if (data_dir.empty()) return removed;
  remove_in(data_dir, false, start, removed);
  remove_in(data_dir / "backups", true, start, removed);
  std::error_code ec;
  for (fs::directory_iterator it(data_dir / "attachments", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_ec;
    if (it->is_directory(entry_ec) && !it->is_symlink(entry_ec)) remove_in(it->path(), false, start, removed);
  }
  return removed;
}

}  // namespace plinvoro::app
