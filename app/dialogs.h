// The small dialogs of the application: the message box, the About box, the minimum length
// and the report name. Each draws in a window of its own, styled as MainWindow is.
#pragma once

#include "base/text.h"

namespace tolvern {

// The text (at most 41 characters) in a red box until a key is pressed.
void ShowMessage(const base::Text& text);

// Menu actions.
void AboutCommand();
// MinLength within 3..70 with Left, Right, "-" and "+"; any other key ends it, the value kept.
void MinLengthCommand();
// ReportName on one input line; Esc keeps the old name.
void ReportNameCommand();

}  // namespace tolvern
