#include "Compiler/DebugInfoBuilder.h"

#include "Utils/StrUtil.h"

#include <algorithm>

namespace uc
{
	const char* GetStatementKindName(uint8_t kind)
	{
		switch (kind)
		{
		case StatementKind::Return: return "Return";
		case StatementKind::Switch: return "Switch";
		case StatementKind::Jump: return "Jump";
		case StatementKind::JumpIfNot: return "JumpIfNot";
		case StatementKind::Stop: return "Stop";
		case StatementKind::Case: return "Case";
		case StatementKind::Nothing: return "Nothing";
		case StatementKind::LabelTable: return "LabelTable";
		case StatementKind::Skip: return "Skip";
		case StatementKind::NativeParm: return "NativeParm";
		case StatementKind::Iterator: return "Iterator";
		case StatementKind::IteratorPop: return "IteratorPop";
		case StatementKind::IteratorNext: return "IteratorNext";
		default: return "?";
		}
	}

	// Struct, enum, constant and variable members have no code and leave nothing.
	ClassDebugRecords CollectClassDebugRecords(const AstCompilationUnit& unit)
	{
		ClassDebugRecords records;
		records.ClassName = unit.Class->Name.str();
		ClassDebugInfoBuilder builder(&records);
		for (AstNode* member : unit.Class->Members)
			member->Visit(builder);
		return records;
	}

	// A later function of the same key replaces the records of an earlier one; a key declared more than once
	// also keeps every declaration's records among the overloads.
	std::unique_ptr<ClassDebugInfo> ClassDebugRecords::Store()
	{
		auto info = std::make_unique<ClassDebugInfo>();
		info->ClassName = NameString(ClassName);
		std::map<NameString, std::vector<Entry*>> byKey;
		for (Entry& entry : Functions)
			byKey[NameString(entry.Key)].push_back(&entry);
		for (auto& [key, entries] : byKey)
		{
			if (entries.size() > 1)
			{
				std::vector<OverloadDebugInfo>& overloads = info->Overloads[key];
				for (const Entry* entry : entries)
					overloads.push_back({ entry->Line, entry->Records });
			}
			info->Functions[key] = std::move(entries.back()->Records);
		}
		return info;
	}

	// A native function declared without a body has the parameter statements its calls are read by; any
	// other function, with or without a body, ends in a return.
	void ClassDebugInfoBuilder::VisitMethodDeclaration(AstMethodDeclaration* node)
	{
		std::vector<StatementDebugInfo> records;
		FunctionDebugInfoBuilder builder(&records);
		static const AstList<AstStatement*> noStatements;
		if (node->IsNative && !node->Body)
			builder.BuildNative(node->Parameters.size(), node->Line);
		else
			builder.BuildFunction(node->Body ? node->Body->Statements : noStatements, node->Line);
		std::string key = StateName.empty() ? node->Name.str() : StateName + "." + node->Name;
		Target->Functions.push_back({ std::move(key), node->Line, std::move(records) });
	}

	// A state declared without a body has neither code nor functions.
	void ClassDebugInfoBuilder::VisitStateDeclaration(AstStateDeclaration* node)
	{
		if (!node->Body)
			return;
		std::vector<StatementDebugInfo> records;
		FunctionDebugInfoBuilder builder(&records);
		builder.BuildStateCode(node->Body->Statements, node->Line);
		Target->Functions.push_back({ node->Name.str(), node->Line, std::move(records) });

		// Each event an "ignores" list names becomes a function of the state whose code is a lone return,
		// unless the state declares that function itself.
		for (AstIgnoreEventsDeclaration* ignores : node->Body->Ignores)
		{
			for (const AstText& event : ignores->Events)
			{
				bool declared = std::any_of(node->Body->Functions.begin(), node->Body->Functions.end(),
					[&](AstMethodDeclaration* function) { return EqualsIgnoreCase(function->Name.str(), event.str()); });
				if (!declared)
					Target->Functions.push_back({ node->Name.str() + "." + event.str(), ignores->Line, { { StatementKind::Return, ignores->Line } } });
			}
		}

		StateName = node->Name.str();
		for (AstMethodDeclaration* function : node->Body->Functions)
			VisitMethodDeclaration(function);
		StateName.clear();
	}

	// The statements that the compiler adds, with no source of their own, carry the declaration's line.
	void FunctionDebugInfoBuilder::BuildFunction(const AstList<AstStatement*>& statements, int32_t endLine)
	{
		WalkStatements(statements);
		Add(StatementKind::Return, endLine);
	}

	void FunctionDebugInfoBuilder::BuildNative(size_t parameterCount, int32_t line)
	{
		for (size_t i = 0; i < parameterCount; i++)
			Add(StatementKind::NativeParm, line);
	}

	void FunctionDebugInfoBuilder::BuildStateCode(const AstList<AstStatement*>& statements, int32_t endLine)
	{
		WalkStatements(statements);
		Add(StatementKind::Stop, endLine);
		if (SawLabel)
		{
			Add(StatementKind::Nothing, endLine);
			Add(StatementKind::LabelTable, endLine);
		}
	}

	void FunctionDebugInfoBuilder::WalkStatements(const AstList<AstStatement*>& statements)
	{
		for (AstStatement* statement : statements)
			Walk(statement);
	}

	void FunctionDebugInfoBuilder::Walk(AstStatement* statement)
	{
		if (statement)
			statement->Visit(*this);
	}

