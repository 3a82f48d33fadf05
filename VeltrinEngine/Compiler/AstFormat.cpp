/*
 * Turns expression trees, type references and brace lists into one-line text. FormatExpression
 * hands a node to a visitor that writes the operator first and asks for each operand's text in
 * turn, so nesting in the output follows nesting in the tree. Types are told apart by dynamic_cast
 * instead, and the expression visitor calls FormatType where an operation names a type. No state
 * is kept between calls.
 */
#include "Compiler/AstFormat.h"
#include "Compiler/AstExpression.h"

#include <cstdio>

namespace uc
{
	namespace
	{
		// Doubles a quote inside the name, so that the closing quote stays recognisable: a'b
		// becomes 'a''b'. Other characters are copied as they are, control characters included.
		std::string QuoteName(std::string_view text)
		{
			std::string result = "'";
			for (char c : text)
			{
				result += c;
				if (c == '\'')
					result += '\'';
			}
			return result + "'";
		}

		// Each visit overwrites Result, so one formatter serves one node; operands go through
		// Format, which gives them a formatter of their own.
		class ExpressionFormatter : public AstExpressionVisitor
		{
		public:
			std::string Format(AstExpression* node)
			{
				if (!node)
					return "<null>";
				// Visiting a child with this object would overwrite the text its parent has
				// already begun in Result.
				ExpressionFormatter inner;
				node->Visit(inner);
				return inner.Result;
			}

			void VisitLiteral(AstLiteral* node) override
			{
				switch (node->Kind)
				{
				case AstLiteralKind::Name: Result = QuoteName(node->Text); break;
				case AstLiteralKind::String: Result = QuoteText(node->Text); break;
				case AstLiteralKind::Vector: Result = "vect(" + node->Text + ")"; break;
				case AstLiteralKind::Rotator: Result = "rot(" + node->Text + ")"; break;
				default: Result = node->Text; break;
				}
			}

			void VisitSimpleName(AstSimpleName* node) override { Result = node->Name; }
			void VisitNamedObject(AstNamedObject* node) override { Result = node->ClassName + QuoteName(node->ObjectName); }
			void VisitBaseAccess(AstBaseAccess*) override { Result = "super"; }

			void VisitInvocationExpression(AstInvocationExpression* node) override
			{
				Result = "(call " + Format(node->Callee);
				// A null Value still prints a placeholder, which keeps the later arguments in
				// their positions.
				for (AstInvocationArgument* argument : node->Arguments)
					Result += " " + (argument->Value ? Format(argument->Value) : std::string("<empty>"));
				Result += ")";
			}

			void VisitElementAccess(AstElementAccess* node) override
			{
				// List puts a space before each item, so none is needed after the target: a[i]
				// gives (index a i).
				Result = "(index " + Format(node->Target) + List(node->Indices) + ")";
			}

			void VisitMemberAccess(AstMemberAccess* node) override
			{
				Result = "(. " + Format(node->Target) + " " + node->Name + ")";
			}

			void VisitNewExpression(AstNewExpression* node) override
			{
				Result = "(new ";
				// The emptiness test also protects substr(1), which drops List's leading space and
				// would throw on an empty string.
				if (!node->Arguments.empty())
					Result += "(" + List(node->Arguments).substr(1) + ") ";
				Result += FormatType(node->Type) + ")";
			}

			void VisitTypeofExpression(AstTypeofExpression* node) override { Result = "(typeof " + FormatType(node->Type) + ")"; }
			void VisitSizeofExpression(AstSizeofExpression* node) override { Result = "(sizeof " + FormatType(node->Type) + ")"; }
			void VisitParenthesizedExpression(AstParenthesizedExpression* node) override { Result = "(paren " + Format(node->Inner) + ")"; }

