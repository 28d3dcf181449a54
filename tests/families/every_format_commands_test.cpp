// The commands of every Format at both Qualities, in one pass, in two, and
// with picture options that put values into the middle of every template,
// word for word: what ondrel-cli's dry run printed for a 640 x 360 clip, with
// the folders written as withPlanFolders reads them.
#include "support/planned_commands.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// One row of the table and one test: the arguments that choose a plan, and the whole command text
// that plan must give. Rows are brace-initialised by position, so a new field belongs at the end
// or every row has to change with it.
struct FormatCommandsCase {
    // Both are passed on unchanged as the values of --format and --quality, so they must be
    // spelled as the command line expects them, with spaces and slashes kept, as in "iPhone/iPod".
    // Each is a single argument and needs no shell quoting here. Quality changes more than the bit
    // rate: MPEG-4 goes from the mpeg4 encoder at Normal to libx264 at High, and WAV gains -ar
    // 48000 only at High.
    std::string format, quality;
    // Extra arguments, with a flag and its value as separate elements; "+ 25%" is one value
    // although it holds a space. Empty means the plain one-pass plan. The picture options show how
    // values depend on each other: cropping 8 rows from 640 x 360 leaves 640 x 352, and a width of
    // 320 halves that to 320 x 176, so the expected filter crops first and then scales to 320:176.
    // For the audio formats, + 25% becomes -vol 320, which is 256 * 1.25.
    std::vector<std::string> options;
    // The adjacent literals of a row join into one string, so a space lost at the end of a piece
    // would fuse two options and fail the comparison. Every command ends in a newline, and a
    // --two-pass row holds two of them in running order. Pass 1 drops the sound with -an, writes
    // raw video to /dev/null and carries no creation_time; pass 2 reads the same passlogfile and
    // writes the real output. ENGINE, SOURCES, VIDEOS and TEMP are placeholders that
    // withPlanFolders replaces before the comparison.
    std::string expected;
};

