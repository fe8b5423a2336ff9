// The GTK dialogs themselves; skipped without a display (run under xvfb-run to include them).
#include <gtk/gtk.h>

#include <chrono>
#include <fstream>

#include "main_loop.h"
#include "service_test_support.h"
#include "services/dialog/dialog_request.h"
#include "gui/gtk_presenter.h"

namespace plinvoro {
namespace {

using nlohmann::json;
using services::dialog::DialogAnswer;
using services::dialog::DialogRequest;

// Uses the service's own parser, so the presenter gets a request of the form it gets in the
// program. The command must name a known dialog kind, because the lookup is dereferenced at once.
DialogRequest request_of(std::string_view command, const json& arguments) {
  auto request = services::dialog::parse_dialog_request(*services::dialog::dialog_kind(command), arguments);
  EXPECT_TRUE(request) << request.error();
  return *request;
}

bool spin_until(const auto& done, int seconds = 5) { return ::plinvoro::testing::spin_until(done, seconds); }

// Lets a freshly shown dialog finish loading (a file chooser reads its folder first).
void settle() {
  // The main loop has to keep running during these 300 ms, since the chooser loads its folder from
  // there; a plain sleep would only delay the loading.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  spin_until([&] { return std::chrono::steady_clock::now() >= until; });
}

// Returns the last visible top-level window of the given type, or null. `type` must be the GType
// of Widget, because the static_cast relies on that check alone.
template <typename Widget>
Widget* find_toplevel(GType type) {
  GList* windows = gtk_window_list_toplevels();
  Widget* found = nullptr;
  for (GList* item = windows; item; item = item->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(item->data, type) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = static_cast<Widget*>(item->data);
    }
  }
  // Only the list belongs to the caller. The windows in it are not owned here, so `found` stays
  // usable afterwards.
  g_list_free(windows);
  return found;
}

class GtkDialogs : public ::testing::Test {
 protected:
  // gtk_init would end the program without a display, whereas the check variant returns false and
  // lets the test be skipped. presenter_ is built before SetUp runs, so its constructor must not
  // need an initialised GTK.
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  }
  gui::GtkPresenter presenter_;
};

TEST_F(GtkDialogs, MessageBoxShowsPlainTextAndAnswersTheClickedButton) {
  // Would come out changed if it were used as a printf format or read as markup: "%s" and "<b>"
  // have to appear exactly as typed.
  const std::string message = "%s <b>100%</b> 削除しますか";
  const auto request = request_of("message", {{"message", message},
                                              {"title", "確認 %d"},
                                              {"kind", "warning"},
                                              {"buttons", {{"OkCancelCustom", {"削除_する", "やめる"}}}}});
  std::optional<DialogAnswer> answer;
  // The callback runs later from the main loop and writes through a reference, so `answer` has to
  // outlive the box.
  presenter_.present(request, [&](Result<DialogAnswer> a) { answer = *std::move(a); });
  GtkMessageDialog* box = nullptr;
  ASSERT_TRUE(spin_until([&] { return (box = find_toplevel<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG)); }));

  gchar* text = nullptr;
  gboolean markup = TRUE;
  // g_object_get returns a newly allocated copy of the text, which is why it is freed after the
  // comparison.
  g_object_get(box, "text", &text, "use-markup", &markup, nullptr);
  EXPECT_EQ(std::string(text), message);
  EXPECT_FALSE(markup);
  g_free(text);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "確認 %d");
  // Response ids are the positions of the labels in the request, so 0 is the first button,
  // "削除_する".
  GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 0);
  ASSERT_NE(ok, nullptr);
  // GTK can use an underscore to mark a keyboard shortcut. Here it belongs to the label and must
  // also come back in the answer.
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(ok)), "削除_する");
  EXPECT_TRUE(gtk_widget_has_default(ok)) << "Enter answers the first button";
  gtk_button_clicked(GTK_BUTTON(ok));
  ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->value, "削除_する");

  // Closing the box answers nothing, which the service turns into the negative button.
  answer.reset();
  presenter_.present(request, [&](Result<DialogAnswer> a) { answer = *std::move(a); });
  ASSERT_TRUE(spin_until([&] { return (box = find_toplevel<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG)); }));
  // This is the response GTK sends when the window is closed, so no button is involved.
  gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
  ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
  EXPECT_TRUE(answer->value.is_null());
}

