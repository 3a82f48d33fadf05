#include "Probe.h"

ProbeCommands GetUtilsProbeCommands()
{
	return {};
}
