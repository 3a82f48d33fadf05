/*
 * Draws whole frames of the game view, the editor's scene and movie pictures on one render device,
 * and runs the scripts' render events around them. DrawGame sets the order: clock and light
 * values, device Lock, canvas setup, PreRender events, the scene, weapon and flash, PostRender
 * events with the statistics, then Unlock. DrawScene walks the level through RootView and advances
 * the scene counter by which UpdateTexture limits texture animation to one step per scene.
 * SetupCanvas must run before the steps that select Canvas.CanvasFrame or divide by
 * Canvas.UIScale. What is read of the game comes through Host(), and the steps cope with a missing
 * host, level, player or canvas by skipping their part.
 */
#include "Render/RenderSubsystem.h"
#include "Render/RenderHost.h"
#include "Render/ScenePolyFlags.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UCanvas.h"
#include "UObject/World/UConsole.h"
#include "UObject/Resources/UFont.h"
#include "UObject/World/UInventory.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/GC.h"
#include "Utils/Rotator.h"
#include "UObject/Extension/WindowSystem.h"
#include "VM/CallEvent.h"
#include "Render/LightCache.h"

#include <cmath>
#include <cstdio>

namespace
{
	// 2π / 65536, as a full turn is 65536 rotator units.
	constexpr float RotatorToRadians = 9.58738e-5f;

	// The mask wraps a component into one turn before scaling, so negative and many-turn values
	// stay precise. For example, -16384 becomes 49152, which is about 4.712 radians, or 270
	// degrees.
	float Angle(int32_t component)
	{
		return float(uint32_t(component) & 0xFFFF) * RotatorToRadians;
	}

	const GameLaunchInfo& Game()
	{
		return GameLaunchInfo::Running();
	}

	// One script render event with the engine's canvas as its argument (or none).
	void RaiseEvent(UObject* receiver, EventName event, UCanvas* canvas)
	{
		if (!receiver)
			return;
		// Without a canvas the event is raised with no argument at all, not with a null one.
		if (!canvas)
		{
			CallEvent(receiver, event);
			return;
		}
		// The view passed below points at this local, so it has to outlive the call.
		ExpressionValue arg = ExpressionValue::ObjectValue(canvas);
		CallEvent(receiver, event, ArrayView<ExpressionValue>(&arg, 1));
	}

	// The player the viewport shows.
	UPlayerPawn* ViewportActor(RenderHost* host)
	{
		// A non-null result implies a non-null host, which callers rely on when they use the host
		// after testing only the player.
		UViewport* viewport = host ? host->GetViewport() : nullptr;
		return viewport ? viewport->Actor().Get() : nullptr;
	}

	std::string Vec3Text(const vec3& v)
	{
		// The largest float prints as 47 characters with %f, so three of them with separators fit
		// in 160.
		char text[160];
		std::snprintf(text, sizeof(text), "%f, %f, %f", v.x, v.y, v.z);
		return text;
	}
}

// Builds the axes for roll about X, then pitch, then yaw. With pitch and roll 0 and yaw 16384 (a
// quarter turn), X is about (0, 1, 0), Y is (-1, 0, 0) and Z stays (0, 0, 1).
Coords CameraAxes(const Rotator& rotation)
{
	float p = Angle(rotation.Pitch), y = Angle(rotation.Yaw), r = Angle(rotation.Roll);
	float cp = std::cos(p), sp = std::sin(p), cy = std::cos(y), sy = std::sin(y), cr = std::cos(r), sr = std::sin(r);
	Coords axes;
	axes.Origin = vec3(0.0f);
	axes.XAxis = vec3(cp * cy, cp * sy, sp);
	axes.YAxis = vec3(sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, -sr * cp);
	axes.ZAxis = vec3(-(cr * sp * cy + sr * sy), -(cr * sp * sy - sr * cy), cr * cp);
	return axes;
}

