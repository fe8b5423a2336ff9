/*
 * Turns received bytes into request heads and chunked bodies, and responses into bytes, without
 * touching a socket. The caller cuts the head off at the blank line for parse_head, then passes
 * its growing buffer to a ChunkedDecoder if the body is chunked. Malformed input is reported
 * through the return value, not by an exception. The token helpers stand apart: one makes a token,
 * the other compares two.
 */
#include "transport/loopback/http.h"
#include "ipc/percent_encoding.h"

#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace plinvoro::transport::loopback {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // Taken as unsigned char because tolower is undefined for negative values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool is_token_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
  }
  return "Error";
}

}  // namespace

std::optional<RequestHead> parse_head(std::string_view head) {
  RequestHead out;
  std::size_t line_end = head.find("\r\n");
  // With no line break line_end is npos, and the whole head is the request line.
  std::string_view line = head.substr(0, line_end);
  const auto sp1 = line.find(' ');
  const auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) return std::nullopt;
  out.method = line.substr(0, sp1);
  out.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  // Everything after the second space is the version, so a third space makes the comparison below
  // fail.
  const std::string_view version = line.substr(sp2 + 1);
  if (out.method.empty() || !std::all_of(out.method.begin(), out.method.end(), is_token_char)) return std::nullopt;
  // Only a path is accepted, not "*" or a full URL.
  if (out.target.empty() || out.target.front() != '/') return std::nullopt;
  if (version == "HTTP/1.1") out.minor_version = 1;
  else if (version == "HTTP/1.0") out.minor_version = 0;
  else return std::nullopt;

  while (line_end != std::string_view::npos) {
    const std::size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    line = head.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
    if (line.empty()) continue;
    const auto colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    // A space is no token character, so "Host : x" and a continuation line that starts with a
    // space are refused.
    if (!std::all_of(name.begin(), name.end(), is_token_char)) return std::nullopt;
    std::string key = lower(name);
    const std::string value(trim(line.substr(colon + 1)));
    // Lines are split at "\r\n" alone, so a single CR or LF could still be inside the value.
    if (value.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    auto [it, inserted] = out.headers.emplace(key, value);
    if (!inserted) {
      if (key == "host" || key == "content-length" || key == "origin" || key == "x-plinvoro-token")
        out.ambiguous = true;  // ambiguous: refuse rather than pick one
      // Repeated fields are joined in order: "a" and then "b" become "a, b".
      it->second += ", " + value;
    }
  }
  return out;
}


// pos_ moves only past complete pieces, so after NeedMore the same piece is read again from its
// start. With "4\r\nWiki\r\n0\r\n\r\n" it goes from 0 to 9 after the chunk, 12 after the zero size
// and 14 at Done.
ChunkedDecoder::State ChunkedDecoder::feed(std::string_view data) {
  while (true) {
    const auto line_end = data.find("\r\n", pos_);
    // Bounds how long a size or trailer line may grow without an end.
    if (line_end == std::string_view::npos) return data.size() - pos_ > 4096 ? State::Malformed : State::NeedMore;
    if (in_trailer_) {
      // Trailer fields are skipped up to the blank line.
      const bool blank = line_end == pos_;
      // Moved before Done is returned, so consumed() covers the blank line and what follows
      // belongs to the next request.
      pos_ = line_end + 2;
      if (blank) return State::Done;
      continue;
    }
    std::string_view size_text = data.substr(pos_, line_end - pos_);
    size_text = trim(size_text.substr(0, size_text.find(';')));  // chunk extensions are ignored
    // Fifteen hex digits are at most 60 bits, so with a 64-bit size_t neither the size nor the sum
    // below can overflow.
    if (size_text.empty() || size_text.size() > 15) return State::Malformed;
    std::size_t size = 0;
    for (char c : size_text) {
      const int v = ipc::hex_digit_value(c);
      if (v < 0) return State::Malformed;
      size = size * 16 + static_cast<std::size_t>(v);
    }
    // Judged by the announced size, before the chunk's data has to arrive; a body of exactly the
    // limit passes.
    if (body_.size() + size > limit_) return State::TooLarge;
    if (size == 0) {
      pos_ = line_end + 2;
      in_trailer_ = true;
      continue;
    }
    const std::size_t start = line_end + 2;
    if (data.size() < start + size + 2) return State::NeedMore;
    if (data.substr(start + size, 2) != "\r\n") return State::Malformed;
    body_.append(data.substr(start, size));
    pos_ = start + size + 2;
  }
}

std::string serialize(const HttpResponse& response, bool keep_alive, bool head_only) {
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
  if (!response.content_type.empty()) out += "Content-Type: " + response.content_type + "\r\n";
  // The length is that of the full body even when head_only leaves it out, so a caller may send
  // the body separately.
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "X-Content-Type-Options: nosniff\r\n";
  out += "Cache-Control: no-store\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  out += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  out += "\r\n";
  if (!head_only) out += response.body;
  return out;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Unequal lengths are marked at the start, since bytes past the shorter end count as zero: "a"
  // and "a" plus a NUL would otherwise match.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? a[i] : 0;
    const unsigned char y = i < b.size() ? b[i] : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

std::string random_token() {
  unsigned char bytes[32];
  std::size_t done = 0;
  while (done < sizeof bytes) {
    // getrandom may be interrupted or return fewer bytes than asked, so the loop continues from
    // `done` until all 32 are filled.
    const ssize_t n = getrandom(bytes + done, sizeof bytes - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes for the token");
    }
    done += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High half first: 0xa7 becomes "a7".
    token.push_back(kHex[b >> 4]);
    token.push_back(kHex[b & 15]);
  }
  return token;
}

}  // namespace plinvoro::transport::loopback
