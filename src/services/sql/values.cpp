/*
 * Moves JSON values into a prepared statement's parameters and turns its result rows back into
 * JSON text. On the way in, the parameter's name decides which list item it takes, and an unusable
 * name or an engine failure becomes an SqlError. On the way out, a RowShape first learns the keys
 * from the column names, then writes rows through append_value_json. Output is appended to the
 * caller's string, so one buffer can collect many rows.
 */
#include "services/sql/values.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include <sqlite3.h>

#include "services/sql/sql_error.h"
#include "util/utf8.h"

namespace plinvoro::services::sql {

namespace {

// The 1-based position in `values` that parameter `index` takes.
int value_position(sqlite3_stmt* statement, int index) {
  // SQLite numbers "$N" names by first appearance, not by N: in "SELECT $2, $1" index 1 is "$2"
  // and must take value 2, so the number is read from the name.
  const char* name = sqlite3_bind_parameter_name(statement, index);
  if (name == nullptr) return index;  // plain "?"
  std::string_view text(name);
  if (text.size() >= 2 && (text[0] == '$' || text[0] == '?')) {
    int position = 0;
    auto digits = text.substr(1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), position);
    // The rest of the name must be one whole number above zero: "$12" gives 12, while "$1x", "$0"
    // and a number too large for int fall through to the throw.
    if (error == std::errc() && end == digits.data() + digits.size() && position > 0) return position;
  }
  throw SqlError(engine_error_text(SQLITE_RANGE, "unsupported parameter " + std::string(text) +
                                                     ": use $1, ?1 or ?"));
}

int bind_one(sqlite3_stmt* statement, int index, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return sqlite3_bind_null(statement, index);
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      // Whole numbers go in as doubles too, so one beyond 2^53 may be rounded.
      return sqlite3_bind_double(statement, index, value.get<double>());
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    default: {
      // The replace handler keeps dump from throwing on invalid UTF-8. The text is local, so
      // SQLITE_TRANSIENT makes SQLite copy it before this returns.
      std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
}

}  // namespace

void bind_values(sqlite3_stmt* statement, const nlohmann::json& values) {
  const int count = sqlite3_bind_parameter_count(statement);
  // Anything but a list counts as no values, which binds NULL throughout.
  const std::size_t given = values.is_array() ? values.size() : 0;
  // Bindings survive a reset of the statement, so each parameter is set on every call; otherwise a
  // reused statement would still see an earlier run's value.
  for (int index = 1; index <= count; ++index) {
    const int position = value_position(statement, index);
    const int rc = static_cast<std::size_t>(position) <= given
                       ? bind_one(statement, index, values[static_cast<std::size_t>(position - 1)])
                       : sqlite3_bind_null(statement, index);
    if (rc != SQLITE_OK) throw SqlError(engine_error_text(sqlite3_db_handle(statement)));
  }
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_unit_escape(std::string& out, unsigned unit) {
  out += "\\u";
  out.push_back(kHex[(unit >> 12) & 0xf]);
  out.push_back(kHex[(unit >> 8) & 0xf]);
  out.push_back(kHex[(unit >> 4) & 0xf]);
  out.push_back(kHex[unit & 0xf]);
}

}  // namespace

// Everything past ASCII goes out as \u escapes (a surrogate pair beyond U+FFFF), so the answer
// is pure ASCII, which the page keeps as one-byte text.
void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of plain ASCII go in at once.
    std::size_t run = i;
    while (run < text.size()) {
      const auto c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    if (i >= text.size()) break;

    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xf]);
      }
      ++i;
      continue;
    }
    // Past ASCII: the character, or U+FFFD for an ill-formed sequence.
    const auto [code, length] = utf8::decode_at(text, i);
    if (code >= 0x10000) {
      // For U+1F600 the remainder is 0xF600: its top ten bits, 0x3D, give D83D and its low ten,
      // 0x200, give DE00.
      append_unit_escape(out, 0xD800 + ((code - 0x10000) >> 10));
      append_unit_escape(out, 0xDC00 + ((code - 0x10000) & 0x3ff));
    } else {
      append_unit_escape(out, code);
    }
    i += length;
  }
  out.push_back('"');
}

void append_value_json(std::string& out, sqlite3_stmt* statement, int column) {
  // An int64 takes at most 20 characters and a shortest double 24, so the conversions below cannot
  // run out of room.
  char buffer[32];
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_int64(statement, column));
      out.append(buffer, end);
      return;
    }
    case SQLITE_FLOAT: {
      const double number = sqlite3_column_double(statement, column);
      if (!std::isfinite(number)) {
        out += "null";
        return;
      }
      // Shortest text that reads back as the same double.
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
      out.append(buffer, end);
      return;
    }
    case SQLITE_TEXT: {
      // Fetched before the byte count is asked for, since fetching may convert the text and change
      // its length.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      append_json_string(out, std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
      return;
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      out.push_back('[');
      // An empty blob may come as a null pointer with size 0; the loop then reads nothing and the
      // result is [].
      for (int i = 0; i < size; ++i) {
        if (i > 0) out.push_back(',');
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned>(bytes[i]));
        out.append(buffer, end);
      }
      out.push_back(']');
      return;
    }
    default:
      out += "null";
  }
}

RowShape::RowShape(sqlite3_stmt* statement) {
  const int count = sqlite3_column_count(statement);
  for (int column = 0; column < count; ++column) {
    const char* name = sqlite3_column_name(statement, column);
    std::string key = name ? name : "";
    bool seen = false;
    // Columns a, b, a give two keys: a, reading column 2, then b, reading column 1.
    for (Key& existing : keys_) {
      if (existing.name == key) {
        existing.column = column;
        seen = true;
        break;
      }
    }
    if (seen) continue;
    std::string prefix;
    // The key is escaped once here, not for each row, and before it is moved from below.
    append_json_string(prefix, key);
    prefix.push_back(':');
    keys_.push_back(Key{std::move(key), std::move(prefix), column});
  }
}

// The statement must stand on a row and have the columns the shape was built from, as the keys
// hold column numbers.
void RowShape::append_row_json(std::string& out, sqlite3_stmt* statement) const {
  out.push_back('{');
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += keys_[i].prefix;
    append_value_json(out, statement, keys_[i].column);
  }
  out.push_back('}');
}

}  // namespace plinvoro::services::sql
