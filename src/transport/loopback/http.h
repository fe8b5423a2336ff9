// The small part of HTTP/1.1 the loopback transport needs: request heads, chunked bodies,
// percent-decoding and responses. Pure functions, apart from the socket code in server.cpp.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plinvoro::transport::loopback {

struct RequestHead {
  std::string method;
  std::string target;
  int minor_version = 1;  // HTTP/1.<minor>
  std::map<std::string, std::string> headers;  // names in lower case
  bool ambiguous = false;  // Host, Origin, Content-Length or the token given twice
};

// Parses the text up to (not including) the blank line; nullopt when malformed.
std::optional<RequestHead> parse_head(std::string_view head);

// "%7C" -> "|"; nullopt on a broken escape. '+' stays '+' (a path, not a form).
std::optional<std::string> percent_decode(std::string_view text);

// Decodes a complete chunked body from `data`; returns nullopt while more bytes are needed,
// sets `error` on malformed input or when the body would exceed `limit`.
std::optional<std::string> decode_chunked(std::string_view data, std::size_t limit, std::size_t& consumed,
                                          bool& error, bool& too_large);

struct HttpResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::map<std::string, std::string> headers;
};

std::string serialize(const HttpResponse& response, bool keep_alive, bool head_only);

// Compares without an early exit, so the time does not tell how much of a token matched.
bool constant_time_equal(std::string_view a, std::string_view b);

// 32 random bytes as 64 hex characters (getrandom).
std::string random_token();

}  // namespace plinvoro::transport::loopback
