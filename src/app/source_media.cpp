/*
 * Passes requests for a source's details on to the media code, supplying the resources folder that
 * infoRun needs.
 */
#include "app/source_media.h"

#include "external/app_paths.h"
#include "media/thumbnail.h"

namespace ondrel {

MediaInformation mediaInformationOf(const std::string& sourcePath)
{
    return infoRun(AppPaths::resourcesFolder(), sourcePath);
}

std::string sourceThumbnail(const std::string& enginePath, const std::string& sourcePath)
{
    return thumbnailPng(enginePath, sourcePath);
}

} // namespace ondrel
