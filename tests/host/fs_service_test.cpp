/*
 * Runs the file commands against real folders in a temporary directory and checks both the answer
 * and what is left on disk. The fixture makes a data folder, a Documents folder and a third one
 * outside both scopes. Most commands carry their path in JSON arguments, while writes carry raw
 * bytes and put path and options in headers. A path is absolute, or relative to the data folder
 * when the options hold baseDir 14. Some tests widen the shared FileScopes on the way, as a picked
 * file would, and the race tests swap two names from a second thread while requests run.
 */
#include "services/fs/fs_service.h"
#include "services/fs/file_ops.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <stdio.h>

#include "service_test_support.h"
#include "ipc/percent_encoding.h"

namespace plinvoro {
namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;
using services::fs::FsService;
using testing_support::call_service;
using testing_support::error_text;
using testing_support::ok_json;

// Command scopes as the permission set grants them.
const std::vector<int> kReadText{1}, kRead{2}, kWriteText{3}, kWrite{4}, kNone{};

// A file that is missing or cannot be opened gives an empty text, so a comparison with a non-empty
// text also proves that the file exists.
std::string slurp(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// stat follows links, so this is the mode of the target. A failed lookup gives 0, which matches
// none of the modes expected here.
unsigned mode_of(const stdfs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class FsServiceTest : public ::testing::Test {
 protected:
  FsServiceTest()
      : data_(folder_.path() / "data"),
        documents_(folder_.path() / "Documents"),
        scopes_(data_, {documents_}),
        service_(scopes_) {
    stdfs::create_directories(data_);
    stdfs::create_directories(documents_);
    // Lies in neither root, so paths in it are refused until a test grants them.
    stdfs::create_directories(folder_.path() / "elsewhere");
  }

  // Without options there is no baseDir, and the path then has to be absolute to be accepted.
  ipc::Response call(std::string_view command, const std::string& path, std::span<const int> scopes,
                     json options = json::object()) {
    return call_service(service_, command, json{{"path", path}, {"options", options}}, scopes);
  }
  // The bytes are the request body, so nothing has to be escaped in them. The path is
  // percent-encoded for its header, but the options go in as given, which lets a test send broken
  // JSON.
  ipc::Response write(const std::string& path, std::string bytes, std::span<const int> scopes = kWrite,
                      std::string options = "{}", std::string command = "write_file") {
    return call_service(service_, command, std::move(bytes), scopes,
                        {{"x-plinvoro-path", encode(path)}, {"x-plinvoro-options", std::move(options)}});
  }
  // Works on bytes, not characters: a space becomes %20 and 工 becomes %E5%B7%A5. The unsigned type
  // matters, because std::isalnum is undefined for negative values and %02X would print a
  // sign-extended number.
  static std::string encode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
      if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
        out.push_back(static_cast<char>(c));
      } else {
        // Room for the percent sign, two hex digits and the closing NUL.
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%%%02X", c);
        out += buffer;
      }
    }
    return out;
  }

  testing_support::TempFolder folder_;
  stdfs::path data_, documents_;
  permissions::FileScopes scopes_;
  FsService service_;
};

