/*
 * Renders statements and declarations as nested one-line lists, leaving expressions, types and
 * brace lists to the functions of AstFormat.h. FormatStatement and FormatDeclaration each make a
 * fresh visitor, let the node fill its Result and return that text. Children are rendered through
 * the same two functions or the helpers here, so no child overwrites its parent's partial text.
 * The two meet where a method or state prints its body and where a block prints its functions.
 */
#include "Compiler/AstDeclaration.h"
#include "Compiler/AstFormat.h"

namespace uc
{
	namespace
	{
		std::string At(const char* head, AstNode* node)
		{
			return std::string("(") + head + "@" + std::to_string(node->Line);
		}

		std::string FormatOptional(AstExpression* expression)
		{
			return expression ? FormatExpression(expression) : "<none>";
		}

		// Zero stands for no size and prints nothing; 4 prints [4].
		std::string FormatArraySize(int32_t size)
		{
			return size ? "[" + std::to_string(size) + "]" : std::string();
		}

		// The head comes without its parenthesis, which is added here, so a caller can pass a
		// plain word or one with a line number already attached.
		std::string FormatLocalDeclaration(const char* head, AstLocalVariableDeclaration* declaration)
		{
			std::string result = std::string("(") + head + " " + FormatType(declaration->Type);
			for (AstLocalVariableDeclarator* declarator : declaration->Declarators)
			{
				result += " " + declarator->Name + FormatArraySize(declarator->ArraySize);
				if (declarator->Initializer)
					result += "=" + FormatExpression(declarator->Initializer);
				if (declarator->ArrayInitializer)
					result += "=" + FormatArrayInitializer(declarator->ArrayInitializer);
			}
			return result + ")";
		}

		// An empty list still prints its head, as in (iter), so the parts of a for statement keep
		// their places.
		std::string FormatList(const char* head, const AstList<AstExpression*>& expressions)
		{
			std::string result = std::string("(") + head;
			for (AstExpression* expression : expressions)
				result += " " + FormatExpression(expression);
			return result + ")";
		}

		// Result holds the text of the last statement visited. Nested statements go through
		// FormatStatement rather than this object, because a visit assigns Result afresh.
		class StatementFormatter : public AstStatementVisitor
		{
		public:
			void VisitLabeledStatement(AstLabeledStatement* node) override { Result = At("label", node) + " " + node->Label + ")"; }

			void VisitConstantDeclarationStatement(AstConstantDeclarationStatement* node) override
			{
				Result = At("const", node);
				// The type is optional and is left out when null, with no placeholder.
				if (node->Type)
					Result += " " + FormatType(node->Type);
				for (AstLocalConstantDeclarator* declarator : node->Declarators)
				{
					Result += " " + declarator->Name;
					if (declarator->Initializer)
						Result += "=" + FormatExpression(declarator->Initializer);
				}
				Result += ")";
			}

			void VisitVariableDeclarationStatement(AstVariableDeclarationStatement* node) override
			{
				// The temporary string behind c_str() lives until the end of this full expression,
				// so the pointer stays valid throughout the call.
				Result = FormatLocalDeclaration(("local@" + std::to_string(node->Line)).c_str(), node->Declaration);
			}

			void VisitBlockStatement(AstBlockStatement* node) override
			{
				// Output is grouped by kind: statements first, then ignores lists, then functions.
				// The order between the groups therefore says nothing about their order in the
				// source.
				Result = At("block", node);
				for (AstStatement* statement : node->Statements)
					Result += " " + FormatStatement(statement);
				for (AstIgnoreEventsDeclaration* ignores : node->Ignores)
				{
					Result += " " + At("ignores", ignores);
					for (AstText event : ignores->Events)
						Result += " " + event;
					Result += ")";
				}
				for (AstMethodDeclaration* function : node->Functions)
					Result += " " + FormatDeclaration(function);
				Result += ")";
			}

			void VisitEmptyStatement(AstEmptyStatement* node) override { Result = At("empty", node) + ")"; }
			void VisitExpressionStatement(AstExpressionStatement* node) override
			{
				Result = At("expr", node) + " " + FormatExpression(node->Expression) + ")";
			}