mat4 CameraWorldToView(const Coords& axes, const vec3& location)
{
	// Rows: view x = Y·d, view y = -(Z·d), view z = X·d, with d = p - location.
	const vec3 rows[3] = { axes.YAxis, axes.ZAxis * -1.0f, axes.XAxis };
	mat4 m = mat4::identity();
	for (int r = 0; r < 3; r++)
	{
		m(r, 0) = rows[r].x;
		m(r, 1) = rows[r].y;
		m(r, 2) = rows[r].z;
		// Moves the camera's location to the view's origin. With unrotated axes and the camera at
		// (10, 0, 0), the point (15, 2, 3) lands at (2, -3, 5): 2 to the right, 3 up (view y
		// points down) and 5 ahead.
		m(r, 3) = -dot(rows[r], location);
	}
	return m;
}

// Multiplying a vector in the axes' own space by this gives its world direction; the last row and
// column stay those of the identity.
mat4 AxesMatrix(const Coords& axes)
{
	mat4 m = mat4::identity();
	const vec3 columns[3] = { axes.XAxis, axes.YAxis, axes.ZAxis };
	for (int c = 0; c < 3; c++)
	{
		m(0, c) = columns[c].x;
		m(1, c) = columns[c].y;
		m(2, c) = columns[c].z;
	}
	return m;
}

// RootView receives this object while it is still being built. Members declared before RootView,
// Device among them, are ready by then; Canvas, Scratch, WindowDrawing and GivenHost are not, so
// its constructor must not use them.
RenderSubsystem::RenderSubsystem(RenderDevice* device, RenderHost* host) : Device(device), RootView(this), GivenHost(host)
{
}

RenderSubsystem::~RenderSubsystem()
{
	// The window renderer is global and may by now belong to another object, so it is cleared only
	// while it still points at this one, which would otherwise dangle.
	if (WindowSystem::GetWindowRenderer() == &WindowDrawing)
		WindowSystem::SetWindowRenderer(nullptr);
}

RenderHost* RenderSubsystem::Host() const
{
	// Looked up on each call, so without a given host the renderer follows whichever engine is
	// current.
	return GivenHost ? GivenHost : RenderHost::Current();
}

void RenderSubsystem::DrawGame(float deltaSeconds)
{
	RenderHost* host = Host();
	// Set before anything is drawn, because UpdateTexture steps textures by DeltaTime and the
	// surface panning reads AutoPanTime.
	Clock.DeltaTime = deltaSeconds;
	Clock.AutoPanTime += 64.0f * deltaSeconds;
	ULevel* level = host ? host->GetLevel() : nullptr;
	// Without a level there is no light cache to advance.
	if (level)
		LevelLights(level).UpdateLightValue(deltaSeconds);
	Stats.ViewsThisFrame = Stats.SurfacesThisFrame = Stats.ActorsThisFrame = Stats.LightMapsThisFrame = 0;

	// These values stand when the camera actor is not a player pawn; DrawVideoFrame locks with the
	// same ones.
	vec3 flashScale(0.5f, 0.5f, 0.5f), flashFog(0.0f);
	if (UPlayerPawn* player = UObject::TryCast<UPlayerPawn>(host ? host->GetCameraActor() : nullptr))
	{
		flashScale = player->FlashScale();
		flashFog = player->FlashFog();
	}
	if (host)
		Device->Brightness = host->GetBrightness();
	// The Deus Ex scripts draw their window tree from PostRender.
	if (host && host->GetRootWindow())
		WindowSystem::SetWindowRenderer(&WindowDrawing);
	{
		// The block ends the timer right after Lock, so the canvas work below goes into its own
		// slot.
		FrameTimer lock(Times, &FrameTimes::Lock);
		Device->Lock(vec4(flashScale, 1.0f), vec4(flashFog, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f), nullptr, nullptr);
	}
	{
		FrameTimer canvas(Times, &FrameTimes::Canvas);
		SetupCanvas();
		PreRenderScript();
	}
	// The console's PreRender may have turned the world off.
	UConsole* console = host ? host->GetConsole() : nullptr;
	// Read only after PreRenderScript, since that event can change the flag. Below engine version
	// 220, or without a console, the world is drawn.
	bool drawWorld = !(Game().EngineVersion >= 220 && console && console->bNoDrawWorld());
	if (drawWorld)
		DrawScene();
	{
		FrameTimer canvas(Times, &FrameTimes::Canvas);
		if (drawWorld)
		{
			// The weapon or overlays come before the screen flash, and the PostRender events after
			// it.
			DrawInventoryView();
			if (IsDeusEx(Game()))
				PostRenderFlash();
			Device->DrawScreenFlash();
		}
		PostRenderScript();
	}
	// Lives to the end of the function, so it times Unlock.
	FrameTimer present(Times, &FrameTimes::Present);
	Device->Unlock(true);
}

