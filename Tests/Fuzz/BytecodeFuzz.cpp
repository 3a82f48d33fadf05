// Script code read into expression trees over a fixed in-memory package whose exports are a property, a
// function, a struct and a class: either the in-memory form straight through the reader, or the form a
// package stores through the loader, which widens its references, and then through the reader. Every
// script reads or raises a clear error. A script read in memory that jumps only forward is then run as the
// body of a function, twice: with the evaluator's direct path on and off, which must give the same result
// (or raise the same error) and leave the same variables.
//
// Input: one byte choosing the running game (value % 3: one without token 0x37, Unreal 227's construct,
// HP's dynamic array length), the file version (value / 3 % 3: 61, 63 or 69) and the form (value / 9 % 2:
// in memory, stored); for the stored form two bytes of script size (little-endian); then the script.

#include "FuzzSupport.h"
#include "Native/NObject.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/StructMembers.h"
#include "UObject/NativeClassList.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UStruct.h"
#include "Utils/GC.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeLoader.h"
#include "VM/Expression.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	const char* const Names[] = { "None", "A", "Begin", "Fire" };
	const int32_t Versions[] = { 61, 63, 69 };

	GameLaunchInfo Game(int choice)
	{
		static const struct
		{
			const char* Name;
			int32_t Build;
		} games[] = { { "UnrealTournament", 436 }, { "Unreal", 227 }, { "HP", 0 } };
		GameLaunchInfo info;
		info.GameName = games[choice].Name;
		info.EngineVersion = games[choice].Build;
		info.BuildVersion = games[choice].Build;
		return info;
	}

	template<typename T>
	T* AddExport(Package* package, const char* name)
	{
		T* object = GC::New<T>(NameString(name), nullptr, ObjectFlags::NoFlags);
		package->ExportTable.push_back(ExportTableEntry());
		package->ExportObjects.push_back(object);
		object->Package = package;
		return object;
	}

	constexpr uint32_t PropertyParm = 0x80, PropertyOptionalParm = 0x10, PropertyOutParm = 0x100, PropertyReturnParm = 0x400;

	// A property of a kind by letter: i int, f float, b bool, s text, y byte; flags as a script declares them.
	UProperty* NewProperty(Package* package, char kind, const char* name, uint32_t flags, bool exported)
	{
		auto make = [&]<typename T>(T*) -> UProperty* {
			return exported ? AddExport<T>(package, name) : GC::New<T>(NameString(name), nullptr, ObjectFlags::NoFlags);
		};
		UProperty* prop = kind == 'i' ? make((UIntProperty*)nullptr) : kind == 'f' ? make((UFloatProperty*)nullptr)
			: kind == 'b' ? make((UBoolProperty*)nullptr) : kind == 's' ? make((UStrProperty*)nullptr) : make((UByteProperty*)nullptr);
		prop->ArrayDim = 1;
		prop->PropertyFlags = flags;
		return prop;
	}

	void SetChildren(UStruct* owner, const std::vector<UProperty*>& children)
	{
		ChainMembers(owner, children);
		owner->LayoutProperties();
	}

	// Object's operators and string natives as a game's Core declares them, under the indexes the running game
	// gives them: those the evaluator may work out itself and a few it never does. The shape is the parameters'
	// kinds, then '>' and the result's; '&' makes the next an out parameter, '?' an optional one.
	const struct
	{
		const char* Name;
		const char* Shape;
	} ObjectNatives[] = {
		{ "Add_IntInt", "ii>i" }, { "Subtract_IntInt", "ii>i" }, { "Multiply_IntInt", "ii>i" }, { "Divide_IntInt", "ii>i" },
		{ "LessLess_IntInt", "ii>i" }, { "GreaterGreater_IntInt", "ii>i" }, { "Less_IntInt", "ii>b" }, { "LessEqual_IntInt", "ii>b" },
		{ "Greater_IntInt", "ii>b" }, { "GreaterEqual_IntInt", "ii>b" }, { "EqualEqual_IntInt", "ii>b" }, { "NotEqual_IntInt", "ii>b" },
		{ "Add_FloatFloat", "ff>f" }, { "Subtract_FloatFloat", "ff>f" }, { "Multiply_FloatFloat", "ff>f" }, { "Divide_FloatFloat", "ff>f" },
		{ "Less_FloatFloat", "ff>b" }, { "LessEqual_FloatFloat", "ff>b" }, { "Greater_FloatFloat", "ff>b" }, { "GreaterEqual_FloatFloat", "ff>b" },
		{ "EqualEqual_FloatFloat", "ff>b" }, { "NotEqual_FloatFloat", "ff>b" }, { "AddAdd_PreInt", "&i>i" }, { "AddAdd_Int", "&i>i" },
		{ "SubtractSubtract_PreInt", "&i>i" }, { "SubtractSubtract_Int", "&i>i" }, { "AddEqual_IntInt", "&ii>i" },
		{ "SubtractEqual_IntInt", "&ii>i" }, { "AddEqual_FloatFloat", "&ff>f" }, { "SubtractEqual_FloatFloat", "&ff>f" },
		{ "MultiplyEqual_FloatFloat", "&ff>f" }, { "Concat_StrStr", "ss>s" }, { "At_StrStr", "ss>s" }, { "Less_StrStr", "ss>b" },
		{ "Greater_StrStr", "ss>b" }, { "EqualEqual_StrStr", "ss>b" }, { "NotEqual_StrStr", "ss>b" }, { "ComplementEqual_StrStr", "ss>b" },
		{ "Len", "s>i" }, { "InStr", "ss>i" }, { "Mid", "si?i>s" }, { "Left", "si>s" }, { "Right", "si>s" }, { "Caps", "s>s" },
		{ "AndAnd_BoolBool", "bb>b" }, { "OrOr_BoolBool", "bb>b" }, { "Not_PreBool", "b>b" },
	};

	void DeclareObjectNatives(Package* package)
	{
		NativeFunctions::ClearNatives();
		NObject::RegisterFunctions();
		for (const auto& native : ObjectNatives)
		{
			int32_t index = 0;
			for (const NativeRegistration& registration : NativeFunctions::Registrations())
			{
				if (index == 0 && registration.FunctionName == NameString(native.Name))
					index = registration.NativeIndex;
			}
			if (index == 0)
				std::abort();
			std::vector<UProperty*> parameters;
			uint32_t flags = PropertyParm;
			for (const char* c = native.Shape; *c; c++)
			{
				if (*c == '&' || *c == '?')
				{
					flags |= *c == '&' ? PropertyOutParm : PropertyOptionalParm;
					continue;
				}
				if (*c == '>')
				{
					flags = PropertyParm | PropertyReturnParm;
					continue;
				}
				parameters.push_back(NewProperty(package, *c, "A", flags, false));
				flags = PropertyParm;
			}
			// An export, so that the package keeps it.
			UFunction* func = AddExport<UFunction>(package, native.Name);
			SetChildren(func, parameters);
			func->FunctionFlags = UFunction::FunctionNative;
			func->NativeIndex = uint32_t(index);
			func->UseNativeLocals();
			NativeFunctions::AssignNativeIndex(func);
		}
	}

	// The function whose body each script becomes (the export F), its parameters J and U, an int return value, its locals of
	// every plain kind, and the class C whose object runs it, with variables of the same kinds: all exports,
	// so that scripts can name them (J is export 5, U 6, I 7, X 8, B 9, T 10, Y 11, CI 12, CF 13, CB 14, CS 15).
	struct RunFixture
	{
		UFunction* Function = nullptr;
		UClass* Class = nullptr;
		std::vector<UProperty*> Variables;
	};

	RunFixture MakeRunFixture(Package* package)
	{
		RunFixture fixture;
		fixture.Function = static_cast<UFunction*>(package->ExportObjects[1]);
		fixture.Class = static_cast<UClass*>(package->ExportObjects[3]);
		SetChildren(fixture.Function, { NewProperty(package, 'i', "J", PropertyParm, true), NewProperty(package, 's', "U", PropertyParm, true),
			NewProperty(package, 'i', "ReturnValue", PropertyParm | PropertyReturnParm, false), NewProperty(package, 'i', "I", 0, true), NewProperty(package, 'f', "X", 0, true), NewProperty(package, 'b', "B", 0, true),
			NewProperty(package, 's', "T", 0, true), NewProperty(package, 'y', "Y", 0, true) });
		fixture.Variables = { NewProperty(package, 'i', "CI", 0, true), NewProperty(package, 'f', "CF", 0, true),
			NewProperty(package, 'b', "CB", 0, true), NewProperty(package, 's', "CS", 0, true) };
		SetChildren(fixture.Class, fixture.Variables);
		fixture.Class->PropertyData.Init(fixture.Class);
		return fixture;
	}

	// The packages live for the whole run, one per file version, each kept by a root.
	Package* FixedPackage(int32_t version)
	{
		// The engine classes, which a program hands the package manager before it makes one.
		static const bool handed = (PackageManager::UseNativeClasses(RegisterGameNativeClasses), true);
		(void)handed;
		static PackageManager manager { GameLaunchInfo() };
		static GCRoot roots[std::size(Versions)];
		for (size_t i = 0; i < std::size(Versions); i++)
		{
			if (Versions[i] != version)
				continue;
			if (!roots[i].Object)
			{
				Package* package = GC::New<Package>(nullptr, NameString("FuzzPkg"), std::string());
				package->Packages = &manager;
				package->FileVersion = version;
				for (const char* name : Names)
					package->NameTable.push_back({ NameString(name), 0 });
				AddExport<UIntProperty>(package, "P");
				AddExport<UFunction>(package, "F");
				AddExport<UStruct>(package, "S");
				AddExport<UClass>(package, "C");
				roots[i].Object = package;
			}
			return static_cast<Package*>(roots[i].Object);
		}
		std::abort();
	}

	// The fixture the packages' scripts run with, made once for all packages before the first input (it
	// registers the natives, which reading native calls consults).
	const RunFixture& Fixture(int32_t version)
	{
		static RunFixture fixtures[std::size(Versions)];
		static bool made = false;
		if (!made)
		{
			made = true;
			GameLaunchInfo::SetRunning(Game(0));
			for (size_t i = 0; i < std::size(Versions); i++)
				fixtures[i] = MakeRunFixture(FixedPackage(Versions[i]));
			// Natives have one table for the process: the first package keeps their functions.
			DeclareObjectNatives(FixedPackage(Versions[0]));
		}
		for (size_t i = 0; i < std::size(Versions); i++)
		{
			if (Versions[i] == version)
				return fixtures[i];
		}
		std::abort();
	}

	std::string Describe(const ExpressionValue& value)
	{
		switch (value.GetType())
		{
		case ExpressionValueType::Nothing: return "nothing";
		case ExpressionValueType::Byte: return "byte " + std::to_string(value.ToByte());
		case ExpressionValueType::Int: return "int " + std::to_string(value.ToInt());
		case ExpressionValueType::Bool: return value.ToBool() ? "true" : "false";
		case ExpressionValueType::Float: return "float bits " + std::to_string(std::bit_cast<uint32_t>(value.ToFloat()));
		case ExpressionValueType::String: return "text \"" + value.ToString() + "\"";
		case ExpressionValueType::Name: return "name " + value.ToName().ToString();
		case ExpressionValueType::Object: return value.ToObject() ? "object " + value.ToObject()->Name.ToString() : "None";
		default: return "kind " + std::to_string(int(value.GetType()));
		}
	}

	// One run of the function on a fresh object: what it gave or raised, and the object's variables after.
	std::string Run(const RunFixture& fixture)
	{
		std::string outcome;
		UObject* object = GC::New<UObject>(NameString("C0"), fixture.Class, ObjectFlags::NoFlags);
		object->PropertyData.Init(fixture.Class);
		try
		{
			ExpressionValue args[2] = { ExpressionValue::IntValue(7), ExpressionValue::StringValue("?a=b?c") };
			outcome = Describe(Frame::Call(fixture.Function, object, ArrayView<ExpressionValue>(args, 2)));
		}
		catch (const std::runtime_error& e)
		{
			outcome = std::string("raised ") + e.what();
		}
		Frame::ErrorText.clear();
		Frame::StepMode = DebugStep::Running;
		for (UProperty* variable : fixture.Variables)
			outcome += "\n" + variable->Name.ToString() + " " + Describe(ExpressionValue::Variable(object->PropertyData.Data, variable));
		return outcome;
	}

	// Runs code as the function's body both ways, when it jumps only forward (a loop may run to the statement
	// limit, which only logs).
	void RunBothWays(Package* package, const std::shared_ptr<Bytecode>& code)
	{
		for (size_t s = 0; s < code->Statements.size(); s++)
		{
			const Expression* statement = code->Statements[s];
			int32_t target = !statement ? -1 : statement->Kind == ExpressionKind::Jump ? static_cast<const JumpExpression*>(statement)->Target
				: statement->Kind == ExpressionKind::JumpIfNot ? static_cast<const JumpIfNotExpression*>(statement)->Target : int32_t(s) + 1;
			if (target >= 0 && size_t(target) <= s)
				return;
		}
		const RunFixture& fixture = Fixture(package->FileVersion);
		fixture.Function->Code = code;
		// A break (a script error, the statement limit) raises the error it carries, as it does without a
		// debugger; the limit itself stops the run.
		Frame::BreakCallback = [] {
			std::string error = std::move(Frame::ErrorText);
			Frame::ErrorText.clear();
			throw std::runtime_error(error.empty() ? "statement limit" : "Script execution error:\r\n\r\n" + error + "\r\n\r\nCall stack:\r\n\r\n" + Frame::GetCallstack());
		};
		std::string direct = Run(fixture);
		ExpressionEvaluator::DirectPath = false;
		std::string general = Run(fixture);
		ExpressionEvaluator::DirectPath = true;
		Frame::BreakCallback = nullptr;
		fixture.Function->Code.reset();
		if (direct != general)
			std::fprintf(stderr, "direct:\n%s\ngeneral:\n%s\n", direct.c_str(), general.c_str());
		fuzz::Check(direct == general, "the direct path gives what the general evaluation gives");
	}

	Array<uint8_t> ToArray(const uint8_t* data, size_t size)
	{
		Array<uint8_t> bytes;
		bytes.reserve(size);
		for (size_t i = 0; i < size; i++)
			bytes.push_back(data[i]);
		return bytes;
	}

	void ReadStored(Package* package, const uint8_t* data, size_t size, int64_t scriptSize)
	{
		std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
		if (size > 0)
			std::memcpy(buffer.get(), data, size);
		ObjectStream stream(package, std::move(buffer), 0, static_cast<int64_t>(size));
		Array<uint8_t> script, packageScript;
		BytecodeLoader::ReadScript(stream, scriptSize, script, packageScript);
		fuzz::Check(script.size() <= 4 * size + 4, "a stored byte widens to at most four");
		fuzz::Check(packageScript.size() == static_cast<size_t>(stream.Tell()), "the stored form is the bytes read");
		fuzz::Check(packageScript.empty() || std::memcmp(packageScript.data(), data, packageScript.size()) == 0,
			"the stored form is the bytes read");
		Bytecode code(script, package);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	int choice = data[0];
	Fixture(Versions[0]);
	GameLaunchInfo::SetRunning(Game(choice % 3));
	Package* package = FixedPackage(Versions[choice / 3 % 3]);
	bool stored = choice / 9 % 2 == 1;
	try
	{
		if (!stored)
		{
			auto code = std::make_shared<Bytecode>(ToArray(data + 1, size - 1), package);
			fuzz::Check(code->Statements.size() <= size, "every statement takes a byte");
			RunBothWays(package, code);
		}
		else if (size >= 3)
		{
			ReadStored(package, data + 3, size - 3, data[1] | (data[2] << 8));
		}
	}
	catch (const std::runtime_error&)
	{
	}
	GC::Collect();
	return 0;
}
