#include "Probe.h"

ProbeCommands GetCompilerProbeCommands()
{
	return {};
}
