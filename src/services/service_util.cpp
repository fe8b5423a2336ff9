#include "services/service_util.h"

namespace plinvoro::services {

std::optional<nlohmann::json> parse_arguments(std::string_view body) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return nlohmann::json::object();
  auto parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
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