TEST_F(FsServiceTest, BytesTravelUnchangedBothWays) {
  // The length is passed because the text begins with a NUL, at which a plain C string would end
  // with no bytes at all.
  const std::string bytes("\0\xff\xfe plain 日本語\r\n", 19);
  const auto file = data_ / "attachments" / "p" / "a b.jpg";
  // A write does not create folders: attachments/p is still missing, so the open fails. The
  // recursive mkdir below makes both levels, and the same write then succeeds.
  EXPECT_EQ(error_text(write("attachments/p/a b.jpg", bytes, kWrite, R"({"baseDir":14})")),
            "failed to open file at path: " + file.string() +
                " with error: No such file or directory (os error 2)");
  ASSERT_EQ(ok_json(call("mkdir", "attachments/p", kNone, {{"baseDir", 14}, {"recursive", true}})), nullptr);
  ASSERT_EQ(ok_json(write("attachments/p/a b.jpg", bytes, kWrite, R"({"baseDir":14})")), nullptr);
  EXPECT_EQ(slurp(file), bytes);
  // Each command needs its own scope. The text command must also hand back 0xff and 0xfe, which
  // are not valid UTF-8, without converting or refusing them.
  for (auto [command, scopes] : {std::pair{"read_file", kRead}, std::pair{"read_text_file", kReadText}}) {
    const auto answer = call(command, file.string(), scopes);
    EXPECT_EQ(answer.kind, ipc::Response::Kind::Bytes);
    EXPECT_EQ(answer.body, bytes) << command;
  }
  // New folders and files are private; nothing but the file is left in its folder.
  EXPECT_EQ(mode_of(data_ / "attachments"), 0700u);
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(ok_json(call("read_dir", "attachments/p", kNone, {{"baseDir", 14}})),
            json::parse(R"([{"name":"a b.jpg","isDirectory":false,"isFile":true,"isSymlink":false}])"));
}

TEST_F(FsServiceTest, WriteReplacesTheWholeFileAndKeepsItsPermissions) {
  const auto file = documents_ / "plan.json";
  std::ofstream(file) << "a much longer old content";
  // Differs from the 0600 that a new file gets, so finding 0640 afterwards shows that the mode
  // came from the replaced file.
  stdfs::permissions(file, stdfs::perms(0640));
  // An options header that is not JSON counts as no options.
  ASSERT_EQ(ok_json(write(file.string(), "new", kWriteText, "{oops", "write_text_file")), nullptr);
  EXPECT_EQ(slurp(file), "new");
  EXPECT_EQ(mode_of(file), 0640u);
  // One entry means that no temporary file stayed beside plan.json.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(documents_), stdfs::directory_iterator()), 1);
}

