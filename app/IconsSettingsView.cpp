/*
 * Shows the icon library as a settings page and edits it. The body gathers the page's state: the
 * manager (observed if given, else owned), the delete-alert flags, the dragged icon and a monitor
 * key unique to the page. It then builds a summary row with an add button and a library section
 * holding either an empty state or the grid with a reorder hint. Each cell can be hovered, deleted
 * after a confirmation alert, dragged, and dropped on to reorder. A reorder writes through
 * setIcons and then saveOrder. The page as a whole also takes dropped ".icns" files, and it
 * removes the drag monitor when it disappears.
 */
#include "app/IconsSettingsView.h"

#include "app/IconDropDelegate.h"
#include "app/IconGridItem.h"
#include "platform/appkit/application/UTType.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/panels/OpenPanel.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/UUID.h"
#include "platform/views/controls/Button.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/Drop.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/LazyStack.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Alert.h"
#include "trellis/containers/TrellisSection.h"
#include "trellis/foundation/EventMonitorManager.h"

#include <cctype>

namespace app {

namespace {

// Built once and returned by reference, so every rebuild hands the grid the same column list.
const std::vector<ui::GridItem>& columns() {
    static const std::vector<ui::GridItem> one{ui::GridItem::adaptive(85, 100, 8)};
    return one;
}

// Handles that the page's actions capture by copy; a copy's set changes the page's stored value,
// so every closure acts on the same state.
struct IconsScreenState {
    std::shared_ptr<IconManager> manager;
    ui::State<bool> showingDeleteAlert;
    ui::State<std::optional<IconItem>> iconToDelete;
    ui::State<std::optional<IconItem>> draggingIcon;
    // The key of the screen's drag-end monitor in the shared registry.
    std::string dragMonitorKey;

    // A drop on a cell ends a drag; a release anywhere else drops nothing and tells no cell.
    // So while a drag runs, a mouse-up monitor ends it too, once the release has been handled,
    // and the dragged cell is shown in full again wherever the drag ended.
    void beginDrag(const IconItem& icon) const {
        // Set before the monitor is added, so the dragged cell is dimmed (opacity 0.5) at once.
        draggingIcon.set(icon);
        // The closure runs after this call returns, so it keeps its own copies of the handle and
        // the key rather than pointing at this object.
        auto dragging = draggingIcon;
        const std::string key = dragMonitorKey;
        EventMonitorManager::shared().addMonitor(key, appkit::EventTypeMask::leftMouseUp(),
                                                 [dragging, key](const appkit::Event& event) {
                                                     // The monitor removes itself, so it handles a single
                                                     // release; a later drag adds it again under the same
                                                     // key.
                                                     dispatch::DispatchQueue::main().async([dragging, key] {
                                                         dragging.set(std::nullopt);
                                                         EventMonitorManager::shared().removeMonitor(key);
                                                     });
                                                     // The release is passed on unchanged, so a drop on a
                                                     // cell still happens and the cell's delegate runs
                                                     // before the queued reset.
                                                     return std::optional<appkit::Event>(event);
                                                 });
    }
    // Called when the page disappears, so a drag cut short by leaving the page leaves no monitor
    // in the registry.
    void stopWatchingDrags() const { EventMonitorManager::shared().removeMonitor(dragMonitorKey); }

    void addFromOpenPanel() const { addIconsFromOpenPanel(manager); }

    // Reads the manager's current list at each get and writes through setIcons, so the drop
    // delegate sees and changes the live library.
    ui::Binding<std::vector<IconItem>> iconsBinding() const {
        auto owner = manager;
        return ui::Binding<std::vector<IconItem>>(
            [owner] { return owner->icons(); },
            [owner](std::vector<IconItem> icons) { owner->setIcons(std::move(icons)); });
    }

