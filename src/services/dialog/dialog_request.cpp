/*
 * Turns the JSON arguments of a dialog command into a typed DialogRequest, and completes file
 * names with an extension from the filters. The command table translates between names and
 * DialogKind in both directions. parse_dialog_request branches on the kind: a message needs its
 * text and a known button set, while open and save read an optional "options" object. Malformed
 * filters or buttons end in an error naming the full command, but several other fields fall back
 * to defaults.
 */
#include "services/dialog/dialog_request.h"

#include "ipc/command_table.h"
#include "services/service_util.h"

namespace plinvoro::services::dialog {

using nlohmann::json;

namespace {

std::string text_or_empty(const json& object, std::string_view key) {
  return text_argument(object, key).value_or("");
}

// A missing key or a value that is not a boolean, such as 1 or "true", counts as false.
bool flag(const json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Demands exactly `count` texts, so the labels always fit the button index chosen by
// parse_buttons.
std::optional<std::vector<std::string>> texts(const json& list, std::size_t count) {
  if (!list.is_array() || list.size() != count) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : list) {
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<std::vector<FileFilter>> parse_filters(const json& options) {
  std::vector<FileFilter> filters;
  const auto found = options.find("filters");
  // No filters is a valid request and gives an empty list; nullopt is kept for malformed input.
  if (found == options.end() || found->is_null()) return filters;
  if (!found->is_array()) return std::nullopt;
  for (const auto& item : *found) {
    if (!item.is_object()) return std::nullopt;
    FileFilter filter{text_or_empty(item, "name"), {}};
    // A filter without an extension list is kept with none, but one extension that is not a text
    // rejects the whole request.
    if (const auto extensions = item.find("extensions"); extensions != item.end() && extensions->is_array()) {
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) return std::nullopt;
        filter.extensions.push_back(extension.get<std::string>());
      }
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

const ipc::CommandTable kCommands(std::array{
    ipc::Command<DialogKind>{"open", DialogKind::Open},
    ipc::Command<DialogKind>{"save", DialogKind::Save},
    ipc::Command<DialogKind>{"message", DialogKind::Message},
});

}  // namespace

std::vector<std::string_view> dialog_commands() { return kCommands.names(); }

std::optional<DialogKind> dialog_kind(std::string_view command) {
  const DialogKind* kind = kCommands.find(command);
  return kind ? std::optional(*kind) : std::nullopt;
}

std::string_view command_of(DialogKind kind) { return kCommands.name_of(kind); }

// The number in each set is the index of its last label: 0 for one button, 1 for two, 2 for three.
// The final boolean is true for the built-in labels and false for labels the page supplies.
std::optional<ButtonSet> parse_buttons(const json& buttons) {
  if (buttons.is_null()) return ButtonSet{{"Ok"}, 0, true};
  if (buttons == "YesNo") return ButtonSet{{"Yes", "No"}, 1, true};
  // Custom labels come as an object with a single key, such as {"OkCustom": "Go"}. The type is
  // tested before key() below, which throws on anything but an object.
  if (!buttons.is_object() || buttons.size() != 1) return std::nullopt;
  const std::string& key = buttons.begin().key();
  const json& value = buttons.begin().value();
  if (key == "OkCustom" && value.is_string()) return ButtonSet{{value.get<std::string>()}, 0, false};
  if (key == "OkCancelCustom") {
    if (auto labels = texts(value, 2)) return ButtonSet{std::move(*labels), 1, false};
  }
  if (key == "YesNoCancelCustom") {
    if (auto labels = texts(value, 3)) return ButtonSet{std::move(*labels), 2, false};
  }
  return std::nullopt;
}

Result<DialogRequest> parse_dialog_request(DialogKind kind, const json& arguments) {
  const std::string full = "plugin:dialog|" + std::string(command_of(kind));
  DialogRequest request;
  request.kind = kind;
  request.arguments = arguments;
  if (kind == DialogKind::Message) {
    const auto message = text_argument(arguments, "message");
    if (!message) return Error{invalid_arguments(full, "`message` must be a text")};
    request.message.message = *message;
    request.message.title = text_or_empty(arguments, "title");
    // This text hides the DialogKind parameter of the same name until the block ends. An unknown
    // or absent value becomes Info.
    const std::string kind = text_or_empty(arguments, "kind");
    request.message.kind = kind == "warning" ? MessageKind::Warning
                           : kind == "error" ? MessageKind::Error
                                             : MessageKind::Info;
    const auto buttons = arguments.find("buttons");
    // Absent buttons are passed as null, which parse_buttons answers with a single "Ok".
    auto set = parse_buttons(buttons == arguments.end() ? json() : *buttons);
    if (!set) return Error{invalid_arguments(full, "unknown `buttons`")};
    request.message.buttons = std::move(*set);
    return request;
  }

  const auto found = arguments.find("options");
  // Missing options, or options that are not an object, count as empty, so the dialog still gets
  // its defaults.
  const json options = found != arguments.end() && found->is_object() ? *found : json::object();
  auto filters = parse_filters(options);
  if (!filters) return Error{invalid_arguments(full, "`filters` must be a list of {name, extensions}")};
  // "multiple" and "directory" apply to Open alone; a save request carries false for both,
  // whatever the page sent.
  request.file = FileDialog{text_or_empty(options, "title"),
                            request.kind == DialogKind::Open && flag(options, "multiple"),
                            request.kind == DialogKind::Open && flag(options, "directory"),
                            std::move(*filters), text_or_empty(options, "defaultPath")};
  return request;
}

std::string with_filter_extension(const std::string& path, const std::vector<FileFilter>& filters,
                                  std::size_t filter) {
  // Only the last component is searched for a dot: "/my.dir/report" still has no extension. A path
  // ending in a slash has an empty name and comes back unchanged.
  const auto slash = path.find_last_of('/');
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  // A dot after the first character marks an extension (".hidden" alone has none).
  if (name.empty() || name.find('.', 1) != std::string_view::npos) return path;
  // An index past the end falls back to the first filter; the empty list is handled next, before
  // anything is indexed.
  if (filter >= filters.size()) filter = 0;
  if (filters.empty()) return path;
  for (const auto& extension : filters[filter].extensions) {
    // Takes the first extension usable as literal text: with {"*", "txt"}, "report" becomes
    // "report.txt". Wildcards and slashes are skipped, since they would end up in the file name or
    // change its folder.
    if (!extension.empty() && extension.find_first_of("*?[/") == std::string::npos) {
      return path + "." + extension;
    }
  }
  // Without a usable extension, as in a filter holding just "*", the name stays as typed.
  return path;
}

}  // namespace plinvoro::services::dialog
