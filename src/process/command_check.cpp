#include "process/command_check.h"

#include <array>
#include <fmt/format.h>
#include <string_view>
#include <vector>

namespace ondrel {
namespace {

// The engine options the templates write without a value; every other
// option takes the word after it.
constexpr std::array<std::string_view, 3> kFlags{"-y", "-an", "-vn"};

struct Words {
    std::vector<std::string> words;
    std::string fault;
};

// Splits the line into the words the shell passes on: quotes removed, the
// log's redirection left out. The templates quote every value they do not
// write themselves, so anything else the shell would act on is a fault.
Words shellWords(std::string_view line)
{
    Words out;
    std::string word;
    bool inWord = false;
    bool redirection = false; // the next word is where "2>>" appends
    auto endWord = [&] {
        if (!inWord) return;
        if (redirection)
            redirection = false;
        else if (word == "2>>")
            redirection = true;
        else
            out.words.push_back(word);
        word.clear();
        inWord = false;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            endWord();
        } else if (c == '\'' || c == '"') {
            // Only the date of the creation time stands in double quotes; its
            // substitution stays one word, as a single-quoted text does.
            const auto close = line.find(c, i + 1);
            if (close == std::string_view::npos) {
                out.fault = "a quote that is never closed";
                return out;
            }
            word.append(line.substr(i + 1, close - i - 1));
            inWord = true;
            i = close;
        } else if (c == '\\' && i + 1 < line.size() && line[i + 1] != '\n') {
            word += line[++i];
            inWord = true;
        } else if (std::string_view{";&|<`$()\n\\"}.find(c) != std::string_view::npos ||
                   (c == '>' && word != "2" && word != "2>")) {
            out.fault = c == '\n' ? std::string{"a line break outside quotes"}
                                  : fmt::format("the shell character '{}' outside quotes", c);
            return out;
        } else {
            word += c;
            inWord = true;
        }
    }
    endWord();
    if (redirection) out.fault = "a redirection without its file";
    return out;
}

bool isFlag(std::string_view word)
{
    for (const auto flag : kFlags)
        if (word == flag) return true;
    return false;
}

// The picture filters the families write: "name=arguments", or "yadif".
bool looksLikeFilter(std::string_view word)
{
    return word.find('=') != std::string_view::npos || word == "yadif";
}

} // namespace

std::optional<std::string> plannedCommandFault(const std::string& commandLine, const std::string& expectedOutput)
{
    const Words split = shellWords(commandLine);
    if (!split.fault.empty()) return "the command holds " + split.fault;
    const auto& words = split.words;
    if (words.empty()) return "the command is empty";

    std::vector<std::string> outputs;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.size() > 1 && word.front() == '-' && word != expectedOutput) {
            if (isFlag(word)) continue;
            if (i + 1 >= words.size()) return fmt::format("the option {} has no value", word);
            ++i;
            continue;
        }
        outputs.push_back(word);
    }
    for (const auto& word : outputs)
        if (word != expectedOutput && looksLikeFilter(word))
            return fmt::format("a filter without its -vf switch: \"{}\"", word);
    if (outputs.empty()) return "the command names no output file";
    if (outputs.size() > 1) return fmt::format("the command names {} output files", outputs.size());
    if (outputs.front() != expectedOutput) return fmt::format("the command writes to \"{}\"", outputs.front());
    return std::nullopt;
}

} // namespace ondrel
