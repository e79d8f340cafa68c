#include "platform/appkit/events/PressureConfiguration.h"
