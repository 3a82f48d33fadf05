#pragma once

#include "VM/ExpressionVisitor.h"

#include <functional>
#include <string>

// One statement tree as one line of source-like text, for reading: call stacks, the debugger's frame and
// listings. Every node kind has one fixed rendering of itself and its children; calls and operators print
// in call form under the called function's name. The text is handed out in fragments, left to right.
class PrintPrettyExpression : public ExpressionVisitor
{
public:
	using Output = std::function<void(const std::string& text)>;

	// Prints the tree; a null expression prints "Null". Errors of the output pass through.
	static void Print(const Output& output, Expression* expression);
	// The whole text at once.
	static std::string Text(Expression* expression);

#define VE_PRETTY_VISIT(name) void Visit(name##Expression* expr) override;
	VE_EXPRESSION_KINDS(VE_PRETTY_VISIT)
#undef VE_PRETTY_VISIT

private:
	explicit PrintPrettyExpression(const Output& output) : Out(output) {}

	void Write(const std::string& text) { Out(text); }
	void Child(Expression* expression) { Print(Out, expression); }
	// head, the child, tail.
	void Wrapped(const char* head, Expression* child, const char* tail = ")");
	void Call(const std::string& name, const ExpressionList& args);

	Output Out;
};
