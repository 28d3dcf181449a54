/*
 * Keeps the rows and, beside them, a count of how often each path occurs, so that contains need
 * not scan the rows. add and removeAt change both together and clear empties both, while move only
 * reorders rows and leaves the counts alone.
 */
#include "app/source_list.h"

#include <algorithm>

namespace ondrel {

bool SourceList::contains(const std::string& path) const
{
    return m_listed.contains(path);
}

bool SourceList::add(const std::string& path, bool isVolume)
{
    // A relative name would be read against the engine's working folder, and
    // one like "concat:a|b" as an address of its own.
    if (!path.starts_with('/')) return false;
    if (!isVolume && contains(path)) return false;
    SourceItem item;
    item.path = path;
    m_items.push_back(std::move(item));
    ++m_listed[path];
    return true;
}

void SourceList::removeAt(std::size_t index)
{
    if (index >= m_items.size()) return;
    const auto listed = m_listed.find(m_items[index].path);
    // A mount point listed twice goes from 2 to 1 and stays known; removing its last row erases
    // the path.
    if (listed != m_listed.end() && --listed->second <= 0) m_listed.erase(listed);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void SourceList::clear()
{
    m_items.clear();
    m_listed.clear();
}

void SourceList::move(std::vector<std::size_t> rows, std::size_t to)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<SourceItem> moving;
    std::size_t target = to;
    // Going from the highest row down keeps the lower indexes valid while rows are erased. Moving
    // rows 1 and 3 of A B C D E before row 4 leaves A C E and lowers the target to 2, giving A C B
    // D E.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it >= m_items.size()) continue;
        if (*it < to) --target;
        moving.insert(moving.begin(), std::move(m_items[*it]));
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    target = std::min(target, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(target), std::make_move_iterator(moving.begin()),
                   std::make_move_iterator(moving.end()));
}

std::vector<std::string> SourceList::paths() const
{
    std::vector<std::string> out;
    out.reserve(m_items.size());
    for (const auto& item : m_items)
        out.push_back(item.path);
    return out;
}

} // namespace ondrel
