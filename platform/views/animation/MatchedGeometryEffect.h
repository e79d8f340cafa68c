#pragma once
// Matched geometry: views that share an id in one namespace are treated as one piece moving
// between places. When a view with the effect appears (a new element) while another view with the
// same id and namespace was laid out elsewhere in the last update, and the change that made it
// appear is animated, it is drawn moving from that frame to its own (its frame: position and size)
// with the change's animation. Layout and hit-testing use its own frame throughout.
//
//     auto knob = cx.lazyState<ui::GeometryNamespace>("namespace", [] { return ui::GeometryNamespace(); });
//     ui::matchedGeometryEffect(ui::Capsule().fill(ui::Color::accentColor()), "knob", knob.get())
//
// A namespace lives as long as the view state that holds it; a new one starts a new id space.
#include "platform/views/core/AnyHashable.h"
#include "platform/views/core/View.h"

#include <memory>

namespace ui {

class GeometryNamespace {
  public:
    GeometryNamespace();
    struct Storage;
    const std::shared_ptr<Storage>& storage() const { return storage_; }
    friend bool operator==(const GeometryNamespace& a, const GeometryNamespace& b) {
        return a.storage_ == b.storage_;
    }

  private:
    std::shared_ptr<Storage> storage_;
};

View matchedGeometryEffect(const View& view, AnyHashable id, const GeometryNamespace& space);

} // namespace ui
