/*
 * Tracks a level's lights from frame to frame and finds those near a point. UpdateLights advances
 * LightFrame, gathers the shining actors, stamps those that vary with time and rebuilds the tree;
 * PrepareLight then stamps a light whose settings differ from its stored key. The stamps are frame
 * numbers, so code that remembers when it last computed something can tell by comparison whether a
 * light has changed since. UpdateLights must therefore run before PrepareLight and Query in a
 * frame. Query leaves its answer in the shared Result, which the next query overwrites.
 */
#include "Render/LightCache.h"

#include "Utils/NativeRandom.h"
#include "RenderDevice/RenderDevice.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

#include <algorithm>
#include <cmath>
#include <set>

LightCache& LevelLights(ULevel* level)
{
	if (!level->Lights)
	{
		level->Lights = std::make_shared<LightCache>();
		level->Lights->SetLevel(level);
	}
	return *level->Lights;
}

namespace
{
	// Light effects that change the light's look with time.
	bool IsMovingEffect(uint8_t effect)
	{
		switch (effect)
		{
		case 1: case 2: case 3: case 5: case 6: case 9: case 10: case 16: case 18:
			return true;
		default:
			return false;
		}
	}

	float Coordinate(const vec4& p, int axis)
	{
		return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
	}

	uint32_t PackKeyParams(UActor* light)
	{
		// The effect must stay in bits 8 to 15, where ShapeParams looks for it: type 1 with effect
		// 2 packs to 0x0201 in the low half.
		return uint32_t(light->LightType()) | uint32_t(light->LightEffect()) << 8 | uint32_t(light->LightHue()) << 16 |
			uint32_t(light->LightSaturation()) << 24;
	}

	// The key parameters a light's intensity depends on (its effect); the rest is its colour.
	constexpr uint32_t ShapeParams = 0xFF00;
}

float LightCache::LightRadius(UActor* light)
{
	return (float(light->LightRadius()) + 1.0f) * 25.0f;
}

void LightCache::UpdateLightValue(float deltaSeconds)
{
	// The remainder keeps the phase below 1: from 0.9, a step of 0.25 s adds 0.2 and wraps to 0.1.
	GlowPhase = std::fmod(deltaSeconds * 0.8f + GlowPhase, 1.0f);
	GlowValue = std::sin(GlowPhase * 360.0f * 0.017453292f) * 0.2f + 0.3f;
}

void LightCache::UpdateLights()
{
	LightFrame++;
	Tree.Lights.clear();
	if (!Level)
		return;
	for (UActor* actor : Level->Actors)
	{
		if (!actor || actor->LightType() == 0 || actor->LightBrightness() == 0)
			continue;
		uint8_t type = actor->LightType();
		bool steady = type == 0 || type == 1 || type == 6;
		if (type == 4)
		{
			ULevelInfo* info = Level->Hash.LevelInfo;
			float now = info ? info->TimeSeconds() : 0.0f;
			// The flicker state is drawn again once more than 0.04 s have passed and holds in
			// between, so its rate doesn't follow the frame rate.
			if (now > actor->NextFlickerTime)
			{
				actor->NextFlickerTime = now + 0.04f;
				actor->FlickerOn = NativeRandom::UniformInt(0, 1) != 0;
			}
		}
		uint8_t effect = actor->LightEffect();
		// Effect 4 sweeps with time only when it has a period; without one the beam stands still
		// and its intensities can be kept.
		bool moving = IsMovingEffect(effect) || (effect == 4 && actor->LightPeriod() != 0);
		if (moving || !steady)
			actor->LightChangedStamp = LightFrame;
		// A new shape stamp makes per-texel intensities kept for this light stale. A light that
		// varies by type alone gets just the changed stamp, so those intensities are used again
		// with a new colour.
		if (moving)
			actor->LightShapeStamp = LightFrame;
		Tree.Lights.push_back(actor);
	}
	Tree.Build();
}

void LightCache::PrepareLight(UActor* light)
{
	if (light->LightCheckedStamp == LightFrame)
		return;
	light->LightCheckedStamp = LightFrame;
	vec3 location = light->Location();
	float radius = LightRadius(light);
	uint32_t params = PackKeyParams(light);
	uint8_t brightness = light->LightBrightness();
	if (location == light->LightKeyLocation && radius == light->LightKeyRadius && params == light->LightKeyParams &&
		brightness == light->LightKeyBrightness)
		return;
	// Location, radius and effect decide the intensities; a new hue or brightness skips this
	// stamp. The old key must still be in place here, so it is overwritten afterwards.
	if (location != light->LightKeyLocation || radius != light->LightKeyRadius || (params & ShapeParams) != (light->LightKeyParams & ShapeParams) ||
		light->LightShapeStamp < 0)
		light->LightShapeStamp = LightFrame;
	light->LightKeyLocation = location;
	light->LightKeyRadius = radius;
	light->LightKeyParams = params;
	light->LightKeyBrightness = brightness;
	light->LightChangedStamp = LightFrame;
}

