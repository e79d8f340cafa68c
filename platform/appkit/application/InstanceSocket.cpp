#include "platform/appkit/application/InstanceSocket.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace appkit {

namespace {

using Clock = std::chrono::steady_clock;
constexpr char request = 'a';
constexpr char answer = 'k';

/// A name for a file from a display name such as ":0" or "wayland-0".
std::string fileNameOf(const std::string& display) {
    std::string name;
    for (char c : display)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_';
    return name.empty() ? "none" : name;
}

/// Whether `folder` exists or was made, is a real folder (not a link) and only the user's.
bool makePrivateFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

std::optional<sockaddr_un> socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

} // namespace

std::string InstanceSocket::defaultFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return std::string(runtime) + "/tarnu";
    return "/tmp/tarnu-" + std::to_string(::getuid());
}

std::unique_ptr<InstanceSocket> InstanceSocket::claim(const std::string& folder, const std::string& name,
                                                      const std::string& display,
                                                      std::chrono::milliseconds answerWait) {
    if (!makePrivateFolder(folder))
        return nullptr;
    const std::string base = folder + "/" + name + "-" + fileNameOf(display);
    const int lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0)
        return nullptr;
    std::unique_ptr<InstanceSocket> claimed(new InstanceSocket(lock, base + ".socket", answerWait));
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0 && !claimed->listen())
        return nullptr;
    return claimed;
}

InstanceSocket::InstanceSocket(int lock, std::string socketPath, std::chrono::milliseconds answerWait)
    : lock_(lock), socketPath_(std::move(socketPath)), answerWait_(answerWait) {}

InstanceSocket::~InstanceSocket() {
    watch_.reset();
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(socketPath_.c_str());
    }
    ::close(lock_); // lets the lock go; the file stays, as another launch may hold it open
}

bool InstanceSocket::listen() {
    const auto address = socketAddress(socketPath_);
    if (!address)
        return false;
    // Whatever is at the path was left by an earlier holder: the lock is ours now.
    ::unlink(socketPath_.c_str());
    // Not blocking: the watch takes every waiting connection and then waits again.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listener, 8) != 0) {
        ::close(listener);
        return false;
    }
    listener_ = listener;
    return true;
}

bool InstanceSocket::lockIsFree() {
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0)
        return false;
    ::flock(lock_, LOCK_UN); // the next claim takes it through a file of its own
    return true;
}

bool InstanceSocket::exchangeWithHolder(Clock::time_point deadline) {
    const auto address = socketAddress(socketPath_);
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!address || connection < 0)
        return false;
    bool answered = false;
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
        ::send(connection, &request, 1, MSG_NOSIGNAL) == 1) {
        pollfd reply{connection, POLLIN, 0};
        char received = 0;
        answered = ::poll(&reply, 1, millisecondsUntil(deadline)) > 0 &&
                   ::recv(connection, &received, 1, 0) == 1 && received == answer;
    }
    ::close(connection);
    return answered;
}

InstanceName::Answer InstanceSocket::askHolderToActivate() {
    if (isHeld())
        return Answer::gone;
    // The holder binds its socket just after it takes the lock: a launch between the two finds no
    // socket yet and tries again.
    const auto deadline = Clock::now() + answerWait_;
    do {
        if (exchangeWithHolder(deadline))
            return Answer::answered;
        if (lockIsFree())
            return Answer::gone;
        ::usleep(50'000);
    } while (Clock::now() < deadline);
    return Answer::silent;
}

void InstanceSocket::watch(std::function<void(std::uint32_t userTime)> activate) {
    if (!isHeld() || watch_)
        return;
    watch_ = dispatch::DescriptorWatch::start(
        listener_, [this, activate = std::move(activate)] { answerWaitingRequests(activate); });
}

void InstanceSocket::answerWaitingRequests(const std::function<void(std::uint32_t)>& activate) {
    while (true) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        pollfd incoming{connection, POLLIN, 0};
        char received = 0;
        // A peer that connects and says nothing is not waited for long.
        const bool asked =
            ::poll(&incoming, 1, 1000) > 0 && ::recv(connection, &received, 1, 0) == 1 && received == request;
        // Taken before it is answered: an answer means the request is under way.
        if (asked) {
            activate(0);
            ::send(connection, &answer, 1, MSG_NOSIGNAL);
        }
        ::close(connection);
    }
}

} // namespace appkit
