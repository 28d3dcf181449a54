#include "external/media_probe.h"

#include "core/command_template.h"
#include "core/shell_runner.h"

#include <algorithm>
#include <cstdlib>

namespace ondrel {

std::string MediaProbe::commandFor(const std::string& inform, const std::string& sourcePath) const
{
    std::string escaped;
    for (char c : inform) {
        escaped += c;
        if (c == '%') escaped += '%';
    }
    const std::string tmpl = "'%@'/mediainfo --Inform='" + escaped + "' '%@'";
    return fillTemplate(tmpl, {shellQuoted(m_resources), shellQuoted(sourcePath)});
}

std::optional<std::string> MediaProbe::query(const std::string& inform, const std::string& sourcePath) const
{
    ShellOptions options;
    options.control = m_control;
    auto output = ShellRunner::probe(commandFor(inform, sourcePath), options);
    if (!output) return std::nullopt;
    std::erase_if(*output, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    if (output->empty()) return std::nullopt;
    return output;
}

long long MediaProbe::number(const std::string& inform, const std::string& sourcePath) const
{
    const auto text = query(inform, sourcePath);
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

} // namespace ondrel