TEST_F(FsServiceTest, AFailedWriteLeavesTheOldFile) {
  const auto file = data_ / "plinvoro.db";
  std::ofstream(file) << "old database";
  // Writes past the file-size limit fail with EFBIG, as a full disk would fail them.
  struct sigaction ignore {}, previous {};
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // return EFBIG, so the service can report the failure.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // Only the soft limit is lowered. The copied hard limit stays, so the process may raise the soft
  // one again without privileges.
  small.rlim_cur = 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // 4096 bytes run into the limit of 1024 partway through the write. The answer is only stored
  // here, because limit and signal handling apply to the whole process and are put back before
  // anything is checked.
  const auto answer = write(file.string(), std::string(4096, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(error_text(answer), "failed to write bytes to file at path: " + file.string() +
                                    " with error: File too large (os error 27)");
  EXPECT_EQ(slurp(file), "old database");
  EXPECT_EQ(std::distance(stdfs::directory_iterator(data_), stdfs::directory_iterator()), 1)
      << "the temporary file is removed";
}

TEST_F(FsServiceTest, WriteGoesThroughSymbolicLinksAndTakesLongNames) {
  // A link is written through: the target gets the content and the link stays a link.
  const auto target = data_ / "real.db";
  std::ofstream(target) << "old";
  // A relative target counts from the link's own folder, not from the working directory. With the
  // next link the chain is chained-link, relative-link, real.db, so the write has to resolve two
  // steps of different kinds.
  stdfs::create_symlink("real.db", data_ / "relative-link");
  stdfs::create_symlink(data_ / "relative-link", data_ / "chained-link");
  ASSERT_EQ(ok_json(write((data_ / "chained-link").string(), "through")), nullptr);
  EXPECT_EQ(slurp(target), "through");
  EXPECT_TRUE(stdfs::is_symlink(data_ / "chained-link"));
  EXPECT_TRUE(stdfs::is_symlink(data_ / "relative-link"));
  // A dangling link creates its target.
  stdfs::create_symlink(data_ / "later.json", data_ / "dangling");
  ASSERT_EQ(ok_json(write((data_ / "dangling").string(), "made")), nullptr);
  EXPECT_EQ(slurp(data_ / "later.json"), "made");
  EXPECT_TRUE(stdfs::is_symlink(data_ / "dangling"));

  // The temporary file beside a name at the folder's length limit still fits.
  const auto longest = documents_ / (std::string(251, 'a') + ".csv");
  // 251 letters and ".csv" make 255 bytes, the usual limit for one name on Linux. A temporary name
  // formed by adding to this one would be refused as too long.
  ASSERT_EQ(ok_json(write(longest.string(), "long")), nullptr);
  EXPECT_EQ(slurp(longest), "long");
  EXPECT_EQ(std::distance(stdfs::directory_iterator(documents_), stdfs::directory_iterator()), 1);

  if (::geteuid() != 0) {  // root may write any file
    const auto locked = documents_ / "locked.csv";
    std::ofstream(locked) << "kept";
    // Renaming over a file needs write access to its folder only, so a replacing write must look
    // at the file's own mode or this read-only file would be lost.
    stdfs::permissions(locked, stdfs::perms(0400));
    EXPECT_EQ(error_text(write(locked.string(), "replaced")),
              "failed to open file at path: " + locked.string() +
                  " with error: Permission denied (os error 13)");
    EXPECT_EQ(slurp(locked), "kept");
    // A folder that may be passed and written but not listed takes a write and gives a read.
    const auto unlisted = documents_ / "unlisted";
    stdfs::create_directory(unlisted);
    // 0300 is write and search without read: names inside can be opened and created, but the
    // folder itself cannot be opened for reading, so a write may not depend on that.
    stdfs::permissions(unlisted, stdfs::perms(0300));
    EXPECT_EQ(ok_json(write((unlisted / "in.csv").string(), "hidden")), nullptr);
    EXPECT_EQ(call("read_file", (unlisted / "in.csv").string(), kRead).body, "hidden");
    // Gives listing back to the owner; without it the contents could not be enumerated and removed
    // during cleanup.
    stdfs::permissions(unlisted, stdfs::perms(0700));
  }
}

TEST_F(FsServiceTest, FolderCommandsAndTheirErrors) {
  const auto sub = data_ / "backups";
  ASSERT_EQ(ok_json(call("mkdir", sub.string(), kNone)), nullptr);
  EXPECT_EQ(error_text(call("mkdir", sub.string(), kNone)),
            "failed to create directory at path: " + sub.string() + " with error: File exists (os error 17)");
  EXPECT_EQ(call("mkdir", sub.string(), kNone).error_kind, ErrorKind::Exists);
  // With `recursive` an existing folder is a success, while the plain form above reports File
  // exists.
  EXPECT_EQ(ok_json(call("mkdir", sub.string(), kNone, {{"recursive", true}})), nullptr);

  std::ofstream(sub / "auto-1.db") << "x";
  stdfs::create_directory(sub / "nested");
  stdfs::create_symlink(sub / "auto-1.db", sub / "link");
  // Arrays compare in order, and the expected order is by name: link comes before nested although
  // it was created later. The link counts only as a link, even though its target is a regular
  // file.
  EXPECT_EQ(ok_json(call("read_dir", sub.string(), kNone)), json::parse(R"([
      {"name":"auto-1.db","isDirectory":false,"isFile":true,"isSymlink":false},
      {"name":"link","isDirectory":false,"isFile":false,"isSymlink":true},
      {"name":"nested","isDirectory":true,"isFile":false,"isSymlink":false}])"));
  EXPECT_EQ(ok_json(call("exists", (sub / "auto-1.db").string(), kNone)), true);
  // A missing name is an ordinary false here, not an error.
  EXPECT_EQ(ok_json(call("exists", (sub / "missing").string(), kNone)), false);

  EXPECT_EQ(error_text(call("remove", sub.string(), kNone)),
            "failed to remove path: " + sub.string() + " with error: Directory not empty (os error 39)");
  EXPECT_EQ(ok_json(call("remove", (sub / "link").string(), kNone)), nullptr);
  EXPECT_TRUE(stdfs::exists(sub / "auto-1.db")) << "removing a link leaves its target";
  EXPECT_EQ(ok_json(call("remove", sub.string(), kNone, {{"recursive", true}})), nullptr);
  EXPECT_FALSE(stdfs::exists(sub));

  const auto missing = (data_ / "missing.json").string();
  EXPECT_EQ(error_text(call("remove", missing, kNone)),
            "failed to remove path: " + missing + " with error: No such file or directory (os error 2)");
  EXPECT_EQ(error_text(call("read_file", missing, kRead)),
            "failed to open file at path: " + missing + " with error: No such file or directory (os error 2)");
  EXPECT_EQ(error_text(call("read_dir", missing, kNone)),
            "failed to read directory at path: " + missing + " with error: No such file or directory (os error 2)");
  // The texts above differ by command, but the kind must be the same for all three. Only read_file
  // needs a command scope, and std::string makes the comparison one of text rather than of
  // pointers.
  for (const char* command : {"remove", "read_file", "read_dir"})
    EXPECT_EQ(call(command, missing, command == std::string("read_file") ? kRead : kNone).error_kind, ErrorKind::NotFound)
        << command;
}

TEST_F(FsServiceTest, RenameMovesWithinTheDataFolderAndNeverReplaces) {
  // baseDir applies to both names, so relative ones land in the data folder. An absolute name
  // keeps its own place, which the refusals below rely on.
  const auto rename = [&](const std::string& from, const std::string& to, std::span<const int> scopes = kNone) {
    return call_service(service_, "rename", json{{"path", from}, {"newPath", to}, {"options", {{"baseDir", 14}}}}, scopes);
  };
  const auto staging = data_ / "attachments" / ".import-1";
  stdfs::create_directories(staging);
  std::ofstream(staging / "a.jpg") << "picture";
  ASSERT_EQ(ok_json(rename("attachments/.import-1", "attachments/1")), nullptr);
  EXPECT_EQ(slurp(data_ / "attachments" / "1" / "a.jpg"), "picture");
  EXPECT_FALSE(stdfs::exists(staging));

  // An existing name stays as it is, a folder (even an empty one) or a file.
  stdfs::create_directories(staging);
  // A plain rename would replace this empty folder, and likewise the file kept.db, without any
  // error. These two cases therefore show that the service asks for a rename that refuses an
  // existing name.
  stdfs::create_directories(data_ / "attachments" / "2");
  std::ofstream(data_ / "kept.db") << "kept";
  std::ofstream(data_ / "other.db") << "other";
  const struct {
    std::string from, to;
  } taken[] = {{"attachments/.import-1", "attachments/1"}, {"attachments/.import-1", "attachments/2"}, {"other.db", "kept.db"}};
  for (const auto& c : taken) {
    EXPECT_EQ(error_text(rename(c.from, c.to)), "failed to rename old path: " + (data_ / c.from).string() + " to new path: " +
                                                    (data_ / c.to).string() + " with error: File exists (os error 17)")
        << c.to;
  }
  EXPECT_EQ(slurp(data_ / "kept.db"), "kept");
  EXPECT_EQ(slurp(data_ / "attachments" / "1" / "a.jpg"), "picture");

  // Both ends in the data folder, whatever the command scopes say.
  const std::string in_documents = (documents_ / "moved.db").string();
  std::ofstream(documents_ / "book.db") << "book";
  // kWrite lets write_file reach Documents but gives rename nothing. The error names the end that
  // lies outside: the new path here, the old path in the next check.
  EXPECT_EQ(error_text(rename("other.db", in_documents, kWrite)), "forbidden path: " + in_documents);
  EXPECT_EQ(error_text(rename((documents_ / "book.db").string(), "taken.db", kWrite)),
            "forbidden path: " + (documents_ / "book.db").string());
  EXPECT_EQ(error_text(rename("other.db", "../escape.db")),
            "Unsafe PathBuf: cannot traverse directory, rewrite the path without the use of `../`");
  // A missing `newPath` and one with a NUL get the same text, which covers both conditions.
  EXPECT_EQ(error_text(call_service(service_, "rename", json{{"path", "other.db"}}, kNone)),
            "invalid arguments for plugin:fs|rename: `newPath` must be a text without a NUL character");
  EXPECT_EQ(error_text(rename("other.db", std::string("x\0y", 3))),
            "invalid arguments for plugin:fs|rename: `newPath` must be a text without a NUL character");
  // Both sources are still in place, so the refusals came before anything was moved.
  EXPECT_TRUE(stdfs::exists(data_ / "other.db"));
  EXPECT_TRUE(stdfs::exists(documents_ / "book.db"));
}

TEST_F(FsServiceTest, PathsOutsideTheScopesAreRefused) {
  const std::string elsewhere = (folder_.path() / "elsewhere" / "x.xlsx").string();
  const std::string in_documents = (documents_ / "book.xlsx").string();
  struct Case {
    const char* command;
    std::string path;
    std::span<const int> scopes;
  };
  // Covers a path outside both roots, folder commands aimed at Documents, and a relative path
  // without baseDir, which is refused rather than looked up in the working directory.
  const Case refused[] = {
      {"exists", elsewhere, kNone},
      {"read_file", elsewhere, kRead},
      {"read_dir", documents_.string(), kNone},  // only whole-file commands reach Documents
      {"remove", in_documents, kNone},
      {"mkdir", (documents_ / "sub").string(), kNone},
      {"exists", "relative.txt", kNone},
  };
  for (const Case& c : refused) {
    const auto answer = call(c.command, c.path, c.scopes);
    EXPECT_EQ(error_text(answer), "forbidden path: " + c.path) << c.command;
    EXPECT_EQ(answer.error_kind, ErrorKind::Refused) << c.command;
  }
  EXPECT_EQ(error_text(write(elsewhere, "x")), "forbidden path: " + elsewhere);
  // The text differs from "forbidden path", so `..` is turned down for being in the path at all,
  // not for where it leads.
  EXPECT_EQ(error_text(call("read_file", "attachments/../../x", kRead, {{"baseDir", 14}})),
            "Unsafe PathBuf: cannot traverse directory, rewrite the path without the use of `../`");
  EXPECT_EQ(error_text(call("exists", "x", kNone, {{"baseDir", 11}})), "unsupported base directory: 11");
  // The 20 bytes are 11 for "attachments", the NUL and 8 more. A C call would stop at the NUL, and
  // the recursive remove would then take the whole attachments folder instead of one picture.
  EXPECT_EQ(error_text(call("remove", std::string("attachments\0/p/a.jpg", 20), kNone, {{"baseDir", 14}, {"recursive", true}})),
            "invalid arguments for plugin:fs|remove: `path` may not hold a NUL character");
  // Here the NUL arrives as %00 in the header, so the check has to come after decoding.
  EXPECT_EQ(error_text(write((data_ / "x").string() + std::string("\0y", 2), "x")),
            "invalid arguments for plugin:fs|write_file: `path` may not hold a NUL character");
  EXPECT_FALSE(stdfs::exists(elsewhere));

  // Whole-file commands reach Documents; a file picked for saving can be written, not read.
  EXPECT_EQ(ok_json(write(in_documents, "book")), nullptr);
  // Takes the place of a save dialog: the same write that was refused above now succeeds.
  scopes_.grant_write(elsewhere);
  EXPECT_EQ(ok_json(write(elsewhere, "picked")), nullptr);
  EXPECT_EQ(error_text(call("read_file", elsewhere, kRead)), "forbidden path: " + elsewhere);
  scopes_.grant_read(elsewhere);
  EXPECT_EQ(call("read_file", elsewhere, kRead).body, "picked");
}

TEST_F(FsServiceTest, ReadsRefuseWhatIsNoRegularFileOrTooLargeWithoutWaiting) {
  const auto fifo = data_ / "pipe";
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
  // The service must find out the file type without that wait.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto large = data_ / "large.plinvoro";
  { std::ofstream(large) << "x"; }
  stdfs::resize_file(large, services::fs_ops::kMaxReadBytes + 1);  // sparse: nothing is written
  // The grant gets the device past the scope check, so the refusal must come from its type.
  // Reading it to the end would never finish.
  scopes_.grant_read("/dev/zero");
  EXPECT_EQ(error_text(call("read_file", fifo.string(), kRead)), "not a regular file: " + fifo.string());
  EXPECT_EQ(error_text(call("read_text_file", "/dev/zero", kReadText)), "not a regular file: /dev/zero");
  EXPECT_EQ(error_text(call("read_file", large.string(), kRead)),
            "file too large: " + large.string() + " is larger than the 268435456 bytes a read may return");
  EXPECT_EQ(call("read_file", large.string(), kRead).error_kind, ErrorKind::TooLarge);
  // The FIFO held nothing up: the next request is answered (call_service fails after 60 s).
  EXPECT_EQ(ok_json(call("exists", fifo.string(), kNone)), true);
  // The limit itself is allowed: 268435456 bytes are returned in full, while one byte more was
  // refused above.
  stdfs::resize_file(large, services::fs_ops::kMaxReadBytes);
  EXPECT_EQ(call("read_file", large.string(), kRead).body.size(), services::fs_ops::kMaxReadBytes);
}

// A link swapped in between the check and the work never wins: one thread swaps atomically
// (RENAME_EXCHANGE) while requests run, for a bounded number of rounds (400; `make soak` sets
// PLINVORO_SWAP_ROUNDS higher).
class FsSwapRace : public FsServiceTest {
 protected:
  // An unset, non-numeric, zero or negative value falls back to 400, since atoi gives 0 for text
  // without a number.
  const int kRounds = [] {
    const char* rounds = std::getenv("PLINVORO_SWAP_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 400;
  }();
  // Swaps both names in one step, so neither is ever missing and a failed request cannot be blamed
  // on a gap. ASSERT_EQ returns from this function alone; after a failure the swapping loop
  // carries on.
  static void exchange(const stdfs::path& a, const stdfs::path& b) {
    ASSERT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0) << std::strerror(errno);
  }
  // Runs `request` kRounds times while `a` and `b` swap places; returns how often it succeeded.
  template <typename Request>
  int while_swapping(const stdfs::path& a, const stdfs::path& b, Request request) {
    // Written by the test thread and read by the swapper, hence atomic. The swapper looks at it
    // only between pairs of swaps.
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      // An even number of swaps: both names end as they began.
      while (!stop) {
        exchange(a, b);
        exchange(a, b);
      }
    });
    int succeeded = 0;
    for (int i = 0; i < kRounds; ++i) succeeded += request() ? 1 : 0;
    stop = true;
    // Joined before returning, because the thread uses local variables by reference and the
    // callers inspect the folders once they are at rest.
    swapper.join();
    return succeeded;
  }
  stdfs::path outside() const { return folder_.path() / "elsewhere"; }
};