void RenderSubsystem::SetupCanvas()
{
	RenderHost* host = Host();
	UViewport* viewport = host ? host->GetViewport() : nullptr;
	int32_t w = viewport ? viewport->SizeX : 0;
	int32_t h = viewport ? viewport->SizeY : 0;
	// Rounds height / 768 (or height / 960 for later engines) to the nearest whole number. At 768,
	// a height of 1080 gives 1464 / 768 = 1 and 1440 gives 1824 / 768 = 2.
	Canvas.UIScale = Game().EngineVersion <= 399 ? (h + 384) / 768 : (h + 480) / 960;
	// Small or missing viewports round to 0 (300 gives 684 / 768), and the scale is a divisor here
	// and in the text overlays.
	if (Canvas.UIScale <= 0)
		Canvas.UIScale = 1;

	Canvas.CanvasFrame.X = Canvas.CanvasFrame.Y = 0;
	Canvas.CanvasFrame.XL = w;
	Canvas.CanvasFrame.YL = h;
	Canvas.CanvasFrame.FX = float(w);
	Canvas.CanvasFrame.FY = float(h);
	Canvas.CanvasFrame.FX2 = 0.5f * Canvas.CanvasFrame.FX;
	Canvas.CanvasFrame.FY2 = 0.5f * Canvas.CanvasFrame.FY;
	Canvas.CanvasFrame.ObjectToWorld = mat4::identity();
	Canvas.CanvasFrame.WorldToView = mat4::identity();
	Canvas.CanvasFrame.FovAngle = RenderHost::FovAngleOf(host);
	Canvas.CanvasFrame.Projection = PerspectiveFromFov(Canvas.CanvasFrame.FovAngle, Canvas.CanvasFrame.FX, Canvas.CanvasFrame.FY, ZeroPositiveW).Projection;

	// The frame above is filled even without a script canvas, because the later steps hand it to
	// the device regardless.
	UCanvas* canvas = host ? host->GetCanvas() : nullptr;
	if (!canvas)
		return;
	canvas->CurX() = 0.0f;
	canvas->CurY() = 0.0f;
	// Script sizes are whole canvas units, not pixels: a 2560 by 1440 viewport at scale 2 gives
	// scripts 1280 by 720.
	int32_t cw = int32_t(float(w) / float(Canvas.UIScale));
	float ch = float(h) / float(Canvas.UIScale);
	if (Game().EngineVersion >= 220)
	{
		if (UConsole* console = host->GetConsole())
		{
			console->FrameX() = float(cw);
			console->FrameY() = float(int32_t(ch));
		}
	}
	canvas->ClipX() = float(cw);
	canvas->ClipY() = float(int32_t(ch));
	canvas->SizeX() = cw;
	canvas->SizeY() = int32_t(ch);
	if (IsHarryPotter(Game()))
	{
		// A 4:3 canvas whatever the window's shape.
		canvas->ClipX() = canvas->ClipY() * 1.3333334f;
		// Rounded rather than truncated, so a product a hair under a whole number does not lose a
		// unit. A ClipY of 720 gives 960.
		canvas->SizeX() = int32_t(std::lround(canvas->ClipX()));
	}
	// Raised last, so that the script's Reset sees the new sizes.
	CallEvent(canvas, EventName::Reset);
}

