#include "app/leftovers.h"

#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include <sqlite3.h>

#include "services/fs/file_ops.h"
#include "services/fs/temp_names.h"

namespace plinvoro::app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingPrefix = ".import-";
const std::string kId = "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}";

// The files the page writes through the atomic writer, folder by folder: the database (a
// restore), the automatic and pre-restore backups and the copy a restore checks, the pictures.
const std::regex& written_files(LeftoverFolder folder) {
  static const std::regex data(R"(plinvoro\.db)");
  static const std::regex backups(
      R"(auto-\d{8}\.db|pre-restore-\d{8}-\d{6}\.db|restore-check-\d{8}-\d{6}-[0-9a-f]{8}\.tmp)");
  static const std::regex pictures(kId + R"(\.jpg)");
  switch (folder) {
    case LeftoverFolder::Data: return data;
    case LeftoverFolder::Backups: return backups;
    case LeftoverFolder::Pictures: break;
  }
  return pictures;
}

// What VACUUM INTO and a restore's check leave in backups/: the copy and its journals.
bool is_backup_copy(std::string_view name) {
  static const std::regex copies(R"((copy|restore-check)-\d{8}-\d{6}-[0-9a-f]{8}\.tmp(-journal|-wal|-shm)?)");
  return std::regex_match(name.begin(), name.end(), copies);
}

// The entry itself is a folder: a link to one is not.
bool is_real_folder(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

bool older_than(const fs::path& path, fs::file_time_type start) {
  std::error_code ec;
  const auto changed = fs::last_write_time(path, ec);
  return !ec && changed < start;
}

void remove_temporaries(const fs::path& folder, LeftoverFolder kind, fs::file_time_type start, Settled& settled) {
  if (!is_real_folder(folder)) return;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_ec;
    // Regular files only: a link is never followed out of the folder, nor removed.
    if (it->symlink_status(entry_ec).type() != fs::file_type::regular) continue;
    if (!is_leftover_name(it->path().filename().string(), kind) || !older_than(it->path(), start)) continue;
    if (fs::remove(it->path(), entry_ec)) settled.removed.push_back(it->path());
  }
}

// The ids of the projects in the database; nothing when it cannot be read, so that no staging
// folder is judged by mistake.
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

// An import writes its pictures into ".import-<id>" and moves the folder to "<id>" once its rows
// are committed; a kill before the commit leaves a folder no row refers to, a kill after it one
// that only needs the move.
void settle_import_staging(const fs::path& pictures, const fs::path& database, fs::file_time_type start,
                           Settled& settled) {
  if (!is_real_folder(pictures)) return;
  std::vector<fs::path> staged;
  std::error_code ec;
  for (fs::directory_iterator it(pictures, ec), end; !ec && it != end; it.increment(ec)) {
    if (is_import_staging_name(it->path().filename().string()) && is_real_folder(it->path()) &&
        older_than(it->path(), start)) {
      staged.push_back(it->path());
    }
  }
  if (staged.empty()) return;
  // Opening runs the database's own recovery, as the page's first statement would.
  const auto projects = project_ids(database);
  if (!projects) return;
  for (const auto& folder : staged) {
    const std::string id = folder.filename().string().substr(kStagingPrefix.size());
    if (projects->contains(id)) {
      const fs::path place = pictures / id;
      // Both lie in the picture folder just checked to be no link; the move itself follows none.
      const services::fs_ops::Place from{folder, {folder, std::nullopt}};
      const services::fs_ops::Place to{place, {place, std::nullopt}};
      if (services::fs_ops::rename_no_replace(from, to).ok()) settled.moved.push_back(place);
      continue;
    }
    std::error_code remove_ec;
    fs::remove_all(folder, remove_ec);  // removes links inside, never what they lead to
    if (!remove_ec) settled.removed.push_back(folder);
  }
}

}  // namespace

bool is_leftover_name(std::string_view name, LeftoverFolder folder) {
  if (folder == LeftoverFolder::Backups && is_backup_copy(name)) return true;
  const auto target = services::fs_ops::atomic_temp_target(name);
  return target && std::regex_match(target->begin(), target->end(), written_files(folder));
}

bool is_import_staging_name(std::string_view name) {
  static const std::regex staging(std::string(R"(\.import-)") + kId);
  return std::regex_match(name.begin(), name.end(), staging);
}

Settled settle_leftovers(const fs::path& data_dir, fs::file_time_type start) {
  Settled settled;
  if (data_dir.empty()) return settled;
  const fs::path pictures = data_dir / "attachments";
  settle_import_staging(pictures, data_dir / "plinvoro.db", start, settled);
  remove_temporaries(data_dir, LeftoverFolder::Data, start, settled);
  remove_temporaries(data_dir / "backups", LeftoverFolder::Backups, start, settled);
  if (!is_real_folder(pictures)) return settled;
  std::error_code ec;
  static const std::regex project_folder(kId);
  for (fs::directory_iterator it(pictures, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (std::regex_match(name, project_folder) || is_import_staging_name(name)) {
      remove_temporaries(it->path(), LeftoverFolder::Pictures, start, settled);
    }
  }
  return settled;
}

}  // namespace plinvoro::app
