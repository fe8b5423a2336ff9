// How page values meet SQLite: binding parameters and reading rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3_stmt;

namespace plinvoro::services::sql {

// Binds `values` (a JSON list) to the statement's parameters: "$N" and "?N" take value N wherever
// they appear in the text, a plain "?" takes the value at its own position. Numbers bind as
// REAL, strings as TEXT, null as NULL, booleans, lists and objects as their JSON text; a
// parameter without a value binds NULL and extra values are ignored. Throws SqlError for a
// parameter name of another form (":name", "@name", "$name").
void bind_values(sqlite3_stmt* statement, const nlohmann::json& values);

// Appends one value as JSON by its storage class: INTEGER -> integer, REAL -> number (NaN and
// infinities -> null), TEXT -> string (invalid UTF-8 replaced by U+FFFD), BLOB -> list of
// bytes, NULL -> null.
void append_value_json(std::string& out, sqlite3_stmt* statement, int column);

// A JSON string literal of `text`; invalid UTF-8 sequences become U+FFFD.
void append_json_string(std::string& out, std::string_view text);

// The row shape of a statement: keys in column order, and where two columns share a name the
// later value is kept at the first one's place. Rows are written straight to JSON text, with no
// JSON value built per row.
class RowShape {
 public:
  explicit RowShape(sqlite3_stmt* statement);
  void append_row_json(std::string& out, sqlite3_stmt* statement) const;

 private:
  struct Key {
    std::string name;
    std::string prefix;  // the key as JSON, with its colon
    int column;          // the last column with this name
  };
  std::vector<Key> keys_;
};

}  // namespace plinvoro::services::sql
