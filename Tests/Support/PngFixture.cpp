/*
 * Builds PNG files for tests and decodes them with libpng to give reference results. An image of
 * unfiltered packed rows is filtered line by line, compressed to a zlib stream and wrapped in
 * chunks; each of these stages can also be called on its own, and DeflateWriter builds a deflate
 * stream bit by bit. Random images come from a seed, so a test can repeat them. A second route
 * lets libpng write the file, and two decoders read files to RGBA through different libpng
 * interfaces. The last functions read and write RGB pictures as PPM and write them as PNG.
 */
#include "PngFixture.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <cstdio>
#include <stdexcept>

unsigned PngTestImage::Channels() const
{
	// Types 0 (gray) and 3 (palette index) have one sample per pixel and take the default branch.
	switch (ColorType)
	{
	case 2: return 3;
	case 4: return 2;
	case 6: return 4;
	default: return 1;
	}
}

namespace
{
	// Each pass is { first x, first y, x step, y step }. The second pass, { 4, 0, 8, 8 }, takes
	// the pixels at x = 4, 12, 20 and so on in rows 0, 8, 16 and so on.
	constexpr unsigned Adam7[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 }, { 0, 2, 2, 4 },
		{ 1, 0, 2, 2 }, { 0, 1, 1, 2 } };

	uint32_t PassSize(uint32_t size, unsigned start, unsigned step)
	{
		// Rounds up, so a partly filled last step still counts: size 5, start 4, step 8 gives (1 +
		// 7) / 8 = 1. The comparison also keeps the unsigned subtraction from wrapping when the
		// image ends before the first pixel of the pass.
		return size > start ? (size - start + step - 1) / step : 0;
	}

	unsigned GetBits(const uint8_t* row, size_t bit, unsigned count)
	{
		// Bit 0 is the top bit of the byte, as PNG packs the leftmost pixel highest. For bit 2 and
		// count 2 the shift is 4. The field must lie within one byte, which holds for samples of
		// 1, 2 and 4 bits.
		return (row[bit / 8] >> (8 - count - bit % 8)) & ((1u << count) - 1);
	}

	void SetBits(uint8_t* row, size_t bit, unsigned count, unsigned value)
	{
		// Only sets bits and clears none, so the target field must still be zero and value must
		// fit in count bits. Callers start from zero-filled rows for this reason.
		row[bit / 8] |= uint8_t(value << (8 - count - bit % 8));
	}

	// Copies pixel x of one row to pixel dx of another.
	void CopyPixel(const PngTestImage& image, const uint8_t* src, uint32_t x, uint8_t* dst, uint32_t dx)
	{
		unsigned bpp = image.BitsPerPixel();
		// Pixels of whole bytes are copied as they are; smaller ones share a byte with their
		// neighbours and must be moved as a bit field.
		if (bpp >= 8)
			std::memcpy(dst + size_t(dx) * (bpp / 8), src + size_t(x) * (bpp / 8), bpp / 8);
		else
			SetBits(dst, size_t(dx) * bpp, bpp, GetBits(src, size_t(x) * bpp, bpp));
	}

	// The predicted byte for PNG filter types 1 to 4 from the bytes to the left (a), above (b) and
	// above left (c). Type 0 and unknown types predict 0, which leaves the line unchanged.
	uint8_t Predict(unsigned type, int a, int b, int c)
	{
		switch (type)
		{
		case 1: return uint8_t(a);
		case 2: return uint8_t(b);
		case 3: return uint8_t((a + b) / 2);
		case 4:
		{
			// Paeth: picks the neighbour nearest to a + b - c, with ties going to a, then b. For a
			// = 10, b = 20, c = 15, p is 15 and the distances are 5, 5 and 0, so c is chosen. The
			// ints matter, because p can be negative or above 255.
			int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
			return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
		}
		default: return 0;
		}
	}

	// Appends the filter type byte and the filtered line. Both line and prev hold unfiltered
	// bytes, and bw is the distance in bytes to the pixel on the left. A null prev means the first
	// line of an image or pass, whose upper neighbours count as 0.
	void FilterLine(std::vector<uint8_t>& out, const uint8_t* line, const uint8_t* prev, size_t length, size_t bw, uint8_t type)
	{
		out.push_back(type);
		for (size_t i = 0; i < length; i++)
		{
			int a = i >= bw ? line[i - bw] : 0;
			int b = prev ? prev[i] : 0;
			int c = prev && i >= bw ? prev[i - bw] : 0;
			// The difference wraps modulo 256, and a decoder undoes it with a wrapping addition: 5
			// - 10 is stored as 251, and 251 + 10 gives 5 again.
			out.push_back(uint8_t(line[i] - Predict(type, a, b, c)));
		}
	}

	void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value)
	{
		for (int shift = 24; shift >= 0; shift -= 8)
			out.push_back(uint8_t(value >> shift));
	}

	std::vector<uint8_t> StoredStream(const std::vector<uint8_t>& data)
	{
		// The zlib header: deflate with a 32 KB window. Read as a big-endian number, the two bytes
		// must be a multiple of 31, and 0x7801 is 31 * 991.
		std::vector<uint8_t> out = { 0x78, 0x01 };
		size_t pos = 0;
		// The body runs at least once, so empty data still yields the final block that a deflate
		// stream needs.
		do
		{
			// A stored block holds its length in 16 bits, followed by the complement. 70000 bytes
			// become a block of 65535 and a final one of 4465.
			size_t length = std::min<size_t>(data.size() - pos, 65535);
			bool final = pos + length == data.size();
			// Bit 0 is the final flag and the two type bits are 0 for stored. The rest pads to a
			// byte boundary, and since stored blocks also end on one, whole bytes are enough here.
			out.push_back(final ? 1 : 0);
			out.push_back(uint8_t(length));
			out.push_back(uint8_t(length >> 8));
			out.push_back(uint8_t(~length));
			out.push_back(uint8_t(~length >> 8));
			out.insert(out.end(), data.begin() + pos, data.begin() + pos + length);
			pos += length;
		} while (pos < data.size());
		// The checksum covers the uncompressed data and is big-endian, unlike the block lengths.
		AppendBigEndian32(out, uint32_t(adler32(adler32(0, nullptr, 0), data.data(), uInt(data.size()))));
		return out;
	}

	std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& data, int strategy)
	{
		z_stream stream = {};
		if (deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, strategy) != Z_OK)
			throw std::runtime_error("deflateInit2 failed");
		// With room for deflateBound bytes, a single deflate call with Z_FINISH can complete the
		// stream, so anything but Z_STREAM_END is an error.
		std::vector<uint8_t> out(deflateBound(&stream, uLong(data.size())));
		stream.next_in = const_cast<Bytef*>(data.data());
		stream.avail_in = uInt(data.size());
		stream.next_out = out.data();
		stream.avail_out = uInt(out.size());
		int result = deflate(&stream, Z_FINISH);
		// The stream is closed before the result is tested, so the throw below does not leak
		// zlib's state.
		out.resize(stream.total_out);
		deflateEnd(&stream);
		if (result != Z_STREAM_END)
			throw std::runtime_error("deflate failed");
		return out;
	}
}

