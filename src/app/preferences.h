// The four on/off preferences and the automatic update check, read with their
// registered defaults so an unset key means what a fresh install means.
#pragma once

#include "families/run_types.h"
#include "platform/platform.h"

#include <string_view>

namespace ondrel {

class Preferences {
  public:
    static constexpr std::string_view kAddToiTunes = "AddToiTunes";
    static constexpr std::string_view kDebugMode = "DebugMode";
    static constexpr std::string_view kKeepSettings = "KeepSettings";
    static constexpr std::string_view kQuitsAfterConversion = "QuitsAfterConversion";
    // No update framework here: distribution packages update Ondrel, but the
    // setting is kept and shown.
    static constexpr std::string_view kAutomaticUpdateChecks = "AutomaticUpdateChecks";
    // How many files convert at once: 1 (one after the other) up to the processors.
    static constexpr std::string_view kSimultaneousConversions = "SimultaneousConversions";
    // Seconds an engine may report no progress before its row shows it stalled.
    static constexpr std::string_view kStallSeconds = "StallSeconds";
    static constexpr int kDefaultStallSeconds = 180;
    // "Run conversions on:" this computer ("Computer") or a Slurm cluster
    // ("Slurm"), and the cluster's partition, CPUs per file, further sbatch
    // options and shared folder.
    static constexpr std::string_view kRunConversionsOn = "RunConversionsOn";
    static constexpr std::string_view kClusterPartition = "ClusterPartition";
    static constexpr std::string_view kClusterCpusPerFile = "ClusterCpusPerFile";
    static constexpr std::string_view kClusterSbatchOptions = "ClusterSbatchOptions";
    static constexpr std::string_view kClusterSharedFolder = "ClusterSharedFolder";

    explicit Preferences(Defaults& defaults) : m_defaults(defaults) {}

    // The value a key has until the user changes it.
    static bool registeredDefault(std::string_view key);

    bool value(std::string_view key) const;
    // The preference check boxes write their state at once.
    void setValue(std::string_view key, bool on);

    bool addToiTunes() const { return value(kAddToiTunes); }
    bool debugMode() const { return value(kDebugMode); }
    bool keepSettings() const { return value(kKeepSettings); }
    bool quitsAfterConversion() const { return value(kQuitsAfterConversion); }
    bool automaticUpdateChecks() const { return value(kAutomaticUpdateChecks); }
    int simultaneousConversions() const;
    void setSimultaneousConversions(int files);
    static int processors();
    int stallSeconds() const;
    void setStallSeconds(int seconds);

    ClusterSettings cluster() const;
    void setCluster(const ClusterSettings& cluster);

    // The Restore Defaults button: every preference off, update checks on,
    // one conversion at a time.
    void restoreDefaults();

  private:
    Defaults& m_defaults;
};

} // namespace ondrel
