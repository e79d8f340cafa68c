#pragma once
// The opposite of an alignment, as the kit's popup places its panel: top and bottom, leading and
// trailing, and the corners swap; the centre and any baseline alignment give the centre.
#include "platform/views/layout/Alignment.h"

ui::Alignment opposite(ui::Alignment alignment);
