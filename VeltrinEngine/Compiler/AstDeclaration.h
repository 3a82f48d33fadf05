#pragma once

#include "Compiler/AstExpression.h"
#include "Compiler/AstName.h"
#include "Compiler/AstStatement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uc
{
	class AstFieldDeclaration;

	// Base of the declarations that introduce a type name.
	class AstNameDeclaration : public AstNode
	{
	};

	// The class of one source, with its header modifiers and its members in source order:
	// fields (also standing for member enums and structs), constants, states, replication blocks
	// and functions.
	class AstClassDeclaration : public AstNameDeclaration
	{
	public:
		void Visit(AstNameVisitor& visitor) override { visitor.VisitClassDeclaration(this); }

		bool IsAbstract = false;
		bool IsNative = false;
		bool IsTransient = false;
		bool IsConfig = false;
		AstText ConfigName;
		bool IsPerObjectConfig = false;
		bool IsNativeReplication = false;
		bool IsNoExport = false;
		bool IsSafeReplace = false;
		AstText Name;
		AstIdentifierName* BaseClass = nullptr;
		AstList<AstNode*> Members;
	};

	class AstStructDeclaration : public AstNameDeclaration
	{
	public:
		void Visit(AstNameVisitor& visitor) override { visitor.VisitStructDeclaration(this); }

		AstText Name;
		AstIdentifierName* BaseStruct = nullptr;
		AstList<AstFieldDeclaration*> Members;
	};

	class AstEnumValueDeclaration : public AstNode
	{
	public:
		void Visit(AstNameVisitor& visitor) override { visitor.VisitEnumValueDeclaration(this); }

		AstText Name;
		AstExpression* Value = nullptr;
	};

	// Name is empty for an enum written without one.
	class AstEnumDeclaration : public AstNameDeclaration
	{
	public:
		void Visit(AstNameVisitor& visitor) override { visitor.VisitEnumDeclaration(this); }

		AstText Name;
		AstList<AstEnumValueDeclaration*> Values;
	};

	// Access values of fields and functions.
	constexpr int32_t AccessPublic = 0;
	constexpr int32_t AccessPrivate = 1;

	// At most one of DefaultValue and ArrayInitializer is set.
	class AstVariableDeclarator : public AstNode
	{
	public:
		AstText Name;
		int32_t ArraySize = 0;
		AstExpression* DefaultValue = nullptr;
		AstArrayInitializer* ArrayInitializer = nullptr;
	};

	// A member variable declaration, or a member enum or struct (then possibly without
	// declarators). Exactly one of EnumDeclaration, StructDeclaration and Type is set.
	class AstFieldDeclaration : public AstNode
	{
	public:
		void Visit(AstNameVisitor& visitor) override { visitor.VisitFieldDeclaration(this); }

		AstText Category;
		bool IsConst = false;
		bool IsLocalized = false;
		bool IsNative = false;
		bool IsTravel = false;
		bool IsTransient = false;
		bool IsEditConst = false;
		bool IsExport = false;
		bool IsConfig = false;
		bool IsGlobalConfig = false;
		bool IsInput = false;
		int32_t Access = AccessPublic;
		AstEnumDeclaration* EnumDeclaration = nullptr;
		AstStructDeclaration* StructDeclaration = nullptr;
		AstName* Type = nullptr;
		AstList<AstVariableDeclarator*> Declarators;
	};

	// Made after its value was read, so it stands at the "," or ";" that follows the value.
	class AstConstantDeclarator : public AstNode
	{
	public:
		AstText Name;
		AstExpression* Value = nullptr;
	};

	class AstConstantDeclaration : public AstNode
	{
	public:
		void Visit(AstNameVisitor& visitor) override { visitor.VisitConstantDeclaration(this); }

		AstList<AstConstantDeclarator*> Declarators;
	};

	// Body is null for a state declared with ";". Its Statements are the state code, with the
	// state's functions and "ignores" lists beside them.
	class AstStateDeclaration : public AstNode
	{
	public:
		void Visit(AstNameVisitor& visitor) override { visitor.VisitStateDeclaration(this); }

		AstIdentifierName* BaseState = nullptr;
		bool IsAuto = false;
		bool IsSimulated = false;
		AstText Name;
		AstBlockStatement* Body = nullptr;
	};

	class AstIgnoreEventsDeclaration : public AstNode
	{
	public:
		AstList<AstText> Events;
	};

	// Exactly one of IsReliable and IsUnreliable is set.
	class AstReplicationRule : public AstNode
	{
	public:
		bool IsReliable = false;
		bool IsUnreliable = false;
		AstExpression* Condition = nullptr;
		AstList<AstText> Names;
	};

	class AstReplicationDeclaration : public AstNode
	{
	public:
		AstList<AstReplicationRule*> Rules;
	};

	class AstMethodParameter : public AstNode
	{
	};

	// Name is empty for a parameter written without one.
	class AstMethodFixedParameter : public AstMethodParameter
	{
	public:
		bool IsRef = false;
		bool IsOut = false;
		bool IsOptional = false;
		bool IsCoerce = false;
		bool IsSkip = false;
		AstName* Type = nullptr;
		AstText Name;
		int32_t ArraySize = 0;
	};

	// A function, event or operator. Name is the operator's symbol for operators; ReturnType is
	// never null ("void" when none was written); Body is null for a declaration ending in ";".
	class AstMethodDeclaration : public AstNode
	{
	public:
		void Visit(AstNameVisitor& visitor) override { visitor.VisitMethodDeclaration(this); }

		bool IsStatic = false;
		bool IsEvent = false;
		bool IsNative = false;
		bool IsExec = false;
		bool IsSingular = false;
		bool IsSimulated = false;
		bool IsFinal = false;
		bool IsLatent = false;
		bool IsIterator = false;
		bool IsOperator = false;
		bool IsPreOperator = false;
		bool IsPostOperator = false;
		int32_t OperatorPrecedence = 0;
		int32_t NativeIndex = 0;
		int32_t Access = AccessPublic;
		AstName* ReturnType = nullptr;
		AstText Name;
		AstList<AstMethodFixedParameter*> Parameters;
		AstBlockStatement* Body = nullptr;
	};
}
