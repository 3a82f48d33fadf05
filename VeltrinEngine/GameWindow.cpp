// The game window's display modes and resolution logic, written over the window's primitives.

#include "GameWindow.h"

#include "Launcher/LauncherSettings.h"
#include "RenderDevice/RenderDevice.h"
#include "ToolkitGameWindow.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <cctype>
#include <climits>
#include <cmath>

// While this is empty, Create makes the toolkit's window; setting it puts another kind of window
// in its place.
GameWindow::Factory GameWindow::WindowFactory;

// The caller owns the window and never gets a null one, since a factory that returns nothing
// raises.
std::unique_ptr<GameWindow> GameWindow::Create(GameWindowHost* host)
{
	if (!WindowFactory)
		return std::make_unique<ToolkitGameWindow>(host, LauncherSettings::Get().RenderDevice.GetRenderAPI());
	std::unique_ptr<GameWindow> window = WindowFactory(host);
	if (!window)
		Exception::Throw("The game window could not be created");
	return window;
}

std::string GameWindow::MakeTitle(const std::string& gameTitle, const std::string& versionText)
{
	// A title "Game" with version "1.2" gives "Game (v1.2) - Veltrin Engine"; an empty version
	// leaves out the brackets.
	std::string title = gameTitle;
	if (!versionText.empty())
		title += " (v" + versionText + ")";
	return title + " - Veltrin Engine";
}

// Lists a single mode, the screen's own size. A screen size of zero gives a zero mode, which
// OpenWindow ignores in favour of the stored size.
Array<DisplayMode> GameWindow::GetDisplayModes() const
{
	Size screen = GetScreenSize();
	Array<DisplayMode> modes;
	modes.push_back({ screen.width, screen.height });
	return modes;
}

DisplayMode GameWindow::FindClosestDisplayMode(double width, double height) const
{
	return FindClosestDisplayMode(GetDisplayModes(), width, height);
}

DisplayMode GameWindow::FindClosestDisplayMode(const Array<DisplayMode>& modes, double width, double height)
{
	// With no modes to choose from, the requested size comes back unchanged.
	if (modes.empty())
		return { width, height };
	DisplayMode best = modes[0];
	double bestDistance = INFINITY;
	for (const DisplayMode& mode : modes)
	{
		if (mode.Width == width && mode.Height == height)
			return mode;
		double dx = mode.Width - width;
		double dy = mode.Height - height;
		double distance = dx * dx + dy * dy;
		// The strict comparison keeps the earlier mode on a tie. For 1600x900, both 1280x720 and
		// 1920x1080 lie at 320² + 180² = 134800, so the one listed first wins.
		if (distance < bestDistance)
		{
			best = mode;
			bestDistance = distance;
		}
	}
	return best;
}

std::string GameWindow::DisplayModesText() const
{
	std::string text;
	for (const DisplayMode& mode : GetDisplayModes())
	{
		if (!text.empty())
			text += " ";
		text += std::to_string(static_cast<long long>(mode.Width)) + "x" + std::to_string(static_cast<long long>(mode.Height));
	}
	return text;
}

// Adds the size only if no entry equals it exactly, and so keeps the list's order and adds no
// duplicates.
void GameWindow::AddDisplayMode(Array<DisplayMode>& modes, double width, double height)
{
	for (const DisplayMode& mode : modes)
	{
		if (mode.Width == width && mode.Height == height)
			return;
	}
	modes.push_back({ width, height });
}

namespace
{
	// A decimal int as the console writes one: blanks, an optional sign, at least one digit. False for
	// anything else and for a value outside 32 bits.
	bool ReadInt(const std::string& text, size_t& pos, int& value)
	{
		while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
			pos++;
		bool negative = false;
		if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
			negative = text[pos++] == '-';
		size_t first = pos;
		long long magnitude = 0;
		while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
		{
			magnitude = magnitude * 10 + (text[pos++] - '0');
			// One more than INT_MAX is let through because -2147483648 is valid; without a minus
			// sign that value fails the range test below. Stopping here also keeps a long run of
			// digits from overflowing the sum.
			if (magnitude > static_cast<long long>(INT_MAX) + 1)
				return false;
		}
		if (pos == first)
			return false;
		long long signedValue = negative ? -magnitude : magnitude;
		if (signedValue > INT_MAX || signedValue < INT_MIN)
			return false;
		value = static_cast<int>(signedValue);
		return true;
	}
}

DisplayMode GameWindow::ParseResolution(const std::string& text)
{
	size_t pos = 0;
	int width = 0, height = 0;
	// The 'x' must be lower case and directly follow the width: "1024x 768" is read, "1024 x768"
	// is not. Text after the height is ignored.
	if (!ReadInt(text, pos, width) || pos >= text.size() || text[pos++] != 'x' || !ReadInt(text, pos, height))
		return {};
	// A size that is too small gives the same empty mode as unreadable text, and SetResolution
	// ignores both.
	if (width < 640 || height < 480)
		return {};
	return { static_cast<double>(width), static_cast<double>(height) };
}

void GameWindow::SetResolution(const std::string& text)
{
	DisplayMode mode = ParseResolution(text);
	if (mode.Width == 0.0 && mode.Height == 0.0)
		return;
	Rect frame = GetFrameGeometry();
	if (IsFullscreen())
	{
		// Fullscreen moves to the nearest listed mode at the screen's origin; a window keeps its
		// position and takes the size as given.
		mode = FindClosestDisplayMode(mode.Width, mode.Height);
		frame.x = 0.0;
		frame.y = 0.0;
	}
	// Tested after the mode is chosen, so the limit applies to the size that would really be set.
	if (!DeviceDrawsSize(mode.Width, mode.Height))
		return;
	double scale = GetDpiScale();
	// At a scale of 1.5, 1920 pixels become 1280 units.
	frame.width = mode.Width / scale;
	frame.height = mode.Height / scale;
	SetFrameGeometry(frame);
}

// A missing device, or a limit of zero or less, counts as no limit. Each side is held to the same
// limit, so 4096 refuses 5120x1440 for its width alone.
bool GameWindow::DeviceDrawsSize(double width, double height)
{
	RenderDevice* device = GetRenderDevice();
	int32_t limit = device ? device->GetMaxSceneSize() : 0;
	if (limit <= 0 || (width <= limit && height <= limit))
		return true;
	auto text = [](double w, double h) { return std::to_string(static_cast<long long>(w)) + "x" + std::to_string(static_cast<long long>(h)); };
	LogMessage("Resolution " + text(width, height) + " refused: the render device draws at most " + text(limit, limit));
	return false;
}

// The size passed is the one for the state being entered: the window's when leaving fullscreen,
// the wanted mode's when entering it.
void GameWindow::ToggleFullscreen(double width, double height)
{
	// Sizes come in pixels; the frame takes device-independent units.
	double scale = GetDpiScale();
	Rect frame = GetFrameGeometry();
	if (IsFullscreen())
	{
		// Refused before any change, so the game stays fullscreen at its present size.
		if (!DeviceDrawsSize(width, height))
			return;
		ShowNormal();
		SetFrameGeometry(Rect(frame.x, frame.y, width / scale, height / scale));
	}
	else
	{
		DisplayMode mode = FindClosestDisplayMode(width, height);
		if (!DeviceDrawsSize(mode.Width, mode.Height))
			return;
		// The frame is sized before going fullscreen, and on the way back only after ShowNormal.
		// Both use the position read before the switch.
		SetFrameGeometry(Rect(frame.x, frame.y, mode.Width / scale, mode.Height / scale));
		ShowFullscreen();
	}
}
