#include "settings/conversion_settings.h"

#include <algorithm>

namespace ondrel {

void ConversionSettings::resetToAuto()
{
    ConversionSettings fresh;
    fresh.format = format;
    fresh.quality = quality;
    *this = fresh;
}

const std::array<FieldInfo, kFieldCount>& settingsFields()
{
    using S = ConversionSettings;
    using K = FieldKind;
    static const std::array<FieldInfo, kFieldCount> fields{{
        {"quality", K::Segment, &S::quality},
        {"format", K::Segment, &S::format},
        {"videoCodec", K::PopUp, &S::videoCodec},
        {"videoFrameRate", K::PopUp, &S::videoFrameRate},
        {"channels", K::PopUp, &S::channels},
        {"audioBitRate", K::PopUp, &S::audioBitRate},
        {"audioSampleRate", K::PopUp, &S::audioSampleRate},
        {"audioCodec", K::PopUp, &S::audioCodec},
        {"deinterlace", K::CheckBox, nullptr, &S::deinterlace},
        {"twoPass", K::CheckBox, nullptr, &S::twoPass},
        {"videoBitRate", K::TextField, &S::videoBitRate},
        {"sizeWidth", K::TextField, &S::sizeWidth},
        {"sizeHeight", K::TextField, &S::sizeHeight},
        {"cropTop", K::TextField, &S::cropTop},
        {"cropBottom", K::TextField, &S::cropBottom},
        {"cropLeft", K::TextField, &S::cropLeft},
        {"cropRight", K::TextField, &S::cropRight},
        {"trimStartMin", K::TextField, &S::trimStartMin},
        {"trimEndMin", K::TextField, &S::trimEndMin},
        {"trimStartSec", K::TextField, &S::trimStartSec},
        {"trimEndSec", K::TextField, &S::trimEndSec},
        {"fileSize", K::TextField, &S::fileSize},
        {"joinVideos", K::CheckBox, nullptr, &S::joinVideos},
        {"volume", K::PopUp, &S::volume},
        {"fixAudioSync", K::CheckBox, nullptr, &S::fixAudioSync},
        {"copySubtitles", K::CheckBox, nullptr, &S::copySubtitles},
        {"allStreams", K::CheckBox, nullptr, &S::allStreams},
        {"keepOriginalDate", K::CheckBox, nullptr, &S::keepOriginalDate},
        {"createDVD", K::CheckBox, nullptr, &S::createDVD},
        {"normalizeLoudness", K::CheckBox, nullptr, &S::normalizeLoudness},
    }};
    return fields;
}

const FieldInfo* findField(std::string_view name)
{
    const auto& fields = settingsFields();
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == name; });
    return it == fields.end() ? nullptr : &*it;
}

} // namespace ondrel
