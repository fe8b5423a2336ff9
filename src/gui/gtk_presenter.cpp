/*
 * Shows file choosers and message boxes and hands the user's answer to the request's callback.
 * present packs the request and callback into a Showing record and sends it to the main thread,
 * where the request's kind selects the dialog. The showing functions return at once; ownership of
 * the record travels as the raw data pointer of the "response" signal, and the response handler
 * takes it back. A save whose name changes with the filter's extension may pass through a replace
 * question, which either answers or opens the chooser again with the same record.
 */
#include "gui/gtk_presenter.h"

#include "gui/main_thread.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include <gtk/gtk.h>

namespace plinvoro::gui {

using namespace services::dialog;

namespace {

namespace stdfs = std::filesystem;

// State of one request from present until its answer. It has a single owner at a time: a
// unique_ptr, or the signal connection between release() and the response handler.
struct Showing {
  DialogRequest request;
  DialogDone done;
  // Kept in the order of the request's filters, so a position here is also the filter index in the
  // answer.
  std::vector<GtkFileFilter*> filters;  // owned by the chooser
  std::optional<std::size_t> chosen_filter;  // when shown again after a declined replacement
};

// Declared early because the calls form a loop: chooser, its response, the replace question, and
// the chooser again.
void show_file_dialog(std::unique_ptr<Showing> showing);

struct GFreeDeleter {
  void operator()(void* pointer) const { g_free(pointer); }
};
using GString_ = std::unique_ptr<char, GFreeDeleter>;

// The visible toplevel window to put the dialog over, the active one first.
GtkWindow* parent_window() {
  // The list belongs to us but the windows in it do not, so only the list is freed.
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* item = windows; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (!gtk_widget_get_visible(GTK_WIDGET(window)) || GTK_IS_DIALOG(window) ||
        gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL) {
      continue;
    }
    // The first suitable window is the fallback, and an active one found later replaces it. With
    // no suitable window the result is null and the dialog has no parent.
    if (!found || gtk_window_is_active(window)) found = window;
  }
  g_list_free(windows);
  return found;
}

// What the replace question must remember: the record to show again if declined, and the answer to
// deliver if accepted.
struct Replacing {
  std::unique_ptr<Showing> showing;
  DialogAnswer answer;  // the typed path and the chosen filter
};

// Every response other than accept counts as declined, including closing the question's window.
void on_replace_response(GtkDialog* question, gint response, gpointer data) {
  std::unique_ptr<Replacing> replacing(static_cast<Replacing*>(data));
  gtk_widget_destroy(GTK_WIDGET(question));
  if (response == GTK_RESPONSE_ACCEPT) {
    replacing->showing->done(std::move(replacing->answer));
    return;
  }
  // Declined: the chooser comes back with the same folder, name and filter, as the toolkit's
  // own question leaves it open.
  auto& showing = replacing->showing;
  // The value is known to be a string here, since on_file_response asks only about string answers.
  // With "/tmp/list", show_file_dialog opens /tmp again and suggests "list".
  showing->request.file.default_path = replacing->answer.value.get<std::string>();
  showing->chosen_filter = replacing->answer.filter;
  // These pointers belonged to the previous chooser. Without clearing them the new filters would
  // start at a later position and the indexes would no longer match the request.
  showing->filters.clear();
  show_file_dialog(std::move(showing));
}

// The chooser asks before replacing a file whose name was typed in full; a name that gets its
// extension from the chosen filter is asked about here, in the same form.
void ask_replace(std::unique_ptr<Showing> showing, DialogAnswer answer, const stdfs::path& saved) {
  GtkWidget* question = gtk_message_dialog_new(
      parent_window(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "「%s」は既に存在します。置き換えますか？", saved.filename().c_str());
  gtk_dialog_add_button(GTK_DIALOG(question), "キャンセル", GTK_RESPONSE_CANCEL);
  GtkWidget* replace = gtk_dialog_add_button(GTK_DIALOG(question), "置き換える", GTK_RESPONSE_ACCEPT);
  gtk_style_context_add_class(gtk_widget_get_style_context(replace), "destructive-action");
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  // The answer keeps the path as typed plus the filter index; the extended path serves only for
  // the existence check and the question's text.
  auto replacing = std::make_unique<Replacing>(Replacing{std::move(showing), std::move(answer)});
  g_signal_connect(question, "response", G_CALLBACK(on_replace_response), replacing.release());
  gtk_window_present(GTK_WINDOW(question));
}

void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Showing> showing(static_cast<Showing*>(data));
  // The value starts as null and stays null when the chooser is cancelled.
  DialogAnswer answer;
  {
    // The chooser's one reference, taken over from show_file_dialog and dropped once read.
    g_autoptr(GtkNativeDialog) owned = dialog;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (response == GTK_RESPONSE_ACCEPT) {
      // With multiple selection the answer is an array even when a single file was picked.
      if (showing->request.file.multiple) {
        answer.value = nlohmann::json::array();
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = names; item; item = item->next) {
          answer.value.push_back(static_cast<const char*>(item->data));
        }
        g_slist_free_full(names, g_free);
      } else if (GString_ name{gtk_file_chooser_get_filename(chooser)}) {
        // GTK returns null for a choice without a local path, which leaves the answer null as if
        // cancelled.
        answer.value = name.get();
      }
      GtkFileFilter* chosen = gtk_file_chooser_get_filter(chooser);
      // Translates GTK's filter pointer back into an index. If nothing matches, as when the
      // request had no filters, the answer's filter keeps its initial value.
      for (std::size_t i = 0; i < showing->filters.size(); ++i) {
        if (showing->filters[i] == chosen) answer.filter = i;
      }
    }
  }
  // The string test leaves out cancelled choosers and multiple selections.
  if (showing->request.kind == DialogKind::Save && answer.value.is_string()) {
    const std::string typed = answer.value.get<std::string>();
    const stdfs::path saved = with_filter_extension(typed, showing->request.file.filters, answer.filter);
    std::error_code error;
    // An unchanged path was already confirmed by the chooser itself. If "/tmp/list" becomes
    // "/tmp/list.xlsx", the chooser checked only the former, so the latter is checked here. The
    // error_code overload reports a failed check as "does not exist" instead of throwing through
    // GTK's C code.
    if (saved != stdfs::path(typed) && stdfs::exists(saved, error)) {
      ask_replace(std::move(showing), std::move(answer), saved);
      return;
    }
  }
  showing->done(std::move(answer));
}

