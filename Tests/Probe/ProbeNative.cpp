#include "Probe.h"

ProbeCommands GetNativeProbeCommands()
{
	return {};
}
