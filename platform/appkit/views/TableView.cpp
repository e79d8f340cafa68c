#include "platform/appkit/views/TableView.h"
