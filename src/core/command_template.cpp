/*
 * Builds command lines in one pass from left to right, taking values in order as placeholders come
 * up; inserted text is not scanned again, so a percent sign inside a value stays as it is.
 */
#include "core/command_template.h"

namespace ondrel {

std::string fillTemplate(std::string_view tmpl, const std::vector<TemplateValue>& values)
{
    std::string out;
    out.reserve(tmpl.size() + 64);
    std::size_t next = 0;
    // Once the values run out, further placeholders become empty text.
    auto take = [&]() -> TemplateValue { return next < values.size() ? values[next++] : TemplateValue{std::string{}}; };
    auto text = [](const TemplateValue& v) {
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
        return std::to_string(std::get<long long>(v));
    };
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] != '%' || i + 1 >= tmpl.size()) {
            out += tmpl[i];
            continue;
        }
        const std::string_view rest = tmpl.substr(i + 1);
        if (rest.starts_with('%')) {
            out += '%';
            i += 1;
        } else if (rest.starts_with('@') || rest.starts_with('d') || rest.starts_with('i')) {
            out += text(take());
            i += 1;
        } else if (rest.starts_with("lu")) {
            out += text(take());
            // With the loop's own step this passes all three characters of "%lu".
            i += 2;
        } else {
            // An unknown placeholder stays as written: "%x" comes out as "%x".
            out += '%';
        }
    }
    return out;
}

// Adds no surrounding quotes; those are the caller's.
std::string shellQuoted(std::string_view path)
{
    std::string out;
    out.reserve(path.size() + 8);
    for (char c : path) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out;
}

} // namespace ondrel