    // saveOrder writes the names of `icons`, so it must follow setIcons; in the other order the
    // old arrangement would be saved.
    void reorder(std::vector<std::size_t> sources, std::size_t destination) const {
        std::vector<IconItem> icons = manager->icons();
        moveIcons(icons, std::move(sources), destination);
        manager->setIcons(std::move(icons));
        manager->saveOrder();
    }
};

// Both add buttons open the same panel; a null symbol gives a text-only button (the empty
// state's).
ui::View addButton(const IconsScreenState& state, const ui::LocalizedStringKey& title, const char* symbol,
                   const char* identifier) {
    auto action = [state] { state.addFromOpenPanel(); };
    ui::View button = symbol ? ui::Button(title, symbol, action) : ui::Button(title, action);
    return button.buttonStyle(ui::AnyButtonStyle::borderedProminent())
        .tint(ui::Color::cyan())
        .accessibilityIdentifier(identifier);
}

ui::View summarySection(const IconsScreenState& state) {
    // The count is read when the section is built and captured; a change of the library rebuilds
    // the page, which reads it again.
    const auto count = static_cast<long long>(state.manager->icons().size());
    return TrellisSection::withContentOnly([state, count] {
        return ui::HStack({
            ui::Text(ui::LocalizedStringKey("%lld icons available", {ui::FormatArgument(count)}))
                .foregroundStyle(ui::AnyShapeStyle::secondary()),
            ui::Spacer(),
            addButton(state, "Add", "plus", "add-icons"),
        });
    });
}

// Shown instead of the grid when the library has no icons; its button opens the same panel as
// "Add".
ui::View emptyState(const IconsScreenState& state) {
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 12},
                      {
                          ui::Image::system("photo.on.rectangle.angled")
                              .font(ui::Font::system(36))
                              .foregroundStyle(ui::AnyShapeStyle::tertiary()),
                          ui::Text("No icons").foregroundStyle(ui::AnyShapeStyle::secondary()),
                          addButton(state, "Add Icon", nullptr, "add-first-icon"),
                      })
        .frame(ui::FrameOptions{.maxWidth = ui::infinity})
        .padding(ui::EdgeSet::vertical(), 24);
}

// The cells' actions share one copy of the page's state: a hover remakes the cells that show,
// and copying the state into each of their actions would copy its handles and strings too.
using SharedScreenState = std::shared_ptr<const IconsScreenState>;

ui::View gridCell(const SharedScreenState& state, const ui::State<std::optional<IconItem>>& hoveredIcon,
                  const IconItem& icon) {
    // Hover compares whole items, while the dimming below compares only ids.
    const std::optional<IconItem>& hovered = hoveredIcon.get();
    const std::optional<IconItem>& dragging = state->draggingIcon.get();
    ui::View cell = ui::View(IconGridItem(icon, hovered && *hovered == icon,
                                          [state, icon] {
                                              // The icon is stored before the alert is raised, so
                                              // the alert's message and its Delete action both
                                              // find it.
                                              state->iconToDelete.set(icon);
                                              state->showingDeleteAlert.set(true);
                                          }))
                        .onHover([hoveredIcon, icon](bool inside) {
                            // Leaving a cell clears the hover; entering sets it to this cell. The
                            // hover lives in the grid, so only the grid rebuilds.
                            hoveredIcon.set(inside ? std::optional<IconItem>(icon) : std::nullopt);
                        })
                        .opacity(dragging && dragging->id == icon.id ? 0.5 : 1);
    // The payload is only the display name as plain text; the dragged icon itself is recorded
    // through beginDrag.
    cell = ui::onDrag(cell, [state, icon] {
        state->beginDrag(icon);
        return ui::DropItem::plainText(icon.displayName());
    });
    // Each cell gets its own delegate holding its icon as the target, the live list, the
    // dragged-icon binding and the reorder step that also saves the order.
    auto delegate = std::make_shared<IconDropDelegate>(
        icon, state->iconsBinding(), state->draggingIcon.binding(),
        [state](std::vector<std::size_t> sources, std::size_t destination) {
            state->reorder(std::move(sources), destination);
        });
    // Cells accept text only, which matches the plain-text payload of their own drags.
    return ui::onDrop(cell, {ui::DropContentType::text}, delegate);
}

// The grid of the library's cells. It keeps which cell the pointer is over, so a hover rebuilds
// the grid and the cells whose flag changed, not the page around it; the page's own changes
// leave it alone unless the icons or the dragged icon changed.
class IconGrid final : public ui::Component<IconGrid> {
  public:
    // The shared list and the dragged icon are taken when the grid is made, for operator== to
    // compare.
    explicit IconGrid(const IconsScreenState& state)
        : state_(std::make_shared<const IconsScreenState>(state)), icons_(state.manager->sharedIcons()),
          dragging_(state.draggingIcon.get()) {}

    ui::View body(ui::Context& cx) const {
        // Observing the manager rebuilds the body whenever `icons` changes.
        cx.observe(state_->manager);
        // Hover state is kept in the grid's own context under this key, which keeps hover changes
        // from rebuilding the page.
        const auto hoveredIcon = cx.state<std::optional<IconItem>>("hoveredIcon", std::nullopt);
        return ui::LazyVGrid(
                   {.columns = columns(), .alignment = ui::HorizontalAlignment::center, .spacing = 12},
                   ui::ForEach(state_->manager->sharedIcons(),
                               [state = state_, hoveredIcon](const IconItem& icon) {
                                   return gridCell(state, hoveredIcon, icon);
                               }))
            .padding(ui::EdgeSet::vertical(), 8);
    }
    // The state handles are left out: they always lead to the same page's state.
    bool operator==(const IconGrid& other) const {
        // The lists are compared by pointer: setIcons always installs a new list, so any change
        // makes the grids unequal, and an unchanged list compares equal without looking at its
        // items.
        return state_->manager == other.state_->manager && icons_ == other.icons_ &&
               dragging_ == other.dragging_;
    }

