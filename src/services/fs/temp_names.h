// The names of the atomic writer's temporaries: "." + the file's name + ".tmp-" + the six letters
// and digits mkostemp fills in. The start-up clean-up removes exactly these beside the files the
// page writes, so the form has a marker of its own: a user's ".plinvoro.db.backup" never matches.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plinvoro::services::fs_ops {

// The mkostemp template of a temporary beside the file `file_name` (a long name is cut to fit
// the folder's name limit).
std::string atomic_temp_template(std::string_view file_name);

// The (possibly cut) name of the file whose temporary `name` is, or nothing when `name` is not
// of the temporaries' form.
std::optional<std::string_view> atomic_temp_target(std::string_view name);

}  // namespace plinvoro::services::fs_ops