			#define UC_FORMAT_PREFIX(name, text) \
				void Visit##name(Ast##name* node) override { Unary(text, node); }
			// "post" joins the operator by literal concatenation, so text must be a string
			// literal; it keeps i++, printed (post++ i), apart from ++i, printed (++ i).
			#define UC_FORMAT_POSTFIX(name, text) \
				void Visit##name(Ast##name* node) override { Unary("post" text, node); }
			#define UC_FORMAT_BINARY(name, text) \
				void Visit##name(Ast##name* node) override { Binary(text, node); }
			UC_PREFIX_EXPRESSIONS(UC_FORMAT_PREFIX)
			UC_POSTFIX_EXPRESSIONS(UC_FORMAT_POSTFIX)
			UC_BINARY_EXPRESSIONS(UC_FORMAT_BINARY)
			#undef UC_FORMAT_BINARY
			#undef UC_FORMAT_POSTFIX
			#undef UC_FORMAT_PREFIX

			void VisitAssignmentExpression(AstAssignmentExpression* node) override { Binary(node->Operator, node); }

			std::string Result;

		private:
			void Unary(std::string_view op, AstUnaryExpression* node)
			{
				Result = "(" + std::string(op) + " " + Format(node->Operand) + ")";
			}

			void Binary(std::string_view op, AstBinaryExpression* node)
			{
				Result = "(" + std::string(op) + " " + Format(node->Left) + " " + Format(node->Right) + ")";
			}

			std::string List(const AstList<AstExpression*>& items)
			{
				std::string result;
				for (AstExpression* item : items)
					result += " " + Format(item);
				return result;
			}
		};
	}

	std::string FormatExpression(AstExpression* expression)
	{
		return ExpressionFormatter().Format(expression);
	}

	std::string FormatType(AstName* type)
	{
		// dynamic_cast of a null pointer gives null, so a null type fails every test here and
		// reaches the final "<null>".
		if (auto keyword = dynamic_cast<AstKeywordType*>(type))
			return keyword->Keyword.str();
		if (auto className = dynamic_cast<AstClassName*>(type))
			return className->ClassName.empty() ? "class" : "class<" + className->ClassName + ">";
		if (auto object = dynamic_cast<AstObjectName*>(type))
			return object->ClassName + QuoteName(object->ObjectName);
		if (auto name = dynamic_cast<AstIdentifierName*>(type))
		{
			// The node holds the last part of a dotted name, so recursion through Qualifier prints
			// the outermost part first.
			std::string result = name->Qualifier ? FormatType(name->Qualifier) + "." + name->Name : name->Name.str();
			if (name->TypeParameters)
			{
				std::string separator = "<";
				for (AstTypeParameter* parameter : name->TypeParameters->Parameters)
				{
					result += separator + FormatType(parameter->Type);
					separator = ",";
				}
				result += ">";
			}
			return result;
		}
		return "<null>";
	}

	// The list is dereferenced at once, so callers must test for null themselves.
	std::string FormatArrayInitializer(AstArrayInitializer* list)
	{
		std::string result = "{";
		for (AstArrayVariableInitializer* element : list->Elements)
		{
			// A size above 1 means something already follows the opening brace.
			if (result.size() > 1)
				result += " ";
			result += element->Nested ? FormatArrayInitializer(element->Nested) : FormatExpression(element->Value);
		}
		return result + "}";
	}

	std::string QuoteText(std::string_view text)
	{
		std::string result = "\"";
		for (char c : text)
		{
			// Where char is signed, a byte such as 0xE9 would compare below 0x20 and be escaped;
			// as unsigned it is copied unchanged.
			unsigned char byte = static_cast<unsigned char>(c);
			switch (c)
			{
			case '"': result += "\\\""; break;
			case '\\': result += "\\\\"; break;
			case '\n': result += "\\n"; break;
			case '\r': result += "\\r"; break;
			case '\t': result += "\\t"; break;
			default:
				if (byte < 0x20 || byte == 0x7F)
				{
					// Two hex digits suffice for a byte, so an escape such as \x1F takes four
					// characters and a terminator.
					char escape[8];
					std::snprintf(escape, sizeof(escape), "\\x%02X", byte);
					result += escape;
				}
				else
				{
					result += c;
				}
				break;
			}
		}
		return result + "\"";
	}
}