void RenderSubsystem::PreRenderScript()
{
	RenderHost* host = Host();
	if (!host)
		return;
	Device->SetSceneFrame(&Canvas.CanvasFrame);
	UCanvas* canvas = host->GetCanvas();
	// The console comes before the player here, while PostRenderScript goes the other way round.
	RaiseEvent(host->GetConsole(), EventName::PreRender, canvas);
	RaiseEvent(ViewportActor(host), EventName::PreRender, canvas);
}

void RenderSubsystem::DrawInventoryView()
{
	RenderHost* host = Host();
	UPlayerPawn* player = ViewportActor(host);
	if (!player)
		return;
	Device->SetSceneFrame(&Canvas.CanvasFrame);
	// From version 220 the player's script draws its own overlays; older games have the weapon
	// place itself through InvCalcView, which must run before the weapon is drawn.
	if (Game().EngineVersion >= 220)
	{
		RaiseEvent(player, EventName::RenderOverlays, host->GetCanvas());
		return;
	}
	if (UActor* weapon = player->Weapon())
	{
		CallEventByName(weapon, NameString("InvCalcView"));
		DrawActor(weapon, false, false);
	}
}

void RenderSubsystem::PostRenderFlash()
{
	RenderHost* host = Host();
	UPlayerPawn* player = ViewportActor(host);
	if (!player)
		return;
	Device->SetSceneFrame(&Canvas.CanvasFrame);
	ExpressionValue arg = ExpressionValue::ObjectValue(host->GetCanvas());
	CallEventByName(player, NameString("PostRenderFlash"), ArrayView<ExpressionValue>(&arg, 1));
}

void RenderSubsystem::PostRenderScript()
{
	RenderHost* host = Host();
	if (!host)
		return;
	Device->SetSceneFrame(&Canvas.CanvasFrame);
	UCanvas* canvas = host->GetCanvas();
	// The player's event comes first, so the console draws over the heads-up display, and the
	// statistics and collision text go over both.
	RaiseEvent(ViewportActor(host), EventName::PostRender, canvas);
	RaiseEvent(host->GetConsole(), EventName::PostRender, canvas);
	DrawStats();
	if (Display.ShowCollisionDebug)
		DrawCollisionDebug();
}

void RenderSubsystem::DrawScene()
{
	RenderHost* host = Host();
	ULevel* level = host ? host->GetLevel() : nullptr;
	if (!level)
		return;
	FrameTimer walk(Times, &FrameTimes::SceneWalk);
	// The light cache gets the camera's position before UpdateLights runs.
	LevelLights(level).ViewLocation = host->GetCameraLocation();
	// MapsBuilt is compared before and after the scene, so only the maps built in between are
	// added to the frame's count.
	uint32_t mapsBefore = LevelLights(level).MapsBuilt;
	LevelLights(level).UpdateLights();
	// Advanced before the view is processed: a new value is what lets UpdateTexture step each
	// texture again.
	Clock.FrameCounter++;
	for (UActor* actor : level->Actors)
	{
		if (actor)
			actor->GetBoundingBox();
	}
	vec3 location = host->GetCameraLocation();
	Coords axes = CameraAxes(host->GetCameraRotation());
	RootView.Setup(location, CameraWorldToView(axes, location), axes, false, 0, {}, vec4(0.0f, 0.0f, 0.0f, 1.0f));
	RootView.Process();
	RootView.DrawCoronas();
	Stats.LightMapsThisFrame += LevelLights(level).MapsBuilt - mapsBefore;
}

void RenderSubsystem::DrawEditorScene()
{
	// The counters are the editor frame's own, as the game's are its frame's.
	Stats.ViewsThisFrame = Stats.SurfacesThisFrame = Stats.ActorsThisFrame = Stats.LightMapsThisFrame = 0;
	if (RenderHost* host = Host())
		Device->Brightness = host->GetBrightness();
	DrawScene();
}

