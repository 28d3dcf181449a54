// What ondrel-cli runs on a cluster's node: one planned file of a job handed
// to the cluster, read from the job's folder on the shared storage.
#pragma once

#include "core/node_task.h"