	void FunctionDebugInfoBuilder::WalkLoopBody(AstStatement* body, bool foreach)
	{
		Enclosing.push_back(foreach ? Enclosure::Foreach : Enclosure::Loop);
		Walk(body);
		Enclosing.pop_back();
	}

	// Every local initializer is an assignment statement of its own.
	void FunctionDebugInfoBuilder::AddInitializers(AstLocalVariableDeclaration* declaration)
	{
		for (AstLocalVariableDeclarator* declarator : declaration->Declarators)
		{
			if (declarator->Initializer)
				Add(StatementKind::Skip, declarator->Initializer->Line);
		}
	}

	void FunctionDebugInfoBuilder::VisitLabeledStatement(AstLabeledStatement*) { SawLabel = true; }
	void FunctionDebugInfoBuilder::VisitConstantDeclarationStatement(AstConstantDeclarationStatement*) {}
	void FunctionDebugInfoBuilder::VisitEmptyStatement(AstEmptyStatement*) {}

	void FunctionDebugInfoBuilder::VisitVariableDeclarationStatement(AstVariableDeclarationStatement* node)
	{
		AddInitializers(node->Declaration);
	}

	void FunctionDebugInfoBuilder::VisitBlockStatement(AstBlockStatement* node)
	{
		WalkStatements(node->Statements);
	}

	void FunctionDebugInfoBuilder::VisitExpressionStatement(AstExpressionStatement* node)
	{
		Add(StatementKind::Skip, node->Line);
	}

	// The jump over the else branch carries the if statement's own line.
	void FunctionDebugInfoBuilder::VisitIfStatement(AstIfStatement* node)
	{
		Add(StatementKind::JumpIfNot, node->Line);
		Walk(node->ThenStatement);
		if (node->ElseStatement)
		{
			Add(StatementKind::Jump, node->Line);
			Walk(node->ElseStatement);
		}
	}

	// A switch without default ends in a default case of its own, so that the chain of cases always ends.
	void FunctionDebugInfoBuilder::VisitSwitchStatement(AstSwitchStatement* node)
	{
		Add(StatementKind::Switch, node->Line);
		Enclosing.push_back(Enclosure::Switch);
		bool hasDefault = false;
		for (AstSwitchSection* section : node->Sections)
		{
			for (AstSwitchLabel* label : section->Labels)
			{
				Add(StatementKind::Case, label->Line);
				hasDefault = hasDefault || !label->Value;
			}
			for (AstStatement* statement : section->Statements)
				Walk(statement);
		}
		Enclosing.pop_back();
		if (!hasDefault)
			Add(StatementKind::Case, node->Line);
	}

	void FunctionDebugInfoBuilder::VisitWhileStatement(AstWhileStatement* node)
	{
		Add(StatementKind::JumpIfNot, node->Line);
		WalkLoopBody(node->Body, false);
		Add(StatementKind::Jump, node->Line);
	}

	// The condition's test carries the line after the keyword do, not that of the condition.
	void FunctionDebugInfoBuilder::VisitDoStatement(AstDoStatement* node)
	{
		WalkLoopBody(node->Body, false);
		Add(StatementKind::JumpIfNot, node->Line);
	}

	void FunctionDebugInfoBuilder::VisitForStatement(AstForStatement* node)
	{
		if (node->Declaration)
			AddInitializers(node->Declaration);
		for (size_t i = 0; i < node->Initializers.size(); i++)
			Add(StatementKind::Skip, node->Line);
		if (node->Condition)
			Add(StatementKind::JumpIfNot, node->Condition->Line);
		WalkLoopBody(node->Body, false);
		for (AstExpression* iterator : node->Iterators)
			Add(StatementKind::Skip, iterator->Line);
		Add(StatementKind::Jump, node->Line);
	}

	void FunctionDebugInfoBuilder::VisitForeachStatement(AstForeachStatement* node)
	{
		Add(StatementKind::Iterator, node->Line);
		WalkLoopBody(node->Body, true);
		Add(StatementKind::IteratorNext, node->Line);
		Add(StatementKind::IteratorPop, node->Line);
	}

	// A break leaves a foreach through the loop's closing pop, so it is a plain jump.
	void FunctionDebugInfoBuilder::VisitBreakStatement(AstBreakStatement* node) { Add(StatementKind::Jump, node->Line); }

	// A continue of a foreach steps its iterator before the jump to the loop's end; switches do not count.
	void FunctionDebugInfoBuilder::VisitContinueStatement(AstContinueStatement* node)
	{
		auto loop = std::find_if(Enclosing.rbegin(), Enclosing.rend(), [](Enclosure e) { return e != Enclosure::Switch; });
		if (loop != Enclosing.rend() && *loop == Enclosure::Foreach)
			Add(StatementKind::IteratorNext, node->Line);
		Add(StatementKind::Jump, node->Line);
	}

	void FunctionDebugInfoBuilder::VisitGotoStatement(AstGotoStatement* node) { Add(StatementKind::Jump, node->Line); }

	// A return inside foreach loops first pops their iterators.
	void FunctionDebugInfoBuilder::VisitReturnStatement(AstReturnStatement* node)
	{
		for (Enclosure enclosure : Enclosing)
		{
			if (enclosure == Enclosure::Foreach)
				Add(StatementKind::IteratorPop, node->Line);
		}
		Add(StatementKind::Return, node->Line);
	}
}
