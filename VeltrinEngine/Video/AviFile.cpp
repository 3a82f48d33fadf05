/*
 * Parses the chunk tree of a RIFF AVI file into an AviFile: header fields and stream formats are
 * copied out, while movie data stays in the source and is recorded only as offset and size. The
 * bytes come through an AviSource, backed by an open file or a byte vector, which raises an error
 * for a range outside it. AviReader walks the lists recursively, and the kind of list it stands in
 * decides which chunks count there. Streams have to be declared before the movie list, since data
 * chunks are kept only for streams already known.
 */
#include "Video/AviFile.h"

#include "Utils/Exception.h"

#include <cstring>
#include <fstream>

namespace
{
	// Files of the games hold two streams; anything beyond a handful is damage.
	constexpr size_t MaxStreams = 16;
	// "LIST rec " groups inside "movi" are one level deep in practice.
	constexpr int MaxListDepth = 4;

	class FileSource : public AviSource
	{
	public:
		explicit FileSource(const std::string& path) : Path(path), File(path, std::ios::binary)
		{
			if (!File)
				Exception::Throw("Could not open movie file " + path);
			// The length is measured once here; Size() and the range check in Read rely on it
			// afterwards.
			File.seekg(0, std::ios::end);
			std::streamoff end = File.tellg();
			if (end < 0)
				Exception::Throw("Could not read movie file " + path);
			Length = uint64_t(end);
		}
		uint64_t Size() const override { return Length; }
		void Read(uint64_t offset, void* data, size_t size) override
		{
			// Subtracting instead of adding keeps a huge offset or size from wrapping past the
			// check: with Length 100, offset 90 and size 20, 20 > 10 is refused.
			if (offset > Length || size > Length - offset)
				Exception::Throw("Read past the end of movie file " + Path);
			File.seekg(std::streamoff(offset));
			if (!File.read(static_cast<char*>(data), std::streamsize(size)))
				Exception::Throw("Could not read movie file " + Path);
		}

	private:
		std::string Path;
		std::ifstream File;
		uint64_t Length = 0;
	};

	class MemorySource : public AviSource
	{
	public:
		explicit MemorySource(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
		uint64_t Size() const override { return Bytes.size(); }
		void Read(uint64_t offset, void* data, size_t size) override
		{
			if (offset > Bytes.size() || size > Bytes.size() - offset)
				Exception::Throw("Read past the end of the movie data");
			// An empty vector's data() may be null, which memcpy must not be given even for zero
			// bytes.
			if (size > 0)
				std::memcpy(data, Bytes.data() + offset, size);
		}

	private:
		std::vector<uint8_t> Bytes;
	};

	// Assembled byte by byte, least significant first, whatever the processor's own order: bytes
	// 34 12 (hex) give 0x1234.
	uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
	uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

	// Holds references only, so the source, the name and the AviFile must outlive the reader.
	class AviReader
	{
	public:
		AviReader(AviSource& source, const std::string& name, AviFile& file) : Source(source), Name(name), File(file) {}

		void ReadFile()
		{
			uint8_t header[12];
			if (Source.Size() < sizeof(header))
				Fail("it is too short for a RIFF header");
			Source.Read(0, header, sizeof(header));
			if (U32(header) != AviFile::FourCC("RIFF") || U32(header + 8) != AviFile::FourCC("AVI "))
				Fail("it is not a RIFF AVI file");
			// The stored size does not count the 8 bytes of code and size before it: a size of 100
			// ends at 108. Bytes behind that end are not looked at.
			uint64_t end = 8 + uint64_t(U32(header + 4));
			if (end > Source.Size())
				Fail("the RIFF chunk runs past the end of the file");
			ReadList(12, end, 0, ListKind::Top);
			if (!SawHeaders)
				Fail("it has no hdrl list");
			if (!SawMovie)
				Fail("it has no movi list");
		}

	private:
		// The list being walked, so that a code such as "strh" is acted on only inside the list it
		// belongs to.
		enum class ListKind
		{
			Top,
			Header,
			StreamHeader,
			Movie,
		};

