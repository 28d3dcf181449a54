// A one-node Slurm cluster of the test's own, from Debian's packages: a
// private munge daemon and key, a slurm.conf of its own (its own ports,
// state, spool and log folders) named by SLURM_CONF for the test and every
// program it starts, the controller and the node daemon, all stopped by their
// ids at the end. Without Slurm's packages it says why it is not there.
#pragma once

#include "support/test_support.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::test {

class SlurmCluster {
  public:
    // extraConf: further lines of slurm.conf, such as how dependencies are treated.
    explicit SlurmCluster(std::string extraConf = {});
    ~SlurmCluster();
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // Empty when the cluster is up; otherwise why it is not.
    const std::string& unavailable() const { return m_unavailable; }
    const std::string& folder() const { return m_folder; }

    struct Task {
        std::size_t index = 0;
        std::string state;
    };
    // The tasks of every job the cluster has, as squeue lists them (ended ones too).
    std::vector<Task> tasks() const;
    // squeue's array tasks in one of these states.
    int count(const std::vector<std::string>& states) const;

  private:
    bool start();
    std::string m_extraConf;
    std::string m_folder;
    std::string m_unavailable;
    std::optional<std::string> m_savedConf;
    std::vector<std::unique_ptr<CliProcess>> m_daemons; // munged, slurmctld, slurmd
};

// A test that needs the cluster skips with the reason when it is not there,
// except on CI, whose setup installs Slurm: there a missing cluster fails.
#define ONDREL_NEED_CLUSTER(cluster)                                                                                   \
    if (!(cluster).unavailable().empty()) {                                                                            \
        if (std::getenv("CI")) FAIL() << (cluster).unavailable();                                                      \
        GTEST_SKIP() << (cluster).unavailable();                                                                       \
    }

} // namespace ondrel::test
