// What a kill left behind, removed at the next start before any page runs: temporary files in
// the data folder, its "backups" folder and each picture folder under "attachments" (only
// files named as this program names its temporaries), and picture folders named by a project
// id that the database does not hold (an import or a deletion cut short). Only what is older
// than the start; the database's own journals are never touched (SQLite recovers from them).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace plinvoro::app {

// The atomic writer's ".<name>.XXXXXX"; in backups/ also the copies "*.tmp" and their
// "*.tmp-journal".
bool is_leftover_name(std::string_view name, bool in_backups);

// Removes the leftovers last changed before `start`; returns the paths removed. Picture folders
// are judged only when the database "plinvoro.db" answers which projects exist.
std::vector<std::filesystem::path> remove_leftovers(const std::filesystem::path& data_dir,
                                                    std::filesystem::file_time_type start);

}  // namespace plinvoro::app
