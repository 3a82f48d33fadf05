#include "Support/LoadFixtures.h"

#include "Support/BspBuilder.h"
#include "Support/BytecodeAssembler.h"
#include "Support/MapPackageBuilder.h"
#include "Support/MeshBodyWriter.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "Package/PackageManager.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
	// The mips of a square texture from size x size down to 1 x 1 as the file holds them, each with the skip
	// offset of versions from 63 on (not read), its texels from texel(mip, index) and its size and size bits.
	std::vector<uint8_t> MipChainBody(int size, const std::function<uint8_t(int mip, size_t texel)>& texel)
	{
		int bits = 0;
		while ((1 << bits) < size)
			bits++;
		ByteWriter body;
		body.U8(static_cast<uint8_t>(bits + 1));
		for (int m = 0; m <= bits; m++)
		{
			int side = size >> m;
			std::vector<uint8_t> texels(static_cast<size_t>(side * side));
			for (size_t t = 0; t < texels.size(); t++)
				texels[t] = texel(m, t);
			body.I32(0);
			body.Index(side * side);
			body.Append(texels);
			body.I32(side);
			body.I32(side);
			body.U8(static_cast<uint8_t>(bits - m));
			body.U8(static_cast<uint8_t>(bits - m));
		}
		return body.Bytes;
	}
}

void WriteSyntheticPackages(const FakeGameFolder& game, int count)
{
	for (int p = 0; p < count; p++)
	{
		ScriptPackageBuilder pkg;
		int32_t object = pkg.ClassImport("Core", "Object");
		std::vector<int32_t> classes;
		for (int c = 0; c < 20; c++)
		{
			classes.push_back(pkg.AddClass("Class" + std::to_string(c), object,
				{ { "IntProperty", "Health" }, { "FloatProperty", "Speed" }, { "StrProperty", "Title" }, { "NameProperty", "Tags", 4 } },
				[](TaggedPropertyWriter& tags) {
					tags.Int("Health", 100);
					tags.Str("Title", "Default");
				}));
		}
		for (int o = 0; o < 100; o++)
		{
			pkg.AddObject(classes[static_cast<size_t>(o % 20)], "Object" + std::to_string(o), [o](TaggedPropertyWriter& tags) {
				tags.Int("Health", o);
				tags.Float("Speed", 1.5f);
				tags.NameValue("Tags", "Tag" + std::to_string(o), o % 4);
			});
		}
		game.WritePackage("System/Synthetic" + std::to_string(p) + ".u", pkg.B);
	}
}

void WriteFailurePackage(const FakeGameFolder& game, int count)
{
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	int32_t missingClass = pkg.ClassImport("MissingPackage", "Thing");
	int32_t missingObject = pkg.GroupImport("MissingPackage", "Group", "Object", "Gone");
	int32_t absentObject = pkg.GroupImport("Core", "Group", "Object", "Absent");
	int32_t absentClass = pkg.ClassImport("Core", "AbsentClass");
	int32_t holder = pkg.AddClass("Holder", object, { { "ObjectProperty", "Target", 1, 0, { 0 } }, { "IntProperty", "Count" } });
	int32_t broken = pkg.AddClass("Broken", pkg.ClassImport("MissingPackage", "Base"), { { "IntProperty", "Count" } });
	for (int o = 0; o < count; o++)
	{
		std::string n = std::to_string(o);
		pkg.AddObject(missingClass, "Orphan" + n);
		pkg.AddObject(holder, "Missing" + n, [&](TaggedPropertyWriter& tags) {
			tags.Int("Count", o);
			tags.Object("Target", missingObject);
		});
		pkg.AddObject(holder, "Absent" + n, [&](TaggedPropertyWriter& tags) { tags.Object("Target", absentObject); });
		pkg.AddObject(absentClass, "Classless" + n);
		pkg.AddObject(broken, "Broken" + n, [&](TaggedPropertyWriter& tags) { tags.Int("Count", o); });
	}
	game.WritePackage("System/Failures.u", pkg.B);
}

