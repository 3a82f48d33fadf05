// The game's window: the window and renderer a test or probe hands over, opening the window at the client
// settings' size, and the start-up digests of the game files.

#include "Engine.h"

#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "UObject/World/UClient.h"
#include "UObject/World/UPlayer.h"
#include "Utils/Logger.h"
#include "Utils/SHA1.h"

#include <algorithm>
#include <utility>

void Engine::SetWindow(std::unique_ptr<GameWindow> window)
{
	OwnedWindow = std::move(window);
}

void Engine::SetRender(std::unique_ptr<RenderSubsystem> render)
{
	OwnedRender = std::move(render);
}

void Engine::OpenWindow()
{
	if (!Window())
		OwnedWindow = GameWindow::Create(this);
	bool fullscreen = Objects.Client->StartupFullscreen;
	int32_t width = fullscreen ? Objects.Client->FullscreenViewportX : Objects.Client->WindowedViewportX;
	int32_t height = fullscreen ? Objects.Client->FullscreenViewportY : Objects.Client->WindowedViewportY;
	// What the screen can show: fullscreen takes the screen's mode nearest the stored size (a size the
	// screen lacks would otherwise draw a small picture in a corner of it), and a window larger than the
	// screen is cut to it (its right half would otherwise lie off the screen). The client settings keep
	// the sizes the ini holds.
	Size screen = Window()->GetScreenSize();
	if (fullscreen)
	{
		DisplayMode mode = Window()->FindClosestDisplayMode(width, height);
		if (mode.Width > 0.0 && mode.Height > 0.0)
		{
			width = int32_t(mode.Width);
			height = int32_t(mode.Height);
		}
	}
	else if (screen.width > 0.0 && screen.height > 0.0)
	{
		width = std::min(width, int32_t(screen.width));
		height = std::min(height, int32_t(screen.height));
	}
	Window()->SetWindowTitle(GameWindow::MakeTitle(Session.LaunchInfo.Title, Session.LaunchInfo.VersionText));
	// The settings hold pixels; the frame takes device-independent units.
	double scale = Window()->GetDpiScale();
	Window()->SetFrameGeometry(Rect(0.0, 0.0, width / scale, height / scale));
	Objects.Viewport->ViewX = 0;
	Objects.Viewport->ViewY = 0;
	Objects.Viewport->SizeX = width;
	Objects.Viewport->SizeY = height;
	if (fullscreen)
		Window()->ShowFullscreen();
	else
		Window()->ShowNormal();
}

Array<std::string> Engine::GetHashedSystemFiles(const GameLaunchInfo& game)
{
	Array<std::string> files = { "Core.u", "Engine.u" };
	auto add = [&](std::initializer_list<const char*> names) {
		for (const char* name : names)
			files.push_back(name);
	};
	if (IsUnrealTournamentFamily(game))
		add({ "Botpack.u", "UnrealI.u", "UnrealShare.u" });
	else if (IsUnreal(game))
		add({ "UnrealI.u", "UnrealShare.u" });
	else if (IsKlingonHonorGuard(game))
		add({ "Klingons.u" });
	return files;
}

void Engine::LogSystemFileHashes()
{
	LogMessage("SHA1Sums of some system files:");
	for (const std::string& file : GetHashedSystemFiles(Session.LaunchInfo))
		LogMessage(file + ": " + GetFileSHA1((Packages()->SystemFolder / file).string()));
}
