// A source's thumbnail: one frame grabbed by the engine, scaled to fit 32×32,
// as PNG bytes.
#pragma once

#include <string>

namespace ondrel {

std::string thumbnailCommand(const std::string& enginePath, const std::string& sourcePath);

// The PNG bytes of the source's thumbnail; empty when the source gets its
// type's icon instead (no engine, an empty or refused file, a Matroska file)
// or when the engine could not make one within ten seconds.
std::string thumbnailPng(const std::string& enginePath, const std::string& sourcePath);

} // namespace ondrel
