#pragma once

#include "Utils/NameString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace uc
{
	class AstCompilationUnit;

	// The bytecode token numbers that lead the statements a function compiles to, as far as the
	// debug information names them.
	namespace StatementKind
	{
		constexpr uint8_t Return = 4;
		constexpr uint8_t Switch = 5;
		constexpr uint8_t Jump = 6;
		constexpr uint8_t JumpIfNot = 7;
		constexpr uint8_t Stop = 8;
		constexpr uint8_t Case = 10;
		// The padding between the closing stop of labelled state code and its label table. The number of
		// Nothing statements there follows the code's byte offsets (the table's entries start at a multiple
		// of 4), which the source does not give, so one record stands for the whole run, however long.
		constexpr uint8_t Nothing = 11;
		constexpr uint8_t LabelTable = 12;
		constexpr uint8_t Skip = 24;
		// One per parameter of a native function: the whole of its code.
		constexpr uint8_t NativeParm = 41;
		constexpr uint8_t Iterator = 47;
		constexpr uint8_t IteratorPop = 48;
		constexpr uint8_t IteratorNext = 49;
	}

	// The bytecode token name of a kind above ("Return", "Skip", ...), "?" for any other number.
	const char* GetStatementKindName(uint8_t kind);

	// One top-level bytecode statement of a function: its leading token and its source line.
	struct StatementDebugInfo
	{
		uint8_t Kind = 0;
		int32_t Line = 0;
	};

	// The records of one of several declarations under one key, with the declaration's line.
	struct OverloadDebugInfo
	{
		int32_t Line = 0;
		std::vector<StatementDebugInfo> Records;
	};

	// The statement records of one class source: under F for a function F of the class, S.F for a
	// function F of a state S, and S for the code of state S. Keys compare without letter case.
	class ClassDebugInfo
	{
	public:
		NameString ClassName;
		// The last declaration of each key.
		std::map<NameString, std::vector<StatementDebugInfo>> Functions;
		// Every declaration of a key declared more than once, in declaration order: the operators of one
		// symbol (the minus of one operand and of two, one per operand type) are functions of one name.
		std::map<NameString, std::vector<OverloadDebugInfo>> Overloads;
	};

	// The result of one successful compilation: one entry per source, in source order; an entry
	// taken out by its user is left null.
	class DebugInfoSet
	{
	public:
		std::vector<std::unique_ptr<ClassDebugInfo>> Classes;
	};

	// The records of one class source as the builder finds them, keyed by text. They are built
	// while the source's tree is fresh, but made into names only once every source has compiled:
	// a compilation that fails interns no name, and the names come in the order a build over all
	// finished trees makes them (the order of the Functions map follows it).
	struct ClassDebugRecords
	{
		std::string ClassName;
		struct Entry
		{
			std::string Key;
			int32_t Line = 0;
			std::vector<StatementDebugInfo> Records;
		};
		// In the order found; a later entry of the same key replaces an earlier one in Functions when stored,
		// and both are kept among the overloads.
		std::vector<Entry> Functions;

		std::unique_ptr<ClassDebugInfo> Store();
	};

	ClassDebugRecords CollectClassDebugRecords(const AstCompilationUnit& unit);
}
