/*
 * Sets up and removes the process-wide state that windows draw on, and loads the window icons. The
 * theme and the icons are both read through the installed resource loader, so initialization has
 * to come first.
 */
#include "Launcher/WidgetResources.h"

#include "Launcher/ResourceArchive.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

void InitWidgetResources(const std::string& themeClass)
{
	DisplayBackend::Set(DisplayBackend::TryCreateBackend());
	// The loader has to be installed before the next line, which fetches the stylesheet through
	// ResourceLoader::Get().
	ResourceLoader::Set(ArchiveResourceLoader::FromSearch());
	std::vector<uint8_t> stylesheet = ResourceLoader::Get()->ReadAllBytes("theme/Theme.css");
	WidgetTheme::SetTheme(std::make_unique<StylesheetTheme>(std::string(stylesheet.begin(), stylesheet.end()), themeClass));
}

std::vector<std::shared_ptr<Image>> LoadWindowIcons(WindowIconFailure failure)
{
	std::vector<std::shared_ptr<Image>> icons;
	for (int size : { 16, 24, 32, 48, 64, 128, 256 })
	{
		std::string name = "veltrin-engine-icon-" + std::to_string(size) + ".png";
		try
		{
			icons.push_back(Image::LoadResource(name));
		}
		catch (const std::exception& error)
		{
			// The bare throw passes on the original exception unchanged. When logging instead, the
			// loop continues, so the result may hold fewer than seven icons, or none.
			if (failure == WindowIconFailure::Raise)
				throw;
			LogMessage("Could not load the window icon " + name + ": " + Exception::FirstLine(error));
		}
	}
	return icons;
}

void DeinitWidgetResources()
{
	ResourceLoader::Set(nullptr);
}
