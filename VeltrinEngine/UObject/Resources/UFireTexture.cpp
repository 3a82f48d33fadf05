/*
 * Runs a fire effect in the 8-bit picture of a texture. Step first lets the entries of Sparks act
 * in order: some write heat straight into the picture, others append moving particles to
 * DynamicSparks. It then moves and draws those particles, and last blurs and fades the whole
 * picture through a lookup table, so the heat drawn in one step is the input of the next. Load and
 * Save carry the sparks but not the particles.
 */
#include "UObject/Resources/UTexture.h"

#include "Utils/NativeRandom.h"
#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Level/UModelRecords.h"

#include <algorithm>
#include <cmath>

// The fire draws from the process-wide native generator, one draw per random value in the order the
// spark rules make them, so a run with the same generator state draws the same fire.
namespace
{
	constexpr int64_t RandomMax = NativeRandom::Modulus; // the generator's values lie below it
	constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;
	// One byte angle unit: 360 / 256 degrees.
	constexpr float ByteAngleDegrees = 1.40625f;

	// The product needs 64 bits. The division truncates, so with a Modulus of at least 128 the
	// highest draw, Modulus - 1, gives 254 and 255 does not occur.
	uint8_t RandomByte()
	{
		return static_cast<uint8_t>((int64_t(NativeRandom::Next()) * 255 + 127) / RandomMax);
	}

	float RandomFraction()
	{
		return RandomByte() / 255.0f;
	}

	// A parameter byte p scales a random byte b to 0 .. p.
	int32_t SpreadOf(uint8_t b, uint8_t p)
	{
		// Adding 128 rounds to nearest: p = 100 and b = 128 give 12928 / 256 = 50.
		return (int32_t(p) * b + 128) / 256;
	}

	// A coordinate wrapped once into 0 .. size - 1; it may still lie outside for far positions.
	int32_t WrapOnce(int32_t value, int32_t size)
	{
		// With size 64, -3 becomes 61 and 64 becomes 0, but 130 becomes 66, which the caller still
		// has to reject.
		if (value < 0)
			return value + size;
		if (value >= size)
			return value - size;
		return value;
	}

	void Plot(TextureMip& picture, float x, float y, uint8_t heat)
	{
		// The cast truncates toward zero, so -0.4 lands in column 0 instead of wrapping to the
		// last one. A position still outside after one wrap is dropped by the test below.
		int32_t px = WrapOnce(static_cast<int32_t>(x), picture.USize);
		int32_t py = WrapOnce(static_cast<int32_t>(y), picture.VSize);
		if (px >= 0 && px < picture.USize && py >= 0 && py < picture.VSize)
			picture.Data[px + uint64_t(py) * picture.USize] = heat;
	}
}

void UFireTexture::Load(ObjectStream& stream)
{
	UFractalTexture::Load(stream);
	if (stream.Failed())
		return;
	Sparks.clear();
	// Sparks are read and written as raw memory, so the field order and size of Spark are the file
	// format.
	ReadRecords(stream, Sparks, stream.ReadIndex(), sizeof(Spark), [](ObjectStream& s, Spark& spark) { s.ReadBytes(&spark, sizeof(Spark)); });
}

void UFireTexture::Save(ObjectStreamWriter& writer)
{
	UTexture::Save(writer);
	writer.WriteIndex(CountOf(Sparks));
	writer.WriteBytes(Sparks.data(), Sparks.size() * sizeof(Spark));
}

// The caller draws b1 and b2 as separate declarations, because C++ leaves the order of two draws
// inside one argument list open. The modulo keeps the dot inside the picture.
void UFireTexture::RandomDot(const Spark& spark, TextureMip& picture, uint8_t b1, uint8_t b2, uint8_t heat)
{
	int32_t x = (spark.X + SpreadOf(b1, spark.ArgA)) % picture.USize;
	int32_t y = (spark.Y + SpreadOf(b2, spark.ArgB)) % picture.VSize;
	picture.Data[x + uint64_t(y) * picture.USize] = heat;
}

// Draws a jagged line of ArgC dots half a unit apart: ArgC = 40 gives a length of 20 and 40 dots.
// The draw for the angle is spent even when ArgC is 0.
void UFireTexture::Bolt(const Spark& spark, TextureMip& picture)
{
	float angle = RandomByte() * ByteAngleDegrees * DegreesToRadians;
	float c = std::cos(angle), s = std::sin(angle);
	float length = spark.ArgC * 0.5f;
	if (length == 0.0f)
		return;
	float fx = spark.X + 0.5f, fy = spark.Y + 0.5f;
	int32_t heat = spark.Heat;
	for (float u = 0.0f; u < length; u += 0.5f)
	{
		// Heat falls linearly to a quarter along the line: a spark of heat 200 starts at 200 and
		// has 125 halfway.
		uint8_t value = static_cast<uint8_t>(static_cast<int32_t>(u / length * (heat / 4 - heat) + heat + 0.5f));
		Plot(picture, c * u + fx, s * u + fy, value);
		// The jitter of up to one pixel is added to the origin itself, so it accumulates and the
		// line wanders.
		fx += static_cast<float>(NativeRandom::Next() * 2.0 / RandomMax - 1.0);
		fy += static_cast<float>(NativeRandom::Next() * 2.0 / RandomMax - 1.0);
	}
}

