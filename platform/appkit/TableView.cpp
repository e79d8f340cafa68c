#include "platform/appkit/TableView.h"
