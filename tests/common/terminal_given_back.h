// The check that a program on a pseudo-terminal gave the terminal back as it found it.
#pragma once

#include <gtest/gtest.h>

#include "tests/common/pty_program.h"

namespace test_support {

// The main screen, the cursor shown, wrapping and pastes as before, the terminal's settings as
// they were, and nothing sent that a terminal would not know.
inline void ExpectTerminalGivenBack(PtyProgram& program) {
  const VirtualTerminal& vt = program.screen();
  EXPECT_FALSE(vt.alternate());
  EXPECT_TRUE(vt.cursor_visible());
  EXPECT_TRUE(vt.autowrap());
  EXPECT_FALSE(vt.bracketed_paste());
  EXPECT_TRUE(PtyProgram::SameSettings(program.CurrentSettings(), program.InitialSettings()));
  EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
}

}  // namespace test_support
