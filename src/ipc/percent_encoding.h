// Percent-decoding shared by the transports (the command in the URL) and the file service (the
// path header of a write).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plinvoro::ipc {

// 0-15 for a hexadecimal digit, -1 otherwise.
int hex_digit_value(char c);

// "%7C" -> "|"; nullopt on a broken escape. '+' stays '+' (a path, not a form).
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace plinvoro::ipc
