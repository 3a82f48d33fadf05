// The CPU half of a texture upload, as both devices run it before a device call: the choice between the
// texture's levels and the white fallback, the size of every level's conversion and the conversions of the
// levels and of a rectangle, for every format code the devices convert (each block code also decoded).
//
// Input: the format byte (its code among the codes below; bit 7 the decoding converter, bit 6 masked),
// the texture's USize and VSize (32 bits each), the mip count byte, then each mip: USize, VSize (32 bits
// each), its byte count (16 bits) and its bytes; then a rectangle of level 0 (four 16-bit values). A
// palette of 256 colours is made from the format byte; bit 5 leaves it out.

#include "FuzzSupport.h"

#include "RenderDevice/OpenGL/GLTextureUploader.h"
#include "RenderDevice/OpenGL/GLUploadManager.h"
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/TextureConversion.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
	const uint32_t Codes[] = { 0, 5, 53, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14 };

	// The most a converted level may take for each byte of its mip: four output bytes a paletted texel, a
	// decoded BC1 block of 8 bytes gives 64.
	constexpr size_t MaxBytesPerMipByte = 8;

	struct Reader
	{
		const uint8_t* Data;
		size_t Size;
		size_t At = 0;

		uint32_t Take(int bytes)
		{
			uint32_t value = 0;
			for (int i = 0; i < bytes; i++, At++)
				value |= uint32_t(At < Size ? Data[At] : 0) << (8 * i);
			return value;
		}
	};

	// Converts every level a device writes, and checks it is sized by the level's own bytes.
	void ConvertLevels(const TextureFormatRule& rule, const TextureInfo& info, bool masked)
	{
		for (int i = 0; i < info.NumMips; i++)
		{
			const TextureMip& mip = info.Mips[i];
			if (mip.Data.size() == 0)
				continue;
			int width, height;
			GetMipLevelSize(info.USize, info.VSize, i, width, height);
			size_t bytes = GetConvertedSize(rule, 0, 0, width, height);
			fuzz::Check(bytes <= MaxBytesPerMipByte * mip.Data.size(), "a level's upload is sized by the bytes its mip holds");
			std::vector<uint8_t> out(bytes);
			ConvertTextureRect(rule, out.data(), mip, 0, 0, width, height, info.Palette, masked);
		}
	}

	// A rectangle of level 0 as the devices' rectangle updates take it.
	void ConvertRect(const TextureFormatRule& rule, const TextureInfo& info, int x, int y, int width, int height)
	{
		const TextureMip& mip = info.Mips[0];
		int64_t right = int64_t(x) + width, bottom = int64_t(y) + height;
		if (x < 0 || y < 0 || width <= 0 || height <= 0 || right > mip.USize || bottom > mip.VSize || right > info.USize || bottom > info.VSize)
			return;
		if (rule.Layout == TexelLayout::BlockCompressed)
			AlignToBlocks(std::min(mip.USize, info.USize), std::min(mip.VSize, info.VSize), x, y, width, height);
		fuzz::Check(width > 0 && height > 0 && x + width <= info.USize && y + height <= info.VSize, "a widened rectangle stays inside level 0");
		size_t bytes = GetConvertedSize(rule, x, y, width, height);
		fuzz::Check(bytes <= MaxBytesPerMipByte * mip.Data.size(), "a rectangle's upload is sized by the bytes of level 0");
		std::vector<uint8_t> out(bytes);
		ConvertTextureRect(rule, out.data(), mip, x, y, width, height, info.Palette, false);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	Reader in{ data, size };
	uint32_t selector = in.Take(1);
	uint32_t code = Codes[(selector & 31) % (sizeof(Codes) / sizeof(Codes[0]))];
	bool decoded = (selector & 0x80) != 0;
	bool masked = (selector & 0x40) != 0;
	std::vector<Color> palette(256);
	for (size_t i = 0; i < palette.size(); i++)
		palette[i] = Color{ uint8_t(i), uint8_t(i * 3 + selector), uint8_t(255 - i), uint8_t(i ^ selector) };

	TextureInfo info;
	info.Format = code;
	info.USize = int32_t(in.Take(4));
	info.VSize = int32_t(in.Take(4));
	std::vector<TextureMip> mips(in.Take(1) % 16);
	for (TextureMip& mip : mips)
	{
		mip.USize = int32_t(in.Take(4));
		mip.VSize = int32_t(in.Take(4));
		size_t count = std::min<size_t>(in.Take(2), size - std::min(size, in.At));
		Array<uint8_t> bytes;
		bytes.AssignValues(data + in.At, count);
		in.At += count;
		mip.Data = MappedBytes(std::move(bytes));
	}
	info.NumMips = int32_t(mips.size());
	info.Mips = mips.empty() ? nullptr : mips.data();
	info.Palette = (selector & 0x20) ? nullptr : palette.data();
	int x = int16_t(in.Take(2)), y = int16_t(in.Take(2)), width = int16_t(in.Take(2)), height = int16_t(in.Take(2));

	const GLTextureUploader* converter = decoded ? GLTextureUploader::GetDecodingUploader(code) : GLTextureUploader::GetUploader(code);
	if (!converter)
		return 0;
	const TextureFormatRule& rule = converter->GetRule();
	// The OpenGL device's layout: the white fallback, or storage of the texture's checked size.
	GLTextureLayout layout = GetGLTextureLayout(info, converter);
	bool drawable = info.USize > 0 && info.VSize > 0 && info.USize <= GLMaxTextureSize && info.VSize <= GLMaxTextureSize &&
		CanDrawMips(rule, info.Mips, info.NumMips, info.USize, info.VSize);
	fuzz::Check(drawable == (layout.Uploader != nullptr), "the layout is the white fallback exactly when the mips cannot be drawn");
	if (!drawable)
		return 0;
	fuzz::Check(layout.Width >= info.USize && layout.Height >= info.VSize && layout.Levels == info.NumMips + layout.LevelOffset,
		"the storage holds every level");
	ConvertLevels(rule, info, masked);
	ConvertRect(rule, info, x, y, width, height);
	return 0;
}
