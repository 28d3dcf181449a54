/*
 * Checks that an output can be given its source's modification time. A table converts two dated
 * clips with the command line tool, with and without --keep-original-date, and compares the
 * outputs with their sources. A last test calls makeOriginalDate directly, first with a missing
 * output and then with a missing source.
 */
#include "output/file_dates.h"
#include "support/test_support.h"

#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ondrel {
namespace {

using test::TempHome;

constexpr time_t kChanged2012 = 1338000000; // May 2012
constexpr time_t kRead2013 = 1370000000;

void dateFile(const std::string& path, time_t modified, time_t accessed)
{
    // utimensat expects the access time first, the reverse of this function's parameters.
    const timespec times[2] = {{accessed, 0}, {modified, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct stat statOf(const std::string& path)
{
    // Zeroed first, so a failed stat shows up as time 0 and not as random bytes.
    struct stat info {};
    stat(path.c_str(), &info);
    return info;
}

struct DateCase {
    std::string format;
    std::vector<std::string> extraArgs;
    bool keep;
};

class KeepOriginalDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(KeepOriginalDateTest, OutputsCarryTheirSourcesDatesOnlyWhenAsked)
{
    const auto& c = GetParam();
    TempHome home;
    const std::string first = test::makeClip(home.dir("src") + "/first.mov", {.seconds = 0.5});
    const std::string second = test::makeClip(home.dir("src") + "/second.mov", {.seconds = 0.5});
    dateFile(first, kChanged2012, kRead2013);
    // One day later than the first, so an output that got the other source's date is noticed.
    dateFile(second, kChanged2012 + 86400, kRead2013);

    std::vector<std::string> args{"--format", c.format, "--quality", "Normal", "--output", home.videos()};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    if (c.keep) args.push_back("--keep-original-date");
    args.insert(args.end(), {first, second});
    const auto result = test::runCli(args);
    ASSERT_EQ(result.status, 0) << result.err;

    const auto outputs = test::filesIn(home.videos());
    ASSERT_EQ(outputs.size(), 2u);
    const time_t now = std::time(nullptr);
    // The pairing relies on filesIn listing the output of first.mov before that of second.mov.
    for (const auto& [output, source] : {std::pair{outputs[0], first}, std::pair{outputs[1], second}}) {
        const struct stat out = statOf(home.videos() + "/" + output);
        const struct stat in = statOf(source);
        if (c.keep) {
            EXPECT_EQ(out.st_mtim.tv_sec, in.st_mtim.tv_sec) << output;
            EXPECT_EQ(out.st_mtim.tv_nsec, in.st_mtim.tv_nsec) << output;
        } else {
            // Ten minutes leave room for a slow run, while a date carried over from 2012 would
            // still fail.
            EXPECT_GT(out.st_mtime, now - 600) << output;
        }
        EXPECT_TRUE(in.st_mtime == kChanged2012 || in.st_mtime == kChanged2012 + 86400); // the source is untouched
    }
}

INSTANTIATE_TEST_SUITE_P(Families, KeepOriginalDateTest,
                         ::testing::Values(DateCase{"AVI", {}, true}, DateCase{"Xvid", {"--two-pass"}, true},
                                           DateCase{"MPEG-4", {}, true}, DateCase{"AVI", {}, false}),
                         [](const auto& info) {
                             std::string name = info.param.format + (info.param.keep ? "_Kept" : "_Off");
                             // GoogleTest takes letters, digits and underscores in these names, so
                             // MPEG-4 becomes MPEG_4_Kept. The suffix also keeps the two AVI rows
                             // apart, as names within a suite must be unique.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(MakeOriginalDateTest, MissingOutputOrSourceChangesNothing)
{
    TempHome home{false};
    const std::string source = home.dir("src") + "/source.mov";
    const std::string output = home.dir("out") + "/output.avi";
    test::writeText(source, "source");
    dateFile(source, kChanged2012, kRead2013);

    // Without an output there is nothing to date, and the call must not create the file as a side
    // effect.
    EXPECT_FALSE(makeOriginalDate(output, source));
    EXPECT_FALSE(test::exists(output));

    test::writeText(output, "output");
    const time_t before = statOf(output).st_mtime;
    // Now the output exists and the source is missing, so the output has to keep the time it had.
    EXPECT_FALSE(makeOriginalDate(output, home.path() + "/gone.mov"));
    EXPECT_EQ(statOf(output).st_mtime, before);
}

} // namespace
} // namespace ondrel
