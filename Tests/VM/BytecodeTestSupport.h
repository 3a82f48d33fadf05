#pragma once

#include "Package/PackageManager.h"
#include "Support/BytecodeAssembler.h"
#include "UObject/ObjectTestSupport.h"
#include "Utils/Array.h"
#include "VM/Bytecode.h"

#include <memory>
#include <string>
#include <vector>

// A package in memory with a manager, so that references to its exports resolve.
struct ManagedMemoryPackage
{
	explicit ManagedMemoryPackage(int fileVersion, const std::vector<std::string>& names = { "None" })
		: Manager(std::make_unique<PackageManager>(GameLaunchInfo::Running())), Pkg(MakeMemoryPackage(fileVersion, names))
	{
		Pkg->Packages = Manager.get();
	}

	std::unique_ptr<PackageManager> Manager;
	Package* Pkg;
};

// Enters an object as a created export of the package and returns its reference.
inline int32_t AddExportObject(Package* package, UObject* object)
{
	package->ExportTable.push_back(ExportTableEntry());
	package->ExportObjects.resize(package->ExportTable.size());
	package->ExportObjects[package->ExportTable.size() - 1] = object;
	object->Package = package;
	return static_cast<int32_t>(package->ExportTable.size());
}

inline Array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
{
	Array<uint8_t> result;
	result.reserve(bytes.size());
	for (uint8_t b : bytes)
		result.push_back(b);
	return result;
}

inline std::vector<uint8_t> ToVector(const Array<uint8_t>& bytes)
{
	return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline std::shared_ptr<Bytecode> ReadBytecode(Package* package, const std::vector<uint8_t>& bytes)
{
	return std::make_shared<Bytecode>(ToArray(bytes), package);
}

inline std::shared_ptr<Bytecode> ReadBytecode(Package* package, const BytecodeAssembler& code)
{
	return ReadBytecode(package, code.Bytes);
}

// A state that ignores every event, with two statements labelled Begin (statement 0) and, when withOther,
// Other (statement 1); the label table is last. Names 1 and 2 of the package must be "Begin" and "Other".
inline UState* MakeLabelledState(Package* package, const std::string& name, bool withOther = true)
{
	UState* state = NewField<UState>(name);
	state->IgnoreMask = ~uint64_t(0);
	BytecodeAssembler a;
	a.Token(Op::Nothing).Token(Op::Nothing);
	a.Token(Op::LabelTable).Label(1, 0);
	if (withOther)
		a.Label(2, 1);
	a.Label(0, 0);
	state->Script = ToArray(a.Bytes);
	state->Code = std::make_shared<Bytecode>(state->Script, package);
	return state;
}
