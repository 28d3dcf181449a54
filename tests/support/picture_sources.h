// Sources of the kinds people have from phones, DVDs and music players, made
// by the engine (and dvdauthor's spumux for subtitle pictures): turned
// pictures, non-square pixels, covers, surround layouts and subtitles.
#pragma once

#include <string>

namespace ondrel::test {

// One flat-coloured picture with sound: whatever the engine pads around it
// shows as black, so the picture's own area can be measured in an output.
struct PictureSpec {
    int width = 640;
    int height = 360;
    std::string pixelAspect = "1"; // "32/27": the stored pixels' width over height
    int rotation = 0;              // degrees, kept as the file's display matrix
    std::string videoCodec = "libx264";
    std::string audioCodec = "aac";
    double seconds = 1.0;
};
std::string makePictureClip(const std::string& path, const PictureSpec& spec = {});

// An MP3 of sine sound with a PNG cover attached.
std::string makeSoundWithCover(const std::string& path);

// AC-3 sound in the 5.1(side) layout, as DVDs and TV recordings have it.
std::string makeSideSurroundAc3(const std::string& path);

// Sound only, at this sample rate (a .wav keeps it as it is).
std::string makeSound(const std::string& path, int sampleRate);

// A Matroska file with a picture, sound, a SubRip subtitle and a DVD subtitle
// picture (VobSub) made by spumux.
std::string makeTextAndPictureSubtitles(const std::string& path);

// The part of an output's first frames that is not black, as the engine's
// crop detection finds it: width and height in stored pixels.
struct PictureArea {
    int width = 0;
    int height = 0;
};
PictureArea pictureArea(const std::string& path);

} // namespace ondrel::test