		[[noreturn]] void Fail(const std::string& reason) { Exception::Throw("Damaged movie file " + Name + ": " + reason); }

		// The first bytes of a chunk's data, at most count; shorter chunks give what they have.
		std::vector<uint8_t> ReadData(uint64_t offset, uint32_t size, size_t count)
		{
			std::vector<uint8_t> data(std::min<size_t>(size, count));
			Source.Read(offset, data.data(), data.size());
			return data;
		}

		// Walks the chunks between pos and end. pos must never exceed end, because end - pos is
		// unsigned; a remainder too short for a chunk header is ignored.
		void ReadList(uint64_t pos, uint64_t end, int depth, ListKind kind)
		{
			if (depth > MaxListDepth)
				Fail("its lists nest too deeply");
			while (end - pos >= 8)
			{
				uint8_t header[8];
				Source.Read(pos, header, sizeof(header));
				uint32_t code = U32(header);
				uint32_t size = U32(header + 4);
				uint64_t data = pos + 8;
				// Once this passes, data + size lies within end, so the handlers can read the
				// whole chunk.
				if (size > end - data)
					Fail("chunk " + AviFile::FourCCText(code) + " runs past the end of its list");
				if (code == AviFile::FourCC("LIST"))
					ReadSubList(data, size, depth, kind);
				else
					ReadChunk(code, data, size, kind);
				// Chunks are padded to an even size; the pad byte may be missing at the very end.
				pos = data + size + (size & 1);
				// An odd chunk that ends the list would step one past it: data 100, size 5 and end
				// 105 give 106. Without the cut back to 105, end - pos would wrap to a huge
				// number.
				if (pos > end)
					pos = end;
			}
		}

		// The size includes the four bytes of the list type, so inner chunks start at data + 4. A
		// list that matches no case is not entered; ReadList steps over it by its size.
		void ReadSubList(uint64_t data, uint32_t size, int depth, ListKind kind)
		{
			if (size < 4)
				Fail("a LIST chunk has no type");
			uint8_t typeBytes[4];
			Source.Read(data, typeBytes, 4);
			uint32_t type = U32(typeBytes);
			uint64_t end = data + size;
			if (kind == ListKind::Top && type == AviFile::FourCC("hdrl"))
			{
				SawHeaders = true;
				ReadList(data + 4, end, depth + 1, ListKind::Header);
			}
			else if (kind == ListKind::Top && type == AviFile::FourCC("movi") && !SawMovie)
			{
				// Set before the walk; a later "movi" list is then passed over.
				SawMovie = true;
				ReadList(data + 4, end, depth + 1, ListKind::Movie);
			}
			else if (kind == ListKind::Header && type == AviFile::FourCC("strl"))
			{
				if (File.Streams.size() >= MaxStreams)
					Fail("it has too many streams");
				// Added before its chunks are read, as ReadStreamHeader and ReadStreamFormat fill
				// in Streams.back().
				File.Streams.emplace_back();
				ReadList(data + 4, end, depth + 1, ListKind::StreamHeader);
			}
			else if (kind == ListKind::Movie && type == AviFile::FourCC("rec "))
				ReadList(data + 4, end, depth + 1, ListKind::Movie);
		}

		void ReadChunk(uint32_t code, uint64_t data, uint32_t size, ListKind kind)
		{
			if (kind == ListKind::Header && code == AviFile::FourCC("avih"))
				ReadMainHeader(data, size);
			else if (kind == ListKind::StreamHeader && code == AviFile::FourCC("strh"))
				ReadStreamHeader(data, size);
			else if (kind == ListKind::StreamHeader && code == AviFile::FourCC("strf"))
				ReadStreamFormat(data, size);
			else if (kind == ListKind::Movie)
				AddMovieChunk(code, data, size);
		}

