#pragma once

#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <string>

class UCanvas;
class UObject;
class UVeltrinAudioDevice;
class UViewport;
struct ExtensionGame;

// What the object model's classes read of the running game, one getter per item: the engine answers for
// the game it runs and installs its host while it lives (a test may install one of its own).
class GameHost
{
public:
	virtual ~GameHost() = default;

	// The running engine's answers; null while no engine exists.
	static GameHost* Current();
	static void Install(GameHost* host);

	// Seconds of unscaled frame time since the game loop started: the application time of the scripts.
	virtual double GetRealTime() = 0;
	// The camera the player's view computed this frame.
	virtual vec3 GetCameraLocation() = 0;
	virtual Rotator GetCameraRotation() = 0;
	virtual UCanvas* GetCanvas() = 0;
	virtual UViewport* GetViewport() = 0;
	virtual UVeltrinAudioDevice* GetAudioDevice() = 0;
	// Whether the game window reports the input key as held; false without a window.
	virtual bool IsWindowKeyHeld(int32_t key) = 0;
	// The desktop clipboard through the game window; without one nothing is kept and the text is empty.
	virtual std::string GetClipboardText() = 0;
	virtual void SetClipboardText(const std::string& text) = 0;
	// The state of the extension game, which the engine owns.
	virtual ExtensionGame& GetExtensionGame() = 0;
	// The conversation list of the current mission (a ConversationList); null without one.
	virtual UObject* FindMissionConversationList() = 0;
};
