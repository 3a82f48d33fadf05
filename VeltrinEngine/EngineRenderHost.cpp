/*
 * Answers three host interfaces from whatever engine CurrentEngine points to. The classes hold no
 * state: each call goes through a private E() that dereferences the pointer afresh, so a host
 * follows a change of engine, and may only be called while CurrentEngine is set. Many methods just
 * hand back a field, while the clipboard, console, travel and save methods act on the engine or
 * its window. The three functions at the end each hand out one shared object as its interface.
 */
#include "EngineRenderHost.h"

#include "Engine.h"
#include "GameWindow.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/World/UClient.h"

namespace
{
	// The engine's state as the scene renderer reads it.
	class EngineRenderHost : public RenderHost
	{
	public:
		// The client object may be absent, and the brightness then reads as the middle value 0.5.
		float GetBrightness() override { return E().Objects.Client ? E().Objects.Client->Brightness : 0.5f; }
		UViewport* GetViewport() override { return E().Objects.Viewport; }
		UCanvas* GetCanvas() override { return E().Objects.Canvas; }
		UConsole* GetConsole() override { return E().Objects.Console; }
		ULevel* GetLevel() override { return E().Maps.CurrentLevel.Level; }
		ULevelInfo* GetLevelInfo() override { return E().Maps.CurrentLevel.LevelInfo; }
		UZoneInfo* GetZoneInfo(int32_t zone) override { return E().GetZoneInfo(zone); }
		UActor* GetCameraActor() override { return E().Camera.CameraActor; }
		vec3 GetCameraLocation() override { return E().Camera.CameraLocation; }
		Rotator GetCameraRotation() override { return E().Camera.CameraRotation; }
		float GetCameraFovAngle() override { return E().Camera.CameraFovAngle; }
		// RealTime counts seconds, so 1.5 becomes 1500000; the cast drops any fraction of a
		// microsecond.
		uint64_t GetClockMicroseconds() override { return static_cast<uint64_t>(E().Time.RealTime * 1000000.0); }
		UVeltrinAudioDevice* GetAudioDevice() override { return E().Objects.AudioDev; }
		URootWindow* GetRootWindow() override { return E().Extension.RootWindow; }
		bool IsInEditor() override { return E().Session.InEditor; }
		const BspNode* GetCollisionDebugNode() override { return E().CollisionDebug.CollisionDebugNode; }
		vec3 GetHitNormal() override { return E().CollisionDebug.HitNormal; }
		vec3 GetHitLocation() override { return E().CollisionDebug.HitLocation; }

	private:
		static Engine& E() { return *CurrentEngine; }
	};

	// The engine's state as the object model's classes read it.
	class EngineGameHostImpl : public GameHost
	{
	public:
		double GetRealTime() override { return E().Time.RealTime; }
		vec3 GetCameraLocation() override { return E().Camera.CameraLocation; }
		Rotator GetCameraRotation() override { return E().Camera.CameraRotation; }
		UCanvas* GetCanvas() override { return E().Objects.Canvas; }
		UViewport* GetViewport() override { return E().Objects.Viewport; }
		UVeltrinAudioDevice* GetAudioDevice() override { return E().Objects.AudioDev; }
		// The engine can run without a window, in which case no key counts as held.
		bool IsWindowKeyHeld(int32_t key) override { return E().Window() && E().Window()->GetKeyState(key); }
		std::string GetClipboardText() override { return E().Window() ? E().Window()->GetClipboardText() : std::string(); }
		void SetClipboardText(const std::string& text) override
		{
			// Without a window the text is dropped silently, just as GetClipboardText then gives
			// an empty string.
			if (E().Window())
				E().Window()->SetClipboardText(text);
		}
		ExtensionGame& GetExtensionGame() override { return E().Extension; }
		UObject* FindMissionConversationList() override;

	private:
		static Engine& E() { return *CurrentEngine; }
	};

	UObject* EngineGameHostImpl::FindMissionConversationList()
	{
		return E().FindMissionConversationList();
	}

	// The engine as the script natives reach it.
	class EngineNativeHostImpl : public NativeHost
	{
	public:
		ULevel* GetLevel() override { return E().Maps.CurrentLevel.Level; }
		// This is the entry level's info, whereas GetLevel gives the current level, so the two
		// need not belong together.
		ULevelInfo* GetEntryLevelInfo() override { return E().Maps.EntryLevel.LevelInfo; }
		UTexture* GetDefaultTexture() override { return E().Objects.DefaultTexture; }
		RenderSubsystem* GetRenderer() override { return E().Render(); }
		// A scale of 1.0 makes pixels and device-independent units equal when there is no window
		// to ask.
		double GetDpiScale() override { return E().Window() ? E().Window()->GetDpiScale() : 1.0; }
		std::string ConsoleCommand(UObject* caller, const std::string& command, BitfieldBool found) override
		{
			return E().ConsoleCommand(caller, command, found);
		}
		void ClientTravel(const std::string& url, uint8_t travelType, bool items) override { E().ClientTravel(url, travelType, items); }
		bool IsKeyHeld(int32_t key) override { return E().IsKeyHeld(key); }
		// Only records the request; no file is written during the call. There is room for one, so
		// a second request made while the first is still pending replaces both its slot and its
		// description.
		void RequestSave(int32_t slot, const std::string& description) override
		{
			E().Pending.PendingSaveSlot = slot;
			E().Pending.PendingSaveDescription = description;
		}

	private:
		static Engine& E() { return *CurrentEngine; }
	};
}

RenderHost* EngineSceneHost()
{
	// Built on the first call and kept until the program ends, so every caller gets the same
	// pointer and none may delete it.
	static EngineRenderHost host;
	return &host;
}

GameHost* EngineGameHost()
{
	static EngineGameHostImpl host;
	return &host;
}

NativeHost* EngineNativeHost()
{
	static EngineNativeHostImpl host;
	return &host;
}
