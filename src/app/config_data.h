// The configuration texts of config/, compiled in by tools/embed.
#pragma once

#include <string_view>

namespace plinvoro::app::config_data {

extern const std::string_view kAppJson;          // identity, window, content security policy
extern const std::string_view kPermissionsJson;  // allowed commands and file scopes

}  // namespace plinvoro::app::config_data
