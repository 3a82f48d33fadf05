#include "Probe.h"

ProbeCommands GetVMProbeCommands()
{
	return {};
}