PngTestImage MakeBlankPngImage(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace)
{
	PngTestImage image;
	image.Width = width;
	image.Height = height;
	image.BitDepth = bitDepth;
	image.ColorType = colorType;
	image.Interlace = interlace;
	image.Rows.assign(image.RowBytes() * height, 0);
	return image;
}

PngTestImage MakeRandomPngImage(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace,
	uint32_t seed, unsigned paletteSize)
{
	PngTestImage image = MakeBlankPngImage(width, height, bitDepth, colorType, interlace);

	// Mostly repeated samples with random changes: compressible, so the encoder makes Huffman blocks.
	uint32_t state = seed * 2654435761u + 1;
	// A xorshift generator: the same seed and arguments give the same image on each run.
	auto next = [&state]() {
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		return state;
	};
	const unsigned channels = image.Channels();
	// Palette images draw indices below paletteSize, so each index has an entry when the palette
	// has that many.
	const uint32_t limit = colorType == 3 ? paletteSize : (1u << bitDepth);
	std::vector<uint32_t> previous(channels, 0);
	for (uint32_t y = 0; y < height; y++)
	{
		uint8_t* row = image.Rows.data() + y * image.RowBytes();
		for (uint32_t x = 0; x < width; x++)
		{
			for (unsigned c = 0; c < channels; c++)
			{
				// About one sample in four gets a new value; the others repeat the last value of
				// their channel, also across row ends.
				if (next() % 4 == 0)
					previous[c] = next() % limit;
				// Position of the sample in bits from the row start. With one channel of 2 bits, x
				// = 3 gives bit 6, the lowest two bits of byte 0. 16-bit samples are stored high
				// byte first.
				size_t bit = (size_t(x) * channels + c) * bitDepth;
				if (bitDepth == 16)
				{
					row[bit / 8] = uint8_t(previous[c] >> 8);
					row[bit / 8 + 1] = uint8_t(previous[c]);
				}
				else if (bitDepth == 8)
					row[bit / 8] = uint8_t(previous[c]);
				else
					SetBits(row, bit, bitDepth, previous[c]);
			}
		}
	}
	return image;
}

