// The ordered files of the next conversion, each with its progress record.
#pragma once

#include "process/progress.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ondrel {

struct SourceItem {
    std::string path;
    ODProgressIndicator progress;
    std::vector<std::string> engineErrors; // why its last conversion failed
    bool stalled = false;                  // its engine has reported nothing for a while
    // What its conversion in the queue makes of it; empty while it is in none.
    std::string queuedFormat;
    std::string queuedQuality;
};

class SourceList {
  public:
    // Adds a full path at the end unless it is listed already; mount points
    // may appear twice. Returns whether it was added.
    bool add(const std::string& path, bool isVolume = false);
    void removeAt(std::size_t index);
    void clear();
    // Moves the rows at the given indexes so that they stand before row `to`.
    void move(std::vector<std::size_t> rows, std::size_t to);

    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    const SourceItem& at(std::size_t i) const { return m_items.at(i); }
    SourceItem& at(std::size_t i) { return m_items.at(i); }
    bool contains(const std::string& path) const;
    std::vector<std::string> paths() const;

  private:
    std::vector<SourceItem> m_items;
    // How often each path is listed (only a mount point more than once), so
    // that taking in a folder of many thousand files stays linear.
    std::unordered_map<std::string, int> m_listed;
};

} // namespace ondrel
