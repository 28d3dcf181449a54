// Stands in for a source of the layer it is built in, including one header
// named by the build; the layer test builds it to see whether that include
// resolves there.
#include PROBE_HEADER
