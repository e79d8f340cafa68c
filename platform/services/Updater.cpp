/*
 * Runs an update check. `checkForUpdates` on the main thread records a RunningCheck and shows its
 * alert, and a utility-queue task downloads and evaluates the feed. `finish`, back on the main
 * queue, then drops the check, closes the alert and reports. The feed URL, the started flag and
 * the handler are guarded by the mutex, while `runningCheck_` is touched only on the main thread.
 * Cancelling sets the check's atomic flag, which aborts the transfer through its progress callback
 * and makes `finish` discard the result.
 */
#include "platform/services/Updater.h"

#include "platform/services/CurlLibrary.h"

#include "platform/appkit/panels/ProgressAlert.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string_view>
#include <vector>

namespace services {

// Shared by the main thread and the background task, so it lives until both are done with it.
struct Updater::RunningCheck {
    // Set on the main thread when the user cancels; read by the transfer on its own thread.
    std::atomic<bool> cancelled = false;
    std::shared_ptr<appkit::ProgressAlert> alert;
};

namespace {

// `reached` is set only when the transfer succeeded with a status below 400; otherwise `failure`
// holds the reason.
struct Download {
    bool reached = false;
    std::string body;
    std::string failure;
};

// Returning less than size*count makes the library fail the transfer; the cap is 8 << 20 =
// 8,388,608 bytes.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<std::string*>(target);
    // Appcasts are small; refuse anything absurdly large rather than filling memory.
    if (body->size() + size * count > (8u << 20))
        return 0;
    body->append(data, size * count);
    return size * count;
}

// Called by the network library through a transfer, from connecting on, about once a second
// when nothing arrives: a non-zero answer abandons the transfer.
int abandonWhenCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

Download fetch(const foundation::URL& url, const std::atomic<bool>& cancelled) {
    Download download;
    // A missing or failed library fills `failure` through `shared` and leaves `reached` false.
    const CurlLibrary* curlLibrary = CurlLibrary::shared(&download.failure);
    if (!curlLibrary)
        return download;
    const CurlLibrary& lib = *curlLibrary;
    // The handle is released with the library's own cleanup on every return path.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(lib.easyInit(), lib.easyCleanup);
    if (!curl) {
        download.failure = "the network library could not start";
        return download;
    }
    // Starts empty so that a failure without detail can be told apart; it is filled by the library
    // during the transfer.
    char error[CURL_ERROR_SIZE] = "";
    const std::string address = url.absoluteString();
    lib.easySetopt(curl.get(), CURLOPT_URL, address.c_str());
    // Up to 5 redirects, 10 seconds to connect and 30 seconds for the whole transfer.
    lib.easySetopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    lib.easySetopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
    lib.easySetopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
    lib.easySetopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    // Keeps the library from using signals for its timeouts, which matters because the transfer
    // runs on a background thread.
    lib.easySetopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    lib.easySetopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
    lib.easySetopt(curl.get(), CURLOPT_WRITEDATA, &download.body);
    // Progress callbacks are off by default; turning them on lets abandonWhenCancelled abort the
    // transfer.
    lib.easySetopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(curl.get(), CURLOPT_XFERINFOFUNCTION, abandonWhenCancelled);
    // The option takes a non-const pointer; the callback only loads the flag.
    lib.easySetopt(curl.get(), CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancelled));
    CURLcode code = lib.easyPerform(curl.get());
    if (code != CURLE_OK) {
        // The library's detailed message is preferred over the generic text for the code.
        download.failure = error[0] ? error : lib.easyStrerror(code);
        return download;
    }
    long status = 0;
    lib.easyGetinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // An HTTP error is not a transfer failure to the library, so it is checked here: 404 gives
    // "the server answered with status 404".
    if (status >= 400) {
        download.failure = "the server answered with status " + std::to_string(status);
        return download;
    }
    download.reached = true;
    return download;
}

// Strips whitespace from both ends; text made only of whitespace gives "".
std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

// The text of the first <name>…</name> element in `text`, trimmed.
std::string elementText(std::string_view text, const std::string& name) {
    // A plain text search: the opening tag must carry no attributes, and an unclosed element gives
    // "".
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    auto start = text.find(open);
    if (start == std::string_view::npos)
        return {};
    start += open.size();
    auto end = text.find(close, start);
    return end == std::string_view::npos ? std::string() : trimmed(text.substr(start, end - start));
}

