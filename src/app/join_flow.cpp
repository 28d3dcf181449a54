#include "app/join_flow.h"

#include "core/cluster_job_files.h"
#include "external/private_files.h"
#include "output/disk_items.h"
#include "output/join.h"
#include "process/output_naming.h"

namespace ondrel {

bool JoinFlow::beginConvert(const std::vector<std::string>& sources, bool joinVideosOn)
{
    m_diskJoin = false;
    if (!stepOnePending()) m_autoJoinVideosState = false;
    if (sources.size() != 1 || !isVolume(sources.front())) return false;
    m_diskJoin = true;
    m_diskName = lastComponent(sources.front());
    if (joinVideosOn) return false;
    m_autoJoinVideosState = true;
    return true;
}

bool JoinFlow::shapeRequest(RunRequest& request)
{
    request.diskJoin = m_diskJoin;
    request.diskName = m_diskJoin ? m_diskName : std::string{};
    if (stepOnePending()) {
        m_step = Step::Two;
        request.joinStepTwo = true;
        request.joinPath = m_joinPath;
        request.items = {{joinedOutput(), -1, false}};
        return true;
    }
    m_step = Step::One;
    m_stepOneFailures.clear();
    m_joinPath.clear();
    // On a cluster the parts are made by its nodes, so they go to its shared storage.
    std::string base = request.tempDirectory;
    if (request.cluster.slurm && !request.dryRun) {
        base = clusterJobsFolder(request);
        if (privateClusterFolderFault(base)) base.clear();
    }
    m_joinFolder = request.dryRun ? joinFolderIn(base) : base.empty() ? std::string{} : makeJoinFolder(base);
    if (m_joinFolder.empty()) {
        m_step = Step::None;
        return false;
    }
    request.joinStepOne = true;
    request.joinOutputFolder = request.outputFolder;
    request.joinSameFolder = request.sameFolder;
    request.routingFormat = "DVD-NTSC";
    request.outputFolder = m_joinFolder;
    request.sameFolder = false;
    // The joined file's name is taken before any part is made, so that a part
    // named after it (a source called JoinedVideo) gets a name of its own.
    if (request.dryRun || makeFreshFile(joinedOutput())) return true;
    removeJoinFolder(m_joinFolder);
    m_joinFolder.clear();
    m_step = Step::None;
    return false;
}

std::vector<std::string> JoinFlow::partsOf(const RunReport& stepOne)
{
    std::vector<std::string> parts;
    for (const auto& file : stepOne.files) {
        if (file.outcome == FileOutcome::PassedOver) continue;
        m_joinPath = folderOf(file.source);
        if (file.outcome == FileOutcome::Converted)
            parts.push_back(file.output);
        else
            m_stepOneFailures.push_back(file);
    }
    // With nothing to join the join ends on this report, which names them already.
    if (parts.empty()) m_stepOneFailures.clear();
    return parts;
}

std::string JoinFlow::joinedOutput() const
{
    return joinedOutputIn(m_joinFolder);
}

bool JoinFlow::finish(RunReport& report)
{
    if (!m_joinFolder.empty()) removeJoinFolder(m_joinFolder);
    m_joinFolder.clear();
    if (!m_stepOneFailures.empty()) {
        report.files.insert(report.files.begin(), m_stepOneFailures.begin(), m_stepOneFailures.end());
        report.hadErrors = true;
    }
    m_stepOneFailures.clear();
    m_step = Step::None;
    const bool switchOff = m_autoJoinVideosState;
    m_autoJoinVideosState = false;
    return switchOff;
}

} // namespace ondrel