void LightCache::Reset()
{
	VolumetricLights.resize(0);
	LightMaps.clear();
	FogMaps.clear();
	UModel* model = Level ? Level->Model : nullptr;
	if (!model)
		return;
	// The runs in LightActors can name the same light many times; the set keeps one of each.
	std::set<UActor*> lights;
	for (UActor* light : model->LightActors)
	{
		if (light)
			lights.insert(light);
	}
	for (UActor* light : lights)
	{
		if (light->VolumeRadius() != 0)
			VolumetricLights.push_back(light);
	}
}

void LightTree::Build()
{
	size_t n = Lights.size();
	Indices.clear();
	Indices.reserve(n);
	Points.clear();
	for (size_t i = 0; i < n; i++)
	{
		Indices.push_back(int32_t(i));
		Points.push_back(vec4(Lights[i]->Location(), 1.0f));
	}
	// Both halves of a split are gathered here, the high one from 0 and the low one from count,
	// and either may near count entries.
	Scratch.resize(2 * n);
	Nodes.clear();
	Root = BuildNode(0, n);
}

int32_t LightTree::BuildNode(size_t first, size_t count)
{
	if (count == 0)
		return -1;
	LightTreeNode node;
	node.Min = vec3(1.0e30f, 1.0e30f, 1.0e30f);
	node.Max = vec3(-1.0e30f, -1.0e30f, -1.0e30f);
	vec3 sum(0.0f);
	for (size_t i = first; i < first + count; i++)
	{
		int32_t light = Indices[i];
		vec3 p(Points[size_t(light)].x, Points[size_t(light)].y, Points[size_t(light)].z);
		float r = LightCache::LightRadius(Lights[size_t(light)]);
		node.Min = vec3(std::min(node.Min.x, p.x - r), std::min(node.Min.y, p.y - r), std::min(node.Min.z, p.z - r));
		node.Max = vec3(std::max(node.Max.x, p.x + r), std::max(node.Max.y, p.y + r), std::max(node.Max.z, p.z + r));
		sum += p;
	}
	node.Min = node.Min - vec3(0.1f, 0.1f, 0.1f);
	node.Max = node.Max + vec3(0.1f, 0.1f, 0.1f);

	if (count == 1)
		node.LightIndex = Indices[first];
	else
	{
		// Split at the mean along the widest axis that separates the lights; equal sizes keep x, y, z.
		vec3 size = node.Max - node.Min;
		int axes[3] = { 0, 1, 2 };
		std::stable_sort(axes, axes + 3, [&](int a, int b) { return size[a] > size[b]; });
		size_t firstCount = 0;
		for (int axis : axes)
		{
			float mean = sum[axis] / float(count);
			size_t high = 0, low = 0;
			for (size_t i = first; i < first + count; i++)
			{
				int32_t light = Indices[i];
				if (Coordinate(Points[size_t(light)], axis) >= mean)
					Scratch[high++] = light;
				else
					Scratch[count + low++] = light;
			}
			// An axis on which the lights share a coordinate leaves one side empty, so the next
			// axis is tried. For x = 0, 10 and 110 the mean is 40: 110 goes first, then 0 and 10.
			if (high > 0 && low > 0)
			{
				std::copy(Scratch.begin(), Scratch.begin() + long(high), Indices.begin() + long(first));
				std::copy(Scratch.begin() + long(count), Scratch.begin() + long(count + low), Indices.begin() + long(first + high));
				firstCount = high;
				break;
			}
		}
		// Lights at one point can't be separated by position; halving the count leaves both sides
		// nonempty, so the recursion ends.
		if (firstCount == 0)
			firstCount = count / 2;
		node.FirstChild = BuildNode(first, firstCount);
		node.SecondChild = BuildNode(first + firstCount, count - firstCount);
	}
	node.Center = (node.Min + node.Max) * 0.5f;
	node.Extent = (node.Max - node.Min) * 0.5f;
	Nodes.push_back(node);
	return int32_t(Nodes.size() - 1);
}

void LightTree::Query(const vec3& point, float radius)
{
	Result.resize(0);
	if (Root == -1)
		return;
	Visit(Root, point, radius * radius);
}

void LightTree::Visit(int32_t index, const vec3& point, float radiusSquared)
{
	const LightTreeNode& node = Nodes[size_t(index)];
	if (node.LightIndex >= 0)
		Result.push_back(Lights[size_t(node.LightIndex)]);
	for (int32_t child : { node.FirstChild, node.SecondChild })
	{
		if (child < 0)
			continue;
		const LightTreeNode& c = Nodes[size_t(child)];
		float d2 = 0.0f;
		for (int axis = 0; axis < 3; axis++)
		{
			// At most one of the two terms is nonzero, and inside the box both are 0. For a box
			// from 0 to 10, a point at 13 gives 3.
			float d = std::max(0.0f, c.Min[axis] - point[axis]) + std::max(0.0f, point[axis] - c.Max[axis]);
			d2 += d * d;
		}
		if (d2 <= radiusSquared)
			Visit(child, point, radiusSquared);
	}
}
