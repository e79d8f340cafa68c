#include "platform/appkit/PressureConfiguration.h"
