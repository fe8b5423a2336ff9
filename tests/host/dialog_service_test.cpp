/*
 * Sends commands to the dialog service and checks the JSON, the error text or the change in file
 * scopes that results. A test queue stands in for the user, so an answer has to be pushed before
 * the command that consumes it. The service works on the fixture's own FileScopes object, which is
 * how a test can ask afterwards what a picked path may be used for. The later tests swap the queue
 * for a presenter that holds its callbacks or for one that shows no dialogs, and the last one
 * checks only the file name helpers.
 */
#include "services/dialog/dialog_service.h"

#include "service_test_support.h"
#include "gui/gtk_presenter.h"
#include "services/dialog/test_queue.h"

namespace plinvoro {
namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;
using permissions::Access;
using services::dialog::DialogService;
using services::dialog::DialogTestQueue;
using testing_support::call_service;
using testing_support::error_text;
using testing_support::ok_json;

class DialogServiceTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: folder_ gives scopes_ its path, and service_ needs
  // both scopes_ and queue_, so the declarations below must keep this order.
  DialogServiceTest()
      : scopes_(folder_.path() / "data", std::vector<stdfs::path>{}),
        queue_(std::make_shared<DialogTestQueue>()),
        service_(scopes_, queue_) {}

  // Queues exactly one answer before the command goes out. The wrapping array is the list of
  // answers, so a null answer still counts as one entry.
  ipc::Response ask(std::string_view command, const json& arguments, const json& answer) {
    queue_->push(json::array({answer}));
    return call_service(service_, command, arguments);
  }

  testing_support::TempFolder folder_;
  permissions::FileScopes scopes_;
  std::shared_ptr<DialogTestQueue> queue_;
  DialogService service_;
};

TEST_F(DialogServiceTest, MessageAnswersTheClickedLabelAndClosingIsTheNegativeOne) {
  struct Case {
    json buttons;
    json clicked;  // null: the box was closed
    const char* answer;
  };
  // Built-in sets are a plain name, custom ones an object from the set's name to its labels.
  // Closing answers the last label: "No" for YesNo, the second of two, the third of three, or the
  // only one.
  const Case cases[] = {
      {nullptr, "Ok", "Ok"},
      {nullptr, nullptr, "Ok"},
      {"YesNo", "Yes", "Yes"},
      {"YesNo", nullptr, "No"},
      {{{"OkCustom", "閉じる"}}, nullptr, "閉じる"},
      {{{"OkCancelCustom", {"削除", "やめる"}}}, "削除", "削除"},
      {{{"OkCancelCustom", {"削除", "やめる"}}}, nullptr, "やめる"},
      {{{"YesNoCancelCustom", {"保存", "破棄", "戻る"}}}, "破棄", "破棄"},
      {{{"YesNoCancelCustom", {"保存", "破棄", "戻る"}}}, nullptr, "戻る"},
  };
  for (const Case& c : cases) {
    json arguments = {{"message", "本当に削除しますか？"}, {"title", "確認"}, {"kind", "warning"}};
    // A null set is left out of the arguments altogether, so these rows exercise the default box
    // with its single "Ok".
    if (!c.buttons.is_null()) arguments["buttons"] = c.buttons;
    EXPECT_EQ(ok_json(ask("message", arguments, c.clicked)), c.answer) << c.buttons.dump();
  }
  EXPECT_EQ(queue_->take_requests().size(), std::size(cases));

  EXPECT_EQ(error_text(ask("message", {{"message", "m"}, {"buttons", "YesNo"}}, "Ok")),
            R"(the answer "Ok" is no button of this box)");
  EXPECT_EQ(error_text(call_service(service_, "message", json{{"message", "m"}, {"buttons", "OkCancel"}})),
            "invalid arguments for plugin:dialog|message: unknown `buttons`");
  // Valid arguments this time, so the call gets as far as the queue, which must be empty: each
  // earlier answer has been consumed.
  EXPECT_EQ(error_text(call_service(service_, "message", json{{"message", "m"}})),
            "no test answer queued for plugin:dialog|message");
}

