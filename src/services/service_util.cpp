#include "services/service_util.h"

#include "ipc/percent_encoding.h"

namespace plinvoro::services {

namespace {

// The code unit of "\uXXXX" whose hex digits start at `at`; -1 when they are not four digits.
int escaped_unit(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return -1;
  int unit = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    const int digit = ipc::hex_digit_value(text[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high_surrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One pass over the text: the nesting depth outside strings, and escaped surrogates inside them
// that do not form a pair, which are rewritten to "\ufffd" (into `rewritten`, only when needed).
Status prepare(std::string_view text, std::string& rewritten) {
  std::size_t depth = 0, copied = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!in_string) {
      if (c == '"') {
        in_string = true;
      } else if (c == '[' || c == '{') {
        if (++depth > kMaxJsonDepth) return Error{"nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
      } else if ((c == ']' || c == '}') && depth > 0) {
        --depth;
      }
      continue;
    }
    if (c == '"') {
      in_string = false;
      continue;
    }
    if (c != '\\') continue;
    if (i + 1 >= text.size() || text[i + 1] != 'u') {
      ++i;  // the escaped character, which may be a quote
      continue;
    }
    const int unit = escaped_unit(text, i + 2);
    if (unit < 0) continue;  // the parser reports it
    const bool paired = is_high_surrogate(unit) && i + 7 < text.size() && text[i + 6] == '\\' &&
                        text[i + 7] == 'u' && is_low_surrogate(escaped_unit(text, i + 8));
    if (paired) {
      i += 11;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      rewritten.append(text.substr(copied, i - copied));
      rewritten.append("\\ufffd");
      copied = i + 6;
      i += 5;
    } else {
      i += 5;
    }
  }
  if (copied > 0) rewritten.append(text.substr(copied));
  return Done{};
}

}  // namespace

Result<nlohmann::json> parse_page_json(std::string_view text) {
  std::string rewritten;
  if (auto prepared = prepare(text, rewritten); !prepared) return prepared.failure();
  return nlohmann::json::parse(rewritten.empty() ? text : std::string_view(rewritten), nullptr,
                               /*allow_exceptions=*/false);
}

Result<nlohmann::json> parse_arguments(std::string_view body) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return nlohmann::json::object();
  auto parsed = parse_page_json(body);
  if (!parsed) return parsed;
  if (!parsed->is_object()) return Error{"not a JSON object"};
  return parsed;
}

std::string invalid_arguments(std::string_view command, std::string_view what) {
  return "invalid arguments for " + std::string(command) + ": " + std::string(what);
}

std::optional<std::string> text_argument(const nlohmann::json& arguments, std::string_view key) {
  const auto found = arguments.find(key);
  if (found == arguments.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace plinvoro::services
