// Check Cluster against a real one-node Slurm cluster: what it finds when all
// is set, and the line that says what is wrong when something is not.
#include "app/cluster_check.h"
#include "support/slurm_cluster.h"
#include "support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::TempHome;

std::string lines(const std::vector<ClusterFinding>& findings)
{
    std::string text;
    for (const auto& finding : findings)
        text += (finding.ok ? "ok: " : "no: ") + finding.text + "\n";
    return text;
}

TEST(ClusterCheckTest, FindsSbatchThePartitionAndWhereOndrelCliMustBe)
{
    test::SlurmCluster cluster;
    ONDREL_NEED_CLUSTER(cluster);
    TempHome home;
    ClusterSettings settings;
    settings.slurm = true;
    settings.partition = "ondrel";
    settings.sharedFolder = home.dir("shared");
    const auto findings = checkCluster(settings);
    ASSERT_EQ(findings.size(), 4u) << lines(findings);
    EXPECT_TRUE(findings[0].ok) << lines(findings);
    EXPECT_EQ(findings[1].text, "The partition ondrel exists.");
    // A folder on this computer's disk is shared only if every node mounts it there.
    EXPECT_NE(findings[2].text.find("this computer's own disk"), std::string::npos) << lines(findings);
    EXPECT_NE(findings[3].text.find("must be at that same path on every node"), std::string::npos);

    settings.partition.clear();
    EXPECT_EQ(checkCluster(settings)[1].text, "No partition is chosen: jobs go to the cluster's default, ondrel.");
    settings.partition = "gpu";
    settings.sharedFolder = home.path() + "/not there";
    const auto wrong = checkCluster(settings);
    EXPECT_FALSE(wrong[1].ok);
    EXPECT_EQ(wrong[1].text, "Slurm has no partition gpu; it has ondrel.");
    EXPECT_FALSE(wrong[2].ok);
    EXPECT_EQ(wrong[2].text, "The shared folder " + settings.sharedFolder + " does not exist here.");
}

TEST(ClusterCheckTest, WithoutSlurmSaysSbatchIsMissing)
{
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    TempHome home{false};
    setenv("PATH", home.dir("empty-bin").c_str(), 1);
    const auto findings = checkCluster({});
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_FALSE(findings.empty());
    EXPECT_FALSE(findings.front().ok);
    EXPECT_NE(findings.front().text.find("sbatch is not found"), std::string::npos) << lines(findings);
}

} // namespace
} // namespace ondrel
