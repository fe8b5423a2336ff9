#include "app/leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core_temp_dir.h"

namespace plinvoro::app {
namespace {

namespace fs = std::filesystem;
using testing::CoreTempDir;

TEST(Leftovers, OnlyOurOldTemporariesInOurFoldersGo) {
  CoreTempDir dir;
  const fs::path data = dir / "data";
  const std::string pictures = "attachments/0b3c1f5e-8a41-4c1e-9d55-2f6a7b8c9d0e/";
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

}  // namespace
}  // namespace plinvoro::app
