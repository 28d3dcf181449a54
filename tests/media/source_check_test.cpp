/*
 * Checks how a source that merely lists other media is spotted and turned away. A table feeds the
 * opening bytes of various files to referenceFormatOf, which answers with a label for such a text
 * and with nullopt for other content. An end-to-end test then writes a playlist under a movie's
 * name and runs the command line tool on it in three modes: converting, previewing and showing
 * information.
 */
#include "media/source_check.h"

#include "support/test_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct HeadCase {
    std::string name;
    std::string head;
    std::optional<std::string_view> format;
};

class ReferenceFormatTest : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ReferenceFormatTest, TellsTextsThatPointAtOtherMedia)
{
    EXPECT_EQ(referenceFormatOf(GetParam().head), GetParam().format);
}

// Leading characters must not hide the content: a byte order mark and blank lines before #EXTM3U
// still give playlist. An XML declaration alone is not enough, since the MPD root gives a label
// and an svg root does not. The QuickTime head starts with zero bytes, so its length of 12 is
// passed; without it the string would end up empty.
INSTANTIATE_TEST_SUITE_P(
    Heads, ReferenceFormatTest,
    ::testing::Values(
        HeadCase{"HlsPlaylist", "#EXTM3U\n#EXTINF:2.0,\n/home/sam/secret.ts\n", "playlist"},
        HeadCase{"PlaylistAfterByteOrderMarkAndBlankLines", "\xEF\xBB\xBF\r\n\n#EXTM3U\n", "playlist"},
        HeadCase{"ConcatList", "ffconcat version 1.0\nfile 'secret.ts'\n", "concat list"},
        HeadCase{"DashManifest", "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash\">", "streaming manifest"},
        HeadCase{"SessionDescription", "v=0\no=- 0 0 IN IP4 127.0.0.1\nc=IN IP4 127.0.0.1\n", "session description"},
        HeadCase{"QuickTimeMovie",
                 std::string{"\0\0\0\x14"
                             "ftypqt  ",
                             12},
                 std::nullopt},
        HeadCase{"OtherXml", "<?xml version=\"1.0\"?><svg/>", std::nullopt}, HeadCase{"EmptyFile", "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A text file named like a movie that lists another local file: the engine
// would copy that file into the output, and the probe would read it.
TEST(PlaylistSourceTest, IsRefusedBeforeTheProbeOrTheEngineReadsIt)
{
    test::TempHome home;
    const std::string secret = test::makeClip(home.dir("private") + "/secret.mov", {.seconds = 1.0});
    const std::string playlist = home.dir("src") + "/holiday.mp4";
    // The temporary stream is closed at the end of this statement, so the tool finds the complete
    // text.
    std::ofstream{playlist} << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:1.0,\n" << secret << "\n#EXT-X-ENDLIST\n";

    const auto conversion =
        test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--output", home.videos(), playlist});
    EXPECT_EQ(conversion.status, 1);
    EXPECT_NE(conversion.err.find("holiday.mp4 is a playlist that points to other files"), std::string::npos)
        << conversion.err;
    EXPECT_TRUE(test::filesIn(home.videos()).empty());

    const auto preview = test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--preview", playlist});
    EXPECT_NE(preview.status, 0);
    EXPECT_NE(preview.err.find("is a playlist"), std::string::npos) << preview.err;

    const auto info = test::runCli({"--info", playlist});
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.err.find("is a playlist"), std::string::npos) << info.err;
    EXPECT_TRUE(info.out.empty()) << "nothing of the listed file is shown: " << info.out;
}

} // namespace
} // namespace ondrel
