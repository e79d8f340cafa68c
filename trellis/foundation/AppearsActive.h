#pragma once
// Whether the window of a view appears active, as the kit's list and grid picker read it: from
// macOS 15 on the platform's `appearsActive` value; on older systems only while the controls
// look key (a main window behind a key panel then does not appear active).
#include "platform/views/core/Context.h"

bool trellisAppearsActive(ui::Context& cx);
