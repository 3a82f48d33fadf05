#pragma once

#include <cstdint>
#include <string>

class BitfieldBool;
class RenderSubsystem;
class ULevel;
class ULevelInfo;
class UObject;
class UTexture;

// What the script natives ask of the running engine beyond what the object model's host gives them
// (UObject/GameHost.h: the clock, the camera, the viewport, the clipboard), one call per item. The engine
// installs it while it lives; without one the natives act as with no engine.
class NativeHost
{
public:
	virtual ~NativeHost() = default;

	// The running engine's host; null while no engine exists.
	static NativeHost* Current();
	static void Install(NativeHost* host);

	// The current level; null when no map is loaded. The entry level's info; null before it is loaded.
	virtual ULevel* GetLevel() = 0;
	virtual ULevelInfo* GetEntryLevelInfo() = 0;
	// The texture a mesh without one of its own is drawn with.
	virtual UTexture* GetDefaultTexture() = 0;
	// The scene renderer; null without one (the canvas then only measures).
	virtual RenderSubsystem* GetRenderer() = 0;
	// The game window's scale of the desktop's pixels; 1 without a window.
	virtual double GetDpiScale() = 0;
	// A console line as the engine runs it (Engine::ConsoleCommand): the reply, found telling whether
	// anything recognised it.
	virtual std::string ConsoleCommand(UObject* caller, const std::string& command, BitfieldBool found) = 0;
	// A travel to a URL, taken at the end of the frame.
	virtual void ClientTravel(const std::string& url, uint8_t travelType, bool items) = 0;
	// Whether a key holds a button of the pawn.
	virtual bool IsKeyHeld(int32_t key) = 0;
	// A save into a slot at the end of the frame, with its description.
	virtual void RequestSave(int32_t slot, const std::string& description) = 0;
};
