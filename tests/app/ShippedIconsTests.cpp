#include "platform/appkit/images/IcnsImage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The folder icons drawn at build time must be real icns files the image decoder reads, and
// the application's own icon must be among them under a name the library skips.
TEST(ShippedIcons, areValidIcnsFilesWithAnAppIcon) {
    const fs::path resources = fs::path(TARNU_BINARY_DIR) / "Resources";
    int icons = 0, appIcons = 0;
    for (const auto& entry : fs::directory_iterator(resources)) {
        if (entry.path().extension() != ".icns")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string lower = entry.path().filename().string();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        (lower.find("appicon") != std::string::npos ? appIcons : icons)++;

        auto image = appkit::IcnsImage::fromFile(entry.path());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelSizes(), (std::vector<int>{32, 64, 128, 256, 512}));
        for (const auto& representation : image->representations())
            EXPECT_EQ(representation.encoding, appkit::IcnsImage::Encoding::png);
        auto bitmap = image->bitmap(256);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width, 256);
        // Transparent corners, an opaque folder in the middle.
        EXPECT_EQ(bitmap->pixels[0] >> 24, 0u);
        EXPECT_EQ(bitmap->pixels[static_cast<size_t>(160) * 256 + 128] >> 24, 0xFFu);
    }
    EXPECT_GE(icons, 5);
    EXPECT_EQ(appIcons, 1);
}