TEST_F(DialogServiceTest, PickedPathsJoinTheFileScopes) {
  const stdfs::path picked = folder_.path() / "elsewhere" / "budget.json";
  const stdfs::path saved = folder_.path() / "elsewhere" / "plan";
  const json filters = {{{"name", "Excel ワークブック"}, {"extensions", {"xlsx"}}}};
  EXPECT_FALSE(scopes_.check(picked, Access::Read, {}).ok());

  EXPECT_EQ(ok_json(ask("open", {{"options", {{"title", "取込"}, {"filters", filters}}}}, picked.string())),
            picked.string());
  // Opening grants reading alone; the save below grants writing, and only under the completed
  // name.
  EXPECT_TRUE(scopes_.check(picked, Access::Read, {}).ok());
  EXPECT_FALSE(scopes_.check(picked, Access::Write, {}).ok());

  // A name typed without an extension gets the filter's; the granted path is the one answered.
  EXPECT_EQ(ok_json(ask("save", {{"options", {{"defaultPath", "plan.xlsx"}, {"filters", filters}}}}, saved.string())),
            saved.string() + ".xlsx");
  EXPECT_TRUE(scopes_.check(saved.string() + ".xlsx", Access::Write, {}).ok());
  EXPECT_FALSE(scopes_.check(saved, Access::Write, {}).ok());

  // With `multiple` even one picked path is answered as a list.
  EXPECT_EQ(ok_json(ask("open", {{"options", {{"multiple", true}}}}, picked.string())), json::array({picked.string()}));
  EXPECT_EQ(ok_json(ask("save", json::object(), nullptr)), nullptr);
  // An object with `error` makes the queue fail the dialog, and its text reaches the caller
  // unchanged; the null above is a cancel and no error.
  EXPECT_EQ(error_text(ask("open", json::object(), {{"error", "portal failed"}})), "portal failed");
}

TEST_F(DialogServiceTest, OneDialogAtATime) {
  // A presenter that keeps its dialogs open until the test closes them.
  struct Held : services::dialog::DialogPresenter {
    std::vector<services::dialog::DialogDone> open;
    void present(const services::dialog::DialogRequest&, services::dialog::DialogDone done) override {
      open.push_back(std::move(done));
    }
  };
  auto held = std::make_shared<Held>();
  DialogService service(scopes_, held);
  std::vector<std::string> answers;
  const auto record = [&](ipc::Response response) { answers.push_back(response.body); };
  for (const char* message : {"first", "second"}) {
    ipc::Request request{"plugin:dialog|message", json{{"message", message}}.dump(), {}};
    service.call(ipc::Call{"message", request, {}}, record);
  }
  ASSERT_EQ(held->open.size(), 1u) << "the second box waits for the first";
  held->open[0](services::dialog::DialogAnswer{"Ok", 0});
  ASSERT_EQ(held->open.size(), 2u);
  held->open[1](services::dialog::DialogAnswer{nullptr, 0});
  // Bodies are JSON text, hence the inner quotes. The second box was closed with null and still
  // answers "Ok", its only button.
  EXPECT_EQ(answers, (std::vector<std::string>{R"("Ok")", R"("Ok")"}));
}

TEST(DialogWithoutWindow, FailsWithAClearText) {
  testing_support::TempFolder folder;
  permissions::FileScopes scopes(folder.path(), std::vector<stdfs::path>{});
  DialogService service(scopes, std::make_shared<services::dialog::UnavailablePresenter>());
  EXPECT_EQ(error_text(call_service(service, "open", json::object())), services::dialog::kDialogsUnavailable);
}

TEST(DialogFileNames, SavedNamesGetTheChosenFiltersExtension) {
  using services::dialog::with_filter_extension;
  const std::vector<services::dialog::FileFilter> filters = {{"Excel", {"xlsx"}}, {"Backup", {"db"}}};
  EXPECT_EQ(with_filter_extension("/home/u/plan", filters, 0), "/home/u/plan.xlsx");
  EXPECT_EQ(with_filter_extension("/home/u/plan", filters, 1), "/home/u/plan.db");
  EXPECT_EQ(with_filter_extension("/home/u/plan.v2.xlsx", filters, 0), "/home/u/plan.v2.xlsx");
  // Only the last path component is searched for an extension, so the dot in the folder "u.d" does
  // not stop ".xlsx" from being added.
  EXPECT_EQ(with_filter_extension("/home/u.d/plan", filters, 0), "/home/u.d/plan.xlsx");
  EXPECT_EQ(with_filter_extension("/home/u/plan", {{"All", {"*"}}}, 0), "/home/u/plan");
  EXPECT_EQ(with_filter_extension("/home/u/plan", {}, 0), "/home/u/plan");
  // Each letter becomes a class of both cases, so the pattern also matches a name such as
  // PLAN.XLSX.
  EXPECT_EQ(gui::extension_pattern("xlsx"), "*.[xX][lL][sS][xX]");
}

}  // namespace
}  // namespace plinvoro
