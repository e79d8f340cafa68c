#include "platform/backend/sdl/SdlDisplayScale.h"

#include "platform/backend/x11/X11Transparency.h"
#include <X11/Xlib.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace backend {

namespace {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<double> parseNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value))
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0' ? std::optional<double>(value) : std::nullopt;
}

/// The supported scale nearest to `factor`; none for a factor that is not a positive number.
std::optional<double> nearestSupportedScale(double factor) {
    if (!(factor > 0) || !std::isfinite(factor))
        return std::nullopt;
    return std::clamp(std::floor(factor + 0.5), 1.0, 4.0);
}

/// The RESOURCE_MANAGER property of the default display's root window (the X resources that
/// `xrdb` loaded), as the connection kept for questions about the screen got it when it opened.
std::optional<std::string> readXResources() {
    // Opened here, on the video thread, that connection is then ready for the first window's
    // questions (is a compositor running?), which no longer open one of their own.
    Display* display = screenQueryConnection();
    if (!display)
        return std::nullopt;
    if (const char* text = XResourceManagerString(display))
        return text;
    return std::nullopt;
}

} // namespace

std::optional<double> xftDpi(const std::string& resources) {
    std::size_t start = 0;
    while (start < resources.size()) {
        std::size_t end = resources.find('\n', start);
        if (end == std::string::npos)
            end = resources.size();
        std::string line = resources.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::erase_if(name, [](char c) { return c == ' ' || c == '\t'; });
        // "Xft.dpi" and the loosely bound "*dpi"/"Xft*dpi" forms all set it.
        if (name != "Xft.dpi" && name != "Xft*dpi" && name != "*dpi" && name != "*.dpi")
            continue;
        std::string value = line.substr(colon + 1);
        const std::size_t first = value.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        if (auto dpi = parseNumber(value.substr(first)); dpi && *dpi > 0)
            return dpi;
    }
    return std::nullopt;
}

double desktopScale(const ScaleSettings& settings) {
    if (settings.tarnuScale)
        if (auto value = parseNumber(*settings.tarnuScale); value && *value >= 1 && *value <= 4)
            return *value;
    if (settings.xResources)
        if (auto dpi = xftDpi(*settings.xResources))
            if (auto scale = nearestSupportedScale(*dpi / 96))
                return *scale;
    if (settings.gdkScale)
        if (auto value = parseNumber(*settings.gdkScale))
            if (auto scale = nearestSupportedScale(*value))
                return *scale;
    return 1;
}

double readDisplayScale() {
    ScaleSettings settings{environmentValue("TARNU_SCALE"), std::nullopt, environmentValue("GDK_SCALE")};
    if (!settings.tarnuScale)
        settings.xResources = readXResources();
    return desktopScale(settings);
}

} // namespace backend
