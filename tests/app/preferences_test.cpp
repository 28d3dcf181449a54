// Preferences, the debug log and the remembered settings, through the
// controller with the real engine.
#include "app/debug_log.h"
#include "app/ondrel_app_delegate.h"
#include "app/preferences.h"
#include "app/settings_files.h"
#include "external/app_paths.h"
#include "platform/memory_defaults.h"
#include "platform/terminal_platform.h"
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace ondrel {
namespace {

using test::TempHome;

// The first three checks read a store that nothing has been written to, so they see the registered
// defaults and not earlier choices.
TEST(PreferencesTest, RegisteredDefaultsAndRestoreDefaults)
{
    MemoryDefaults defaults;
    Preferences preferences{defaults};
    EXPECT_FALSE(preferences.debugMode());
    EXPECT_FALSE(preferences.keepSettings());
    EXPECT_TRUE(preferences.automaticUpdateChecks());

    // Each value is first moved away from its default, otherwise restoreDefaults could do nothing
    // and still pass. Automatic update checks are on by default, so that key is set to false
    // separately.
    for (auto key : {Preferences::kAddToiTunes, Preferences::kDebugMode, Preferences::kKeepSettings,
                     Preferences::kQuitsAfterConversion})
        preferences.setValue(key, true);
    preferences.setValue(Preferences::kAutomaticUpdateChecks, false);
    // All five fields differ from what is expected afterwards, for example 4 processors against 1,
    // so a field that restoring forgets will show.
    preferences.setCluster({true, "gpu", 4, "--time=1:00:00", "/shared"});
    preferences.restoreDefaults();
    EXPECT_FALSE(preferences.addToiTunes());
    EXPECT_FALSE(preferences.debugMode());
    EXPECT_FALSE(preferences.keepSettings());
    EXPECT_FALSE(preferences.quitsAfterConversion());
    EXPECT_TRUE(preferences.automaticUpdateChecks());
    const ClusterSettings cluster = preferences.cluster();
    EXPECT_FALSE(cluster.slurm);
    EXPECT_EQ(cluster.partition, "");
    EXPECT_EQ(cluster.cpusPerFile, 1);
    EXPECT_EQ(cluster.sbatchOptions, "");
    EXPECT_EQ(cluster.sharedFolder, "");
}

// Converts the files with the controller as the window would, and waits.
void convert(OndrelAppDelegate& app, TerminalPlatform& platform)
{
    // The handler must be in place before the button is pressed, and it refers to this local, so
    // the function waits for the run to end before it returns.
    bool ended = false;
    app.setRunEndedHandler([&](const RunReport&) { ended = true; });
    app.convertToolbar(ConvertSender::ConvertButton);
    // A failed ASSERT in a helper leaves only the helper, and the calling test carries on. It also
    // requires the helper to return void.
    ASSERT_TRUE(app.pleaseWait());
    // The Format stays open during the run: it is the choice for files added next.
    EXPECT_TRUE(app.panel().isEnabled(Field::Format));
    platform.runUntil([&] { return ended; }, [] {});
    ASSERT_TRUE(app.lastReport() && app.lastReport()->allConverted());
    EXPECT_TRUE(app.panel().isEnabled(Field::Format));
}

// The parameter is the debug mode setting, which is also the expected existence of the two pass
// logs.
class DebugLogTest : public ::testing::TestWithParam<bool> {};

TEST_P(DebugLogTest, KeepsThePassLogsOfTheLastFileOnlyInDebugMode)
{
    const bool debugMode = GetParam();
    TempHome home;
    // Asked for only after TempHome exists, so that the path lies in the temporary home and not in
    // the user's own.
    const std::string support = AppPaths::supportFolder();
    // Left by an earlier run: the single-pass copy goes whatever the setting.
    test::writeText(support + "/OD.log", "old");
    // The two names must differ, because the log text is searched for them to tell whose passes
    // were kept.
    const std::string first = test::makeClip(home.dir("src") + "/first.mov", {.seconds = 0.5});
    const std::string second = test::makeClip(home.dir("src") + "/second.mov", {.seconds = 0.5, .width = 176});

    MemoryDefaults defaults;
    // Written straight into the store before the controller is built, so the setting is already
    // there for whatever the controller reads at its start.
    defaults.setBoolean(std::string{Preferences::kDebugMode}, debugMode);
    TerminalPlatform platform;
    OndrelAppDelegate app{platform, defaults};
    app.setTempDirectory(home.dir("tmp"));
    app.outputFolder().launch();
    app.sources().add(first);
    app.sources().add(second);
    app.panel().chooseFormat("MPEG-4");
    app.panel().chooseQuality("Normal");
    // Two passes give each file two logs. Had the check box been refused, the ODpass files
    // expected below would not be made, so the test stops here in that case.
    ASSERT_EQ(app.panel().setCheckBox(Field::TwoPass, true), ChoiceOutcome::Applied);
    convert(app, platform);

    EXPECT_FALSE(test::exists(support + "/OD.log"));
    EXPECT_EQ(test::exists(support + "/ODpass1.log"), debugMode);
    EXPECT_EQ(test::exists(support + "/ODpass2.log"), debugMode);
    if (debugMode) {
        // The engine names its input in the log: these are the second file's passes.
        for (const auto* log : {"/ODpass1.log", "/ODpass2.log"}) {
            const std::string text = test::readText(support + log);
            EXPECT_NE(text.find("second.mov"), std::string::npos) << log;
            EXPECT_EQ(text.find("first.mov"), std::string::npos) << log;
        }
        // With a log for each pass there is no single file to show, so the answer is the folder
        // that holds them.
        EXPECT_EQ(DebugLog::logToShow(support), support);
    }
}

// The suffix function replaces the parameter's default name, giving tests that end in On and Off.
INSTANTIATE_TEST_SUITE_P(DebugMode, DebugLogTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST(DebugLogCopyTest, SinglePassLeavesOneLogAndReplacesBothPassLogs)
{
    TempHome home;
    const std::string support = AppPaths::supportFolder();
    const std::string temp = home.dir("tmp");
    // The two old pass logs stand for an earlier two-pass run. They are written first so that
    // their removal can be seen, and so that the new log is not mistaken for a third one beside
    // them.
    test::writeText(temp + "/OD.log", "one pass");
    test::writeText(support + "/ODpass1.log", "old first");
    test::writeText(support + "/ODpass2.log", "old second");
    DebugLog::runDebugLog(temp, support, true, false);
    EXPECT_EQ(test::readText(support + "/OD.log"), "one pass");
    EXPECT_FALSE(test::exists(support + "/ODpass1.log"));
    EXPECT_FALSE(test::exists(support + "/ODpass2.log"));
    // With a single log the file itself is shown, whereas two pass logs lead to their folder.
    EXPECT_EQ(DebugLog::logToShow(support), support + "/OD.log");
}

TEST(RememberedSettingsTest, StartRestoresTheOptionsOnlyWhenKeepSettingsIsOn)
{
    TempHome home{false};
    MemoryDefaults defaults;
    TerminalPlatform platform;
    {
        // The inner scope destroys this controller before the next is made, so whatever comes back
        // later has travelled through the shared defaults store.
        OndrelAppDelegate before{platform, defaults};
        before.panel().chooseFormat("WebM");
        before.panel().chooseQuality("High");
        before.panel().setText(Field::FileSize, "700");
        before.rememberSettings();
    }
    // Keep Settings has not been set, so its registered default, off, applies here.
    OndrelAppDelegate notKept{platform, defaults};
    notKept.restoreRememberedSettings();
    // Format and Quality come back, as chosen from their menus; the options do not.
    EXPECT_EQ(notKept.settings().format, "WebM");
    EXPECT_EQ(notKept.settings().quality, "High");
    EXPECT_TRUE(notKept.panel().isFormatChecked("WebM"));
    // Shows that the pop-ups follow the restored Format too: WebM does not take AAC, so a restore
    // that only filled in the settings would leave this item enabled.
    EXPECT_FALSE(notKept.panel().isItemEnabled(Field::AudioCodec, "AAC"));
    EXPECT_EQ(notKept.settings().fileSize, "");

    // The file size was stored although Keep Settings was off. Turning the preference on now is
    // enough for the next controller to find it, without remembering the settings again.
    Preferences{defaults}.setValue(Preferences::kKeepSettings, true);
    OndrelAppDelegate kept{platform, defaults};
    kept.restoreRememberedSettings();
    EXPECT_EQ(kept.settings().format, "WebM");
    // The "700" typed above comes back with its unit, so the comparison is with "700 MB" and not
    // with the typed text.
    EXPECT_EQ(kept.settings().fileSize, "700 MB");
    EXPECT_TRUE(kept.panel().isFormatChecked("WebM"));
}

TEST(SettingsFilesTest, SavedDocumentLoadsBackThroughTheController)
{
    TempHome home{false};
    MemoryDefaults defaults;
    TerminalPlatform platform;
    OndrelAppDelegate app{platform, defaults};
    app.panel().chooseFormat("Theora");
    app.panel().chooseQuality("Normal");
    app.panel().setText(Field::SizeWidth, "320");
    const std::string path = home.dir("docs") + "/mine.ondr";
    ASSERT_TRUE(app.saveSettingsFile(path));

    // A second controller that was given no choices of its own, so the equality below can only
    // come from the document.
    OndrelAppDelegate other{platform, defaults};
    EXPECT_TRUE(other.loadSettingsFile(path));
    EXPECT_EQ(other.settings(), app.settings());
    EXPECT_FALSE(other.loadSettingsFile(home.path() + "/missing.ondr"));
    // Reading /dev/zero never reaches an end, so loading has to give up on it and not read until
    // the file is finished.
    EXPECT_FALSE(other.loadSettingsFile("/dev/zero"));
}

// The document is written beside its name and renamed onto it: a link
// planted at the name or in the folder leads nowhere Ondrel writes, and a
// name as long as a name may be still saves.
TEST(SettingsFilesTest, SavingFollowsNoPlantedLinkAndTakesTheLongestName)
{
    TempHome home{false};
    const std::string docs = home.dir("docs");
    const std::string theirs = home.dir("theirs") + "/precious.txt";
    test::writeText(theirs, "keep me\n");
    const std::string linked = docs + "/linked.ondr";
    ASSERT_EQ(symlink(theirs.c_str(), linked.c_str()), 0);
    // Links are planted at names built from the document's name and a process number, both this
    // process's and the next. Writing must succeed with these names taken, and must not open any
    // of them.
    for (int pid : {getpid(), getpid() + 1})
        ASSERT_EQ(symlink(theirs.c_str(), (linked + ".saving-" + std::to_string(pid)).c_str()), 0);

    EXPECT_TRUE(SettingsFiles::write(linked, "Normal\nMP3\n"));
    EXPECT_EQ(test::readText(theirs), "keep me\n");
    // Renaming onto a link replaces the link itself, so the name now holds an ordinary file while
    // the former target keeps its text.
    EXPECT_FALSE(std::filesystem::is_symlink(linked));
    EXPECT_EQ(test::readText(linked), "Normal\nMP3\n");

    // 250 letters and the five characters of ".ondr" make 255 bytes, the usual limit for one name
    // on Linux. A temporary name formed by adding to this one would be too long to create.
    const std::string longest = docs + "/" + std::string(250, 'n') + ".ondr";
    EXPECT_TRUE(SettingsFiles::write(longest, "High\nWebM\n"));
    EXPECT_EQ(test::readText(longest), "High\nWebM\n");
    // Looks for leftover temporary files. The links planted above do not count, since their names
    // begin with "linked.ondr".
    for (const std::string& name : test::filesIn(docs))
        EXPECT_FALSE(name.starts_with(".saving-")) << name;
}

} // namespace
} // namespace ondrel
