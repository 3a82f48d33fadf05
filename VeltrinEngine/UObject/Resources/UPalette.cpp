#include "UObject/Resources/UPalette.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Level/UModelRecords.h"

namespace
{
	// Colours of files up to version 65 have no meaningful alpha.
	constexpr int LastVersionWithoutAlpha = 65;
	// 3 x 257^2: above any distance of two colours, so the first colour is always taken.
	constexpr int32_t NoDistance = 198147;
}

void UPalette::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	Colors.clear();
	// Colours are four bytes each, stored as the file has them: a whole palette is one copy. A count past the
	// end of the object reads colour by colour up to the end, which raises.
	int32_t count = stream.ReadIndex();
	if (count > 0 && int64_t(count) * 4 <= stream.BytesLeft())
	{
		Colors.resize(static_cast<uint64_t>(count));
		stream.ReadBytes(Colors.data(), int64_t(count) * 4);
	}
	else
		ReadRecords(stream, Colors, count, 4, [](ObjectStream& s, Color& color) { s.ReadBytes(&color, 4); });
	if (stream.GetVersion() <= LastVersionWithoutAlpha)
	{
		for (Color& color : Colors)
			color.A = 255;
	}
}

void UPalette::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	writer.WriteIndex(CountOf(Colors));
	writer.WriteBytes(Colors.data(), Colors.size() * 4);
}

int32_t UPalette::BestMatch(uint8_t r, uint8_t g, uint8_t b) const
{
	int32_t best = 0;
	int32_t bestDistance = NoDistance;
	for (uint64_t i = 0; i < Colors.size(); i++)
	{
		const Color& color = Colors[i];
		int32_t dr = int32_t(r) - color.R, dg = int32_t(g) - color.G, db = int32_t(b) - color.B;
		int32_t distance = dr * dr + dg * dg + db * db;
		if (distance < bestDistance)
		{
			best = static_cast<int32_t>(i);
			bestDistance = distance;
			if (distance == 0)
				break;
		}
	}
	return best;
}
