/*
 * Builds a small level by hand, with one floor, its light map and one or two lights, and asks the
 * level's light cache for the finished map. The constructor ends with NextFrame, so Request works
 * at once; after changing a light, call NextFrame before the next Request.
 */
#include "Support/LightMapFixture.h"

#include "Render/LightCache.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/GC.h"

#include <cstring>

namespace
{
	UActor* MakeLight(CollisionWorld& world, const char* name, const vec3& location, uint8_t radius, uint8_t hue, bool isStatic)
	{
		UActor* light = world.Spawn("Light", name, location, 0, 0);
		light->LightType() = 1;
		light->LightEffect() = 0;
		light->LightBrightness() = 128;
		light->LightSaturation() = 0;
		light->LightHue() = hue;
		light->LightRadius() = radius;
		light->bStatic() = isStatic;
		light->bNoDelete() = isStatic;
		light->bSpecialLit() = false;
		light->bCorona() = false;
		// The light is added to the level's actor list here, which must happen before NextFrame
		// updates the lights.
		world.Level->Actors.push_back(light);
		return light;
	}
}

LightMapFixture::LightMapFixture(const std::array<uint8_t, 4>& shadowRows, bool dynamicLight)
{
	Model = GC::New<UModel>(NameString("LightMapFloor"), nullptr, ObjectFlags::NoFlags);
	Model->Points.push_back(vec3(0, 0, 0));
	Model->Vectors.push_back(vec3(0, 0, 1));
	Model->Vectors.push_back(vec3(1, 0, 0));
	Model->Vectors.push_back(vec3(0, 1, 0));
	BspSurface floor;
	floor.Base = 0;
	floor.Normal = 0;
	floor.TextureU = 1;
	floor.TextureV = 2;
	floor.LightMap = 0;
	floor.LightMapCentre = vec3(64, 64, 0);
	// The map spans 4 x 32 = 128 units each way, so its corners lie 64 * sqrt(2), about 90.5, from
	// the centre; 91 covers them.
	floor.LightMapRadius = 91;
	Model->Surfaces.push_back(floor);
	LightMap map;
	map.SizeU = map.SizeV = 4;
	map.ScaleU = map.ScaleV = 32.0f;
	map.FirstLight = 0;
	map.Serial = UModel::TakeLightMapSerial();
	Model->LightMaps.push_back(map);
	// Four columns fit in one byte, so each row takes one: 0x05 sets columns 0 and 2.
	for (uint8_t row : shadowRows)
		Model->LightBits.push_back(row);
	World.Level->Model = Model;

	ULevelInfo* zone = World.LevelInfo;
	zone->AmbientBrightness() = 32;
	zone->AmbientSaturation() = 0;
	zone->AmbientHue() = 0;
	// A white static light 64 above the middle of the map (R = 150), a green dynamic one over its corner.
	StaticLight = MakeLight(World, "StaticLight", vec3(64, 64, 64), 5, 0, true);
	// Replaces the 0 set by MakeLight, with which the light would take the colour of its hue.
	StaticLight->LightSaturation() = 255;
	Model->LightActors.push_back(StaticLight);
	// The list starts at FirstLight, 0, and a null entry follows its only light.
	Model->LightActors.push_back(nullptr);
	if (dynamicLight)
		DynamicLight = MakeLight(World, "DynamicLight", vec3(16, 16, 40), 3, 85, false);
	NextFrame();
}

LightCache& LightMapFixture::Cache()
{
	return LevelLights(World.Level);
}

void LightMapFixture::NextFrame()
{
	Cache().UpdateLights();
}

TextureInfo LightMapFixture::Request()
{
	return Cache().GetSurfaceLightMap(Model->Surfaces[0], World.LevelInfo, Model);
}

std::array<float, 4> LightMapFixture::Texel(const TextureInfo& info, int32_t x, int32_t y)
{
	std::array<float, 4> texel{};
	// A map without mips or a position outside it gives four zeros instead of a read out of
	// bounds.
	if (!info.Mips || x < 0 || y < 0 || x >= info.USize || y >= info.VSize)
		return texel;
	// A texel is four floats, 16 bytes: (1, 2) in a map 4 wide starts at (2 * 4 + 1) * 16 = 144.
	std::memcpy(texel.data(), info.Mips[0].Data.data() + (uint64_t(y) * uint64_t(info.USize) + uint64_t(x)) * 16, 16);
	return texel;
}
