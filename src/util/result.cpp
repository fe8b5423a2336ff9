/*
 * Maps error kinds to their wire names and errno values to kinds; an errno not listed here becomes
 * Other.
 */
#include "util/result.h"

#include <cerrno>

namespace plinvoro {

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NotFound: return "not-found";
    case ErrorKind::Exists: return "exists";
    case ErrorKind::Refused: return "refused";
    case ErrorKind::TooLarge: return "too-large";
    // Leaves the switch for the empty name below, so the wire carries no word for Other.
    case ErrorKind::Other: break;
  }
  return {};
}

ErrorKind kind_of_errno(int error) {
  switch (error) {
    case ENOENT: return ErrorKind::NotFound;
    case EEXIST: return ErrorKind::Exists;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorKind::Refused;
    case EFBIG: return ErrorKind::TooLarge;
    default: return ErrorKind::Other;
  }
}

}  // namespace plinvoro
