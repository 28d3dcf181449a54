/*
 * Holds what the families share: the escaped paths for their templates, the default clean-up after
 * a file's commands, and the factory that makes a family from its kind.
 */
#include "families/format_family.h"

#include "families/audio_family.h"
#include "families/avi_family.h"
#include "families/device_family.h"
#include "families/mpeg_family.h"
#include "options/bit_rate.h"
#include "process/command_template.h"

namespace ondrel {

CommandPaths CommandPaths::of(const FileContext& ctx)
{
    // The templates supply the surrounding single quotes, so these are only the insides of quoted
    // strings.
    return {singleQuotedBody(ctx.request.enginePath), singleQuotedBody(ctx.source), singleQuotedBody(ctx.output),
            singleQuotedBody(ctx.workFolder), singleQuotedBody(ctx.workFolder + "/2pass")};
}

void FormatFamily::afterCommands(FileContext& ctx) const
{
    restoreAudioBitRate(ctx.source, ctx.held, ctx.fragments);
}

std::unique_ptr<FormatFamily> makeFamily(FamilyKind kind)
{
    switch (kind) {
    case FamilyKind::Device:
        return std::make_unique<DeviceFamily>();
    case FamilyKind::Mpeg:
        return std::make_unique<MpegFamily>();
    case FamilyKind::Audio:
        return std::make_unique<AudioFamily>();
    case FamilyKind::Avi:
        return std::make_unique<AviFamily>();
    }
    // Reached by a kind without a case above, so callers must test for null.
    return nullptr;
}

} // namespace ondrel
