#include "Support/LoadFixtures.h"

#include "Support/MapPackageBuilder.h"
#include "Support/MeshBodyWriter.h"
#include "Support/ScriptPackageBuilder.h"

#include <string>
#include <vector>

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
		// A 1024 x 1024 mip and the mips down to 1 x 1, as the file holds them (the skip offsets are not read).
		ByteWriter body;
		int mips = 11;
		body.U8(static_cast<uint8_t>(mips));
		for (int m = 0; m < mips; m++)
		{
			int size = 1024 >> m;
			body.I32(0);
			body.Index(size * size);
			body.Append(std::vector<uint8_t>(static_cast<size_t>(size * size), static_cast<uint8_t>(i + m)));
			body.I32(size);
			body.I32(size);
			body.U8(static_cast<uint8_t>(10 - m));
			body.U8(static_cast<uint8_t>(10 - m));
		}
		pkg.AddObject("Texture", "Texture" + std::to_string(i), body.Bytes);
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
