// The one IPC wire protocol, as both transports (the window's custom scheme and the
// loopback HTTP server) hand it to the dispatcher: POST /__ipc/<command> with a body.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "util/result.h"

namespace plinvoro::ipc {

struct Request {
  std::string command;  // decoded, e.g. "support_log" or "plugin:sql|execute"
  std::string body;     // JSON text, or raw bytes for file contents
  std::map<std::string, std::string> headers;  // names in lower case
  std::string window_label = "main";
};

// A JSON result, raw bytes, or one plain error string that the page's call rejects with, with
// the error's kind beside it.
struct Response {
  enum class Kind { Json, Bytes, Error };
  Kind kind = Kind::Json;
  std::string body;
  ErrorKind error_kind = ErrorKind::Other;

  static Response json(const nlohmann::json& value) { return {Kind::Json, value.dump()}; }
  static Response bytes(std::string data) { return {Kind::Bytes, std::move(data)}; }
  static Response error(std::string text, ErrorKind error_kind = ErrorKind::Other) {
    return {Kind::Error, std::move(text), error_kind};
  }
  static Response error(const Error& error) { return {Kind::Error, error.text, error.kind}; }
  bool ok() const { return kind != Kind::Error; }
};

// Called exactly once, from any thread; transports marshal it to where they answer.
using Reply = std::function<void(Response)>;

}  // namespace plinvoro::ipc
