// Small helpers every service shares: reading the JSON arguments of a request and answering JSON
// that may hold text of any origin (invalid UTF-8 is replaced, never thrown on).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ipc/message.h"
#include "util/result.h"

namespace plinvoro::services {

template <typename Json>
ipc::Response json_response(const Json& value) {
  return ipc::Response{ipc::Response::Kind::Json,
                       value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// Lists and objects nest at most this deep in a request: values are copied, dumped and freed
// by recursive code, so a deeper one would end the thread's stack, not the request.
inline constexpr std::size_t kMaxJsonDepth = 256;

// JSON text from the page, parsed: nested deeper than kMaxJsonDepth is refused before parsing
// ("nested deeper than 256 levels"), and an escaped lone surrogate ("\ud800", which the page's
// JSON writer makes of a broken name) reads as U+FFFD instead of failing the whole request. Text
// that is no JSON at all gives a discarded value (is_discarded()), for the caller to word.
Result<nlohmann::json> parse_page_json(std::string_view text);

// The request body as a JSON object (an empty body counts as {}), or why it is none: "not a JSON
// object" or "nested deeper than 256 levels".
Result<nlohmann::json> parse_arguments(std::string_view body);

// "invalid arguments for <command>: <what>"
std::string invalid_arguments(std::string_view command, std::string_view what);

// The text at `key`, nullopt when absent, null or not a text.
std::optional<std::string> text_argument(const nlohmann::json& arguments, std::string_view key);

}  // namespace plinvoro::services
