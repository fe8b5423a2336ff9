// How page values meet SQLite: binding parameters and reading rows.
#pragma once

#include <nlohmann/json.hpp>

struct sqlite3_stmt;

namespace plinvoro::services::sql {

// Binds `values` (a JSON list) to the statement's parameters: "$N" and "?N" take value N wherever
// they appear in the text, a plain "?" takes the value at its own position. Numbers bind as
// REAL, strings as TEXT, null as NULL, booleans, lists and objects as their JSON text; a
// parameter without a value binds NULL and extra values are ignored. Throws SqlError for a
// parameter name of another form (":name", "@name", "$name").
void bind_values(sqlite3_stmt* statement, const nlohmann::json& values);

// One value by its storage class: INTEGER -> integer, REAL -> number (NaN and infinities ->
// null), TEXT -> string, BLOB -> list of bytes, NULL -> null.
nlohmann::ordered_json read_value(sqlite3_stmt* statement, int column);

// Column names and the row shape of a statement: keys in column order, and where two columns
// share a name the later value is kept at the first one's place.
class RowShape {
 public:
  explicit RowShape(sqlite3_stmt* statement);
  nlohmann::ordered_json read(sqlite3_stmt* statement) const;

 private:
  struct Key {
    std::string name;
    int column;  // the last column with this name
  };
  std::vector<Key> keys_;
};

}  // namespace plinvoro::services::sql
