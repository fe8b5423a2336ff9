#include "services/sql/values.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include <sqlite3.h>

#include "services/sql/sql_error.h"

namespace plinvoro::services::sql {

namespace {

// The 1-based position in `values` that parameter `index` takes.
int value_position(sqlite3_stmt* statement, int index) {
  const char* name = sqlite3_bind_parameter_name(statement, index);
  if (name == nullptr) return index;  // plain "?"
  std::string_view text(name);
  if (text.size() >= 2 && (text[0] == '$' || text[0] == '?')) {
    int position = 0;
    auto digits = text.substr(1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), position);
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
      return sqlite3_bind_double(statement, index, value.get<double>());
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    default: {
      std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
}

}  // namespace

void bind_values(sqlite3_stmt* statement, const nlohmann::json& values) {
  const int count = sqlite3_bind_parameter_count(statement);
  const std::size_t given = values.is_array() ? values.size() : 0;
  for (int index = 1; index <= count; ++index) {
    const int position = value_position(statement, index);
    const int rc = static_cast<std::size_t>(position) <= given
                       ? bind_one(statement, index, values[static_cast<std::size_t>(position - 1)])
                       : sqlite3_bind_null(statement, index);
    if (rc != SQLITE_OK) throw SqlError(engine_error_text(sqlite3_db_handle(statement)));
  }
}

nlohmann::ordered_json read_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT: {
      const double number = sqlite3_column_double(statement, column);
      if (!std::isfinite(number)) return nullptr;
      return number;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      auto list = nlohmann::ordered_json::array();
      for (int i = 0; i < size; ++i) list.push_back(bytes[i]);
      return list;
    }
    default:
      return nullptr;
  }
}

RowShape::RowShape(sqlite3_stmt* statement) {
  const int count = sqlite3_column_count(statement);
  for (int column = 0; column < count; ++column) {
    const char* name = sqlite3_column_name(statement, column);
    std::string key = name ? name : "";
    bool seen = false;
    for (Key& existing : keys_) {
      if (existing.name == key) {
        existing.column = column;
        seen = true;
        break;
      }
    }
    if (!seen) keys_.push_back(Key{std::move(key), column});
  }
}

nlohmann::ordered_json RowShape::read(sqlite3_stmt* statement) const {
  auto row = nlohmann::ordered_json::object();
  for (const Key& key : keys_) row.emplace(key.name, read_value(statement, key.column));
  return row;
}

}  // namespace plinvoro::services::sql