TEST_F(FsSwapRace, AFolderSwappedForALinkOutsideIsNeverReadNorWritten) {
  stdfs::create_directories(data_ / "attachments/p");
  std::ofstream(data_ / "attachments/p/a.jpg") << "inside";
  // The same file name with other content: a read that follows the swapped link succeeds and gives
  // itself away by returning "OUTSIDE".
  std::ofstream(outside() / "a.jpg") << "OUTSIDE";
  stdfs::create_directory_symlink(outside(), data_ / "attachments/swap");
  const auto picture = data_ / "attachments/p/a.jpg";
  int escaped = 0;
  const int reads = while_swapping(data_ / "attachments/p", data_ / "attachments/swap", [&] {
    const auto answer = call("read_file", picture.string(), kRead);
    // A refused read is fine in this race; only the outside content counts as an escape. The
    // return value separately counts the reads that worked.
    escaped += answer.body == "OUTSIDE" ? 1 : 0;
    return answer.kind == ipc::Response::Kind::Bytes;
  });
  EXPECT_EQ(escaped, 0) << "reads that returned the outside file";
  int written = 0;
  for (int i = 0; i < 2; ++i) {  // a new file, then over an existing one
    // A write that followed the link would leave n0.jpg or n1.jpg beside the outside a.jpg, and
    // the count of one entry below would no longer hold.
    written += while_swapping(data_ / "attachments/p", data_ / "attachments/swap", [&] {
      return write((data_ / "attachments/p" / ("n" + std::to_string(i) + ".jpg")).string(), "written").kind ==
             ipc::Response::Kind::Json;
    });
  }
  EXPECT_EQ(slurp(outside() / "a.jpg"), "OUTSIDE");
  EXPECT_EQ(std::distance(stdfs::directory_iterator(outside()), stdfs::directory_iterator()), 1) << "nothing landed outside";
  // Both outcomes happened, so the swaps did race the requests.
  EXPECT_GT(reads, 0);
  EXPECT_GT(written, 0);
}

