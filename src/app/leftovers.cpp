#include "app/leftovers.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <sqlite3.h>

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

bool is_project_id(std::string_view name) {
  if (name.size() != 36) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? name[i] != '-' : !std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// The ids of the projects in the database; nothing when it cannot be read, so that no folder is
// taken for an orphan by mistake.
std::optional<std::set<std::string, std::less<>>> project_ids(const fs::path& database) {
  std::error_code ec;
  if (!fs::is_regular_file(database, ec)) return std::nullopt;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  if (opened != SQLITE_OK) return std::nullopt;
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_stmt* raw_statement = nullptr;
  if (sqlite3_prepare_v2(raw, "SELECT id FROM projects;", -1, &raw_statement, nullptr) != SQLITE_OK) return std::nullopt;
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement, sqlite3_finalize);
  std::set<std::string, std::less<>> ids;
  int step;
  while ((step = sqlite3_step(raw_statement)) == SQLITE_ROW) {
    if (const auto* id = sqlite3_column_text(raw_statement, 0)) ids.emplace(reinterpret_cast<const char*>(id));
  }
  if (step != SQLITE_DONE) return std::nullopt;
  return ids;
}

void remove_orphan_picture_folders(const fs::path& data_dir, fs::file_time_type start, std::vector<fs::path>& removed) {
  std::vector<fs::path> candidates;  // folders named by a project id, older than the start
  std::error_code ec;
  for (fs::directory_iterator it(data_dir / "attachments", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_ec;
    if (it->is_symlink(entry_ec) || !it->is_directory(entry_ec) || !is_project_id(it->path().filename().string())) continue;
    const auto changed = fs::last_write_time(it->path(), entry_ec);
    if (!entry_ec && changed < start) candidates.push_back(it->path());
  }
  if (candidates.empty()) return;
  // Opening runs the database's own recovery, as the page's first statement would.
  const auto projects = project_ids(data_dir / "plinvoro.db");
  if (!projects) return;
  for (const auto& folder : candidates) {
    if (projects->contains(folder.filename().string())) continue;
    std::error_code remove_ec;
    fs::remove_all(folder, remove_ec);
    if (!remove_ec) removed.push_back(folder);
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
  // Folders first: removing a temporary inside a folder makes the folder look newer than the start.
  remove_orphan_picture_folders(data_dir, start, removed);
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
