#include "Probe.h"

ProbeCommands GetWidgetsProbeCommands()
{
	return {};
}