void show_file_dialog(std::unique_ptr<Showing> showing) {
  const FileDialog& options = showing->request.file;
  const bool save = showing->request.kind == DialogKind::Save;
  // Saving takes precedence over the directory option.
  const GtkFileChooserAction action = save                ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      options.title.empty() ? nullptr : options.title.c_str(), parent_window(), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, save);
  for (const FileFilter& filter : options.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, extension_pattern(extension).c_str());
    }
    // The chooser takes over the new filter's floating reference, so the stored pointer needs no
    // unref.
    gtk_file_chooser_add_filter(chooser, gtk_filter);
    showing->filters.push_back(gtk_filter);
  }
  // The remembered index is checked against the rebuilt list before use.
  if (showing->chosen_filter && *showing->chosen_filter < showing->filters.size()) {
    gtk_file_chooser_set_filter(chooser, showing->filters[*showing->chosen_filter]);
  }
  if (!options.default_path.empty()) {
    const stdfs::path path(options.default_path);
    std::error_code error;
    // An existing directory is simply opened. For any other path the parent folder is opened if it
    // exists; then a save suggests the file name even if there is no such file, while an open
    // selects the file only if it exists. A missing "/tmp/a.csv" thus gives folder /tmp in both
    // cases, and the name "a.csv" only when saving.
    if (stdfs::is_directory(path, error)) {
      gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else {
      if (path.has_parent_path() && stdfs::is_directory(path.parent_path(), error)) {
        gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
      }
      if (save) {
        gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
      } else if (stdfs::exists(path, error)) {
        gtk_file_chooser_set_filename(chooser, path.c_str());
      }
    }
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  // From here the signal handler owns the record, and `showing` is empty.
  g_signal_connect(native, "response", G_CALLBACK(on_file_response), showing.release());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Showing> showing(static_cast<Showing*>(data));
  const auto& labels = showing->request.message.buttons.labels;
  DialogAnswer answer;  // null: closed, which counts as the negative button
  // Button responses are label indexes, while GTK's own codes are negative. With labels "Yes" and
  // "No", the second button responds 1 and answers "No"; closing the window gives a negative code
  // and leaves null.
  if (response >= 0 && static_cast<std::size_t>(response) < labels.size()) answer.value = labels[response];
  gtk_widget_destroy(GTK_WIDGET(dialog));
  showing->done(std::move(answer));
}

// Only the visible text is chosen here. Among built-in labels, anything but "Yes" and "No" is
// shown as "OK".
GtkWidget* make_button(const ButtonSet& buttons, const std::string& label) {
  if (buttons.built_in) {
    // The application speaks Japanese whatever the desktop's language; the answer stays the
    // built-in label.
    const char* text = label == "Yes" ? "はい" : label == "No" ? "いいえ" : "OK";
    return gtk_button_new_with_label(text);
  }
  return gtk_button_new_with_label(label.c_str());  // page text: no mnemonics, no markup
}

void show_message(std::unique_ptr<Showing> showing) {
  const MessageBox& box = showing->request.message;
  const GtkMessageType type = box.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                              : box.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                                 : GTK_MESSAGE_INFO;
  // The page's text goes in as an argument of "%s", never as the format or as markup.
  GtkWidget* dialog = gtk_message_dialog_new(parent_window(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             type, GTK_BUTTONS_NONE, "%s", box.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), box.title.c_str());
  for (std::size_t i = 0; i < box.buttons.labels.size(); ++i) {
    GtkWidget* button = make_button(box.buttons, box.buttons.labels[i]);
    gtk_widget_set_can_default(button, TRUE);  // so Enter picks the first button
    gtk_widget_show(button);
    // The label's index becomes the response id that on_message_response looks up.
    gtk_dialog_add_action_widget(GTK_DIALOG(dialog), button, static_cast<gint>(i));
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), showing.release());
  gtk_window_present(GTK_WINDOW(dialog));
}

gboolean show_on_main_thread(gpointer data) {
  std::unique_ptr<Showing> showing(static_cast<Showing*>(data));
  if (showing->request.kind == DialogKind::Message) {
    show_message(std::move(showing));
  } else {
    show_file_dialog(std::move(showing));
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

// The patterns are matched case-sensitively, so each letter becomes a two-case set and other
// characters are copied: "mp3" gives "*.[mM][pP]3".
std::string extension_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    // The character functions are undefined for negative values, which a plain char may hold for
    // non-ASCII bytes.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void GtkPresenter::present(const DialogRequest& request, DialogDone done) {
  // std::function needs a copyable callable, which a captured unique_ptr would prevent. Copies of
  // the lambda share this one slot, and release() empties it when the work runs. If the work is
  // dropped unrun, the slot still frees the record.
  auto showing = std::make_shared<std::unique_ptr<Showing>>(
      std::make_unique<Showing>(Showing{request, std::move(done), {}, std::nullopt}));
  // Never on the calling worker, even while no loop runs.
  on_main_thread([showing] { show_on_main_thread(showing->release()); });
}

}  // namespace plinvoro::gui
