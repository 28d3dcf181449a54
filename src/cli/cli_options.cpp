#include "cli/cli_options.h"

#include "families/format_table.h"
#include "settings/field_formatters.h"
#include "settings/vocabulary.h"

#include <cctype>

namespace ondrel::cli {
namespace {

std::string joined(std::span<const std::string_view> items)
{
    std::string out;
    for (auto item : items) {
        if (!out.empty()) out += ", ";
        out += "\"" + std::string{item} + "\"";
    }
    return out;
}

std::vector<std::string_view> formatNames()
{
    std::vector<std::string_view> names;
    for (const auto& entry : allFormats()) names.push_back(entry.name);
    return names;
}

} // namespace

std::string kebabCase(std::string_view camel)
{
    std::string out;
    for (char c : camel) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            out += '-';
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

void addOptions(CLI::App& app, CliOptions& options)
{
    app.add_option("files", options.files, "Files to convert (after --, names may start with a dash)");
    app.add_option("--output", options.outputFolder, "Folder for the converted files")->type_name("DIR");
    app.add_flag("--same-folder", options.sameFolder, "Put each converted file beside its source");
    app.add_flag("--dry-run", options.dryRun, "Print each engine command line instead of running it");
    app.add_option("--install-engine", options.installEngine, "Install PATH as the conversion engine")
        ->type_name("PATH");

    const auto names = formatNames();
    for (const FieldInfo& field : settingsFields()) {
        const std::string name = "--" + kebabCase(field.name);
        const std::string key{field.name};
        switch (field.kind) {
        case FieldKind::CheckBox:
            app.add_flag_callback(name, [&options, key] { options.flags[key] = true; },
                                  "Turn " + key + " on");
            break;
        case FieldKind::Segment: {
            auto* opt = app.add_option_function<std::string>(
                name, [&options, key](const std::string& v) { options.texts[key] = v; });
            if (key == "format") {
                opt->description("The Format: " + joined(names))->type_name("NAME");
                opt->check([names](const std::string& v) -> std::string {
                    for (auto n : names)
                        if (n == v) return {};
                    return "\"" + v + "\" is not a Format. Choose one of: " + joined(names);
                });
            } else {
                opt->description("The Quality: \"Normal\" or \"High\"")->type_name("Normal|High");
                opt->check(CLI::IsMember({std::string{kNormal}, std::string{kHigh}}));
            }
            break;
        }
        case FieldKind::PopUp: {
            const auto items = popUpItems(field.name);
            app.add_option_function<std::string>(name, [&options, key](const std::string& v) { options.texts[key] = v; },
                                                 "One of " + joined(items))
                ->type_name("TITLE")
                ->check([key, items](const std::string& v) -> std::string {
                    if (isWellFormedTitle(key, v)) return {};
                    return "\"" + v + "\" is not a title of " + key + ". Choose one of: " + joined(items);
                });
            break;
        }
        case FieldKind::TextField:
            app.add_option_function<std::string>(name, [&options, key](const std::string& v) { options.texts[key] = v; },
                                                 "The " + key + " field, as typed (\"" +
                                                     formatField(key, "5") + "\" or a bare number)")
                ->type_name("TEXT");
            break;
        }
    }
}

void applyOptions(const CliOptions& options, ConversionSettings& settings)
{
    for (const FieldInfo& field : settingsFields()) {
        const std::string key{field.name};
        if (field.flag) {
            if (const auto it = options.flags.find(key); it != options.flags.end()) settings.*field.flag = it->second;
        } else if (const auto it = options.texts.find(key); it != options.texts.end()) {
            settings.*field.text = field.kind == FieldKind::TextField ? formatField(key, it->second) : it->second;
        }
    }
}

} // namespace ondrel::cli
