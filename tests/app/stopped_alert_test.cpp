// What a Stop tells of the files it left unconverted.
#include "app/ondrel_app_delegate.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Builds a stopped report in which the first converted files are done and the others are not:
// stoppedAfter(1, 3) gives clip1 as Converted, clip2 and clip3 as Stopped.
RunReport stoppedAfter(int converted, int total)
{
    RunReport report;
    report.stopped = true;
    for (int i = 1; i <= total; ++i) {
        FileResult file;
        file.source = fmt::format("/src/clip{}.wav", i);
        file.outcome = i <= converted ? FileOutcome::Converted : FileOutcome::Stopped;
        report.files.push_back(file);
    }
    return report;
}

TEST(StoppedAlertTest, NamesTheFilesLeftUnconverted)
{
    const auto alert = OndrelAppDelegate::stoppedAlert(stoppedAfter(1, 3));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "The conversion was stopped. 2 of 3 files were not converted:");
    EXPECT_EQ(alert->details, "  clip2.wav\n  clip3.wav\n");
}

TEST(StoppedAlertTest, AStopEarlyInALongQueueListsAFewNamesAndCountsTheRest)
{
    // 20000 less 10 leaves 19990 files. Fifty are named, clip11 to clip60, and 19990 less 50 gives
    // the 19940 of the last line.
    const auto alert = OndrelAppDelegate::stoppedAlert(stoppedAfter(10, 20000));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "The conversion was stopped. 19990 of 20000 files were not converted:");
    EXPECT_TRUE(alert->details.starts_with("  clip11.wav\n  clip12.wav\n")) << alert->details.substr(0, 200);
    EXPECT_TRUE(alert->details.ends_with("  clip60.wav\n  and 19940 more\n")) << alert->details;
    // Fifty lines of 13 characters and a last one of 17 make 667, so the limit leaves some room
    // but fails if the names are no longer cut short.
    EXPECT_LT(alert->details.size(), 1000u);
}

} // namespace
} // namespace ondrel