// The value of the first attribute `name="…"` (or with single quotes) in `text`.
std::string attributeValue(std::string_view text, const std::string& name) {
    // A hit counts only after whitespace, so the name inside a longer name, or at offset 0, is
    // skipped; spaces around '=' are allowed, so ` name = '1.2'` gives "1.2".
    for (auto at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(text[at - 1])))
            continue;
        auto cursor = at + name.size();
        while (cursor < text.size() && std::isspace(static_cast<unsigned char>(text[cursor])))
            ++cursor;
        if (cursor >= text.size() || text[cursor] != '=')
            continue;
        ++cursor;
        while (cursor < text.size() && std::isspace(static_cast<unsigned char>(text[cursor])))
            ++cursor;
        if (cursor >= text.size() || (text[cursor] != '"' && text[cursor] != '\''))
            continue;
        // The closing quote must match the opening one; without one the search ends with "".
        auto end = text.find(text[cursor], cursor + 1);
        if (end == std::string_view::npos)
            return {};
        return trimmed(text.substr(cursor + 1, end - cursor - 1));
    }
    return {};
}

// Each <item>…</item> of the feed.
std::vector<std::string_view> feedItems(std::string_view document) {
    std::vector<std::string_view> items;
    for (auto start = document.find("<item"); start != std::string_view::npos;
         start = document.find("<item", start + 1)) {
        // The character after "<item" must be '>' or whitespace, so "<items>" is passed over; at
        // the end of the text '\0' fails the test.
        char next = start + 5 < document.size() ? document[start + 5] : '\0';
        if (next != '>' && !std::isspace(static_cast<unsigned char>(next)))
            continue;
        // An item without a closing tag ends the scan; each view stops before its "</item>".
        auto end = document.find("</item>", start);
        if (end == std::string_view::npos)
            break;
        items.push_back(document.substr(start, end - start));
        start = end;
    }
    return items;
}

// Splits at '.' and '-' and keeps empty parts: "1.2-beta" gives {"1","2","beta"}, "1..2" gives
// {"1","","2"}.
std::vector<std::string> versionParts(const std::string& version) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : version) {
        if (c == '.' || c == '-') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(current);
    return parts;
}

bool isNumber(const std::string& text) {
    // Fewer than 19 digits, so std::stoll cannot overflow (the largest long long has 19 digits).
    return !text.empty() && text.size() < 19 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string applicationVersion() {
    auto& bundle = foundation::Bundle::main();
    // The build version first, then the short version, else "0".
    return bundle.bundleVersion().value_or(bundle.shortVersionString().value_or("0"));
}

std::string applicationDisplayVersion() {
    auto& bundle = foundation::Bundle::main();
    // The shown version falls back to the compared one.
    return bundle.shortVersionString().value_or(applicationVersion());
}

// Classifies a download as unreachable, unreadable (no item with a version), update available or
// up to date; the last two also carry the feed's newest shown version.
UpdateCheckResult evaluate(const foundation::URL& feed, const Download& download) {
    using Kind = UpdateCheckResult::Kind;
    if (!download.reached)
        return {Kind::feedUnreachable,
                "Could not reach the update feed at " + feed.absoluteString() + ": " + download.failure + ".",
                std::nullopt};
    auto newest = Updater::newestVersionInFeed(download.body);
    if (!newest)
        return {Kind::feedUnreadable, "The update feed at " + feed.absoluteString() + " lists no version.",
                std::nullopt};
    // Compared with the build version, not the shown one.
    if (Updater::isNewerVersion(newest->version, applicationVersion()))
        return {Kind::updateAvailable,
                "Tarnu " + newest->displayVersion + " is available (you have " + applicationDisplayVersion() +
                    ").",
                newest->displayVersion};
    return {Kind::upToDate, "Tarnu " + applicationDisplayVersion() + " is the latest version.",
            newest->displayVersion};
}

} // namespace

std::shared_ptr<Updater> Updater::make() {
    // Built with new because the constructor is private; shared ownership is needed for
    // shared_from_this.
    return std::shared_ptr<Updater>(new Updater());
}

void Updater::setFeedURL(foundation::URL url) {
    std::lock_guard lock(mutex_);
    feedURL_ = std::move(url);
}

std::optional<foundation::URL> Updater::feedURL() const {
    std::lock_guard lock(mutex_);
    return feedURL_;
}

bool Updater::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