// Sets neither Decay nor Life; the caller sets the one its kind uses through DynamicSparks.back()
// directly afterwards. For kind 0, vx is a heading in radians and vy its change per step.
void UFireTexture::Emit(const Spark& spark, int32_t kind, float vx, float vy)
{
	SparkParticle particle;
	particle.Kind = kind;
	particle.X = spark.X + 0.5f;
	particle.Y = spark.Y + 0.5f;
	particle.VX = vx;
	particle.VY = vy;
	particle.Heat = spark.Heat;
	DynamicSparks.push_back(particle);
}

void UFireTexture::StepSpark(Spark& spark, TextureMip& picture, bool allowed)
{
	int32_t w = picture.USize, h = picture.VSize;
	switch (spark.Type)
	{
	case 0:
	{
		// Drawn before the bounds test, so a spark outside the picture uses up a random value as
		// well.
		uint8_t b = RandomByte();
		if (spark.X < w && spark.Y < h)
			picture.Data[spark.X + uint64_t(spark.Y) * w] = b;
		break;
	}
	case 2:
	{
		uint8_t b1 = RandomByte(), b2 = RandomByte();
		RandomDot(spark, picture, b1, b2, spark.Heat);
		// The sum wraps as a byte, so the dot pulses: heat 250 with ArgD 10 continues at 4.
		spark.Heat = static_cast<uint8_t>(spark.Heat + spark.ArgD);
		break;
	}
	case 3:
	{
		uint8_t b1 = RandomByte(), b2 = RandomByte();
		if (spark.Heat > spark.ArgC)
			RandomDot(spark, picture, b1, b2, spark.Heat);
		// Here an overflow restarts the heat at a random value instead of wrapping, and dots
		// appear only while the heat is above ArgC.
		if (spark.Heat + spark.ArgD > 255)
			spark.Heat = RandomByte();
		else
			spark.Heat = static_cast<uint8_t>(spark.Heat + spark.ArgD);
		break;
	}
	case 4:
		// The test of allowed comes first, so no random value is drawn while the limit is reached.
		// This holds for the other emitting types with a chance too.
		if (allowed && RandomByte() < 128)
		{
			float vx = 2.0f * RandomFraction() - 1.0f;
			float vy = 2.0f * RandomFraction() - 1.0f;
			Emit(spark, 1, vx, vy);
			DynamicSparks.back().Decay = 5;
		}
		break;
	case 5:
		if (allowed && RandomByte() < 128)
		{
			Emit(spark, 1, 2.0f * RandomFraction() - 1.0f, -0.5f);
			DynamicSparks.back().Decay = 5;
		}
		break;
	case 6:
		if (allowed && RandomByte() < 64)
		{
			Emit(spark, 2, RandomFraction() - 0.5f, 0.0f);
			DynamicSparks.back().Life = 50;
		}
		break;
	case 7:
		if (allowed && RandomByte() < 64)
		{
			Emit(spark, 2, 0.5f + 0.5f * RandomFraction(), -0.1f);
			DynamicSparks.back().Life = spark.ArgC;
		}
		break;
	case 8:
		if (allowed && RandomByte() < 64)
		{
			Emit(spark, 2, -0.5f - 0.5f * RandomFraction(), -0.1f);
			DynamicSparks.back().Life = spark.ArgC;
		}
		break;
	case 13:
		if (allowed && RandomByte() < 64)
		{
			// The bytes count as signed: 64 gives a speed of 0.5 and 192 gives -0.5.
			Emit(spark, 1, static_cast<int8_t>(spark.ArgA) / 128.0f, static_cast<int8_t>(spark.ArgB) / 128.0f);
			DynamicSparks.back().Decay = spark.ArgD;
		}
		break;
	case 25:
		if (RandomByte() >= spark.ArgD)
			Bolt(spark, picture);
		break;
	case 26:
		if (allowed)
		{
			Emit(spark, 0, spark.ArgA * ByteAngleDegrees * DegreesToRadians, spark.ArgD * 0.0625f * ByteAngleDegrees * DegreesToRadians);
			DynamicSparks.back().Life = spark.ArgB;
		}
		// The heading advances even when no particle could be emitted.
		spark.ArgA = static_cast<uint8_t>(spark.ArgA + spark.ArgC);
		break;
	default:
	{
		uint8_t b1 = RandomByte(), b2 = RandomByte();
		RandomDot(spark, picture, b1, b2, spark.Heat);
		break;
	}
	}
}

