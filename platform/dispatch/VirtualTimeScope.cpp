/*
 * Resets the main run loop and worker pool for tests: pending work is dropped and the idle handler
 * is removed, both when the scope starts and when it ends, and the clock switches between virtual
 * and real time.
 */
#include "platform/dispatch/VirtualTimeScope.h"

#include "platform/dispatch/ContinuousClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/WorkerPool.h"

namespace dispatch {

namespace {

void discardAllPending() {
    RunLoop::main().clearIdleHandler();
    RunLoop::main().discardPending();
    WorkerPool::shared().discardDelayed();
}

} // namespace

VirtualTimeScope::VirtualTimeScope() {
    reset();
}

VirtualTimeScope::~VirtualTimeScope() {
    discardAllPending();
    ContinuousClock::useRealTime();
}

void VirtualTimeScope::reset() {
    discardAllPending();
    ContinuousClock::useVirtualTime();
}

} // namespace dispatch
