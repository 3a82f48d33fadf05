/*
 * Turns a tree of script expressions into readable one-line text by walking it as a visitor. Print
 * starts the walk with a fresh printer, and each Visit overload writes its own punctuation and
 * hands its operands to Child at the point where they belong in the text. Output leaves as a
 * stream of fragments in reading order, so the sequence of Write, Wrapped and Child calls in a
 * method is the layout of the result. Nodes whose details are not spelled out print a fixed phrase
 * instead. Text runs the same walk and gathers the fragments into one string.
 */
#include "VM/PrintPrettyExpression.h"

#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionText.h"
#include "VM/NativeFunc.h"

// The callback is called repeatedly with partial text, so it has to append rather than treat one
// call as the whole expression. The printer lives only for this call, so nothing carries over from
// one printed expression to the next.
void PrintPrettyExpression::Print(const Output& output, Expression* expression)
{
	// A missing root is legal and prints as "Null", spelled differently from the "null" that a
	// NoObjectExpression gives.
	if (!expression)
	{
		output("Null");
		return;
	}
	PrintPrettyExpression printer(output);
	expression->Visit(&printer);
}

std::string PrintPrettyExpression::Text(Expression* expression)
{
	std::string text;
	// The lambda holds a reference to the local string, which works because the printer that uses
	// it is gone by the time Print returns.
	Print([&text](const std::string& fragment) { text += fragment; }, expression);
	return text;
}

// Shared shape for nodes with a single operand between two fixed texts. Callers that leave out the
// tail get the default from the declaration; "goto " passes an empty tail because nothing has to
// be closed after its operand.
void PrintPrettyExpression::Wrapped(const char* head, Expression* child, const char* tail)
{
	Write(head);
	Child(child);
	Write(tail);
}

// Common form for the function call nodes: name Foo with arguments 1 and 2 gives "Foo(1, 2)", and
// an empty list still gives "Foo()".
void PrintPrettyExpression::Call(const std::string& name, const ExpressionList& args)
{
	Write(name + "(");
	for (size_t i = 0; i < args.size(); i++)
	{
		// The separator goes before every argument except the first, so no trailing comma has to
		// be removed from output that was already sent.
		if (i > 0)
			Write(", ");
		Child(args[i]);
	}
	Write(")");
}

void PrintPrettyExpression::Visit(LocalVariableExpression* expr) { Write(ScriptNameOrNull(expr->Variable)); }
void PrintPrettyExpression::Visit(InstanceVariableExpression* expr) { Write(ScriptNameOrNull(expr->Variable)); }
void PrintPrettyExpression::Visit(DefaultVariableExpression* expr) { Write("default." + ScriptNameOrNull(expr->Variable)); }

void PrintPrettyExpression::Visit(ReturnExpression* expr)
{
	Write("return");
	// A return without a value prints the bare word, with no trailing space.
	if (expr->Value)
	{
		Write(" ");
		Child(expr->Value);
	}
}

void PrintPrettyExpression::Visit(SwitchExpression* expr) { Wrapped("switch (", expr->Condition); }
void PrintPrettyExpression::Visit(JumpExpression*) { Write("jump"); }
// Only the condition is printed, not where the jump leads; the same holds for the plain jump
// above.
void PrintPrettyExpression::Visit(JumpIfNotExpression* expr) { Wrapped("if (", expr->Condition); }
void PrintPrettyExpression::Visit(StopExpression*) { Write("stop"); }
void PrintPrettyExpression::Visit(AssertExpression* expr) { Wrapped("assert(", expr->Condition); }
void PrintPrettyExpression::Visit(CaseExpression* expr) { Wrapped("case ", expr->Value, ":"); }
void PrintPrettyExpression::Visit(NothingExpression*) { Write("nothing"); }
void PrintPrettyExpression::Visit(LabelTableExpression*) { Write("label table"); }
void PrintPrettyExpression::Visit(GotoLabelExpression* expr) { Wrapped("goto ", expr->Value, ""); }
void PrintPrettyExpression::Visit(EatStringExpression* expr) { Wrapped("eat string(", expr->Value); }

// Operands get no parentheses of their own, here or in the comparisons further down, so the text
// does not show how nested expressions are grouped.
void PrintPrettyExpression::Visit(LetExpression* expr)
{
	Child(expr->LeftSide);
	Write(" = ");
	Child(expr->RightSide);
}

void PrintPrettyExpression::Visit(DynArrayElementExpression* expr)
{
	Child(expr->Array);
	Wrapped("[", expr->Index, "]");
}

// The four operands come out labelled in a fixed order, as in "new(parent: this, name: A, flags:
// 0, class: B)". Each separator also carries the label of the operand after it, so reordering
// operands means changing these texts too.
void PrintPrettyExpression::Visit(NewExpression* expr)
{
	Wrapped("new(parent: ", expr->Parent, ", name: ");
	Child(expr->Name);
	Wrapped(", flags: ", expr->Flags, ", class: ");
	Child(expr->Class);
	Write(")");
}

