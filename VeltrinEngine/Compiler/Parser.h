#pragma once

#include "Compiler/AstDeclaration.h"
#include "Compiler/AstExpression.h"
#include "Compiler/AstName.h"
#include "Compiler/AstNode.h"
#include "Compiler/AstStatement.h"
#include "Compiler/CompilerException.h"
#include "Compiler/Lexer.h"
#include "Compiler/Token.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace uc
{
	// A saved parser state for back-tracking: the lexer's position and the current token.
	struct ParserPosition
	{
		LexerPosition Source;
		Token CurrentToken;
	};

	// Punctuation at which the caller wants an expression to end; a bit set.
	enum class ExpressionStop : uint32_t
	{
		None = 0,
		Semicolon = 1,
		CloseParen = 2,
		CloseBracket = 4,
		Colon = 8,
		Comma = 16,
		CloseBrace = 32,
		OpenBrace = 64,
	};

	constexpr ExpressionStop operator|(ExpressionStop a, ExpressionStop b)
	{
		return static_cast<ExpressionStop>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
	}

	constexpr bool HasStop(ExpressionStop set, ExpressionStop stop)
	{
		return (static_cast<uint32_t>(set) & static_cast<uint32_t>(stop)) != 0;
	}

	// A modifier word of a declaration and the flag it sets; the access words set no flag but the
	// node's Access. Repeated is the message for a word given twice.
	template<typename Node>
	struct ModifierWord
	{
		std::string_view Word;
		bool Node::*Flag;
		int32_t Access;
		const char* Repeated;
	};

	// Recursive-descent parser of one class source, one operation per production. Every syntax
	// error is a ParseException with a fixed text at the current token.
	class Parser
	{
	public:
		// Sources deeper than this (parentheses, prefix operators, brace lists, type arguments)
		// fail with a compile error instead of exhausting the stack.
		static constexpr int MaxNestingDepth = 256;

		// Links of operator and postfix chains (a + b + c, a.b[1](c)) and of qualified names
		// (Engine.Actor.Sub) deepen the tree by one each without recursion. One outermost
		// expression, and one qualified name, may hold this many; more fail with a compile error,
		// so that no tree grows too deep for the recursive walkers of the compiler.
		static constexpr int MaxChainLinks = 2048;

		Parser(std::string_view source, uint32_t fileIndex);

		// Makes a new, empty unit for the nodes to come and holds it in Unit.
		std::shared_ptr<AstCompilationUnit> BeginUnit();

		void ReadToken()
		{
			Source.NextToken(CurrentToken);
			// The lexer's own message is not shown; only the error's position is.
			if (CurrentToken.Kind == TokenKind::Error) [[unlikely]]
				ThrowParseException("syntax error");
		}

		// Keywords are identifiers of at most 50 characters, matched with A-Z taken as a-z.
		bool IsKeyword(std::string_view word) const
		{
			std::string_view text = CurrentToken.Text;
			if (CurrentToken.Kind != TokenKind::Identifier || text.size() != word.size() || text.size() > 50)
				return false;
			for (size_t i = 0; i < text.size(); i++)
			{
				char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
				if (c != word[i])
					return false;
			}
			return true;
		}
		bool IsKeywordType() const;
		bool IsIdentifier() const { return CurrentToken.Kind == TokenKind::Identifier; }
		bool IsNameLiteral() const { return CurrentToken.Kind == TokenKind::NameLiteral; }
		bool IsOperator(std::string_view text) const
		{
			// Operators are one to three characters: compared in place, without a library call.
			std::string_view current = CurrentToken.Text;
			if (CurrentToken.Kind != TokenKind::Operator || current.size() != text.size())
				return false;
			for (size_t i = 0; i < text.size(); i++)
			{
				if (current[i] != text[i])
					return false;
			}
			return true;
		}

		ParserPosition SavePosition() const;
		void RestorePosition(const ParserPosition& position);

		[[noreturn]] void ThrowParseException(const std::string& message) const;

		// Makes a node, registers it in the unit (which owns it from then on) and stamps it with
		// the location of the current token.
		template<typename T, typename... Args>
		T* MakeNode(Args&&... args)
		{
			if (!Unit)
				throw std::logic_error("Parser::MakeNode called without a compilation unit");
			T* result = Unit->AddNode<T>(std::forward<Args>(args)...);
			SetNodeLocation(result);
			return result;
		}

		void SetNodeLocation(AstNode* node) const
		{
			node->FileIndex = static_cast<int32_t>(CurrentToken.FileIndex);
			node->Line = CurrentToken.Line;
			node->Column = CurrentToken.Column;
		}

		// Text kept in the unit for a node, and the current token's text kept so: a text in the source
		// that the unit keeps is not copied.
		AstText KeepText(std::string_view text) { return Unit->Text(text); }
		AstText TokenText()
		{
			if (Unit->Source == Source.GetPreparedSource() && Source.HoldsText(CurrentToken.Text))
				return CurrentToken.Text;
			return Unit->Text(CurrentToken.Text);
		}

		// Names and type references.
		AstName* ParseType();
		AstIdentifierName* ParseQualifiedName();
		AstTypeParameterList* ParseTypeParameterList();

		// Expressions and brace lists of initial values.
		AstExpression* ParseExpression(ExpressionStop stops);
		AstArrayInitializer* ParseArrayInitializer();

		// Statements. The block's state-body switch admits the declarations of state bodies.
		AstStatement* ParseStatement();
		AstBlockStatement* ParseBlock(bool stateBody);
		AstLocalVariableDeclaration* ParseLocalVariableDeclaration(AstName* type);

		// The class source: the class with its members, up to the default properties.
		std::shared_ptr<AstCompilationUnit> ParseCompilationUnit();
		AstClassDeclaration* ParseClassDeclaration();
		AstStructDeclaration* ParseStructDeclaration();
		AstEnumDeclaration* ParseEnumDeclaration();

		// Members.
		AstNode* ParseClassMember();
		AstFieldDeclaration* ParseFieldDeclaration();
		AstConstantDeclaration* ParseConstantDeclaration();
		AstStateDeclaration* ParseStateDeclaration(bool isAuto, bool isSimulated);
		AstReplicationDeclaration* ParseReplicationDeclaration();
		AstIgnoreEventsDeclaration* ParseIgnoresDeclaration();

		// Functions, events and operators.
		AstMethodDeclaration* ParseMethodDeclaration();
		AstList<AstMethodFixedParameter*> ParseMethodParameters(std::string_view closing);

		Token CurrentToken;
		std::shared_ptr<AstCompilationUnit> Unit;

	private:
		// Counts the nesting of the recursive productions for as long as it lives.
		class NestingGuard
		{
		public:
			explicit NestingGuard(Parser& parser) : Owner(parser)
			{
				if (Owner.NestingDepth >= MaxNestingDepth) [[unlikely]]
					Owner.ThrowParseException("nesting too deep");
				Owner.NestingDepth++;
			}
			~NestingGuard() { Owner.NestingDepth--; }
			NestingGuard(const NestingGuard&) = delete;
			NestingGuard& operator=(const NestingGuard&) = delete;

		private:
			Parser& Owner;
		};

		// The tokens a run of ">" stands for.
		enum class GreaterRun
		{
			Greater,
			ShiftRight,
			UnsignedShiftRight,
			ShiftRightAssign,
		};

		AstExpression* ParseBinaryExpression(int minimumLevel, AstExpression* left, ExpressionStop stops);
		int GetOperatorLevel();
		bool IsExpressionStop(ExpressionStop stops) const;
		AstBinaryExpression* CreateBinaryExpression();
		GreaterRun ReadGreaterRun();
		AstExpression* ParseUnaryExpression();
		AstExpression* ParsePrimaryExpression();
		AstLiteral* ParseVectorLiteral(AstLiteralKind kind);
		AstNewExpression* ParseNewExpression();
		AstExpression* ParseTypeOperator(bool sizeOf);
		AstExpression* ParsePostfixOperations(AstExpression* expression);
		AstElementAccess* ParseElementAccess(AstExpression* target);
		AstInvocationExpression* ParseInvocation(AstExpression* callee);

		// "const TYPE NAME [= value], ...;" or, as for a class constant, "const NAME = value, ...;" (an
		// identifier directly followed by "=" after the keyword; the node then has no type).
		AstConstantDeclarationStatement* ParseConstantDeclarationStatement();
		bool IsUntypedConstant();
		AstConstantDeclarationStatement* ParseUntypedConstantDeclarators(AstConstantDeclarationStatement* node);
		AstVariableDeclarationStatement* ParseVariableDeclarationStatement(AstName* type);
		AstExpressionStatement* ParseExpressionStatement();
		AstIfStatement* ParseIfStatement();
		AstSwitchStatement* ParseSwitchStatement();
		AstWhileStatement* ParseWhileStatement();
		AstDoStatement* ParseDoStatement();
		AstForStatement* ParseForStatement();
		AstForeachStatement* ParseForeachStatement();
		AstBreakStatement* ParseBreakStatement();
		AstContinueStatement* ParseContinueStatement();
		AstGotoStatement* ParseGotoStatement();
		AstReturnStatement* ParseReturnStatement();
		bool IsDefaultLabel();
		bool ParseStateBodyDeclaration(AstBlockStatement* block);
		void ParseMethodModifiers(AstMethodDeclaration* method);
		void ParseMethodNameAndReturnType(AstMethodDeclaration* method);

		// Reads one word of the table into the node, or returns null when the current token is none
		// of them. A word given twice fails with its text; so does an access word after another one.
		template<typename Node, size_t N>
		const ModifierWord<Node>* ParseModifier(Node* node, const ModifierWord<Node> (&words)[N], bool& accessGiven)
		{
			for (const ModifierWord<Node>& word : words)
			{
				if (!IsKeyword(word.Word))
					continue;
				if (word.Flag ? node->*word.Flag : accessGiven)
					ThrowParseException(word.Repeated);
				if (word.Flag)
					node->*word.Flag = true;
				else
					node->Access = word.Access;
				accessGiven = accessGiven || !word.Flag;
				ReadToken();
				return &word;
			}
			return nullptr;
		}

		// The operator must be current, else the message is raised; then the next token is read.
		void ExpectOperator(std::string_view text, const char* message)
		{
			if (!IsOperator(text)) [[unlikely]]
				ThrowParseException(message);
			ReadToken();
		}
		// The current token must be an identifier, else "identifier expected"; returns its text and
		// reads the next token.
		AstText ReadIdentifier();
		// The same for a keyword, whose message is the word followed by " expected".
		void ExpectKeyword(std::string_view word)
		{
			if (!IsKeyword(word)) [[unlikely]]
				ThrowParseException(std::string(word) + " expected");
			ReadToken();
		}
		// A condition in parentheses, "(" being required current.
		AstExpression* ParseParenthesizedCondition();
		// The value of the integer literal that is current (its leading decimal digits).
		int32_t GetIntegerValue() const;
		// "[" N "]" with "[" current.
		int32_t ParseArraySize();

		// Counts one more link for the current outermost expression, failing past MaxChainLinks.
		void CountChainLink();

		Lexer Source;
		int NestingDepth = 0;
		int ExpressionNesting = 0;
		int ChainLinks = 0;
	};
}