			void VisitIfStatement(AstIfStatement* node) override
			{
				Result = At("if", node) + " " + FormatExpression(node->Condition) + " " + FormatStatement(node->ThenStatement) + " " +
					(node->ElseStatement ? FormatStatement(node->ElseStatement) : "<none>") + ")";
			}

			void VisitSwitchStatement(AstSwitchStatement* node) override
			{
				Result = At("switch", node) + " " + FormatExpression(node->Expression);
				for (AstSwitchSection* section : node->Sections)
				{
					Result += " " + At("section", section);
					// A label without a value is the default label. Labels come before the
					// statements of their section, as in (section@3 (case@3 1) (default@4)
					// (break@5)).
					for (AstSwitchLabel* label : section->Labels)
						Result += label->Value ? " " + At("case", label) + " " + FormatExpression(label->Value) + ")" : " " + At("default", label) + ")";
					for (AstStatement* statement : section->Statements)
						Result += " " + FormatStatement(statement);
					Result += ")";
				}
				Result += ")";
			}

			void VisitWhileStatement(AstWhileStatement* node) override
			{
				Result = At("while", node) + " " + FormatExpression(node->Condition) + " " + FormatStatement(node->Body) + ")";
			}

			void VisitDoStatement(AstDoStatement* node) override
			{
				// The word before the condition tells which sense ends the loop: until stops when
				// it is true, while stops when it is false.
				Result = At("do", node) + " " + FormatStatement(node->Body) + (node->IsUntil ? " until " : " while ") +
					FormatExpression(node->Condition) + ")";
			}

			void VisitForStatement(AstForStatement* node) override
			{
				Result = At("for", node) + " " +
					(node->Declaration ? FormatLocalDeclaration("local", node->Declaration) : FormatList("init", node->Initializers)) + " " +
					FormatOptional(node->Condition) + " " + FormatList("iter", node->Iterators) + " " + FormatStatement(node->Body) + ")";
			}

			void VisitForeachStatement(AstForeachStatement* node) override
			{
				Result = At("foreach", node) + " " + FormatExpression(node->Iterator) + " " + FormatStatement(node->Body) + ")";
			}

			void VisitBreakStatement(AstBreakStatement* node) override { Result = At("break", node) + ")"; }
			void VisitContinueStatement(AstContinueStatement* node) override { Result = At("continue", node) + ")"; }
			void VisitGotoStatement(AstGotoStatement* node) override { Result = At("goto", node) + " " + node->Label + ")"; }
			void VisitReturnStatement(AstReturnStatement* node) override
			{
				Result = At("return", node) + (node->Expression ? " " + FormatExpression(node->Expression) : std::string()) + ")";
			}

			std::string Result;
		};

		// Appends the word of each flag that is set, with a space before it, in the order of the
		// table rather than of the source; with none set the text is empty. Node is deduced from
		// the first argument, and the flags must be plain bool members, since a bit-field has no
		// member pointer.
		template<typename Node>
		std::string FormatFlags(Node* node, std::initializer_list<std::pair<const char*, bool Node::*>> flags)
		{
			std::string result;
			for (const auto& [word, flag] : flags)
			{
				if (node->*flag)
					result += std::string(" ") + word;
			}
			return result;
		}

		std::string FormatEnum(AstEnumDeclaration* node)
		{
			// An unnamed enum goes straight to its values, as in (enum A B=2).
			std::string result = "(enum" + (node->Name.empty() ? std::string() : " " + node->Name);
			for (AstEnumValueDeclaration* value : node->Values)
				result += " " + value->Name + (value->Value ? "=" + FormatExpression(value->Value) : std::string());
			return result + ")";
		}

		// Declared ahead because fields and structs call each other: a field may define a struct
		// in place, and a struct prints its members as fields.
		std::string FormatStruct(AstStructDeclaration* node);