// Object O and context C give "class<O.C>", which tells this node apart from the plain "O.C" of a
// ContextExpression.
void PrintPrettyExpression::Visit(ClassContextExpression* expr)
{
	Wrapped("class<", expr->Object, ".");
	Child(expr->Context);
	Write(">");
}

void PrintPrettyExpression::Visit(MetaCastExpression* expr) { Wrapped("meta cast(", expr->Value); }

void PrintPrettyExpression::Visit(LetBoolExpression* expr)
{
	Child(expr->LeftSide);
	Write(" = ");
	Child(expr->RightSide);
}

void PrintPrettyExpression::Visit(Unknown0x15Expression*) { Write("unknown(0x15)"); }
void PrintPrettyExpression::Visit(SelfExpression*) { Write("this"); }
void PrintPrettyExpression::Visit(SkipExpression* expr) { Wrapped("skip(", expr->Value); }

void PrintPrettyExpression::Visit(ContextExpression* expr)
{
	Child(expr->Object);
	Write(".");
	Child(expr->Context);
}

void PrintPrettyExpression::Visit(ArrayElementExpression* expr)
{
	Child(expr->Array);
	Wrapped("[", expr->Index, "]");
}

// The cast makes the number print as unsigned: a stored -1 appears as 4294967295.
void PrintPrettyExpression::Visit(IntConstExpression* expr) { Write(std::to_string(static_cast<uint32_t>(expr->Value))); }
void PrintPrettyExpression::Visit(FloatConstExpression* expr) { Write(ScriptFloatText(expr->Value)); }
void PrintPrettyExpression::Visit(StringConstExpression* expr) { Write("\"" + std::string(expr->Value) + "\""); }

void PrintPrettyExpression::Visit(ObjectConstExpression* expr)
{
	Write(ScriptObjectText(expr->Value));
}

void PrintPrettyExpression::Visit(NameConstExpression* expr) { Write(expr->Value.ToString()); }

void PrintPrettyExpression::Visit(RotationConstExpression* expr)
{
	Write(ScriptRotatorText(expr->Value));
}

void PrintPrettyExpression::Visit(VectorConstExpression* expr)
{
	Write(ScriptVectorText(expr->Value));
}

// std::to_string treats the byte as a number, so 65 prints as "65" and not as the letter A.
void PrintPrettyExpression::Visit(ByteConstExpression* expr) { Write(std::to_string(expr->Value)); }
void PrintPrettyExpression::Visit(IntZeroExpression*) { Write("0"); }
void PrintPrettyExpression::Visit(IntOneExpression*) { Write("1"); }
void PrintPrettyExpression::Visit(TrueExpression*) { Write("true"); }
void PrintPrettyExpression::Visit(FalseExpression*) { Write("false"); }
void PrintPrettyExpression::Visit(NativeParmExpression* expr) { Write(ScriptNameOrNull(expr->Variable)); }
void PrintPrettyExpression::Visit(NoObjectExpression*) { Write("null"); }
void PrintPrettyExpression::Visit(Unknown0x2bExpression* expr) { Wrapped("unknown(0x2b, ", expr->Value); }
void PrintPrettyExpression::Visit(IntConstByteExpression* expr) { Write(std::to_string(expr->Value)); }
// Adds no text of its own, so the output is exactly that of the wrapped variable.
void PrintPrettyExpression::Visit(BoolVariableExpression* expr) { Child(expr->Variable); }
void PrintPrettyExpression::Visit(DynamicCastExpression* expr) { Wrapped("dynamic cast(", expr->Value); }
void PrintPrettyExpression::Visit(IteratorExpression* expr) { Wrapped("iterator(", expr->Value); }
void PrintPrettyExpression::Visit(IteratorPopExpression*) { Write("iterator pop"); }
void PrintPrettyExpression::Visit(IteratorNextExpression*) { Write("iterator next"); }

void PrintPrettyExpression::Visit(StructCmpEqExpression* expr)
{
	Child(expr->Value1);
	Write(" == ");
	Child(expr->Value2);
}

void PrintPrettyExpression::Visit(StructCmpNeExpression* expr)
{
	Child(expr->Value1);
	Write(" != ");
	Child(expr->Value2);
}

// Prints a placeholder; the string's content does not appear in the output.
void PrintPrettyExpression::Visit(UnicodeStringConstExpression*) { Write("unicode string"); }

void PrintPrettyExpression::Visit(StructMemberExpression* expr)
{
	Child(expr->Struct);
	Write("." + ScriptNameOrNull(expr->Field));
}

