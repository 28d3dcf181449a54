/*
 * Checks the test made on a finished shell command before it may run; no command here is started.
 * A case pairs the command text with the output path it should write, and plannedCommandFault
 * answers with nothing or with a reason. The cases that may run come first, followed by those
 * refused.
 */
#include "process/command_check.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct PlanCase {
    // Becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
    std::string name;
    std::string command;
    std::string output;
    std::string fault; // a part of the reason; empty when the command may run
};

class PlannedCommandTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlannedCommandTest, RunsOnlyWithOneOutputAndEveryFilterInItsOption)
{
    const auto& c = GetParam();
    const auto fault = plannedCommandFault(c.command, c.output);
    if (c.fault.empty()) {
        EXPECT_FALSE(fault) << *fault;
    } else {
        ASSERT_TRUE(fault);
        // A part of the reason is enough, so its other words may change without breaking the case.
        EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
    }
}

// Ends with a space and names no output, so a case can append its filters and output directly.
const std::string kHead = "'/home/u/.local/share/Ondrel/ffmpeg' -i '/src/hd.mov' -vcodec mpeg4 -acodec aac -strict "
                          "experimental -y -threads 8 -mbd 2 -b 393k -ab 192k -ar 48000 -r 30000/1001 ";
const std::string kLog = " 2>> '/run/ondrel'/OD.log";

// In QuoteInTheName the sequence '\'' stands for one quote inside a quoted word. In
// SwitchWithoutFilter, -vf takes the path as its value, which leaves no output. OptionWithoutValue
// goes without kLog so that -b is the last word. In UnclosedQuote the stray quote pairs with the
// first one in kLog, so the quote before /OD.log is the one left open.
INSTANTIATE_TEST_SUITE_P(
    Commands, PlannedCommandTest,
    ::testing::Values(
        PlanCase{"FilterInItsOption", kHead + "-vf scale=854:480 '/out/hd.mov'" + kLog, "/out/hd.mov", ""},
        PlanCase{"QuotedChainAndDate",
                 kHead +
                     "-vf crop=in_w-8:in_h-0:8:0,'scale=trunc(iw/2)*2:trunc(ih/2)*2',yadif "
                     "-metadata creation_time=\"$(date +'%F %T')\" '/out/hd.m4v'" +
                     kLog,
                 "/out/hd.m4v", ""},
        PlanCase{"FirstPassToNowhere",
                 kHead + "-pass 1 -passlogfile '/run/ondrel/2pass'/ODpass -an -f rawvideo /dev/null" + kLog,
                 "/dev/null", ""},
        PlanCase{"QuoteInTheName", kHead + "'/out/Bob'\\''s \"$HOME\" `x`.mov'" + kLog, "/out/Bob's \"$HOME\" `x`.mov",
                 ""},
        PlanCase{"NameLikeAnOption", "'/e' -i '/src/-x.mov' -vn '/out/-x.mp3'" + kLog, "/out/-x.mp3", ""},
        PlanCase{"ScaleWithoutSwitch", kHead + "scale=854:480 '/out/hd.mov'" + kLog, "/out/hd.mov",
                 "a filter without its -vf switch: \"scale=854:480\""},
        PlanCase{"DeinterlaceWithoutSwitch", kHead + "yadif '/out/hd.mov'" + kLog, "/out/hd.mov", "\"yadif\""},
        PlanCase{"SwitchWithoutFilter", kHead + "-vf '/out/hd.mov'" + kLog, "/out/hd.mov", "names no output file"},
        PlanCase{"AnotherFile", kHead + "'/out/other.mov'" + kLog, "/out/hd.mov", "writes to \"/out/other.mov\""},
        PlanCase{"TwoOutputs", kHead + "'/out/a.mov' '/out/hd.mov'" + kLog, "/out/hd.mov", "2 output files"},
        PlanCase{"OptionWithoutValue", "'/e' -i '/src/a.mov' '/out/a.mov' -b", "/out/a.mov",
                 "the option -b has no value"},
        PlanCase{"ShellSyntaxOutsideQuotes", kHead + "'/out/hd.mov'; rm -rf /tmp/x" + kLog, "/out/hd.mov",
                 "the shell character ';'"},
        PlanCase{"UnclosedQuote", kHead + "'/out/hd.mov" + kLog, "/out/hd.mov", "never closed"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ondrel
