/*
 * Turns the permission JSON into a map from command key to grants and answers lookups on it.
 * from_json fills the set, checking service names and scope numbers against the same document;
 * grants_for then filters a key's grants by window label through glob_match. The lookups are const
 * and leave the set as loaded.
 */
#include "permissions/permission_set.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace plinvoro::permissions {

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative matcher with one backtrack point for the last '*'.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      // Mismatch after a '*': let it swallow one more character and retry. "a*c" on "abcc" first
      // uses up the pattern at the third character, comes back here, moves mark to 3 and matches
      // the last c.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

PermissionSet PermissionSet::from_json(std::string_view text) {
  PermissionSet set;
  try {
    const auto doc = nlohmann::json::parse(text);
    const auto windows = doc.at("windows").get<std::vector<std::string>>();
    // Services are read first, since the loop below rejects a command whose service is not yet in
    // the set.
    for (const auto& service : doc.at("services")) set.services_.insert(service.get<std::string>());
    for (const auto& [service, commands] : doc.at("allowed").items()) {
      if (!set.services_.count(service)) throw std::runtime_error("unknown service " + service);
      for (const auto& item : commands) {
        Grant grant{windows, std::nullopt};
        std::string command;
        if (item.is_string()) {
          command = item.get<std::string>();
        } else {
          command = item.at("command").get<std::string>();
          grant.scope = item.at("scope").get<int>();
          if (!doc.at("commandScopes").contains(std::to_string(*grant.scope)))
            throw std::runtime_error("undefined scope for " + command);
        }
        set.allowed_["plugin:" + service + "|" + command].push_back(std::move(grant));
      }
    }
  } catch (const nlohmann::json::exception& e) {
    // Only JSON errors get this prefix; the runtime_errors thrown above pass through as they are.
    throw std::runtime_error(std::string("permission set: ") + e.what());
  }
  return set;
}

std::optional<std::vector<Grant>> PermissionSet::grants_for(std::string_view key,
                                                            std::string_view window_label) const {
  auto found = allowed_.find(key);
  if (found == allowed_.end()) return std::nullopt;
  std::vector<Grant> matching;
  for (const auto& grant : found->second) {
    for (const auto& pattern : grant.windows) {
      if (glob_match(pattern, window_label)) {
        matching.push_back(grant);
        // One matching pattern is enough; going on could add the same grant twice.
        break;
      }
    }
  }
  // May be empty: the key is known, but no grant covers this window.
  return matching;
}

bool PermissionSet::knows_service(std::string_view service) const {
  return services_.find(service) != services_.end();
}

}  // namespace plinvoro::permissions
