/*
 * Shows a pop-up menu in its own borderless window above a presenting view and reports the chosen
 * row. popUp copies the request into a shared model and builds rows that read it. It measures the
 * content twice so every row takes the widest row's width, places the window with the checked row
 * over the anchor, and installs a local event monitor and observers on the parent window. Hover,
 * arrow keys and clicks move the highlight or choose a row through the model; close tears
 * everything down, then calls onChoose for a choice and onClose. Only one menu is current at a
 * time, and opening another dismisses it.
 */
#include "platform/appkit/panels/Menu.h"

#include "platform/views/core/Component.h"
#include "platform/views/core/ObservableObject.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace appkit {

/// What the menu's rows show and the menu changes: the highlighted row.
class MenuModel final : public ui::ObservableObject {
  public:
    // The request's items and checked row, and the anchor's width as the narrowest the menu may
    // be.
    std::vector<ui::MenuItem> items;
    std::optional<std::size_t> checked;
    CGFloat minimumWidth = 0;
    // Weak, so the model the menu holds does not keep the menu alive. Rows reach the menu through
    // it to choose.
    std::weak_ptr<Menu> menu;

    /// The width every row takes, once the widest row is known (zero while measuring).
    CGFloat width() const { return width_; }
    // publish is called only when the value changes, so setting the same width again does nothing.
    void setWidth(CGFloat width) {
        if (width != width_)
            publish(width_, width);
    }

    std::optional<std::size_t> highlighted() const { return highlighted_; }
    void setHighlighted(std::optional<std::size_t> index) {
        if (index != highlighted_)
            publish(highlighted_, index);
    }
    // Out-of-range indexes count as disabled, so moveHighlight and choose can pass any index.
    bool isEnabled(std::size_t index) const { return index < items.size() && items[index].isEnabled; }

  private:
    std::optional<std::size_t> highlighted_;
    CGFloat width_ = 0;
};

namespace {

constexpr double disabledRowOpacity = 0.35;
constexpr CGFloat trailingInset = 16;
constexpr CGFloat highlightRadius = 4;
constexpr CGFloat infinity = std::numeric_limits<CGFloat>::infinity();

/// A pop-up menu can never take the keyboard from the window that opened it.
class MenuWindow final : public Window {
  public:
    // Borderless, with an empty frame until popUp sets one.
    MenuWindow() : Window(Rect{}, WindowStyleMask::borderless()) {}
    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }
};

class MenuRow final : public ui::Component<MenuRow> {
  public:
    MenuRow(std::shared_ptr<MenuModel> model, std::size_t index) : model_(std::move(model)), index_(index) {}