std::vector<uint8_t> FilterPngImage(const PngTestImage& image, const std::function<uint8_t(size_t line)>& filterForLine)
{
	// Without a callback the filters cycle through all five types, starting with 3, 4, 0, 1, 2, so
	// five lines are enough to use each one.
	auto filterOf = [&](size_t line) { return filterForLine ? filterForLine(line) : uint8_t((line + 3) % 5); };
	// Filters work on bytes, so pixels smaller than a byte use a distance of 1: 1 bit gives (1 +
	// 7) / 8 = 1, 24 bits give 3.
	const size_t bw = (image.BitsPerPixel() + 7) / 8;
	std::vector<uint8_t> out;
	size_t lineNumber = 0;
	if (image.Interlace == 0)
	{
		for (uint32_t y = 0; y < image.Height; y++)
		{
			const uint8_t* line = image.Rows.data() + y * image.RowBytes();
			const uint8_t* prev = y ? line - image.RowBytes() : nullptr;
			FilterLine(out, line, prev, image.RowBytes(), bw, filterOf(lineNumber++));
		}
		return out;
	}
	for (const auto& pass : Adam7)
	{
		uint32_t w = PassSize(image.Width, pass[0], pass[2]);
		uint32_t h = PassSize(image.Height, pass[1], pass[3]);
		// An empty pass adds nothing, not even filter type bytes. A 1x1 image has pixels in the
		// first pass only.
		if (!w || !h)
			continue;
		size_t lineBytes = image.RowBytes(w);
		// Each pass is gathered as a small image of its own, with pixels packed anew. The lines
		// must stay unfiltered because the next line is predicted from them.
		std::vector<uint8_t> lines(lineBytes * h, 0);
		for (uint32_t py = 0; py < h; py++)
		{
			const uint8_t* src = image.Rows.data() + size_t(pass[1] + py * pass[3]) * image.RowBytes();
			for (uint32_t px = 0; px < w; px++)
				CopyPixel(image, src, pass[0] + px * pass[2], lines.data() + py * lineBytes, px);
		}
		for (uint32_t py = 0; py < h; py++)
		{
			const uint8_t* line = lines.data() + py * lineBytes;
			// The first line of each pass has no line above it, but lineNumber runs on through the
			// passes, so filterForLine sees numbers counted over the whole stream.
			FilterLine(out, line, py ? line - lineBytes : nullptr, lineBytes, bw, filterOf(lineNumber++));
		}
	}
	return out;
}

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data, DeflateBlocks blocks)
{
	std::vector<uint8_t> out;
	switch (blocks)
	{
	case DeflateBlocks::Stored:
		return StoredStream(data);
	case DeflateBlocks::Fixed:
		out = ZlibStream(data, Z_FIXED);
		break;
	case DeflateBlocks::Dynamic:
		out = ZlibStream(data, Z_DEFAULT_STRATEGY);
		break;
	case DeflateBlocks::Any:
		return ZlibStream(data, Z_DEFAULT_STRATEGY);
	}
	// Byte 2 is the first after the zlib header: bit 0 is the final flag, bits 1 and 2 the block
	// type, 1 for fixed and 2 for dynamic codes. 0x05 gives type 2. zlib picks the type by size,
	// so the request can fail, and only the first block is checked.
	unsigned type = (out.at(2) >> 1) & 3;
	if (type != (blocks == DeflateBlocks::Fixed ? 1u : 2u))
		throw std::runtime_error("zlib chose another kind of deflate block for this data");
	return out;
}

