#include "UObject/Extension/WindowSystem.h"

#include "Engine.h"
#include "UObject/World/UPlayer.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <cmath>

namespace WindowSystem
{
	URootWindow* GetEngineRoot()
	{
		return CurrentEngine ? CurrentEngine->RootWindow : nullptr;
	}

	PackageManager& GetPackages()
	{
		return RequireRunningPackages();
	}

	UFloatProperty* GetFloatProperty()
	{
		return CurrentEngine ? CurrentEngine->FloatScratchProperty : nullptr;
	}

	float GetViewportWidth()
	{
		return CurrentEngine && CurrentEngine->Viewport ? static_cast<float>(CurrentEngine->Viewport->SizeX) : 0.0f;
	}

	float GetViewportHeight()
	{
		return CurrentEngine && CurrentEngine->Viewport ? static_cast<float>(CurrentEngine->Viewport->SizeY) : 0.0f;
	}

	SceneMatrices& CurrentSceneMatrices()
	{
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
		return CurrentEngine && CurrentEngine->Window && CurrentEngine->Window->GetKeyState(key);
	}

	std::string GetClipboardText()
	{
		return CurrentEngine && CurrentEngine->Window ? CurrentEngine->Window->GetClipboardText() : std::string();
	}

	void SetClipboardText(const std::string& text)
	{
		if (CurrentEngine && CurrentEngine->Window)
			CurrentEngine->Window->SetClipboardText(text);
	}

	float Nearest(float x)
	{
		return std::round(x);
	}

	int32_t ClampToInt(float x)
	{
		if (std::isnan(x))
			return 0;
		if (x <= -2147483648.0f)
			return INT32_MIN;
		if (x >= 2147483648.0f)
			return INT32_MAX;
		return int32_t(x);
	}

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
		return std::min(std::ceil(GetViewportWidth() / GetUIScale()), GetUIVirtualHeight() * (16.0f / 9.0f));
	}
}
