#include "Support/PngFixture.h"
#include "VeltrinWidgets/Core/PngDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
	std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
	{
		size_t i = 0;
		while (i < a.size() && i < b.size() && a[i] == b[i])
			i++;
		if (i == a.size() && i == b.size())
			return "";
		if (i == a.size() || i == b.size())
			return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
		return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
	}

	// libpng's simplified API converts 16-bit samples by rounding and applies a file's gamma; the
	// toolkit keeps the high byte and shows the samples as they are.
	bool SimplifiedApiTransformsColours(const std::vector<uint8_t>& file)
	{
		if (file.size() > 24 && file[24] == 16)
			return true;
		for (size_t pos = 8; pos + 12 <= file.size();)
		{
			uint32_t length = uint32_t(file[pos]) << 24 | uint32_t(file[pos + 1]) << 16 | uint32_t(file[pos + 2]) << 8 | file[pos + 3];
			if (std::memcmp(file.data() + pos + 4, "gAMA", 4) == 0 || std::memcmp(file.data() + pos + 4, "IDAT", 4) == 0)
				return std::memcmp(file.data() + pos + 4, "gAMA", 4) == 0 && pos + 12 + 4 <= file.size() &&
					std::abs(int(uint32_t(file[pos + 8]) << 24 | uint32_t(file[pos + 9]) << 16 | uint32_t(file[pos + 10]) << 8 | file[pos + 11]) - 45455) > 10;
			pos += size_t(12) + length;
		}
		return false;
	}
}

// Every PNG installed under /usr/share decodes to the pixels libpng gives, or is refused by both: the
// pixels equal libpng's plain transforms exactly, and its simplified API too unless that API converts
// the colours (16-bit samples, a gamma other than sRGB's).
TEST(PngSystemFiles, MatchLibpng)
{
	namespace fs = std::filesystem;
	std::error_code error;
	size_t checked = 0, colourManaged = 0, refused = 0;
	for (fs::recursive_directory_iterator it("/usr/share", fs::directory_options::skip_permission_denied, error), end;
		 !error && it != end; it.increment(error))
	{
		if (it->is_symlink(error) || !it->is_regular_file(error) || it->path().extension() != ".png")
			continue;
		SCOPED_TRACE(it->path().string());
		std::vector<uint8_t> file = ReadFileBytes(it->path().string());
		PngReferenceResult simplified = DecodePngWithLibpng(file);
		PngReferenceResult plain = DecodePngWithLibpngTransforms(file);
		std::vector<uint8_t> pixels;
		int64_t width = 0, height = 0;
		int code = ReadPngImage(pixels, width, height, file.data(), file.size(), true);
		checked++;
		if (!simplified.Ok)
		{
			EXPECT_NE(code, 0) << "libpng: " << simplified.Error;
			refused++;
			continue;
		}
		ASSERT_EQ(code, 0);
		ASSERT_TRUE(plain.Ok) << plain.Error;
		EXPECT_EQ(width, simplified.Width);
		EXPECT_EQ(height, simplified.Height);
		EXPECT_EQ(FirstDifference(pixels, plain.Rgba), "");
		if (SimplifiedApiTransformsColours(file))
			colourManaged++;
		else
			EXPECT_EQ(FirstDifference(pixels, simplified.Rgba), "");
	}
	std::cout << checked << " files checked, " << colourManaged << " colour-converted by the simplified API, " << refused
			  << " refused" << std::endl;
}
