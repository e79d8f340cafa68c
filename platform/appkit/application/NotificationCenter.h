#pragma once
// Named notifications posted by windows, views and scroll views, observed with blocks.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace appkit {

class Object;

using NotificationName = std::string;

struct Notification {
    NotificationName name;
    /// The object that posted it; valid while observers run.
    Object* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

/// Keeps an observer registered while it exists: dropping the token removes the observer,
/// so an observer never outlives its owner.
using ObserverToken = std::shared_ptr<void>;

class NotificationCenter {
  public:
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    /// Calls `block` for every notification named `name` (any name when empty) posted by
    /// `object` (by anyone when null). Hold the returned token as long as the observer should
    /// stay; `removeObserver` or dropping it unregisters it.
    [[nodiscard]] ObserverToken addObserver(NotificationName name, const Object* object, Block block);
    void removeObserver(const ObserverToken& token);

    /// Delivers synchronously to the observers registered when posting starts, in the order
    /// they were added. Observers removed by an earlier observer are skipped.
    void post(const Notification& notification);
    void post(NotificationName name, Object* object);

    std::size_t observerCount() const;

  private:
    struct Entry {
        NotificationName name;
        const void* object = nullptr;
        Block block;
        bool removed = false;
    };
    std::vector<std::weak_ptr<Entry>> entries_;
    void prune();
};

} // namespace appkit
