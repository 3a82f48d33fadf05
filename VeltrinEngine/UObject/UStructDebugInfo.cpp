/*
 * Maps a statement of loaded bytecode back to a source line by compiling the script text kept with
 * the class and pairing the compiler's records with the loaded statements. A line query finds the
 * nearest script text along the outer structs, compiles it on first use, picks the function's
 * records by name and aligns them with the code from the first statement on. The text buffer holds
 * the shared state: the compiled debug information and, for each struct queried, the lines that
 * alignment gave. A lookup that fails along the way ends in a null pointer or in line -1.
 */
#include "UObject/UStruct.h"

#include "Compiler/ClassDebugInfo.h"
#include "Compiler/Compiler.h"
#include "UObject/UClass.h"
#include "UObject/UTextBuffer.h"
#include "Utils/Logger.h"
#include "VM/Bytecode.h"
#include "VM/Expression.h"

namespace
{
	// Enclosing structs nest at most class, state, function; a longer chain comes from damaged package data.
	constexpr int MaxStructNesting = 8;

	// Compiles the class source of a text buffer into its debug information, once; a failed compile leaves an
	// empty set. The source is named after the class, so the logged diagnostics say which class failed.
	void CompileDebugInfo(UTextBuffer* text, const UStruct* owner)
	{
		uc::Compiler compiler;
		compiler.AddSource(text->Text, owner->Name.ToString() + ".uc");
		if (compiler.Compile())
		{
			// Index 0 is the one source added above.
			text->DebugInfo = compiler.TakeClassDebugInfo(0);
			if (!text->DebugInfo)
				LogMessage("Compiler did not generate any debug info!");
		}
		else
		{
			LogMessage("Could not generate debug info due to compile errors:");
			for (const uc::CompilerDiagnostic& diagnostic : compiler.Diagnostics)
				LogMessage(uc::FormatDiagnostic(diagnostic));
		}
		// BuildDebugInfo compiles whenever this pointer is null, so the empty set is what stops a
		// failed source from being compiled again on each query.
		if (!text->DebugInfo)
			text->DebugInfo = std::make_unique<uc::ClassDebugInfo>();
	}

	// A Skip record fits whatever this function does not list. A kind missing from the cases falls
	// to the default and counts as an ordinary statement.
	bool IsControlStatement(ExpressionKind kind)
	{
		switch (kind)
		{
		case ExpressionKind::Return:
		case ExpressionKind::Switch:
		case ExpressionKind::Jump:
		case ExpressionKind::JumpIfNot:
		case ExpressionKind::Case:
		case ExpressionKind::Nothing:
		case ExpressionKind::LabelTable:
		case ExpressionKind::GotoLabel:
		case ExpressionKind::NativeParm:
		case ExpressionKind::Iterator:
		case ExpressionKind::IteratorPop:
		case ExpressionKind::IteratorNext:
			return true;
		default:
			return false;
		}
	}
}

UTextBuffer* UStruct::FindScriptText() const
{
	int depth = 0;
	// The walk starts at the struct itself, so its own text wins over that of an outer struct. The
	// depth limit also ends a chain that loops back on itself.
	for (const UStruct* s = this; s && depth < MaxStructNesting; s = s->OuterStruct, depth++)
	{
		if (s->ScriptText)
			return s->ScriptText;
	}
	return nullptr;
}

namespace
{
	NameString SourceName(const UStruct* s, bool byObjectName)
	{
		return byObjectName || s->FriendlyName.IsNone() ? s->Name : s->FriendlyName;
	}
}

// A function Fire directly in a class has the key "Fire"; inside a state Idle it has "Idle.Fire".
// Only the immediate outer struct adds a prefix.
NameString UStruct::GetDebugInfoKey(bool byObjectName) const
{
	if (!OuterStruct || dynamic_cast<const UClass*>(OuterStruct))
		return SourceName(this, byObjectName);
	return NameString(SourceName(OuterStruct, byObjectName).ToString() + "." + SourceName(this, byObjectName).ToString());
}

const std::vector<uc::StatementDebugInfo>* UStruct::BuildDebugInfo() const
{
	UTextBuffer* text = nullptr;
	const UStruct* owner = nullptr;
	int depth = 0;
	// The text test runs after s has moved outward, so owner still names the struct that holds the
	// text.
	for (const UStruct* s = this; s && depth < MaxStructNesting && !text; s = s->OuterStruct, depth++)
	{
		text = s->ScriptText;
		owner = s;
	}
	if (!text)
		return nullptr;
	if (!text->DebugInfo)
		CompileDebugInfo(text, owner);

	// The source's name first; a package whose friendly names are not the source's still has its object names.
	NameString key = GetDebugInfoKey();
	// Under each name the overloads come first; when none of them can be chosen, the plain
	// function entry is tried. The returned pointer refers into text->DebugInfo and lives only as
	// long as that set.
	for (const NameString& tried : { key, GetDebugInfoKey(true) })
	{
		auto overloads = text->DebugInfo->Overloads.find(tried);
		if (overloads != text->DebugInfo->Overloads.end())
		{
			if (const std::vector<uc::StatementDebugInfo>* records = ChooseOverload(overloads->second))
				return records;
		}
		auto found = text->DebugInfo->Functions.find(tried);
		if (found != text->DebugInfo->Functions.end())
			return &found->second;
	}
	LogMessage("Could not find debug info for function: " + key.ToString());
	return nullptr;
}

