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

// Incremental decoder of a chunked body: call feed() with the whole buffer received so far
// (it resumes where it stopped) until it reports Done or an error.
class ChunkedDecoder {
 public:
  enum class State { NeedMore, Done, Malformed, TooLarge };
  explicit ChunkedDecoder(std::size_t limit) : limit_(limit) {}
  State feed(std::string_view data);
  std::string& body() { return body_; }
  std::size_t consumed() const { return pos_; }  // bytes of `data` that belonged to the body

 private:
  std::size_t limit_;
  std::size_t pos_ = 0;  // start of the next chunk header (or trailer) in the data
  bool in_trailer_ = false;
  std::string body_;
};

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
