#pragma once
// Operating-system versions, and the descriptors and predicates introspection is gated by.
//
// A version value knows whether the running system is older than (`future`), at (`current`)
// or newer than (`past`) the version it stands for; the macOS rows are computed once per
// process from the reported system version (foundation::ProcessInfo), the other platforms'
// values have no condition at all on this platform. A descriptor (`PlatformViewVersion`) says
// that a view kind is backed by a platform class on one version (optionally with a selector of
// its own) or that it is not; a predicate (`PlatformViewVersionPredicate`) holds the selector
// to use on the running system, or none when introspection does not apply there.
//
//     auto predicate = PlatformViewVersionPredicate<ListType, appkit::TableView>::macOS(
//         ListType::macOS13(), orLater);                    // macOS 13 or any later version
#include "introspection/IntrospectionSelector.h"
#include "platform/foundation/ProcessInfo.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace introspection {

enum class PlatformVersionCondition { past, current, future };

template <class T>
concept PlatformVersion = requires(const T& version) {
    { version.condition } -> std::convertible_to<std::optional<PlatformVersionCondition>>;
};

struct macOSVersion {
    std::optional<PlatformVersionCondition> condition;

    static const macOSVersion& macOS10_15();
    static const macOSVersion& macOS10_15_4();
    static const macOSVersion& macOS11();
    static const macOSVersion& macOS12();
    static const macOSVersion& macOS13();
    static const macOSVersion& macOS14();
    static const macOSVersion& macOS15();

    /// The condition of a row on the system reported now: past from `pastFrom` on, else current
    /// from `currentFrom` on (always, when absent), else future. The rows keep their first answer.
    static PlatformVersionCondition
    conditionOnRunningSystem(foundation::OperatingSystemVersion pastFrom,
                             std::optional<foundation::OperatingSystemVersion> currentFrom);
    friend bool operator==(const macOSVersion&, const macOSVersion&) = default;
};

// The other platforms' versions never belong to this one: their condition is always absent.
struct iOSVersion {
    std::optional<PlatformVersionCondition> condition;
    static constexpr iOSVersion iOS13() { return {}; }
    static constexpr iOSVersion iOS14() { return {}; }
    static constexpr iOSVersion iOS15() { return {}; }
    static constexpr iOSVersion iOS16() { return {}; }
    static constexpr iOSVersion iOS17() { return {}; }
    static constexpr iOSVersion iOS18() { return {}; }
    friend bool operator==(const iOSVersion&, const iOSVersion&) = default;
};
struct tvOSVersion {
    std::optional<PlatformVersionCondition> condition;
    static constexpr tvOSVersion tvOS13() { return {}; }
    static constexpr tvOSVersion tvOS14() { return {}; }
    static constexpr tvOSVersion tvOS15() { return {}; }
    static constexpr tvOSVersion tvOS16() { return {}; }
    static constexpr tvOSVersion tvOS17() { return {}; }
    static constexpr tvOSVersion tvOS18() { return {}; }
    friend bool operator==(const tvOSVersion&, const tvOSVersion&) = default;
};
struct visionOSVersion {
    std::optional<PlatformVersionCondition> condition;
    static constexpr visionOSVersion visionOS1() { return {}; }
    static constexpr visionOSVersion visionOS2() { return {}; }
    friend bool operator==(const visionOSVersion&, const visionOSVersion&) = default;
};

/// The text printed when an unavailable descriptor is made: it names the last path component of
/// `file` and the line.
std::string unavailableDescriptorWarning(std::string_view file, int line);

/// Whether a view kind is backed by the platform class `Entity` on one version.
template <PlatformVersion Version, class ViewKind, PlatformEntity Entity> class PlatformViewVersion {
  public:
    using Selector = IntrospectionSelector<Entity>;

    /// Available on `version`; without a selector the default one for `Entity` applies.
    PlatformViewVersion(Version version, std::optional<Selector> selector = std::nullopt)
        : version_(std::move(version)), selector_(std::move(selector)) {}

    /// Not backed on this version. Prints a warning naming `file` and `line` (the declaration).
    static PlatformViewVersion unavailable(std::string_view file, int line);

    bool isAvailable() const { return version_.has_value(); }
    const std::optional<Version>& version() const { return version_; }
    /// The descriptor's own selector (none for an unavailable one).
    const std::optional<Selector>& selector() const { return selector_; }
    bool isCurrent() const { return version_ && version_->condition == PlatformVersionCondition::current; }
    bool isCurrentOrPast() const {
        return version_ && (version_->condition == PlatformVersionCondition::current ||
                            version_->condition == PlatformVersionCondition::past);
    }

  private:
    PlatformViewVersion() = default;
    std::optional<Version> version_;
    std::optional<Selector> selector_;
};

