// The object loaders through a package manager: a valid package (classes with members of every property
// kind, a struct, an enum, a const, a text buffer, functions and a state with code, and objects with tagged
// values of every kind) of which the input replaces or changes one export's data or one table entry; then
// every export is loaded, and the code of every function and state. Any change loads or raises a clear
// error.
//
// Input: a byte choosing the file version (value % 3: 61, 63, 69) and the change (value / 3 % 5), a byte
// choosing the export or import, then the change's bytes:
//   0  the export's data is the rest;
//   1  the rest overwrites the export's data from the position the next byte gives (wrapped);
//   2  the rest is XORed into the export's data from the position the next byte gives;
//   3  the export's table entry: class, super, outer and name (one signed byte each), flags (4 bytes),
//      and a serial size change (one signed byte, when present);
//   4  the import's table entry: class package, class name, outer and object name (one signed byte each).
//
// The manager reads files: the mini Core is written once per process and the test package once per input,
// both in the scratch folder. A fresh manager per input keeps the inputs apart, and once it is gone a
// collection gives back every object the input loaded: nothing else holds them, and the heap would grow
// with every input until the memory limit.

#include "FuzzSupport.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/BytecodeAssembler.h"
#include "UObject/NativeClassList.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/UObject.h"
#include "Utils/GC.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
	using Property = ScriptPackageBuilder::Property;

	template<typename F>
	void Try(F&& f)
	{
		try
		{
			f();
		}
		catch (const std::runtime_error& e)
		{
			// FUZZ_VERBOSE shows each error's first line, to see how far an input gets.
			if (std::getenv("FUZZ_VERBOSE"))
				std::fprintf(stderr, "%.*s\n", static_cast<int>(std::string(e.what()).find('\n')), e.what());
		}
	}

	ScriptPackageBuilder::Script StoredScript(const BytecodeAssembler& a)
	{
		return { a.Bytes, static_cast<int32_t>(a.MemorySize()) };
	}

	void AppendIndex(std::vector<uint8_t>& data, int32_t value)
	{
		std::vector<uint8_t> bytes = EncodeIndex(value);
		data.insert(data.end(), bytes.begin(), bytes.end());
	}

	ScriptPackageBuilder BuildFuzzPkg(int fileVersion)
	{
		ScriptPackageBuilder pkg(fileVersion);
		PackageBuilder& b = pkg.B;
		int32_t none = b.Name("None");
		int32_t object = pkg.ClassImport("Core", "Object");
		int32_t vector = pkg.GroupImport("Core", "Object", "Struct", "Vector");

		// Fields declared outside the class: the array's, map's and fixed array's element properties.
		int32_t itemsInner = pkg.AddLooseProperty(0, { "IntProperty", "Items" });
		int32_t mapKey = pkg.AddLooseProperty(0, { "NameProperty", "Key" });
		int32_t mapValue = pkg.AddLooseProperty(0, { "IntProperty", "Value" });
		int32_t fixedInner = pkg.AddLooseProperty(0, { "FloatProperty", "Slot" });

		// The enum, const and text buffer: a tagged list (empty), then their own fields.
		std::vector<uint8_t> enumData;
		AppendIndex(enumData, none);
		AppendIndex(enumData, 0);
		AppendIndex(enumData, 0);
		AppendIndex(enumData, 3);
		for (const char* element : { "E_A", "E_B", "E_C" })
			AppendIndex(enumData, b.Name(element));
		int32_t kinds = b.AddExport(pkg.ClassImport("Core", "Enum"), 0, 0, "EKind", 0, enumData);

		ByteWriter constData;
		constData.Index(none);
		constData.Index(0);
		constData.Index(0);
		constData.String("42", fileVersion);
		b.AddExport(pkg.ClassImport("Core", "Const"), 0, 0, "Answer", 0, constData.Bytes);

		ByteWriter text;
		text.Index(none);
		text.I32(3);
		text.I32(1);
		text.String("class Thing;", 64);
		int32_t scriptText = b.AddExport(pkg.ClassImport("Core", "TextBuffer"), 0, 0, "ScriptText", 0, text.Bytes);

		int32_t fireName = b.Name("Fire");
		int32_t beginName = b.Name("Begin");
		int32_t thing = b.AddExport(0, object, 0, "Thing");
		int32_t pair = pkg.AddStruct(thing, "Pair", { { "IntProperty", "Left" }, { "StrProperty", "Right" } });

		BytecodeAssembler fire(BytecodeAssembler::Form::Package);
		fire.Token(Op::Let).Token(Op::LocalVariable).Object(0).Token(Op::IntConst).I32(7);
		fire.Token(Op::JumpIfNot).U16(0).Token(Op::True);
		fire.Token(Op::VirtualFunction).Name(fireName).Token(Op::IntOne).EndParms();
		fire.Native(0x70).Token(Op::IntToString).Token(Op::IntConstByte).U8(3).EndParms();
		fire.Token(Op::StringConst).String("text").Token(Op::UnicodeStringConst).UnicodeString(u"w");
		fire.Token(Op::Switch).U8(4).Token(Op::IntZero).Token(Op::Case).U16(0xFFFF);
		fire.Token(Op::Return).Token(Op::Nothing);
		BytecodeAssembler idle(BytecodeAssembler::Form::Package);
		idle.Token(Op::Stop);
		idle.Token(Op::LabelTable).Label(beginName, 0).Label(none, 0xFFFF);
		BytecodeAssembler tick(BytecodeAssembler::Form::Package);
		tick.Token(Op::Return).Token(Op::Nothing);

		ScriptPackageBuilder::Function fireFunction { "Fire", StoredScript(fire), 0, 0, { { "IntProperty", "Amount", 1, 0x80 } } };
		ScriptPackageBuilder::Function tickFunction { "Tick", StoredScript(tick) };
		ScriptPackageBuilder::Function nativeFunction { "Native", {}, 0x400, 300 };
		ScriptPackageBuilder::State idleState { "Idle", StoredScript(idle), { tickFunction } };
		int32_t code = pkg.AddCode(thing, { fireFunction, nativeFunction }, { idleState });
		int32_t children = pkg.AddMembers(thing, {
			{ "ByteProperty", "Kind", 1, 0, { kinds } },
			{ "IntProperty", "Health" },
			{ "BoolProperty", "bA" },
			{ "BoolProperty", "bB" },
			{ "FloatProperty", "Scale", 2 },
			{ "ObjectProperty", "Target", 1, 0, { object } },
			{ "ClassProperty", "Kind2", 1, 0, { object, object } },
			{ "NameProperty", "Tag" },
			{ "StrProperty", "Title" },
			{ "StringProperty", "Fixed" },
			{ "PointerProperty", "Handle" },
			{ "StructProperty", "Location", 1, 0, { vector } },
			{ "StructProperty", "Pairs", 2, 0, { pair } },
			{ "ArrayProperty", "Items", 1, 0, { itemsInner } },
			{ "MapProperty", "Lookup", 1, 0, { mapKey, mapValue } },
			{ "FixedArrayProperty", "Slots", 1, 0, { fixedInner } },
		}, code);
		// The fixed array's element count follows its element property.
		ByteWriter count;
		count.I32(3);
		b.Export(pkg.ExportRef("Slots")).Data.insert(b.Export(pkg.ExportRef("Slots")).Data.end(), count.Bytes.begin(), count.Bytes.end());

		// The class's own data, written as the builder writes a class, with the defaults last.
		ByteWriter out;
		out.Index(object);
		out.Index(0);
		out.Index(scriptText);
		out.Index(children);
		out.Index(b.Name("Thing"));
		out.I32(0);
		out.I32(0);
		out.I32(0);
		out.U64(0);
		out.U64(~0ull);
		out.U16(0);
		out.U32(0);
		if (fileVersion <= 61)
			out.I32(0);
		out.U32(0);
		for (int i = 0; i < 16; i++)
			out.U8(0);
		out.Index(1);
		out.Index(object);
		out.U32(0);
		out.U32(0);
		out.Index(1);
		out.Index(b.Name("Core"));
		if (fileVersion >= 62)
		{
			out.Index(0);
			out.Index(b.Name("System"));
		}
		TaggedPropertyWriter defaults(b);
		defaults.Int("Health", 100);
		defaults.Bool("bA", true);
		defaults.Float("Scale", 1.5f, 1);
		defaults.Str("Title", "Default");
		out.Append(defaults.Finish());
		b.Export(thing).Data = out.Bytes;

		// A derived class with no members of its own, and an object of it with a value of every kind.
		int32_t derived = pkg.AddClass("Derived", thing, {}, [](TaggedPropertyWriter& tags) { tags.Byte("Kind", 2); });
		pkg.AddObject(derived, "Thing0", [&](TaggedPropertyWriter& tags) {
			tags.Byte("Kind", 1);
			tags.Int("Health", -5);
			tags.Bool("bB", true);
			tags.Float("Scale", 2.0f);
			tags.Object("Target", thing);
			tags.Object("Kind2", derived);
			tags.NameValue("Tag", "Begin");
			tags.Str("Title", "Hello");
			tags.Tag("Fixed", 7, { 'a', 'b', 0 });
			ByteWriter location;
			location.Float(1.0f);
			location.Float(2.5f);
			location.Float(-3.0f);
			tags.Struct("Location", "Vector", location.Bytes);
			TaggedPropertyWriter pairTags(b);
			pairTags.Int("Left", 9);
			pairTags.Str("Right", "R");
			tags.Struct("Pairs", "Pair", pairTags.Finish(), 1);
			ByteWriter items;
			items.Index(2);
			items.I32(4);
			items.I32(5);
			tags.Tag("Items", 9, items.Bytes);
			tags.Tag("Lookup", 14, { 0 });
			tags.Tag("Slots", 15, { 0, 0, 0, 0 });
			tags.Int("Bogus", 1);
		});
		b.AddImport("Core", "Class", pkg.PackageImport("Missing"), "Gone");
		return pkg;
	}

	void Patch(std::vector<uint8_t>& data, size_t position, const uint8_t* bytes, size_t size, bool exclusiveOr)
	{
		if (data.empty() && !exclusiveOr)
		{
			data.assign(bytes, bytes + size);
			return;
		}
		if (data.empty())
			return;
		position %= data.size();
		for (size_t i = 0; i < size; i++)
		{
			if (position + i >= data.size())
			{
				if (exclusiveOr)
					break;
				data.push_back(bytes[i]);
			}
			else
				data[position + i] = exclusiveOr ? data[position + i] ^ bytes[i] : bytes[i];
		}
	}

	// Applies the input's change to the package; false when the input names no change.
	bool Change(ScriptPackageBuilder& pkg, int change, uint8_t which, const uint8_t* data, size_t size)
	{
		PackageBuilder& b = pkg.B;
		BuilderExportEntry& entry = b.Exports[which % b.Exports.size()];
		switch (change)
		{
		case 0:
			entry.Data.assign(data, data + size);
			return true;
		case 1:
		case 2:
			if (size < 1)
				return false;
			Patch(entry.Data, data[0], data + 1, size - 1, change == 2);
			return true;
		case 3:
			if (size < 8)
				return false;
			entry.Class = static_cast<int8_t>(data[0]);
			entry.Super = static_cast<int8_t>(data[1]);
			entry.Outer = static_cast<int8_t>(data[2]);
			entry.ObjectName = static_cast<uint8_t>(data[3]) % b.Names.size();
			entry.Flags = data[4] | (data[5] << 8) | (data[6] << 16) | (uint32_t(data[7]) << 24);
			if (size > 8)
				entry.SerialSizeOverride = static_cast<int32_t>(entry.Data.size()) + static_cast<int8_t>(data[8]);
			return true;
		case 4:
		{
			if (size < 4)
				return false;
			BuilderImportEntry& import = b.Imports[which % b.Imports.size()];
			import.ClassPackage = data[0] % b.Names.size();
			import.ClassName = data[1] % b.Names.size();
			import.Outer = static_cast<int8_t>(data[2]);
			import.ObjectName = data[3] % b.Names.size();
			return true;
		}
		}
		return false;
	}

	void LoadEverything(Package* package)
	{
		Try([&] { package->LoadAllObjects(); });
		for (size_t i = 0; i < package->ExportTable.size(); i++)
		{
			Try([&] {
				UObject* object = package->GetObjectByRef(static_cast<int32_t>(i + 1));
				if (object)
					object->LoadNow();
			});
		}
	}

	const std::string& Folder()
	{
		static const std::string folder = [] {
			const fuzz::ScratchFolder& scratch = fuzz::ScratchFolder::Get();
			BuiltPackage core = BuildMiniCore().B.Build();
			scratch.Write("Core.u", std::string(core.Bytes.begin(), core.Bytes.end()));
			return scratch.Path("");
		}();
		return folder;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 2)
		return 0;
	// The engine classes, which a program hands the package manager before it makes one.
	static const bool handed = (PackageManager::UseNativeClasses(RegisterGameNativeClasses), true);
	(void)handed;
	static const int versions[] = { 61, 63, 69 };
	const std::string& folder = Folder();
	// Built once per version; each input changes a copy.
	static const ScriptPackageBuilder built[] = { BuildFuzzPkg(versions[0]), BuildFuzzPkg(versions[1]), BuildFuzzPkg(versions[2]) };
	ScriptPackageBuilder pkg = built[data[0] % 3];
	if (!Change(pkg, data[0] / 3 % 5, data[1], data + 2, size - 2))
		return 0;
	BuiltPackage file = pkg.B.Build();
	fuzz::ScratchFolder::Get().Write("FuzzPkg.u", std::string(file.Bytes.begin(), file.Bytes.end()));

	{
		PackageManager packages { GameLaunchInfo() };
		packages.ScanFolder(folder, "*.u");
		Try([&] { LoadEverything(packages.GetPackage(NameString("FuzzPkg"))); });
	}
	GC::Collect();
	return 0;
}
