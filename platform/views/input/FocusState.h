#pragma once
// Focus state: a composite's own record of where keyboard focus is among its views, tied to
// them with `.focused(...)`. A Boolean says whether one view (or a text field inside it) has
// focus; an optional value names which of several has it.
//
//     auto isEditing = ui::FocusState<bool>::in(cx, "isEditing");
//     ui::TextField("Name", name.binding()).focused(isEditing.binding())
//     isEditing.set(true);                       // focuses the field after this update
//
//     auto field = ui::FocusState<std::optional<Field>>::in(cx, "field");
//     ui::TextField(...).focused<Field>(field.binding(), Field::name)
#include "platform/views/core/Context.h"

#include <optional>
#include <string_view>

namespace ui {

template <class T> class FocusState {
  public:
    /// The focus state named `name` of the composite being evaluated; false or none at first.
    static FocusState in(Context& cx, std::string_view name) { return FocusState(cx.state<T>(name, T{})); }

    const T& get() const { return state_.get(); }
    /// Moves focus: the views tied to the new value take it after the update.
    void set(T value) const { state_.set(std::move(value)); }
    Binding<T> binding() const { return state_.binding(); }

  private:
    explicit FocusState(State<T> state) : state_(std::move(state)) {}
    State<T> state_;
};

} // namespace ui
