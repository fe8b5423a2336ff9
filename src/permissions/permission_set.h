// The commands the page may call ("plugin:<service>|<command>"), each with its grants, and the
// names of the services the set knows. Loaded from the compiled-in config/permissions.json.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plinvoro::permissions {

struct Grant {
  std::vector<std::string> windows;  // label globs, always "main" here
  std::optional<int> scope;          // command-scope number, if any
};

class PermissionSet {
 public:
  // Throws std::runtime_error on malformed data (a build defect).
  static PermissionSet from_json(std::string_view text);

  // Grants of `key` whose window pattern matches `window_label`; nullopt when the key is not in
  // the set at all.
  std::optional<std::vector<Grant>> grants_for(std::string_view key, std::string_view window_label) const;
  bool knows_service(std::string_view service) const;
  std::size_t size() const { return allowed_.size(); }

 private:
  std::map<std::string, std::vector<Grant>, std::less<>> allowed_;
  std::set<std::string, std::less<>> services_;
};

// Shell-style glob with '*' and '?' ("main" matches only "main").
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace plinvoro::permissions
