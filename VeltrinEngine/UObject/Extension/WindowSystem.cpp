/*
 * Gives the window code one access point to the running game, with the UI scale computed from the
 * viewport. Most getters ask GameHost::Current() on each call and fall back to null, zero or empty
 * text, so nothing from an earlier host is cached. The scene matrices and the renderer pointer are
 * instead kept here.
 */
#include "UObject/Extension/WindowSystem.h"

#include "UObject/Extension/ExtensionGame.h"
#include "UObject/GameHost.h"
#include "UObject/World/UPlayer.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <cmath>

namespace WindowSystem
{
	ExtensionGame* GetExtensionGame()
	{
		GameHost* host = GameHost::Current();
		return host ? &host->GetExtensionGame() : nullptr;
	}

	URootWindow* GetEngineRoot()
	{
		ExtensionGame* game = GetExtensionGame();
		return game ? game->RootWindow : nullptr;
	}

	UCanvas* GetCanvas()
	{
		GameHost* host = GameHost::Current();
		return host ? host->GetCanvas() : nullptr;
	}

	UVeltrinAudioDevice* GetAudioDevice()
	{
		GameHost* host = GameHost::Current();
		return host ? host->GetAudioDevice() : nullptr;
	}

	PackageManager& GetPackages()
	{
		return RequireRunningPackages();
	}

	UFloatProperty* GetFloatProperty()
	{
		ExtensionGame* game = GetExtensionGame();
		return game ? game->FloatScratchProperty : nullptr;
	}

	float GetViewportWidth()
	{
		UViewport* viewport = GameHost::Current() ? GameHost::Current()->GetViewport() : nullptr;
		return viewport ? static_cast<float>(viewport->SizeX) : 0.0f;
	}

	float GetViewportHeight()
	{
		UViewport* viewport = GameHost::Current() ? GameHost::Current()->GetViewport() : nullptr;
		return viewport ? static_cast<float>(viewport->SizeY) : 0.0f;
	}

	SceneMatrices& CurrentSceneMatrices()
	{
		// One instance lives for the whole program, and callers change it through the returned
		// reference.
		static SceneMatrices matrices;
		return matrices;
	}

	namespace
	{
		WindowRenderer* CurrentRenderer = nullptr;
	}

	WindowRenderer* GetWindowRenderer()
	{
		return CurrentRenderer;
	}

	void SetWindowRenderer(WindowRenderer* renderer)
	{
		CurrentRenderer = renderer;
	}

	bool IsKeyHeld(int32_t key)
	{
		return GameHost::Current() && GameHost::Current()->IsWindowKeyHeld(key);
	}

	std::string GetClipboardText()
	{
		return GameHost::Current() ? GameHost::Current()->GetClipboardText() : std::string();
	}

	void SetClipboardText(const std::string& text)
	{
		if (GameHost::Current())
			GameHost::Current()->SetClipboardText(text);
	}

	float Nearest(float x)
	{
		return std::round(x);
	}

	int32_t ClampToInt(float x)
	{
		// NaN fails both comparisons below and would reach the cast, whose result is then
		// undefined.
		if (std::isnan(x))
			return 0;
		if (x <= -2147483648.0f)
			return INT32_MIN;
		// INT32_MAX has no exact float, so the test uses 2147483648; the next float below it,
		// 2147483520, still converts.
		if (x >= 2147483648.0f)
			return INT32_MAX;
		return int32_t(x);
	}

	// Height 1080 gives 1.8, rounded to 2; height 768 gives 1.28, rounded to 1. The lower bound of
	// 1 also covers a missing viewport, so callers can divide by the result.
	float GetUIScale()
	{
		return std::max(1.0f, Nearest(GetViewportHeight() / 600.0f));
	}

	float GetUIVirtualHeight()
	{
		return std::ceil(GetViewportHeight() / GetUIScale());
	}

	float GetUIVirtualWidth()
	{
		return Nearest(GetUIVirtualHeight() * 4.0f / 3.0f);
	}

	float GetUIWidescreenWidth()
	{
		// At 2560 x 1080 the scale is 2: the width is 1280 units, the limit 540 * 16 / 9 = 960, so
		// 960 is returned.
		return std::min(std::ceil(GetViewportWidth() / GetUIScale()), GetUIVirtualHeight() * (16.0f / 9.0f));
	}
}
