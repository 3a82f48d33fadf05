#pragma once

#include "VM/ExpressionVisitor.h"

#include <string>

class DebuggerApp;
class UStruct;

// One statement tree as an indented table on the console, one row per node: a marker for the node the
// virtual machine is at, the node's text, the role its parent holds it in and, for leaves and calls, its kind.
class PrintExpression : public ExpressionVisitor
{
public:
	static void Print(DebuggerApp* app, const std::string& label, Expression* expression, int depth);
	// Class.Function or Class.State.Function; empty for none.
	static std::string GetFunctionName(UStruct* function);

#define VE_TREE_VISIT(name) void Visit(name##Expression* expr) override;
	VE_EXPRESSION_KINDS(VE_TREE_VISIT)
#undef VE_TREE_VISIT

private:
	PrintExpression(DebuggerApp* app, const std::string& label, int depth) : App(app), Label(label), Depth(depth) {}

	// The rest of a row after the marker.
	void PrintLine(const std::string& text, const std::string& kind);
	void Leaf(const std::string& text, const char* kind) { PrintLine(text, kind); }
	void Child(const char* label, Expression* child) { Print(App, label, child, Depth + 1); }
	// An inner node: its row, then one child.
	void Inner(const char* text, const char* label, Expression* child);
	void Call(const std::string& name, const char* kind, const ExpressionList& args);

	DebuggerApp* App;
	std::string Label;
	int Depth;
};
