/*
 * Draws the coronas of lights as translucent tiles centred on their projected positions.
 * DrawCoronas gives the device a frame with identity transforms, while DrawCorona projects with
 * the view's own Frame, so the tile coordinates are already in screen space when they reach the
 * device.
 */
#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowRenderer.h"

#include <cmath>

namespace
{
	// The brightness of a light at full LightBrightness.
	constexpr float FullBrightness = 104.00004f;

	// The colour of a corona: its light's hue and saturation at full brightness.
	vec3 CoronaColor(uint8_t hue, uint8_t saturation)
	{
		const float b = FullBrightness;
		if (saturation > 249)
			return vec3(b / 255.0f);
		float x = float(saturation) * 0.4f;
		if (x > 32.0f)
			x += 2.0f;
		// The last two factors nearly cancel, so whiteness is about x: saturation 100 gives 40 + 2
		// = 42 against a full 104. Saturation 0 leaves the pure hue, and values above 249 returned
		// white earlier.
		float whiteness = x * b * 0.009615385f;
		// Splits the hue circle into thirds of 85 steps. Within a third, f moves from 0 towards 1
		// while p falls, z rises and q stays lowest; hue 0 with saturation 0 gives red at about
		// 0.41.
		float h = float(hue) * 0.011764706f;
		float f = h - std::floor(h);
		float g = 1.0f - f;
		float p = (f * whiteness + g * b) / 255.0f;
		float q = whiteness / 255.0f;
		float z = (f * b + g * whiteness) / 255.0f;
		if (hue <= 84)
			return vec3(p, z, q);
		if (hue <= 169)
			return vec3(q, p, z);
		return vec3(z, q, p);
	}
}

void SceneView::DrawCoronas()
{
	// Coronas are tiles placed in screen space: the frame keeps the viewport and projection only.
	SceneFrame screen = Frame;
	screen.ObjectToWorld = mat4::identity();
	screen.WorldToView = mat4::identity();
	Device->SetSceneFrame(&screen);
	for (UActor* actor : Coronas)
		DrawCorona(actor);
}

void SceneView::DrawCorona(UActor* actor)
{
	UTexture* skin = actor->Skin();
	if (!actor->bCorona() || !skin)
		return;
	RenderHost* host = Renderer->Host();
	ULevel* level = host ? host->GetLevel() : nullptr;
	vec3 location = actor->Location();
	// A blocked line from the light to the camera hides the whole corona; there is no partial
	// fade.
	if (level && host && level->Hash.FastTrace(nullptr, false, true, true, location, host->GetCameraLocation()))
		return;
	vec4 p = Frame.WorldToView * (Frame.ObjectToWorld * vec4(location, 1.0f));
	// Drops points behind the eye or less than one unit ahead before the divide by c.w.
	if (p.z < 1.0f)
		return;
	vec4 c = Frame.Projection * p;
	float x = c.x / c.w * Frame.FX2 + Frame.FX2;
	float y = c.y / c.w * Frame.FY2 + Frame.FY2;
	bool deusEx = IsDeusEx(GameLaunchInfo::Running());
	// Distance plays no part in the size: with DrawScale 1 and Frame.FX 1000 the tile is 800
	// across, or 200 when deusEx is set.
	float size = actor->DrawScale() * Frame.FX * (deusEx ? 0.2f : 0.8f);
	vec3 color = CoronaColor(actor->LightHue(), actor->LightSaturation());
	if (deusEx)
		color = color * 2.5f;

	Renderer->UpdateTexture(skin);
	UTexture* frame = RenderSubsystem::CurrentFrame(skin);
	Renderer->UpdateTexture(frame);
	// The pixels come from the current frame's texture, but the tile's texture extent comes from
	// the first mip of skin.
	TextureInfo info = FillTextureInfo(frame);
	float ul = skin->Mips.empty() ? 0.0f : float(skin->Mips[0].USize);
	float vl = skin->Mips.empty() ? 0.0f : float(skin->Mips[0].VSize);
	Device->DrawTile(&info, PolyFlag::Translucent, x - size / 2.0f, y - size / 2.0f, size, size, 0.0f, 0.0f, ul, vl, 2.0f,
		vec4(color, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f));
}
