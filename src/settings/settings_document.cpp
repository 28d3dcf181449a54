#include "settings/settings_document.h"

#include "settings/field_formatters.h"

#include <algorithm>
#include <fmt/format.h>

namespace ondrel {
namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines of a document, ended by a line feed, a carriage return and line
// feed, or a carriage return alone: a document keeps its meaning after a trip
// through a system with other line ends. A final line end ends the last line
// rather than starting an empty one.
std::vector<std::string_view> documentLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

Alert cannotLoad(std::string message)
{
    return {"Cannot load settings...", std::move(message), {"OK"}};
}

} // namespace

std::string saveSettingsString(const ConversionSettings& settings)
{
    std::string text;
    const auto& fields = settingsFields();
    for (std::size_t i = 0; i < kDocumentLineCount; ++i) {
        const FieldInfo& field = fields[i];
        if (field.flag)
            text += settings.*field.flag ? "1\n" : "0\n";
        else
            text += settings.*field.text + "\n";
    }
    // Older versions read the first lines by position and stop there; an
    // option added since is written only when it is on, so settings that do
    // not use one give the document every version writes.
    for (std::size_t i = kDocumentLineCount; i < kFieldCount; ++i)
        if (settings.*fields[i].flag) text += std::string{fields[i].name} + "=1\n";
    return text;
}

Alert refusedTitlesAlert(const std::vector<Field>& fields)
{
    std::string popUps;
    std::vector<std::string_view> segments;
    for (const Field field : fields) {
        const FieldInfo& info = fieldInfo(field);
        if (info.kind == FieldKind::Segment) {
            segments.push_back(info.label);
            continue;
        }
        if (!popUps.empty()) popUps += ", ";
        popUps += info.label;
    }
    std::string message;
    if (!popUps.empty())
        message =
            fmt::format("These settings hold values that Ondrel does not offer, so they were set to Auto: {}.", popUps);
    if (segments.size() == 1)
        message += fmt::format("{}The {} is not one that Ondrel offers, so none is chosen.", message.empty() ? "" : " ",
                               segments.front());
    else if (segments.size() == 2)
        message += std::string{message.empty() ? "" : " "} +
                   "The Format and the Quality are not ones that Ondrel offers, so neither is chosen.";
    return {"Some settings were not used...", message, {"OK"}};
}

LoadOutcome loadSettings(SettingsModel& model, std::string_view text)
{
    LoadOutcome outcome;
    if (!isAscii(text)) {
        outcome.alert = cannotLoad("This settings document is not plain ASCII text. No settings were changed.");
        return outcome;
    }
    const auto lines = documentLines(text);
    if (lines.size() < kDocumentLineCount) {
        outcome.alert = cannotLoad(fmt::format("This settings document has {} of its {} lines. No settings were changed.",
                                               lines.size(), kDocumentLineCount));
        return outcome;
    }

    SettingsModel::ChangeBatch batch{model};
    auto apply = [&](const FieldInfo& field, std::string_view value) {
        if (field.field == Field::Quality && value == kStoredAdvancedQuality) value = kNormal;
        if (field.flag) {
            model.applyFlag(field.field, leadingInteger(value) != 0);
        } else if (!model.applyValue(field.field, value)) {
            outcome.refused.push_back(field.field);
        }
    };
    const auto& fields = settingsFields();
    for (std::size_t i = 0; i < kDocumentLineCount; ++i)
        apply(fields[i], lines[i]);
    // A field a document written before it existed does not name is off or
    // empty; a name this version does not know came from a later one.
    for (std::size_t i = kDocumentLineCount; i < kFieldCount; ++i) {
        const FieldInfo& field = fields[i];
        const std::string prefix = std::string{field.name} + "=";
        const auto named = std::find_if(lines.begin() + kDocumentLineCount, lines.end(),
                                        [&](std::string_view line) { return line.starts_with(prefix); });
        if (named != lines.end())
            apply(field, named->substr(prefix.size()));
        else if (field.flag)
            model.applyFlag(field.field, false);
    }
    outcome.applied = true;
    if (!outcome.refused.empty()) outcome.alert = refusedTitlesAlert(outcome.refused);
    return outcome;
}

} // namespace ondrel
