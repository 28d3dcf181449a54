/*
 * Builds small media files for tests by writing shell commands for the engine, and for spumux
 * where a DVD subtitle is needed, and measures the picture in a finished file. Each maker puts its
 * command together from engine() and often sine(), quotes paths with shellWord and hands it to
 * run(), which throws when the command fails. Makers that need an intermediate file place it
 * beside the target and delete it after the last step. pictureArea goes the other way: it runs the
 * engine over a file and reads the non-black size from its log.
 */
#include "support/picture_sources.h"

#include "process/command_template.h"
#include "process/shell_runner.h"
#include "support/test_support.h"

#include <cstdio>
#include <filesystem>
#include <regex>
#include <stdexcept>

namespace ondrel::test {
namespace {

std::string engine()
{
    // -y overwrites a file left by an earlier run instead of asking, and the closing space lets
    // callers append their arguments directly.
    return shellWord(TempHome::defaultEngine()) + " -hide_banner -loglevel error -y ";
}

void run(const std::string& command, const std::string& made)
{
    if (!ShellRunner::run(command).succeeded()) throw std::runtime_error("could not make " + made);
}

std::string sine(double seconds)
{
    return "-f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) + " ";
}

} // namespace

std::string makePictureClip(const std::string& path, const PictureSpec& spec)
{
    const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
    // The display matrix is written when a stream is copied with a rotation,
    // so the picture is made first and turned in a second step.
    const std::string made =
        spec.rotation == 0 ? path : path + ".upright" + std::filesystem::path(path).extension().string();
    run(engine() + "-f lavfi -i color=c=0x3399cc:s=" + size + ":r=25:d=" + std::to_string(spec.seconds) + " " +
            sine(spec.seconds) + "-vf setsar=" + spec.pixelAspect + " -pix_fmt yuv420p -c:v " + spec.videoCodec +
            " -c:a " + spec.audioCodec + " -shortest " + shellWord(made),
        path);
    // The unturned copy keeps the target's extension, turned.mov giving turned.mov.upright.mov, so
    // the engine picks the same container for both. The second step copies the streams, so nothing
    // is encoded twice.
    if (spec.rotation != 0) {
        run(engine() + "-i " + shellWord(made) + " -c copy -metadata:s:v:0 rotate=" + std::to_string(spec.rotation) +
                " " + shellWord(path),
            path);
        std::filesystem::remove(made);
    }
    return path;
}

std::string makeSoundWithCover(const std::string& path)
{
    const std::string cover = path + ".png";
    run(engine() + "-f lavfi -i color=c=red:s=64x64 -frames:v 1 " + shellWord(cover), cover);
    run(engine() + sine(2) + "-i " + shellWord(cover) +
            " -map 0 -map 1 -c:a libmp3lame -c:v png -disposition:v attached_pic -id3v2_version 3 " + shellWord(path),
        path);
    std::filesystem::remove(cover);
    return path;
}

std::string makeSideSurroundAc3(const std::string& path)
{
    // The quotes keep the shell from reading the parentheses as its own syntax.
    run(engine() + sine(2) + "-af 'aformat=channel_layouts=5.1(side)' -c:a ac3 " + shellWord(path), path);
    return path;
}

std::string makeSound(const std::string& path, int sampleRate)
{
    run(engine() + "-f lavfi -i sine=frequency=440:duration=1:sample_rate=" + std::to_string(sampleRate) + " " +
            shellWord(path),
        path);
    return path;
}

std::string makeTextAndPictureSubtitles(const std::string& path)
{
    const std::string base = path + ".parts";
    std::filesystem::create_directories(base);
    const std::string plain = base + "/plain.mpg", withPictures = base + "/pictures.mpg";
    run(engine() + "-f lavfi -i color=c=0x3399cc:s=720x480:r=30000/1001:d=2 " + sine(2) + "-target ntsc-dvd " +
            shellWord(plain),
        plain);
    // A white bar on a transparent picture: the subtitle's image.
    run(engine() +
            "-f lavfi -i 'color=c=black@0.0:s=720x480,format=rgba,drawbox=x=200:y=380:w=320:h=40:"
            "color=white@1:t=fill' -frames:v 1 " +
            shellWord(base + "/bar.png"),
        "bar.png");
    writeText(base + "/spu.xml", "<subpictures><stream><spu start=\"00:00:00.00\" end=\"00:00:01.50\" image=\"" + base +
                                     "/bar.png\"/></stream></subpictures>\n");
    run("spumux -m dvd " + shellWord(base + "/spu.xml") + " < " + shellWord(plain) + " > " + shellWord(withPictures) +
            " 2>/dev/null",
        withPictures);
    // The -map order below makes the text subtitle stream 0 and the DVD picture subtitle stream 1,
    // so -c:s:0 srt touches the text alone and the picture is copied.
    writeText(base + "/text.srt", "1\n00:00:00,000 --> 00:00:01,500\nHello\n");
    // A program stream's subtitle packets carry no timestamps of their own.
    run(engine() + "-fflags +genpts -i " + shellWord(withPictures) + " -i " + shellWord(base + "/text.srt") +
            " -map 0:v -map 0:a -map 1 -map 0:s -c copy -c:s:0 srt " + shellWord(path),
        path);
    std::filesystem::remove_all(base);
    return path;
}

PictureArea pictureArea(const std::string& path)
{
    // engine() does not fit here: its -loglevel error would silence cropdetect's report. That
    // report goes to stderr, so 2>&1 brings it into the output that is searched.
    const ShellResult result =
        ShellRunner::run(shellWord(TempHome::defaultEngine()) + " -hide_banner -i " + shellWord(path) +
                         " -frames:v 5 -vf cropdetect=limit=40:round=2:reset=1 "
                         "-f null - 2>&1");
    PictureArea area;
    static const std::regex kCrop{"crop=([0-9]+):([0-9]+):"};
    // Each match overwrites the one before, so the last report counts; crop=320:240:160:0 gives
    // 320 by 240, and no match leaves 0 by 0.
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), kCrop);
         it != std::sregex_iterator(); ++it) {
        area.width = std::stoi((*it)[1]);
        area.height = std::stoi((*it)[2]);
    }
    return area;
}

} // namespace ondrel::test
