/*
 * Tests URL. A parameterized table fixes how a file path splits into last component and extension.
 * Plain tests then cover joining and splitting paths, making relative paths absolute,
 * percent-encoding, parsing addresses with and without an authority, and rejecting malformed text.
 */
#include "platform/foundation/URL.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using foundation::URL;

namespace {

// One table row: an input path and the three values expected from it.
struct PathCase {
    const char* path;
    const char* lastComponent;
    const char* extension;
    const char* withoutExtension; // last component after deleting the extension
};

class URLPathRules : public testing::TestWithParam<PathCase> {};

// The extension is the text after the last dot, with case kept. A leading dot (".icns") or a
// trailing dot ("name.") gives none. Doubled and trailing slashes are ignored, and "/" stays "/"
// with no extension.
TEST_P(URLPathRules, followPlatformExtensionRules) {
    const PathCase& c = GetParam();
    URL url = URL::fileURLWithPath(c.path);
    EXPECT_EQ(url.lastPathComponent(), c.lastComponent);
    EXPECT_EQ(url.pathExtension(), c.extension);
    EXPECT_EQ(url.deletingPathExtension().lastPathComponent(), c.withoutExtension);
}

INSTANTIATE_TEST_SUITE_P(
    Table, URLPathRules,
    testing::Values(PathCase{"/a/Blue Folder.icns", "Blue Folder.icns", "icns", "Blue Folder"},
                    PathCase{"/a/A.ICNS", "A.ICNS", "ICNS", "A"},
                    PathCase{"/a/archive.tar.gz", "archive.tar.gz", "gz", "archive.tar"},
                    PathCase{"/a/.icns", ".icns", "", ".icns"},
                    PathCase{"/a/.hidden.icns", ".hidden.icns", "icns", ".hidden"},
                    PathCase{"/a/name.", "name.", "", "name."}, PathCase{"/a/plain", "plain", "", "plain"},
                    PathCase{"/a//folder.d/", "folder.d", "d", "folder"}, PathCase{"/", "/", "", "/"}),
    [](const testing::TestParamInfo<PathCase>& param) {
        // Prefixing the row index keeps names unique; caseName turns the text into a valid test
        // name.
        return testsupport::caseName(std::to_string(param.index) + " " + param.param.path);
    });

TEST(URL, joinsAndSplitsFilePaths) {
    // The trailing slash is dropped from the stored path.
    URL folder = URL::fileURLWithPath("/tmp/x/");
    EXPECT_EQ(folder.path(), "/tmp/x");
    URL file = folder.appendingPathComponent("Icons").appendingPathComponent("Blue.icns");
    EXPECT_EQ(file.path(), "/tmp/x/Icons/Blue.icns");
    EXPECT_EQ(file.deletingLastPathComponent(), folder.appendingPathComponent("Icons"));
    // Deleting the only component of "/a" leaves the root.
    EXPECT_EQ(URL::fileURLWithPath("/a").deletingLastPathComponent().path(), "/");
    EXPECT_TRUE(file.isFileURL());
}

TEST(URL, relativeFilePathsStartAtTheCurrentFolder) {
    URL url = URL::fileURLWithPath("some file.icns");
    ASSERT_FALSE(url.path().empty());
    EXPECT_EQ(url.path()[0], '/');
    EXPECT_EQ(url.lastPathComponent(), "some file.icns");
}

TEST(URL, writesPercentEncodedText) {
    // Spaces become %20, and non-ASCII characters are written as percent-encoded UTF-8 bytes.
    EXPECT_EQ(URL::fileURLWithPath("/a/Blue Folder.icns").absoluteString(), "file:///a/Blue%20Folder.icns");
    EXPECT_EQ(URL::fileURLWithPath("/a/ñ").absoluteString(), "file:///a/%C3%B1");
}

TEST(URL, parsesAbsoluteAddresses) {
    auto feed = URL::fromString("https://tarnu.example.org/tarnu/appcast.xml");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->scheme(), "https");
    EXPECT_EQ(feed->host(), "tarnu.example.org");
    EXPECT_EQ(feed->path(), "/tarnu/appcast.xml");
    EXPECT_EQ(feed->lastPathComponent(), "appcast.xml");
    EXPECT_EQ(feed->absoluteString(), "https://tarnu.example.org/tarnu/appcast.xml");

    auto file = URL::fromString("file:///tmp/a%20b.icns");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isFileURL());
    EXPECT_EQ(file->path(), "/tmp/a b.icns");

    // The scheme is lowercased; port, query and fragment are kept as written.
    auto withQuery = URL::fromString("HTTP://host:8080/p?q=1#f");
    ASSERT_TRUE(withQuery);
    EXPECT_EQ(withQuery->scheme(), "http");
    EXPECT_EQ(withQuery->absoluteString(), "http://host:8080/p?q=1#f");
}

TEST(URL, parsesAddressesWithoutAnAuthority) {
    for (const char* text : {"mailto:feedback@example.org?subject=Feedback%20-%20Tarnu",
                             "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"}) {
        auto url = URL::fromString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->absoluteString(), text);
        EXPECT_TRUE(url->host().empty());
    }
    // The scheme is lowercased and the path is percent-decoded, so %40 reads back as "@".
    auto mail = URL::fromString("MAILTO:a%40b@example.org");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme(), "mailto");
    EXPECT_EQ(mail->path(), "a@b@example.org");
    // An empty path, a query with no path, a file URL without "//" and an unencoded space are all
    // refused.
    for (const char* text : {"mailto:", "mailto:?subject=x", "file:relative", "mailto:a b"})
        EXPECT_FALSE(URL::fromString(text)) << text;
}

TEST(URL, rejectsMalformedAddresses) {
    // Refused: empty or spaced text, a missing or short authority, a scheme starting with a digit,
    // a space in the host, bad or incomplete escapes, and a file URL naming another host.
    for (const char* text : {"", "not a url", "https://", "https:/x", "1http://x", "https://a b/c",
                             "https://host/%zz", "https://host/%4", "file://elsewhere/x"})
        EXPECT_FALSE(URL::fromString(text)) << text;
}

} // namespace
