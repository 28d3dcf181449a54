// The Formats the front-ends offer, in menu order, each with the family that
// converts it (the window groups its menu by family).
#pragma once

#include "families/format_table.h"
