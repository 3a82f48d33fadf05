#include "Probe.h"

ProbeCommands GetPackageProbeCommands()
{
	return {};
}
