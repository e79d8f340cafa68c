#pragma once
// Observable reference types. A model that views watch derives from ObservableObject and calls
// `objectWillChange().send()` before it changes (or writes through `publish`). Views that read it
// through `cx.stateObject`, `cx.observe` or `cx.environmentObject` are rebuilt on the next update.
//
//     class IconManager : public ui::ObservableObject {
//     public:
//         const std::vector<IconItem>& icons() const { return icons_; }
//         void setIcons(std::vector<IconItem> v) { publish(icons_, std::move(v)); }
//     private:
//         std::vector<IconItem> icons_;
//     };
//
// Everything here runs on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

/// Keeps a subscription alive; destroying or cancelling it stops delivery.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<bool> active) : active_(std::move(active)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            active_ = std::move(other.active_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (active_)
            *active_ = false;
        active_.reset();
    }
    bool isActive() const { return active_ && *active_; }

  private:
    std::shared_ptr<bool> active_;
};

class ObjectWillChangePublisher {
  public:
    /// Tells every subscriber that the object is about to change.
    void send();
    [[nodiscard]] Subscription sink(std::function<void()> action);
    /// How many changes were announced so far; bindings into the object compare by it.
    std::uint64_t changeCount() const { return changeCount_; }
    std::size_t subscriberCount() const;

  private:
    struct Subscriber {
        std::shared_ptr<bool> active;
        std::function<void()> action;
    };
    std::vector<Subscriber> subscribers_;
    std::uint64_t changeCount_ = 0;
};

class ObservableObject {
  public:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;
    virtual ~ObservableObject() = default;

    ObjectWillChangePublisher& objectWillChange() const { return publisher_; }

  protected:
    /// Announces the change, then stores the value (a published property's setter).
    template <class T, class U> void publish(T& field, U&& value) {
        publisher_.send();
        field = std::forward<U>(value);
    }

  private:
    mutable ObjectWillChangePublisher publisher_;
};

} // namespace ui
