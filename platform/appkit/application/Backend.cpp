#include "platform/appkit/application/Backend.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/HeadlessBackend.h"
#include "platform/appkit/windows/Window.h"

#include <utility>

namespace appkit {

namespace {
std::shared_ptr<Backend>& installed() {
    static std::shared_ptr<Backend> backend = std::make_shared<HeadlessBackend>();
    return backend;
}
} // namespace

void setBackend(std::shared_ptr<Backend> backend) {
    if (!backend)
        backend = std::make_shared<HeadlessBackend>();
    // The presenters of the windows still alive belong to the old backend: it stays until they go.
    const std::shared_ptr<Backend> previous = std::exchange(installed(), std::move(backend));
    Screen::setScreens(installed()->screens());
    for (const auto& window : Application::shared().windows())
        window->resetPresenter();
}

Backend& currentBackend() {
    return *installed();
}

} // namespace appkit