void WriteWidePackage(const FakeGameFolder& game, int classes, int objects)
{
	static const char* const kinds[] = { "IntProperty", "FloatProperty", "StrProperty", "NameProperty", "ByteProperty", "BoolProperty" };
	constexpr int propertyCount = 250;
	auto name = [](int i) { return "Value" + std::to_string(i); };
	auto write = [&](TaggedPropertyWriter& tags, int i, int value) {
		switch (i % 6)
		{
		case 0: tags.Int(name(i), value); break;
		case 1: tags.Float(name(i), static_cast<float>(value) * 0.5f); break;
		case 2: tags.Str(name(i), "Text" + std::to_string(value)); break;
		case 3: tags.NameValue(name(i), "Name" + std::to_string(value % 50)); break;
		case 4: tags.Byte(name(i), static_cast<uint8_t>(value)); break;
		default: tags.Bool(name(i), value % 2 == 1); break;
		}
	};
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	std::vector<ScriptPackageBuilder::Property> members;
	for (int i = 0; i < propertyCount; i++)
		members.emplace_back(kinds[i % 6], name(i), 1, 0, i % 6 == 4 ? std::vector<int32_t>{ 0 } : std::vector<int32_t>{}); // a byte: no enum
	std::vector<int32_t> refs;
	for (int c = 0; c < classes; c++)
	{
		refs.push_back(pkg.AddClass("Wide" + std::to_string(c), object, members, [&](TaggedPropertyWriter& tags) {
			for (int i = 0; i < propertyCount; i++)
				write(tags, i, i + c);
		}));
	}
	for (int o = 0; o < objects; o++)
	{
		pkg.AddObject(refs[static_cast<size_t>(o % classes)], "WideObject" + std::to_string(o), [&](TaggedPropertyWriter& tags) {
			for (int i = o % 5; i < propertyCount; i += 5)
				write(tags, i, o);
		});
	}
	game.WritePackage("System/Wide.u", pkg.B);
}

void WriteBulkPackage(const FakeGameFolder& game, int each)
{
	MapPackageBuilder pkg(69);
	for (int i = 0; i < each; i++)
	{
		MeshBody mesh = StripMesh(200, 400, { { "All", "None", 0, 200, 10.0f } });
		AddMeshExport(pkg, "Mesh", "Mesh" + std::to_string(i), mesh);
	}
	for (int i = 0; i < each; i++)
	{
		// A 1024 x 1024 mip and the mips down to 1 x 1.
		pkg.AddObject("Texture", "Texture" + std::to_string(i), MipChainBody(1024, [i](int mip, size_t) { return static_cast<uint8_t>(i + mip); }));
	}
	for (int i = 0; i < each; i++)
	{
		ByteWriter body;
		body.Index(pkg.B.Name("WAV"));
		body.I32(0);
		std::vector<uint8_t> data(2 << 20, static_cast<uint8_t>(i));
		body.Index(static_cast<int32_t>(data.size()));
		body.Append(data);
		pkg.AddObject("Sound", "Sound" + std::to_string(i), body.Bytes);
	}
	game.WritePackage("System/Bulk.u", pkg.B);
}

namespace
{
	// The shape of the install: package counts by kind and what each holds.
	constexpr int InstallPackages = 177;
	constexpr int InstallMaps = 60;
	constexpr int InstallTexturePackages = 45;
	constexpr int InstallSoundPackages = 30;
	constexpr int ClassesPerPackage = 28;
	constexpr int ActorsPerMap = 270;
	constexpr int MapTextures = 30;
	constexpr int TexturesPerPackage = 10;
	constexpr int SoundsPerPackage = 20;

	// A texture with its palette, its tagged values and its mips down to 1 x 1.
	void AddInstallTexture(MapPackageBuilder& pkg, const std::string& name, int size, int seed)
	{
		ByteWriter palette;
		palette.Index(256);
		for (int c = 0; c < 256; c++)
			palette.U32(static_cast<uint32_t>(c * 0x010203 + seed) | 0xFF000000u);
		int32_t paletteRef = pkg.AddObject("Palette", name + "Pal", palette.Bytes);
		int bits = 0;
		while ((1 << bits) < size)
			bits++;
		std::vector<uint8_t> body = MipChainBody(size, [seed](int, size_t t) { return static_cast<uint8_t>((t * 7 + static_cast<size_t>(seed)) ^ (t >> 5)); });
		int32_t ref = pkg.AddTagged("Engine.Texture", name, [&](TaggedPropertyWriter& tags) {
			tags.Object("Palette", paletteRef);
			tags.Byte("UBits", static_cast<uint8_t>(bits));
			tags.Byte("VBits", static_cast<uint8_t>(bits));
			tags.Int("USize", size);
			tags.Int("VSize", size);
			tags.Int("UClamp", size);
			tags.Int("VClamp", size);
		});
		std::vector<uint8_t>& data = pkg.B.Export(ref).Data;
		data.insert(data.end(), body.begin(), body.end());
	}

