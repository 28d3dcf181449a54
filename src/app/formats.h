// The Formats the front-ends offer, in menu order, each with the family that
// converts it (the window groups its menu by family).
#pragma once

#include "settings/format_table.h"
