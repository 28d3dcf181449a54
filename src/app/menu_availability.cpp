/*
 * Works out which Formats, Qualities and codec items can be offered on one engine, and the words
 * for refusing the others. The constructor builds a table of Formats once, and the Format
 * questions look up a row in it. The Quality and codec questions instead fill in trial settings
 * and put them to the encoder check, so the caller's settings stay as they are. An empty string
 * means there is nothing to refuse.
 */
#include "app/menu_availability.h"

#include "app/engine_check.h"

#include <algorithm>

namespace ondrel {

MenuAvailability::MenuAvailability(std::optional<EngineIdentity> engine) : m_engine(std::move(engine))
{
    // Without an engine the table stays empty, so find() returns null for every Format and each
    // one counts as offered.
    if (m_engine) m_formats = formatAvailability(*m_engine);
}

const FormatAvailability* MenuAvailability::find(std::string_view format) const
{
    const auto it = std::find_if(m_formats.begin(), m_formats.end(),
                                 [&](const FormatAvailability& row) { return row.format == format; });
    return it == m_formats.end() ? nullptr : &*it;
}

bool MenuAvailability::formatOffered(std::string_view format) const
{
    const FormatAvailability* row = find(format);
    return !row || row->offered();
}

std::string MenuAvailability::formatReason(std::string_view format) const
{
    const FormatAvailability* row = find(format);
    return row ? row->reason() : std::string{};
}

std::string MenuAvailability::qualityRefusal(const ConversionSettings& settings, std::string_view quality) const
{
    if (!m_engine) return {};
    // Fresh settings, not a copy: a codec the user has chosen must not decide whether the Quality
    // itself can convert.
    ConversionSettings plain;
    plain.format = settings.format;
    plain.quality = std::string{quality};
    const auto alert = missingEncoderAlert(plain, *m_engine);
    return alert ? alert->message : std::string{};
}

std::string MenuAvailability::popUpItemRefusal(const ConversionSettings& settings, Field field,
                                               std::string_view title) const
{
    if (!m_engine || title == kAuto) return {};
    if (field != Field::VideoCodec && field != Field::AudioCodec) return {};
    std::string ConversionSettings::*codec = fieldInfo(field).text;

    // Only what the item itself adds counts: an encoder that is missing at
    // Auto too is the Format's lack, shown on the Format menu instead.
    ConversionSettings withAuto = settings;
    withAuto.*codec = std::string{kAuto};
    const auto missingAtAuto = missingEncoders(withAuto, *m_engine);
    ConversionSettings withItem = settings;
    withItem.*codec = std::string{title};
    const auto missing = missingEncoders(withItem, *m_engine);
    // If Auto lacks encoder A and the item lacks A and B, B is the item's own lack and it is
    // refused; if it lacks only A, it stays offered.
    const bool addsMissing = std::any_of(missing.begin(), missing.end(), [&](const std::string& name) {
        return std::find(missingAtAuto.begin(), missingAtAuto.end(), name) == missingAtAuto.end();
    });
    if (!addsMissing) return {};
    const auto alert = missingEncoderAlert(withItem, *m_engine);
    return alert ? alert->message : std::string{};
}

} // namespace ondrel
