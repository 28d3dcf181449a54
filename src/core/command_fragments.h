// The option texts the families splice into engine commands. Each text is
// empty or a complete option ending in one blank. A run starts from empty
// fragments; each file starts from the previous file's, which is how a value a
// file does not rewrite carries over.
#pragma once

#include <string>

namespace ondrel {

struct CommandFragments {
    std::string vCodec;
    std::string aCodec;
    std::string sCodec;
    std::string mapString;
    std::string mpeg4Special;
    std::string aVidBitRate;
    std::string aBitRate;
    std::string channels;
    std::string aSampleRate;
    std::string aFrameRate;
    std::string trimStart;
    std::string trimEnd;
    std::string vfString;
    std::string cropString;
    std::string vfScale;
    std::string vfScaleOrig;
    std::string rotateString;
    std::string deinterlaceString;
    std::string audioSync;
    std::string volume;
    std::string fileExtension;
    std::string aVidCodec;
    std::string sizeWidth;
    std::string sizeHeight;
    std::string fourcc;
    std::string targetType;
    std::string dvdCodecs;
    std::string aiffCodec;
    bool cropCheck = false;
};

// What the picture steps measure and settle for the current file.
struct PictureMeasures {
    int widthCheck = 0;
    int heightCheck = 0;
    int totalDimension = 0;
    int myNewWidth = 0;
    int myNewHeight = 0;
    bool spacerCheck = false;
};

} // namespace ondrel
