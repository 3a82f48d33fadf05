#pragma once

#include "Compiler/AstDeclaration.h"
#include "Compiler/ClassDebugInfo.h"

#include <string>
#include <vector>

namespace uc
{
	// Finds the functions and states among a class's members and stores their records.
	class ClassDebugInfoBuilder : public AstNameVisitor
	{
	public:
		explicit ClassDebugInfoBuilder(ClassDebugRecords* target) : Target(target) {}

		void VisitMethodDeclaration(AstMethodDeclaration* node) override;
		void VisitStateDeclaration(AstStateDeclaration* node) override;

		ClassDebugRecords* Target = nullptr;
		// Set only while the functions of a state are visited.
		std::string StateName;
	};

	// Appends one record per top-level bytecode statement that each visited statement compiles
	// to, in code order. It never looks inside expressions.
	class FunctionDebugInfoBuilder : public AstStatementVisitor
	{
	public:
		explicit FunctionDebugInfoBuilder(std::vector<StatementDebugInfo>* output) : Output(output) {}

		// A function's body: its statements in order, closed by a return unless the last statement that
		// compiles to code is a return.
		void BuildFunction(const AstList<AstStatement*>& statements, int32_t endLine);
		// A state's code: its statements in order, closed by a stop, then the label table when the code
		// has labels. Code without statements and labels compiles to nothing.
		void BuildStateCode(const AstList<AstStatement*>& statements, int32_t endLine);

		#define UC_VISIT_OPERATION(name) void Visit##name(Ast##name* node) override;
		UC_STATEMENTS(UC_VISIT_OPERATION)
		#undef UC_VISIT_OPERATION

		std::vector<StatementDebugInfo>* Output = nullptr;

	private:
		void Add(uint8_t kind, int32_t line) { Output->push_back({ kind, line }); }
		void Walk(AstStatement* statement);
		// Walks the statements of one level; true when the last that compiles to code is a return.
		bool WalkEndsInReturn(const AstList<AstStatement*>& statements);
		void WalkLoopBody(AstStatement* body, bool foreach);
		void AddInitializers(AstLocalVariableDeclaration* declaration);

		// The loops and switches around the statement being walked, innermost last: true for a foreach,
		// whose iterator a return must pop.
		std::vector<bool> Enclosing;
		bool SawLabel = false;
	};
}
