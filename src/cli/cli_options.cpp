/*
 * Declares the command line, describes it for shell completion and carries the parsed field values
 * into the settings panel. addOptions declares the fixed options by hand and derives one more for
 * each entry of settingsFields, storing what is given under the field's id in texts or flags and
 * the accepted titles in choices. completionTable needs those choices, so it must run after
 * addOptions. applyOptions runs after parsing and replays the stored values on the panel, stopping
 * at the first refusal.
 */
#include "cli/cli_options.h"

#include "app/formats.h"
#include "settings/field_formatters.h"
#include "settings/vocabulary.h"

#include <array>

namespace ondrel::cli {
namespace {

// Quotes each item, so that titles containing spaces stay distinct in help texts and refusals:
// "Normal", "High".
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
    for (const auto& entry : allFormats())
        names.push_back(entry.name);
    return names;
}

const std::vector<std::string> kProgressStyles{"bar", "json"};
const std::vector<std::string> kClusterKinds{"slurm", "local"};

// The order of the tests matters. An option that takes no value is a flag whatever else is known
// of it, and recorded titles win over the type name, so --cluster is a choice although its type
// reads "slurm|local". The type names compared here must match those given in addOptions; one that
// is not listed, such as "SECONDS", falls through to "value".
std::string_view completionKind(const CLI::Option& option, const CliOptions& options)
{
    if (option.get_expected_max() == 0) return "flag";
    if (options.choices.contains(option.get_name())) return "choice";
    const std::string& type = option.get_type_name();
    if (type == "DIR") return "folder";
    if (type == "FILE" || type == "FILE.ondr" || type == "PATH") return "file";
    return "value";
}

} // namespace