		void ReadMainHeader(uint64_t data, uint32_t size)
		{
			if (size < 40)
				Fail("its avih header is too short");
			// Forty bytes reach just to the end of the last field used, the height at 36 to 39.
			std::vector<uint8_t> h = ReadData(data, size, 40);
			File.MicrosecondsPerFrame = U32(&h[0]);
			File.TotalFrames = U32(&h[16]);
			File.Width = U32(&h[32]);
			File.Height = U32(&h[36]);
		}

		void ReadStreamHeader(uint64_t data, uint32_t size)
		{
			if (size < 48)
				Fail("a strh header is too short");
			std::vector<uint8_t> h = ReadData(data, size, 48);
			AviStream& stream = File.Streams.back();
			stream.Type = U32(&h[0]);
			stream.Handler = U32(&h[4]);
			stream.Scale = U32(&h[20]);
			stream.Rate = U32(&h[24]);
			stream.Length = U32(&h[32]);
		}

		// The format is read by the stream's type, so "strh" must come first, as every writer puts it.
		void ReadStreamFormat(uint64_t data, uint32_t size)
		{
			// Streams cannot be empty here: this kind of list is entered only after a stream was
			// added.
			AviStream& stream = File.Streams.back();
			if (stream.Type == AviFile::FourCC("vids"))
			{
				if (size < 40)
					Fail("a video format is too short");
				std::vector<uint8_t> f = ReadData(data, size, 40);
				stream.Width = int32_t(U32(&f[4]));
				// Kept signed, since a bitmap header uses a negative height for rows stored top
				// down; VideoPlayer::Create takes the absolute value.
				stream.Height = int32_t(U32(&f[8]));
				stream.BitsPerSample = U16(&f[14]);
				stream.Compression = U32(&f[16]);
				stream.HasFormat = true;
			}
			else if (stream.Type == AviFile::FourCC("auds"))
			{
				if (size < 16)
					Fail("a sound format is too short");
				// Bytes 8 to 11, the average byte rate, are not kept.
				std::vector<uint8_t> f = ReadData(data, size, 16);
				stream.FormatTag = U16(&f[0]);
				stream.Channels = U16(&f[2]);
				stream.SamplesPerSecond = U32(&f[4]);
				stream.BlockAlign = U16(&f[12]);
				stream.BitsPerSample = U16(&f[14]);
				stream.HasFormat = true;
			}
		}

		// Data chunks are named by two decimal digits of their stream and a two-letter kind ("00dc",
		// "01wb"); index chunks ("ix00") and chunks of unknown streams are passed over.
		void AddMovieChunk(uint32_t code, uint64_t data, uint32_t size)
		{
			char text[4];
			std::memcpy(text, &code, 4);
			if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
				return;
			// "01wb" gives stream 1.
			int stream = (text[0] - '0') * 10 + (text[1] - '0');
			if (size_t(stream) >= File.Streams.size())
				return;
			// Only the place is noted; the data itself is read when the chunk is decoded.
			File.Chunks.push_back({ stream, data, size });
		}

		AviSource& Source;
		const std::string& Name;
		AviFile& File;
		bool SawHeaders = false;
		bool SawMovie = false;
	};
}

std::unique_ptr<AviSource> AviSource::OpenFile(const std::string& path)
{
	return std::make_unique<FileSource>(path);
}

std::unique_ptr<AviSource> AviSource::FromMemory(std::vector<uint8_t> bytes)
{
	return std::make_unique<MemorySource>(std::move(bytes));
}

// Undoes FourCC for error texts, lowest byte first; a byte outside printable ASCII becomes '?', so
// 'a', 0, 'b', 'c' gives "a?bc".
std::string AviFile::FourCCText(uint32_t code)
{
	std::string text;
	for (int i = 0; i < 4; i++)
	{
		char c = char((code >> (8 * i)) & 0xFF);
		text += c >= 0x20 && c < 0x7F ? c : '?';
	}
	return text;
}

AviFile AviFile::Read(AviSource& source, const std::string& name)
{
	AviFile file;
	AviReader(source, name, file).ReadFile();
	return file;
}