// Appends count bits, lowest first, filling each byte from bit 0 upwards. On an empty writer,
// Bits(1, 1).Bits(2, 2) gives the byte 0x05.
DeflateWriter& DeflateWriter::Bits(uint32_t value, unsigned count)
{
	for (unsigned i = 0; i < count; i++, Count++)
	{
		if (Count % 8 == 0)
			Bytes.push_back(0);
		Bytes.back() |= uint8_t(((value >> i) & 1) << (Count % 8));
	}
	return *this;
}

// Huffman codes go highest bit first, the reverse of other deflate fields, so each bit is passed
// to Bits on its own.
DeflateWriter& DeflateWriter::Code(uint32_t code, unsigned length)
{
	for (unsigned i = length; i > 0; i--)
		Bits((code >> (i - 1)) & 1, 1);
	return *this;
}

// The fixed code of deflate: 0 to 143 in 8 bits, 144 to 255 in 9, 256 to 279 in 7 and the rest in
// 8. Symbol 256, the end of a block, is seven zero bits.
DeflateWriter& DeflateWriter::FixedLiteral(unsigned symbol)
{
	if (symbol < 144)
		return Code(0x30 + symbol, 8);
	if (symbol < 256)
		return Code(0x190 + symbol - 144, 9);
	if (symbol < 280)
		return Code(symbol - 256, 7);
	return Code(0xc0 + symbol - 280, 8);
}

