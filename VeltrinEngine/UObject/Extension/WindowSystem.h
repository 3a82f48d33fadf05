#pragma once

#include "Utils/Mat.h"

#include <cstdint>
#include <string>

struct ExtensionGame;
class PackageManager;
class UCanvas;
class UFloatProperty;
class URootWindow;
class UVeltrinAudioDevice;
class WindowRenderer;

// What the Deus Ex window tree reads of the running engine and its renderer, in one place: the root
// window the engine holds, the size of its viewport, the float property through which native floats are
// handed to script events, and the matrices of the last drawn scene. Also the UI scale and the virtual
// screen, which follow from the viewport size on every call.
namespace WindowSystem
{
	// The engine's extension game state; null without an engine.
	ExtensionGame* GetExtensionGame();
	// The engine's root window; null without an engine or before the player created it.
	URootWindow* GetEngineRoot();
	// The engine's canvas and audio device; null without an engine.
	UCanvas* GetCanvas();
	UVeltrinAudioDevice* GetAudioDevice();
	// The running package manager (raises "No game is running" without one).
	PackageManager& GetPackages();
	// The engine's shared float property; null without an engine.
	UFloatProperty* GetFloatProperty();
	// The engine's viewport in device pixels; 0 x 0 without an engine or viewport.
	float GetViewportWidth();
	float GetViewportHeight();

	// The view transform (applied first; z is the distance in front of the camera) and the projection of
	// the scene drawn last. Identity until a scene is drawn; tests set them.
	struct SceneMatrices
	{
		mat4 View = mat4::identity();
		mat4 Projection = mat4::identity();
	};
	SceneMatrices& CurrentSceneMatrices();

	// What the windows draw through; none until the scene renderer provides one (tests set their own),
	// and then nothing is drawn.
	WindowRenderer* GetWindowRenderer();
	void SetWindowRenderer(WindowRenderer* renderer);

	// Whether the engine's game window reports the input key as held; false without one.
	bool IsKeyHeld(int32_t key);
	// The desktop clipboard through the engine's game window; without one nothing is kept and the text is empty.
	std::string GetClipboardText();
	void SetClipboardText(const std::string& text);

	// The integer nearest to x, halves away from zero.
	float Nearest(float x);
	// x as an int for counts and positions from scripts: NaN gives 0, values beyond the int range its ends.
	int32_t ClampToInt(float x);
	// s = max(1, nearest(viewport height / 600)).
	float GetUIScale();
	// ceil(viewport height / s).
	float GetUIVirtualHeight();
	// The width of the 4:3 virtual screen: nearest(virtual height * 4 / 3).
	float GetUIVirtualWidth();
	// The width the root's children may use: the viewport's width in UI units, at most 16:9.
	float GetUIWidescreenWidth();
}
