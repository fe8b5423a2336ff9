/*
 * Carries out two commands of the page: one writes a message to the log, the other returns the
 * log's newest lines. HostCommandService::call finds the handler in kCommands, parses the body
 * into a JSON object and passes the handler's response to reply before it returns. Both handlers
 * check their arguments by hand, so that a wrong type gets a worded error, and both pass text
 * through hide_home, so the home folder's path is replaced on the way into the log and again on
 * the way out.
 */
#include "host_commands/host_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/context.h"
#include "ipc/command_table.h"
#include "services/service_util.h"
#include "util/file_descriptor.h"
#include "util/utf8.h"

namespace plinvoro::host_commands {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxMessageChars = 4000;
constexpr std::string_view kCutMark = "…（以下省略）";
constexpr std::string_view kHiddenHome = "<ファイルの場所は省略>";
constexpr std::uint64_t kTailWindow = 262144;

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Bytes from 0x80 up count as part of a name, so a folder name in Japanese is not taken to end at
// its first byte. The dot is left to hide_home, where its meaning depends on what follows.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Lines of one file's last 256 KiB, blank lines dropped, oldest first.
std::vector<std::string> read_tail_lines(const fs::path& file) {
  const FileDescriptor file_fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file_fd.valid()) return {};
  const int fd = file_fd.get();
  struct stat st{};
  const std::uint64_t size = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  // A file of 300000 bytes is read from offset 37856. One of exactly 262144 bytes starts at 0, so
  // its first line is whole and is kept below.
  const std::uint64_t start = size >= kTailWindow ? size - kTailWindow : 0;
  std::string bytes;
  bool ok = ::lseek(fd, static_cast<off_t>(start), SEEK_SET) >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  // A failed seek or read gives no lines at all, not the part read so far.
  if (!ok) return {};

  const auto text = utf8::decode(bytes);
  std::vector<std::string> lines;
  std::size_t begin = 0;
  auto take = [&](std::size_t end) {
    std::size_t stop = end;
    // Drops the '\r' of a "\r\n" ending. At the end of the text no '\n' follows, so a '\r' there
    // stays in the line.
    if (stop > begin && text[stop - 1] == U'\r' && end < text.size()) --stop;
    std::string line;
    bool blank = true;
    for (std::size_t i = begin; i < stop; ++i) {
      utf8::append(line, text[i]);
      blank = blank && is_unicode_space(text[i]);
    }
    // A blank line still takes its place as an empty string. Were it skipped here, the erase of
    // the cut first line could hit a whole line instead.
    lines.push_back(blank ? std::string() : std::move(line));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\n') {
      take(i);
      begin = i + 1;
    }
  }
  // Takes a last line that has no newline; text ending in '\n' adds no extra line.
  if (begin < text.size()) take(text.size());
  // A window that starts inside the file usually starts inside a line.
  if (size > kTailWindow && !lines.empty()) lines.erase(lines.begin());
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  return lines;
}

std::string type_description(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer: return "integer `" + value.dump() + "`";
    case json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case json::value_t::string: return "string " + value.dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

std::string invalid_args(std::string_view key, std::string_view command, std::string_view description) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " +
         std::string(description);
}

ipc::Response support_log(app::Context& context, const json& args) {
  std::string text[2];
  const char* keys[2] = {"level", "message"};
  for (int i = 0; i < 2; ++i) {
    if (!args.contains(keys[i]))
      return ipc::Response::error(std::string("command support_log missing required key ") + keys[i]);
    const auto& value = args.at(keys[i]);
    if (!value.is_string())
      return ipc::Response::error(
          invalid_args(keys[i], "support_log", "invalid type: " + type_description(value) + ", expected a string"));
    text[i] = value.get<std::string>();
  }
  // The home folder is hidden before the cut: cutting first could split its path, and hide_home
  // would not recognise the piece left over.
  const std::string message = cut_message(hide_home(text[1], context.home_dir()));
  context.log(level_from_text(text[0]), "画面", message);
  return ipc::Response::json(nullptr);
}

ipc::Response support_log_tail(app::Context& context, const json& args) {
  std::optional<std::uint64_t> max_lines;
  // A missing key and an explicit null mean the same: line_budget then uses its default.
  if (args.contains("maxLines") && !args.at("maxLines").is_null()) {
    const auto& value = args.at("maxLines");
    // This test must come first, as is_number_integer is true for unsigned numbers too. The parser
    // stores non-negative integers as unsigned, so the next branch is left with negative ones such
    // as -1.
    if (value.is_number_unsigned()) {
      max_lines = value.get<std::uint64_t>();
    } else if (value.is_number_integer()) {
      return ipc::Response::error(invalid_args("maxLines", "support_log_tail",
                                               "invalid value: " + type_description(value) +
                                                   ", expected a non-negative integer"));
    } else {
      return ipc::Response::error(invalid_args(
          "maxLines", "support_log_tail", "invalid type: " + type_description(value) + ", expected a non-negative integer"));
    }
  }
  if (context.local_dir().empty()) return ipc::Response::error("unknown path");
  LogTail tail = read_log_tail(context.log_dir(), line_budget(max_lines));
  // Keys in the order path, lines.
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer["path"] = hide_home(tail.path.string(), context.home_dir());
  answer["lines"] = nlohmann::ordered_json::array();
  for (const auto& line : tail.lines) answer["lines"].push_back(hide_home(line, context.home_dir()));
  // A folder name that is not UTF-8 is shown with U+FFFD, as the platform displays it.
  return ipc::Response{ipc::Response::Kind::Json,
                       answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)};
}

