/*
 * Sets the engine's vector path from an environment variable, by comparing its value with the name
 * the engine gives each path. A value that matches none fills in the error and selects nothing.
 */
#include "launcher/vector_path_choice.h"

#include <cstdlib>
#include <string_view>

#include "engine/vector_path.h"

namespace launcher {

bool UseVectorPathOfEnvironment(std::string& error) {
  using tolvern::VectorPath;
  const char* value = std::getenv(kVectorPathVariable);
  const std::string_view asked = value != nullptr ? value : "";
  if (asked.empty()) {
    tolvern::UseVectorPath(VectorPath::kWidest);
    return true;
  }
  for (const VectorPath path :
       {VectorPath::kAvx512, VectorPath::kAvx2, VectorPath::kSse2, VectorPath::kBytes}) {
    // The whole name must match, case included: avx2 is taken, AVX2 ends in the error.
    if (asked == tolvern::VectorPathName(path)) {
      // A path the processor lacks gives the widest below it.
      tolvern::UseVectorPath(path);
      return true;
    }
  }
  error = std::string(kVectorPathVariable) + "='" + std::string(asked) +
          "' names no vector path (use avx512, avx2, sse2 or bytes)";
  return false;
}

}  // namespace launcher
