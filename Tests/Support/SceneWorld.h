#pragma once

#include "Render/RenderHost.h"
#include "Support/BspBuilder.h"
#include "Support/CollisionWorld.h"

#include <cstdint>
#include <string>

class UFont;
class UTexture;

// A level of the mini game as the scene renderer sees it: the collision world's level and level info,
// a viewport of a given pixel size, the script canvas and console, a camera, and a clock the test
// moves. The renderer reads it as its host.
class SceneWorld : public RenderHost
{
public:
	SceneWorld();

	// A room from (0, 0, 0) to (1024, 512, 256), open inside.
	static BspBuilder BoxRoom();
	// A room from (0, 0, 0) to (2048, 512, 256) parted by a wall filling it from x 1000 to 1032, with a
	// pillar in the far part from (1500, 200, 0) to (1600, 300, 256). Its nodes run room, pillar, wall.
	static BspBuilder TwoRooms();
	void Build(const BspBuilder& builder);

	// A font of one page whose every glyph is width x height and whose glyph c starts at U = c x width,
	// so drawn glyph tiles read back as text.
	UFont* MakeFixedFont(int32_t width, int32_t height);
	static UObject* NewEngineObject(const std::string& className, const std::string& name)
	{
		return CollisionWorld::NewEngineObject(className, name);
	}

	float GetBrightness() override { return Brightness; }
	UViewport* GetViewport() override { return Viewport; }
	UCanvas* GetCanvas() override { return Canvas; }
	UConsole* GetConsole() override { return Console; }
	ULevel* GetLevel() override { return HasLevel ? World.Level : nullptr; }
	ULevelInfo* GetLevelInfo() override { return World.LevelInfo; }
	UZoneInfo* GetZoneInfo(int32_t zone) override;
	UActor* GetCameraActor() override { return CameraActor; }
	vec3 GetCameraLocation() override { return CameraLocation; }
	Rotator GetCameraRotation() override { return CameraRotation; }
	float GetCameraFovAngle() override { return CameraFovAngle; }
	uint64_t GetClockMicroseconds() override { return Clock; }
	UVeltrinAudioDevice* GetAudioDevice() override { return nullptr; }
	URootWindow* GetRootWindow() override { return nullptr; }
	bool IsInEditor() override { return false; }
	const BspNode* GetCollisionDebugNode() override { return CollisionDebugNode; }
	vec3 GetHitNormal() override { return HitNormal; }
	vec3 GetHitLocation() override { return HitLocation; }

	CollisionWorld World;
	bool HasLevel = true;
	UViewport* Viewport = nullptr;
	UCanvas* Canvas = nullptr;
	UConsole* Console = nullptr;
	float Brightness = 0.5f;
	UActor* CameraActor = nullptr;
	vec3 CameraLocation = vec3(0.0f);
	Rotator CameraRotation;
	float CameraFovAngle = 90.0f;
	uint64_t Clock = 0;
	const BspNode* CollisionDebugNode = nullptr;
	vec3 HitNormal = vec3(0.0f);
	vec3 HitLocation = vec3(0.0f);
};
