#include "app/leftovers.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include "core_temp_dir.h"
#include "services/fs/temp_names.h"

namespace plinvoro::app {
namespace {

namespace fs = std::filesystem;
using testing::CoreTempDir;

const std::string kKept = "0b3c1f5e-8a41-4c1e-9d55-2f6a7b8c9d0e";
const std::string kGone = "7c0a2e44-1d2b-4c3d-8e4f-5a6b7c8d9e0f";
const std::string kFresh = "11111111-2222-4333-8444-555555555555";
const std::string kPicture = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d.jpg";

// Writes each file with a time before or after `start`.
void write_aged(const fs::path& file, bool old, fs::file_time_type start) {
  testing::write_file(file, "x");
  fs::last_write_time(file, old ? start - std::chrono::minutes(5) : start + std::chrono::minutes(5));
}

void age_folder(const fs::path& folder, bool old, fs::file_time_type start) {
  fs::last_write_time(folder, old ? start - std::chrono::minutes(5) : start + std::chrono::minutes(5));
}

void make_database(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(Leftovers, TheWriterNamesItsTemporariesInTheFormTheCleanUpRemoves) {
  const std::string temp = services::fs_ops::atomic_temp_template("plinvoro.db");
  EXPECT_EQ(temp, ".plinvoro.db.tmp-XXXXXX");
  EXPECT_EQ(services::fs_ops::atomic_temp_target(".plinvoro.db.tmp-Ab3dE9"), "plinvoro.db");
  const std::string long_name(300, 'a');
  std::string filled = services::fs_ops::atomic_temp_template(long_name);
  filled.replace(filled.size() - 6, 6, "q1W2e3");
  EXPECT_LE(filled.size(), 255u);
  EXPECT_EQ(services::fs_ops::atomic_temp_target(filled), std::string(200, 'a'));
  for (const char* name : {".plinvoro.db.backup", ".plinvoro.db.tmp-Ab3d", ".plinvoro.db.tmp-Ab3dE!", "plinvoro.db.tmp-Ab3dE9",
                           ".tmp-Ab3dE9"}) {
    EXPECT_EQ(services::fs_ops::atomic_temp_target(name), std::nullopt) << name;
  }
}

TEST(Leftovers, OnlyTheExactTemporariesWeWriteGo) {
  CoreTempDir dir;
  const fs::path data = dir / "data";
  const std::string pictures = "attachments/" + kKept + "/";
  struct Case {
    std::string path;
    bool old;
    bool removed;
  } cases[] = {
      {".plinvoro.db.tmp-Ab3dE9", true, true},  // a restore's write cut short
      {"backups/copy-20261217-101500-ab12cd34.tmp", true, true},
      {"backups/copy-20261217-101500-ab12cd34.tmp-journal", true, true},
      {"backups/restore-check-20261217-101500-ab12cd34.tmp-wal", true, true},
      {"backups/.restore-check-20261217-101500-ab12cd34.tmp.tmp-Zx81Qa", true, true},
      {"backups/.auto-20261217.db.tmp-Zx81Qa", true, true},
      {"backups/.pre-restore-20261217-101500.db.tmp-Zx81Qa", true, true},
      {pictures + "." + kPicture + ".tmp-q1W2e3", true, true},
      {"plinvoro.db", true, false},
      {"plinvoro.db-journal", true, false},  // SQLite recovers from it
      {"plinvoro.db-wal", true, false},
      {"backups/auto-20261217.db", true, false},
      {pictures + kPicture, true, false},
      // A user's files, however close to ours their names come.
      {".plinvoro.db.backup", true, false},
      {".memo.txt.before", true, false},
      {".plinvoro.db.Ab3dE9", true, false},
      {".notes.txt.tmp-Ab3dE9", true, false},
      {".hidden", true, false},
      {"notes.tmp", true, false},
      {"backups/notes.tmp", true, false},
      {"backups/copy-x.tmp", true, false},
      {"backups/.mine.db.tmp-Ab3dE9", true, false},
      {"backups/.plinvoro.db.tmp-Ab3dE9", true, false},  // the database is not written there
      {"attachments/mine/." + kPicture + ".tmp-q1W2e3", true, false},
      {".plinvoro.db.tmp-Zz9Yy8", false, false},  // written after the start
      {"elsewhere/.plinvoro.db.tmp-Ab3dE9", true, false},
  };
  const auto start = fs::file_time_type::clock::now();
  for (const auto& c : cases) write_aged(data / c.path, c.old, start);
  // A link named like a temporary is not ours to remove, nor is what it points at.
  fs::create_symlink(data / "plinvoro.db", data / ".plinvoro.db.tmp-Lk1Lk2");

  const auto settled = settle_leftovers(data, start);
  for (const auto& c : cases) {
    EXPECT_EQ(fs::exists(data / c.path), !c.removed) << c.path;
    EXPECT_EQ(std::count(settled.removed.begin(), settled.removed.end(), data / c.path), c.removed ? 1 : 0) << c.path;
  }
  EXPECT_TRUE(fs::is_symlink(data / ".plinvoro.db.tmp-Lk1Lk2"));
  EXPECT_EQ(settled.removed.size(), 8u);
  EXPECT_TRUE(settled.moved.empty());
}

TEST(Leftovers, LinkedFoldersAreNeverEntered) {
  CoreTempDir dir;
  const auto start = fs::file_time_type::clock::now();
  // Folders elsewhere, holding what would go if they were ours.
  const fs::path outside = dir / "outside";
  const std::vector<fs::path> bait = {
      outside / "copy-20261217-101500-ab12cd34.tmp",
      outside / ".auto-20261217.db.tmp-Zx81Qa",
      outside / kKept / ("." + kPicture + ".tmp-q1W2e3"),
      outside / (".import-" + kGone) / kPicture,
      outside / "in-a-folder" / ("." + kPicture + ".tmp-q1W2e3"),
  };
  for (const auto& file : bait) write_aged(file, true, start);
  age_folder(outside / (".import-" + kGone), true, start);

  // One data folder whose backups and attachments are links to it, one whose attachments hold
  // links to it under the names of a picture folder and a staging folder.
  const fs::path linked = dir / "linked";
  fs::create_directories(linked);
  fs::create_directory_symlink(outside, linked / "backups");
  fs::create_directory_symlink(outside, linked / "attachments");
  const fs::path holding = dir / "holding";
  fs::create_directories(holding / "attachments");
  fs::create_directory_symlink(outside / "in-a-folder", holding / "attachments" / kFresh);
  fs::create_directory_symlink(outside / (".import-" + kGone), holding / "attachments" / (".import-" + kKept));
  for (const auto& data : {linked, holding}) {
    make_database(data / "plinvoro.db", "CREATE TABLE projects (id TEXT PRIMARY KEY);");
    const auto settled = settle_leftovers(data, start);
    EXPECT_TRUE(settled.removed.empty()) << data;
    EXPECT_TRUE(settled.moved.empty()) << data;
  }
  for (const auto& file : bait) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::is_symlink(holding / "attachments" / (".import-" + kKept)));
  EXPECT_TRUE(fs::is_symlink(linked / "attachments"));
}

TEST(Leftovers, OnlyAnInterruptedImportsStagingFolderIsSettled) {
  CoreTempDir dir;
  const fs::path data = dir / "data";
  const fs::path pictures = data / "attachments";
  const auto start = fs::file_time_type::clock::now();
  const std::string committed = ".import-" + kKept, cut_short = ".import-" + kGone, running = ".import-" + kFresh;
  const auto left_by_a_kill = [&] {
    for (const std::string& folder : {committed, cut_short, running, kGone, std::string(".import-not-an-id")}) {
      write_aged(pictures / folder / kPicture, true, start);
      write_aged(pictures / folder / ("." + kPicture + ".tmp-Ab3dE9"), true, start);
      age_folder(pictures / folder, folder != running, start);
    }
  };
  left_by_a_kill();

  // Without a database that answers, no staging folder is judged.
  testing::write_file(data / "plinvoro.db", "");
  auto settled = settle_leftovers(data, start);
  EXPECT_TRUE(settled.moved.empty());
  for (const std::string& folder : {committed, cut_short}) EXPECT_TRUE(fs::exists(pictures / folder / kPicture)) << folder;

  fs::remove(data / "plinvoro.db");
  make_database(data / "plinvoro.db", "CREATE TABLE projects (id TEXT PRIMARY KEY); INSERT INTO projects VALUES ('" + kKept +
                                          "'), ('" + kFresh + "');");
  left_by_a_kill();
  settled = settle_leftovers(data, start);
  // Committed before the kill: moved into place, pictures and all.
  EXPECT_EQ(settled.moved, std::vector<fs::path>{pictures / kKept});
  EXPECT_FALSE(fs::exists(pictures / committed));
  EXPECT_TRUE(fs::exists(pictures / kKept / kPicture));
  EXPECT_FALSE(fs::exists(pictures / kKept / ("." + kPicture + ".tmp-Ab3dE9")));
  // Cut short before its rows were written: gone.
  EXPECT_FALSE(fs::exists(pictures / cut_short));
  EXPECT_EQ(std::count(settled.removed.begin(), settled.removed.end(), pictures / cut_short), 1);
  // Written after the start, or not of our naming: left. A picture folder whose project the
  // database lacks (a restore of an older copy) is never removed.
  EXPECT_TRUE(fs::exists(pictures / running / kPicture));
  EXPECT_TRUE(fs::exists(pictures / ".import-not-an-id" / kPicture));
  EXPECT_TRUE(fs::exists(pictures / kGone / kPicture));

  // A staging folder whose place is taken is left whole for a person to look at.
  write_aged(pictures / committed / kPicture, true, start);
  age_folder(pictures / committed, true, start);
  settled = settle_leftovers(data, start);
  EXPECT_TRUE(settled.moved.empty());
  EXPECT_TRUE(fs::exists(pictures / committed / kPicture));
}

}  // namespace
}  // namespace plinvoro::app
