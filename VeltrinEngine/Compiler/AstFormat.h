#pragma once

#include <string>

namespace uc
{
	class AstExpression;
	class AstName;
	class AstArrayInitializer;

	// One-line renderings of syntax trees for inspection: every operation is a parenthesised list
	// with the operator first, as in (+ a (* b c)) or (call f 1 <empty>); type references read as
	// written (Engine.Actor, array<class<Actor>>, Texture'Engine.Default'); brace lists as {1 2 {3}}.
	std::string FormatExpression(AstExpression* expression);
	std::string FormatType(AstName* type);
	std::string FormatArrayInitializer(AstArrayInitializer* list);

	// Quotes a text for display: double quotes around it, with \" \\ and the control characters
	// escaped, so that it stays on one line.
	std::string QuoteText(const std::string& text);
}