    ui::View body(ui::Context&) const {
        const bool enabled = model_->isEnabled(index_);
        // A disabled row is never drawn highlighted, even when the model's highlight points at it.
        const bool highlighted = enabled && model_->highlighted() == index_;
        // The checkmark column keeps its width on every row, so all labels start in one line.
        const ui::View check =
            model_->checked == index_
                ? ui::View(
                      ui::Image::system("checkmark").font(ui::Font::system(11, ui::FontWeight::semibold)))
                      .frame(Menu::checkmarkColumn, std::nullopt)
                : ui::View(ui::Color::clear()).frame(Menu::checkmarkColumn, 1);
        // During the first measurement, while the width is zero, rows take their ideal width. Once
        // the width is set, an infinite maxWidth lets each row fill the frame MenuContent gives
        // it. The height is fixed at rowHeight, which placement and rowFrame assume.
        ui::View row =
            ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                       {check, model_->items[index_].label.layoutPriority(1), ui::Spacer(0)})
                .padding(ui::EdgeInsets{0, Menu::horizontalInset, 0, trailingInset})
                .frame({.maxWidth = model_->width() > 0 ? std::optional<CGFloat>(infinity) : std::nullopt,
                        .minHeight = Menu::rowHeight,
                        .maxHeight = Menu::rowHeight,
                        .alignment = ui::Alignment::leading()})
                .foregroundStyle(highlighted ? ui::AnyShapeStyle(ui::Color::white())
                                             : ui::AnyShapeStyle::primary());
        // The highlight is inset by horizontalInset on each side, so it stops short of the menu's
        // edges.
        if (highlighted)
            row = row.background(ui::RoundedRectangle(highlightRadius, ui::CornerStyle::continuous)
                                     .fill(ui::Color::accentColor())
                                     .padding(ui::EdgeSet::horizontal(), Menu::horizontalInset));
        // Disabled rows return before the hover and tap handlers are attached, so the pointer can
        // neither highlight nor choose them.
        if (!enabled)
            return row.opacity(disabledRowOpacity);
        // Captured weakly so the handlers do not keep the model alive.
        const std::weak_ptr<MenuModel> weak = model_;
        const std::size_t index = index_;
        return row.contentShape(ui::Rectangle())
            .onHover([weak, index](bool inside) {
                auto model = weak.lock();
                if (!model)
                    return;
                // Leaving a row clears the highlight only if it still belongs to this row. When
                // the next row's enter arrives first, this row's leave does not undo it.
                if (inside)
                    model->setHighlighted(index);
                else if (model->highlighted() == index)
                    model->setHighlighted(std::nullopt);
            })
            .onTapGesture([weak, index] {
                auto model = weak.lock();
                // Does nothing once the model or the menu is gone.
                if (auto menu = model ? model->menu.lock() : nullptr)
                    menu->choose(index);
            });
    }

  private:
    std::shared_ptr<MenuModel> model_;
    std::size_t index_;
};

class MenuContent final : public ui::Component<MenuContent> {
  public:
    explicit MenuContent(std::shared_ptr<MenuModel> model) : model_(std::move(model)) {}

    ui::View body(ui::Context& cx) const {
        // The body depends on the model, so it is rebuilt when the model publishes a new width or
        // highlight.
        cx.observe(model_);
        ui::ViewList rows;
        for (std::size_t i = 0; i < model_->items.size(); ++i)
            rows.push_back(MenuRow(model_, i));
        const ui::RoundedRectangle shape(Menu::cornerRadius, ui::CornerStyle::continuous);
        // Measured first at the rows' ideal widths; then every row is as wide as the widest.
        ui::View list =
            ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows))
                .padding(ui::EdgeSet::vertical(), Menu::verticalInset);
        // While the width is zero, the list takes its ideal width, but no less than the anchor's
        // width. After that, it gets a fixed frame of the measured width.
        list = model_->width() > 0
                   ? list.frame(model_->width(), std::nullopt, ui::Alignment::topLeading())
                   : list.frame({.minWidth = model_->minimumWidth, .alignment = ui::Alignment::topLeading()});
        return list.fixedSize()
            .font(ui::Font::body())
            .background(shape.fill(ui::Color::white(0.97)))
            .overlay(shape.strokeBorder(ui::Color::black().opacity(0.12), 0.5))
            .clipShape(shape);
    }

  private:
    std::shared_ptr<MenuModel> model_;
};

// The menu popUp opened last, held weakly so that it does not keep a menu alive.
std::weak_ptr<Menu>& currentMenu() {
    static std::weak_ptr<Menu> menu;
    return menu;
}

bool isPress(EventType type) {
    return type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
           type == EventType::otherMouseDown;
}

} // namespace

