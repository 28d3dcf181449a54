// Joins through the controller: Stop between the two steps, and the
// controller's own restart of Convert for the second step.
#include "app/ondrel_app_delegate.h"
#include "platform/memory_defaults.h"
#include "platform/terminal_platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

// Presses Stop the moment the concatenation is about to run.
class StopWhenJoining final : public JobListener {
  public:
    explicit StopWhenJoining(OndrelAppDelegate& app) : m_app(app) {}
    void filePlanned(const Job&, const PlannedFile& file) override
    {
        // The emptiness test must come first, because front() on a file without passes is
        // undefined. A file whose first pass does not begin with "cat " is let through, so the
        // jobs before the concatenation run undisturbed.
        if (file.passes.empty() || !file.passes.front().commandLine.starts_with("cat ")) return;
        m_sawConcatenation = true;
        // The sender that starts a run also stops the one in progress. The call is made from
        // inside the controller's own callback, so the controller is re-entered before filePlanned
        // returns.
        m_app.convertToolbar(ConvertSender::ConvertButton);
    }
    bool sawConcatenation() const { return m_sawConcatenation; }

  private:
    OndrelAppDelegate& m_app;
    bool m_sawConcatenation = false;
};

TEST(JoinStopTest, StopWhileJoiningAbandonsTheJoin)
{
    TempHome home;
    const std::string first = test::makeClip(home.dir("src") + "/first.mov", {.seconds = 0.5});
    const std::string second = test::makeClip(home.dir("src") + "/second.mov", {.seconds = 0.5});
    MemoryDefaults defaults;
    TerminalPlatform platform;
    OndrelAppDelegate app{platform, defaults};
    const std::string temp = home.dir("tmp/run");
    app.setTempDirectory(temp);
    app.outputFolder().launch();
    app.sources().add(first);
    app.sources().add(second);
    app.panel().chooseFormat("MPEG-4");
    app.panel().chooseQuality("Normal");
    ASSERT_EQ(app.panel().setCheckBox(Field::JoinVideos, true), ChoiceOutcome::Applied);
    StopWhenJoining stopper{app};
    // The controller is given a pointer to this local object, so the run has to finish while
    // stopper still exists.
    app.setRunListener(&stopper);

    bool ended = false;
    app.setRunEndedHandler([&](const RunReport&) { ended = true; });
    app.convertToolbar(ConvertSender::ConvertButton);
    platform.runUntil([&] { return ended; }, [] {});

    // Shows that the run got as far as the concatenation. Without it, a run stopped at some
    // earlier point could satisfy the checks below.
    EXPECT_TRUE(stopper.sawConcatenation());
    ASSERT_TRUE(app.lastReport());
    EXPECT_TRUE(app.lastReport()->stopped);
    // Neither a joined video nor one of the separate conversions may reach the destination.
    EXPECT_TRUE(test::filesIn(home.videos()).empty());
    EXPECT_TRUE(test::filesIn(temp).empty()) << "the join's folder and the jobs' folders are gone";
    EXPECT_FALSE(app.pleaseWait());
    EXPECT_EQ(app.window().convertLabel(), "Convert");
    EXPECT_EQ(app.window().timeRemaining, "Stopped.");
    EXPECT_TRUE(test::exists(first) && test::exists(second));
}

} // namespace
} // namespace ondrel
