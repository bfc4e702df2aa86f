// The DOS error code for a host error of opening or creating a file.
#pragma once

#include <cerrno>
#include <cstdint>

#include "platform/services.h"

namespace platform::dos {

// `missing` is the code for a name that is not there: 2 when opening a file (a dangling link),
// 3 when creating one (its directory went away).
inline std::uint16_t DosCodeOfOpenError(int error, std::uint16_t missing) {
  switch (error) {
    case ENOENT:
      return missing;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    default:
      return kDosAccessDenied;
  }
}

}  // namespace platform::dos