using Handler = ipc::Response (*)(app::Context& context, const json& args);

const ipc::CommandTable kCommands(std::array{
    ipc::Command<Handler>{"support_log", support_log},
    ipc::Command<Handler>{"support_log_tail", support_log_tail},
});

}  // namespace

// Limits a message to 4000 Unicode characters, not bytes; the cut mark comes on top of that.
std::string cut_message(std::string_view message) {
  std::size_t chars = 0, i = 0;
  for (; i < message.size(); ++i) {
    // Count lead bytes: each starts one scalar value.
    if ((static_cast<unsigned char>(message[i]) & 0xC0) != 0x80) {
      // Stops at the first byte of character 4001, after the last byte of character 4000, so no
      // character is split. A message of exactly 4000 characters runs to its end and is returned
      // unchanged.
      if (chars == kMaxMessageChars) break;
      ++chars;
    }
  }
  if (i == message.size()) return std::string(message);
  std::string cut(message.substr(0, i));
  cut.append(kCutMark);
  return cut;
}

log::Level level_from_text(std::string_view level) {
  if (level == "error") return log::Level::Error;
  if (level == "warn") return log::Level::Warn;
  return log::Level::Info;
}

// Replaces the home path only where it stands as a whole path. With home "/home/u", "/home/u/x" is
// changed, while "/home/u2" and "/mnt/home/u" stay as they are.
std::string hide_home(std::string_view text, const fs::path& home_path) {
  std::string home = home_path.string();
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // An empty, relative or root home leaves the text alone; "/" would otherwise match at every
  // slash.
  if (home.size() < 2 || home.front() != '/') return std::string(text);
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t found = text.find(home, pos);
    if (found == std::string_view::npos) break;
    const std::size_t end = found + home.size();
    const bool starts_path = found == 0 || !(is_name_char(text[found - 1]) || text[found - 1] == '.');
    // A dot after the path belongs to a longer name only if a name character or another dot
    // follows: "/home/u.old" stays, but "/home/u." at the end of a sentence is replaced.
    const bool whole_folder = end == text.size() || !(is_name_char(text[end]) ||
                                                      (text[end] == '.' && end + 1 < text.size() &&
                                                       (is_name_char(text[end + 1]) || text[end + 1] == '.')));
    out.append(text.substr(pos, found - pos));
    if (starts_path && whole_folder) out.append(kHiddenHome);
    else out.append(text.substr(found, home.size()));
    // Goes on behind the match whether or not it was replaced, so the search always moves forward.
    pos = end;
  }
  out.append(text.substr(pos));
  return out;
}

// No value gives 40 lines, 0 gives 1 and 1000 gives 200.
std::size_t line_budget(std::optional<std::uint64_t> max_lines) {
  const std::uint64_t n = max_lines.value_or(40);
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(n, 1, 200));
}

LogTail read_log_tail(const fs::path& log_dir, std::size_t budget) {
  LogTail tail{log_dir / "plinvoro.log", {}};
  std::vector<fs::path> files;
  std::error_code ec;
  // If the folder can't be opened, ec is set and the loop ends at once; the current log is still
  // tried below.
  for (fs::directory_iterator it(log_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (log::is_rotated_log_name(it->path().filename().string())) files.push_back(it->path());
  }
  // The files are read from the back: the current log first, then the rotated ones from the last
  // name to the first. Lines come out in order of time only if the names sort oldest first.
  std::sort(files.begin(), files.end());
  files.push_back(tail.path);
  for (auto file = files.rbegin(); file != files.rend() && tail.lines.size() < budget; ++file) {
    auto lines = read_tail_lines(*file);
    const std::size_t room = budget - tail.lines.size();
    // Keeps the newest lines of the file. With a budget of 40 and 25 lines from the current log,
    // the next older file gives its last 15, which go in front of them.
    if (lines.size() > room) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(room));
    tail.lines.insert(tail.lines.begin(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  }
  return tail;
}

std::vector<std::string_view> HostCommandService::commands() const { return kCommands.names(); }

void HostCommandService::call(const ipc::Call& call, ipc::Reply reply) {
  const Handler* handler = kCommands.find(call.command);
  if (!handler) return reply(ipc::unknown_command(call.request));
  json args = json::object();
  // An empty body counts as an empty object, so support_log_tail can be called with no arguments.
  if (!call.request.body.empty()) {
    auto parsed = services::parse_page_json(call.request.body);
    if (!parsed || !parsed->is_object())
      return reply(ipc::Response::error("invalid args for command `" + std::string(call.command) + "`: " +
                                        (parsed ? "expected a JSON object" : parsed.error())));
    args = *std::move(parsed);
  }
  reply((*handler)(context_, args));
}

}  // namespace plinvoro::host_commands
