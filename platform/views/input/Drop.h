#pragma once
// Drag and drop: a view can be the source of a drag that stays inside the application (`onDrag`,
// carrying one item, text or a file URL), and a drop target for items of given content types
// (`onDrop`, with a delegate told when a drag enters, moves over, leaves and drops on it, or
// with an action that gets the items). Files dragged in from other applications arrive through
// `performFileDrop`, which the window layer calls when the window system reports a drop.
//
//     ui::onDrag(cell, [=] { dragging.set(icon); return ui::DropItem::plainText(icon.name()); })
//     ui::onDrop(cell, {ui::DropContentType::text}, std::make_shared<ReorderDelegate>(...))
//     ui::onDrop(grid, {ui::DropContentType::fileURL}, targeted.binding(),
//                [=](const std::vector<ui::DropItem>& items, ui::Point) { return add(items); })
//
// While an in-application drag moves, the target is the innermost view under the pointer whose
// drop types match the dragged item and whose delegate validates the drop (frames count, as for
// hover, not only drawn parts). Leaving it tells it `dropExited`; releasing over it calls
// `performDrop`; releasing elsewhere drops nothing. A drag from another application (files or
// text) goes the same way through an `ExternalDrop` as the window system reports its positions;
// a drop seen only when it lands enters, updates and drops at once (`performExternalDrop`).
#include "platform/foundation/URL.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/View.h"
#include "platform/views/drawing/DisplayList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ViewHost;
class Element;

/// The kinds of content a drop target takes (the platform's plain-text and file-URL types).
enum class DropContentType { text, fileURL };

/// One dragged item.
struct DropItem {
    DropContentType type = DropContentType::text;
    std::string text;                   // the plain text, for text items
    std::optional<foundation::URL> url; // the file, for file-URL items

    static DropItem plainText(std::string text) {
        return {DropContentType::text, std::move(text), std::nullopt};
    }
    static DropItem file(foundation::URL url) { return {DropContentType::fileURL, {}, std::move(url)}; }
    friend bool operator==(const DropItem&, const DropItem&) = default;
};

enum class DropOperation { cancel, forbidden, copy, move };
struct DropProposal {
    DropOperation operation = DropOperation::copy;
    friend bool operator==(const DropProposal&, const DropProposal&) = default;
};

/// What a drop target is told: the pointer in the target's own coordinates and the items.
struct DropInfo {
    Point location;
    std::vector<DropItem> items;

    bool hasItemsConforming(const std::vector<DropContentType>& types) const;
    std::vector<DropItem> itemsConforming(const std::vector<DropContentType>& types) const;
};

/// Reacts to a drag over a drop target. The defaults accept the drop and do nothing.
class DropDelegate {
  public:
    virtual ~DropDelegate() = default;
    /// Whether the target takes this drag at all (asked before `dropEntered`).
    virtual bool validateDrop(const DropInfo&) { return true; }
    virtual void dropEntered(const DropInfo&) {}
    /// The operation a drop here would do; none keeps the default (copy).
    virtual std::optional<DropProposal> dropUpdated(const DropInfo&) { return std::nullopt; }
    virtual void dropExited(const DropInfo&) {}
    /// The items were released over the target; true when it took them.
    virtual bool performDrop(const DropInfo&) = 0;
};

/// Makes `view` a drop target for items of `types`, handled by `delegate`.
View onDrop(const View& view, std::vector<DropContentType> types, std::shared_ptr<DropDelegate> delegate);
/// Makes `view` a drop target whose `action` gets the matching items and the drop location;
/// `isTargeted`, when given, is true while a drag it would take is over it.
View onDrop(const View& view, std::vector<DropContentType> types, std::optional<Binding<bool>> isTargeted,
            std::function<bool(const std::vector<DropItem>& items, Point location)> action);
/// Makes `view` the source of an in-application drag: once the pointer has moved a few points
/// with the button down, `data` is called (once per drag) for the item the drag carries.
View onDrag(const View& view, std::function<DropItem()> data);

/// The image of an in-application drag: the dragged view's drawing where it sits in its host
/// (window coordinates of the host), to be drawn moved by `offset` so that it follows the pointer.
struct DragImage {
    std::shared_ptr<const DisplayList> image;
    Size offset;
    const ViewHost* host = nullptr;
};

/// Where drag images go: the window layer installs a presenter that draws `image` (none: the
/// drag ended). Without one, drags show no image.
void setDragImagePresenter(std::function<void(const std::optional<DragImage>& image)> presenter);

/// How far the pointer moves before a drag starts, in points.
inline constexpr CGFloat dragStartDistance = 3;

/// Delivers files dropped from another application at `location` (window coordinates of the
/// host) to the innermost drop target there that takes file URLs; true when one performed it.
bool performFileDrop(ViewHost& host, const std::vector<std::string>& paths, Point location);
/// Delivers `items` dropped from another application at `location` to the innermost drop target
/// there that takes them: it enters, updates and performs the drop at once; true when it took them.
bool performExternalDrop(ViewHost& host, const std::vector<DropItem>& items, Point location);

/// A drag from another application over one host, followed as the window system reports the
/// pointer: the drop target under it is told as the drag enters, moves over and leaves it, and the
/// one where it drops performs the drop. Until the drop the items carry only their types (the
/// dragging application hands over their contents when it drops).
class ExternalDrop {
  public:
    explicit ExternalDrop(std::vector<DropItem> items) : items_(std::move(items)) {}
    ExternalDrop(const ExternalDrop&) = delete;
    ExternalDrop& operator=(const ExternalDrop&) = delete;
    ~ExternalDrop() { exit(); }

    /// The pointer is at `location` (window coordinates of `host`).
    void moveTo(ViewHost& host, Point location);
    /// The drag left the host, or ended there without a drop.
    void exit();
    /// `items` were dropped at `location`: the target there performs the drop; true when it took them.
    bool drop(ViewHost& host, const std::vector<DropItem>& items, Point location);

  private:
    std::vector<DropItem> items_;
    std::weak_ptr<Element> target_;
    Point last_;
};

} // namespace ui