		std::string FormatField(AstFieldDeclaration* node)
		{
			std::string result = "(field";
			if (!node->Category.empty())
				result += " (" + node->Category + ")";
			result += FormatFlags(node, { { "const", &AstFieldDeclaration::IsConst }, { "localized", &AstFieldDeclaration::IsLocalized },
				{ "native", &AstFieldDeclaration::IsNative }, { "travel", &AstFieldDeclaration::IsTravel },
				{ "transient", &AstFieldDeclaration::IsTransient }, { "editconst", &AstFieldDeclaration::IsEditConst },
				{ "export", &AstFieldDeclaration::IsExport }, { "config", &AstFieldDeclaration::IsConfig },
				{ "globalconfig", &AstFieldDeclaration::IsGlobalConfig }, { "input", &AstFieldDeclaration::IsInput } });
			// Only private access is printed; any other value leaves no trace in the text.
			if (node->Access == AccessPrivate)
				result += " private";
			// A type defined inside the field is printed in full in place of a type reference;
			// FormatType is used only when neither an enum nor a struct is attached.
			if (node->EnumDeclaration)
				result += " " + FormatEnum(node->EnumDeclaration);
			else if (node->StructDeclaration)
				result += " " + FormatStruct(node->StructDeclaration);
			else
				result += " " + FormatType(node->Type);
			for (AstVariableDeclarator* declarator : node->Declarators)
			{
				result += " " + declarator->Name + FormatArraySize(declarator->ArraySize);
				if (declarator->DefaultValue)
					result += "=" + FormatExpression(declarator->DefaultValue);
				if (declarator->ArrayInitializer)
					result += "=" + FormatArrayInitializer(declarator->ArrayInitializer);
			}
			return result + ")";
		}

		// Members go through FormatField, so a struct defined within a member's field nests to any
		// depth. A struct S with one int A reads (struct S (field int A)).
		std::string FormatStruct(AstStructDeclaration* node)
		{
			std::string result = "(struct " + node->Name;
			if (node->BaseStruct)
				result += " extends " + FormatType(node->BaseStruct);
			for (AstFieldDeclaration* member : node->Members)
				result += " " + FormatField(member);
			return result + ")";
		}

		// Modifiers come in a fixed order whatever the source order. The flags are split over
		// several calls because native, private and operator, which need more than a plain word,
		// are placed between them.
		std::string FormatMethod(AstMethodDeclaration* node)
		{
			std::string result = At("function", node);
			result += FormatFlags(node, { { "static", &AstMethodDeclaration::IsStatic } });
			// An index of zero counts as none and prints plain native; any other value is shown in
			// parentheses. Operator precedence below follows the same rule.
			if (node->IsNative)
				result += node->NativeIndex ? " native(" + std::to_string(node->NativeIndex) + ")" : std::string(" native");
			result += FormatFlags(node, { { "exec", &AstMethodDeclaration::IsExec }, { "singular", &AstMethodDeclaration::IsSingular },
				{ "simulated", &AstMethodDeclaration::IsSimulated }, { "final", &AstMethodDeclaration::IsFinal },
				{ "latent", &AstMethodDeclaration::IsLatent }, { "iterator", &AstMethodDeclaration::IsIterator } });
			if (node->Access == AccessPrivate)
				result += " private";
			if (node->IsOperator)
				result += node->OperatorPrecedence ? " operator(" + std::to_string(node->OperatorPrecedence) + ")" : std::string(" operator");
			result += FormatFlags(node, { { "event", &AstMethodDeclaration::IsEvent }, { "preoperator", &AstMethodDeclaration::IsPreOperator },
				{ "postoperator", &AstMethodDeclaration::IsPostOperator } });
			result += " " + FormatType(node->ReturnType) + " " + node->Name + " (";
			std::string separator;
			for (AstMethodFixedParameter* parameter : node->Parameters)
			{
				// The text always starts with a space, from the first flag or else from the type,
				// so substr(1) can drop it without checking: " optional int Count" becomes
				// "optional int Count".
				std::string text = FormatFlags(parameter, { { "ref", &AstMethodFixedParameter::IsRef }, { "out", &AstMethodFixedParameter::IsOut },
					{ "optional", &AstMethodFixedParameter::IsOptional }, { "coerce", &AstMethodFixedParameter::IsCoerce },
					{ "skip", &AstMethodFixedParameter::IsSkip } });
				text += " " + FormatType(parameter->Type);
				if (!parameter->Name.empty())
					text += " " + parameter->Name;
				result += separator + text.substr(1) + FormatArraySize(parameter->ArraySize);
				separator = ", ";
			}
			// A method without a body ends in a semicolon, as in (function@4 event void Tick
			// (float DeltaTime) ;).
			result += ") " + (node->Body ? FormatStatement(node->Body) : std::string(";"));
			return result + ")";
		}

