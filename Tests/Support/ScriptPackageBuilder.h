#pragma once

#include "Support/PackageBuilder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Builds script packages as the compiler writes them: classes with their declarations and defaults, and
// objects with tagged values. Native classes of Core are referenced through imports, as game packages
// (Core itself included) do.
class ScriptPackageBuilder
{
public:
	explicit ScriptPackageBuilder(int fileVersion = 69);

	PackageBuilder B;
	// The class flags and config file name that the classes added from now on carry.
	uint32_t ClassFlags = 0;
	std::string ClassConfigName = "None";
	// The probe mask the classes added from now on carry: the events below 64 they take.
	uint64_t ClassProbeMask = 0;
	// The source text the classes added from now on carry as their script text (none when empty).
	std::string ClassScriptText;

	// The import of a package, and of a class (Package.Class), added once each.
	int32_t PackageImport(const std::string& package);
	int32_t ClassImport(const std::string& package, const std::string& className);
	// An import of an object in a group: Package.Group.Name of class className.
	int32_t GroupImport(const std::string& package, const std::string& group, const std::string& className, const std::string& name);

	// One member declaration: a property of a Core kind ("IntProperty", "BoolProperty", ...) with its
	// array dimension, flags and the references its kind adds (an enum, a class, a struct, an inner
	// property); or an empty "Function" (Flags: its function flags) or "State" (Flags: its state flags).
	struct Property
	{
		Property(std::string kind, std::string name, int32_t arrayDim = 1, uint32_t flags = 0, std::vector<int32_t> refs = {})
			: Kind(std::move(kind)), Name(std::move(name)), ArrayDim(arrayDim), Flags(flags), Refs(std::move(refs))
		{
		}

		std::string Kind;
		std::string Name;
		int32_t ArrayDim = 1;
		uint32_t Flags = 0;
		std::vector<int32_t> Refs;
	};

	// Script code as a package stores it, with the size of its in-memory form (the struct's script size).
	struct Script
	{
		std::vector<uint8_t> Bytes = {};
		int32_t Size = 0;
	};

	// A function declaration: its code, flags, native index and its parameters and locals.
	struct Function
	{
		std::string Name;
		Script Code;
		uint32_t Flags = 0;
		uint16_t NativeIndex = 0;
		std::vector<Property> Locals = {};
		int32_t Line = 0; // the declaration's source line
		// The name the source declares it by (an operator's symbol) when its object is named otherwise.
		std::string FriendlyName = {};
	};

	// A state declaration: its code (labels and state code), flags and the functions declared in it.
	struct State
	{
		std::string Name;
		Script Code;
		std::vector<Function> Functions = {};
		uint32_t Flags = 0;
		int32_t Line = 0; // the declaration's source line
	};

	// A class export deriving from super (0: none) with the members declared in order, then its functions
	// and states, returning its reference. defaults writes the tagged default values.
	int32_t AddClass(const std::string& name, int32_t super, const std::vector<Property>& members,
		const std::function<void(TaggedPropertyWriter&)>& defaults = {}, uint32_t exportFlags = 0,
		const std::vector<Function>& functions = {}, const std::vector<State>& states = {});
	// A struct export declared in outer, with its members.
	int32_t AddStruct(int32_t outer, const std::string& name, const std::vector<Property>& members);
	// A property export declared in outer, not linked into any member chain (an array's inner property).
	int32_t AddLooseProperty(int32_t outer, const Property& property);
	// An object export of a class with tagged values.
	int32_t AddObject(int32_t classRef, const std::string& name, const std::function<void(TaggedPropertyWriter&)>& values = {}, int32_t outer = 0);

	// Appends the members of a class or struct export after it was added: their exports and Next links;
	// the last member links to tail. Returns the first member, or tail when there are none.
	int32_t AddMembers(int32_t outer, const std::vector<Property>& members, int32_t tail = 0);
	// Function and state exports declared in outer, linked in order and then to tail; returns the first.
	int32_t AddCode(int32_t outer, const std::vector<Function>& functions, const std::vector<State>& states, int32_t tail = 0);

	// The reference of the first export of that name; 0 when there is none.
	int32_t ExportRef(const std::string& name) const;

	void Save(const std::string& path) const { B.Build().Save(path); }

private:
	std::vector<uint8_t> MemberData(const Property& member, int32_t next);
	std::vector<uint8_t> PropertyData(const Property& property, int32_t next);
	void AppendStructPart(ByteWriter& out, int32_t children, const std::string& friendlyName, const Script& script,
		int32_t line = 0, int32_t scriptText = 0);
	// A text buffer export in outer holding the text.
	int32_t AddTextBuffer(int32_t outer, const std::string& text);
	std::vector<uint8_t> FunctionData(const Function& function, int32_t children, int32_t next);
	std::vector<uint8_t> StateData(const State& state, int32_t children, int32_t next);
};

// The Core package of the fixtures: class Object with the built-in properties of a game that is neither
// UT469 nor Unreal 227k, and the struct Vector (X, Y, Z) declared in it; Object declares the functions given.
ScriptPackageBuilder BuildMiniCore(const std::vector<ScriptPackageBuilder::Function>& objectFunctions = {});

// TestPkg: class Thing (Health = 100 by default, Names[4], three bools, a vector, an int array, Title),
// the object Thing0 with
// tagged overrides and one tag of no property (Bogus), and an import from a package that does not exist.
ScriptPackageBuilder BuildTestPkg();