// Returns null and shows nothing when the presenting view is not in a window.
std::shared_ptr<Menu> Menu::popUp(HostingView& presenter, ui::MenuRequest request) {
    Window* parent = presenter.window();
    if (!parent) {
        std::fprintf(stderr, "appkit: a menu needs its presenting view to be in a window\n");
        return nullptr;
    }
    // An already open menu is dismissed, and so receives its onClose, before the new one is built.
    if (auto previous = current())
        previous->dismiss();
    std::shared_ptr<Menu> menu(new Menu());
    menu->model_ = std::make_shared<MenuModel>();
    menu->model_->items = request.items;
    menu->model_->checked = request.checkedIndex;
    menu->model_->minimumWidth = request.anchor.width();
    menu->model_->menu = menu;
    menu->request_ = std::move(request);

    menu->window_ = std::make_shared<MenuWindow>();
    menu->window_->setReleasedWhenClosed(false);
    menu->window_->setLevel(WindowLevel::popUpMenu());
    menu->window_->setOpaque(false);
    menu->window_->setBackgroundColor(ui::RGBA{0, 0, 0, 0});
    menu->window_->setHasShadow(true);
    menu->hostingView_ = std::make_shared<HostingView>(MenuContent(menu->model_));
    menu->hostingView_->setEnvironment(menu->request_.environment);
    menu->hostingView_->setSizingOptions(HostingSizingOptions::intrinsicContentSize());
    // The first pass runs with a width of zero, so rows take their content's size and the list at
    // least the anchor's width. That width is rounded up (143.4 becomes 144) and set, and the
    // second pass measures rows that now fill it.
    const ui::Size measured = menu->hostingView_->fittingSize();
    menu->model_->setWidth(std::ceil(measured.width));
    const ui::Size size = menu->hostingView_->fittingSize();
    // The window is placed using the second size, before its content is attached and it is shown.
    menu->window_->setFrame(menu->placement(presenter, size), false);
    menu->window_->setContentView(menu->hostingView_);
    menu->window_->orderFront();

    std::weak_ptr<Menu> weak = menu;
    // Sees presses and key-downs anywhere in the application. Once the menu has been freed, events
    // pass through unchanged.
    menu->monitor_ = EventMonitors::addLocalMonitorForEvents(
        EventTypeMask::leftMouseDown() | EventTypeMask::rightMouseDown() | EventTypeMask::otherMouseDown() |
            EventTypeMask::keyDown(),
        [weak](const Event& event) -> std::optional<Event> {
            auto self = weak.lock();
            return self ? self->handleEvent(event) : std::optional<Event>(event);
        });
    // The menu goes when its window does, or when that window loses the keyboard (another window
    // or application came forward).
    for (const std::string& name : {Window::willCloseNotification, Window::didResignKeyNotification})
        menu->parentObservers_.push_back(
            NotificationCenter::defaultCenter().addObserver(name, parent, [weak](const Notification&) {
                if (auto self = weak.lock())
                    self->dismiss();
            }));
    currentMenu() = menu;
    return menu;
}

std::shared_ptr<Menu> Menu::current() {
    auto menu = currentMenu().lock();
    // A menu that has closed but is still referenced somewhere is not current.
    return menu && menu->isOpen() ? menu : nullptr;
}

Menu::~Menu() {
    // Destroying a menu that is still open tears it down without calling onChoose or onClose.
    // close sets closed_, so nothing here runs twice.
    if (!closed_) {
        closed_ = true;
        EventMonitors::removeMonitor(monitor_);
        window_->close();
    }
}

ui::Rect Menu::placement(HostingView& presenter, ui::Size size) const {
    // The anchor in screen coordinates (y upwards).
    const Rect inWindow = presenter.convertRectToView(request_.anchor, nullptr);
    const Rect anchor = presenter.window()->convertRectToScreen(inWindow);
    // The checked row (or the first) lies over the control, its label over the control's title.
    const std::size_t over = request_.checkedIndex.value_or(0);
    // The distance from the window's top to the middle of row `over`: with over 2 it is
    // verticalInset + 2.5 × rowHeight. Added to the anchor's middle, it puts that row's middle
    // level with the control's.
    const CGFloat rowMid = verticalInset + rowHeight * (static_cast<CGFloat>(over) + 0.5);
    // The label starts after the inset and the checkmark column, so the window begins that far to
    // the left of the anchor.
    CGFloat x = anchor.minX() - horizontalInset - checkmarkColumn;
    CGFloat top = anchor.midY() + rowMid;
    if (std::optional<Screen> screen =
            presenter.window()->screen() ? presenter.window()->screen() : Screen::main()) {
        const Rect visible = screen->visibleFrame;
        // Keeps the window within the visible frame. The max keeps the range valid when the menu
        // is wider than the screen, pinning it to the left edge.
        x = std::clamp(x, visible.minX(), std::max(visible.minX(), visible.maxX() - size.width));
        // The lower bound keeps the bottom on screen. When the menu is taller than the visible
        // frame, both bounds become maxY, which pins its top to the top of the screen.
        top = std::clamp(top, std::min(visible.maxY(), visible.minY() + size.height), visible.maxY());
    }
    // The origin is rounded to whole points and its y is the bottom edge, since screen y points
    // upwards.
    return Rect{std::round(x), std::round(top - size.height), size.width, size.height};
}

