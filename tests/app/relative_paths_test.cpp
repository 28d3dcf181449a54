// Only full paths name a folder or a source: a relative destination from the
// settings store, a relative name in the source list or on the command line
// (with the working folder gone), would otherwise be read against whatever
// folder the engine runs in, or by the engine as an address of its own.
#include "app/output_folder.h"
#include "app/source_intake.h"
#include "external/app_paths.h"
#include "platform/memory_defaults.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

// Runs fn in a working folder that has disappeared, as a terminal left in a
// deleted folder has.
template <typename Fn> void inAVanishedFolder(const TempHome& home, Fn fn)
{
    // Taken before the folder is removed, because asking for the current folder fails once it is
    // gone. Linux lets a process remove the folder it is working in.
    const fs::path saved = fs::current_path();
    const std::string gone = home.dir("gone");
    fs::current_path(gone);
    fs::remove(gone);
    fn();
    // The working folder belongs to the whole process, so it is put back for the checks and tests
    // that follow.
    fs::current_path(saved);
}

TEST(RelativePathsTest, StoredDestinationThatIsNotAFullPathIsReplacedAndSaid)
{
    TempHome home{false};
    // One value looks like an address and the other is a plain relative name. Both must be refused
    // by the same rule, that a destination is a full path.
    for (const std::string stored : {"http://127.0.0.1:9/upload", "Videos"}) {
        MemoryDefaults defaults;
        defaults.setString("OutputDirectory", stored);
        defaults.setString("PanelDirectory", "Videos");
        OutputFolder folder{defaults};
        // Even a relative name that exists where Ondrel happens to start.
        const fs::path saved = fs::current_path();
        // From here the name "Videos" would resolve to a real folder, so a check for existence
        // alone would accept it.
        fs::current_path(home.path());
        const std::optional<Alert> notice = folder.launch();
        fs::current_path(saved);
        EXPECT_EQ(folder.outputDirectory(), home.videos()) << stored;
        // The replacement is also written back to the store, there with a closing slash, whereas
        // outputDirectory() gives the path without one.
        EXPECT_EQ(defaults.string("OutputDirectory"), home.videos() + "/");
        EXPECT_EQ(folder.panelDirectory(), home.videos());
        // Has to be an ASSERT, since the title and message are read through notice below.
        ASSERT_TRUE(notice) << stored;
        EXPECT_EQ(notice->title, "Destination Folder changed...");
        EXPECT_EQ(notice->message, "The remembered destination folder \"" + stored +
                                       "\" is not a full path, so converted files go to " + home.videos() +
                                       "/ instead.");
    }
}

TEST(RelativePathsTest, AFolderThatIsGoneIsReplacedQuietly)
{
    TempHome home{false};
    MemoryDefaults defaults;
    // A full path, but to a folder that was never made. It falls back to the default like a
    // relative one, only without a notice.
    defaults.setString("OutputDirectory", home.path() + "/gone");
    OutputFolder folder{defaults};
    EXPECT_FALSE(folder.launch());
    EXPECT_EQ(folder.outputDirectory(), home.videos());
    // A relative choice made later is turned down too: the destination stays where launch put it.
    EXPECT_TRUE(folder.chooseDestinationFolder("Videos"));
    EXPECT_EQ(folder.outputDirectory(), home.videos());
}

TEST(RelativePathsTest, RelativeXdgVideosFolderIsNotTheDefault)
{
    TempHome home{false};
    // The XDG convention wants an absolute path or one that starts with $HOME, so this entry is
    // passed over and the home's own videos folder is used.
    test::writeText(home.dir(".config") + "/user-dirs.dirs", "XDG_VIDEOS_DIR=\"http://127.0.0.1:9/up\"\n");
    EXPECT_EQ(AppPaths::videosFolder(), home.videos());
}

TEST(RelativePathsTest, SourceListTakesFullPathsOnly)
{
    TempHome home{false};
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    // Each name tempts a different branch: an engine address that contains real full paths, a
    // relative path, a bare name like the engine's, and one like a settings document. That is why
    // the engine and document results are checked as well as the list.
    for (const std::string& path : {"concat:" + clip + "|" + clip, std::string{"src/clip.mov"}, std::string{"ffmpeg"},
                                    std::string{"mine.ondr"}}) {
        SourceList list;
        const IntakeResult result = SourceIntake::takeIn(list, {path}, IntakeSource::OpenedThroughApplication);
        EXPECT_TRUE(list.empty()) << path;
        EXPECT_FALSE(result.engineFile) << path;
        EXPECT_FALSE(result.settingsDocument) << path;
    }
}

TEST(RelativePathsTest, CliRefusesNamesItCannotPlace)
{
    TempHome home;
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    for (const std::string& name : {"concat:" + clip + "|" + clip, std::string{"clip.mov"}}) {
        // Declared outside the lambda so that the checks run after the working folder has been
        // restored.
        test::CliResult result;
        inAVanishedFolder(home, [&] {
            result = test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--dry-run", name});
        });
        // A dry run prints its commands on standard output, so an empty output together with
        // status 2 shows that nothing was planned before the refusal.
        EXPECT_EQ(result.status, 2) << name;
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_NE(result.err.find("Ondrel cannot tell where " + name + " is: the current folder is gone."),
                  std::string::npos)
            << result.err;
    }
}

TEST(RelativePathsTest, CliConvertsIntoTheDefaultInsteadOfAStoredAddress)
{
    TempHome home;
    // The stored destination has to be in place before the command line tool starts, as the tool
    // reads it from this file in the temporary home.
    test::writeText(home.dir(".config/Ondrel") + "/Ondrel.conf",
                    "[General]\nOutputDirectory=http://127.0.0.1:9/upload\n");
    const std::string clip = test::makeClip(home.dir("src") + "/clip.mov", {.seconds = 0.3});
    const auto result = test::runCli({"--format", "MPEG-4", "--quality", "Normal", "--dry-run", clip});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("http:"), std::string::npos) << result.out;
    // The dry run shows the name written during conversion: a hidden ".clip.part.mp4" for
    // clip.mov, already in the default folder.
    EXPECT_NE(result.out.find("'" + home.videos() + "/.clip.part.mp4'"), std::string::npos) << result.out;
    // The notice goes to the error output and the status stays 0, so a replaced destination is
    // reported without failing the run or mixing with the printed commands.
    EXPECT_NE(result.err.find("Destination Folder changed..."), std::string::npos) << result.err;
}

} // namespace
} // namespace ondrel
