// The files the application keeps open, as the page's file commands meet them: the loaded
// database and its journals are refused to every command that would change them, and free again
// once the page closed the database (as a restore does).
#include "permissions/held_files.h"

#include <filesystem>
#include <fstream>

#include "service_test_support.h"
#include "services/fs/fs_service.h"
#include "services/sql/sql_service.h"

namespace plinvoro {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::call_service;
using testing_support::error_text;
using testing_support::ok_json;

constexpr const char* kDb = "sqlite:plinvoro.db";

class HeldFilesTest : public ::testing::Test {
 protected:
  HeldFilesTest() : data_(folder_.path() / "data"), scopes_(data_, std::vector<fs::path>{}), files_(scopes_, &held_) {
    fs::create_directories(data_);
    services::sql::SqlService::Options options;
    options.data_dir = data_;
    options.held = &held_;
    sql_.emplace(std::move(options));
  }

  json sql(std::string_view command, const std::string& query) {
    return ok_json(call_service(*sql_, command, json{{"db", kDb}, {"query", query}, {"values", json::array()}}));
  }
  ipc::Response file(std::string_view command, const json& arguments) { return call_service(files_, command, arguments); }
  ipc::Response write(const fs::path& path) {
    return call_service(files_, "write_file", std::string("x"), {}, {{"x-plinvoro-path", path.string()}});
  }

  testing_support::TempFolder folder_;
  fs::path data_;
  permissions::HeldFiles held_;
  permissions::FileScopes scopes_;
  services::fs::FsService files_;
  std::optional<services::sql::SqlService> sql_;
};

TEST_F(HeldFilesTest, TheOpenDatabaseAndItsJournalsCannotBeChangedUntilClosed) {
  EXPECT_EQ(ok_json(call_service(*sql_, "load", json{{"db", kDb}})), kDb);
  sql("execute", "PRAGMA journal_mode = WAL");
  sql("execute", "CREATE TABLE t (v INTEGER)");
  sql("execute", "INSERT INTO t VALUES (1)");
  std::ofstream(data_ / "spare") << "spare";

  const std::string in_use = "(in use by the running application)";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const fs::path held = data_ / ("plinvoro.db" + std::string(suffix));
    const json refused[] = {
        {"remove", {{"path", held}}},
        {"rename", {{"path", held}, {"newPath", data_ / "moved"}}},
        {"rename", {{"path", data_ / "spare"}, {"newPath", held}}},
        {"mkdir", {{"path", held / "inside"}, {"options", {{"recursive", true}}}}},
    };
    for (const auto& command : refused) {
      EXPECT_NE(error_text(file(command[0].get<std::string>(), command[1])).find(in_use), std::string::npos)
          << command.dump();
    }
    EXPECT_NE(error_text(write(held)).find(in_use), std::string::npos) << held;
  }
  // Nor the folder that holds them; making it again changes nothing, reading and looking stay
  // open, and neighbours are free.
  EXPECT_NE(error_text(file("remove", {{"path", data_}, {"options", {{"recursive", true}}}})).find(in_use),
            std::string::npos);
  EXPECT_EQ(ok_json(file("mkdir", {{"path", data_}, {"options", {{"recursive", true}}}})), nullptr);
  EXPECT_EQ(ok_json(file("exists", {{"path", data_ / "plinvoro.db-wal"}})), true);
  EXPECT_EQ(file("read_file", {{"path", data_ / "plinvoro.db"}}).kind, ipc::Response::Kind::Bytes);
  EXPECT_EQ(ok_json(write(data_ / "plinvoro.db-walx")), nullptr);
  EXPECT_EQ(ok_json(file("rename", {{"path", data_ / "spare"}, {"newPath", data_ / "plinvoro.db-old"}})), nullptr);

  sql("execute", "INSERT INTO t VALUES (2)");
  EXPECT_EQ(sql("select", "SELECT COUNT(*) AS n FROM t"), json::parse(R"([{"n":2}])"));

  // Closed, as before a restore: its journals may go and the file may be replaced.
  EXPECT_EQ(ok_json(call_service(*sql_, "close", json{{"db", kDb}})), true);
  EXPECT_EQ(ok_json(write(data_ / "plinvoro.db-journal")), nullptr);
  EXPECT_EQ(ok_json(file("remove", {{"path", data_ / "plinvoro.db-journal"}})), nullptr);
  EXPECT_EQ(ok_json(file("rename", {{"path", data_ / "plinvoro.db"}, {"newPath", data_ / "plinvoro.db-keep"}})), nullptr);
  EXPECT_EQ(ok_json(file("rename", {{"path", data_ / "plinvoro.db-keep"}, {"newPath", data_ / "plinvoro.db"}})), nullptr);
  // Loaded again, held again.
  EXPECT_EQ(ok_json(call_service(*sql_, "load", json{{"db", kDb}})), kDb);
  EXPECT_NE(error_text(file("remove", {{"path", data_ / "plinvoro.db"}})).find(in_use), std::string::npos);
  EXPECT_EQ(sql("select", "SELECT COUNT(*) AS n FROM t"), json::parse(R"([{"n":2}])"));
}

}  // namespace
}  // namespace plinvoro
