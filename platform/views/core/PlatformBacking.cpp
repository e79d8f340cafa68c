/*
 * Marks a view as backed by a named platform class with a modifier node that changes nothing else.
 * Reads properties of the backing object through the PlatformBackingLink data the window layer
 * stores on the element.
 */
#include "platform/views/core/PlatformBacking.h"

namespace ui {

namespace {

// Marks its content as backed; otherwise transparent.
class PlatformBackedNode final : public ModifierNode {
  public:
    PlatformBackedNode(View content, std::string className)
        : ModifierNode(std::move(content)), className_(std::move(className)) {}
    std::string_view platformBackingClass() const override { return className_; }
    std::string debugName() const override { return "platformBacked(" + className_ + ")"; }

  private:
    std::string className_;
};

} // namespace

View platformBacked(View content, std::string className) {
    // An empty class name means the view is not backed, so the content comes back unwrapped.
    if (className.empty())
        return content;
    return View::make<PlatformBackedNode>(std::move(content), std::move(className));
}

std::optional<long long> platformBackingProperty(const Element& element, std::string_view name) {
    const PlatformBackingLink* link = element.findData<PlatformBackingLink>();
    // The link is absent until the window layer fills it in, and its property function may be
    // empty; both yield no value.
    if (!link || !link->property)
        return std::nullopt;
    return link->property(name);
}

} // namespace ui