// Does its own Lock and Unlock, so it must not be called inside another frame. It replaces the
// device's brightness, which DrawGame sets again from the host.
void RenderSubsystem::DrawVideoFrame(const TextureInfo& picture, const TextureInfo* background)
{
	Device->Brightness = 0.4f;
	Device->Lock(vec4(0.5f, 0.5f, 0.5f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f), nullptr, nullptr);
	SetupCanvas();
	Device->SetSceneFrame(&Canvas.CanvasFrame);
	// The viewport in whole canvas units. It serves as both target and clip, so the picture is
	// stretched over the viewport and nothing is cut.
	CanvasRect r{ 0.0f, 0.0f, std::trunc(Canvas.CanvasFrame.FX / float(Canvas.UIScale)), std::trunc(Canvas.CanvasFrame.FY / float(Canvas.UIScale)) };
	// DrawTileRect takes a modifiable description, so it works on a copy of the caller's.
	TextureInfo info = picture;
	DrawTileRect(info, r, { 0.0f, 0.0f, float(info.USize), float(info.VSize) }, r, ScenePolyFlag::TwoSided, 1.0f, vec4(1.0f, 1.0f, 1.0f, 1.0f),
		vec4(0.0f, 0.0f, 0.0f, 0.0f));
	if (background)
	{
		TextureInfo over = *background;
		DrawTileRect(over, r, { 0.0f, 0.0f, float(over.USize), float(over.VSize) }, r, ScenePolyFlag::TwoSided | PolyFlag::AlphaBlend,
			1.0f, vec4(1.0f, 1.0f, 1.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f));
	}
	Device->DrawScreenFlash();
	Device->Unlock(true);
}

void RenderSubsystem::ResetForNewLevel()
{
	// The device is flushed even when there is no level.
	Device->Flush(true);
	RenderHost* host = Host();
	// Without a level there is no light cache to empty.
	if (ULevel* level = host ? host->GetLevel() : nullptr)
		LevelLights(level).Reset();
}

void RenderSubsystem::UpdateTexture(UTexture* texture)
{
	// The stamp makes repeated calls cheap: a texture shared by many surfaces, or drawn again on
	// the canvas after the scene, advances only on the first call.
	if (!texture || texture->UpdateFrame == Clock.FrameCounter)
		return;
	texture->Update(Clock.DeltaTime);
	texture->UpdateFrame = Clock.FrameCounter;
}

UTexture* RenderSubsystem::CurrentFrame(UTexture* texture)
{
	UTexture* current = texture ? texture->AnimCurrent().Get() : nullptr;
	return current ? current : texture;
}

void RenderSubsystem::GetTextureInfo(TextureInfo& info, UTexture* texture)
{
	info.CacheID = reinterpret_cast<uint64_t>(texture);
	info.Texture = texture;
	// For a null texture only the cache ID and the pointer are set; the other fields keep what the
	// caller put there.
	if (!texture)
		return;
	// Describe replaces the whole structure, so the caller's pan is saved and put back. The
	// caller's palette returns only if the texture brings none.
	float uPan = info.UPan, vPan = info.VPan;
	const Color* palette = info.Palette;
	info = Describe(texture, true);
	info.UPan = uPan;
	info.VPan = vPan;
	if (!info.Palette)
		info.Palette = palette;
	info.UScale = info.VScale = texture->DrawScale();
}

void RenderSubsystem::GetSurfaceTextureInfo(TextureInfo& info, const BspSurface& surface, UTexture* texture, float panSpeedU,
	float panSpeedV)
{
	GetTextureInfo(info, texture);
	// Replaces the pan that GetTextureInfo preserved. With PanU 32, a pan speed of 1 and
	// AutoPanTime at 64 (one second), UPan is -32 - 64 = -96 on an automatically panning surface.
	info.UPan = -float(surface.PanU);
	info.VPan = -float(surface.PanV);
	if (surface.PolyFlags & ScenePolyFlag::PanU)
		info.UPan -= panSpeedU * Clock.AutoPanTime;
	if (surface.PolyFlags & ScenePolyFlag::PanV)
		info.VPan -= panSpeedV * Clock.AutoPanTime;
}

