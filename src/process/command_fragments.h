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
    // The scale the run asks for: a Format's own ("scale=640:-1 ") or the size
    // fields'. Each file settles its own filters from it (PictureFilters).
    std::string vfScale;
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
    // The loudness filter the conversion applies (options/loudness), or
    // empty; adaptToEngine folds it into the one audio filter chain.
    std::string loudness;
};

// What the picture steps measure and settle for the current file.
struct PictureMeasures {
    int widthCheck = 0;
    int heightCheck = 0;
    int totalDimension = 0;
    int myNewWidth = 0;
    int myNewHeight = 0;
};

// The picture filters of the current file, each one bare filter or empty.
// They are made afresh for every file, so what one file needed (or dropped)
// never reaches the next; videoFilterArgument turns them into the option.
struct PictureFilters {
    std::string crop;          // "crop=in_w-X:in_h-Y:L:T"
    std::string scale;         // "scale=W:H"
    bool squarePixels = false; // the scale also makes the pixels square, as it sized for them
    std::string frame;         // "pad=720:480:-1:-1,setdar=16/9": the picture placed in a fixed frame
    std::string deinterlace;   // "yadif"
};

} // namespace ondrel