// The options declared here refer to the members of options, and the callbacks capture it by
// reference, so it must outlive the parsing of app.
void addOptions(CLI::App& app, CliOptions& options)
{
    app.add_option("files", options.files, "Files to convert (after --, names may start with a dash)");
    app.add_option("--output", options.outputFolder, "Folder for the converted files")->type_name("DIR");
    app.add_flag("--same-folder", options.sameFolder, "Put each converted file beside its source");
    app.add_flag("--dry-run", options.dryRun, "Print each engine command line instead of running it");
    app.add_flag("--check-engine", options.checkEngine,
                 "Convert a short generated clip into every Format at both Qualities with the installed engine "
                 "and print a table of the results");
    app.add_option("--info", options.infoFile, "Print the media information of FILE")->type_name("FILE");
    app.add_option("--preview", options.previewFile,
                   "Make a 30-second preview of FILE with the Format, Quality and options given, and print its path")
        ->type_name("FILE");
    app.add_option("--install-engine", options.installEngine, "Install PATH as the conversion engine")
        ->type_name("PATH");
    app.add_option("--settings", options.settingsDocument,
                   "Start from a saved settings document; a --format or --quality other than the document's "
                   "starts the advanced options afresh, as choosing it in the window does")
        ->type_name("FILE.ondr");
    app.add_option("--save-settings", options.saveSettings,
                   "Save the settings the other options give as a settings document (with no files named, that "
                   "is all it does)")
        ->type_name("FILE.ondr");

    app.add_option("--jobs", options.jobs,
                   "Convert up to N files at once (default 1; a continued job keeps the number it was started with)")
        ->type_name("N")
        ->check(CLI::Range(1, 256));
    app.add_flag("--queue", options.listQueue, "List the jobs of the queue, interrupted ones first, and their files");
    // The ID may be left out, so an empty resumeId does not tell whether the option was given at
    // all.
    app.add_option("--resume", options.resumeId,
                   "Continue the interrupted job ID (see --queue), or with no ID every interrupted job")
        ->type_name("[ID]")
        ->expected(0, 1);
    app.add_flag("--clear-queue", options.clearQueue, "Forget the finished jobs of the queue");
    app.add_option("--progress", options.progress,
                   "How progress is shown: \"bar\" (an overall bar and a line per running file, on a terminal) or "
                   "\"json\" (one JSON object a line on standard output, for scripts)")
        ->check(CLI::IsMember(kProgressStyles));
    // The check above does not reach the completion, which reads choices, so the same list is
    // recorded there under the option's full name.
    options.choices["--progress"] = kProgressStyles;
    app.add_option("--stall-timeout", options.stallTimeout,
                   "Fail a file whose engine reports no progress for this many seconds")
        ->type_name("SECONDS")
        ->check(CLI::Range(1, 86400));

    app.add_option("--cluster", options.cluster,
                   "Run the conversions on a Slurm cluster (\"slurm\") or on this computer (\"local\"); the cluster "
                   "is found as Slurm's own commands find it, SLURM_CONF included")
        ->type_name("slurm|local")
        ->check(CLI::IsMember(kClusterKinds));
    options.choices["--cluster"] = kClusterKinds;
    app.add_option("--partition", options.partition, "The Slurm partition the files run in")->type_name("P");
    app.add_option("--cpus-per-file", options.cpusPerFile, "CPUs Slurm gives each file (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    app.add_option("--sbatch-options", options.sbatchOptions, "Further options for sbatch, such as \"--time=2:00:00\"")
        ->type_name("OPTIONS");
    app.add_option("--cluster-folder", options.clusterFolder,
                   "Storage every node of the cluster shares: sources and outputs must be in it, and the job's files "
                   "go into its hidden .ondrel-jobs folder (default: a hidden folder beside the outputs)")
        ->type_name("DIR");
    // An empty group keeps an option out of the help, and completionTable skips it for the same
    // reason. The two values expected here are a job folder and a file's index.
    app.add_option("--execute-planned-file", options.executePlannedFile)->expected(2)->group("");
    app.add_flag("--completions", options.printCompletions)->group("");

    const auto names = formatNames();
    for (const FieldInfo& field : settingsFields()) {
        const std::string name = "--" + std::string{field.option};
        // Help and refusals name a field as the window's labels and messages do.
        const std::string label{field.label};
        // The callbacks and checks run during parsing, when this loop is long over, so they
        // capture id, label and the titles by value. The titles lambda may hold name by reference
        // because it is only called within the same pass.
        const Field id = field.field;
        const auto titles = [&options, &name](auto items) { options.choices[name].assign(items.begin(), items.end()); };
        switch (field.kind) {
        case FieldKind::CheckBox:
            // The callback runs only when the flag is given, so a field missing from flags means
            // "leave as it is", not "off".
            app.add_flag_callback(
                name, [&options, id] { options.flags[id] = true; }, "Turn " + label + " on");
            break;
        case FieldKind::Segment: {
            auto* opt = app.add_option_function<std::string>(
                name, [&options, id](const std::string& v) { options.texts[id] = v; });
            if (id == Field::Format) {
                titles(names);
                opt->description("The Format: " + joined(names))->type_name("NAME");
                // A check of its own instead of CLI::IsMember, so that the refusal calls the value
                // a Format and lists the names quoted.
                opt->check([names](const std::string& v) -> std::string {
                    for (auto n : names)
                        if (n == v) return {};
                    return "\"" + v + "\" is not a Format. Choose one of: " + joined(names);
                });
            } else {
                titles(std::array{kNormal, kHigh});
                opt->description("The Quality: \"Normal\" or \"High\"")->type_name("Normal|High");
                // Every segment other than Format is handled as Quality, so a further segment
                // field would need a branch of its own.
                opt->check(CLI::IsMember({std::string{kNormal}, std::string{kHigh}}));
            }
            break;
        }
        case FieldKind::PopUp: {
            const auto items = popUpItems(id);
            titles(items);
            app.add_option_function<std::string>(
                   name, [&options, id](const std::string& v) { options.texts[id] = v; }, "One of " + joined(items))
                ->type_name("TITLE")
                ->check([id, label, items](const std::string& v) -> std::string {
                    // isWellFormedTitle decides, not membership in items, which serve the help,
                    // the completion and the refusal. Whether the chosen Format offers the title
                    // is settled later, in applyOptions.
                    if (isWellFormedTitle(id, v)) return {};
                    return "\"" + v + "\" is not a title of " + label + ". Choose one of: " + joined(items);
                });
            break;
        }
        case FieldKind::TextField:
            // The text is stored unchecked; applyOptions tests it with fieldTextRefusal before it
            // reaches the panel.
            app.add_option_function<std::string>(
                   name, [&options, id](const std::string& v) { options.texts[id] = v; },
                   "The " + label + " field, as typed (\"" + formatField(id, "5") + "\" or a bare number)")
                ->type_name("TEXT");
            break;
        }
    }
}

