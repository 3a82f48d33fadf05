#pragma once

#include <string>

// The toolkit's process-wide resources for windows: display backend, resource archive loader and stylesheet
// theme. The console programs have no window yet, so both calls do nothing for now.
void InitWidgetResources(const std::string& themeClass);
void DeinitWidgetResources();

// Keeps the widget resources for the life of the scope, released on every way out of it.
class WidgetResourcesScope
{
public:
	explicit WidgetResourcesScope(const std::string& themeClass) { InitWidgetResources(themeClass); }
	~WidgetResourcesScope() { DeinitWidgetResources(); }
	WidgetResourcesScope(const WidgetResourcesScope&) = delete;
	WidgetResourcesScope& operator=(const WidgetResourcesScope&) = delete;
};
