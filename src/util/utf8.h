// Lossy UTF-8 decoding with one replacement rule for the whole host: an ill-formed sequence
// becomes one U+FFFD for its maximal subpart (the longest start of a valid sequence, or one
// byte), as browsers' decoders do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plinvoro::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One decoded character and the bytes it took.
struct Step {
  char32_t code_point;
  std::size_t length;
};

// The character that starts at `at` (< bytes.size()); overlong forms, surrogates and values past
// U+10FFFF are ill-formed.
inline Step decode_at(std::string_view bytes, std::size_t at) {
  const auto c = static_cast<unsigned char>(bytes[at]);
  if (c < 0x80) return {c, 1};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  char32_t code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, code = c & 0x0F;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, code = c & 0x07;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  }
  if (length == 0) return {kReplacement, 1};
  std::size_t k = 1;
  for (; k < length && at + k < bytes.size(); ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) break;
    code = (code << 6) | (next & 0x3F);
  }
  return k == length ? Step{code, length} : Step{kReplacement, k};
}

// The code points of `bytes`.
std::u32string decode(std::string_view bytes);

// `code_point` appended in UTF-8.
void append(std::string& out, char32_t code_point);

}  // namespace plinvoro::utf8
