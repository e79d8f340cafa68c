#include "platform/appkit/Toolbar.h"
