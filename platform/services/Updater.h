#pragma once

#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace services {

// What one update check found.
struct UpdateCheckResult {
    enum class Kind { updateAvailable, upToDate, feedUnreachable, feedUnreadable, notStarted };

    Kind kind = Kind::notStarted;
    // A sentence for the user, e.g. "Tarnu 1.2.0 is available (you have 1.0.0)."
    std::string message;
    // The newest version the feed lists, when it lists one.
    std::optional<std::string> latestVersion;
};

// The updater: it keeps the address of the update feed (an appcast document), is started by
// its controller, and on `checkForUpdates` fetches the feed in the background, compares the
// newest version it lists with the application's own, and reports the result on the main
// queue to the check handler and in the system log.
//
// A check is the user's: while it runs, an alert over the window the user works in says
// "Checking for updates…" with a spinner and a Cancel button. Only one check runs at a time;
// asking again meanwhile brings that alert to the front. When the check ends the alert goes
// before the handler hears the result; a cancelled check reports nothing.
class Updater : public std::enable_shared_from_this<Updater> {
  public:
    static std::shared_ptr<Updater> make();

    void setFeedURL(foundation::URL url);
    std::optional<foundation::URL> feedURL() const;
    bool isStarted() const;

    // Starts checking in the background and returns at once; while a check runs, shows its
    // alert again instead. Before the updater is started the result says so. Main thread.
    void checkForUpdates();
    // Whether a check is under way (main thread).
    bool isCheckingForUpdates() const { return runningCheck_ != nullptr; }
    // Stops the running check, as its Cancel button does: its alert goes, its transfer is
    // abandoned and its result never reported. Main thread.
    void cancelUpdateCheck();
    // The title of the alert shown while a check runs.
    static constexpr const char* checkingTitle = "Checking for updates\u2026";
    // Receives every check's result on the main thread.
    void setCheckHandler(std::function<void(const UpdateCheckResult&)> handler);

    // Starting needs a feed: without one it logs why and stays stopped. Returns whether the
    // updater runs. Called by the controller.
    bool start();

    // The newest version listed in an appcast document: its items' "sparkle:version" (element
    // or enclosure attribute), shown as "sparkle:shortVersionString" when present.
    struct FeedVersion {
        std::string version;
        std::string displayVersion;
    };
    static std::optional<FeedVersion> newestVersionInFeed(const std::string& document);
    // Orders dotted version numbers ("1.10" after "1.9"); non-numeric parts compare as text.
    static bool isNewerVersion(const std::string& candidate, const std::string& current);

  private:
    struct RunningCheck;

    Updater() = default;
    void report(const UpdateCheckResult& result);
    void finish(const std::shared_ptr<RunningCheck>& check, const UpdateCheckResult& result);

    mutable std::mutex mutex_;
    std::optional<foundation::URL> feedURL_;
    bool started_ = false;
    std::function<void(const UpdateCheckResult&)> checkHandler_;
    // The check under way, touched on the main thread only.
    std::shared_ptr<RunningCheck> runningCheck_;
};

} // namespace services