// Functions of one name are told apart by their declaration's line, else by the records that agree with the code.
const std::vector<uc::StatementDebugInfo>* UStruct::ChooseOverload(const std::vector<uc::OverloadDebugInfo>& overloads) const
{
	for (const uc::OverloadDebugInfo& overload : overloads)
	{
		if (overload.Line == Line)
			return &overload.Records;
	}
	static const Array<Expression*> noStatements;
	const Array<Expression*>& statements = Code ? Code->Statements : noStatements;
	for (const uc::OverloadDebugInfo& overload : overloads)
	{
		if (AlignRecords(overload.Records, statements).Agrees(overload.Records.size(), statements.size()))
			return &overload.Records;
	}
	return nullptr;
}

int32_t UStruct::GetLineForStatement(const Expression* statement) const
{
	if (!Code || !statement)
		return -1;
	int64_t position = statement->StatementIndex;
	const Array<Expression*>& statements = Code->Statements;
	// The stored index counts only if this function's code holds the very same statement there, so
	// a statement of another function gets -1.
	if (position < 0 || static_cast<uint64_t>(position) >= statements.size() || statements[position] != statement)
		return -1;

	const std::vector<uc::StatementDebugInfo>* records = BuildDebugInfo();
	if (!records)
		return -1;

	// Records are trusted only as far as they agree with the loaded code, so no statement gets a line that its
	// kind contradicts; a disagreement is reported once per function.
	UTextBuffer* text = FindScriptText();
	// BuildDebugInfo found a text on the same chain within the same limit, so text is not null
	// here. One text serves many functions, hence the key by struct.
	auto checked = text->StatementLines.find(this);
	if (checked == text->StatementLines.end())
	{
		RecordAlignment alignment = AlignRecords(*records, statements);
		if (!alignment.Agrees(records->size(), statements.size()))
		{
			LogMessage("Debug info of " + GetDebugInfoKey().ToString() + " does not match its code from statement " +
				std::to_string(alignment.Lines.size()) + " on: " + std::to_string(records->size()) + " records for " +
				std::to_string(statements.size()) + " statements");
		}
		// The lines are moved out only after the message above has read their count.
		checked = text->StatementLines.emplace(this, std::move(alignment.Lines)).first;
	}
	// Alignment may stop early: with 5 lines for 9 statements, positions 0 to 4 have a line and 5
	// to 8 give -1.
	if (static_cast<uint64_t>(position) >= checked->second.size())
		return -1;
	return checked->second[static_cast<size_t>(position)];
}

bool UStruct::RecordFitsStatement(uint8_t recordKind, const Expression* statement)
{
	if (!statement)
		return false;
	ExpressionKind kind = statement->Kind;
	switch (recordKind)
	{
	case uc::StatementKind::Return: return kind == ExpressionKind::Return;
	case uc::StatementKind::Switch: return kind == ExpressionKind::Switch;
	case uc::StatementKind::Jump: return kind == ExpressionKind::Jump || kind == ExpressionKind::GotoLabel;
	case uc::StatementKind::JumpIfNot: return kind == ExpressionKind::JumpIfNot;
	case uc::StatementKind::Stop: return kind == ExpressionKind::Stop;
	case uc::StatementKind::Case: return kind == ExpressionKind::Case;
	case uc::StatementKind::Nothing: return kind == ExpressionKind::Nothing;
	case uc::StatementKind::LabelTable: return kind == ExpressionKind::LabelTable;
	// The catch-all record for statements without control flow; it must refuse the control kinds,
	// or alignment would run past a mismatch.
	case uc::StatementKind::Skip: return !IsControlStatement(kind);
	case uc::StatementKind::NativeParm: return kind == ExpressionKind::NativeParm;
	case uc::StatementKind::Iterator: return kind == ExpressionKind::Iterator;
	case uc::StatementKind::IteratorPop: return kind == ExpressionKind::IteratorPop;
	case uc::StatementKind::IteratorNext: return kind == ExpressionKind::IteratorNext;
	default: return false;
	}
}

UStruct::RecordAlignment UStruct::AlignRecords(const std::vector<uc::StatementDebugInfo>& records, const Array<Expression*>& statements)
{
	RecordAlignment alignment;
	size_t& r = alignment.RecordsUsed;
	std::vector<int32_t>& lines = alignment.Lines;
	// The size of lines is also the index of the next unmatched statement. On a break, r stays at
	// the record that did not fit.
	for (; r < records.size(); r++)
	{
		const uc::StatementDebugInfo& record = records[r];
		if (record.Kind == uc::StatementKind::Nothing)
		{
			while (lines.size() < statements.size() && RecordFitsStatement(record.Kind, statements[lines.size()]))
				lines.push_back(record.Line);
			continue;
		}
		if (lines.size() >= statements.size() || !RecordFitsStatement(record.Kind, statements[lines.size()]))
			break;
		lines.push_back(record.Line);
	}
	return alignment;
}
