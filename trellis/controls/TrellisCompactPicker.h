#pragma once
// Chooses one value out of a few in a small hover-highlighted box that fits inside a row. The
// presentation follows `trellisCompactPickerStyle`:
//  * `menu`: the platform's pop-up menu picker, borderless and without a title, whose items are
//    the content's views (their tags, or their for-each ids, are the values);
//  * `segmented`: one segment per child of the content whose identity (a for-each id or an
//    `.id(...)`) is a value of the selection's type, the chosen one under a knob; other children
//    are left out. Dividers stand between the segments while `trellisHasDividers` is on.
// The knob moves from the old segment to the new one with the spring (one matched-geometry id
// in a namespace of the segmented view). Both sit in the kit's hoverable box (`TrellisHoverableModifier`:
// clear at rest, the quinary level on hover), reaching 4 points past their slot on both sides. Choosing
// writes the value through the selection binding inside the kit's spring animation; the picker keeps no copy.
//
//     TrellisCompactPicker(size.binding(), [] {
//         return ui::ForEach(sizes, [](IconSize s) { return ui::Text::verbatim(name(s)); });
//     })
#include "childviews/VariadicViewChildren.h"
#include "platform/views/animation/MatchedGeometryEffect.h"
#include "platform/views/controls/Picker.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <concepts>
#include <functional>

class TrellisCompactPicker final : public ui::Component<TrellisCompactPicker> {
  public:
    /// Whether a child's identity is a value of the selection's type.
    using ValueTest = std::function<bool(const ui::AnyHashable&)>;

    template <class V>
    requires(ui::Hashable<V> && !std::same_as<V, ui::AnyHashable>)
        TrellisCompactPicker(ui::Binding<V> selection, TrellisViewBuilder content)
        : selection_(ui::Picker::erase(std::move(selection))),
          isValue_([](const ui::AnyHashable& id) { return id.is<V>(); }), content_(std::move(content)) {}
    /// A selection of any type: every explicit identity is a value.
    TrellisCompactPicker(ui::Binding<ui::AnyHashable> selection, TrellisViewBuilder content);

    ui::View body(ui::Context& cx) const;

    /// The segmented presentation over the enumerated children.
    class SegmentedVariadic final : public ui::Component<SegmentedVariadic> {
      public:
        SegmentedVariadic(VariadicViewChildren children, bool isHovering,
                          ui::Binding<ui::AnyHashable> selection, ValueTest isValue);
        ui::View body(ui::Context& cx) const;

      private:
        VariadicViewChildren children_;
        bool isHovering_;
        ui::Binding<ui::AnyHashable> selection_;
        ValueTest isValue_;
    };

    /// One segment: the child as a borderless button, under the knob when it is chosen.
    class SegmentedKnob final : public ui::Component<SegmentedKnob> {
      public:
        SegmentedKnob(VariadicViewChildren::Element child, ui::GeometryNamespace space, bool isParentHovering,
                      ui::Binding<ui::AnyHashable> selection, ui::AnyHashable value);
        ui::View body(ui::Context& cx) const;

      private:
        VariadicViewChildren::Element child_;
        ui::GeometryNamespace namespace_;
        bool isParentHovering_;
        ui::Binding<ui::AnyHashable> selection_;
        ui::AnyHashable value_;
    };

  private:
    ui::Binding<ui::AnyHashable> selection_;
    ValueTest isValue_;
    TrellisViewBuilder content_;
};
