#pragma once
// The platform picker: one value out of the tagged views of its content, bound to a selection
// owned elsewhere. In the menu style (the platform's default) it is a pop-up button showing the
// chosen item and an up-down chevron; clicking it opens a pop-up menu of every item, the chosen
// one checked, through the presentation host of its view tree (PopUpMenu.h). Choosing an item
// writes its tag through the binding. The pop-up button is a `Button`, so the button style in the
// environment draws it: bordered by default, only the title and chevron when borderless.
//
//     ui::Picker("Theme", theme.binding(), ui::Group({
//         ui::Text("Light").tag(Theme::light),
//         ui::Text("Dark").tag(Theme::dark),
//     })).pickerStyle(ui::PickerStyle::menu).labelsHidden()
//
// Items are the content's children (groups and for-each lists spliced in); a child without a tag
// is tagged by its explicit identity (a for-each element's id), and one with neither is shown
// disabled. The button is as wide as the widest item, so it keeps its width when the
// selection changes; with a selection no tag matches it shows no title.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/presentation/PopUpMenu.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class PickerStyle { automatic, menu };

namespace env {
/// The look of the pickers below (`automatic` is the menu on this platform).
inline const EnvironmentKey<PickerStyle> pickerStyle{"pickerStyle", PickerStyle::automatic};
} // namespace env

class Picker final : public Component<Picker> {
  public:
    Picker(const LocalizedStringKey& titleKey, Binding<AnyHashable> selection, View content);
    Picker(const char* titleKey, Binding<AnyHashable> selection, View content)
        : Picker(LocalizedStringKey(titleKey), std::move(selection), std::move(content)) {}
    Picker(Binding<AnyHashable> selection, View content, View label);
    /// A picker over a selection of any hashable type; the items' tags are of that type.
    template <class T>
    requires(Hashable<T> && !std::same_as<T, AnyHashable>)
        Picker(const LocalizedStringKey& titleKey, Binding<T> selection, View content)
        : Picker(titleKey, erase(std::move(selection)), std::move(content)) {}
    template <class T>
    requires(Hashable<T> && !std::same_as<T, AnyHashable>)
        Picker(const char* titleKey, Binding<T> selection, View content)
        : Picker(LocalizedStringKey(titleKey), erase(std::move(selection)), std::move(content)) {}
    template <class T>
    requires(Hashable<T> && !std::same_as<T, AnyHashable>)
        Picker(Binding<T> selection, View content, View label)
        : Picker(erase(std::move(selection)), std::move(content), std::move(label)) {}
    static Picker verbatim(std::string title, Binding<AnyHashable> selection, View content);

    /// A type-erased view of `selection`: reads wrap the value; a write of a value of another
    /// type is ignored (a tag of the wrong type selects nothing).
    template <class T> static Binding<AnyHashable> erase(Binding<T> selection) {
        return Binding<AnyHashable>([selection] { return AnyHashable(selection.get()); },
                                    [selection](AnyHashable value) {
                                        if (std::optional<T> typed = value.as<T>())
                                            selection.set(*typed);
                                    });
    }

    View body(Context& cx) const;

  private:
    Binding<AnyHashable> selection_;
    View content_;
    View label_;
};

/// Sets the picker style for the views below.
View pickerStyle(const View& view, PickerStyle style);

/// The items of a picker's content in order, with their tags (none for an untagged child), and
/// the index of the first item whose tag equals `selection`.
struct PickerItems {
    std::vector<MenuItem> items;
    std::vector<std::optional<AnyHashable>> tags;
    std::optional<std::size_t> selectedIndex;
};
PickerItems pickerItems(const View& content, const AnyHashable& selection);

} // namespace ui
