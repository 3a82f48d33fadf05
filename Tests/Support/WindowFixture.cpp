/*
 * Supplies window tests with a script class of known answers, a text form for raised events, and
 * small textures and fonts. The script package is built from one table of handlers, which is laid
 * out once to learn the export numbers and then again with the real bytecode. The textures and
 * fonts are made directly as objects and need running packages that contain Engine.Texture. Both
 * share one pixel pattern, so expected colours can be worked out from texel positions.
 */
#include "Support/WindowFixture.h"

#include "Support/BytecodeAssembler.h"
#include "Support/FakeGameFolder.h"
#include "Support/ScriptPackageBuilder.h"
#include "VM/ExpressionValue.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/GC.h"
#include "VM/RunningPackages.h"

#include <stdexcept>

#include <cstdio>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
	using Property = ScriptPackageBuilder::Property;
	using Refs = std::map<std::string, int32_t>;
	constexpr uint32_t Parm = 0x80, OutParm = 0x100, ReturnParm = 0x400;
	constexpr uint32_t EventFunction = 0x800;

	// One script event of the test class: its parameters, with a return value last, and the
	// function that emits its code once the references are known.
	struct Handler
	{
		std::string Name;
		std::vector<Property> Locals;
		std::function<void(BytecodeAssembler&, const Refs&)> Body;
	};

	std::vector<Handler> Handlers()
	{
		// Emits an assignment of a constant to a local or out parameter. The handlers capture it
		// by value because their bodies run after Handlers has returned.
		auto setFloat = [](BytecodeAssembler& a, int32_t ref, float value) {
			a.Token(Op::Let).Token(Op::LocalVariable).Object(ref).Token(Op::FloatConst).Float(value);
		};
		return {
			{ "ChildRequestedReconfiguration", { { "ObjectProperty", "ReconfiguredChild", 1, Parm, { 0 } }, { "BoolProperty", "AnswerTrue", 1, Parm | OutParm | ReturnParm } },
				[](BytecodeAssembler& a, const Refs&) { a.Token(Op::Return).Token(Op::True); } },
			{ "RawKeyPressed", { { "ByteProperty", "RawKey", 1, Parm, { 0 } }, { "ByteProperty", "RawState", 1, Parm, { 0 } },
				{ "BoolProperty", "RawRepeat", 1, Parm }, { "IntProperty", "AnswerInt", 1, Parm | OutParm | ReturnParm } },
				[](BytecodeAssembler& a, const Refs&) { a.Token(Op::Return).Token(Op::IntConst).I32(5); } },
			{ "ParentRequestedPreferredSize", { { "BoolProperty", "bWidthSpecified", 1, Parm }, { "FloatProperty", "PreferredWidth", 1, Parm | OutParm },
				{ "BoolProperty", "bHeightSpecified", 1, Parm }, { "FloatProperty", "PreferredHeight", 1, Parm | OutParm } },
				[=](BytecodeAssembler& a, const Refs& refs) {
					setFloat(a, refs.at("PreferredWidth"), 42.0f);
					setFloat(a, refs.at("PreferredHeight"), 17.0f);
					// These events have no return value, so Return is followed by Nothing; the
					// answers travel through the out parameters.
					a.Token(Op::Return).Token(Op::Nothing);
				} },
			{ "ParentRequestedGranularity", { { "FloatProperty", "HGranularity", 1, Parm | OutParm }, { "FloatProperty", "VGranularity", 1, Parm | OutParm } },
				[=](BytecodeAssembler& a, const Refs& refs) {
					setFloat(a, refs.at("HGranularity"), 3.0f);
					setFloat(a, refs.at("VGranularity"), 4.0f);
					a.Token(Op::Return).Token(Op::Nothing);
				} },
			{ "Pulse", { { "IntProperty", "Data", 1, Parm } },
				[](BytecodeAssembler& a, const Refs& refs) {
					// LastData = Data;
					a.Token(Op::Let).Token(Op::InstanceVariable).Object(refs.at("LastData")).Token(Op::LocalVariable).Object(refs.at("Data"));
					a.Token(Op::Return).Token(Op::Nothing);
				} },
		};
	}

	// With empty refs this gives the same functions and locals but no code, which is enough for
	// the layout pass. The bodies must be skipped then, since their refs.at lookups would throw.
	std::vector<ScriptPackageBuilder::Function> Functions(const Refs& refs)
	{
		std::vector<ScriptPackageBuilder::Function> functions;
		for (const Handler& handler : Handlers())
		{
			BytecodeAssembler a(BytecodeAssembler::Form::Package);
			if (!refs.empty())
				handler.Body(a, refs);
			// The code goes in with two sizes: its bytes as stored in the package and the size
			// MemorySize gives for it.
			ScriptPackageBuilder::Function function{ handler.Name, { a.Bytes, int32_t(a.MemorySize()) }, EventFunction };
			function.Locals = handler.Locals;
			functions.push_back(function);
		}
		return functions;
	}
}

