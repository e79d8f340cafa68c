/*
 * Builds a window that hides while the application is inactive and is not released when closed.
 */
#include "platform/appkit/windows/Panel.h"

namespace appkit {

Panel::Panel(Rect contentRect, WindowStyleMask style, BackingStoreType backing, bool defer)
    : Window(contentRect, style, backing, defer) {
    setHidesOnDeactivate(true);
    setReleasedWhenClosed(false);
}

} // namespace appkit
