#include "Launcher/WidgetResources.h"

void InitWidgetResources(const std::string&)
{
}

void DeinitWidgetResources()
{
}
