/*
 * Reads and writes the preferences as text and on/off values in the defaults, holding no copy of
 * its own, so each getter sees what is stored now. Numbers are clamped both when written and when
 * read, because the stored text can be changed elsewhere. Every setter ends with a sync.
 */
#include "app/preferences.h"

#include "settings/field_formatters.h"

#include <algorithm>
#include <string>
#include <thread>

namespace ondrel {

// Only the update check is on while unset; other keys start off.
bool Preferences::registeredDefault(std::string_view key)
{
    return key == kAutomaticUpdateChecks;
}

bool Preferences::value(std::string_view key) const
{
    return m_defaults.boolean(std::string{key}, registeredDefault(key));
}

void Preferences::setValue(std::string_view key, bool on)
{
    m_defaults.setBoolean(std::string{key}, on);
    m_defaults.sync();
}

int Preferences::processors()
{
    // hardware_concurrency may return 0 when the count is unknown, and the clamps below need an
    // upper bound of at least 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int Preferences::simultaneousConversions() const
{
    // A stored value is outside input: anything but a number in range is one at a time.
    const std::string stored = m_defaults.string(std::string{kSimultaneousConversions}, "1");
    const int files = leadingInteger(stored);
    // The bound is this computer's: a stored "16" read where there are 8 processors gives 8.
    return std::clamp(files, 1, processors());
}

void Preferences::setSimultaneousConversions(int files)
{
    m_defaults.setString(std::string{kSimultaneousConversions}, std::to_string(std::clamp(files, 1, processors())));
    m_defaults.sync();
}

int Preferences::stallSeconds() const
{
    const std::string stored = m_defaults.string(std::string{kStallSeconds});
    const int seconds = stored.empty() ? kDefaultStallSeconds : leadingInteger(stored);
    // Unset gives 180, while a stored "5" becomes 10 and "9000" becomes 3600.
    return std::clamp(seconds, 10, 3600);
}

void Preferences::setStallSeconds(int seconds)
{
    m_defaults.setString(std::string{kStallSeconds}, std::to_string(std::clamp(seconds, 10, 3600)));
    m_defaults.sync();
}

ClusterSettings Preferences::cluster() const
{
    const auto text = [this](std::string_view key) { return m_defaults.string(std::string{key}); };
    ClusterSettings cluster;
    // Only the exact word turns the cluster on; an unset or different value means this computer.
    cluster.slurm = text(kRunConversionsOn) == "Slurm";
    cluster.partition = text(kClusterPartition);
    const std::string cpus = text(kClusterCpusPerFile);
    // Unset gives 1, and "5000" is cut to 1024.
    cluster.cpusPerFile = cpus.empty() ? 1 : std::clamp(leadingInteger(cpus), 1, 1024);
    cluster.sbatchOptions = text(kClusterSbatchOptions);
    // Only a full path can name storage the nodes share.
    cluster.sharedFolder = text(kClusterSharedFolder);
    if (!cluster.sharedFolder.starts_with('/')) cluster.sharedFolder.clear();
    return cluster;
}

// The shared folder is written as given; cluster() drops it on reading if it is not a full path.
// One sync covers all five values.
void Preferences::setCluster(const ClusterSettings& cluster)
{
    const auto set = [this](std::string_view key, const std::string& value) {
        m_defaults.setString(std::string{key}, value);
    };
    set(kRunConversionsOn, cluster.slurm ? "Slurm" : "Computer");
    set(kClusterPartition, cluster.partition);
    set(kClusterCpusPerFile, std::to_string(std::clamp(cluster.cpusPerFile, 1, 1024)));
    set(kClusterSbatchOptions, cluster.sbatchOptions);
    set(kClusterSharedFolder, cluster.sharedFolder);
    m_defaults.sync();
}

void Preferences::restoreDefaults()
{
    // The values are written out, not removed, so the keys are set afterwards.
    for (std::string_view key : {kAddToiTunes, kDebugMode, kKeepSettings, kQuitsAfterConversion})
        m_defaults.setBoolean(std::string{key}, false);
    m_defaults.setBoolean(std::string{kAutomaticUpdateChecks}, true);
    m_defaults.setString(std::string{kSimultaneousConversions}, "1");
    m_defaults.setString(std::string{kStallSeconds}, std::to_string(kDefaultStallSeconds));
    setCluster(ClusterSettings{});
    m_defaults.sync();
}

} // namespace ondrel
