// The data folder as the real executable (serve mode) works in it: reached through a link, and
// held by its lock whatever the page's file commands do.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "serve_mode_support.h"

namespace plinvoro {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kProject = "0b3c1f5e-8a41-4c1e-9d55-2f6a7b8c9d0e";

// The per-user data folder lies on "another disk": XDG_DATA_HOME is a link to it.
class LinkedDataFolder : public testing::ServeMode {
 protected:
  void before_start() override {
    const fs::path data = real_data();
    fs::create_directories(dir / "disk");
    fs::create_directory_symlink(dir / "disk", dir / "data");
    // An import killed after its rows were committed, before its pictures' folder was moved.
    sqlite3* db = nullptr;
    fs::create_directories(data);
    ASSERT_EQ(sqlite3_open((data / "plinvoro.db").c_str(), &db), SQLITE_OK);
    const std::string rows = "CREATE TABLE projects (id TEXT PRIMARY KEY); INSERT INTO projects VALUES ('" + kProject + "');";
    EXPECT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const fs::path staging = data / "attachments" / (".import-" + kProject);
    testing::write_file(staging / "photo.jpg", "jpeg");
    fs::last_write_time(staging, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  }
  fs::path real_data() const { return fs::canonical(dir.path()) / "disk/com.varumbo.plinvoro"; }
};

TEST_F(LinkedDataFolder, AnImportCutShortAfterItsCommitIsSettledAtTheNextStart) {
  // Settled before the address line was printed.
  EXPECT_EQ(testing::read_file(real_data() / "attachments" / kProject / "photo.jpg"), "jpeg");
  EXPECT_FALSE(fs::exists(real_data() / "attachments" / (".import-" + kProject)));

  // The page is told the resolved folder, and its file commands work there.
  const std::string auth = "X-Plinvoro-Token: " + token + "\r\n";
  const auto folder = request(ipc("plugin:path|resolve_directory", R"({"directory":14,"path":""})", auth));
  EXPECT_EQ(json::parse(folder.body), real_data().string()) << folder.body;
  const json moved = {{"path", "attachments/" + kProject + "/photo.jpg"}, {"options", {{"baseDir", 14}}}};
  EXPECT_EQ(request(ipc("plugin:fs|exists", moved.dump(), auth)).body, "true");
}

class LockThroughFileCommands : public testing::ServeMode {
 protected:
  testing::HttpReply call(const std::string& command, const std::string& body, const std::string& headers = "") {
    return request(ipc(command, body, "X-Plinvoro-Token: " + token + "\r\n" + headers));
  }
  fs::path data() const { return dir / "data/com.varumbo.plinvoro"; }
};

TEST_F(LockThroughFileCommands, NoCommandFreesTheLockForASecondStart) {
  const std::string lock = (data() / "instance.lock").string();
  std::ofstream((data() / "spare").c_str()) << "x";
  struct Case {
    std::string command, body, headers;
  } cases[] = {
      {"plugin:fs|remove", json{{"path", lock}}.dump(), ""},
      {"plugin:fs|rename", json{{"path", lock}, {"newPath", (data() / "moved").string()}}.dump(), ""},
      {"plugin:fs|write_file", "x", "x-plinvoro-path: " + lock + "\r\n"},
      {"plugin:fs|remove", json{{"path", data().string()}, {"options", {{"recursive", true}}}}.dump(), ""},
  };
  for (const auto& c : cases) {
    const auto reply = call(c.command, c.body, c.headers);
    EXPECT_NE(reply.status, 200) << c.command << " " << c.body;
    EXPECT_NE(reply.body.find("in use by the running application"), std::string::npos) << reply.body;
    // The first instance still holds the folder: the second hands over to it and ends.
    const auto [code, err] = start_again();
    EXPECT_EQ(code, 0) << c.command << ": " << err;
    EXPECT_NE(err.find("handed over"), std::string::npos) << err;
  }
  EXPECT_TRUE(fs::exists(data() / "instance.lock"));
  EXPECT_TRUE(fs::exists(data() / "spare"));
}

}  // namespace
}  // namespace plinvoro
