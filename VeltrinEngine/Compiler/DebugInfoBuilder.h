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

		// A function's body: its statements in order, then the return that closes every function's code,
		// also after a last statement that returns itself. An empty body is that return alone.
		void BuildFunction(const AstList<AstStatement*>& statements, int32_t endLine);
		// A native function's code: one parameter statement per parameter, and no return.
		void BuildNative(size_t parameterCount, int32_t line);
		// A state's code: its statements in order, closed by a stop; when the code has labels, the padding
		// and the label table follow. A state without code is that stop alone.
		void BuildStateCode(const AstList<AstStatement*>& statements, int32_t endLine);

		#define UC_VISIT_OPERATION(name) void Visit##name(Ast##name* node) override;
		UC_STATEMENTS(UC_VISIT_OPERATION)
		#undef UC_VISIT_OPERATION

		std::vector<StatementDebugInfo>* Output = nullptr;

	private:
		void Add(uint8_t kind, int32_t line) { Output->push_back({ kind, line }); }
		void Walk(AstStatement* statement);
		void WalkStatements(const AstList<AstStatement*>& statements);
		void WalkLoopBody(AstStatement* body, bool foreach);
		void AddInitializers(AstLocalVariableDeclaration* declaration);

		// What a statement stands inside of: a return pops the iterator of every foreach around it, and a
		// continue steps the iterator of the innermost loop when that loop is a foreach.
		enum class Enclosure { Loop, Foreach, Switch };
		// The loops and switches around the statement being walked, innermost last.
		std::vector<Enclosure> Enclosing;
		bool SawLabel = false;
	};
}