// The conversions print as a call of the conversion's name.
#define VE_PRETTY_CONVERSION(name, text) \
	void PrintPrettyExpression::Visit(name##Expression* expr) { Wrapped(text "(", expr->Value); }
// Each use defines one Visit overload for the type called name##Expression. The second argument
// must be a string literal, since it is joined to "(" by literal concatenation; ByteToInt around a
// variable B prints "byteToInt(B)".
VE_PRETTY_CONVERSION(RotatorToVector, "rotatorToVector")
VE_PRETTY_CONVERSION(ByteToInt, "byteToInt")
VE_PRETTY_CONVERSION(ByteToBool, "byteToBool")
VE_PRETTY_CONVERSION(ByteToFloat, "byteToFloat")
VE_PRETTY_CONVERSION(IntToByte, "intToByte")
VE_PRETTY_CONVERSION(IntToBool, "intToBool")
VE_PRETTY_CONVERSION(IntToFloat, "intToFloat")
VE_PRETTY_CONVERSION(BoolToByte, "boolToByte")
VE_PRETTY_CONVERSION(BoolToInt, "boolToInt")
VE_PRETTY_CONVERSION(BoolToFloat, "boolToFloat")
VE_PRETTY_CONVERSION(FloatToByte, "floatToByte")
VE_PRETTY_CONVERSION(FloatToInt, "floatToInt")
VE_PRETTY_CONVERSION(FloatToBool, "floatToBool")
VE_PRETTY_CONVERSION(ObjectToBool, "objectToBool")
VE_PRETTY_CONVERSION(NameToBool, "nameToBool")
VE_PRETTY_CONVERSION(StringToByte, "stringToByte")
VE_PRETTY_CONVERSION(StringToInt, "stringToInt")
VE_PRETTY_CONVERSION(StringToBool, "stringToBool")
VE_PRETTY_CONVERSION(StringToFloat, "stringToFloat")
VE_PRETTY_CONVERSION(StringToVector, "stringToVector")
VE_PRETTY_CONVERSION(StringToRotator, "stringToRotator")
VE_PRETTY_CONVERSION(VectorToBool, "vectorToBool")
VE_PRETTY_CONVERSION(VectorToRotator, "vectorToRotator")
VE_PRETTY_CONVERSION(RotatorToBool, "rotatorToBool")
VE_PRETTY_CONVERSION(ByteToString, "byteToString")
VE_PRETTY_CONVERSION(IntToString, "intToString")
VE_PRETTY_CONVERSION(BoolToString, "boolToString")
VE_PRETTY_CONVERSION(FloatToString, "floatToString")
VE_PRETTY_CONVERSION(ObjectToString, "objectToString")
VE_PRETTY_CONVERSION(NameToString, "nameToString")
VE_PRETTY_CONVERSION(VectorToString, "vectorToString")
VE_PRETTY_CONVERSION(RotatorToString, "rotatorToString")
VE_PRETTY_CONVERSION(StringToName, "stringToName")
VE_PRETTY_CONVERSION(DynArrayToInt, "dynarrayToInt")
#undef VE_PRETTY_CONVERSION

void PrintPrettyExpression::Visit(Unknown0x46Expression* expr) { Wrapped("unknown(0x46, ", expr->Value); }

void PrintPrettyExpression::Visit(VirtualFunctionExpression* expr) { Call(expr->Name.ToString(), expr->Args); }
// This node refers to the function itself, so the name comes from that object, while the virtual
// and global calls carry only a name. All three print alike.
void PrintPrettyExpression::Visit(FinalFunctionExpression* expr) { Call(ScriptNameOrNull(expr->Function), expr->Args); }
void PrintPrettyExpression::Visit(GlobalFunctionExpression* expr) { Call(expr->Name.ToString(), expr->Args); }

void PrintPrettyExpression::Visit(NativeFunctionExpression* expr)
{
	// The node stores just an index, so the name depends on what the native function table returns
	// for it. When the lookup gives null, the index stays visible: 300 prints as
	// "UnknownNative300(...)".
	UFunction* function = NativeFunctions::GetFunctionByIndex(expr->NativeIndex);
	Call(function ? function->Name.ToString() : "UnknownNative" + std::to_string(expr->NativeIndex), expr->Args);
}

void PrintPrettyExpression::Visit(FunctionArgumentsExpression*) { Write("function arguments"); }

void PrintPrettyExpression::Visit(ConstructExpression* expr)
{
	Write("construct " + ScriptNameOrNull(expr->Struct) + "(");
	for (size_t i = 0; i < expr->Members.size(); i++)
	{
		if (i > 0)
			Write(", ");
		// A member without a property prints its value alone, so struct S can give "construct S(X:
		// 1, 2)". The comma depends only on the position and is therefore right in both cases.
		if (expr->Members[i].Property)
			Write(expr->Members[i].Property->Name.ToString() + ": ");
		Child(expr->Members[i].Value);
	}
	Write(")");
}
