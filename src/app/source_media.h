// What the front-ends show of a listed source besides its row: its media
// information and its thumbnail.
#pragma once

#include "media/media_information.h"

#include <string>

namespace ondrel {

// The probe's account of the source, read with the resources folder's template.
MediaInformation mediaInformationOf(const std::string& sourcePath);

// The source's thumbnail as PNG bytes; empty when it shows its type's icon.
std::string sourceThumbnail(const std::string& enginePath, const std::string& sourcePath);

} // namespace ondrel
