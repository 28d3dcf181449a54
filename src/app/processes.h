// The children Ondrel starts, as the front-ends stop them: a ChildControl for
// the commands they wait on, ShellRunner::killQueries from a signal handler.
#pragma once

#include "process/shell_runner.h"
