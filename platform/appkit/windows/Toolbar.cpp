#include "platform/appkit/windows/Toolbar.h"
