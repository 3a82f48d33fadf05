/*
 * Writes an expression tree to the console, one row per node with its text, its label in the
 * parent and its kind. Print makes a printer for the node, writes the four-character marker column
 * and lets the node choose its Visit overload. That overload first writes the node's own row,
 * which completes the line the marker began, and only then its operands. An overload that wrote an
 * operand first would put two markers on one line.
 */
#include "Debugger/PrintExpression.h"

#include "Debugger/DebuggerApp.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionText.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

namespace
{
	// Text that is too long is kept whole, pushing the later columns right. The size is compared
	// as int because the width can be negative: at depth 31 the caller asks for 60 - 62 = -2, and
	// the text comes back unchanged.
	std::string Fill(const std::string& text, int width)
	{
		return int(text.size()) >= width ? text : text + std::string(size_t(width) - text.size(), ' ');
	}
}

// Starts a tree or continues one: the label says what the node is to its parent, and the depth
// sets its indent.
void PrintExpression::Print(DebuggerApp* app, const std::string& label, Expression* expression, int depth)
{
	PrintExpression printer(app, label, depth);
	// The null test comes first because CurrentExpression may be null too, and an absent operand
	// must not be marked as current.
	app->Write(expression && expression == Frame::CurrentExpression ? "--> " : "    ");
	if (expression)
		expression->Visit(&printer);
	else
		printer.PrintLine("", "Null");
}

std::string PrintExpression::GetFunctionName(UStruct* function)
{
	return ScriptDottedName(function);
}

// The indent is taken out of the text column, so labels line up at every depth: depth 0 fills 60
// characters, depth 3 writes 6 blanks and fills 54.
void PrintExpression::PrintLine(const std::string& text, const std::string& kind)
{
	// Script text passes the console filter; the columns are filled after it.
	App->Write(std::string(size_t(2 * Depth), ' ') + Fill(ConsoleSafeText(text), 60 - 2 * Depth) + " " + Fill(ConsoleSafeText(Label), 20) + " " +
		kind + NewLine());
}

// Writes the node's row and its first operand. Nodes with more operands add them afterwards
// through Child, so the order of those calls is the order on the console.
void PrintExpression::Inner(const char* text, const char* label, Expression* child)
{
	PrintLine(text, "");
	Child(label, child);
}

// Arguments are numbered from 0 and go through Print again, so a nested argument can carry the
// current marker itself.
void PrintExpression::Call(const std::string& name, const char* kind, const ExpressionList& args)
{
	PrintLine(name, kind);
	for (size_t i = 0; i < args.size(); i++)
		Print(App, "Arg[" + std::to_string(i) + "]", args[i], Depth + 1);
}

void PrintExpression::Visit(LocalVariableExpression* expr) { Leaf(ScriptNameOrNull(expr->Variable), "Local variable"); }
void PrintExpression::Visit(InstanceVariableExpression* expr) { Leaf(ScriptNameOrNull(expr->Variable), "Instance variable"); }
void PrintExpression::Visit(DefaultVariableExpression* expr) { Leaf(ScriptNameOrNull(expr->Variable), "Default variable"); }

// The test keeps a return without a value to a single row, with no "Null" row below it.
void PrintExpression::Visit(ReturnExpression* expr)
{
	PrintLine("Return", "");
	if (expr->Value)
		Child("Value", expr->Value);
}

void PrintExpression::Visit(SwitchExpression* expr) { Inner("Switch", "Condition", expr->Condition); }
// Only the kind of node is written here; the row carries no destination.
void PrintExpression::Visit(JumpExpression*) { PrintLine("Jump", ""); }
void PrintExpression::Visit(JumpIfNotExpression* expr) { Inner("Jump if not", "Condition", expr->Condition); }
void PrintExpression::Visit(StopExpression*) { PrintLine("Stop", ""); }
void PrintExpression::Visit(AssertExpression* expr) { Inner("Assert", "Condition", expr->Condition); }
void PrintExpression::Visit(CaseExpression* expr) { Inner("Case", "Value", expr->Value); }
void PrintExpression::Visit(NothingExpression*) { PrintLine("Nothing", ""); }
void PrintExpression::Visit(LabelTableExpression*) { PrintLine("Label table", ""); }
void PrintExpression::Visit(GotoLabelExpression* expr) { Inner("Goto label", "Value", expr->Value); }
void PrintExpression::Visit(EatStringExpression* expr) { Inner("Eat string", "Value", expr->Value); }

// The assigned place is shown before the value. This is display order and says nothing about the
// order of evaluation.
void PrintExpression::Visit(LetExpression* expr)
{
	Inner("Let", "Left side", expr->LeftSide);
	Child("Right side", expr->RightSide);
}

// The index row comes before the array row, as for the fixed array element below.
void PrintExpression::Visit(DynArrayElementExpression* expr)
{
	Inner("Dynamic array element", "Index", expr->Index);
	Child("Array", expr->Array);
}

