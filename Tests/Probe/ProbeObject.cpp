#include "Probe.h"

ProbeCommands GetObjectProbeCommands()
{
	return {};
}
