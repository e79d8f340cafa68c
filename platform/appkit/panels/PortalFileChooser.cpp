/*
 * Opens the desktop's file chooser through the portal's FileChooser interface and reports the
 * outcome to the caller's handlers. open checks for a session bus and creates a PortalRequest,
 * which holds one bus reference. The request subscribes to the Response signal on the request path
 * it predicts, sends OpenFile asynchronously and starts a repeating timer that drains GLib's
 * default main context. If the OpenFile reply names another path, the request resubscribes there.
 * The Response hands files or cancellation to `answer`, and a failed call runs `failed`. GLib
 * callbacks hold only weak references, so dropping the request stops everything and closes an
 * unanswered portal request.
 */
#include "platform/appkit/panels/PortalFileChooser.h"

#include "platform/appkit/panels/OpenPanel.h"
#include "platform/dispatch/Timer.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>

namespace appkit {

namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
// How often the run loop lets GLib deliver D-Bus traffic while a request is open.
constexpr auto pollInterval = std::chrono::milliseconds(25);

// Returns a new reference that the caller must unref. It returns null when no session bus address
// is set or when connecting fails.
GDBusConnection* sessionBus() {
    // Without an address GLib would try to launch a bus of its own: nothing runs there anyway.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return nullptr;
    return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

// The object path on which the portal announces the answer to the request `token`.
std::string requestPath(GDBusConnection* bus, const std::string& token) {
    // For a unique name such as ":1.42" and token "tarnu3", the path becomes
    // /org/freedesktop/portal/desktop/request/1_42/tarnu3.
    std::string sender = g_dbus_connection_get_unique_name(bus);
    sender.erase(0, 1); // the leading ':'
    std::replace(sender.begin(), sender.end(), '.', '_');
    return std::string(portalPath) + "/request/" + sender + "/" + token;
}

// Builds a floating a{sv} dictionary that the OpenFile call's g_variant_new takes over through
// "@a{sv}". The token fixes the request path, and the chooser is always asked to be modal.
GVariant* chooserOptions(const OpenPanel& panel, const std::string& token) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "accept_label",
                          g_variant_new_string(panel.acceptLabel().c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "multiple",
                          g_variant_new_boolean(panel.allowsMultipleSelection()));
    g_variant_builder_add(&options, "{sv}", "directory",
                          g_variant_new_boolean(panel.canChooseDirectories() && !panel.canChooseFiles()));
    // All patterns go into one filter under the panel's filter name; with no patterns, no filter
    // is sent at all.
    const auto patterns = panel.fileNamePatterns();
    if (!patterns.empty()) {
        const std::string name = panel.fileNameFilterName();
        GVariantBuilder rules;
        g_variant_builder_init(&rules, G_VARIANT_TYPE("a(us)"));
        for (const auto& pattern : patterns)
            g_variant_builder_add(&rules, "(us)", 0u, pattern.c_str());
        GVariantBuilder filters;
        g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
        g_variant_builder_add(&filters, "(sa(us))", name.c_str(), &rules);
        g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    }
    // The folder is sent as a nul-terminated byte string rather than a string.
    if (auto folder = panel.directoryURL())
        g_variant_builder_add(&options, "{sv}", "current_folder",
                              g_variant_new_bytestring(folder->path().c_str()));
    return g_variant_builder_end(&options);
}

// An answer without "uris" gives an empty list, not a cancellation. URIs that GLib cannot turn
// into a local path are dropped.
std::vector<foundation::URL> chosenFiles(GVariant* results) {
    std::vector<foundation::URL> urls;
    const gchar** uris = nullptr;
    if (!g_variant_lookup(results, "uris", "^a&s", &uris))
        return urls;
    for (const gchar** uri = uris; *uri; ++uri)
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            urls.push_back(foundation::URL::fileURLWithPath(path));
            g_free(path);
        }
    // The "^a&s" format borrows the strings from `results`, so only the array itself is freed
    // here.
    g_free(uris);
    return urls;
}

// One outstanding portal request. It lives as long as the pointer that open returns, because every
// GLib callback reaches it only through a weak pointer.
class PortalRequest : public std::enable_shared_from_this<PortalRequest> {
  public:
    PortalRequest(GDBusConnection* bus, PortalFileChooser::Handlers handlers)
        : bus_(bus), handlers_(std::move(handlers)) {}

