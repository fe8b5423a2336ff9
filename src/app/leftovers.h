// What a kill left behind, settled at the next start before any page runs and only while this
// run holds the data folder's single-instance lock:
// - the atomic writer's temporaries of the files the page writes, in the data folder, its
//   "backups" folder and each picture folder under "attachments", and the copies "*.tmp" (with
//   their journals) of a backup in "backups": only these exact names, nothing else hidden;
// - the staging folders "attachments/.import-<project id>" of a project-file import: moved into
//   place when the database holds the project (the import committed but did not move them), else
//   removed; left alone when the database does not answer.
// Only what is older than the start. A picture folder is never removed for lacking its project
// (a restore or another copy of the database may bring the project back), the database's own
// journals are never touched (SQLite recovers from them), and no link is followed: "backups" or
// "attachments" being a link, or a link inside them, is left as it is.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace plinvoro::app {

enum class LeftoverFolder { Data, Backups, Pictures };

// True for a name this program gives a temporary in that kind of folder.
bool is_leftover_name(std::string_view name, LeftoverFolder folder);

// True for "attachments/.import-<project id>"'s last part, the id as the page makes ids.
bool is_import_staging_name(std::string_view name);

struct Settled {
  std::vector<std::filesystem::path> removed;  // temporaries and staging folders
  std::vector<std::filesystem::path> moved;    // staging folders moved to their project's place
};

// Settles the leftovers last changed before `start`. Staging folders are judged only when the
// database "plinvoro.db" answers which projects exist.
Settled settle_leftovers(const std::filesystem::path& data_dir, std::filesystem::file_time_type start);

}  // namespace plinvoro::app