void Updater::setCheckHandler(std::function<void(const UpdateCheckResult&)> handler) {
    std::lock_guard lock(mutex_);
    checkHandler_ = std::move(handler);
}

bool Updater::start() {
    std::lock_guard lock(mutex_);
    if (!feedURL_) {
        foundation::NSLog("The updater cannot start: no feed URL was set.");
        return false;
    }
    started_ = true;
    return true;
}

void Updater::checkForUpdates() {
    // A second request only raises the running check's alert.
    if (runningCheck_) {
        if (runningCheck_->alert)
            runningCheck_->alert->bringToFront();
        return;
    }
    // The URL is copied into the task, so a later setFeedURL does not change this check.
    auto feed = feedURL();
    if (!isStarted() || !feed) {
        report({UpdateCheckResult::Kind::notStarted, "The updater has not been started.", std::nullopt});
        return;
    }
    auto check = std::make_shared<RunningCheck>();
    runningCheck_ = check;
    // The Cancel action holds a weak reference, so the alert does not keep the updater alive.
    check->alert = appkit::ProgressAlert::show(checkingTitle, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->cancelUpdateCheck();
    });
    dispatch::DispatchQueue::global(dispatch::QoS::utility)
        .async([self = shared_from_this(), check, feed = *feed] {
            UpdateCheckResult result = evaluate(feed, fetch(feed, check->cancelled));
            dispatch::DispatchQueue::main().async([self, check, result] { self->finish(check, result); });
        });
}

void Updater::cancelUpdateCheck() {
    // Taken out before the alert closes, so a second cancel finds no check and returns.
    const std::shared_ptr<RunningCheck> check = std::move(runningCheck_);
    runningCheck_.reset();
    if (!check)
        return;
    // The transfer may still be running; the flag makes its progress callback abort it and makes
    // `finish` ignore its result.
    check->cancelled = true;
    if (check->alert)
        check->alert->close();
    foundation::NSLog("The update check was cancelled.");
}

void Updater::finish(const std::shared_ptr<RunningCheck>& check, const UpdateCheckResult& result) {
    // A check that was cancelled, or is no longer the current one, reports nothing.
    if (check->cancelled || runningCheck_ != check)
        return;
    runningCheck_.reset();
    // The alert goes first, so that the one showing the result takes its place.
    if (check->alert)
        check->alert->close();
    report(result);
}

void Updater::report(const UpdateCheckResult& result) {
    // Logged at once; the handler hears the result on a later main-queue turn.
    foundation::NSLog(result.message);
    dispatch::DispatchQueue::main().async([self = shared_from_this(), result] {
        std::function<void(const UpdateCheckResult&)> handler;
        {
            // Copied under the lock and called outside it, so the handler may call setCheckHandler
            // itself.
            std::lock_guard lock(self->mutex_);
            handler = self->checkHandler_;
        }
        if (handler)
            handler(result);
    });
}

// Takes the element form first, then the attribute, and skips items without a version. The newest
// item wins, and the earlier one on ties: items 1.9 and 1.10 give 1.10. The shown version defaults
// to the version.
std::optional<Updater::FeedVersion> Updater::newestVersionInFeed(const std::string& document) {
    std::optional<FeedVersion> newest;
    for (std::string_view item : feedItems(document)) {
        std::string version = elementText(item, "sparkle:version");
        if (version.empty())
            version = attributeValue(item, "sparkle:version");
        if (version.empty())
            continue;
        std::string display = elementText(item, "sparkle:shortVersionString");
        if (display.empty())
            display = attributeValue(item, "sparkle:shortVersionString");
        if (!newest || isNewerVersion(version, newest->version))
            newest = FeedVersion{version, display.empty() ? version : display};
    }
    return newest;
}

bool Updater::isNewerVersion(const std::string& candidate, const std::string& current) {
    auto a = versionParts(candidate), b = versionParts(current);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Missing parts count as "0", so "1.2" against "1.2.0" is not newer.
        std::string x = i < a.size() ? a[i] : "0", y = i < b.size() ? b[i] : "0";
        // Two numeric parts compare as numbers ("10" after "9"); otherwise they compare byte by
        // byte, so "beta" comes after "alpha" and "rc" after "10".
        if (isNumber(x) && isNumber(y)) {
            long long p = std::stoll(x), q = std::stoll(y);
            if (p != q)
                return p > q;
        } else if (x != y) {
            return x > y;
        }
    }
    // Equal versions are not newer.
    return false;
}

} // namespace services