  private:
    SharedScreenState state_;
    std::shared_ptr<const std::vector<IconItem>> icons_;
    std::optional<IconItem> dragging_;
};

ui::View reorderHint() {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                      {
                          ui::Image::system("hand.draw.fill"),
                          ui::Text("Drag and drop icons to reorder them in the Finder menu"),
                      })
        .font(ui::Font::caption())
        .foregroundStyle(ui::AnyShapeStyle::secondary())
        .frame(ui::FrameOptions{.maxWidth = ui::infinity})
        .padding(ui::EdgeSet::top(), 4)
        .padding(ui::EdgeSet::bottom(), 8);
}

ui::View librarySection(const IconsScreenState& state) {
    return TrellisSection::withTitleKey("My Icons", [state] {
        // An empty library shows the empty state in place of the grid and the hint.
        if (state.manager->icons().empty())
            return emptyState(state);
        // Two rows of the section, with its divider between them.
        return ui::Group({IconGrid(state), reorderHint()});
    });
}

// The extension is lowered first, so "Blue.ICNS" and "Blue.icns" both count as icon files.
bool isIconFile(const foundation::URL& url) {
    std::string extension = url.pathExtension();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "icns";
}

// Files dropped from another application: the ".icns" ones are added like chosen ones.
bool addDroppedFiles(IconManager& manager, const std::vector<ui::DropItem>& items) {
    // Items without a URL or with another extension are skipped. The result is true if addIcon was
    // called at least once, even if it then printed an error.
    bool added = false;
    for (const ui::DropItem& item : items)
        if (item.url && isIconFile(*item.url)) {
            manager.addIcon(*item.url);
            added = true;
        }
    return added;
}

} // namespace

// The filter is set only if the type lookup succeeds; without it the panel offers files of any
// type.
void addIconsFromOpenPanel(std::shared_ptr<IconManager> manager) {
    auto panel = appkit::OpenPanel::openPanel();
    if (auto icns = appkit::UTType::fromFilenameExtension("icns", appkit::UTType::data()))
        panel->setAllowedContentTypes({*icns});
    panel->setAllowsMultipleSelection(true);
    panel->setCanChooseDirectories(false);
    panel->setCanChooseFiles(true);
    panel->setMessage("Select one or more .icns files");
    panel->setPrompt("Add");
    // The panel is captured to read its chosen URLs in the callback. Those URLs are added only on
    // OK, one by one, and each addIcon reloads the library.
    panel->begin([panel, manager](appkit::ModalResponse response) {
        if (response != appkit::ModalResponse::OK())
            return;
        for (const foundation::URL& url : panel->urls())
            manager->addIcon(url);
    });
}

// A given library is observed; otherwise the context creates one IconManager under "iconManager"
// the first time and keeps it across rebuilds.
ui::View IconsSettingsView::body(ui::Context& cx) const {
    const IconsScreenState state{
        library_ ? cx.observe(library_)
                 : cx.stateObject<IconManager>("iconManager", [] { return std::make_shared<IconManager>(); }),
        cx.state<bool>("showingDeleteAlert", false),
        cx.state<std::optional<IconItem>>("iconToDelete", std::nullopt),
        cx.state<std::optional<IconItem>>("draggingIcon", std::nullopt),
        cx.lazyState<std::string>("dragMonitorKey",
                                  [] { return "icons-drag-" + foundation::UUID().uuidString(); })
            .get(),
    };
    // Read here for the alert's message, which shows an empty name when no icon is chosen.
    const std::optional<IconItem>& toDelete = state.iconToDelete.get();

    ui::View screen = ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 16},
                                 {summarySection(state), librarySection(state)});
    screen = screen.onDisappear([state] { state.stopWatchingDrags(); });
    // Covers the whole page and takes file URLs; only ".icns" files are added, and the drop
    // reports whether any were.
    screen = ui::onDrop(screen, {ui::DropContentType::fileURL}, std::nullopt,
                        [manager = state.manager](const std::vector<ui::DropItem>& items, ui::Point) {
                            return addDroppedFiles(*manager, items);
                        });
    return ui::alert(screen, "Delete Icon", state.showingDeleteAlert.binding(),
                     {ui::AlertButton::cancel("Cancel"),
                      ui::AlertButton::destructive("Delete",
                                                   [state] {
                                                       // The icon is read again when Delete is tapped, so
                                                       // the one deleted is the one last chosen.
                                                       if (auto icon = state.iconToDelete.get())
                                                           state.manager->deleteIcon(*icon);
                                                   })},
                     ui::Text(ui::LocalizedStringKey(
                         "Are you sure you want to delete \"%@\"?",
                         {ui::FormatArgument(toDelete ? toDelete->displayName() : std::string())})));
}

} // namespace app