// For --progress the line is the name, "choice", "bar" and "json", split by tabs. A flag or a
// plain value ends after its kind.
std::string completionTable(const CLI::App& app, const CliOptions& options)
{
    std::string table;
    for (const CLI::Option* option : app.get_options()) {
        // Leaves out the positional files, which have no option name to complete, and the hidden
        // options.
        if (!option->nonpositional() || option->get_group().empty()) continue;
        const std::string name = option->get_name();
        table += name + "\t" + std::string{completionKind(*option, options)};
        if (const auto titles = options.choices.find(name); titles != options.choices.end())
            for (const std::string& title : titles->second)
                table += "\t" + title;
        table += "\n";
    }
    return table;
}

// The order is Format, Quality, audio codec, then the remaining fields as settingsFields lists
// them, because what the panel accepts depends on the earlier choices. On a refusal the values set
// before it stay in the panel, so a caller should not go on using the panel as if nothing had
// changed.
std::optional<std::string> applyOptions(const CliOptions& options, SettingsModel& panel)
{
    // Null means the option was not given, which is different from an empty text that was.
    auto given = [&](Field field) -> const std::string* {
        const auto it = options.texts.find(field);
        return it == options.texts.end() ? nullptr : &it->second;
    };
    // Names the Format the panel has now, which may come from a settings document instead of
    // --format. A check box has no value to quote, so null leaves just the option's name.
    auto refusal = [&](Field field, const std::string* value) {
        const std::string option = "--" + std::string{fieldInfo(field).option};
        const std::string what = value ? option + " \"" + *value + "\"" : option;
        return what + " is not available for the Format \"" + panel.values().format + "\".";
    };

    if (const auto* format = given(Field::Format)) panel.chooseFormat(*format);
    if (const auto* quality = given(Field::Quality)) panel.chooseQuality(*quality);
    // The audio codec comes first: picking one opens up channels, rates and bit rates.
    if (const auto* codec = given(Field::AudioCodec)) {
        const ChoiceOutcome outcome = panel.choosePopUpItem(Field::AudioCodec, *codec);
        if (outcome != ChoiceOutcome::Applied) return refusal(Field::AudioCodec, codec);
    }
    for (const FieldInfo& field : settingsFields()) {
        const Field key = field.field;
        ChoiceOutcome outcome = ChoiceOutcome::Applied;
        const std::string* value = given(key);
        switch (field.kind) {
        case FieldKind::Segment:
            // Format and Quality were chosen before the loop; choosing them again here could
            // disturb fields that are already set.
            continue;
        case FieldKind::CheckBox:
            if (const auto it = options.flags.find(key); it != options.flags.end())
                outcome = panel.setCheckBox(key, it->second);
            break;
        case FieldKind::PopUp:
            // The audio codec was applied above and is not chosen a second time.
            if (value && key != Field::AudioCodec) outcome = panel.choosePopUpItem(key, *value);
            break;
        case FieldKind::TextField:
            // Leaves outcome at Applied, so a field that was not given passes the test below the
            // switch.
            if (!value) break;
            // Refused as the window refuses it, never rewritten into another number.
            if (const auto why = fieldTextRefusal(key, *value))
                return "--" + std::string{field.option} + " \"" + *value + "\": " + *why;
            outcome = panel.setText(key, *value);
            break;
        }
        // A well-formed value can still be refused here, when the current Format does not offer
        // the field or the title.
        if (outcome != ChoiceOutcome::Applied) return refusal(key, field.kind == FieldKind::CheckBox ? nullptr : value);
    }
    return std::nullopt;
}

} // namespace ondrel::cli
