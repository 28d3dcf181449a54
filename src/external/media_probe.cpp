#include "external/media_probe.h"

#include "core/command_template.h"
#include "core/shell_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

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

// Answers asked ahead, by question and source; an entry without a value is
// being asked right now.
struct MediaProbe::Answers {
    std::mutex mutex;
    std::condition_variable arrived;
    std::map<std::pair<std::string, std::string>, std::optional<std::optional<std::string>>> byQuestion;
};

MediaProbe::AskedAhead::~AskedAhead()
{
    for (auto& asker : m_askers)
        asker.join();
}

MediaProbe::AskedAhead MediaProbe::askAhead(const std::vector<std::string>& sources,
                                            const std::vector<std::string>& informs, int atOnce)
{
    m_answers = std::make_shared<Answers>();
    std::vector<std::pair<std::string, std::string>> questions;
    for (const auto& source : sources)
        for (const auto& inform : informs)
            questions.emplace_back(inform, source);
    {
        const std::lock_guard lock{m_answers->mutex};
        for (const auto& question : questions)
            m_answers->byQuestion[question];
    }
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    AskedAhead asked;
    for (int i = 0; i < std::max(1, atOnce); ++i) {
        asked.m_askers.emplace_back(
            [questions, next, answers = m_answers, resources = m_resources, control = m_control] {
                for (std::size_t at = (*next)++; at < questions.size(); at = (*next)++) {
                    auto answer = run(resources, control, questions[at].first, questions[at].second);
                    const std::lock_guard lock{answers->mutex};
                    answers->byQuestion[questions[at]] = std::move(answer);
                    answers->arrived.notify_all();
                }
            });
    }
    return asked;
}

std::optional<std::string> MediaProbe::query(const std::string& inform, const std::string& sourcePath) const
{
    if (m_answers) {
        std::unique_lock lock{m_answers->mutex};
        const auto at = m_answers->byQuestion.find({inform, sourcePath});
        if (at != m_answers->byQuestion.end()) {
            m_answers->arrived.wait(lock, [&] { return at->second.has_value(); });
            return *at->second;
        }
    }
    return run(m_resources, m_control, inform, sourcePath);
}

std::optional<std::string> MediaProbe::run(const std::string& resources, ChildControl* control,
                                           const std::string& inform, const std::string& sourcePath)
{
    ShellOptions options;
    options.control = control;
    auto output = ShellRunner::probe(MediaProbe{resources}.commandFor(inform, sourcePath), options);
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
