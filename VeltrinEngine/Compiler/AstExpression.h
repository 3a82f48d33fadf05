#pragma once

#include "Compiler/AstName.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uc
{
	// The prefix operator classes with their operators, in visitor order.
	#define UC_PREFIX_EXPRESSIONS(X) \
		X(UnaryPlusExpression, "+") \
		X(UnaryMinusExpression, "-") \
		X(UnaryLogicalNotExpression, "!") \
		X(UnaryBitwiseComplementExpression, "~") \
		X(UnaryPreIncrementExpression, "++") \
		X(UnaryPreDecrementExpression, "--")

	// The postfix operator classes with their operators.
	#define UC_POSTFIX_EXPRESSIONS(X) \
		X(PostIncrementExpression, "++") \
		X(PostDecrementExpression, "--")

	// The binary operator classes other than the assignment, with their operators, in visitor order.
	#define UC_BINARY_EXPRESSIONS(X) \
		X(MultiplicationExpression, "*") \
		X(ExponentiationExpression, "**") \
		X(DivisionExpression, "/") \
		X(RemainderExpression, "%") \
		X(AdditionExpression, "+") \
		X(SubtractionExpression, "-") \
		X(StringConcatExpression, "$") \
		X(StringSpaceConcatExpression, "@") \
		X(DotProductExpression, "dot") \
		X(CrossProductExpression, "cross") \
		X(ShiftLeftExpression, "<<") \
		X(ShiftRightExpression, ">>") \
		X(UnsignedShiftRightExpression, ">>>") \
		X(LessExpression, "<") \
		X(GreaterExpression, ">") \
		X(LessEqualExpression, "<=") \
		X(GreaterEqualExpression, ">=") \
		X(IsExpression, "is") \
		X(AsExpression, "as") \
		X(EqualExpression, "==") \
		X(NotEqualExpression, "!=") \
		X(CaseInsensitiveEqualExpression, "~=") \
		X(LogicalAndExpression, "&") \
		X(LogicalOrExpression, "|") \
		X(LogicalXorExpression, "^") \
		X(LogicalXorXorExpression, "^^") \
		X(ConditionalAndExpression, "&&") \
		X(ConditionalOrExpression, "||")

	#define UC_DECLARE_CLASS(name, ...) class Ast##name;
	class AstLiteral;
	class AstSimpleName;
	class AstNamedObject;
	class AstInvocationExpression;
	class AstElementAccess;
	class AstBaseAccess;
	class AstMemberAccess;
	class AstNewExpression;
	class AstTypeofExpression;
	class AstParenthesizedExpression;
	class AstSizeofExpression;
	class AstAssignmentExpression;
	UC_PREFIX_EXPRESSIONS(UC_DECLARE_CLASS)
	UC_POSTFIX_EXPRESSIONS(UC_DECLARE_CLASS)
	UC_BINARY_EXPRESSIONS(UC_DECLARE_CLASS)
	#undef UC_DECLARE_CLASS

	// One operation per concrete expression class.
	class AstExpressionVisitor
	{
	public:
		#define UC_VISIT_OPERATION(name, ...) virtual void Visit##name(Ast##name* node) = 0;
		virtual void VisitLiteral(AstLiteral* node) = 0;
		virtual void VisitSimpleName(AstSimpleName* node) = 0;
		virtual void VisitNamedObject(AstNamedObject* node) = 0;
		virtual void VisitInvocationExpression(AstInvocationExpression* node) = 0;
		virtual void VisitElementAccess(AstElementAccess* node) = 0;
		virtual void VisitBaseAccess(AstBaseAccess* node) = 0;
		virtual void VisitMemberAccess(AstMemberAccess* node) = 0;
		UC_POSTFIX_EXPRESSIONS(UC_VISIT_OPERATION)
		virtual void VisitNewExpression(AstNewExpression* node) = 0;
		virtual void VisitTypeofExpression(AstTypeofExpression* node) = 0;
		virtual void VisitParenthesizedExpression(AstParenthesizedExpression* node) = 0;
		virtual void VisitSizeofExpression(AstSizeofExpression* node) = 0;
		UC_PREFIX_EXPRESSIONS(UC_VISIT_OPERATION)
		UC_BINARY_EXPRESSIONS(UC_VISIT_OPERATION)
		virtual void VisitAssignmentExpression(AstAssignmentExpression* node) = 0;
		#undef UC_VISIT_OPERATION

	protected:
		~AstExpressionVisitor() = default;
	};

	class AstExpression : public AstNode
	{
	public:
		using AstNode::Visit;
		// Calls the visitor's operation for the node's own class.
		virtual void Visit(AstExpressionVisitor& visitor) = 0;
	};

	// Defines Visit for a class whose visitor operation is Visit followed by its name without "Ast".
	#define UC_VISITED_BY(name) \
		void Visit(AstExpressionVisitor& visitor) override { visitor.Visit##name(this); }

	enum class AstLiteralKind : uint32_t
	{
		Bool = 0,
		Int = 1,
		Float = 2,
		Name = 3,
		String = 4,
		None = 5,
		Vector = 6,
		Rotator = 7,
	};

	// A literal token, or vect/rot with three numbers (Text then holds them joined by ",").
	class AstLiteral : public AstExpression
	{
	public:
		UC_VISITED_BY(Literal)
		AstLiteralKind Kind = AstLiteralKind::None;
		AstText Text;
	};

	class AstSimpleName : public AstExpression
	{
	public:
		UC_VISITED_BY(SimpleName)
		AstText Name;
	};

	// An identifier followed directly by a name literal: Texture'SomePackage.SomeTexture'.
	class AstNamedObject : public AstExpression
	{
	public:
		UC_VISITED_BY(NamedObject)
		AstText ClassName;
		AstText ObjectName;
	};

	// One argument place of a call; Value is null when the place is left empty, as in f(,a).
	class AstInvocationArgument : public AstNode
	{
	public:
		AstExpression* Value = nullptr;
	};

	class AstInvocationExpression : public AstExpression
	{
	public:
		UC_VISITED_BY(InvocationExpression)
		AstExpression* Callee = nullptr;
		AstList<AstInvocationArgument*> Arguments;
	};

	class AstElementAccess : public AstExpression
	{
	public:
		UC_VISITED_BY(ElementAccess)
		AstExpression* Target = nullptr;
		AstList<AstExpression*> Indices;
	};

	// The word "super"; the parser leaves both fields empty.
	class AstBaseAccess : public AstExpression
	{
	public:
		UC_VISITED_BY(BaseAccess)
		AstText ClassName;
		AstList<AstText> Names;
	};

	class AstMemberAccess : public AstExpression
	{
	public:
		UC_VISITED_BY(MemberAccess)
		AstExpression* Target = nullptr;
		AstText Name;
	};

	class AstNewExpression : public AstExpression
	{
	public:
		UC_VISITED_BY(NewExpression)
		AstName* Type = nullptr;
		AstList<AstExpression*> Arguments;
	};

	class AstTypeofExpression : public AstExpression
	{
	public:
		UC_VISITED_BY(TypeofExpression)
		AstName* Type = nullptr;
	};

	class AstSizeofExpression : public AstExpression
	{
	public:
		UC_VISITED_BY(SizeofExpression)
		AstName* Type = nullptr;
	};

	class AstParenthesizedExpression : public AstExpression
	{
	public:
		UC_VISITED_BY(ParenthesizedExpression)
		AstExpression* Inner = nullptr;
	};

	class AstUnaryExpression : public AstExpression
	{
	public:
		AstExpression* Operand = nullptr;
	};

	class AstBinaryExpression : public AstExpression
	{
	public:
		AstExpression* Left = nullptr;
		AstExpression* Right = nullptr;
	};

	#define UC_DEFINE_OPERATOR_CLASS(name, base) \
		class Ast##name : public base \
		{ \
		public: \
			UC_VISITED_BY(name) \
		};
	#define UC_DEFINE_UNARY_CLASS(name, text) UC_DEFINE_OPERATOR_CLASS(name, AstUnaryExpression)
	#define UC_DEFINE_BINARY_CLASS(name, text) UC_DEFINE_OPERATOR_CLASS(name, AstBinaryExpression)
	UC_PREFIX_EXPRESSIONS(UC_DEFINE_UNARY_CLASS)
	UC_POSTFIX_EXPRESSIONS(UC_DEFINE_UNARY_CLASS)
	UC_BINARY_EXPRESSIONS(UC_DEFINE_BINARY_CLASS)
	#undef UC_DEFINE_BINARY_CLASS
	#undef UC_DEFINE_UNARY_CLASS
	#undef UC_DEFINE_OPERATOR_CLASS

	// "=" and the compound assignments; Operator is the text as written ("=", "+=", ">>=", ...).
	class AstAssignmentExpression : public AstBinaryExpression
	{
	public:
		AstAssignmentExpression() = default;
		explicit AstAssignmentExpression(AstText op) : Operator(op) {}
		UC_VISITED_BY(AssignmentExpression)
		AstText Operator;
	};

	#undef UC_VISITED_BY

	class AstArrayInitializer;

	// One element of a brace list: exactly one of Value and Nested is set.
	class AstArrayVariableInitializer : public AstNode
	{
	public:
		AstExpression* Value = nullptr;
		AstArrayInitializer* Nested = nullptr;
	};

	// A brace list of initial values, as in {1, 2, {3}}.
	class AstArrayInitializer : public AstNode
	{
	public:
		AstList<AstArrayVariableInitializer*> Elements;
	};
}
