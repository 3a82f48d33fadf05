#pragma once

#include <map>
#include <memory>

#include "Compiler/ClassDebugInfo.h"
#include "UObject/UObject.h"

#include <cstdint>
#include <string>

// The source text of a script class.
class UStruct;

class UTextBuffer : public UObject
{
public:
	using UObject::UObject;
	~UTextBuffer() override;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	int32_t Pos = 0;
	int32_t Top = 0;
	std::string Text;

	// The statement records compiled from Text on the first line request in its class; an empty set after a
	// failed compile, so a class is compiled once. Kept for the run, never saved.
	std::unique_ptr<uc::ClassDebugInfo> DebugInfo;
	// For each function or state with code looked up: the lines of its statements, from the first, as far as its
	// records agree with them.
	std::map<const UStruct*, std::vector<int32_t>> StatementLines;
};
