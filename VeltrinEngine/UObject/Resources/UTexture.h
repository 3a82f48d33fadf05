#pragma once

#include "RenderDevice/TextureMip.h"
#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/Color.h"

#include <cstdint>
#include <string>

class UPalette;

class UBitmap : public UObject
{
public:
	VE_PROPERTY_ACCESSORS_UBitmap

	using UObject::UObject;
};

class UTexture : public UBitmap
{
public:
	VE_PROPERTY_ACCESSORS_UTexture

	using UBitmap::UBitmap;

	// The mips as stored, then the compressed mips when the texture's bHasComp is true. Both sets are kept:
	// Mips takes the stored (palette) mips themselves (StoredMips), and a copy of the compressed ones only
	// when the texture stores no other picture. The renderer takes the compressed set instead where its
	// device uploads CompressedFormat.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// Advances the texture by the frame's elapsed time: the priming steps on the first call, then one step
	// per period of MaxFrameRate (25 per second when not positive), at most 11 per call.
	virtual void Update(float elapsedSeconds);
	// One animation or simulation step: here the AnimNext chain; procedural textures draw a new picture.
	virtual void Step();

	// The format of Mips: the script property Format, or CompFormat when the compressed mips are used.
	int32_t Format = 0;
	// The mips that drawing uses: the stored mips (not copied while nothing draws into them), or a copy of
	// LoadedMips or of CompressedMips.
	Array<TextureMip> Mips;
	// The stored mips when Mips does not hold them; StoredMips gives them either way.
	Array<TextureMip> LoadedMips;
	Array<TextureMip> CompressedMips;
	// The palette mips as the package stored them: Mips while it holds them unchanged, else LoadedMips.
	const Array<TextureMip>& StoredMips() const { return MipsAreStored ? Mips : LoadedMips; }
	// The script property CompFormat when the compressed mips were read (3 is DXT1), else 0.
	int32_t CompressedFormat = 0;

	// Set by a procedural step that produced new pixels; cleared when the renderer uploads them.
	bool TextureChanged = false;
	// The rendered frame of the last update; -1 makes the first frame update the texture.
	int32_t UpdateFrame = -1;
	// The first update runs the priming steps and then sets it.
	bool Primed = false;

	// Mip 0 of Mips when it holds its whole picture (one byte per texel, USize x VSize bytes); null
	// otherwise, so a procedural step or a copy never reaches outside its bytes.
	TextureMip* Picture();

protected:
	// The picture a procedural step draws into: null while the renderer has not taken the last one
	// (TextureChanged), and when there is no whole picture.
	TextureMip* PictureToDraw() { return TextureChanged ? nullptr : Picture(); }

	// The picture of a procedural or script-drawn texture: format 0 and one zeroed mip of UClamp x VClamp
	// texels, keeping the bits of the first stored mip. A size from a damaged package that is not positive
	// or has more than 2^26 texels leaves an empty mip and is logged. The stored mips move to LoadedMips first.
	void MakeBlankPicture();

private:
	// Mips holds the stored mips themselves; a picture drawn into it must first leave them in LoadedMips.
	bool MipsAreStored = false;
};

// The base of the procedural textures: whatever the package stored is replaced by a blank picture that
// the subclass's Step draws.
class UFractalTexture : public UTexture
{
public:
	using UTexture::UTexture;

	void Load(ObjectStream& stream) override;
};

// Shows its source texture when it has one of the same size, else a flat 200.
class UIceTexture : public UFractalTexture
{
public:
	using UFractalTexture::UFractalTexture;

	void Step() override;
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

// A moving particle that a spark emitted while the fire runs. Kind 0 circles (VX and VY hold its angle
// and angle step in radians), kind 1 drifts and cools by Decay, kind 2 falls for Life steps.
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

// A heat field: the sparks inject heat or emit particles each step, then every pixel becomes the heat
// table's value of the sum of four neighbours, so the heat spreads, cools and (with bRising) rises.
class UFireTexture : public UFractalTexture
{
public:
	using UFractalTexture::UFractalTexture;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	void Step() override;

	// One byte per pixel, sized on the first step.
	Array<uint8_t> WorkBuffer;
	// New heat for each sum of four neighbours, built for the RenderHeat in FadeTableHeat;
	// -1 matches no heat, so the first step builds it.
	uint8_t FadeTable[1024] = {};
	int32_t FadeTableHeat = -1;
	Array<SparkParticle> DynamicSparks;
	Array<Spark> Sparks;

private:
	void StepSpark(Spark& spark, TextureMip& picture, bool allowed);
	void RandomDot(const Spark& spark, TextureMip& picture, uint8_t b1, uint8_t b2, uint8_t heat);
	void Bolt(const Spark& spark, TextureMip& picture);
	void Emit(const Spark& spark, int32_t kind, float vx, float vy);
	void StepParticles(TextureMip& picture);
	void BuildFadeTable(int32_t renderHeat);
	void Spread(TextureMip& picture, bool rising);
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

	// Puts the active drops into the surface and advances it by one step.
	void Simulate();
	// The surface shaded by its slope: flat is 255, steeper darkens toward 128.
	void Step() override;

	// The surface before and after one step; CurrentBuffer (0 or 1) selects the latest.
	Array<WaterCell> SimulationBuffers[2];
	int32_t CurrentBuffer = 0;

private:
	void ApplyDrops(int32_t w, int32_t h);
};

// Rings travelling outward from the centre with the level's time; no simulation.
class UWaveTexture : public UWaterTexture
{
public:
	using UWaterTexture::UWaterTexture;

	void Step() override;
};

// Its source texture shifted along each row by the water surface's slope.
class UWetTexture : public UWaterTexture
{
public:
	using UWaterTexture::UWaterTexture;

	void Step() override;
};

class UFont;

// A texture that scripts paint: each step copies its source texture in and asks its NotifyActor to draw
// through the RenderTexture event. Drawing copies palette indices; nothing is filtered or blended.
class UScriptedTexture : public UTexture
{
public:
	using UTexture::UTexture;

	void Load(ObjectStream& stream) override;
	void Step() override;

	void DrawTile(UTexture* texture, bool masked, float x, float y, float xl, float yl, float u, float v, float ul, float vl);
	void DrawText(const std::string& text, UFont* font, float x, float y);
	void DrawColoredText(const std::string& text, UFont* font, Color color, float x, float y);
	void TextSize(const std::string& text, float& xl, float& yl, UFont* font);
	void ReplaceTexture(UTexture* texture);

	// The rectangle copies: every pixel of the destination rectangle takes the nearest source texel of its
	// centre; the masked copy skips texels of 0, the tinted copy writes colorIndex for every other texel.
	void DrawTileOpaque(UTexture* source, float x, float y, float xl, float yl, float u, float v, float ul, float vl);
	void DrawTileMasked(UTexture* source, float x, float y, float xl, float yl, float u, float v, float ul, float vl);
	void DrawTileTinted(UTexture* source, float x, float y, float xl, float yl, float u, float v, float ul, float vl, uint8_t colorIndex);

	// Engine time of the last render; -1.0 lets the first step through.
	double LastRenderTime = -1.0;

private:
	enum class CopyMode { Opaque, Masked, Tinted };
	void CopyRect(CopyMode mode, UTexture* source, float x, float y, float xl, float yl, float u, float v, float ul, float vl, uint8_t colorIndex);
	void DrawGlyphs(const std::string& text, UFont* font, float x, float y, CopyMode mode, uint8_t colorIndex);
};
