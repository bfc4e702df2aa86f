// The vector code both programs scan with: the widest the processor has, unless the environment
// variable TOLVERN_VECTOR_PATH names a narrower one (avx512, avx2, sse2, bytes), so that a bug
// report can tell whether a fault follows one path. The output is the same on every path.
#pragma once

#include <string>

namespace launcher {

inline constexpr const char* kVectorPathVariable = "TOLVERN_VECTOR_PATH";

// Uses the path the variable names, or the widest when it is unset or empty; false with the
// message for a name that is none.
bool UseVectorPathOfEnvironment(std::string& error);

}  // namespace launcher
