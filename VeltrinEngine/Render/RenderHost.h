#pragma once

#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>

class UActor;
class UCanvas;
class UConsole;
class ULevel;
class ULevelInfo;
class URootWindow;
class UVeltrinAudioDevice;
class UViewport;
class UZoneInfo;
struct BspNode;

// What the scene renderer reads of the running game, one getter per item. The engine answers for the
// game it runs; tests give a world of their own. Game name and engine version come from the running
// launch information.
class RenderHost
{
public:
	virtual ~RenderHost() = default;

	// The running engine's answers; null while no engine exists. The engine installs its host while it
	// lives (and a test may install one of its own); the renderer only reads it.
	static RenderHost* Current();
	static void Install(RenderHost* host);
	// The camera's field of view of a host, or the engine's default of 95 degrees without one.
	static float FovAngleOf(RenderHost* host) { return host ? host->GetCameraFovAngle() : 95.0f; }

	// The client settings' Brightness.
	virtual float GetBrightness() = 0;
	// The viewport player: its Actor and its pixel size, set from the window every frame.
	virtual UViewport* GetViewport() = 0;
	virtual UCanvas* GetCanvas() = 0;
	virtual UConsole* GetConsole() = 0;
	// The current level and its info; null when no map is loaded.
	virtual ULevel* GetLevel() = 0;
	virtual ULevelInfo* GetLevelInfo() = 0;
	// The zone actor of a zone of the current level, the LevelInfo for a zone without one.
	virtual UZoneInfo* GetZoneInfo(int32_t zone) = 0;
	// The camera the player's view computed this frame.
	virtual UActor* GetCameraActor() = 0;
	virtual vec3 GetCameraLocation() = 0;
	virtual Rotator GetCameraRotation() = 0;
	virtual float GetCameraFovAngle() = 0;
	// The engine clock in microseconds, advanced by the game loop every frame.
	virtual uint64_t GetClockMicroseconds() = 0;
	virtual UVeltrinAudioDevice* GetAudioDevice() = 0;
	// The Deus Ex root window; null in other games.
	virtual URootWindow* GetRootWindow() = 0;
	virtual bool IsInEditor() = 0;
	// What collision debugging shows: a node of the current level's model (or null) and the last hit.
	virtual const BspNode* GetCollisionDebugNode() = 0;
	virtual vec3 GetHitNormal() = 0;
	virtual vec3 GetHitLocation() = 0;
};