// The four operands keep this fixed order, and their labels tell them apart.
void PrintExpression::Visit(NewExpression* expr)
{
	Inner("New", "Parent", expr->Parent);
	Child("Name", expr->Name);
	Child("Flags", expr->Flags);
	Child("Class", expr->Class);
}

void PrintExpression::Visit(ClassContextExpression* expr)
{
	Inner("Class context", "Object", expr->Object);
	Child("Context", expr->Context);
}

void PrintExpression::Visit(MetaCastExpression* expr) { Inner("Meta cast", "Value", expr->Value); }

void PrintExpression::Visit(LetBoolExpression* expr)
{
	Inner("Let bool", "Left side", expr->LeftSide);
	Child("Right side", expr->RightSide);
}

void PrintExpression::Visit(Unknown0x15Expression* expr) { Inner("0x15", "Value", expr->Value); }
void PrintExpression::Visit(SelfExpression*) { PrintLine("Self", ""); }
void PrintExpression::Visit(SkipExpression* expr) { Inner("Skip", "Value", expr->Value); }

void PrintExpression::Visit(ContextExpression* expr)
{
	Inner("Context", "Object", expr->Object);
	Child("Context", expr->Context);
}

void PrintExpression::Visit(ArrayElementExpression* expr)
{
	Inner("Array element", "Index", expr->Index);
	Child("Array", expr->Array);
}

// The value is shown unsigned, so -1 appears as 4294967295.
void PrintExpression::Visit(IntConstExpression* expr) { Leaf(std::to_string(static_cast<uint32_t>(expr->Value)), "Int const"); }
void PrintExpression::Visit(FloatConstExpression* expr) { Leaf(ScriptFloatText(expr->Value), "Float const"); }
// The quotes are added for display and the text is not escaped, so a quote inside it appears as it
// is.
void PrintExpression::Visit(StringConstExpression* expr) { Leaf("\"" + std::string(expr->Value) + "\"", "String const"); }

void PrintExpression::Visit(ObjectConstExpression* expr)
{
	Leaf(ScriptObjectText(expr->Value), "Object const");
}

void PrintExpression::Visit(NameConstExpression* expr) { Leaf(expr->Value.ToString(), "Name const"); }

void PrintExpression::Visit(RotationConstExpression* expr)
{
	Leaf(ScriptRotatorText(expr->Value), "Rotation const");
}

void PrintExpression::Visit(VectorConstExpression* expr)
{
	Leaf(ScriptVectorText(expr->Value), "Vector const");
}

// std::to_string writes the number, not a character: 65 gives "65".
void PrintExpression::Visit(ByteConstExpression* expr) { Leaf(std::to_string(expr->Value), "Byte const"); }
// This node and the next three carry their value in their type, so the text is fixed and the
// expression is not read.
void PrintExpression::Visit(IntZeroExpression*) { Leaf("0", "Int zero"); }
void PrintExpression::Visit(IntOneExpression*) { Leaf("1", "Int one"); }
void PrintExpression::Visit(TrueExpression*) { Leaf("true", "True"); }
void PrintExpression::Visit(FalseExpression*) { Leaf("false", "False"); }
void PrintExpression::Visit(NativeParmExpression* expr) { Leaf(ScriptNameOrNull(expr->Variable), "Native parm"); }
void PrintExpression::Visit(NoObjectExpression*) { Leaf("null", "No object"); }
void PrintExpression::Visit(Unknown0x2bExpression* expr) { Inner("0x2b", "Value", expr->Value); }
void PrintExpression::Visit(IntConstByteExpression* expr) { Leaf(std::to_string(expr->Value), "Int const byte"); }
// The variable is an expression of its own and gets its own row below this one.
void PrintExpression::Visit(BoolVariableExpression* expr) { Inner("Bool variable", "Variable", expr->Variable); }
void PrintExpression::Visit(DynamicCastExpression* expr) { Inner("Dynamic cast", "Value", expr->Value); }
void PrintExpression::Visit(IteratorExpression* expr) { Inner("Iterator", "Value", expr->Value); }
void PrintExpression::Visit(IteratorPopExpression*) { PrintLine("Iterator pop", ""); }
void PrintExpression::Visit(IteratorNextExpression*) { PrintLine("Iterator next", ""); }

// The numbered labels keep the two sides of the comparison apart, since both may be of the same
// kind.
void PrintExpression::Visit(StructCmpEqExpression* expr)
{
	Inner("Struct cmp eq", "Value1", expr->Value1);
	Child("Value2", expr->Value2);
}

void PrintExpression::Visit(StructCmpNeExpression* expr)
{
	Inner("Struct cmp ne", "Value1", expr->Value1);
	Child("Value2", expr->Value2);
}

void PrintExpression::Visit(UnicodeStringConstExpression*) { Leaf("", "Unicode string const"); }

