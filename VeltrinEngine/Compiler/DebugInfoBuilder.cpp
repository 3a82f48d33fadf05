#include "Compiler/DebugInfoBuilder.h"

#include <typeinfo>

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
		case StatementKind::LabelTable: return "LabelTable";
		case StatementKind::Skip: return "Skip";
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

	// A later function of the same key replaces the records of an earlier one.
	std::unique_ptr<ClassDebugInfo> ClassDebugRecords::Store()
	{
		auto info = std::make_unique<ClassDebugInfo>();
		info->ClassName = NameString(ClassName);
		for (auto& [key, records] : Functions)
			info->Functions[NameString(key)] = std::move(records);
		return info;
	}

	void ClassDebugInfoBuilder::VisitMethodDeclaration(AstMethodDeclaration* node)
	{
		std::vector<StatementDebugInfo> records;
		FunctionDebugInfoBuilder builder(&records);
		static const AstList<AstStatement*> noStatements;
		builder.BuildFunction(node->Body ? node->Body->Statements : noStatements, node->Line);
		std::string key = StateName.empty() ? node->Name.str() : StateName + "." + node->Name;
		Target->Functions.emplace_back(std::move(key), std::move(records));
	}

	// A state declared without a body has neither code nor functions.
	void ClassDebugInfoBuilder::VisitStateDeclaration(AstStateDeclaration* node)
	{
		if (!node->Body)
			return;
		std::vector<StatementDebugInfo> records;
		FunctionDebugInfoBuilder builder(&records);
		builder.BuildStateCode(node->Body->Statements, node->Line);
		Target->Functions.emplace_back(node->Name.str(), std::move(records));

		StateName = node->Name.str();
		for (AstMethodDeclaration* function : node->Body->Functions)
			VisitMethodDeclaration(function);
		StateName.clear();
	}

	// Code must end in a return: one is added unless the body's last statement returns (an if whose
	// branches both return still falls through to the added one).
	void FunctionDebugInfoBuilder::BuildFunction(const AstList<AstStatement*>& statements, int32_t endLine)
	{
		if (!WalkEndsInReturn(statements))
			Add(StatementKind::Return, endLine);
	}

	void FunctionDebugInfoBuilder::BuildStateCode(const AstList<AstStatement*>& statements, int32_t endLine)
	{
		WalkEndsInReturn(statements);
		if (Output->empty() && !SawLabel)
			return;
		Add(StatementKind::Stop, endLine);
		if (SawLabel)
			Add(StatementKind::LabelTable, endLine);
	}

	bool FunctionDebugInfoBuilder::WalkEndsInReturn(const AstList<AstStatement*>& statements)
	{
		bool endsInReturn = false;
		for (AstStatement* statement : statements)
		{
			size_t before = Output->size();
			Walk(statement);
			if (Output->size() == before)
				continue; // labels, declarations and empty statements compile to nothing
			// Neither class has subclasses, so comparing the exact type stands for the cast.
			if (typeid(*statement) == typeid(AstBlockStatement))
			{
				const auto& inner = static_cast<AstBlockStatement*>(statement)->Statements;
				endsInReturn = !inner.empty() && inner.back() && typeid(*inner.back()) == typeid(AstReturnStatement);
			}
			else
				endsInReturn = typeid(*statement) == typeid(AstReturnStatement);
		}
		return endsInReturn;
	}

	void FunctionDebugInfoBuilder::Walk(AstStatement* statement)
	{
		if (statement)
			statement->Visit(*this);
	}

	void FunctionDebugInfoBuilder::WalkLoopBody(AstStatement* body, bool foreach)
	{
		Enclosing.push_back(foreach);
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
		for (AstStatement* statement : node->Statements)
			Walk(statement);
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
		Enclosing.push_back(false);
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

	void FunctionDebugInfoBuilder::VisitBreakStatement(AstBreakStatement* node) { Add(StatementKind::Jump, node->Line); }
	void FunctionDebugInfoBuilder::VisitContinueStatement(AstContinueStatement* node) { Add(StatementKind::Jump, node->Line); }
	void FunctionDebugInfoBuilder::VisitGotoStatement(AstGotoStatement* node) { Add(StatementKind::Jump, node->Line); }
	// A return inside foreach loops first pops their iterators. A break leaves a foreach through the
	// loop's closing pop, so it is a plain jump.
	void FunctionDebugInfoBuilder::VisitReturnStatement(AstReturnStatement* node)
	{
		for (bool foreach : Enclosing)
		{
			if (foreach)
				Add(StatementKind::IteratorPop, node->Line);
		}
		Add(StatementKind::Return, node->Line);
	}
}
