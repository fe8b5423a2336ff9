// The host's one shape of an outcome: a value, or the text and kind of why there is none. The text
// is the one the page receives (an error answer carries it unchanged, its kind beside it), so a
// failure keeps its words from where it happens to the wire. Exceptions stay at the edges where a
// library throws.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace plinvoro {

// What sort of failure it is, for the page to test; the text says the rest.
enum class ErrorKind { Other, NotFound, Exists, Refused, TooLarge };

// Why something failed, in the words the page receives, and its kind.
struct Error {
  std::string text;
  ErrorKind kind = ErrorKind::Other;
};

// The kind's name on the wire: "not-found", "exists", "refused", "too-large"; empty for Other.
std::string_view kind_name(ErrorKind kind);

// The kind of a failed system call's errno.
ErrorKind kind_of_errno(int error);

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }

  // The failure's text; empty when ok.
  const std::string& error() const { return failure().text; }

  // The failure with its kind, to pass on unchanged; an empty one when ok.
  const Error& failure() const {
    static const Error kNone;
    return ok() ? kNone : std::get<1>(state_);
  }

 private:
  std::variant<T, Error> state_;
};

// Success without a value.
struct Done {};
using Status = Result<Done>;

}  // namespace plinvoro