TEST_F(GtkDialogs, BuiltInButtonsReadJapaneseAndAnswerTheirBuiltInLabels) {
  struct Case {
    json buttons;
    std::vector<std::string> shown;
    std::vector<std::string> answers;
  };
  // What is shown and what is answered differ on purpose: YesNo reads はい and いいえ, but the caller
  // gets "Yes" and "No".
  const std::vector<Case> cases = {{nullptr, {"OK"}, {"Ok"}}, {"YesNo", {"はい", "いいえ"}, {"Yes", "No"}}};
  for (const auto& c : cases) {
    // A click ends the box, so each button gets a fresh one: one box for the default set and two
    // for YesNo.
    for (std::size_t clicked = 0; clicked < c.shown.size(); ++clicked) {
      json arguments = {{"message", "続けますか"}, {"title", "確認"}, {"kind", "info"}};
      if (!c.buttons.is_null()) arguments["buttons"] = c.buttons;
      std::optional<DialogAnswer> answer;
      presenter_.present(request_of("message", arguments), [&](Result<DialogAnswer> a) { answer = *std::move(a); });
      GtkMessageDialog* box = nullptr;
      ASSERT_TRUE(spin_until([&] { return (box = find_toplevel<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG)); }));
      for (std::size_t i = 0; i < c.shown.size(); ++i) {
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), static_cast<gint>(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(std::string(gtk_button_get_label(GTK_BUTTON(button))), c.shown[i]);
      }
      gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), static_cast<gint>(clicked))));
      ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
      EXPECT_EQ(answer->value, c.answers[clicked]);
      // Waits until the old box is gone; otherwise the next round could find it and click a button
      // that has already answered.
      ASSERT_TRUE(spin_until([&] { return find_toplevel<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG) == nullptr; }));
    }
  }
}

TEST_F(GtkDialogs, SaveDialogAnswersTheChosenPathAndFilter) {
  testing_support::TempFolder folder;
  // defaultPath names no existing file. Its last component becomes the suggested name, and the
  // rest is the folder to show.
  const auto request = request_of(
      "save", {{"options",
                {{"title", "Excel 工程表を保存"},
                 {"defaultPath", (folder.path() / "工程表").string()},
                 {"filters", {{{"name", "CSV"}, {"extensions", {"csv"}}},
                              {{"name", "Excel ワークブック"}, {"extensions", {"xlsx"}}}}}}}});
  std::optional<DialogAnswer> answer;
  presenter_.present(request, [&](Result<DialogAnswer> a) { answer = *std::move(a); });
  GtkFileChooserDialog* chooser = nullptr;
  ASSERT_TRUE(spin_until([&] { return (chooser = find_toplevel<GtkFileChooserDialog>(GTK_TYPE_FILE_CHOOSER_DIALOG)); }));
  settle();
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Excel 工程表を保存");
  gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
  EXPECT_STREQ(name, "工程表");
  g_free(name);
  // The user switches to the second filter and saves.
  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
  ASSERT_EQ(g_slist_length(filters), 2u);
  // The chooser lists its filters in the order of the request, so index 1 is the Excel one.
  gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), GTK_FILE_FILTER(g_slist_nth_data(filters, 1)));
  g_slist_free(filters);
  GtkWidget* save = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  ASSERT_NE(save, nullptr);
  gtk_button_clicked(GTK_BUTTON(save));
  ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
  // The path comes back as typed, without ".xlsx", together with the filter's index. Completing
  // the name from these two is left to the service.
  EXPECT_EQ(answer->value, (folder.path() / "工程表").string());
  EXPECT_EQ(answer->filter, 1u);
}

