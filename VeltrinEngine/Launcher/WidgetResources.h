#pragma once

#include <memory>
#include <string>
#include <vector>

class Image;

// The toolkit's process-wide resources for windows: the display backend the environment asks for, the
// loader over the resource archive, and the stylesheet theme "theme/Theme.css" of the archive with the
// given theme class ("light", "dark", ...). Raises when the archive or its stylesheet cannot be read. The
// backend reaches the window system only when a window, loop or timer needs it.
void InitWidgetResources(const std::string& themeClass);
// Removes the resource loader. The display backend stays until the process exits.
void DeinitWidgetResources();

// What loading the window icons does with an icon that cannot be loaded: raise, or log it and leave it
// out (the game's window, which must open without it).
enum class WindowIconFailure
{
	Raise,
	Log,
};

// The program's window icons of the resource archive, "veltrin-engine-icon-16.png" to "...-256.png" in
// seven sizes, smallest first.
std::vector<std::shared_ptr<Image>> LoadWindowIcons(WindowIconFailure failure = WindowIconFailure::Raise);

// The banner of the resource archive, across the launcher's top and in the editor's About box.
constexpr const char* BannerResourceName = "veltrin-engine-banner.png";

// Keeps the widget resources for the life of the scope, released on every way out of it.
class WidgetResourcesScope
{
public:
	explicit WidgetResourcesScope(const std::string& themeClass) { InitWidgetResources(themeClass); }
	~WidgetResourcesScope() { DeinitWidgetResources(); }
	WidgetResourcesScope(const WidgetResourcesScope&) = delete;
	WidgetResourcesScope& operator=(const WidgetResourcesScope&) = delete;
};
