#pragma once
// What an element of a kit list or grid picker may adopt to keep itself out of selection: an
// element that is a `TrellisSelectionData` and reports `isSelectable()` false is drawn disabled
// and cannot be chosen. Every other element is selectable.
//
//     struct Plan final : TrellisSelectionData {
//         std::string name;
//         bool available = true;
//         bool isSelectable() const override { return available; }
//         bool operator==(const Plan& o) const { return name == o.name; }
//     };
#include <type_traits>

class TrellisSelectionData {
  public:
    virtual ~TrellisSelectionData() = default;
    virtual bool isSelectable() const = 0;

  protected:
    TrellisSelectionData() = default;
    TrellisSelectionData(const TrellisSelectionData&) = default;
    TrellisSelectionData& operator=(const TrellisSelectionData&) = default;
};

/// False exactly when `element` can be seen as a `TrellisSelectionData` that is not selectable.
template <class V> bool trellisIsSelectable(const V& element) {
    if constexpr (std::is_base_of_v<TrellisSelectionData, V>) {
        return static_cast<const TrellisSelectionData&>(element).isSelectable();
    } else if constexpr (std::is_polymorphic_v<V>) {
        const auto* data = dynamic_cast<const TrellisSelectionData*>(&element);
        return !data || data->isSelectable();
    } else {
        return true;
    }
}
