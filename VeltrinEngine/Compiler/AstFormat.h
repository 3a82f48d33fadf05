#pragma once

#include <string>
#include <string_view>

namespace uc
{
	class AstExpression;
	class AstName;
	class AstArrayInitializer;
	class AstStatement;
	class AstNode;

	// One-line renderings of syntax trees for inspection: every operation is a parenthesised list
	// with the operator first, as in (+ a (* b c)) or (call f 1 <empty>); type references read as
	// written (Engine.Actor, array<class<Actor>>, Texture'Engine.Default'); brace lists as {1 2 {3}}.
	std::string FormatExpression(AstExpression* expression);
	std::string FormatType(AstName* type);
	std::string FormatArrayInitializer(AstArrayInitializer* list);

	// Statements read the same way, each with its line after "@": (if@3 a (expr@4 (call b)) <none>),
	// (block@2 (break@3)), (for@5 (init (= i 0)) (< i 3) (iter (post++ i)) (empty@6)).
	std::string FormatStatement(AstStatement* statement);

	// Class members and the class itself: (function@4 simulated event void Tick (float DeltaTime) (block@5)),
	// (field (Display) const int A B[4] C=3), (state@9 auto Idle extends Base (block@10 ...)).
	std::string FormatDeclaration(AstNode* declaration);

	// Quotes a text for display: double quotes around it, with \" \\ and the control characters
	// escaped, so that it stays on one line.
	std::string QuoteText(std::string_view text);
}
