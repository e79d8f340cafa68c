#include "platform/views/input/SubmitAction.h"

#include "platform/views/core/View.h"

namespace ui {

void runSubmitActions(const EnvironmentValues& environment) {
    // A copy: an action may change the views that hold the list.
    const std::vector<std::function<void()>> actions = environment[env::submitActions].actions;
    for (const auto& action : actions)
        if (action)
            action();
}

View ViewModifiers::onSubmit(std::function<void()> action) const {
    // Actions written further in come first in the list.
    return transformEnvironment<SubmitActions>(env::submitActions,
                                               [action = std::move(action)](SubmitActions& list) {
                                                   list.actions.insert(list.actions.begin(), action);
                                               });
}

} // namespace ui
