// A preview through the controller: it leaves its row as it was, and while its
// file is there Convert does not take that row as already converted.
#include "app/ondrel_app_delegate.h"
#include "platform/memory_defaults.h"
#include "platform/terminal_platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

// The terminal's loop, with alerts recorded and answered "Skip".
class SkippingPlatform final : public Platform {
  public:
    // The answer is given before showAlert returns, so the controller must cope with being called
    // back at once. An alert without a callback is recorded only.
    void showAlert(const Alert& alert, std::function<void(int)> answered) override
    {
        titles.push_back(alert.title);
        if (answered) answered(1);
    }
    void postToMain(std::function<void()> fn) override { loop.postToMain(std::move(fn)); }
    // Timers are started and stopped on the same inner loop, so the number returned here is one
    // that stopTimer can hand back to it.
    int startTimer(double seconds, bool repeating, std::function<void()> fn) override
    {
        return loop.startTimer(seconds, repeating, std::move(fn));
    }
    void stopTimer(int timerId) override { loop.stopTimer(timerId); }
    void requestAttention() override {}
    void notify(const std::string&, const std::string&) override {}
    void openUrl(const std::string&) override {}
    void quit() override {}
    void windowChanged() override {}

    // Public because the fixture runs this loop to wait for a conversion, and reads the titles to
    // see what was asked.
    TerminalPlatform loop;
    std::vector<std::string> titles;
};

class PreviewConvertTest : public ::testing::Test {
  protected:
    // Leaves the fixture with one source at row 0, a Format and a Quality, so a test only has to
    // press a button.
    void SetUp() override
    {
        m_temp = m_home.dir("tmp/run");
        m_app.setTempDirectory(m_temp);
        m_app.outputFolder().launch();
        m_app.sources().add(test::makeClip(m_home.dir("src") + "/clip.mov", {.seconds = 0.5}));
        m_app.panel().chooseFormat("AVI");
        m_app.panel().chooseQuality("Normal");
        m_app.setRunEndedHandler([this](const RunReport&) { m_ended = true; });
    }

    void press(ConvertSender sender, int row = -1)
    {
        // Cleared before the press, since a flag left from an earlier run would end the wait at
        // once.
        m_ended = false;
        m_app.convertToolbar(sender, row);
        // A press that starts no run never reaches the run-ended handler, and waiting for it would
        // hang. Tests can therefore press in vain and go on to check the alerts.
        if (m_app.isRunning()) m_platform.loop.runUntil([this] { return m_ended; }, [] {});
    }

    // The titles pile up over the whole test and are not cleared, so a test must check that
    // nothing was asked before the press that should ask.
    bool askedAboutConverted() const
    {
        return std::find(m_platform.titles.begin(), m_platform.titles.end(), "Videos already converted...") !=
               m_platform.titles.end();
    }

    TempHome m_home;
    MemoryDefaults m_defaults;
    SkippingPlatform m_platform;
    // Declared after the platform and the defaults it refers to. Members are destroyed in reverse
    // order, so the controller goes first.
    OndrelAppDelegate m_app{m_platform, m_defaults};
    std::string m_temp;
    bool m_ended = false;
};

TEST_F(PreviewConvertTest, PreviewLeavesItsRowAsItWasAndWritesInThePrivateFolder)
{
    press(ConvertSender::PreviewButton, 0);
    ASSERT_TRUE(m_app.lastReport());
    const std::string preview = m_app.lastReport()->previewPath;
    // The name of the folder continues after "preview-", so only the start and the end of the path
    // are checked.
    EXPECT_TRUE(preview.starts_with(m_temp + "/preview-")) << preview;
    EXPECT_TRUE(preview.ends_with("/ODPreview.avi")) << preview;
    EXPECT_TRUE(test::exists(preview));
    EXPECT_EQ(m_app.previewFile(), preview);
    // A finished preview must not move the row's progress, or a later Convert could take the row
    // for a converted one.
    EXPECT_EQ(m_app.sources().at(0).progress.checkDoubleValue(), 0)
        << "a never-converted row is not shown as converted";
    EXPECT_TRUE(test::filesIn(m_home.videos()).empty());
    EXPECT_TRUE(m_platform.titles.empty());
}

TEST_F(PreviewConvertTest, RowsAtHundredAreConvertedAgainWhilePreviewExists)
{
    press(ConvertSender::PreviewButton, 0);
    const std::string preview = m_app.previewFile();
    // The preview file still exists at this press, so the row is converted without a question.
    press(ConvertSender::ConvertButton);
    EXPECT_FALSE(askedAboutConverted());
    EXPECT_EQ(test::filesIn(m_home.videos()), std::vector<std::string>{"clip.avi"});
    EXPECT_FALSE(test::exists(preview)); // every run starts by removing it
    EXPECT_TRUE(test::filesIn(m_temp).empty()) << "no job folder is left behind";

    // Without a preview file the converted row is asked about, and skipped.
    press(ConvertSender::ConvertButton);
    // The recorded answer is "Skip", so the list below must be the same single file, with no
    // second copy under another name.
    EXPECT_TRUE(askedAboutConverted());
    EXPECT_EQ(test::filesIn(m_home.videos()), std::vector<std::string>{"clip.avi"});
}

TEST_F(PreviewConvertTest, PreviewWithoutSelectedRowStartsNothing)
{
    // Row -1 means that no row is selected. The press is answered with an alert, and no report
    // exists because no run took place.
    press(ConvertSender::PreviewButton, -1);
    EXPECT_FALSE(m_app.lastReport());
    // The whole list is compared, so a second alert would fail the test as well.
    EXPECT_EQ(m_platform.titles, std::vector<std::string>{"Select a video first..."});
}

} // namespace
} // namespace ondrel