void printUnavailableDescriptorWarning(std::string_view file, int line);

template <PlatformVersion Version, class ViewKind, PlatformEntity Entity>
PlatformViewVersion<Version, ViewKind, Entity>
PlatformViewVersion<Version, ViewKind, Entity>::unavailable(std::string_view file, int line) {
    printUnavailableDescriptorWarning(file, line);
    return PlatformViewVersion();
}

/// Tag of the predicate builders' single-descriptor form: that version or any later one.
struct OrLater {};
inline constexpr OrLater orLater{};

template <class ViewKind, PlatformEntity Entity> struct PlatformViewVersionPredicate {
    template <class Version> using Descriptor = PlatformViewVersion<Version, ViewKind, Entity>;

    /// The selector to use on the running system; none: introspection does not apply.
    std::optional<IntrospectionSelector<Entity>> selector;

    /// Applies when one of the versions is the running one.
    static PlatformViewVersionPredicate macOS(const std::vector<Descriptor<macOSVersion>>& descriptors) {
        return firstMatching(descriptors, false);
    }
    /// Applies on the descriptor's version and every later one.
    static PlatformViewVersionPredicate macOS(const Descriptor<macOSVersion>& descriptor, OrLater) {
        return firstMatching(std::vector{descriptor}, true);
    }
    static PlatformViewVersionPredicate iOS(const std::vector<Descriptor<iOSVersion>>& descriptors) {
        return firstMatching(descriptors, false);
    }
    static PlatformViewVersionPredicate iOS(const Descriptor<iOSVersion>& descriptor, OrLater) {
        return firstMatching(std::vector{descriptor}, true);
    }
    static PlatformViewVersionPredicate tvOS(const std::vector<Descriptor<tvOSVersion>>& descriptors) {
        return firstMatching(descriptors, false);
    }
    static PlatformViewVersionPredicate tvOS(const Descriptor<tvOSVersion>& descriptor, OrLater) {
        return firstMatching(std::vector{descriptor}, true);
    }
    static PlatformViewVersionPredicate
    visionOS(const std::vector<Descriptor<visionOSVersion>>& descriptors) {
        return firstMatching(descriptors, false);
    }
    static PlatformViewVersionPredicate visionOS(const Descriptor<visionOSVersion>& descriptor, OrLater) {
        return firstMatching(std::vector{descriptor}, true);
    }

  private:
    // The first descriptor that passes the form's test decides; the later ones are not looked at.
    template <class Version>
    static PlatformViewVersionPredicate firstMatching(const std::vector<Descriptor<Version>>& descriptors,
                                                      bool alsoLater) {
        for (const auto& descriptor : descriptors) {
            if (!(alsoLater ? descriptor.isCurrentOrPast() : descriptor.isCurrent()))
                continue;
            if (descriptor.selector())
                return {descriptor.selector()};
            return {IntrospectionSelector<Entity>::defaultSelector()};
        }
        return {std::nullopt};
    }
};

// Builders that read the view kind and platform class from the descriptors.
template <class ViewKind, class Entity>
PlatformViewVersionPredicate<ViewKind, Entity>
macOS(std::initializer_list<PlatformViewVersion<macOSVersion, ViewKind, Entity>> list) {
    return PlatformViewVersionPredicate<ViewKind, Entity>::macOS(std::vector(list));
}
template <class ViewKind, class Entity>
PlatformViewVersionPredicate<ViewKind, Entity>
macOS(const PlatformViewVersion<macOSVersion, ViewKind, Entity>& from, OrLater) {
    return PlatformViewVersionPredicate<ViewKind, Entity>::macOS(from, orLater);
}

} // namespace introspection