// The member's row is written here, never marked as the current node.
void PrintExpression::Visit(StructMemberExpression* expr)
{
	Inner("Struct member", "Struct", expr->Struct);
	// Fills the marker column by hand. The field is a property, not an expression, so it cannot go
	// through Print, which writes that column for the other rows.
	App->Write("    ");
	PrintExpression member(App, "Field", Depth + 1);
	member.PrintLine(ScriptNameOrNull(expr->Field), "Property");
}

// Defines one overload for a conversion node with a single Value operand: ByteToInt yields
// Visit(ByteToIntExpression*) with the text "Byte to int". A node with other operands needs an
// overload written out.
#define VE_TREE_CONVERSION(name, text) \
	void PrintExpression::Visit(name##Expression* expr) { Inner(text, "Value", expr->Value); }
VE_TREE_CONVERSION(RotatorToVector, "Rotator to vector")
VE_TREE_CONVERSION(ByteToInt, "Byte to int")
VE_TREE_CONVERSION(ByteToBool, "Byte to bool")
VE_TREE_CONVERSION(ByteToFloat, "Byte to float")
VE_TREE_CONVERSION(IntToByte, "Int to byte")
VE_TREE_CONVERSION(IntToBool, "Int to bool")
VE_TREE_CONVERSION(IntToFloat, "Int to float")
VE_TREE_CONVERSION(BoolToByte, "Bool to byte")
VE_TREE_CONVERSION(BoolToInt, "Bool to int")
VE_TREE_CONVERSION(BoolToFloat, "Bool to float")
VE_TREE_CONVERSION(FloatToByte, "Float to byte")
VE_TREE_CONVERSION(FloatToInt, "Float to int")
VE_TREE_CONVERSION(FloatToBool, "Float to bool")
VE_TREE_CONVERSION(Unknown0x46, "0x46")
VE_TREE_CONVERSION(ObjectToBool, "Object to bool")
VE_TREE_CONVERSION(NameToBool, "Name to bool")
VE_TREE_CONVERSION(StringToByte, "String to byte")
VE_TREE_CONVERSION(StringToInt, "String to int")
VE_TREE_CONVERSION(StringToBool, "String to bool")
VE_TREE_CONVERSION(StringToFloat, "String to float")
VE_TREE_CONVERSION(StringToVector, "String to vector")
VE_TREE_CONVERSION(StringToRotator, "String to rotator")
VE_TREE_CONVERSION(VectorToBool, "Vector to bool")
VE_TREE_CONVERSION(VectorToRotator, "Vector to rotator")
VE_TREE_CONVERSION(RotatorToBool, "Rotator to bool")
VE_TREE_CONVERSION(ByteToString, "Byte to string")
VE_TREE_CONVERSION(IntToString, "Int to string")
VE_TREE_CONVERSION(BoolToString, "Bool to string")
VE_TREE_CONVERSION(FloatToString, "Float to string")
VE_TREE_CONVERSION(ObjectToString, "Object to string")
VE_TREE_CONVERSION(NameToString, "Name to string")
VE_TREE_CONVERSION(VectorToString, "Vector to string")
VE_TREE_CONVERSION(RotatorToString, "Rotator to string")
VE_TREE_CONVERSION(StringToName, "String to name")
VE_TREE_CONVERSION(DynArrayToInt, "DynArray to int")
#undef VE_TREE_CONVERSION

void PrintExpression::Visit(VirtualFunctionExpression* expr) { Call(expr->Name.ToString(), "Virtual call", expr->Args); }
// This node holds the function itself, so its dotted name can be shown; the virtual and global
// calls hold only a name.
void PrintExpression::Visit(FinalFunctionExpression* expr) { Call(GetFunctionName(expr->Function), "Final call", expr->Args); }
void PrintExpression::Visit(GlobalFunctionExpression* expr) { Call(expr->Name.ToString(), "Global call", expr->Args); }

void PrintExpression::Visit(NativeFunctionExpression* expr)
{
	// The node stores just an index, so the function is looked up in the native table when the row
	// is printed.
	Call(GetFunctionName(NativeFunctions::GetFunctionByIndex(expr->NativeIndex)), "Native call", expr->Args);
}

void PrintExpression::Visit(FunctionArgumentsExpression*) { PrintLine("Function arguments", ""); }

// The row names the struct, and each member value follows one level deeper.
void PrintExpression::Visit(ConstructExpression* expr)
{
	PrintLine(ScriptNameOrNull(expr->Struct), "Construct struct");
	for (size_t i = 0; i < expr->Members.size(); i++)
	{
		const ConstructMember& member = expr->Members[i];
		// A member with a known property X is labelled "Arg['X']"; without one, its position is
		// used, such as "Arg[1]" for the second.
		std::string label = member.Property ? "Arg['" + member.Property->Name.ToString() + "']" : "Arg[" + std::to_string(i) + "]";
		Print(App, label, member.Value, Depth + 1);
	}
}