// Video formats have six rows, three for each Quality: plain, two-pass, and resized with crop and
// trim. Audio formats have four, with trim and volume in place of the picture options and no
// two-pass row. Some differences between rows are deliberate to keep: Flash names -vcodec flv only
// in pass 1, where -f rawvideo would otherwise decide the default encoder, and the DVD rows leave
// codecs and rates to -target. In the libx264 rows options such as -coder appear twice, and the
// later value is the one that counts, so their order matters.
const std::vector<FormatCommandsCase> kEveryFormat{
    {"All Devices",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 -vf scale=640:360 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"All Devices",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 "
     "/dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 'VIDEOS/.clip.part.m4v' "
     "2>> 'TEMP'/OD.log\n"},
    {"All Devices",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"All Devices",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r "
     "30000/1001 -vf scale=640:360 -metadata creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"All Devices",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 -metadata creation_time=\"$(date "
     "+'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"All Devices",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPhone/iPod",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 489k -ab "
     "192k -ar 48000 -r 30000/1001 -vf scale=480:270 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPhone/iPod",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 489k -ab 192k -ar 48000 -r 30000/1001 -vf scale=480:270 "
     "/dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 489k -ab 192k -ar 48000 -r 30000/1001 -vf scale=480:270 'VIDEOS/.clip.part.m4v' "
     "2>> 'TEMP'/OD.log\n"},
    {"iPhone/iPod",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"iPhone/iPod",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 538k -ab 192k -ar 48000 -r "
     "30000/1001 -vf scale=480:270 -metadata creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPhone/iPod",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 538k -ab 192k -ar 48000 -r 30000/1001 -vf scale=480:270 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 538k -ab 192k -ar 48000 -r 30000/1001 -vf scale=480:270 -metadata creation_time=\"$(date "
     "+'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPhone/iPod",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Retina",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 -vf scale=640:360 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Retina",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 "
     "/dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 'VIDEOS/.clip.part.m4v' "
     "2>> 'TEMP'/OD.log\n"},
    {"Retina",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"Retina",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r "
     "30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Retina",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata "
     "creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Retina",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPod nano",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 289k -ab "
     "192k -ar 48000 -r 30000/1001 -vf scale=368:208 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPod nano",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 289k -ab 192k -ar 48000 -r 30000/1001 -vf scale=368:208 "
     "/dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 289k -ab 192k -ar 48000 -r 30000/1001 -vf scale=368:208 'VIDEOS/.clip.part.m4v' "
     "2>> 'TEMP'/OD.log\n"},
    {"iPod nano",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"iPod nano",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 317k -ab 192k -ar 48000 -r "
     "30000/1001 -vf scale=368:208 -metadata creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPod nano",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 317k -ab 192k -ar 48000 -r 30000/1001 -vf scale=368:208 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 317k -ab 192k -ar 48000 -r 30000/1001 -vf scale=368:208 -metadata creation_time=\"$(date "
     "+'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPod nano",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPod classic",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -vf scale=320:180 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPod classic",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 250k -ab 192k -ar 48000 -r 30000/1001 -vf scale=320:180 "
     "/dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 250k -ab 192k -ar 48000 -r 30000/1001 -vf scale=320:180 'VIDEOS/.clip.part.m4v' "
     "2>> 'TEMP'/OD.log\n"},
    {"iPod classic",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"iPod classic",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -vf scale=320:180 -metadata creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPod classic",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 250k -ab 192k -ar 48000 -r 30000/1001 -vf scale=320:180 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 250k -ab 192k -ar 48000 -r 30000/1001 -vf scale=320:180 -metadata creation_time=\"$(date "
     "+'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPod classic",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 -vf scale=640:360 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 "
     "/dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ar 48000 -r 30000/1001 -vf scale=640:360 'VIDEOS/.clip.part.m4v' "
     "2>> 'TEMP'/OD.log\n"},
    {"iPad",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"iPad",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r "
     "30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata "
     "creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Apple TV",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Apple TV",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Apple TV",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"Apple TV",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r "
     "30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Apple TV",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata "
     "creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"Apple TV",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad Retina",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad Retina",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad Retina",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"iPad Retina",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r "
     "30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad Retina",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata "
     "creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"iPad Retina",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"ATV 1080p",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"ATV 1080p",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"ATV 1080p",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.m4v' 2>> "
     "'TEMP'/OD.log\n"},
    {"ATV 1080p",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r "
     "30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"ATV 1080p",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata "
     "creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"ATV 1080p",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.m4v' 2>> 'TEMP'/OD.log\n"},
    {"QuickTime",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mov' 2>> 'TEMP'/OD.log\n"},
    {"QuickTime",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mov' 2>> 'TEMP'/OD.log\n"},
    {"QuickTime",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.mov' 2>> "
     "'TEMP'/OD.log\n"},
    {"QuickTime",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r "
     "30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.mov' 2>> 'TEMP'/OD.log\n"},
    {"QuickTime",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata "
     "creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.mov' 2>> 'TEMP'/OD.log\n"},
    {"QuickTime",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.mov' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-4",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mp4' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-4",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mp4' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-4",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec aac -strict experimental -y -threads 8 -mbd 2 -b 250k -ab "
     "192k -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.mp4' 2>> "
     "'TEMP'/OD.log\n"},
    {"MPEG-4",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r "
     "30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.mp4' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-4",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata "
     "creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.mp4' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-4",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec aac -strict experimental -y -threads 0 -pix_fmt yuv420p "
     "-coder 1 -psy 0 -flags +loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 "
     "-me_range 16 -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 "
     "-qdiff 4 -bf 3 -refs 1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 "
     "-mbtree 1 -wpredp 2 -coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" "
     "'VIDEOS/.clip.part.mp4' 2>> 'TEMP'/OD.log\n"},
    {"Matroska",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec ac3 -y -threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags "
     "+loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
     "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs "
     "1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 "
     "-coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 870k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.mkv' 2>> "
     "'TEMP'/OD.log\n"},
    {"Matroska",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec ac3 -y -threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags "
     "+loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
     "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs "
     "1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 "
     "-coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo "
     "-b 870k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec ac3 -y -threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags "
     "+loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
     "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs "
     "1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 "
     "-coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 870k -ab "
     "192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F "
     "%T')\" 'VIDEOS/.clip.part.mkv' 2>> 'TEMP'/OD.log\n"},
    {"Matroska",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec ac3 -y -threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags "
     "+loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
     "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs "
     "1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 "
     "-coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.mkv' 2>> "
     "'TEMP'/OD.log\n"},
    {"Matroska",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec ac3 -y -threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags "
     "+loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
     "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs "
     "1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 "
     "-coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 957k -ab 192k -ar 48000 -r 30000/1001 -vf "
     "'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.mkv' 2>> "
     "'TEMP'/OD.log\n"},
    {"Matroska",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec ac3 -y -threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags "
     "+loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
     "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs "
     "1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 "
     "-coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo "
     "-b 957k -ab 192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec ac3 -y -threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags "
     "+loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
     "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs "
     "1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 "
     "-coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 957k -ab "
     "192k -ar 48000 -r 30000/1001 -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' -metadata creation_time=\"$(date +'%F "
     "%T')\" 'VIDEOS/.clip.part.mkv' 2>> 'TEMP'/OD.log\n"},
    {"Matroska",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libx264 -acodec ac3 -y -threads 0 -pix_fmt yuv420p -coder 1 -psy 0 -flags "
     "+loop -partitions -parti8x8-parti4x4-partp8x8-partp4x4-partb8x8 -me_method dia -subq 2 -me_range 16 -g 250 "
     "-keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 -bf 3 -refs "
     "1 -direct-pred 3 -trellis 0 -b-pyramid 0 -weightb 0 -mixed-refs 0 -8x8dct 0 -fast-pskip 1 -mbtree 1 -wpredp 2 "
     "-coder 0 -bf 0 -weightb 0 -8x8dct 0 -mbtree 1 -wpredp 0 -b 250k -ab 192k -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 -metadata creation_time=\"$(date +'%F %T')\" 'VIDEOS/.clip.part.mkv' 2>> "
     "'TEMP'/OD.log\n"},
    {"MPEG-1",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg1video -acodec mp2 -y -threads 8 -mbd 2 -bf 2 -g 15 -b 870k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mpg' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-1",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg1video -acodec mp2 -y -threads 8 -mbd 2 -bf 2 -g 15 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg1video -acodec mp2 -y -threads 8 -mbd 2 -bf 2 -g 15 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mpg' 2>> "
     "'TEMP'/OD.log\n"},
    {"MPEG-1",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg1video -acodec mp2 -y -threads 8 -mbd 2 -bf 2 -g 15 -b 250k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.mpg' 2>> "
     "'TEMP'/OD.log\n"},
    {"MPEG-1",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg1video -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 -subcmp 2 "
     "-qmax 20 -bf 2 -g 15 -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mpg' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-1",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg1video -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 -subcmp 2 "
     "-qmax 20 -bf 2 -g 15 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ac 2 -ar 48000 "
     "-r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg1video -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 -subcmp 2 "
     "-qmax 20 -bf 2 -g 15 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 "
     "'VIDEOS/.clip.part.mpg' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-1",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg1video -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 -subcmp 2 "
     "-qmax 20 -bf 2 -g 15 -b 250k -ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.mpg' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-2",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -bf 2 -g 15 -b 870k "
     "-ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mpg' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-2",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -bf 2 -g 15 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -bf 2 -g 15 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mpg' 2>> "
     "'TEMP'/OD.log\n"},
    {"MPEG-2",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -bf 2 -g 15 -b 250k "
     "-ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.mpg' 2>> "
     "'TEMP'/OD.log\n"},
    {"MPEG-2",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 "
     "-subcmp 2 -qmax 20 -bf 2 -g 15 -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.mpg' 2>> "
     "'TEMP'/OD.log\n"},
    {"MPEG-2",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 "
     "-subcmp 2 -qmax 20 -bf 2 -g 15 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ac 2 "
     "-ar 48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 "
     "-subcmp 2 -qmax 20 -bf 2 -g 15 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 48000 -r "
     "30000/1001 'VIDEOS/.clip.part.mpg' 2>> 'TEMP'/OD.log\n"},
    {"MPEG-2",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg2video -f vob -acodec mp2 -y -threads 8 -mbd 2 -trellis 2 -cmp 2 "
     "-subcmp 2 -qmax 20 -bf 2 -g 15 -b 250k -ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.mpg' 2>> 'TEMP'/OD.log\n"},
    {"DVD-NTSC",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target ntsc-dvd -b 1305k 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-NTSC",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target ntsc-dvd -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f "
     "rawvideo -b 1305k /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target ntsc-dvd -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 1305k "
     "'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-NTSC",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target ntsc-dvd -b 250k -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-NTSC",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target ntsc-dvd -qscale 0 -b 1435k 'VIDEOS/.clip.part.vob' 2>> "
     "'TEMP'/OD.log\n"},
    {"DVD-NTSC",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target ntsc-dvd -qscale 0 -pass 1 -passlogfile 'TEMP/2pass'/ODpass "
     "-an -f rawvideo -b 1435k /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target ntsc-dvd -qscale 0 -pass 2 -passlogfile 'TEMP/2pass'/ODpass "
     "-b 1435k 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-NTSC",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target ntsc-dvd -qscale 0 -b 250k -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-PAL",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target pal-dvd -b 1306k 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-PAL",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target pal-dvd -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f "
     "rawvideo -b 1306k /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target pal-dvd -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 1306k "
     "'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-PAL",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target pal-dvd -b 250k -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-PAL",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target pal-dvd -qscale 0 -b 1437k 'VIDEOS/.clip.part.vob' 2>> "
     "'TEMP'/OD.log\n"},
    {"DVD-PAL",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target pal-dvd -qscale 0 -pass 1 -passlogfile 'TEMP/2pass'/ODpass "
     "-an -f rawvideo -b 1437k /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target pal-dvd -qscale 0 -pass 2 -passlogfile 'TEMP/2pass'/ODpass "
     "-b 1437k 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"DVD-PAL",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -target pal-dvd -qscale 0 -b 250k -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.vob' 2>> 'TEMP'/OD.log\n"},
    {"AAC",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec aac -strict experimental -y -threads 8 -vn -ab 192k -ar 48000 "
     "'VIDEOS/.clip.part.m4a' 2>> 'TEMP'/OD.log\n"},
    {"AAC",
     "Normal",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec aac -strict experimental -y -threads 8 -vn -ab 192k -ar 48000 -ss 1 -vol "
     "320 'VIDEOS/.clip.part.m4a' 2>> 'TEMP'/OD.log\n"},
    {"AAC",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec aac -strict experimental -y -threads 8 -vn -ab 320k -ar 48000 "
     "'VIDEOS/.clip.part.m4a' 2>> 'TEMP'/OD.log\n"},
    {"AAC",
     "High",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec aac -strict experimental -y -threads 8 -vn -ab 320k -ar 48000 -ss 1 -vol "
     "320 'VIDEOS/.clip.part.m4a' 2>> 'TEMP'/OD.log\n"},
    {"MP3",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec libmp3lame -y -threads 8 -vn -ab 192k -ac 2 -ar 48000 'VIDEOS/.clip.part.mp3' "
     "2>> 'TEMP'/OD.log\n"},
    {"MP3",
     "Normal",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec libmp3lame -y -threads 8 -vn -ab 192k -ac 2 -ar 48000 -ss 1 -vol 320 "
     "'VIDEOS/.clip.part.mp3' 2>> 'TEMP'/OD.log\n"},
    {"MP3",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec libmp3lame -y -threads 8 -vn -ab 320k -ac 2 -ar 48000 'VIDEOS/.clip.part.mp3' "
     "2>> 'TEMP'/OD.log\n"},
    {"MP3",
     "High",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec libmp3lame -y -threads 8 -vn -ab 320k -ac 2 -ar 48000 -ss 1 -vol 320 "
     "'VIDEOS/.clip.part.mp3' 2>> 'TEMP'/OD.log\n"},
    {"WAV",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec pcm_s16le -y -threads 8 -vn 'VIDEOS/.clip.part.wav' 2>> 'TEMP'/OD.log\n"},
    {"WAV",
     "Normal",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec pcm_s16le -y -threads 8 -vn -ss 1 -vol 320 'VIDEOS/.clip.part.wav' 2>> "
     "'TEMP'/OD.log\n"},
    {"WAV",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec pcm_s16le -y -threads 8 -vn -ar 48000 'VIDEOS/.clip.part.wav' 2>> "
     "'TEMP'/OD.log\n"},
    {"WAV",
     "High",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec pcm_s16le -y -threads 8 -vn -ar 48000 -ss 1 -vol 320 'VIDEOS/.clip.part.wav' "
     "2>> 'TEMP'/OD.log\n"},
    {"AIFF", "Normal", {}, "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -vn 'VIDEOS/.clip.part.aiff' 2>> 'TEMP'/OD.log\n"},
    {"AIFF",
     "Normal",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -vn -ss 1 -vol 320 'VIDEOS/.clip.part.aiff' 2>> 'TEMP'/OD.log\n"},
    {"AIFF",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -vn -ar 48000 'VIDEOS/.clip.part.aiff' 2>> 'TEMP'/OD.log\n"},
    {"AIFF",
     "High",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -threads 8 -vn -ar 48000 -ss 1 -vol 320 'VIDEOS/.clip.part.aiff' 2>> "
     "'TEMP'/OD.log\n"},
    {"WMA",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec wmav1 -y -threads 8 -vn -ab 192k -ac 2 -ar 48000 'VIDEOS/.clip.part.wma' 2>> "
     "'TEMP'/OD.log\n"},
    {"WMA",
     "Normal",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec wmav1 -y -threads 8 -vn -ab 192k -ac 2 -ar 48000 -ss 1 -vol 320 "
     "'VIDEOS/.clip.part.wma' 2>> 'TEMP'/OD.log\n"},
    {"WMA",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec wmav1 -y -threads 8 -vn -ab 320k -ac 2 -ar 48000 'VIDEOS/.clip.part.wma' 2>> "
     "'TEMP'/OD.log\n"},
    {"WMA",
     "High",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec wmav1 -y -threads 8 -vn -ab 320k -ac 2 -ar 48000 -ss 1 -vol 320 "
     "'VIDEOS/.clip.part.wma' 2>> 'TEMP'/OD.log\n"},
    {"AC3",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec ac3 -y -threads 8 -vn -ab 192k -ar 48000 'VIDEOS/.clip.part.ac3' 2>> "
     "'TEMP'/OD.log\n"},
    {"AC3",
     "Normal",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec ac3 -y -threads 8 -vn -ab 192k -ar 48000 -ss 1 -vol 320 'VIDEOS/.clip.part.ac3' "
     "2>> 'TEMP'/OD.log\n"},
    {"AC3",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec ac3 -y -threads 8 -vn 'VIDEOS/.clip.part.ac3' 2>> 'TEMP'/OD.log\n"},
    {"AC3",
     "High",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec ac3 -y -threads 8 -vn -ss 1 -vol 320 'VIDEOS/.clip.part.ac3' 2>> "
     "'TEMP'/OD.log\n"},
    {"ALAC",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec alac -y -threads 8 -vn 'VIDEOS/.clip.part.m4a' 2>> 'TEMP'/OD.log\n"},
    {"ALAC",
     "Normal",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec alac -y -threads 8 -vn -ss 1 -vol 320 'VIDEOS/.clip.part.m4a' 2>> "
     "'TEMP'/OD.log\n"},
    {"ALAC",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec alac -y -threads 8 -vn -ar 48000 'VIDEOS/.clip.part.m4a' 2>> 'TEMP'/OD.log\n"},
    {"ALAC",
     "High",
     {"--trim-start-sec", "1", "--volume", "+ 25%"},
     "'ENGINE' -i 'SOURCES/clip.mov' -acodec alac -y -threads 8 -vn -ar 48000 -ss 1 -vol 320 'VIDEOS/.clip.part.m4a' 2>> "
     "'TEMP'/OD.log\n"},
    {"AVI",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -b 870k -ab 192k -ac 2 -ar "
     "48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"AVI",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"AVI",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -b 250k -ab 192k -ac 2 -ar "
     "48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"AVI",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"AVI",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ac 2 -ar "
     "48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 48000 -r "
     "30000/1001 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"AVI",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -b 250k -ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"Xvid",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag XVID -b 870k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"Xvid",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag XVID -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag XVID -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> "
     "'TEMP'/OD.log\n"},
    {"Xvid",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag XVID -b 250k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.avi' 2>> "
     "'TEMP'/OD.log\n"},
    {"Xvid",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -vtag XVID -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> "
     "'TEMP'/OD.log\n"},
    {"Xvid",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -vtag XVID -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -vtag XVID -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 48000 "
     "-r 30000/1001 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"Xvid",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -vtag XVID -b 250k -ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"DivX",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag DX50 -b 870k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"DivX",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag DX50 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag DX50 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> "
     "'TEMP'/OD.log\n"},
    {"DivX",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -vtag DX50 -b 250k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.avi' 2>> "
     "'TEMP'/OD.log\n"},
    {"DivX",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -vtag DX50 -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.avi' 2>> "
     "'TEMP'/OD.log\n"},
    {"DivX",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -vtag DX50 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -vtag DX50 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 48000 "
     "-r 30000/1001 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"DivX",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec mpeg4 -acodec libmp3lame -y -threads 8 -mbd 2 -flags +mv4+aic -trellis 2 "
     "-cmp 2 -subcmp 2 -qmax 20 -vtag DX50 -b 250k -ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.avi' 2>> 'TEMP'/OD.log\n"},
    {"Flash",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -mbd 2 -b 870k -ab 192k -ac 2 -ar 44100 -r 30000/1001 'VIDEOS/.clip.part.flv' 2>> "
     "'TEMP'/OD.log\n"},
    {"Flash",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec flv -y -mbd 2 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab "
     "192k -ac 2 -ar 44100 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -y -mbd 2 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 870k -ab 192k -ac 2 -ar "
     "44100 -r 30000/1001 'VIDEOS/.clip.part.flv' 2>> 'TEMP'/OD.log\n"},
    {"Flash",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -mbd 2 -b 250k -ab 192k -ac 2 -ar 44100 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.flv' 2>> 'TEMP'/OD.log\n"},
    {"Flash",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -b 957k -ab 192k -ac 2 -ar 44100 "
     "-r 30000/1001 'VIDEOS/.clip.part.flv' 2>> 'TEMP'/OD.log\n"},
    {"Flash",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec flv -y -mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ac 2 -ar 44100 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -y -mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 44100 -r 30000/1001 'VIDEOS/.clip.part.flv' 2>> 'TEMP'/OD.log\n"},
    {"Flash",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -y -mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -b 250k -ab 192k -ac 2 -ar 44100 "
     "-r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.flv' 2>> 'TEMP'/OD.log\n"},
    {"Win Media",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec wmv2 -acodec wmav2 -y -mbd 2 -b 870k -ab 192k -ac 2 -ar 48000 -r "
     "30000/1001 'VIDEOS/.clip.part.wmv' 2>> 'TEMP'/OD.log\n"},
    {"Win Media",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec wmv2 -acodec wmav2 -y -mbd 2 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an "
     "-f rawvideo -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec wmv2 -acodec wmav2 -y -mbd 2 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b "
     "870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.wmv' 2>> 'TEMP'/OD.log\n"},
    {"Win Media",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec wmv2 -acodec wmav2 -y -mbd 2 -b 250k -ab 192k -ac 2 -ar 48000 -r "
     "30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.wmv' 2>> 'TEMP'/OD.log\n"},
    {"Win Media",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec wmv2 -acodec wmav2 -y -mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -b 957k "
     "-ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.wmv' 2>> 'TEMP'/OD.log\n"},
    {"Win Media",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec wmv2 -acodec wmav2 -y -mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -pass 1 "
     "-passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> "
     "'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec wmv2 -acodec wmav2 -y -mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -pass 2 "
     "-passlogfile 'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.wmv' 2>> "
     "'TEMP'/OD.log\n"},
    {"Win Media",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec wmv2 -acodec wmav2 -y -mbd 2 -trellis 2 -cmp 2 -subcmp 2 -qmax 20 -b 250k "
     "-ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.wmv' 2>> "
     "'TEMP'/OD.log\n"},
    {"Theora",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libtheora -acodec libvorbis -y -threads 8 -mbd 2 -b 870k -ab 192k -ac 2 "
     "-ar 48000 -r 30000/1001 'VIDEOS/.clip.part.ogg' 2>> 'TEMP'/OD.log\n"},
    {"Theora",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libtheora -acodec libvorbis -y -threads 8 -mbd 2 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libtheora -acodec libvorbis -y -threads 8 -mbd 2 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.ogg' 2>> 'TEMP'/OD.log\n"},
    {"Theora",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libtheora -acodec libvorbis -y -threads 8 -mbd 2 -b 250k -ab 192k -ac 2 "
     "-ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.ogg' 2>> 'TEMP'/OD.log\n"},
    {"Theora",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libtheora -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic -trellis "
     "2 -cmp 2 -subcmp 2 -qmax 20 -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.ogg' 2>> "
     "'TEMP'/OD.log\n"},
    {"Theora",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libtheora -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic -trellis "
     "2 -cmp 2 -subcmp 2 -qmax 20 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k -ac 2 -ar "
     "48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libtheora -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic -trellis "
     "2 -cmp 2 -subcmp 2 -qmax 20 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 48000 -r "
     "30000/1001 'VIDEOS/.clip.part.ogg' 2>> 'TEMP'/OD.log\n"},
    {"Theora",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libtheora -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic -trellis "
     "2 -cmp 2 -subcmp 2 -qmax 20 -b 250k -ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.ogg' 2>> 'TEMP'/OD.log\n"},
    {"WebM",
     "Normal",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -b 870k -ab 192k -ac 2 "
     "-ar 48000 -r 30000/1001 'VIDEOS/.clip.part.webm' 2>> 'TEMP'/OD.log\n"},
    {"WebM",
     "Normal",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -pass 1 -passlogfile "
     "'TEMP/2pass'/ODpass -an -f rawvideo -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -pass 2 -passlogfile "
     "'TEMP/2pass'/ODpass -b 870k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.webm' 2>> 'TEMP'/OD.log\n"},
    {"WebM",
     "Normal",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -b 250k -ab 192k -ac 2 "
     "-ar 48000 -r 30000/1001 -ss 1 -vf crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.webm' 2>> 'TEMP'/OD.log\n"},
    {"WebM",
     "High",
     {},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic "
     "-trellis 2 -cmp 2 -subcmp 2 -qmax 20 -b 957k -ab 192k -ac 2 -ar 48000 -r 30000/1001 'VIDEOS/.clip.part.webm' 2>> "
     "'TEMP'/OD.log\n"},
    {"WebM",
     "High",
     {"--two-pass"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic "
     "-trellis 2 -cmp 2 -subcmp 2 -qmax 20 -pass 1 -passlogfile 'TEMP/2pass'/ODpass -an -f rawvideo -b 957k -ab 192k "
     "-ac 2 -ar 48000 -r 30000/1001 /dev/null 2>> 'TEMP'/OD.log\n"
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic "
     "-trellis 2 -cmp 2 -subcmp 2 -qmax 20 -pass 2 -passlogfile 'TEMP/2pass'/ODpass -b 957k -ab 192k -ac 2 -ar 48000 "
     "-r 30000/1001 'VIDEOS/.clip.part.webm' 2>> 'TEMP'/OD.log\n"},
    {"WebM",
     "High",
     {"--size-width", "320", "--crop-top", "8", "--trim-start-sec", "1"},
     "'ENGINE' -i 'SOURCES/clip.mov' -vcodec libvpx-vp9 -acodec libvorbis -y -threads 8 -mbd 2 -flags +mv4+aic "
     "-trellis 2 -cmp 2 -subcmp 2 -qmax 20 -b 250k -ab 192k -ac 2 -ar 48000 -r 30000/1001 -ss 1 -vf "
     "crop=in_w-0:in_h-8:0:8,scale=320:176 'VIDEOS/.clip.part.webm' 2>> 'TEMP'/OD.log\n"},
};

// Holds no state of its own: each row plans its own command from scratch, so rows can run alone,
// in any order or through a filter.
class EveryFormatCommandsTest : public ::testing::TestWithParam<FormatCommandsCase> {};

// Builds an argument list from the row, plans the conversion of a described clip inside the test
// process, and compares the resulting command text with the row's. The comparison is exact, so a
// changed bit rate, a moved option or a different quote fails it. A deliberate change to a
// template therefore means updating every row that template feeds, often both commands of the
// two-pass rows as well.
TEST_P(EveryFormatCommandsTest, AreTheTemplatesFilledWordForWord)
{
    // The reference stays valid for the whole test body, since GoogleTest owns the parameter until
    // the test has finished.
    const auto& c = GetParam();
    // Format and quality go first, each directly after its flag. The row's own options follow, so
    // a row should not repeat these two flags.
    std::vector<std::string> args{"--format", c.format, "--quality", c.quality};
    // For a plain row the range is empty and nothing is added, which leaves exactly four
    // arguments.
    args.insert(args.end(), c.options.begin(), c.options.end());
    // mediainfo's answer for the engine's 0.2 s test clip at 640 x 360.
    const auto plan = test::planInProcess(args, {"clip.mov", test::mpeg4Clip(640, 360, "0.126")});
    // An ASSERT rather than an EXPECT: if the plan fails this check the test stops here, instead
    // of adding a long and misleading text difference from commands that should not be compared.
    ASSERT_TRUE(test::planCarries(plan, {}, {}));
    // The folders are filled into the expected text, while the planned commands are compared just
    // as they came out. Quoting around the paths is therefore checked too, including places where
    // the quote closes before the file name, as in 'TEMP'/OD.log.
    EXPECT_EQ(plan.commands(), test::withPlanFolders(c.expected));
}

// Makes one test from each element of kEveryFormat, so a row added to the table runs without any
// further registration.
INSTANTIATE_TEST_SUITE_P(Formats, EveryFormatCommandsTest, ::testing::ValuesIn(kEveryFormat), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in these names and requires them to
    // be unique within the suite. Format names such as "iPhone/iPod" and "MPEG-4" break the first
    // rule as they stand, and format plus quality breaks the second, since up to three rows share
    // the same pair. That is why the index and the options are handed over as well.
    return test::caseName(info.index, info.param.format, info.param.quality, info.param.options);
});

} // namespace
} // namespace ondrel
