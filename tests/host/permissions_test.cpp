/*
 * Checks the two gates in front of the services: which commands a window may call, and which file
 * paths may be touched. Command tests send requests through a real dispatcher into recording or
 * throwing services, while path tests ask the context's file scopes directly. Both work on one
 * context built over a temporary home, so no real user folder is involved. The last test covers
 * how the user's folders are found from the environment and the user-dirs file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/context.h"
#include "core_temp_dir.h"
#include "host_commands/host_commands.h"
#include "ipc/dispatcher.h"

namespace plinvoro {
namespace {

using permissions::Access;
using testing::CoreTempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Records what reached it, so routing and scope numbers can be checked.
class RecordingService : public ipc::Service {
 public:
  RecordingService(std::string name, std::vector<std::string> commands)
      : name_(std::move(name)), commands_(std::move(commands)) {}
  std::string_view name() const override { return name_; }
  // The views point into `commands_`, so they hold only while this service lives and the list
  // stays unchanged.
  std::vector<std::string_view> commands() const override { return {commands_.begin(), commands_.end()}; }
  void call(const ipc::Call& call, ipc::Reply reply) override {
    last_command = std::string(call.command);
    // Copied, because the test reads the numbers after the call has ended.
    last_scopes.assign(call.scopes.begin(), call.scopes.end());
    reply(ipc::Response::json("ran"));
  }
  std::string last_command;
  std::vector<int> last_scopes;

 private:
  std::string name_;
  std::vector<std::string> commands_;
};

// Fails in two ways: `execute` answers first and then throws, `select` throws without having
// answered.
class ThrowingService : public ipc::Service {
 public:
  std::string_view name() const override { return "sql"; }
  std::vector<std::string_view> commands() const override { return {"execute", "select"}; }
  void call(const ipc::Call& call, ipc::Reply reply) override {
    if (call.command == "execute") reply(ipc::Response::error("answered"));
    throw std::runtime_error("the service failed");
  }
};

class Permissions : public ::testing::Test {
 protected:
  // The environment and folders must be complete before `Context::build`, and the context must
  // exist before the dispatcher and the host commands that are built from it.
  void SetUp() override {
    env.home = dir.path().string();
    env.xdg_data_home = (dir / "data").string();
    env.xdg_state_home = (dir / "state").string();
    env.xdg_config_home = (dir / "config").string();
    env.user_dir_overrides["XDG_DOCUMENTS_DIR"] = (dir / "Documents").string();
    fs::create_directories(dir / "Documents");
    fs::create_directories(dir / "data/com.varumbo.plinvoro");
    context = app::Context::build(env, assets::AssetSet::from_files({}));
    dispatcher = std::make_unique<ipc::Dispatcher>(*context);
    auto fs_service = std::make_unique<RecordingService>(
        "fs", std::vector<std::string>{"read", "read_file", "write_file", "read_dir", "mkdir", "remove"});
    // Taken before the move: the dispatcher owns the service from the next line on, and this
    // pointer is valid only as long as the dispatcher is.
    fs_recorder = fs_service.get();
    dispatcher->add_service(std::move(fs_service));
    dispatcher->add_service(
        std::make_unique<RecordingService>("window", std::vector<std::string>{"title", "set_title", "show"}));
    dispatcher->add_service(std::make_unique<ThrowingService>());
    dispatcher->add_service(std::make_unique<host_commands::HostCommandService>(*context));
  }

  ipc::Response call(const std::string& command, const std::string& window = "main") {
    // If no reply comes, this text is returned as an error, so a lost answer fails the test
    // visibly. The answer is read as soon as `dispatch` returns, so a reply has to arrive during
    // that call.
    ipc::Response answer = ipc::Response::error("no answer");
    ipc::Request request;
    request.command = command;
    request.window_label = window;
    dispatcher->dispatch(request, [&](ipc::Response r) { answer = std::move(r); });
    return answer;
  }

  // The refusal's text; empty when admitted.
  std::string check(const fs::path& path, Access access, std::vector<int> scopes = {}) {
    return context->file_scopes().check(path, access, scopes).error();
  }

  CoreTempDir dir;
  app::Environment env;
  // Declared before `dispatcher` so that it is destroyed after it; the dispatcher and its services
  // were built from this object.
  std::unique_ptr<app::Context> context;
  std::unique_ptr<ipc::Dispatcher> dispatcher;
  RecordingService* fs_recorder = nullptr;
};

TEST_F(Permissions, CommandRefusalsAndRouting) {
  // The two messages show the order of the checks. `plugin:log|log` is refused by the ACL although
  // no log service was added, so permission is decided before a service is looked up.
  // `plugin:menu|new` passes that gate and only then turns out to have no service.
  struct Case {
    const char* command;
    const char* answer;
  } cases[] = {
      {"plugin:fs|read", "Command plugin:fs|read not allowed by ACL"},
      {"plugin:fs|seek", "Command plugin:fs|seek not allowed by ACL"},
      {"plugin:window|show", "Command plugin:window|show not allowed by ACL"},
      {"plugin:window|set_size", "Command plugin:window|set_size not allowed by ACL"},
      {"plugin:log|log", "Command plugin:log|log not allowed by ACL"},
      {"plugin:nothing|here", "Command plugin:nothing|here not found"},
      {"plugin:menu|new", "Command plugin:menu|new not found"},  // allowed, but no such service here
      {"something_else", "Command something_else not found"},
      {"Support_log", "Command Support_log not found"},
      {"plugin:host|support_log", "Command plugin:host|support_log not found"},  // bare names only
  };
  for (const auto& c : cases) {
    const auto answer = call(c.command);
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(answer.body, c.answer);
  }
  EXPECT_TRUE(call("plugin:window|set_title").ok());
  // The same command was just admitted for `main`, so the permission depends on the window label
  // as well as the command.
  EXPECT_EQ(call("plugin:window|set_title", "other").body, "Command plugin:window|set_title not allowed by ACL");
  EXPECT_TRUE(call("support_log_tail").ok());  // in no table, always callable
}

TEST_F(Permissions, EveryCallIsAnsweredExactlyOnceEvenWhenAServiceThrows) {
  for (auto [command, answer] : {std::pair{"plugin:sql|execute", "answered"}, {"plugin:sql|select", "the service failed"}}) {
    // A list instead of a single value, so that a second reply would show up as a second entry.
    // For `execute` the exception after the reply must add nothing; for `select` the exception's
    // text becomes the one answer.
    std::vector<std::string> answers;
    ipc::Request request;
    request.command = command;
    dispatcher->dispatch(request, [&](ipc::Response r) { answers.push_back(r.body); });
    EXPECT_EQ(answers, std::vector<std::string>{answer});
  }
}

TEST_F(Permissions, ScopeNumbersReachTheService) {
  ASSERT_TRUE(call("plugin:fs|write_file").ok());
  EXPECT_EQ(fs_recorder->last_command, "write_file");
  // The dispatcher supplies these numbers from the permissions, not the caller: 4 for
  // `write_file`, 2 for `read_file`, and an empty list for `read_dir`.
  EXPECT_EQ(fs_recorder->last_scopes, std::vector<int>{4});
  ASSERT_TRUE(call("plugin:fs|read_file").ok());
  EXPECT_EQ(fs_recorder->last_scopes, std::vector<int>{2});
  ASSERT_TRUE(call("plugin:fs|read_dir").ok());
  EXPECT_TRUE(fs_recorder->last_scopes.empty());
}

// 118 keys of the platform's services and the SQL batch command.
TEST_F(Permissions, TheSetHoldsAllCommandKeys) { EXPECT_EQ(context->permissions().size(), 121u); }

TEST_F(Permissions, DataFolderDocumentsAndElsewhere) {
  const fs::path data = context->data_dir();
  const fs::path docs = dir / "Documents";
  const fs::path elsewhere = dir / "elsewhere/book.xlsx";
  const std::string forbidden = "forbidden path: ";
  // Inside the data folder no scope number is needed, not even for removing.
  EXPECT_EQ(check(data / "backups", Access::Other), "");       // mkdir
  EXPECT_EQ(check(data / "a/b.jpg", Access::Remove), "");
  EXPECT_EQ(check(docs / "work/book.xlsx", Access::Write, {4}), "");
  EXPECT_EQ(check(docs / "book.xlsx", Access::Read, {2}), "");
  EXPECT_EQ(check(docs, Access::Read), forbidden + docs.string());       // read_dir has no scope
  // The scope that admits writing this very file does not extend to removing it.
  EXPECT_EQ(check(docs / "book.xlsx", Access::Remove, {4}), forbidden + (docs / "book.xlsx").string());
  EXPECT_EQ(check(elsewhere, Access::Write, {4}), forbidden + elsewhere.string());
  EXPECT_EQ(check("relative/file", Access::Read, {2}), forbidden + "relative/file");
  // A path with `..` gets its own message instead of the usual "forbidden path" one.
  EXPECT_EQ(check(data / "../escape", Access::Read, {2}),
            "Unsafe PathBuf: cannot traverse directory, rewrite the path without the use of `../`");
  // A folder that only starts like the data folder is not inside it.
  EXPECT_NE(check(fs::path(data.string() + "-other/x"), Access::Read), "");
}

TEST_F(Permissions, SymlinksCannotLeaveAScope) {
  fs::create_directories(dir / "secret");
  write_file(dir / "secret/key", "k");
  fs::create_directory_symlink(dir / "secret", dir / "Documents/link");
  fs::create_symlink(dir / "secret/key", context->data_dir() / "key");
  // By its text this path lies in Documents; it is refused because the link in the middle leads to
  // `secret`.
  EXPECT_NE(check(dir / "Documents/link/key", Access::Read, {2}), "");
  // The file does not exist yet, so the decision has to rest on where its existing parent folder
  // really is.
  EXPECT_NE(check(dir / "Documents/link/new.txt", Access::Write, {3}), "");
  // A dangling link would create its target outside on write.
  fs::create_symlink(dir / "secret/created", dir / "Documents/dangling.txt");
  EXPECT_NE(check(dir / "Documents/dangling.txt", Access::Write, {3}), "");
  // Links that stay inside are fine.
  fs::create_directories(dir / "Documents/real");
  // The relative target is resolved from the link's own folder, so `alias` leads to
  // `Documents/real`.
  fs::create_directory_symlink("real", dir / "Documents/alias");
  EXPECT_EQ(check(dir / "Documents/alias/book.xlsx", Access::Write, {4}), "");
  // The data folder's free access does not cover a link pointing out of it, even for removing.
  EXPECT_NE(check(context->data_dir() / "key", Access::Remove), "");
}

TEST_F(Permissions, DialogPicksGrantExactlyThatFile) {
  const fs::path opened = dir / "elsewhere/budget.csv";
  const fs::path saved = dir / "elsewhere/out.xlsx";
  write_file(opened, "x");
  context->file_scopes().grant_read(opened);
  // The file does not exist at this point; a save pick has to be grantable before anything is
  // written.
  context->file_scopes().grant_write(saved);
  EXPECT_EQ(check(opened, Access::Read), "");
  // A read grant also covers `Access::Other`.
  EXPECT_EQ(check(opened, Access::Other), "");
  EXPECT_NE(check(opened, Access::Write, {4}), "");  // an open pick only reads
  EXPECT_EQ(check(saved, Access::Write, {4}), "");
  EXPECT_NE(check(saved, Access::Read, {2}), "");    // a save pick only writes
  EXPECT_NE(check(saved, Access::Remove), "");
  EXPECT_NE(check(dir / "elsewhere/other.csv", Access::Read), "");
  // Replacing the picked file by a link elsewhere does not carry the grant along.
  write_file(dir / "secret/key", "k");
  // The path text stays the same while its target changes, so a grant compared by name alone would
  // wrongly admit `secret/key`.
  fs::remove(opened);
  fs::create_symlink(dir / "secret/key", opened);
  EXPECT_NE(check(opened, Access::Read), "");
}

TEST(UserFolders, FromTheEnvironmentOrUserDirsFile) {
  CoreTempDir dir;
  const std::string home = (dir / "home").string();
  write_file(dir / "config/user-dirs.dirs",
             "# written by xdg-user-dirs-update\n"
             "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"
             "XDG_DOWNLOAD_DIR=\"$HOME\"\n"
             "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n");
  app::Environment env;
  env.home = home;
  env.xdg_config_home = (dir / "config").string();
  // Documents comes first although the file lists the desktop first, so the order is not the
  // file's. The download folder equals home and is left out.
  EXPECT_EQ(app::user_folders(env),
            (std::vector<fs::path>{fs::path(home) / "ドキュメント", fs::path(home) / "デスクトップ"}));

  // The environment wins; relative folders and folders at or above home are dropped.
  env.user_dir_overrides = {{"XDG_DOCUMENTS_DIR", "Documents"},
                            {"XDG_DOWNLOAD_DIR", dir.path().string()},
                            {"XDG_DESKTOP_DIR", home + "/"}};
  // Each entry is dropped for its own reason: "Documents" is relative, the temporary folder is the
  // parent of home, and home with a trailing slash is still home. The usable folders in the file
  // do not step in for dropped overrides.
  EXPECT_TRUE(app::user_folders(env).empty());
}

}  // namespace
}  // namespace plinvoro
