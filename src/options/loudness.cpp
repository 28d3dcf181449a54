#include "options/loudness.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace ondrel {
namespace {

std::optional<double> numberIn(const nlohmann::json& document, const char* key)
{
    const auto it = document.find(key);
    if (it == document.end() || !it->is_string()) return std::nullopt;
    const std::string& text = it->get_ref<const std::string&>();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || std::isnan(value)) return std::nullopt;
    return value;
}

std::string number(double value)
{
    return fmt::format("{:.2f}", value);
}

void replaceSlot(std::string& text, std::string_view slot, const std::string& value)
{
    if (const auto at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), value);
}

// Where text occurs in the line outside quotes: as the shell reads it, an
// engine argument of Ondrel's own and never part of a quoted name.
std::size_t findUnquoted(const std::string& line, std::string_view text)
{
    enum class Quote { None, Single, Double } quote = Quote::None;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        switch (quote) {
        case Quote::None:
            if (c == '\'') quote = Quote::Single;
            else if (c == '"') quote = Quote::Double;
            else if (c == '\\') ++i;
            else if (line.compare(i, text.size(), text) == 0) return i;
            break;
        case Quote::Single:
            if (c == '\'') quote = Quote::None;
            break;
        case Quote::Double:
            if (c == '"') quote = Quote::None;
            else if (c == '\\') ++i;
            break;
        }
    }
    return std::string::npos;
}

} // namespace

std::optional<LoudnessMeasurement> parseLoudnessMeasurement(std::string_view log)
{
    // The filter prints its name on one line and the JSON object after it.
    const auto marker = log.rfind("Parsed_loudnorm");
    if (marker == std::string_view::npos) return std::nullopt;
    const auto open = log.find('{', marker);
    const auto close = open == std::string_view::npos ? open : log.find('}', open);
    if (close == std::string_view::npos) return std::nullopt;
    const auto document = nlohmann::json::parse(log.substr(open, close - open + 1), nullptr, false);
    if (!document.is_object()) return std::nullopt;

    const auto integrated = numberIn(document, "input_i");
    const auto truePeak = numberIn(document, "input_tp");
    const auto range = numberIn(document, "input_lra");
    const auto threshold = numberIn(document, "input_thresh");
    const auto offset = numberIn(document, "target_offset");
    if (!integrated || !truePeak || !range || !threshold || !offset) return std::nullopt;
    return LoudnessMeasurement{*integrated, *truePeak, *range, *threshold, *offset};
}

std::string loudnessFilterFor(const LoudnessMeasurement& measured)
{
    // Below the absolute gate of -70 LUFS there is nothing the measure counts as sound.
    if (!(measured.integrated > -70.0)) return "anull";

    // The filter reads measured_I 0, measured_TP 99, measured_LRA 0 and
    // measured_thresh -70 as "not given" and then leaves linear mode; a real
    // measurement of those values (a steady tone has no loudness range) is
    // moved by a hundredth so it counts.
    const double integrated = std::clamp(measured.integrated, -99.0, -0.01);
    const double truePeak = std::clamp(std::isfinite(measured.truePeak) ? measured.truePeak : -99.0, -99.0, 98.99);
    const double range = std::clamp(measured.range, 0.01, 99.0);
    double threshold = std::clamp(measured.threshold, -99.0, 0.0);
    if (number(threshold) == "-70.00") threshold = -69.99;
    // Linear mode needs a target range no narrower than the source's; 20 is
    // the widest every engine takes.
    const double targetRange = std::clamp(range, 7.0, 20.0);
    const double offset = std::isfinite(measured.targetOffset) ? std::clamp(measured.targetOffset, -99.0, 99.0) : 0.0;

    std::string filter{kLoudnessApplyFilter};
    replaceSlot(filter, "{LRA}", number(targetRange));
    replaceSlot(filter, "{measured_I}", number(integrated));
    replaceSlot(filter, "{measured_TP}", number(truePeak));
    replaceSlot(filter, "{measured_LRA}", number(range));
    replaceSlot(filter, "{measured_thresh}", number(threshold));
    replaceSlot(filter, "{offset}", number(offset));
    return filter;
}

namespace {

std::string withApplyFilter(const std::string& commandLine, const std::string& filter)
{
    std::string line = commandLine;
    const auto at = findUnquoted(line, kLoudnessApplyFilter);
    if (at != std::string::npos) line.replace(at, kLoudnessApplyFilter.size(), filter);
    return line;
}

} // namespace

std::string withMeasuredLoudness(const std::string& commandLine, const LoudnessMeasurement& measured)
{
    return withApplyFilter(commandLine, loudnessFilterFor(measured));
}

std::string withoutLoudness(const std::string& commandLine)
{
    return withApplyFilter(commandLine, "anull");
}

std::string loudnessMeasureChain(std::string_view conversionChain)
{
    const auto at = conversionChain.find(kLoudnessApplyFilter);
    const std::string_view before = at == std::string_view::npos ? std::string_view{} : conversionChain.substr(0, at);
    return std::string{before} + std::string{kLoudnessMeasureFilter};
}

} // namespace ondrel
