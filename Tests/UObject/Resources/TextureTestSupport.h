#pragma once

#include "Package/PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "Support/MemoryStreams.h"
#include "Support/MiniGame.h"
#include "Support/ErrorText.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UTexture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One mip as a test writes it.
struct TestMip
{
	std::vector<uint8_t> Data;
	int32_t USize = 0;
	int32_t VSize = 0;
	uint8_t UBits = 0;
	uint8_t VBits = 0;
};

// A mip list in the file form: the count, then per mip the skip offset (when asked; the absolute file
// position after the mip's bytes, with the body starting at base), size, bytes, sizes and bits.
inline void WriteTestMips(ByteWriter& out, const std::vector<TestMip>& mips, bool skipOffsets, int64_t base = 0)
{
	out.U8(static_cast<uint8_t>(mips.size()));
	for (const TestMip& mip : mips)
	{
		size_t at = out.Size();
		if (skipOffsets)
			out.I32(0);
		out.Index(static_cast<int32_t>(mip.Data.size()));
		out.Append(mip.Data);
		if (skipOffsets)
		{
			uint32_t end = static_cast<uint32_t>(base + static_cast<int64_t>(out.Size()));
			for (int i = 0; i < 4; i++)
				out.Bytes[at + i] = static_cast<uint8_t>(end >> (8 * i));
		}
		out.I32(mip.USize);
		out.I32(mip.VSize);
		out.U8(mip.UBits);
		out.U8(mip.VBits);
	}
}

// A font body of the newer form: one page on the texture page, holding one glyph of 4 x 4 texels, then the
// trailing value and the five bytes that follow it in the games' fonts.
inline std::vector<uint8_t> OnePageFontBody(int32_t page)
{
	ByteWriter font;
	font.Index(1);
	font.Index(page);
	font.Index(1);
	for (int32_t value : { 0, 0, 4, 4 })
		font.I32(value);
	font.Append(std::vector<uint8_t>{ 0, 1, 0, 0, 0, 0, 0, 0, 0 });
	return font.Bytes;
}

// The mini game with one more package, System/Tex.u, of textures, palettes and fonts built by the test.
struct TextureFixture
{
	explicit TextureFixture(int version = 69, const MiniGameOptions& options = {}) : Game(options), Pkg(version) {}

	MiniGame Game;
	ScriptPackageBuilder Pkg;
	PackageManager* Manager = nullptr;
	Package* Tex = nullptr;

	// An export of class package.className with tagged values and the body after them.
	int32_t Add(const std::string& package, const std::string& className, const std::string& name,
		const std::function<void(TaggedPropertyWriter&)>& tags = {}, const std::vector<uint8_t>& body = {})
	{
		int32_t ref = Pkg.AddObject(Pkg.ClassImport(package, className), name, tags);
		std::vector<uint8_t>& data = Pkg.B.Export(ref).Data;
		data.insert(data.end(), body.begin(), body.end());
		return ref;
	}

	Package* Open()
	{
		if (Tex)
			return Tex;
		Game.WritePackage("System/Tex.u", Pkg.B);
		// Managers live for the whole test program, so that no collection sweeps their classes.
		static std::vector<std::unique_ptr<PackageManager>> kept;
		kept.push_back(std::make_unique<PackageManager>(Game.Info));
		Manager = kept.back().get();
		Tex = Manager->GetPackage(NameString("Tex"));
		return Tex;
	}

	template<typename T>
	T* Load(int32_t ref)
	{
		UObject* object = Open()->GetObjectByRef(ref);
		object->LoadNow();
		return UObject::Cast<T>(object);
	}

	UClass* Class(const std::string& package, const std::string& name)
	{
		Open();
		return UObject::Cast<UClass>(Manager->GetPackage(NameString(package))->GetUObject(NameString("Class"), NameString(name)));
	}

	// A new object of a script class with its class's defaults, built as engine class T (which may be a
	// test's own subclass of the class's engine class).
	template<typename T>
	T* New(const std::string& package, const std::string& className, const std::string& name = "Made")
	{
		UClass* cls = Class(package, className);
		T* object = GC::New<T>(NameString(name), cls, ObjectFlags::NoFlags);
		object->Package = Tex;
		object->PropertyData.Init(cls);
		return object;
	}
};

// What an object's Save writes at a file version: its tagged properties, then its body.
inline std::vector<uint8_t> SavedBytes(UObject* object, int version)
{
	WriterFixture out(version);
	object->Save(out.Writer);
	return out.Take();
}

// The last n bytes.
inline std::vector<uint8_t> Tail(const std::vector<uint8_t>& bytes, size_t n)
{
	return n > bytes.size() ? bytes : std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(n), bytes.end());
}

inline std::vector<uint8_t> Bytes(const MappedBytes& data)
{
	return std::vector<uint8_t>(data.begin(), data.end());
}
