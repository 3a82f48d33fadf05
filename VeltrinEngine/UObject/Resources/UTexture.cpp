#include "UObject/Resources/UTexture.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

namespace
{
	// Packages from version 63 on put the file position behind each mip in front of it; the compressed
	// mips got it only from version 68 on.
	constexpr int FirstVersionWithMipOffsets = 63;
	constexpr int FirstVersionWithCompressedMipOffsets = 68;
	// At most 11 steps per update: a long frame drops the time beyond them.
	constexpr int MaxStepsPerUpdate = 11;
	// The largest procedural picture a package may ask for: 8192 x 8192 texels.
	constexpr int64_t MaxBlankTexels = int64_t(1) << 26;

	void ReadMips(ObjectStream& stream, Array<TextureMip>& mips, bool withSkipOffsets)
	{
		mips.resize(stream.ReadUInt8());
		for (TextureMip& mip : mips)
		{
			if (withSkipOffsets)
				stream.ReadInt32();
			int32_t size = stream.ReadIndex();
			// Checked before the bytes are allocated, so a damaged size cannot ask for more than the file holds.
			if (size < 0 || size > stream.BytesLeft())
				Exception::Throw("Unexpected end of file");
			stream.ReadBytes(mip.Data, size);
			mip.USize = stream.ReadInt32();
			mip.VSize = stream.ReadInt32();
			mip.UBits = stream.ReadUInt8();
			mip.VBits = stream.ReadUInt8();
		}
	}

	void WriteMips(ObjectStreamWriter& writer, const Array<TextureMip>& mips, bool withSkipOffsets)
	{
		writer.WriteUInt8(static_cast<uint8_t>(mips.size()));
		for (const TextureMip& mip : mips)
		{
			if (withSkipOffsets)
				writer.BeginSkipOffset();
			writer.WriteIndex(static_cast<int32_t>(mip.Data.size()));
			writer.WriteBytes(mip.Data.data(), mip.Data.size());
			if (withSkipOffsets)
				writer.EndSkipOffset();
			writer.WriteInt32(mip.USize);
			writer.WriteInt32(mip.VSize);
			writer.WriteUInt8(static_cast<uint8_t>(mip.UBits));
			writer.WriteUInt8(static_cast<uint8_t>(mip.VBits));
		}
	}

	// Textures of classes that declare no bHasComp (older games) never have compressed mips.
	bool HasCompressedMips(const UObject* texture)
	{
		static const NameString hasComp("bHasComp");
		return texture->HasProperty(hasComp) && texture->GetBool(hasComp);
	}
}

void UTexture::Load(ObjectStream& stream)
{
	UBitmap::Load(stream);
	if (stream.Failed())
		return;
	MipsAreStored = false;
	ReadMips(stream, LoadedMips, stream.GetVersion() >= FirstVersionWithMipOffsets);
	bool compressed = HasCompressedMips(this);
	if (compressed)
		ReadMips(stream, CompressedMips, stream.GetVersion() >= FirstVersionWithCompressedMipOffsets);
	else
		CompressedMips.clear();

	static const NameString compFormat("CompFormat"), format("Format");
	CompressedFormat = compressed ? GetByte(compFormat) : 0;
	// Textures that carry compressed mips beside their palette mips (the games' high-detail sets) keep the
	// palette mips as Mips, which every writer takes; the renderer hands a device the compressed set
	// instead where the device takes their code.
	if (compressed && LoadedMips.empty())
	{
		Format = CompressedFormat;
		Mips = CompressedMips;
	}
	else
	{
		Format = HasProperty(format) ? GetByte(format) : 0;
		// Drawing takes the stored mips as they are; the bytes are held once (a texture's largest part).
		Mips = std::move(LoadedMips);
		LoadedMips.clear();
		MipsAreStored = true;
	}
}

void UTexture::Save(ObjectStreamWriter& writer)
{
	UBitmap::Save(writer);
	WriteMips(writer, StoredMips(), writer.GetVersion() >= FirstVersionWithMipOffsets);
	if (HasCompressedMips(this))
		WriteMips(writer, CompressedMips, writer.GetVersion() >= FirstVersionWithCompressedMipOffsets);
}

void UTexture::Update(float elapsedSeconds)
{
	if (!Primed)
	{
		// Every priming step draws: the renderer has not taken any picture yet.
		int count = PrimeCount();
		for (int i = 0; i < count; i++)
		{
			TextureChanged = false;
			Step();
		}
		PrimeCurrent() = PrimeCount();
		Primed = true;
	}

	float rate = MaxFrameRate();
	if (rate <= 0.0f)
		rate = 25.0f;
	float period = 1.0f / rate;
	float& accumulator = Accumulator();
	accumulator += elapsedSeconds;
	for (int steps = 1; accumulator > period; steps++)
	{
		Step();
		accumulator -= period;
		if (steps == MaxStepsPerUpdate)
		{
			accumulator = 0.0f;
			break;
		}
	}
}

void UTexture::Step()
{
	UTexture* source = AnimCurrent() ? AnimCurrent() : this;
	UTexture* next = source->AnimNext();
	AnimCurrent() = next ? next : this;
}

TextureMip* UTexture::Picture()
{
	if (Mips.empty())
		return nullptr;
	TextureMip& mip = Mips[0];
	if (mip.USize <= 0 || mip.VSize <= 0 || mip.Data.size() < uint64_t(mip.USize) * uint64_t(mip.VSize))
		return nullptr;
	return &mip;
}

void UTexture::MakeBlankPicture()
{
	if (MipsAreStored)
	{
		LoadedMips = Mips;
		MipsAreStored = false;
	}
	Format = 0;
	Mips.resize(1);
	TextureMip& mip = Mips[0];
	static const NameString uClamp("UClamp"), vClamp("VClamp");
	int32_t width = GetInt(uClamp);
	int32_t height = GetInt(vClamp);
	int64_t texels = int64_t(width) * int64_t(height);
	mip.Data.clear();
	if (width <= 0 || height <= 0 || texels > MaxBlankTexels)
	{
		LogMessage("Texture " + Name.ToString() + " has an unusable size of " + std::to_string(width) + " x " +
			std::to_string(height) + " texels: it stays empty");
		mip.USize = 0;
		mip.VSize = 0;
		return;
	}
	mip.USize = width;
	mip.VSize = height;
	mip.Data.resize(static_cast<uint64_t>(texels));
}

void UFractalTexture::Load(ObjectStream& stream)
{
	UTexture::Load(stream);
	if (stream.Failed())
		return;
	MakeBlankPicture();
}
