#include "Render/RenderSubsystem.h"
#include "Render/SceneView.h"
#include "Render/ScenePolyFlags.h"

#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Level/UModel.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Whether t is among the first n textures of the chain from first.
	bool AmongFirst(UTexture* first, int32_t n, UTexture* t)
	{
		UTexture* counted = first;
		for (int32_t i = 0; i < n && counted; i++, counted = counted->AnimNext())
		{
			if (counted == t)
				return true;
		}
		return false;
	}

	// The textures of an animation chain from its first, counted once each: the count ends at a null
	// link, back at the first, or at a texture already counted (a loop that does not pass the first).
	// Chains are a few frames long, so looking back over the counted ones costs nothing.
	int32_t ChainLength(UTexture* first)
	{
		int32_t n = 1;
		for (UTexture* t = first->AnimNext(); t && !AmongFirst(first, n, t); t = t->AnimNext())
			n++;
		return n;
	}

	// The frame a sprite animated once shows: as far along the chain as the actor is through its life.
	UTexture* LifeFrame(UActor* actor, UTexture* first)
	{
		int32_t n = ChainLength(first);
		float lifeSpan = actor->LifeSpan();
		float defaultLifeSpan = actor->Class ? actor->Class->Value<float>(PropOffsets_Actor.LifeSpan) : 0.0f;
		// Without a default life the sprite has no clock to run by and shows its first frame.
		float f = defaultLifeSpan != 0.0f ? 1.0f - lifeSpan / defaultLifeSpan : 0.0f;
		float k = f > 1.0f ? float(n) : (f < 0.0f ? 0.0f : float(n) * f);
		int32_t steps = int32_t(std::floor(k));
		UTexture* frame = first;
		for (int32_t i = 0; i < steps && frame; i++)
			frame = frame->AnimNext();
		return frame;
	}
}

void SceneView::DrawSprite(UActor* actor)
{
	UTexture* texture = actor->Texture();
	if (!texture)
		return;
	Renderer->UpdateTexture(texture);
	UTexture* frame = actor->DrawType() == 7 ? LifeFrame(actor, texture) : RenderSubsystem::CurrentFrame(texture);
	if (!frame || frame->Mips.empty())
		return;
	Renderer->UpdateTexture(frame);
	TextureInfo info = FillTextureInfo(frame);
	info.bRealtimeChanged = frame->TextureChanged;
	frame->TextureChanged = false;

	uint8_t style = actor->Style();
	uint32_t flags = ScenePolyFlag::TwoSided | (style == 3 ? PolyFlag::Translucent : style == 4 ? PolyFlag::Modulated : 0);
	if (actor->bNoSmooth())
		flags |= PolyFlag::NoSmooth;
	if (frame->bMasked())
		flags |= PolyFlag::Masked;
	flags |= frame->Value<uint32_t>(PropOffsets_Texture.bInvisible);
	if (flags & PolyFlag::Invisible)
		return;

	float w = float(frame->Mips[0].USize), h = float(frame->Mips[0].VSize);
	float s = actor->DrawScale() * 0.5f;
	vec3 right = ViewCoords.YAxis * (w * s);
	vec3 up = ViewCoords.ZAxis * (h * s);
	vec3 at = actor->Location();
	float glow = std::clamp(actor->ScaleGlow(), 0.0f, 1.0f);
	GouraudVertex quad[4];
	const vec3 corners[4] = { at - right - up, at + right - up, at + right + up, at - right + up };
	const float uv[4][2] = { { 0.0f, 0.0f }, { w, 0.0f }, { w, h }, { 0.0f, h } };
	for (int i = 0; i < 4; i++)
	{
		quad[i].Point = corners[i];
		quad[i].Light = vec3(glow);
		quad[i].U = uv[i][0];
		quad[i].V = uv[i][1];
		quad[i].Fog = vec4(0.0f, 0.0f, 0.0f, 0.0f);
	}
	{
		FrameTimer timer(Renderer->Times, &FrameTimes::DrawCalls);
		Device->DrawGouraudPolygon(&info, quad, 4, flags);
	}
	Renderer->Stats.ActorsThisFrame++;
}

void SceneView::DrawDecals(const BspNode& node)
{
	for (const DecalAttachment& decal : node.Decals)
	{
		UTexture* texture = decal.Decal ? decal.Decal->Texture().Get() : nullptr;
		if (!texture)
			continue;
		Renderer->UpdateTexture(texture);
		UTexture* frame = RenderSubsystem::CurrentFrame(texture);
		Renderer->UpdateTexture(frame);
		TextureInfo info = FillTextureInfo(frame);
		uint64_t count = std::min(decal.Vertices.size(), decal.TexCoords.size());
		if (count < 3)
			continue;
		Array<GouraudVertex>& vertices = Renderer->Scratch.DecalVertices;
		if (vertices.size() < count)
			vertices.resize(count);
		for (uint64_t i = 0; i < count; i++)
		{
			// One unit toward the eye, so the decal lies over its surface.
			vertices[i].Point = decal.Vertices[i] - ViewCoords.XAxis;
			vertices[i].Light = vec3(1.0f);
			vertices[i].U = decal.TexCoords[i].x;
			vertices[i].V = decal.TexCoords[i].y;
			vertices[i].Fog = vec4(0.0f, 0.0f, 0.0f, 0.0f);
		}
		Device->DrawGouraudPolygon(&info, vertices.data(), int32_t(count), PolyFlag::Modulated);
	}
}
