// A window's child windows and the sheets attached to it.
#include "platform/appkit/Window.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Backend.h"
#include "platform/appkit/GestureRecognizer.h"
#include "platform/appkit/NotificationCenter.h"
#include "platform/appkit/Toolbar.h"
#include "platform/appkit/ViewController.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace appkit {

// MARK: Child windows and sheets

void Window::addChildWindow(std::shared_ptr<Window> child, WindowOrderingMode place) {
    // A null child or the window itself is ignored, so a window never becomes its own child.
    if (!child || child.get() == this)
        return;
    // A child held by another window is detached first, so each child appears in only one parent's
    // list.
    if (child->parent_ && child->parent_ != this)
        child->parent_->removeChildWindow(*child);
    // Adding an existing child again does not duplicate its entry, but it is still reordered
    // below.
    if (child->parent_ != this) {
        child->parent_ = this;
        children_.push_back(child);
    }
    // Children are stacked only while the parent is on screen. Any mode other than below is
    // treated as above.
    if (visible_)
        child->orderWindow(
            place == WindowOrderingMode::below ? WindowOrderingMode::below : WindowOrderingMode::above, this);
}

void Window::removeChildWindow(Window& child) {
    // Expired weak entries are dropped on the same pass, so the list does not collect dead
    // windows.
    std::erase_if(children_, [&](const auto& weak) {
        auto c = weak.lock();
        return !c || c.get() == &child;
    });
    if (child.parent_ == this)
        child.parent_ = nullptr;
}

// Only children still alive are returned, as strong references, in the order they were added.
std::vector<std::shared_ptr<Window>> Window::childWindows() const {
    std::vector<std::shared_ptr<Window>> result;
    for (const auto& weak : children_)
        if (auto child = weak.lock())
            result.push_back(std::move(child));
    return result;
}

void Window::beginSheet(std::shared_ptr<Window> sheet, std::function<void(ModalResponse)> completion) {
    // A null sheet, the window itself, or the sheet already attached is ignored.
    if (!sheet || sheet.get() == this || sheet.get() == attachedSheet_.get())
        return;
    // Only one sheet is attached at a time. Later sheets wait in first-in, first-out order
    // together with their completions.
    if (attachedSheet_) {
        pendingSheets_.push_back({std::move(sheet), std::move(completion)});
        return;
    }
    attachedSheet_ = sheet;
    attachedSheetCompletion_ = std::move(completion);
    sheet->sheetParent_ = this;
    sheet->applyFrame(sheet->frame_, false); // attach below the title bar
    addChildWindow(sheet, WindowOrderingMode::above);
    sheet->makeKeyAndOrderFront();
}

void Window::endSheet(Window& sheet, ModalResponse response) {
    if (attachedSheet_.get() == &sheet) {
        // The local keeps the sheet alive through orderOut and the completion, after the window
        // drops its reference.
        auto keep = std::move(attachedSheet_);
        attachedSheet_.reset();
        auto completion = std::move(attachedSheetCompletion_);
        attachedSheetCompletion_ = nullptr;
        sheet.sheetParent_ = nullptr;
        removeChildWindow(sheet);
        // Key state is read before orderOut, which can change it. Focus returns to the parent only
        // if the sheet held it.
        const bool sheetWasKey = sheet.isKeyWindow();
        sheet.orderOut();
        if (sheetWasKey && visible_)
            makeKeyWindow();
        // The completion runs after the sheet is detached and before the next queued sheet is
        // shown. If it begins a new sheet, that one attaches and presentNextSheet leaves the queue
        // waiting.
        if (completion)
            completion(response);
        presentNextSheet();
        return;
    }
    // Ending a sheet that is still queued removes it and runs its completion without the sheet
    // ever appearing. A sheet that is neither attached nor queued is ignored.
    auto pending = std::find_if(pendingSheets_.begin(), pendingSheets_.end(),
                                [&](const auto& p) { return p.sheet.get() == &sheet; });
    if (pending == pendingSheets_.end())
        return;
    auto completion = std::move(pending->completion);
    pendingSheets_.erase(pending);
    if (completion)
        completion(response);
}

void Window::presentNextSheet() {
    if (attachedSheet_ || pendingSheets_.empty())
        return;
    auto next = std::move(pendingSheets_.front());
    pendingSheets_.pop_front();
    // beginSheet repeats its checks, so a queued entry naming this window or a null sheet is
    // dropped silently.
    beginSheet(std::move(next.sheet), std::move(next.completion));
}

} // namespace appkit
