// The version both programs report, from the build (the project's version in CMakeLists.txt).
#pragma once

namespace launcher {

inline constexpr const char* kVersion = TOLVERN_VERSION;

}  // namespace launcher
