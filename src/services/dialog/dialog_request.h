// What the page asks of a dialog, parsed from "plugin:dialog|open", "save" and "message", and
// how a presenter (GTK, the test queue) answers it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.h"

namespace plinvoro::services::dialog {

enum class DialogKind { Open, Save, Message };
enum class MessageKind { Info, Warning, Error };

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct FileDialog {
  std::string title;
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
  std::string default_path;
};

// The buttons of a message box: each label is also the answer when it is clicked; closing the
// box answers the negative one. Built-in sets (no labels of the page) may be shown translated.
struct ButtonSet {
  std::vector<std::string> labels;
  std::size_t negative = 0;
  bool built_in = false;
};

struct MessageBox {
  std::string message;
  std::string title;
  MessageKind kind = MessageKind::Info;
  ButtonSet buttons;
};

struct DialogRequest {
  DialogKind kind = DialogKind::Message;
  FileDialog file;     // Open and Save
  MessageBox message;  // Message
  nlohmann::json arguments;  // as sent, for the test log
};

// The dialog commands, "open", "save" and "message", each with its kind: the one list of them.
std::vector<std::string_view> dialog_commands();
std::optional<DialogKind> dialog_kind(std::string_view command);
std::string_view command_of(DialogKind kind);

// Parses the arguments of a dialog of `kind`, or says why they are invalid.
Result<DialogRequest> parse_dialog_request(DialogKind kind, const nlohmann::json& arguments);

// The buttons named by `buttons` (absent: OK; "YesNo"; {OkCustom}; {OkCancelCustom};
// {YesNoCancelCustom}); nullopt for anything else.
std::optional<ButtonSet> parse_buttons(const nlohmann::json& buttons);

// A saved file's path given the chosen filter's first extension when its name has none.
std::string with_filter_extension(const std::string& path, const std::vector<FileFilter>& filters,
                                  std::size_t filter);

struct DialogAnswer {
  // Open: a path, a list of paths or null; Save: a path or null; Message: the clicked label, or
  // null when the box was closed.
  nlohmann::json value;
  std::size_t filter = 0;  // the filter chosen in a save dialog
};

// The answer, or why the dialog could not be shown.
using DialogDone = std::function<void(Result<DialogAnswer>)>;

class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  // Shows one dialog; calls `done` exactly once, from any thread.
  virtual void present(const DialogRequest& request, DialogDone done) = 0;
};

}  // namespace plinvoro::services::dialog