// Follows the same arithmetic as GetSurfaceTextureInfo, with the pan and flags taken from a brush
// polygon.
void RenderSubsystem::GetPolyTextureInfo(TextureInfo& info, const BspPolygon& poly, UTexture* texture, float panSpeedU, float panSpeedV)
{
	GetTextureInfo(info, texture);
	info.UPan = -float(poly.PanU);
	info.VPan = -float(poly.PanV);
	if (poly.PolyFlags & ScenePolyFlag::PanU)
		info.UPan -= panSpeedU * Clock.AutoPanTime;
	if (poly.PolyFlags & ScenePolyFlag::PanV)
		info.VPan -= panSpeedV * Clock.AutoPanTime;
}

void RenderSubsystem::DrawStats()
{
	RenderHost* host = Host();
	if (!host)
		return;
	// Counted on every call, even with all displays off, so the rate is current once it is turned
	// on.
	Stats.FramesThisSecond++;
	uint64_t now = host->GetClockMicroseconds();
	// True on the first call, which reports 1 FPS, and then once at least a full second has
	// passed.
	if (Stats.FPSTime == 0 || now - Stats.FPSTime > 999999)
	{
		Stats.FPS = Stats.FramesThisSecond;
		Stats.FPSTime = now;
		Stats.FramesThisSecond = 0;
	}
	UCanvas* canvas = host->GetCanvas();
	// The canvas's small font, else the font the scripts drew with last.
	UFont* noticeFont = canvas ? canvas->SmallFont().Get() : nullptr;
	if (!noticeFont && canvas)
		noticeFont = canvas->Font().Get();
	DrawNotice(noticeFont, now);
	if (Display.ShowRenderStats || Display.ShowTimedemo || IsDeusEx(Game()))
	{
		ULevel* level = host->GetLevel();
		GC::Stats gc = GC::GetStats();
		Array<std::string> lines;
		lines.push_back(std::to_string(Stats.FPS) + " FPS");
		lines.push_back(std::to_string(level ? level->Actors.size() : 0) + " actors");
		lines.push_back(std::to_string(gc.ObjectCount) + " GC objects");
		// Shifting by 20 divides by 1048576: 5242880 bytes show as 5.
		lines.push_back(std::to_string(gc.ByteTotal >> 20) + " mb memory used");
		lines.push_back(std::to_string(Stats.ViewsThisFrame) + " visible frames");
		lines.push_back(std::to_string(Stats.SurfacesThisFrame) + " visible surfaces");
		lines.push_back(std::to_string(Stats.ActorsThisFrame) + " visible actors");
		lines.push_back(std::to_string(Stats.LightMapsThisFrame) + " lightmaps updated");
		if (canvas)
			DrawRightAlignedLines(canvas->SmallFont(), lines);
	}
	if (Display.ShowAudioStats)
	{
		Array<std::string> lines;
		if (UVeltrinAudioDevice* audio = host->GetAudioDevice())
			audio->GetChannelStats(lines);
		UFont* font = canvas ? canvas->SmallFont().Get() : nullptr;
		if (!font)
			return;
		float y = 64.0f;
		for (const std::string& line : lines)
		{
			// DrawText moves the cursor it is given, so each line starts from fresh variables and
			// only yl, the line's height, carries over into y.
			float curX = 16.0f, curY = y, xl = 0.0f, yl = 0.0f;
			DrawText(font, curX, curY, xl, yl, vec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 0.0f, 0.0f, 100000.0f, 100000.0f, false, line,
				PolyFlag::Masked | PolyFlag::NoSmooth, false, false);
			y += yl;
		}
	}
}

void RenderSubsystem::ShowNotice(const std::string& text)
{
	Notice = text;
	// Zero restarts the timing, so a new notice replaces the old one and gets its full time.
	NoticeUntil = 0;
}

