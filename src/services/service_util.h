// Small helpers every service shares: reading the JSON arguments of a request and answering JSON
// that may hold text of any origin (invalid UTF-8 is replaced, never thrown on).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ipc/message.h"

namespace plinvoro::services {

template <typename Json>
ipc::Response json_response(const Json& value) {
  return ipc::Response{ipc::Response::Kind::Json,
                       value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// The request body as a JSON object; an empty body counts as {}. Nullopt when it is not an object.
std::optional<nlohmann::json> parse_arguments(std::string_view body);

// "invalid arguments for <command>: <what>"
std::string invalid_arguments(std::string_view command, std::string_view what);

// The text at `key`, nullopt when absent, null or not a text.
std::optional<std::string> text_argument(const nlohmann::json& arguments, std::string_view key);

}  // namespace plinvoro::services
