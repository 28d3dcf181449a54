/*
 * Fills command templates and prepares the text that goes into them. templateSlotCount and
 * fillTemplate walk a template by the same rules, both through slotLength, so the number checked
 * is the number filled. fillTemplate inserts text as given, so singleQuotedBody or shellWord has
 * to be applied to a value beforehand.
 */
#include "process/command_template.h"

namespace ondrel {

namespace {

// The slot a template holds at `rest` (the text after a '%'), and how many
// characters of `rest` it spans; no slot for "%%" or a lone '%'.
std::size_t slotLength(std::string_view rest)
{
    if (rest.starts_with('@') || rest.starts_with('d') || rest.starts_with('i')) return 1;
    if (rest.starts_with("lu")) return 2;
    return 0;
}

std::string text(const TemplateValue& value)
{
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return std::to_string(std::get<long long>(value));
}

} // namespace

std::size_t templateSlotCount(std::string_view tmpl)
{
    std::size_t slots = 0;
    for (std::size_t i = 0; i + 1 < tmpl.size(); ++i) {
        if (tmpl[i] != '%') continue;
        const std::string_view rest = tmpl.substr(i + 1);
        if (rest.starts_with('%')) {
            // Steps over the second percent sign too, so "%%d" is a literal percent sign and a d,
            // not a slot.
            i += 1;
        } else if (const std::size_t length = slotLength(rest)) {
            ++slots;
            i += length;
        }
    }
    return slots;
}

std::string fillTemplate(std::string_view tmpl, const std::vector<TemplateValue>& values)
{
    // Checked before anything is written; it also keeps values[next++] below within the vector.
    if (const std::size_t slots = templateSlotCount(tmpl); slots != values.size())
        throw TemplateSlotMismatch("the template \"" + std::string{tmpl} + "\" has " + std::to_string(slots) +
                                   " slots but was given " + std::to_string(values.size()) + " values");
    std::string out;
    out.reserve(tmpl.size() + 64);
    std::size_t next = 0;
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] != '%' || i + 1 >= tmpl.size()) {
            out += tmpl[i];
            continue;
        }
        const std::string_view rest = tmpl.substr(i + 1);
        if (rest.starts_with('%')) {
            out += '%';
            i += 1;
        } else if (const std::size_t length = slotLength(rest)) {
            out += text(values[next++]);
            i += length;
        } else {
            // Not a slot: only the percent sign is written here, and the next turn copies the
            // character after it.
            out += '%';
        }
    }
    return out;
}

std::string singleQuotedBody(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // Closes the quoted text, adds an escaped quote and opens it again, as a single-quoted
        // shell text cannot hold its own quote.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out;
}

std::string shellWord(std::string_view text)
{
    return "'" + singleQuotedBody(text) + "'";
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
        // byte in this place matches none and gives 0.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // Has to come before the loop, which would otherwise read past the end of a cut-off
        // character.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

} // namespace ondrel
