/*
 * Checks the layout of a log record, the filter by level and target, and the files a Logger leaves
 * in its folder: their permissions, their rotation by size and the pruning of old ones. Where
 * stamps or rotated names are compared literally, the time is pinned to a Tokyo wall-clock time.
 * Rotation is judged from one sorted directory listing that leaves out the current file. The last
 * test logs from a child process, and the parent reads the file it left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include <sys/stat.h>

#include "core_temp_dir.h"
#include "gui/glib_messages.h"
#include "log/logger.h"

#include <glib.h>

namespace plinvoro::log {
namespace {

using namespace std::chrono;
using testing::CoreTempDir;
using testing::read_file;
namespace fs = std::filesystem;

// A local (Asia/Tokyo) wall-clock time as a time point.
system_clock::time_point tokyo(int y, int mo, int d, int h, int mi, int s) {
  // The zone is set for the whole process and stays set after the call. The stamps are made later,
  // when a record is formatted, and need the same zone as mktime here. The tzset call makes the C
  // library take up the new value at once.
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so January 2027 is stored as 127 and 0.
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  // A negative value leaves it to mktime to find out whether daylight saving time applies.
  tm.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&tm));
}

// Lists every entry but plinvoro.log, so a stray file such as other.log appears too. Directory
// order is unspecified; sorting by name is what allows comparison with a literal list.
std::vector<std::string> rotated_files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto name = entry.path().filename().string();
    if (name != "plinvoro.log") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LogFormat, PrefixLocalTimeAndContinuationLines) {
  // 00:30 on January 1 in Tokyo is still December 31 in UTC: the stamp is local.
  const auto when = tokyo(2027, 1, 1, 0, 30, 5);
  EXPECT_EQ(format_record(Level::Info, "app_lib", "起動: Plinvoro " PLINVORO_VERSION, when),
            "[2027-01-01][00:30:05][INFO][app_lib] 起動: Plinvoro " PLINVORO_VERSION "\n");
  // Only the first line of a message gets the prefix. A line break inside the text is kept as it
  // is, and one newline ends the record.
  EXPECT_EQ(format_record(Level::Warn, "画面", "a\nb", when), "[2027-01-01][00:30:05][WARN][画面] a\nb\n");
  // Page text is data, never a format string.
  EXPECT_EQ(format_record(Level::Error, "panic", "%s %n %%", when), "[2027-01-01][00:30:05][ERROR][panic] %s %n %%\n");
}

TEST(LogFormat, LayerFilters) {
  struct Case {
    Level level;
    const char* target;
    bool written;
  } cases[] = {
      {Level::Info, "app_lib", true},   {Level::Debug, "app_lib", false}, {Level::Warn, "sql", true},
      {Level::Info, "sql::pool", false}, {Level::Info, "gtk", false},     {Level::Warn, "webkit", true},
      {Level::Info, "glib", false},     {Level::Info, "画面", true},
  };
  // Info is enough for app_lib and 画面, but not for gtk, glib or sql::pool; sql and webkit pass
  // from Warn.
  for (const auto& c : cases) EXPECT_EQ(admits(c.level, c.target), c.written) << c.target;
}

TEST(Logger, WritesAdmittedRecordsToTheCurrentFile) {
  CoreTempDir dir;
  LoggerOptions options;
  options.folder = dir / "state/logs";  // created with its parents
  options.clock = [] { return tokyo(2026, 12, 16, 9, 41, 7); };
  Logger logger(options);
  logger.info("app_lib", "起動: Plinvoro " PLINVORO_VERSION);
  // Refused by the filter. The comparison below covers the whole file, so it fails if any trace of
  // this record is written.
  logger.info("sql", "hidden");
  logger.warn("sql", "shown");
  EXPECT_EQ(read_file(logger.current_file()),
            "[2026-12-16][09:41:07][INFO][app_lib] 起動: Plinvoro " PLINVORO_VERSION "\n"
            "[2026-12-16][09:41:07][WARN][sql] shown\n");
}

TEST(Logger, FolderAndFilesArePrivateAlsoWhenLeftOpenBefore) {
  CoreTempDir dir;
  const fs::path folder = dir / "logs";
  fs::create_directories(folder);
  testing::write_file(folder / "plinvoro.log", "old\n");
  testing::write_file(folder / "plinvoro_2026-12-15_08-00-00.log", "older\n");
  // Everything starts at mode 0744, so the checks below hold only if the logger itself narrows the
  // modes: 0700 for the folder, 0600 for the files, the already rotated one included.
  for (const auto& path : {folder, folder / "plinvoro.log", folder / "plinvoro_2026-12-15_08-00-00.log"})
    fs::permissions(path, fs::perms::others_read | fs::perms::group_read | fs::perms::owner_all);
  const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
  LoggerOptions options;
  options.folder = folder;
  options.clock = [] { return tokyo(2026, 12, 16, 9, 41, 7); };
  {
    // No record is written here: constructing the logger has to be enough to tighten all three.
    Logger logger(options);
    EXPECT_EQ(mode(folder), fs::perms::owner_all);
    EXPECT_EQ(mode(folder / "plinvoro.log"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(folder / "plinvoro_2026-12-15_08-00-00.log"), fs::perms::owner_read | fs::perms::owner_write);
  }
  // A new file is private whatever the umask.
  fs::remove(folder / "plinvoro.log");
  // With a umask of 0 nothing is masked out at creation, so the 0600 below must come from the
  // logger. The umask belongs to the whole process, hence the old one is put back right after.
  const mode_t old_mask = ::umask(0);
  { Logger logger(options); }
  ::umask(old_mask);
  EXPECT_EQ(mode(folder / "plinvoro.log"), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Logger, OversizedFileIsRotatedAtStart) {
  CoreTempDir dir;
  // No max_bytes is set, so this runs into the default limit. The old content must move unchanged
  // under a name made from the pinned time, and the new record must start an empty file.
  testing::write_file(dir / "plinvoro.log", std::string(600000, 'x'));
  LoggerOptions options;
  options.folder = dir.path();
  options.clock = [] { return tokyo(2026, 12, 16, 9, 41, 7); };
  Logger logger(options);
  logger.info("app_lib", "first");
  EXPECT_EQ(rotated_files(dir.path()), std::vector<std::string>{"plinvoro_2026-12-16_09-41-07.log"});
  EXPECT_EQ(fs::file_size(dir / "plinvoro_2026-12-16_09-41-07.log"), 600000u);
  EXPECT_EQ(read_file(dir / "plinvoro.log"), "[2026-12-16][09:41:07][INFO][app_lib] first\n");
}

TEST(Logger, RotationsInOneSecondGetOrderedNamesAndOnlyTwoAreKept) {
  CoreTempDir dir;
  LoggerOptions options;
  options.folder = dir.path();
  options.max_bytes = 200;
  int second = 0;
  // Captures `second` by reference, so raising it later moves the clock of the logger that already
  // exists.
  options.clock = [&] { return tokyo(2026, 12, 16, 9, 41, 7 + second); };
  Logger logger(options);
  const std::string message(120, 'm');  // about 160 bytes a record: every record rotates

  // The prefix takes 32 bytes, the text 121 and the newline 1, 154 in all. One record fits into
  // 200 bytes, two (308) do not, so the first stays and each later one rotates.
  logger.info("t", message + "1");
  logger.info("t", message + "2");  // rotation 1
  logger.info("t", message + "3");  // rotation 2 in the same second
  EXPECT_EQ(rotated_files(dir.path()),
            (std::vector<std::string>{"plinvoro_2026-12-16_09-41-07.log", "plinvoro_2026-12-16_09-41-07_1.log"}));
  EXPECT_NE(read_file(dir / "plinvoro_2026-12-16_09-41-07_1.log").find(message + "2"), std::string::npos);

  logger.info("t", message + "4");  // rotation 3, same second: the oldest is pruned
  EXPECT_EQ(rotated_files(dir.path()),
            (std::vector<std::string>{"plinvoro_2026-12-16_09-41-07_1.log", "plinvoro_2026-12-16_09-41-07_2.log"}));

  // These are rotations 4 to 13, so the last has counter 12, written _9_3. A plain _12 would sort
  // before _2, and pruning by name would then drop the newest file. A name without a counter still
  // comes first, because '.' sorts before '_'.
  for (int i = 0; i < 10; ++i) logger.info("t", message);  // counters past 9 still sort in order
  EXPECT_EQ(rotated_files(dir.path()),
            (std::vector<std::string>{"plinvoro_2026-12-16_09-41-07_9_2.log", "plinvoro_2026-12-16_09-41-07_9_3.log"}));

  // Each new second starts again without a counter. The clock runs from 09:41:08 to 09:41:12, one
  // rotation each, and the last two remain.
  for (int i = 0; i < 5; ++i) {
    ++second;
    logger.info("t", message);
  }
  EXPECT_EQ(rotated_files(dir.path()),
            (std::vector<std::string>{"plinvoro_2026-12-16_09-41-11.log", "plinvoro_2026-12-16_09-41-12.log"}));
}

TEST(Logger, RecordLargerThanTheLimitIsWrittenWholeIntoAFreshFile) {
  CoreTempDir dir;
  LoggerOptions options;
  options.folder = dir.path();
  options.max_bytes = 100;
  Logger logger(options);
  // This record is 38 bytes long and the next one 533. Together they pass the limit of 100, so the
  // file rotates first; the large record is then neither cut nor split, although it exceeds the
  // limit alone.
  logger.info("t", "small");
  logger.info("t", std::string(500, 'x'));
  EXPECT_EQ(rotated_files(dir.path()).size(), 1u);
  EXPECT_NE(read_file(dir / "plinvoro.log").find(std::string(500, 'x') + "\n"), std::string::npos);
}

TEST(Logger, ForeignRotatedNamesArePrunedToo) {
  CoreTempDir dir;
  for (const char* name : {"plinvoro_2026-01-01_00-00-00.log", "plinvoro_2026-01-02_00-00-00.log",
                           "plinvoro_notes.log", "other.log"})
    testing::write_file(dir / name, "x\n");
  LoggerOptions options;
  options.folder = dir.path();
  // Constructing the logger prunes without any record being written. Three names begin with
  // plinvoro_, so the lowest goes; other.log is not counted.
  Logger logger(options);
  // "plinvoro_notes.log" sorts last, so it counts as the newest of the rotated files.
  EXPECT_EQ(rotated_files(dir.path()),
            (std::vector<std::string>{"other.log", "plinvoro_2026-01-02_00-00-00.log", "plinvoro_notes.log"}));
}

TEST(Logger, FailsWhenTheFolderCannotBeCreated) {
  CoreTempDir dir;
  // A regular file stands where a parent folder is needed, so creating the folder fails whatever
  // rights the test runs with.
  testing::write_file(dir / "blocker", "");
  LoggerOptions options;
  options.folder = dir / "blocker/logs";
  // The braces matter: `Logger(options);` would declare a new variable named options instead of
  // passing the existing one.
  EXPECT_THROW(Logger{options}, std::runtime_error);
}

// The toolkit's own messages reach the log file under their domain, filtered like any record.
TEST(Logger, ToolkitMessagesGoToTheLogFile) {
  CoreTempDir dir;
  const auto folder = dir.path();
  // In a child process: the GLib writer is installed once per process.
  EXPECT_EXIT(
      {
        LoggerOptions options;
        options.folder = folder;
        Logger logger(options);
        gui::route_glib_messages(&logger);
        g_log("Gtk", G_LOG_LEVEL_WARNING, "%s", "cannot open display");
        g_log("Gtk", G_LOG_LEVEL_MESSAGE, "%s", "chatter");
        g_log("GLib-GIO", G_LOG_LEVEL_CRITICAL, "%s", "assertion failed");
        g_log("Plinvoro", G_LOG_LEVEL_MESSAGE, "%s", "kept");
        g_log("Gtk", G_LOG_LEVEL_DEBUG, "%s", "dropped");
        gui::route_glib_messages(nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The child ends in std::exit, which runs no destructors of local objects, so the records must
  // reach the file without the Logger being destroyed.
  const std::string text = read_file(dir / "plinvoro.log");
  // Warning becomes WARN, critical ERROR and message INFO, and the domain is written in lower
  // case. That is why "chatter" is missing while "kept" is there: both are messages, but gtk is
  // refused at Info.
  EXPECT_NE(text.find("][WARN][gtk] cannot open display\n"), std::string::npos) << text;
  EXPECT_NE(text.find("][ERROR][glib-gio] assertion failed\n"), std::string::npos) << text;
  EXPECT_NE(text.find("][INFO][plinvoro] kept\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("chatter"), std::string::npos) << text;
  EXPECT_EQ(text.find("dropped"), std::string::npos) << text;
}

}  // namespace
}  // namespace plinvoro::log