	// Script code of a function as a package stores it: calls by name, natives of constants, a branch.
	ScriptPackageBuilder::Script InstallCode(PackageBuilder& b, int32_t classRef, int seed)
	{
		BytecodeAssembler a(BytecodeAssembler::Form::Package);
		int32_t touch = b.Name("Touched" + std::to_string(seed % 40));
		for (int s = 0; s < 4; s++)
		{
			a.Token(Op::JumpIfNot).U16(0).Token(Op::True);
			a.Token(Op::VirtualFunction).Name(touch).Token(Op::IntConst).I32(seed + s).Token(Op::ObjectConst).Object(classRef).EndParms();
			a.Native(0x70).Token(Op::IntToString).Token(Op::IntConstByte).U8(static_cast<uint8_t>(s)).EndParms();
			a.Token(Op::StringConst).String("Message number " + std::to_string(seed * 4 + s));
		}
		a.Token(Op::Return).Token(Op::Nothing);
		return { a.Bytes, static_cast<int32_t>(a.MemorySize()) };
	}

	void WriteInstallClassPackage(const MiniGame& game, const std::string& name)
	{
		static const char* const kinds[] = { "IntProperty", "FloatProperty", "StrProperty", "NameProperty", "ByteProperty", "BoolProperty" };
		ScriptPackageBuilder pkg;
		int32_t actor = pkg.ClassImport("Engine", "Actor");
		int32_t texture = pkg.ClassImport("Engine", "Texture");
		for (int c = 0; c < ClassesPerPackage; c++)
		{
			std::string className = name + "Actor" + std::to_string(c);
			std::string source = "class " + className + " extends Actor;\n";
			std::vector<ScriptPackageBuilder::Property> members;
			for (int i = 0; i < 12; i++)
			{
				std::string member = "Value" + std::to_string(i);
				members.emplace_back(kinds[i % 6], member, 1, 0, i % 6 == 4 ? std::vector<int32_t>{ 0 } : std::vector<int32_t>{});
				source += "var() " + std::string(kinds[i % 6]) + " " + member + "; // what the level designer sets\n";
			}
			members.emplace_back("ObjectProperty", "Picture", 1, 0, std::vector<int32_t>{ texture });
			std::vector<ScriptPackageBuilder::Function> functions;
			for (int f = 0; f < 5; f++)
			{
				std::string function = "Handle" + std::to_string(f);
				functions.push_back({ function, InstallCode(pkg.B, actor, c * 5 + f), 0, 0,
					{ { "IntProperty", "Amount", 1, 0x80 }, { "StrProperty", "Text" } }, 10 + f * 12 });
				source += "function " + function + "(int Amount)\n{\n\tlocal string Text;\n\tif (true)\n\t\tTouched(Amount, class'Actor');\n"
					"\tText = string(Amount);\n\tLog(\"Message number \" $ Amount);\n}\n\n";
			}
			std::vector<ScriptPackageBuilder::State> states = { { "Waiting", InstallCode(pkg.B, actor, c), {}, 0, 80 } };
			pkg.ClassScriptText = source + "state Waiting\n{\nBegin:\n\tSleep(1.0);\n}\n";
			pkg.AddClass(className, actor, members, [c](TaggedPropertyWriter& tags) {
				tags.Int("Value0", c);
				tags.Str("Value2", "Default text");
				tags.NameValue("Value3", "DefaultName");
				tags.Float("Value7", 0.25f);
			}, 0, functions, states);
		}
		game.WritePackage("System/" + name + ".u", pkg.B);
	}

