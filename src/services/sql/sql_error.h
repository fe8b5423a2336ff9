// The engine's error texts, as the page receives them. SqlError is thrown only by the parameter
// binding (values.h) and caught where a statement runs (Connection::run); everything else in the
// SQL service answers with the host's result type.
#pragma once

#include <stdexcept>
#include <string>

#include "util/result.h"

struct sqlite3;

namespace plinvoro::services::sql {

class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "error returned from database: (code: <extended code>) <message>" of the connection's last error.
std::string engine_error_text(sqlite3* db);
std::string engine_error_text(int extended_code, const std::string& message);

// The same text as an error, its kind taken from the code (a unique key taken is "exists").
Error engine_error(sqlite3* db);
Error engine_error(int extended_code, const std::string& message);

}  // namespace plinvoro::services::sql