void WriteWindowTestPackage(const FakeGameFolder& game)
{
	ScriptPackageBuilder pkg;
	int32_t window = pkg.ClassImport("Extension", "Window");
	std::vector<Property> members = { { "IntProperty", "LastData" } };

	// The code names the class's properties and the functions' locals, whose export numbers are known
	// once the class is laid out: a copy of the builder lays it out first.
	Refs refs;
	{
		// Working on a copy leaves pkg without the class, so the final AddClass starts from the
		// same state and arrives at the same export numbers. Both calls must therefore pass the
		// same names in the same order.
		ScriptPackageBuilder layout = pkg;
		layout.AddClass("TestWindow", window, members, {}, 0, Functions({}));
		for (const Property& member : members)
			refs[member.Name] = layout.ExportRef(member.Name);
		// Members and the locals of all handlers share one flat map, so a name used twice would
		// overwrite the earlier reference. Names in the table have to stay unique across handlers.
		for (const Handler& handler : Handlers())
		{
			for (const Property& local : handler.Locals)
				refs[local.Name] = layout.ExportRef(local.Name);
		}
	}
	pkg.AddClass("TestWindow", window, members, {}, 0, Functions(refs));
	game.WritePackage("System/WindowTests.u", pkg.B);
}

std::string FormatWindowEvent(UObject* window, const NameString& event, ArrayView<ExpressionValue> args,
	const std::function<std::string(UObject*)>& nameOf)
{
	std::string line = "event " + nameOf(window) + " " + event.ToString();
	for (const ExpressionValue& arg : args)
	{
		char number[64];
		switch (arg.GetType())
		{
		case ExpressionValueType::Byte: line += " " + std::to_string(arg.ToByte()); break;
		case ExpressionValueType::Int: line += " " + std::to_string(arg.ToInt()); break;
		case ExpressionValueType::Bool: line += arg.ToBool() ? " true" : " false"; break;
		case ExpressionValueType::Float:
			// %g drops trailing zeros: 42.0 prints as 42 and 0.5 as 0.5.
			std::snprintf(number, sizeof(number), "%g", arg.ToFloat());
			line += " " + std::string(number);
			break;
		case ExpressionValueType::Object: line += " " + nameOf(arg.ToObject()); break;
		case ExpressionValueType::String: line += " \"" + arg.ToString() + "\""; break;
		// Other types still leave a mark, so the later arguments keep their positions in the line.
		default: line += " ?"; break;
		}
	}
	return line;
}

namespace
{
	UClass* TextureClass()
	{
		UClass* cls = RequireRunningPackages().FindClass(NameString("Engine.Texture"));
		if (!cls)
			throw std::runtime_error("the running game has no class Engine.Texture");
		return cls;
	}

	// Shared by textures and fonts: T chooses the C++ type, while the script class is
	// Engine.Texture for both. The properties are initialised from that class before the sizes and
	// the palette are set through the accessors.
	template<typename T>
	T* NewTextureObject(const std::string& name, int32_t u, int32_t v)
	{
		UClass* cls = TextureClass();
		T* texture = GC::New<T>(NameString(name), cls, ObjectFlags::NoFlags);
		texture->PropertyData.Init(cls);
		texture->USize() = u;
		texture->VSize() = v;
		TextureMip mip;
		mip.USize = u;
		mip.VSize = v;
		for (int32_t y = 0; y < v; y++)
		{
			for (int32_t x = 0; x < u; x++)
				mip.Data.push_back(static_cast<uint8_t>((x + y) % 4 + 1));
		}
		texture->Mips.push_back(mip);
		UPalette* palette = GC::New<UPalette>(NameString(name + "Palette"), nullptr, ObjectFlags::NoFlags);
		// A texel is one byte, so 256 entries cover any index; those not set below keep the
		// default colour.
		palette->Colors.resize(256);
		palette->Colors[1] = Color(255, 0, 0, 255);
		palette->Colors[2] = Color(0, 255, 0, 255);
		palette->Colors[3] = Color(0, 0, 255, 255);
		palette->Colors[4] = Color(255, 255, 255, 255);
		texture->Palette() = palette;
		return texture;
	}
}

UTexture* MakeWindowTestTexture(const std::string& name, int32_t u, int32_t v)
{
	return NewTextureObject<UTexture>(name, u, v);
}

UFont* MakeWindowTestFont(const std::string& name)
{
	// The font carries a 64 x 64 image of its own, but its glyphs are cut from the separate
	// texture of the page.
	UFont* font = NewTextureObject<UFont>(name, 64, 64);
	FontPage page;
	page.Texture = NewTextureObject<UTexture>(name + "Page", 64, 64);
	// Indexed by character code up to 127; characters not filled in keep a default entry.
	page.Characters.resize(128);
	for (int c = 'a'; c <= 'z'; c++)
		page.Characters[size_t(c)] = { (c - 'a') * 5 % 60, 10 * ((c - 'a') / 12), 5, 10 };
	page.Characters[size_t(' ')] = { 0, 40, 3, 10 };
	page.Characters[size_t('X')] = { 10, 40, 8, 8 };
	font->Pages.push_back(page);
	return font;
}
