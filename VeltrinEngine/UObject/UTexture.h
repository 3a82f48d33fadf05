#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"

#include <cstdint>

class UBitmap : public UObject
{
public:
	VE_PROPERTY_ACCESSORS_UBitmap

	using UObject::UObject;
};

// One mip level: its size and its texel bytes in the texture's format.
struct TextureMip
{
	int32_t USize = 0;
	int32_t VSize = 0;
	int32_t UBits = 0;
	int32_t VBits = 0;
	Array<uint8_t> Data;
};

class UTexture : public UBitmap
{
public:
	VE_PROPERTY_ACCESSORS_UTexture

	using UBitmap::UBitmap;

	// The format of Mips: the script property Format, or CompFormat when the compressed mips are used.
	int32_t Format = 0;
	// The mips that drawing uses: a copy of LoadedMips or of CompressedMips.
	Array<TextureMip> Mips;
	Array<TextureMip> LoadedMips;
	Array<TextureMip> CompressedMips;

	// Set by a procedural step that produced new pixels; cleared when the renderer uploads them.
	bool TextureChanged = false;
	// The rendered frame of the last update; -1 makes the first frame update the texture.
	int32_t UpdateFrame = -1;
	// The first update runs the priming steps and then sets it.
	bool Primed = false;
};

class UFractalTexture : public UTexture
{
public:
	using UTexture::UTexture;
};

class UIceTexture : public UFractalTexture
{
public:
	using UFractalTexture::UFractalTexture;
};

// A spark stored with a fire texture: its behaviour, heat, place and four parameters.
struct Spark
{
	uint8_t Type = 0;
	uint8_t Heat = 0;
	uint8_t X = 0;
	uint8_t Y = 0;
	uint8_t ArgA = 0;
	uint8_t ArgB = 0;
	uint8_t ArgC = 0;
	uint8_t ArgD = 0;
};

// A moving particle that a spark emitted while the fire runs.
struct SparkParticle
{
	int32_t Kind = 0;
	float X = 0.0f;
	float Y = 0.0f;
	float VX = 0.0f;
	float VY = 0.0f;
	int32_t Heat = 0;
	uint8_t Life = 0;
	int32_t Decay = 0;
};

class UFireTexture : public UFractalTexture
{
public:
	using UFractalTexture::UFractalTexture;

	// One byte per pixel, sized on the first step.
	Array<uint8_t> WorkBuffer;
	// New heat for each sum of four neighbours, built for the RenderHeat in FadeTableHeat;
	// -1 matches no heat, so the first step builds it.
	uint8_t FadeTable[1024] = {};
	int32_t FadeTableHeat = -1;
	Array<SparkParticle> DynamicSparks;
	Array<Spark> Sparks;
};

// One cell of a water surface.
struct WaterCell
{
	float Height = 0.0f;
	float Velocity = 0.0f;
	float SlopeX = 0.0f;
	float SlopeY = 0.0f;
};

class UWaterTexture : public UFractalTexture
{
public:
	using UFractalTexture::UFractalTexture;

	// The surface before and after one step; CurrentBuffer (0 or 1) selects the latest.
	Array<WaterCell> SimulationBuffers[2];
	int32_t CurrentBuffer = 0;
};

class UWaveTexture : public UWaterTexture
{
public:
	using UWaterTexture::UWaterTexture;
};

class UWetTexture : public UWaterTexture
{
public:
	using UWaterTexture::UWaterTexture;
};

class UScriptedTexture : public UTexture
{
public:
	using UTexture::UTexture;

	// Engine time of the last render; -1.0 lets the first step through.
	double LastRenderTime = -1.0;
};
