#include "app/leftovers.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include "core_temp_dir.h"

namespace plinvoro::app {
namespace {

namespace fs = std::filesystem;
using testing::CoreTempDir;

TEST(Leftovers, OnlyOurOldTemporariesInOurFoldersGo) {
  CoreTempDir dir;
  const fs::path data = dir / "data";
  const std::string pictures = "attachments/pictures/";
  struct Case {
    std::string path;
    bool old;
    bool removed;
  } cases[] = {
      {".plinvoro.db.Ab3dE9", true, true},          // an atomic write cut short
      {"backups/copy-20261217-101500-ab12cd34.tmp", true, true},
      {"backups/copy-20261217-101500-ab12cd34.tmp-journal", true, true},
      {pictures + ".f00d.jpg.q1W2e3", true, true},
      {"plinvoro.db", true, false},
      {"plinvoro.db-journal", true, false},         // SQLite recovers from it
      {"plinvoro.db-wal", true, false},
      {"backups/auto-20261217.db", true, false},
      {"notes.tmp", true, false},                   // ".tmp" counts only in backups/
      {".hidden", true, false},
      {".settings.json.bak", true, false},
      {pictures + "f00d.jpg", true, false},
      {".plinvoro.db.Zz9Yy8", false, false},        // written after the start
      {"elsewhere/.x.db.Ab3dE9", true, false},      // not one of our folders
  };
  const auto start = fs::file_time_type::clock::now();
  for (const auto& c : cases) {
    testing::write_file(data / c.path, "x");
    fs::last_write_time(data / c.path, c.old ? start - std::chrono::minutes(5) : start + std::chrono::minutes(5));
  }
  // A link named like a temporary is not ours to remove, nor is what it points at.
  fs::create_symlink(data / "plinvoro.db", data / ".plinvoro.db.Lk1Lk2");

  const auto removed = remove_leftovers(data, start);
  for (const auto& c : cases) {
    EXPECT_EQ(fs::exists(data / c.path), !c.removed) << c.path;
    EXPECT_EQ(std::count(removed.begin(), removed.end(), data / c.path), c.removed ? 1 : 0) << c.path;
  }
  EXPECT_TRUE(fs::is_symlink(data / ".plinvoro.db.Lk1Lk2"));
  EXPECT_EQ(removed.size(), 4u);
}

void make_database(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(Leftovers, PictureFoldersOfProjectsTheDatabaseLacksGo) {
  CoreTempDir dir;
  const fs::path data = dir / "data";
  const fs::path pictures = data / "attachments";
  const std::string kept = "0b3c1f5e-8a41-4c1e-9d55-2f6a7b8c9d0e", orphan = "7c0a2e44-1d2b-4c3d-8e4f-5a6b7c8d9e0f",
                    fresh = "11111111-2222-4333-8444-555555555555";
  const auto start = fs::file_time_type::clock::now();
  const auto left_by_a_kill = [&] {
    for (const std::string& folder : {kept, orphan, fresh, std::string("not-an-id")}) {
      testing::write_file(pictures / folder / "a.jpg", "x");
      // A picture write cut short: removing it must not make the folder look new.
      testing::write_file(pictures / folder / ".a.jpg.Ab3dE9", "x");
      fs::last_write_time(pictures / folder / ".a.jpg.Ab3dE9", start - std::chrono::minutes(5));
      fs::last_write_time(pictures / folder, folder == fresh ? start + std::chrono::minutes(5) : start - std::chrono::minutes(5));
    }
  };
  left_by_a_kill();
  fs::create_directory_symlink(pictures / kept, pictures / "99999999-2222-4333-8444-555555555555");

  // Without a database that answers, no folder is judged.
  testing::write_file(data / "plinvoro.db", "");
  remove_leftovers(data, start);
  EXPECT_TRUE(fs::exists(pictures / orphan / "a.jpg"));

  left_by_a_kill();
  fs::remove(data / "plinvoro.db");
  make_database(data / "plinvoro.db", "CREATE TABLE projects (id TEXT PRIMARY KEY); INSERT INTO projects VALUES ('" + kept + "');");
  const auto removed = remove_leftovers(data, start);
  EXPECT_FALSE(fs::exists(pictures / orphan));
  EXPECT_EQ(std::count(removed.begin(), removed.end(), pictures / orphan), 1);
  for (const std::string& folder : {kept, fresh, std::string("not-an-id"), std::string("99999999-2222-4333-8444-555555555555")}) {
    EXPECT_TRUE(fs::exists(pictures / folder / "a.jpg")) << folder;
  }
}

}  // namespace
}  // namespace plinvoro::app