void UFireTexture::StepParticles(TextureMip& picture)
{
	for (uint64_t j = 0; j < DynamicSparks.size(); j++)
	{
		SparkParticle& p = DynamicSparks[j];
		bool remove = false;
		switch (p.Kind)
		{
		case 1:
			// Cools before drawing: heat 200 with Decay 5 is drawn 39 times, from 195 down to 5.
			p.Heat -= p.Decay;
			remove = p.Heat <= 0;
			if (!remove)
			{
				Plot(picture, p.X, p.Y, static_cast<uint8_t>(p.Heat));
				p.X += p.VX;
				p.Y += p.VY;
			}
			break;
		case 2:
			// Counts down before the test, so a Life of 50 draws 49 dots; kind 0 tests first and
			// draws 50.
			p.Life--;
			remove = p.Life == 0;
			if (!remove)
			{
				Plot(picture, p.X, p.Y, static_cast<uint8_t>(p.Heat));
				p.X += 0.5f * p.VX;
				p.Y += 0.5f * p.VY;
				p.VY = std::min(p.VY + 0.025f, 1.0f);
			}
			break;
		case 0:
			remove = p.Life == 0;
			if (!remove)
			{
				Plot(picture, p.X, p.Y, static_cast<uint8_t>(p.Heat));
				p.X += 0.5f * std::sin(p.VX);
				p.Y += 0.5f * std::cos(p.VX);
				p.VX += p.VY;
				p.Life--;
			}
			break;
		default:
			break;
		}
		// The last particle takes the slot and is next updated in the following step.
		if (remove)
		{
			p = DynamicSparks.back();
			DynamicSparks.pop_back();
		}
	}
}

void UFireTexture::BuildFadeTable(int32_t renderHeat)
{
	FadeTableHeat = renderHeat;
	for (int j = 0; j < 1024; j++)
	{
		// The index is the sum of four pixels, at most 1020. A sum of 400 at renderHeat 175 gives
		// 100 + 1 - 5 = 96; at 239 the result is the plain average.
		float v = j * 0.25f + 1.0f - (255 - renderHeat) * 0.0625f;
		FadeTable[j] = v > 255.0f ? 255 : v < 0.0f ? 0 : static_cast<uint8_t>(v);
	}
}

// When rising, output row k is made from rows k + 1 and k + 2, which moves the picture up by one
// row per step. The result goes to WorkBuffer first, because later rows still need the old pixels.
void UFireTexture::Spread(TextureMip& picture, bool rising)
{
	int32_t w = picture.USize, h = picture.VSize;
	const uint8_t* pixels = picture.Data.data();
	WorkBuffer.resize(uint64_t(w) * h);
	int32_t r0 = rising ? 1 : 0;
	for (int32_t k = 0; k < h; k++)
	{
		const uint8_t* row = pixels + uint64_t((r0 + k) % h) * w;
		const uint8_t* next = pixels + uint64_t((r0 + k + 1) % h) * w;
		uint8_t* out = WorkBuffer.data() + uint64_t(k) * w;
		for (int32_t x = 0; x < w; x++)
		{
			// Neighbours wrap across the row; a row of one pixel is its own neighbour.
			int32_t left = x == 0 ? w - 1 : x - 1;
			int32_t right = x + 1 == w ? 0 : x + 1;
			out[x] = FadeTable[row[left] + row[x] + row[right] + next[x]];
		}
	}
	std::copy(WorkBuffer.data(), WorkBuffer.data() + WorkBuffer.size(), picture.Data.data());
}

void UFireTexture::Step()
{
	TextureMip* picture = PictureToDraw();
	if (!picture)
		return;

	int32_t limit = Value<int32_t>(PropOffsets_FireTexture.SparksLimit);
	for (uint64_t i = 0; i < Sparks.size(); i++)
	{
		// Tested anew for each spark, since the one before may have added a particle. The sparks
		// count too: a limit of 64 with 10 sparks leaves room for 54 particles.
		bool allowed = int64_t(Sparks.size() + DynamicSparks.size()) < limit;
		StepSpark(Sparks[i], *picture, allowed);
	}
	StepParticles(*picture);

	int32_t renderHeat = Value<uint8_t>(PropOffsets_FireTexture.RenderHeat);
	if (renderHeat != FadeTableHeat)
		BuildFadeTable(renderHeat);
	Spread(*picture, BoolValue(PropOffsets_FireTexture.bRising));
	TextureChanged = true;
}