    // If no answer came and a request path is known, this asks the portal to close the request
    // without waiting for a reply. Then it drops the bus reference taken by sessionBus.
    ~PortalRequest() {
        if (timer_)
            timer_->invalidate();
        unsubscribe();
        if (!answered_ && !handlePath_.empty())
            g_dbus_connection_call(bus_, portalName, handlePath_.c_str(), "org.freedesktop.portal.Request",
                                   "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                                   nullptr);
        g_object_unref(bus_);
    }

    void send(const OpenPanel& panel, const std::string& parentWindow) {
        static unsigned counter = 0;
        // The static counter gives each request in the process its own token, and so its own
        // request path.
        const std::string token = "tarnu" + std::to_string(++counter);
        // Subscribing before the call goes out means a Response that arrives with the reply, or
        // right after it, is not missed.
        subscribe(requestPath(bus_, token));
        g_dbus_connection_call(bus_, portalName, portalPath, "org.freedesktop.portal.FileChooser", "OpenFile",
                               g_variant_new("(ss@a{sv})", parentWindow.c_str(), panel.windowTitle().c_str(),
                                             chooserOptions(panel, token)),
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                               &PortalRequest::sent, new std::weak_ptr<PortalRequest>(weak_from_this()));
        std::weak_ptr<PortalRequest> weak = weak_from_this();
        // This repeats every pollInterval while the request lives and handles all pending
        // default-context events without blocking. The destructor invalidates it.
        timer_ = dispatch::Timer::scheduled(pollInterval, true, [weak] {
            if (weak.lock())
                while (g_main_context_iteration(nullptr, FALSE)) {
                }
        });
    }

  private:
    // Turns the heap weak pointer given to an async call back into a strong one and frees it. The
    // result is null when the request has already gone.
    static std::shared_ptr<PortalRequest> take(gpointer data) {
        auto* weak = static_cast<std::weak_ptr<PortalRequest>*>(data);
        auto self = weak->lock();
        delete weak;
        return self;
    }

    // The portal's reply to OpenFile: the request's path (older portals choose their own).
    static void sent(GObject* source, GAsyncResult* result, gpointer data) {
        auto self = take(data);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // The request was dropped, so only the reply and the error are released.
        if (!self) {
            if (reply)
                g_variant_unref(reply);
            g_clear_error(&error);
            return;
        }
        if (!reply) {
            g_printerr("appkit: the desktop portal could not open a file chooser: %s\n", error->message);
            g_error_free(error);
            self->fail();
            return;
        }
        const gchar* path = nullptr;
        g_variant_get(reply, "(&o)", &path);
        // This resubscribes only when the portal chose a path other than the predicted one.
        if (path && self->handlePath_ != path)
            self->subscribe(path);
        g_variant_unref(reply);
    }

    static void responded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data) {
        // The subscription owns this weak pointer and its destroy notifier frees it. `self` keeps
        // the request alive through the handler, even if the handler drops the caller's reference.
        auto self = static_cast<std::weak_ptr<PortalRequest>*>(data)->lock();
        if (!self || self->answered_)
            return;
        // Only response 0 yields files. Every other code leaves `answer` empty, which the header
        // treats as cancelled.
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        PortalFileChooser::Answer answer;
        if (response == 0)
            answer = chosenFiles(results);
        g_variant_unref(results);
        // Marking the request answered before the handler runs means the destructor sends no Close
        // and a repeated signal is ignored.
        self->answered_ = true;
        self->unsubscribe();
        // Moving the handler out lets it run at most once.
        if (auto handler = std::move(self->handlers_.answer))
            handler(std::move(answer));
    }

    // There is only one subscription at a time. handlePath_ is replaced too, and it is also the
    // path the destructor would close.
    void subscribe(const std::string& path) {
        unsubscribe();
        handlePath_ = path;
        subscription_ = g_dbus_connection_signal_subscribe(
            bus_, portalName, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &PortalRequest::responded,
            new std::weak_ptr<PortalRequest>(weak_from_this()),
            [](gpointer data) { delete static_cast<std::weak_ptr<PortalRequest>*>(data); });
    }

    void unsubscribe() {
        if (subscription_)
            g_dbus_connection_signal_unsubscribe(bus_, subscription_);
        subscription_ = 0;
    }

    // A request whose send failed counts as answered, so no Close is sent for it.
    void fail() {
        answered_ = true;
        unsubscribe();
        if (auto handler = std::move(handlers_.failed))
            handler();
    }

    GDBusConnection* bus_;
    PortalFileChooser::Handlers handlers_;
    std::string handlePath_;
    guint subscription_ = 0;
    bool answered_ = false;
    std::shared_ptr<dispatch::Timer> timer_;
};

} // namespace

namespace {

// Asks the bus daemon a question answered with a flag or a list of names.
GVariant* askBus(GDBusConnection* bus, const char* method, GVariant* parameters, const GVariantType* reply) {
    // The call is synchronous with a 500 ms timeout and returns null on any error, which both
    // callers read as a negative answer.
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", method, parameters, reply,
                                       G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
}

// Whether the portal runs now, or the bus starts it when asked (as desktops set it up).
bool portalOnBus(GDBusConnection* bus) {
    gboolean owned = FALSE;
    if (GVariant* reply =
            askBus(bus, "NameHasOwner", g_variant_new("(s)", portalName), G_VARIANT_TYPE("(b)"))) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    if (owned)
        return true;
    bool activatable = false;
    if (GVariant* reply = askBus(bus, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"))) {
        GVariantIter* names = nullptr;
        const gchar* name = nullptr;
        g_variant_get(reply, "(as)", &names);
        // The loop walks the whole list, even after a match.
        while (g_variant_iter_next(names, "&s", &name))
            activatable = activatable || g_strcmp0(name, portalName) == 0;
        g_variant_iter_free(names);
        g_variant_unref(reply);
    }
    return activatable;
}

} // namespace

// Each call takes its own bus reference and releases it.
bool PortalFileChooser::isAvailable() {
    GDBusConnection* bus = sessionBus();
    if (!bus)
        return false;
    const bool available = portalOnBus(bus);
    g_object_unref(bus);
    return available;
}

// Returns null only when there is no session bus. A send that fails later is reported through
// `failed` instead.
std::shared_ptr<void> PortalFileChooser::open(const OpenPanel& panel, const std::string& parentWindow,
                                              Handlers handlers) {
    GDBusConnection* bus = sessionBus();
    if (!bus)
        return nullptr;
    // The request takes over the bus reference.
    auto request = std::make_shared<PortalRequest>(bus, std::move(handlers));
    request->send(panel, parentWindow);
    return request;
}

} // namespace appkit
