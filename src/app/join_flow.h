// The state a join carries across its two runs: which step is under way, the
// disc rule's own switching of the join option, where the intermediates are
// and what the first step could not convert.
#pragma once

#include "families/run_types.h"

#include <string>
#include <vector>

namespace ondrel {

class JoinFlow {
  public:
    enum class Step { None, One, Concatenating, Two };

    // At every Convert. A single listed volume is a disc: it is joined, and
    // the join option is switched on for it when it was off. Returns whether
    // this call switched it on.
    bool beginConvert(const std::vector<std::string>& sources, bool joinVideosOn);

    // Turns the request into the first step (sources into NTSC DVD
    // intermediates in the join folder) or, while the concatenated file waits,
    // into the second step (that file into the chosen Format). False when the
    // join folder cannot be made.
    bool shapeRequest(RunRequest& request);

    // The end of the first step. The parts to concatenate, in list order;
    // empty when there is nothing to join.
    std::vector<std::string> partsOf(const RunReport& stepOne);
    std::string joinedOutput() const;
    void concatenationStarted() { m_step = Step::Concatenating; }

    // The end of a join, normal or abandoned: the join folder goes, and the
    // first step's failures are added to the report so that the end names
    // them. Returns whether the join option must be switched off again.
    bool finish(RunReport& report);
    // The join goes on without this Ondrel (on a cluster): its folder stays
    // for what runs there when the join is finished here.
    void leaveFolder() { m_joinFolder.clear(); }

    Step step() const { return m_step; }
    bool stepOnePending() const { return m_step == Step::One || m_step == Step::Concatenating; }
    bool diskJoin() const { return m_diskJoin; }

  private:
    Step m_step = Step::None;
    bool m_autoJoinVideosState = false;
    bool m_diskJoin = false;
    std::string m_diskName;
    std::string m_joinFolder;
    std::string m_joinPath;
    std::vector<FileResult> m_stepOneFailures;
};

} // namespace ondrel