DeflateWriter& DeflateWriter::DynamicHeader(bool final, unsigned literalCount, unsigned distanceCount,
	const std::vector<uint8_t>& codeLengthLengths, const std::vector<std::pair<unsigned, unsigned>>& instructions)
{
	// Deflate stores the lengths of the code length code in this order. codeLengthLengths itself
	// is indexed by symbol and needs 19 entries, or at() throws.
	static const uint8_t order[19] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
	Bits(final ? 1 : 0, 1).Bits(2, 2);
	// The counts are stored less their minimums of 257, 1 and 4. All 19 lengths are written,
	// without dropping zeros at the end.
	Bits(literalCount - 257, 5).Bits(distanceCount - 1, 5).Bits(19 - 4, 4);
	for (uint8_t symbol : order)
		Bits(codeLengthLengths.at(symbol), 3);
	std::vector<uint32_t> codes = CanonicalCodes(codeLengthLengths);
	// Each instruction is a code length symbol with its raw extra bits. Symbol 16 repeats the
	// previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18 writes 11 to 138, so { 18, 0 }
	// stands for 11 zeros. The sum is not checked against literalCount + distanceCount.
	for (const auto& [symbol, extra] : instructions)
	{
		Code(codes.at(symbol), codeLengthLengths.at(symbol));
		if (symbol >= 16)
			Bits(extra, symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
	}
	return *this;
}

// Puts the zlib header before the bits written so far. No Adler-32 is added, so a caller that
// wants one appends it.
std::vector<uint8_t> DeflateWriter::Zlib() const
{
	std::vector<uint8_t> out(Bytes.size() + 2);
	out[0] = 0x78;
	out[1] = 0x01;
	std::copy(Bytes.begin(), Bytes.end(), out.begin() + 2);
	return out;
}

// Assigns codes by length, then by symbol, as deflate requires. Lengths { 2, 1, 3, 3 } give the
// first codes 0, 2 and 6 for lengths 1, 2 and 3, so the symbols get 10, 0, 110 and 111 in binary.
// Lengths must be at most 15; a length of 0 means an unused symbol, whose code stays 0.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths)
{
	unsigned count[16] = {};
	for (uint8_t length : lengths)
		count[length]++;
	// Unused symbols take no code space; counted here, they would shift all the codes.
	count[0] = 0;
	uint32_t next[16] = {};
	for (unsigned bits = 1, code = 0; bits < 16; bits++)
	{
		code = (code + count[bits - 1]) << 1;
		next[bits] = code;
	}
	std::vector<uint32_t> codes(lengths.size(), 0);
	for (size_t i = 0; i < lengths.size(); i++)
	{
		if (lengths[i])
			codes[i] = next[lengths[i]]++;
	}
	return codes;
}

PngFileBuilder::PngFileBuilder()
{
	Bytes = { 137, 80, 78, 71, 13, 10, 26, 10 };
}

PngFileBuilder& PngFileBuilder::Header(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace)
{
	std::vector<uint8_t> data;
	AppendBigEndian32(data, width);
	AppendBigEndian32(data, height);
	// The two zeros are the compression and filter methods, the only values PNG defines. The other
	// fields are written unchecked.
	data.insert(data.end(), { bitDepth, colorType, 0, 0, interlace });
	return Chunk("IHDR", data);
}

PngFileBuilder& PngFileBuilder::Chunk(const std::string& type, const std::vector<uint8_t>& data)
{
	AppendBigEndian32(Bytes, uint32_t(data.size()));
	// The CRC covers the type and the data but not the length, so it starts here.
	size_t start = Bytes.size();
	Bytes.insert(Bytes.end(), type.begin(), type.end());
	Bytes.insert(Bytes.end(), data.begin(), data.end());
	AppendBigEndian32(Bytes, uint32_t(crc32(0, Bytes.data() + start, uInt(Bytes.size() - start))));
	return *this;
}

// The extra chunks go between IHDR and the first IDAT, where a palette has to be. idatSize must be
// above 0, since the loop advances by it: a stream of 100 bytes with idatSize 40 gives chunks of
// 40, 40 and 20.
std::vector<uint8_t> EncodePngFile(const PngTestImage& image, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
	DeflateBlocks blocks, size_t idatSize)
{
	PngFileBuilder file;
	file.Header(image.Width, image.Height, image.BitDepth, image.ColorType, image.Interlace);
	for (const auto& chunk : chunks)
		file.Chunk(chunk.first, chunk.second);
	std::vector<uint8_t> stream = ZlibCompress(FilterPngImage(image), blocks);
	for (size_t pos = 0; pos < stream.size(); pos += idatSize)
	{
		size_t length = std::min(idatSize, stream.size() - pos);
		file.Chunk("IDAT", std::vector<uint8_t>(stream.begin() + pos, stream.begin() + pos + length));
	}
	return file.End().Bytes;
}

namespace
{
	void AppendToVector(png_structp png, png_bytep data, png_size_t length)
	{
		auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
		out->insert(out->end(), data, data + length);
	}

	void WriteWithLibpng(png_structp png, png_infop info, const PngTestImage& image, const std::vector<uint8_t>& palette,
		std::vector<uint8_t>& out, std::vector<png_bytep>& rows)
	{
		png_set_write_fn(png, &out, AppendToVector, nullptr);
		png_set_IHDR(png, info, image.Width, image.Height, image.BitDepth, image.ColorType,
			image.Interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		std::vector<png_color> entries(palette.size() / 3);
		for (size_t i = 0; i < entries.size(); i++)
			entries[i] = { palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2] };
		if (!entries.empty())
			png_set_PLTE(png, info, entries.data(), int(entries.size()));
		// Writes the header chunks, so IHDR and the palette must be set before it. png_write_image
		// then takes full rows and makes the interlace passes itself.
		png_write_info(png, info);
		png_write_image(png, rows.data());
		png_write_end(png, info);
	}
}

std::vector<uint8_t> EncodePngWithLibpng(const PngTestImage& image, const std::vector<uint8_t>& palette)
{
	std::vector<uint8_t> out;
	std::vector<png_bytep> rows(image.Height);
	// The rows point into the image, which must outlive the write. The cast is needed because
	// libpng takes non-const row pointers.
	for (uint32_t y = 0; y < image.Height; y++)
		rows[y] = const_cast<png_bytep>(image.Rows.data() + y * image.RowBytes());

	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	if (!info)
	{
		png_destroy_write_struct(&png, nullptr);
		throw std::runtime_error("libpng could not start writing");
	}
	// libpng reports errors by jumping back here; no object is made between here and the jump.
	if (setjmp(png_jmpbuf(png)))
	{
		png_destroy_write_struct(&png, &info);
		throw std::runtime_error("libpng could not write the image");
	}
	WriteWithLibpng(png, info, image, palette, out, rows);
	png_destroy_write_struct(&png, &info);
	return out;
}

PngReferenceResult DecodePngWithLibpng(const std::vector<uint8_t>& file)
{
	PngReferenceResult result;
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
	{
		result.Error = image.message;
		return result;
	}
	// Asks for 8-bit RGBA whatever the file holds, so the result has four bytes per pixel.
	image.format = PNG_FORMAT_RGBA;
	result.Width = image.width;
	result.Height = image.height;
	result.Rgba.resize(PNG_IMAGE_SIZE(image));
	if (!png_image_finish_read(&image, nullptr, result.Rgba.data(), 0, nullptr))
	{
		// The message lives inside image, so it is copied out first.
		result.Error = image.message;
		result.Rgba.clear();
		png_image_free(&image);
		return result;
	}
	result.Ok = true;
	return result;
}

namespace
{
	struct MemoryReader
	{
		const std::vector<uint8_t>* File;
		size_t Pos;
	};

	void ReadFromMemory(png_structp png, png_bytep data, png_size_t length)
	{
		auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
		// Compares with the bytes left instead of adding to Pos, which could overflow. png_error
		// does not return, so the copy below runs only when the data suffices.
		if (length > reader->File->size() - reader->Pos)
			png_error(png, "Read past the end of the data");
		std::memcpy(data, reader->File->data() + reader->Pos, length);
		reader->Pos += length;
	}

	// libpng requires that an error handler does not return. This one stores the text in the
	// result's Error, then jumps to the setjmp in DecodePngWithLibpngTransforms.
	void KeepErrorMessage(png_structp png, png_const_charp message)
	{
		*static_cast<std::string*>(png_get_error_ptr(png)) = message;
		png_longjmp(png, 1);
	}

	void IgnoreWarning(png_structp, png_const_charp) {}

	void ReadWithTransforms(png_structp png, png_infop info, MemoryReader& reader, PngReferenceResult& result,
		std::vector<png_bytep>& rows)
	{
		png_set_read_fn(png, &reader, ReadFromMemory);
		png_read_info(png, info);
		// Expands palettes to RGB, small gray samples to 8 bits and tRNS to alpha. With the next
		// calls each pixel ends up as four bytes: 16-bit samples keep their high byte, gray is
		// tripled, and an opaque alpha is added where there is none.
		png_set_expand(png);
		png_set_strip_16(png);
		png_set_gray_to_rgb(png);
		png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
		png_set_interlace_handling(png);
		// Must follow the transform requests, as it makes them take effect for the rows read
		// below.
		png_read_update_info(png, info);
		result.Width = png_get_image_width(png, info);
		result.Height = png_get_image_height(png, info);
		result.Rgba.resize(size_t(result.Width) * result.Height * 4);
		rows.resize(result.Height);
		for (uint32_t y = 0; y < result.Height; y++)
			rows[y] = result.Rgba.data() + size_t(y) * result.Width * 4;
		png_read_image(png, rows.data());
		// Reads on to the end of the file, so an error that libpng raises in the chunks after the
		// image also fails the decode.
		png_read_end(png, nullptr);
	}
}

PngReferenceResult DecodePngWithLibpngTransforms(const std::vector<uint8_t>& file)
{
	// The result, reader and rows are made before setjmp, so they are still valid after a jump.
	// The error text is written into the result itself.
	PngReferenceResult result;
	MemoryReader reader = { &file, 0 };
	std::vector<png_bytep> rows;
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &result.Error, KeepErrorMessage, IgnoreWarning);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	if (!info)
	{
		png_destroy_read_struct(&png, nullptr, nullptr);
		result.Error = "libpng could not start reading";
		return result;
	}
	// libpng reports errors by jumping back here; no object is made between here and the jump.
	if (setjmp(png_jmpbuf(png)))
	{
		png_destroy_read_struct(&png, &info, nullptr);
		// Drops rows decoded before the error, so a failed result carries no partial pixels.
		result.Rgba.clear();
		return result;
	}
	ReadWithTransforms(png, info, reader, result, rows);
	png_destroy_read_struct(&png, &info, nullptr);
	result.Ok = true;
	return result;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	if (!file)
		throw std::runtime_error("Could not open " + path);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

namespace
{
	void WriteWholeFile(const std::string& path, const void* data, size_t size)
	{
		FILE* out = fopen(path.c_str(), "wb");
		bool written = out && fwrite(data, 1, size, out) == size;
		// Closing can fail when buffered bytes are flushed, so its result counts too. fclose
		// stands first in the condition so that the file is closed even after a short write.
		if (out)
			written = fclose(out) == 0 && written;
		if (!written)
			throw std::runtime_error("cannot write " + path);
	}
}

void WriteRgbPpmFile(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
	std::string file = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
	file.reserve(file.size() + pixels.size() * 3);
	// Pixels are 0xRRGGBB and the top byte is ignored: 0x00FF8000 becomes FF 80 00.
	for (uint32_t p : pixels)
		file.append({ char(p >> 16 & 0xFF), char(p >> 8 & 0xFF), char(p & 0xFF) });
	WriteWholeFile(path, file.data(), file.size());
}

RgbPicture ReadRgbPpmFile(const std::string& path)
{
	std::vector<uint8_t> bytes = ReadFileBytes(path);
	std::istringstream in(std::string(bytes.begin(), bytes.end()));
	std::string magic;
	int maxValue = 0;
	RgbPicture picture;
	in >> magic >> picture.Width >> picture.Height >> maxValue;
	// Exactly one whitespace byte separates the header from the samples. Skipping more could
	// swallow samples that happen to have whitespace values.
	in.get();
	size_t start = in ? size_t(in.tellg()) : bytes.size();
	// Negative sizes count as 0, so they cannot turn into a huge count. The data must then match
	// the size exactly; missing and extra bytes are both refused.
	size_t count = size_t(std::max(picture.Width, 0)) * size_t(std::max(picture.Height, 0));
	if (magic != "P6" || maxValue != 255 || bytes.size() - start != count * 3)
		throw std::runtime_error(path + " is no binary PPM file of 8-bit samples");
	picture.Pixels.resize(count);
	for (size_t i = 0; i < count; i++)
	{
		const uint8_t* p = &bytes[start + i * 3];
		picture.Pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
	}
	return picture;
}

// pixels must hold width * height entries, because the encoder derives its row pointers from the
// height and not from the size of Rows.
void WriteRgbPngFile(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
	PngTestImage image;
	image.Width = width;
	image.Height = height;
	image.ColorType = 2;
	image.Rows.reserve(pixels.size() * 3);
	for (uint32_t p : pixels)
	{
		image.Rows.push_back(uint8_t(p >> 16));
		image.Rows.push_back(uint8_t(p >> 8));
		image.Rows.push_back(uint8_t(p));
	}
	std::vector<uint8_t> file = EncodePngWithLibpng(image);
	WriteWholeFile(path, file.data(), file.size());
}
