// Ondrel's own folders (support, resources, engine, private temporary folder)
// and the path helpers the front-ends name files and folders with.
#pragma once

#include "external/app_paths.h"
#include "process/output_naming.h"