TEST_F(GtkDialogs, SaveDialogAsksBeforeReplacingAFileNamedByTheFilter) {
  testing_support::TempFolder folder;
  // The file on disk has the extension but the typed name will not, so the toolkit sees no
  // conflict and the presenter has to ask by itself.
  std::ofstream(folder.path() / "工程表.xlsx") << "old";
  const auto request = request_of(
      "save", {{"options",
                {{"defaultPath", (folder.path() / "工程表").string()},
                 {"filters", {{{"name", "CSV"}, {"extensions", {"csv"}}},
                              {{"name", "Excel ワークブック"}, {"extensions", {"xlsx"}}}}}}}});
  std::optional<DialogAnswer> answer;
  presenter_.present(request, [&](Result<DialogAnswer> a) { answer = *std::move(a); });

  // Saves "工程表" with the Excel filter, which names an existing file; returns the question.
  const auto save_with_excel_filter = [&](bool shown_again) -> GtkMessageDialog* {
    GtkFileChooserDialog* chooser = nullptr;
    if (!spin_until([&] { return (chooser = find_toplevel<GtkFileChooserDialog>(GTK_TYPE_FILE_CHOOSER_DIALOG)); })) return nullptr;
    settle();
    // Copies the text before freeing it, and turns a null name into an empty one so that it can be
    // compared.
    const auto current_name = [&] {
      gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
      std::string text = name ? name : "";
      g_free(name);
      return text;
    };
    // The toolkit may complete the name to the existing file once the folder has loaded.
    EXPECT_TRUE(current_name().starts_with("工程表")) << current_name();
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
    GtkFileFilter* excel = GTK_FILE_FILTER(g_slist_nth_data(filters, 1));
    g_slist_free(filters);
    // Checked before the filter is set again below; after that the comparison would prove nothing
    // about what the chooser had kept.
    if (shown_again) {
      EXPECT_EQ(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)), excel);
    }
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), excel);
    // As typed: a row picked in the list would put its full name in the entry, and the
    // toolkit would then ask on its own, in a nested loop this test cannot answer.
    for (int tries = 0; tries < 20 && current_name() != "工程表"; ++tries) {
      // The selection is cleared first so that it cannot put the full file name back. Twenty tries
      // of 300 ms bound the wait to about six seconds.
      gtk_file_chooser_unselect_all(GTK_FILE_CHOOSER(chooser));
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), "工程表");
      settle();
    }
    // Records a failure if the toolkit asks after all, and accepts the name so that no nested
    // dialog blocks the test. The plus sign turns the lambda into the plain function pointer that
    // G_CALLBACK needs.
    g_signal_connect(chooser, "confirm-overwrite", G_CALLBACK(+[](GtkFileChooser*, gpointer) {
                       ADD_FAILURE() << "the toolkit asked about a name typed without its extension";
                       return GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
                     }),
                     nullptr);
    gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT)));
    GtkMessageDialog* question = nullptr;
    // The result is not checked here: on a timeout `question` stays null, and the callers assert
    // on that.
    spin_until([&] { return (question = find_toplevel<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG)); });
    return question;
  };

  GtkMessageDialog* question = save_with_excel_filter(false);
  ASSERT_NE(question, nullptr);
  gchar* text = nullptr;
  g_object_get(question, "text", &text, nullptr);
  EXPECT_STREQ(text, "「工程表.xlsx」は既に存在します。置き換えますか？");
  g_free(text);
  // The answer must wait for the question, or the caller could overwrite the file before the user
  // has agreed.
  EXPECT_FALSE(answer.has_value());
  // Declined: the chooser is back with the same name and filter, and nothing was answered.
  gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  question = save_with_excel_filter(true);
  ASSERT_NE(question, nullptr);
  EXPECT_FALSE(answer.has_value());
  gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT)));
  ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
  // Agreeing does not change the form of the answer: still the typed name and filter 1, although
  // the question spoke of "工程表.xlsx".
  EXPECT_EQ(answer->value, (folder.path() / "工程表").string());
  EXPECT_EQ(answer->filter, 1u);
}

}  // namespace
}  // namespace plinvoro
