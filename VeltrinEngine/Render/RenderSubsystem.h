#pragma once

class RenderDevice;
struct TextureInfo;

// The scene renderer of a running game on its window's device. This holds only what the engine core
// calls and sets; the drawing arrives with the scene renderer.
class RenderSubsystem
{
public:
	explicit RenderSubsystem(RenderDevice* device) : Device(device) {}

	// One game frame: the scene from the engine's camera, then the heads-up display.
	void DrawGame(float deltaSeconds) { (void)deltaSeconds; }
	// Flushes the device and forgets the light data of the old level after a map change.
	void ResetForNewLevel() {}
	// One movie picture over the viewport, with its background over it when given.
	void DrawVideoFrame(const TextureInfo& picture, const TextureInfo* background) { (void)picture, (void)background; }

	RenderDevice* Device = nullptr;
	// Display flags of the console's timedemo, stat and collisiondebug commands.
	bool ShowTimedemo = false;
	bool ShowRenderStats = false;
	bool ShowAudioStats = false;
	bool ShowCollisionDebug = false;
};