std::optional<std::size_t> Menu::highlightedIndex() const {
    return model_->highlighted();
}

ui::Rect Menu::rowFrame(std::size_t index) const {
    // The row is offset by verticalInset plus one rowHeight for each row before it, and spans the
    // window's width.
    return {0, verticalInset + rowHeight * static_cast<CGFloat>(index), window_->frame().width(), rowHeight};
}

void Menu::moveHighlight(int step) {
    const auto count = static_cast<std::ptrdiff_t>(model_->items.size());
    // With nothing highlighted, the search starts just outside the list in the direction of
    // travel, so moving down lands on the first enabled row and moving up on the last.
    std::ptrdiff_t index =
        model_->highlighted() ? static_cast<std::ptrdiff_t>(*model_->highlighted()) : (step > 0 ? -1 : count);
    // Disabled rows are skipped and nothing wraps around. With no enabled row ahead, the highlight
    // stays where it was: with rows 0 to 3, row 2 disabled and the highlight on 1, moving down
    // goes to 3.
    for (index += step; index >= 0 && index < count; index += step)
        if (model_->isEnabled(static_cast<std::size_t>(index))) {
            model_->setHighlighted(static_cast<std::size_t>(index));
            return;
        }
}

void Menu::choose(std::size_t index) {
    // Ignored once the menu is closed, or for a disabled or out-of-range row, so a late tap cannot
    // choose a second time.
    if (!closed_ && model_->isEnabled(index))
        close(index);
}

void Menu::dismiss() {
    if (!closed_)
        close(std::nullopt);
}

void Menu::close(std::optional<std::size_t> choice) {
    auto keep = shared_from_this(); // the owner may let go of the menu from its callbacks
    // Marked closed first, so any dismiss triggered while closing, by the window or from a
    // callback, finds the menu closed and does nothing.
    closed_ = true;
    EventMonitors::removeMonitor(monitor_);
    parentObservers_.clear();
    window_->close();
    // onChoose runs before onClose; a dismissal calls only onClose.
    if (choice && request_.onChoose)
        request_.onChoose(*choice);
    if (request_.onClose)
        request_.onClose();
}

std::optional<Event> Menu::handleEvent(const Event& event) {
    if (closed_)
        return event;
    // A press in the menu's own window passes on to its rows. A press in any other window closes
    // the menu and is swallowed.
    if (isPress(event.type())) {
        if (event.window() == window_)
            return event;
        dismiss(); // a press outside the menu closes it and goes no further
        return std::nullopt;
    }
    switch (event.keyCode()) {
    case KeyCode::escape:
        dismiss();
        break;
    case KeyCode::upArrow:
        moveHighlight(-1);
        break;
    case KeyCode::downArrow:
        moveHighlight(1);
        break;
    // Return, Enter and Space choose the highlighted row, or dismiss the menu when no row is
    // highlighted.
    case KeyCode::returnKey:
    case KeyCode::keypadEnter:
    case KeyCode::space:
        if (std::optional<std::size_t> highlighted = model_->highlighted())
            choose(*highlighted);
        else
            dismiss();
        break;
    default:
        break;
    }
    return std::nullopt; // the menu has the keyboard while it is open
}

} // namespace appkit