	void WriteInstallMap(const MiniGame& game, int index, int classPackages)
	{
		MiniGameMap map{ "InstallMap" + std::to_string(index) };
		map.Contents = [&](MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors) {
			std::vector<int32_t> textures;
			for (int t = 0; t < MapTextures; t++)
			{
				AddInstallTexture(builder, "Surface" + std::to_string(t), t % 3 == 0 ? 128 : 64, index + t);
				textures.push_back(static_cast<int32_t>(builder.B.Exports.size()));
			}
			for (int a = 0; a < ActorsPerMap; a++)
			{
				int package = (index + a) % classPackages;
				std::string cls = "InstallClasses" + std::to_string(package) + ".InstallClasses" + std::to_string(package) + "Actor" +
					std::to_string(a % ClassesPerPackage);
				actors.push_back(builder.AddTagged(cls, "Actor" + std::to_string(a), [&](TaggedPropertyWriter& tags) {
					tags.Object("Level", levelInfo);
					ByteWriter location;
					location.Float(static_cast<float>(a * 64));
					location.Float(static_cast<float>(index * 16));
					location.Float(-128.0f);
					tags.Struct("Location", "Vector", location.Bytes);
					tags.NameValue("Tag", "Group" + std::to_string(a % 30));
					tags.Int("Value0", a);
					tags.Str("Value2", "Placed in map " + std::to_string(index));
					tags.Object("Picture", textures[static_cast<size_t>(a) % textures.size()]);
				}, 0x00070004));
			}
		};
		map.Model = [index](MapPackageBuilder& builder) {
			BspBuilder bsp;
			bsp.Room(vec3(-8192.0f, -8192.0f, -8192.0f), vec3(8192.0f, 8192.0f, 8192.0f));
			for (int b = 0; b < 40; b++)
			{
				float x = static_cast<float>((b % 8) * 2000 - 7000), y = static_cast<float>((b / 8) * 2800 - 7000);
				bsp.Box(vec3(x, y, -8192.0f), vec3(x + 600.0f + static_cast<float>(index), y + 400.0f, -7000.0f + static_cast<float>(b * 50)));
			}
			bsp.LitSurfaces = 120;
			return AddModelToMap(builder, *bsp.Build(), "Model0");
		};
		game.WriteMap(map);
	}
}

InstallShape WriteInstallShapedPackages(const MiniGame& game)
{
	InstallShape shape;
	// Sounds come from a folder of their own, as in the games.
	std::string ini = game.Path("System/" + GameConfig::SystemIniBaseName(game.Info) + ".ini");
	std::string text = ReadTestFile(ini);
	text.insert(text.find("[Core.System]\n") + 14, "Paths=../Sounds/*.uax\nPaths[3]=../Sounds/*.uax\n");
	WriteTestFile(ini, text);

	WriteFailurePackage(game, 100);
	int present = 0;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(game.Root))
	{
		std::string extension = entry.path().extension().string();
		present += extension == ".u" || extension == ".unr" || extension == ".utx";
	}
	int classPackages = InstallPackages - present - InstallMaps - InstallTexturePackages - InstallSoundPackages;
	for (int p = 0; p < classPackages; p++)
		WriteInstallClassPackage(game, "InstallClasses" + std::to_string(p));
	for (int m = 0; m < InstallMaps; m++)
		WriteInstallMap(game, m, classPackages);
	for (int p = 0; p < InstallTexturePackages; p++)
	{
		MapPackageBuilder pkg(69);
		for (int t = 0; t < TexturesPerPackage; t++)
			AddInstallTexture(pkg, "Wall" + std::to_string(t), t % 6 == 0 ? 512 : 256, p * 31 + t);
		game.WritePackage("Textures/InstallTextures" + std::to_string(p) + ".utx", pkg.B);
	}
	for (int p = 0; p < InstallSoundPackages; p++)
	{
		MapPackageBuilder pkg(69);
		for (int s = 0; s < SoundsPerPackage; s++)
		{
			ByteWriter body;
			body.Index(pkg.B.Name("WAV"));
			body.I32(0);
			std::vector<uint8_t> data(static_cast<size_t>(16000 + (s % 5) * 12000));
			for (size_t i = 0; i < data.size(); i++)
				data[i] = static_cast<uint8_t>(128 + ((i * (3 + static_cast<size_t>(s))) % 64));
			body.Index(static_cast<int32_t>(data.size()));
			body.Append(data);
			pkg.AddObject("Sound", "Sound" + std::to_string(s), body.Bytes);
		}
		game.WritePackage("Sounds/InstallSounds" + std::to_string(p) + ".uax", pkg.B);
	}
	for (const auto& entry : std::filesystem::recursive_directory_iterator(game.Root))
	{
		std::string extension = entry.path().extension().string();
		if (extension == ".u" || extension == ".unr" || extension == ".utx" || extension == ".uax")
		{
			shape.Packages++;
			shape.Maps += extension == ".unr";
			shape.Bytes += static_cast<size_t>(entry.file_size());
		}
	}
	return shape;
}
