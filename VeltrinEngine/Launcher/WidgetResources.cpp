#include "Launcher/WidgetResources.h"

#include "Launcher/ResourceArchive.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

void InitWidgetResources(const std::string& themeClass)
{
	DisplayBackend::Set(DisplayBackend::TryCreateBackend());
	ResourceLoader::Set(ArchiveResourceLoader::FromSearch());
	std::vector<uint8_t> stylesheet = ResourceLoader::Get()->ReadAllBytes("theme/Theme.css");
	WidgetTheme::SetTheme(std::make_unique<StylesheetTheme>(std::string(stylesheet.begin(), stylesheet.end()), themeClass));
}

void DeinitWidgetResources()
{
	ResourceLoader::Set(nullptr);
}