void RenderSubsystem::DrawNotice(UFont* font, uint64_t now)
{
	// Without a font the countdown does not start, so the notice waits until it can be drawn.
	if (Notice.empty() || !font)
		return;
	// The notice shows for five seconds from the first frame that draws it.
	constexpr uint64_t showMicroseconds = 5000000;
	// If the first drawing is at 2000000, the notice shows while the clock is below 7000000 and is
	// cleared by the first call from then on.
	if (NoticeUntil == 0)
		NoticeUntil = now + showMicroseconds;
	if (now >= NoticeUntil)
	{
		Notice.clear();
		return;
	}
	// Over a black band a little larger than the text, so that it reads over whatever the heads-up display
	// and the console drew there (it comes after both).
	float s = static_cast<float>(Canvas.UIScale);
	vec2 size = GetTextSize(font, Notice, 0.0f, 0.0f);
	// The device takes pixels, so the band is scaled here, while DrawText below takes canvas
	// units. The band leaves 4 units beside the text and 2 above and below it. At scale 2, a text
	// 100 units wide gets a band 216 pixels wide starting at 24.
	Device->DrawTile(nullptr, 0, 12.0f * s, 14.0f * s, (size.x + 8.0f) * s, (size.y + 4.0f) * s, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f,
		vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f));
	float curX = 16.0f, curY = 16.0f, xl = 0.0f, yl = 0.0f;
	DrawText(font, curX, curY, xl, yl, vec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 0.0f, 0.0f, 100000.0f, 100000.0f, false, Notice,
		PolyFlag::Masked | PolyFlag::NoSmooth, false, false);
}

void RenderSubsystem::DrawRightAlignedLines(UFont* font, const Array<std::string>& lines)
{
	if (!font)
		return;
	RenderHost* host = Host();
	UViewport* viewport = host ? host->GetViewport() : nullptr;
	float right = float(viewport ? viewport->SizeX : 0) / float(Canvas.UIScale);
	// DrawText leaves CurY below the line it drew; the overlay keeps its own y and moves it by one line
	// height per line.
	float y = 180.0f;
	for (const std::string& line : lines)
	{
		float curX = right - GetTextSize(font, line, 0.0f, 0.0f).x - 16.0f, curY = y, xl = 0.0f, yl = 0.0f;
		DrawText(font, curX, curY, xl, yl, vec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 0.0f, 0.0f, 100000.0f, 100000.0f, false, line,
			PolyFlag::Masked | PolyFlag::NoSmooth, false, false);
		y += yl;
	}
}

void RenderSubsystem::DrawCollisionDebug()
{
	RenderHost* host = Host();
	const BspNode* node = host ? host->GetCollisionDebugNode() : nullptr;
	if (!node)
		return;
	ULevel* level = host->GetLevel();
	UModel* model = level ? level->Model : nullptr;
	Array<std::string> lines;
	lines.push_back("BspNode CollisionBound: " + std::to_string(node->CollisionBound));
	lines.push_back("BspNode Surface: " + std::to_string(node->Surface));
	// The surface may be null, without a model for instance; the texture line is then left out.
	const BspSurface* surface = model ? model->SurfaceAt(node->Surface) : nullptr;
	if (surface && surface->Texture)
		lines.push_back("BspNode Texture: " + surface->Texture->Name.ToString());
	char plane[200];
	std::snprintf(plane, sizeof(plane), "BspNode Plane: (%f, %f, %f, %f)", node->Plane.x, node->Plane.y, node->Plane.z, node->Plane.w);
	lines.push_back(plane);
	// Without a model, a default-constructed box is printed.
	BoundingBox bound = model ? model->GetNodeCollisionBound(*node) : BoundingBox();
	lines.push_back("BspNode Bound Min: (" + Vec3Text(bound.Min) + ")");
	lines.push_back("BspNode Bound Max: (" + Vec3Text(bound.Max) + ")");
	lines.push_back("HitNormal: (" + Vec3Text(host->GetHitNormal()) + ")");
	lines.push_back("HitLocation: (" + Vec3Text(host->GetHitLocation()) + ")");
	if (UCanvas* canvas = host->GetCanvas())
		DrawRightAlignedLines(canvas->MedFont(), lines);
}
