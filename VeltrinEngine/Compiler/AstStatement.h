#pragma once

#include "Compiler/AstExpression.h"
#include "Compiler/AstName.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uc
{
	class AstMethodDeclaration;
	class AstIgnoreEventsDeclaration;

	// The statement classes, in visitor order.
	#define UC_STATEMENTS(X) \
		X(LabeledStatement) \
		X(ConstantDeclarationStatement) \
		X(VariableDeclarationStatement) \
		X(BlockStatement) \
		X(EmptyStatement) \
		X(ExpressionStatement) \
		X(IfStatement) \
		X(SwitchStatement) \
		X(WhileStatement) \
		X(DoStatement) \
		X(ForStatement) \
		X(ForeachStatement) \
		X(BreakStatement) \
		X(ContinueStatement) \
		X(GotoStatement) \
		X(ReturnStatement)

	#define UC_DECLARE_CLASS(name) class Ast##name;
	UC_STATEMENTS(UC_DECLARE_CLASS)
	#undef UC_DECLARE_CLASS

	// One operation per concrete statement class. A visit does not descend: walking bodies and
	// lists is the visitor's business.
	class AstStatementVisitor
	{
	public:
		#define UC_VISIT_OPERATION(name) virtual void Visit##name(Ast##name* node) = 0;
		UC_STATEMENTS(UC_VISIT_OPERATION)
		#undef UC_VISIT_OPERATION

	protected:
		~AstStatementVisitor() = default;
	};

	class AstStatement : public AstNode
	{
	public:
		using AstNode::Visit;
		// Calls the visitor's operation for the statement's own class.
		virtual void Visit(AstStatementVisitor& visitor) = 0;
	};

	#define UC_VISITED_BY(name) \
		void Visit(AstStatementVisitor& visitor) override { visitor.Visit##name(this); }

	// A label alone ("Begin:"); the statements after it are statements of their own.
	class AstLabeledStatement : public AstStatement
	{
	public:
		UC_VISITED_BY(LabeledStatement)
		AstText Label;
	};

	class AstDeclarationStatement : public AstStatement
	{
	};

	class AstLocalConstantDeclarator : public AstNode
	{
	public:
		AstText Name;
		AstExpression* Initializer = nullptr;
	};

	class AstConstantDeclarationStatement : public AstDeclarationStatement
	{
	public:
		UC_VISITED_BY(ConstantDeclarationStatement)
		// Null for the untyped form, which reads as a class constant does.
		AstName* Type = nullptr;
		AstList<AstLocalConstantDeclarator*> Declarators;
	};

	class AstLocalVariableDeclarator : public AstNode
	{
	public:
		AstText Name;
		int32_t ArraySize = 0;
		AstExpression* Initializer = nullptr;
		AstArrayInitializer* ArrayInitializer = nullptr;
	};

	// The type and declarators of "local" and of the first part of a for statement.
	class AstLocalVariableDeclaration : public AstNode
	{
	public:
		AstName* Type = nullptr;
		AstList<AstLocalVariableDeclarator*> Declarators;
	};

	class AstVariableDeclarationStatement : public AstDeclarationStatement
	{
	public:
		UC_VISITED_BY(VariableDeclarationStatement)
		AstLocalVariableDeclaration* Declaration = nullptr;
	};

	class AstEmbeddedStatement : public AstStatement
	{
	};

	// A brace block. Functions and Ignores are filled only in state bodies, where declarations
	// and state code may be mixed.
	class AstBlockStatement final : public AstEmbeddedStatement
	{
	public:
		UC_VISITED_BY(BlockStatement)
		AstList<AstStatement*> Statements;
		AstList<AstMethodDeclaration*> Functions;
		AstList<AstIgnoreEventsDeclaration*> Ignores;
	};

	class AstEmptyStatement : public AstEmbeddedStatement
	{
	public:
		UC_VISITED_BY(EmptyStatement)
	};

	class AstExpressionStatement : public AstEmbeddedStatement
	{
	public:
		UC_VISITED_BY(ExpressionStatement)
		AstExpression* Expression = nullptr;
	};

	class AstSelectionStatement : public AstEmbeddedStatement
	{
	};

	class AstIfStatement : public AstSelectionStatement
	{
	public:
		UC_VISITED_BY(IfStatement)
		AstExpression* Condition = nullptr;
		AstStatement* ThenStatement = nullptr;
		AstStatement* ElseStatement = nullptr;
	};

	// "case" with its Value, or "default" with none.
	class AstSwitchLabel : public AstNode
	{
	public:
		AstExpression* Value = nullptr;
	};

	// A run of labels and the statements that follow them up to the next label.
	class AstSwitchSection : public AstNode
	{
	public:
		AstList<AstSwitchLabel*> Labels;
		AstList<AstStatement*> Statements;
	};

	class AstSwitchStatement : public AstSelectionStatement
	{
	public:
		UC_VISITED_BY(SwitchStatement)
		AstExpression* Expression = nullptr;
		AstList<AstSwitchSection*> Sections;
	};

	class AstIterationStatement : public AstEmbeddedStatement
	{
	};

	class AstWhileStatement : public AstIterationStatement
	{
	public:
		UC_VISITED_BY(WhileStatement)
		AstExpression* Condition = nullptr;
		AstStatement* Body = nullptr;
	};

	class AstDoStatement : public AstIterationStatement
	{
	public:
		UC_VISITED_BY(DoStatement)
		AstStatement* Body = nullptr;
		AstExpression* Condition = nullptr;
		bool IsUntil = false;
	};

	class AstForStatement : public AstIterationStatement
	{
	public:
		UC_VISITED_BY(ForStatement)
		AstLocalVariableDeclaration* Declaration = nullptr;
		AstList<AstExpression*> Initializers;
		AstExpression* Condition = nullptr;
		AstList<AstExpression*> Iterators;
		AstStatement* Body = nullptr;
	};

	class AstForeachStatement : public AstIterationStatement
	{
	public:
		UC_VISITED_BY(ForeachStatement)
		AstExpression* Iterator = nullptr;
		AstStatement* Body = nullptr;
	};

	class AstJumpStatement : public AstEmbeddedStatement
	{
	};

	class AstBreakStatement : public AstJumpStatement
	{
	public:
		UC_VISITED_BY(BreakStatement)
	};

	class AstContinueStatement : public AstJumpStatement
	{
	public:
		UC_VISITED_BY(ContinueStatement)
	};

	class AstGotoStatement : public AstJumpStatement
	{
	public:
		UC_VISITED_BY(GotoStatement)
		AstText Label;
	};

	class AstReturnStatement final : public AstJumpStatement
	{
	public:
		UC_VISITED_BY(ReturnStatement)
		AstExpression* Expression = nullptr;
	};

	#undef UC_VISITED_BY
}
