// Keeps the command templates working on engines that dropped options they
// were written with. Newer engines no longer know "-vol" (the command fails)
// nor "-async" (it is handed to the resampler, which often ignores it); both
// are then said with the audio filters that do the same on every engine.
#pragma once

#include "process/command_fragments.h"

#include <string>

namespace ondrel {

struct EngineIdentity;

// The old options the engine still accepts. An engine that could not be
// asked keeps the templates as they are.
struct EngineOptionSupport {
    bool volume = true;    // "-vol"
    bool audioSync = true; // "-async"

    static EngineOptionSupport of(const EngineIdentity& engine);
    bool operator==(const EngineOptionSupport&) const = default;
};

// Rewrites the audio sync and volume fragments the engine lacks into one
// "-af" chain (resampling first, then the volume), in the volume's place;
// the two fragments stand side by side in every template. Fragments the
// engine understands, and fragments already rewritten, stay as they are.
void adaptToEngine(CommandFragments& fragments, const EngineOptionSupport& engine);

} // namespace ondrel
