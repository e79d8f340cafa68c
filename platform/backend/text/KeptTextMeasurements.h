#pragma once
// The text measurements the first window needed, kept between launches in one small file under
// the user's cache folder (<cache home>/tarnu/text-measurements), so the next launch can lay that
// window out before fontconfig and Pango have started. The file may be stale or wrong without
// harm: its user checks every kept measurement against the text engine before a frame is drawn.
// It is tied to a fingerprint of what the measurements depend on (the text libraries' versions,
// the executable, the language), and a file that is malformed, cut short, of another format or
// of another fingerprint reads as no measurements at all.
#include "platform/views/drawing/TextEngine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

/// One text request and what the Pango engine measured for it.
struct KeptTextMeasurement {
    ui::TextRequest request;
    ui::Size size;
    double firstBaseline = 0, lastBaseline = 0;
    int lineCount = 0;
    bool truncated = false;
    double offsetX = 0, offsetY = 0; // the Pango layout's logical rectangle origin, in points
    int unwrappedWidth = -1;         // Pango units, -1 for none
    friend bool operator==(const KeptTextMeasurement&, const KeptTextMeasurement&) = default;
};

/// What the measurements depend on besides their requests: the running versions of Pango,
/// HarfBuzz, cairo and fontconfig, the running executable (its path, size and modification time)
/// and the process's text language (the first non-empty of LANGUAGE, LC_ALL, LC_CTYPE, LANG).
/// Cheap: it starts neither fontconfig nor a Pango font map, so it can run before the fonts do.
std::string keptTextMeasurementsFingerprint();

std::string encodeKeptTextMeasurements(const std::string& fingerprint,
                                       const std::vector<KeptTextMeasurement>& entries);
/// The entries of `data`, or none when it is malformed, truncated, has trailing bytes, has another
/// format version, or another fingerprint.
std::vector<KeptTextMeasurement> decodeKeptTextMeasurements(std::string_view data,
                                                            const std::string& fingerprint);

/// <cache home>/tarnu/text-measurements, where the cache home is $XDG_CACHE_HOME when it is an
/// absolute path, else $HOME/.cache when HOME is absolute; nullopt otherwise.
std::optional<std::string> keptTextMeasurementsPath();
/// Reads and decodes the file; none when it is missing, unreadable, larger than 1 MiB, or does not
/// decode.
std::vector<KeptTextMeasurement> readKeptTextMeasurements(const std::string& path,
                                                          const std::string& fingerprint);
/// Writes the file atomically (a temporary file in the same folder, then rename), creating the
/// folders (mode 0700) as needed; the file is 0600. A folder that is not the user's own, or that
/// others may write to, is refused. Returns false, leaving any old file in place and no temporary
/// file behind, on any failure.
bool writeKeptTextMeasurements(const std::string& path, const std::string& fingerprint,
                               const std::vector<KeptTextMeasurement>& entries);

} // namespace backend