		// Operations not overridden do nothing and leave Result empty, which FormatDeclaration
		// reports as <null>. A new kind of declaration therefore needs an override here or a test
		// of its own there.
		class DeclarationFormatter : public AstNameVisitor
		{
		public:
			void VisitClassDeclaration(AstClassDeclaration* node) override
			{
				Result = At("class", node) + " " + node->Name;
				if (node->BaseClass)
					Result += " extends " + FormatType(node->BaseClass);
				Result += FormatFlags(node, { { "abstract", &AstClassDeclaration::IsAbstract }, { "native", &AstClassDeclaration::IsNative },
					{ "transient", &AstClassDeclaration::IsTransient } });
				if (node->IsConfig)
					Result += node->ConfigName.empty() ? " config" : " config(" + node->ConfigName + ")";
				Result += FormatFlags(node, { { "perobjectconfig", &AstClassDeclaration::IsPerObjectConfig },
					{ "nativereplication", &AstClassDeclaration::IsNativeReplication }, { "noexport", &AstClassDeclaration::IsNoExport },
					{ "safereplace", &AstClassDeclaration::IsSafeReplace } });
				// Going through FormatDeclaration gives each member its own formatter and also
				// handles replication blocks, which a direct visit would miss.
				for (AstNode* member : node->Members)
					Result += " " + FormatDeclaration(member);
				Result += ")";
			}

			void VisitStructDeclaration(AstStructDeclaration* node) override { Result = FormatStruct(node); }
			void VisitEnumDeclaration(AstEnumDeclaration* node) override { Result = FormatEnum(node); }
			// A value visited alone gives only its name; FormatEnum adds the assigned number when
			// it prints the whole enum.
			void VisitEnumValueDeclaration(AstEnumValueDeclaration* node) override { Result = node->Name; }
			void VisitFieldDeclaration(AstFieldDeclaration* node) override { Result = FormatField(node); }
			void VisitMethodDeclaration(AstMethodDeclaration* node) override { Result = FormatMethod(node); }

			void VisitConstantDeclaration(AstConstantDeclaration* node) override
			{
				Result = "(const";
				for (AstConstantDeclarator* declarator : node->Declarators)
					Result += " " + declarator->Name + "=" + FormatExpression(declarator->Value);
				Result += ")";
			}

			void VisitStateDeclaration(AstStateDeclaration* node) override
			{
				Result = At("state", node) + FormatFlags(node, { { "auto", &AstStateDeclaration::IsAuto }, { "simulated", &AstStateDeclaration::IsSimulated } }) +
					" " + node->Name;
				if (node->BaseState)
					Result += " extends " + FormatType(node->BaseState);
				// The body is a statement, normally a block, and a state without one prints a
				// semicolon instead: (state@9 auto Idle ;).
				Result += " " + (node->Body ? FormatStatement(node->Body) : std::string(";")) + ")";
			}

			std::string Result;
		};

		// Replication blocks have no visitor operation of their own.
		std::string FormatReplication(AstReplicationDeclaration* node)
		{
			std::string result = "(replication";
			for (AstReplicationRule* rule : node->Rules)
			{
				// Each rule becomes one list of its condition and then the names it governs, as in
				// (reliable (< a b) Foo Bar).
				result += rule->IsReliable ? " (reliable " : " (unreliable ";
				result += FormatExpression(rule->Condition);
				for (AstText name : rule->Names)
					result += " " + name;
				result += ")";
			}
			return result + ")";
		}
	}

	std::string FormatStatement(AstStatement* statement)
	{
		if (!statement)
			return "<null>";
		StatementFormatter formatter;
		statement->Visit(formatter);
		return formatter.Result;
	}

	std::string FormatDeclaration(AstNode* declaration)
	{
		// Must come before the visit, which would leave Result empty for a replication block. A
		// null declaration fails this cast too and goes on to the check below.
		if (auto replication = dynamic_cast<AstReplicationDeclaration*>(declaration))
			return FormatReplication(replication);
		DeclarationFormatter formatter;
		if (declaration)
			declaration->Visit(formatter);
		// Empty text covers both a null declaration and a node whose visit calls none of the
		// formatter's operations.
		return formatter.Result.empty() ? "<null>" : formatter.Result;
	}
}