TEST_F(FsSwapRace, PickedFilesAreReadAndWrittenOnlyAsPicked) {
  const auto picked = outside() / "picked.json";
  const auto saved = outside() / "saved.json";
  const auto secret = folder_.path() / "secret.txt";
  std::ofstream(picked) << "picked";
  std::ofstream(saved) << "saved";
  std::ofstream(secret) << "SECRET";
  std::ofstream(outside() / "other.json") << "OTHER";
  stdfs::create_symlink(secret, outside() / "link");
  // Both grants are made while the names still lead to the picked files. After a swap the path is
  // the same but the file is another, so matching the path alone would not be enough.
  scopes_.grant_read(picked);
  scopes_.grant_write(saved);
  // A link to a secret file, and another regular file renamed in its place.
  for (const char* swap : {"link", "other.json"}) {
    int wrong = 0;
    const int reads = while_swapping(picked, outside() / swap, [&] {
      const auto answer = call("read_file", picked.string(), kRead);
      // other.json is a regular file under the picked name, so refusing links does not cover it:
      // any successful answer other than "picked" is wrong.
      wrong += answer.kind == ipc::Response::Kind::Bytes && answer.body != "picked" ? 1 : 0;
      return answer.kind == ipc::Response::Kind::Bytes;
    });
    EXPECT_EQ(wrong, 0) << swap << ": reads that returned another file";
    EXPECT_GT(reads, 0) << swap;
  }
  const int writes = while_swapping(saved, outside() / "link", [&] {
    return write(saved.string(), "new").kind == ipc::Response::Kind::Json;
  });
  EXPECT_GT(writes, 0);
  // Following the swapped link even once would have put "new" into this file.
  EXPECT_EQ(slurp(secret), "SECRET");
  EXPECT_FALSE(stdfs::is_symlink(secret));
}

TEST(FsPercentDecode, DecodesOrRefuses) {
  EXPECT_EQ(ipc::percent_decode("%2Fhome%2F%E5%B7%A5%20a"), "/home/工 a");
  EXPECT_EQ(ipc::percent_decode("plain"), "plain");
  // A cut-off escape and one with no hex digits refuse the whole text; neither is passed through
  // as literal characters.
  EXPECT_EQ(ipc::percent_decode("%2"), std::nullopt);
  EXPECT_EQ(ipc::percent_decode("%zz"), std::nullopt);
}

}  // namespace
}  // namespace plinvoro
