#include "platform/backend/sdl/SdlDisplayScale.h"

#include "platform/backend/x11/X11Transparency.h"
#include <X11/Xlib.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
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

namespace {

/// A scale and what said it.
struct ChosenScale {
    double scale = 1;
    const char* source = "the default";
};

std::optional<double> usableTarnuScale(const ScaleSettings& settings) {
    if (!settings.tarnuScale)
        return std::nullopt;
    const auto value = parseNumber(*settings.tarnuScale);
    return value && *value >= 1 && *value <= 4 ? value : std::nullopt;
}

ChosenScale chooseScale(const ScaleSettings& settings) {
    if (const auto scale = usableTarnuScale(settings))
        return {*scale, "TARNU_SCALE"};
    if (settings.xResources)
        if (auto dpi = xftDpi(*settings.xResources))
            if (auto scale = nearestSupportedScale(*dpi / 96))
                return {*scale, "the X resource Xft.dpi"};
    if (settings.gdkScale)
        if (auto value = parseNumber(*settings.gdkScale))
            if (auto scale = nearestSupportedScale(*value))
                return {*scale, "GDK_SCALE"};
    return {};
}

std::string formatScale(double scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", scale);
    return text;
}

} // namespace

double desktopScale(const ScaleSettings& settings) {
    return chooseScale(settings).scale;
}

std::optional<std::string> unusableScaleNotice(const ScaleSettings& settings) {
    if (!settings.tarnuScale || usableTarnuScale(settings))
        return std::nullopt;
    const ChosenScale chosen = chooseScale(settings);
    return "TARNU_SCALE=\"" + *settings.tarnuScale + "\" is not a number from 1 to 4; drawing at scale " +
           formatScale(chosen.scale) + " (from " + chosen.source + ")";
}

double readDisplayScale() {
    ScaleSettings settings{environmentValue("TARNU_SCALE"), std::nullopt, environmentValue("GDK_SCALE")};
    // The desktop's own setting counts whenever TARNU_SCALE does not.
    if (!usableTarnuScale(settings))
        settings.xResources = readXResources();
    if (const auto notice = unusableScaleNotice(settings))
        std::fprintf(stderr, "%s\n", notice->c_str());
    return desktopScale(settings);
}

} // namespace backend
