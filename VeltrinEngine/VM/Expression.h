#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"
#include "VM/ExpressionArena.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>

class ExpressionVisitor;
class UClass;
class UFunction;
class UObject;
class UProperty;
class UStruct;

// The node kinds in kind order. The kind number is the contract of the whole virtual machine: the
// evaluator switches on it and ExpressionVisitor lays out its operations in this order.
#define VE_EXPRESSION_KINDS(X) \
	X(LocalVariable) X(InstanceVariable) X(DefaultVariable) X(Return) X(Switch) X(Jump) X(JumpIfNot) X(Stop) \
	X(Assert) X(Case) X(Nothing) X(LabelTable) X(GotoLabel) X(EatString) X(Let) X(DynArrayElement) X(New) \
	X(ClassContext) X(MetaCast) X(LetBool) X(Unknown0x15) X(Self) X(Skip) X(Context) X(ArrayElement) X(IntConst) \
	X(FloatConst) X(StringConst) X(ObjectConst) X(NameConst) X(RotationConst) X(VectorConst) X(ByteConst) X(IntZero) \
	X(IntOne) X(True) X(False) X(NativeParm) X(NoObject) X(Unknown0x2b) X(IntConstByte) X(BoolVariable) \
	X(DynamicCast) X(Iterator) X(IteratorPop) X(IteratorNext) X(StructCmpEq) X(StructCmpNe) X(UnicodeStringConst) \
	X(StructMember) X(RotatorToVector) X(ByteToInt) X(ByteToBool) X(ByteToFloat) X(IntToByte) X(IntToBool) \
	X(IntToFloat) X(BoolToByte) X(BoolToInt) X(BoolToFloat) X(FloatToByte) X(FloatToInt) X(FloatToBool) \
	X(Unknown0x46) X(ObjectToBool) X(NameToBool) X(StringToByte) X(StringToInt) X(StringToBool) X(StringToFloat) \
	X(StringToVector) X(StringToRotator) X(VectorToBool) X(VectorToRotator) X(RotatorToBool) X(ByteToString) \
	X(IntToString) X(BoolToString) X(FloatToString) X(ObjectToString) X(NameToString) X(VectorToString) \
	X(RotatorToString) X(StringToName) X(DynArrayToInt) X(VirtualFunction) X(FinalFunction) X(GlobalFunction) \
	X(NativeFunction) X(FunctionArguments) X(Construct)

enum class ExpressionKind : uint8_t
{
#define VE_EXPRESSION_KIND_ENUM(name) name,
	VE_EXPRESSION_KINDS(VE_EXPRESSION_KIND_ENUM)
#undef VE_EXPRESSION_KIND_ENUM
	Count
};

static_assert(int(ExpressionKind::Count) == 91, "the virtual machine knows 91 node kinds");

// The class name of a kind without the word Expression ("Let", "NativeFunction").
const char* GetExpressionKindName(ExpressionKind kind);

// The base of every node of a statement tree. Nodes are made only by the bytecode reader and live in the
// expression arena until the process ends; child pointers are not owned.
class Expression
{
public:
	explicit Expression(ExpressionKind kind) : Kind(kind) {}
	Expression(const Expression&) = delete;
	Expression& operator=(const Expression&) = delete;

	// Calls the visitor's operation for this node's own class; children are not visited.
	virtual void Visit(ExpressionVisitor* visitor) = 0;

	ExpressionKind Kind;
	// The node's position in its Bytecode's Statements when it roots a statement, else -1.
	int32_t StatementIndex = -1;

protected:
	// Nodes are destroyed only by the arena, each as its own class, and never through this base: the
	// destructor is not virtual, so a node whose fields own nothing stays trivially destructible and the arena
	// keeps no teardown record for it.
	~Expression() = default;
};

// The argument nodes of a call, read like an Array. The list is stored once, at its exact count, in the
// expression arena beside the nodes, and lives as long as they do (to the end of the process): a copy of the
// list refers to the same nodes, and nothing is released when a node is destroyed. Lists are made where nodes
// are, on the thread that loads packages (the arena is not locked), and no thread ever frees one.
class ExpressionList
{
public:
	ExpressionList() = default;
	// Copies the pointers into the arena; an empty list takes no memory.
	ExpressionList(Expression* const* nodes, size_t count)
	{
		if (count == 0)
			return;
		if (count > UINT32_MAX)
			throw std::bad_alloc();
		Nodes = static_cast<Expression**>(ExpressionArena::Instance().Alloc(count * sizeof(Expression*), alignof(Expression*)));
		for (size_t i = 0; i < count; i++)
			Nodes[i] = nodes[i];
		Count = static_cast<uint32_t>(count);
	}
	ExpressionList(std::initializer_list<Expression*> nodes) : ExpressionList(nodes.begin(), nodes.size()) {}

	Expression* operator[](size_t index) const { return Nodes[index]; }
	size_t size() const { return Count; }
	bool empty() const { return Count == 0; }
	Expression* const* begin() const { return Nodes; }
	Expression* const* end() const { return Nodes + Count; }

private:
	Expression** Nodes = nullptr;
	uint32_t Count = 0;
};

#define VE_EXPRESSION_NODE(name) \
	static constexpr ExpressionKind StaticKind = ExpressionKind::name; \
	name##Expression() : Expression(StaticKind) {} \
	void Visit(ExpressionVisitor* visitor) override;

// A node whose only field is the one child it converts or passes on.
#define VE_VALUE_EXPRESSION(name) \
	class name##Expression : public Expression \
	{ \
	public: \
		VE_EXPRESSION_NODE(name) \
		Expression* Value = nullptr; \
	};

// A node without fields.
#define VE_EMPTY_EXPRESSION(name) \
	class name##Expression : public Expression \
	{ \
	public: \
		VE_EXPRESSION_NODE(name) \
	};

// The block layout and size a variable node last found its property to fit in (null: none yet). Whether a
// property fits a block depends only on the three, so the evaluator checks again only when they change.
struct CheckedBlock
{
	const UStruct* Layout = nullptr;
	size_t Size = 0;
};

class LocalVariableExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(LocalVariable)
	UProperty* Variable = nullptr; // a local variable or parameter of the function
	CheckedBlock Checked;
};

class InstanceVariableExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(InstanceVariable)
	UProperty* Variable = nullptr; // a property of the object
	CheckedBlock Checked;
};

class DefaultVariableExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(DefaultVariable)
	UProperty* Variable = nullptr; // a property read from the class defaults
	CheckedBlock Checked;
};

// Value is null in packages whose return token carries no value.
VE_VALUE_EXPRESSION(Return)

class SwitchExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Switch)
	int32_t Size = 0; // the byte after the token, plus one
	Expression* Condition = nullptr;
};

class JumpExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Jump)
	uint16_t Offset = 0;
	// On a statement's root: the statement Offset starts in the code the root belongs to, -1 when none does.
	int32_t Target = -1;
};

class JumpIfNotExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(JumpIfNot)
	uint16_t Offset = 0;
	// As JumpExpression::Target.
	int32_t Target = -1;
	Expression* Condition = nullptr;
};

VE_EMPTY_EXPRESSION(Stop)

class AssertExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Assert)
	uint16_t Line = 0; // source line
	Expression* Condition = nullptr;
};

class CaseExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Case)
	static constexpr uint16_t DefaultCase = 0xFFFF;

	uint16_t NextOffset = 0;     // the next case; DefaultCase for the default case
	Expression* Value = nullptr; // null for the default case
};

VE_EMPTY_EXPRESSION(Nothing)

struct LabelEntry
{
	NameString Name;
	int32_t Offset = 0;
};

class LabelTableExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(LabelTable)
	Array<LabelEntry> Labels;
};

// Value gives the label name.
VE_VALUE_EXPRESSION(GotoLabel)
VE_VALUE_EXPRESSION(EatString)

class LetExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Let)
	Expression* LeftSide = nullptr;
	Expression* RightSide = nullptr;
};

class DynArrayElementExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(DynArrayElement)
	Expression* Index = nullptr;
	Expression* Array = nullptr;
};

class NewExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(New)
	Expression* Parent = nullptr;
	Expression* Name = nullptr;
	Expression* Flags = nullptr;
	Expression* Class = nullptr;
};

class ClassContextExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(ClassContext)
	Expression* Object = nullptr;
	uint16_t SkipSize = 0;
	uint8_t ValueSize = 0;
	Expression* Context = nullptr;
};

class MetaCastExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(MetaCast)
	UClass* Class = nullptr;
	Expression* Value = nullptr;
};

class LetBoolExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(LetBool)
	Expression* LeftSide = nullptr;
	Expression* RightSide = nullptr;
};

// Value is always null.
VE_VALUE_EXPRESSION(Unknown0x15)
VE_EMPTY_EXPRESSION(Self)

class SkipExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Skip)
	uint16_t SkipSize = 0;
	Expression* Value = nullptr;
};

class ContextExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Context)
	Expression* Object = nullptr;
	uint16_t SkipSize = 0;
	uint8_t ValueSize = 0;
	Expression* Context = nullptr;
};

class ArrayElementExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(ArrayElement)
	Expression* Index = nullptr;
	Expression* Array = nullptr;
};

class IntConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(IntConst)
	int32_t Value = 0;
};

class FloatConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(FloatConst)
	float Value = 0.0f;
};

class StringConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(StringConst)
	// 8-bit characters as stored, copied into the expression arena with the node (no block of their own).
	std::string_view Value;
	// The text as a string for the inline text natives, which read their texts where they lie: made on their
	// first need by the thread that runs the code, owned by the node (released with it at the arena's
	// teardown).
	std::unique_ptr<std::string> Text;
};

class ObjectConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(ObjectConst)
	UObject* Value = nullptr;
};

class NameConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(NameConst)
	NameString Value;
};

class RotationConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(RotationConst)
	Rotator Value;
};

class VectorConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(VectorConst)
	vec3 Value;
};

class ByteConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(ByteConst)
	uint8_t Value = 0;
};

VE_EMPTY_EXPRESSION(IntZero)
VE_EMPTY_EXPRESSION(IntOne)
VE_EMPTY_EXPRESSION(True)
VE_EMPTY_EXPRESSION(False)

class NativeParmExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(NativeParm)
	UObject* Variable = nullptr;
};

VE_EMPTY_EXPRESSION(NoObject)

class Unknown0x2bExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Unknown0x2b)
	uint8_t Byte = 0;
	Expression* Value = nullptr;
};

class IntConstByteExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(IntConstByte)
	uint8_t Value = 0; // an int constant 0 to 255
};

class BoolVariableExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(BoolVariable)
	Expression* Variable = nullptr; // the variable expression that names the bool
};

class DynamicCastExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(DynamicCast)
	UClass* Class = nullptr;
	Expression* Value = nullptr;
};

class IteratorExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Iterator)
	Expression* Value = nullptr; // the iterator function call
	uint16_t EndOffset = 0;      // the code after the loop
};

VE_EMPTY_EXPRESSION(IteratorPop)
VE_EMPTY_EXPRESSION(IteratorNext)

class StructCmpEqExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(StructCmpEq)
	UObject* Struct = nullptr; // the struct type
	Expression* Value1 = nullptr;
	Expression* Value2 = nullptr;
};

class StructCmpNeExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(StructCmpNe)
	UObject* Struct = nullptr; // the struct type
	Expression* Value1 = nullptr;
	Expression* Value2 = nullptr;
};

class UnicodeStringConstExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(UnicodeStringConst)
	std::wstring Value; // one character per 16-bit code unit
};

class StructMemberExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(StructMember)
	UProperty* Field = nullptr;   // the member
	Expression* Struct = nullptr; // the struct value
};

VE_VALUE_EXPRESSION(RotatorToVector)
VE_VALUE_EXPRESSION(ByteToInt)
VE_VALUE_EXPRESSION(ByteToBool)
VE_VALUE_EXPRESSION(ByteToFloat)
VE_VALUE_EXPRESSION(IntToByte)
VE_VALUE_EXPRESSION(IntToBool)
VE_VALUE_EXPRESSION(IntToFloat)
VE_VALUE_EXPRESSION(BoolToByte)
VE_VALUE_EXPRESSION(BoolToInt)
VE_VALUE_EXPRESSION(BoolToFloat)
VE_VALUE_EXPRESSION(FloatToByte)
VE_VALUE_EXPRESSION(FloatToInt)
VE_VALUE_EXPRESSION(FloatToBool)
VE_VALUE_EXPRESSION(Unknown0x46)
VE_VALUE_EXPRESSION(ObjectToBool)
VE_VALUE_EXPRESSION(NameToBool)
VE_VALUE_EXPRESSION(StringToByte)
VE_VALUE_EXPRESSION(StringToInt)
VE_VALUE_EXPRESSION(StringToBool)
VE_VALUE_EXPRESSION(StringToFloat)
VE_VALUE_EXPRESSION(StringToVector)
VE_VALUE_EXPRESSION(StringToRotator)
VE_VALUE_EXPRESSION(VectorToBool)
VE_VALUE_EXPRESSION(VectorToRotator)
VE_VALUE_EXPRESSION(RotatorToBool)
VE_VALUE_EXPRESSION(ByteToString)
VE_VALUE_EXPRESSION(IntToString)
VE_VALUE_EXPRESSION(BoolToString)
VE_VALUE_EXPRESSION(FloatToString)
VE_VALUE_EXPRESSION(ObjectToString)
VE_VALUE_EXPRESSION(NameToString)
VE_VALUE_EXPRESSION(VectorToString)
VE_VALUE_EXPRESSION(RotatorToString)
VE_VALUE_EXPRESSION(StringToName)
VE_VALUE_EXPRESSION(DynArrayToInt)

class VirtualFunctionExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(VirtualFunction)
	NameString Name; // the function name
	ExpressionList Args;
};

class FinalFunctionExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(FinalFunction)
	UFunction* Function = nullptr;
	ExpressionList Args;
};

class GlobalFunctionExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(GlobalFunction)
	NameString Name;
	ExpressionList Args;
};

// The int, float and text operators of class Object that the evaluator works out without calling their native.
enum class InlineOperator : uint8_t
{
	None,
	AddInt, SubtractInt, MultiplyInt,
	LessInt, LessEqualInt, GreaterInt, GreaterEqualInt, EqualInt, NotEqualInt,
	AddFloat, SubtractFloat, MultiplyFloat,
	LessFloat, LessEqualFloat, GreaterFloat, GreaterEqualFloat, NotEqualFloat,
	// Only statements run directly join texts and change variables themselves.
	ConcatString, AtString,
	PreIncrementInt, IncrementInt, PreDecrementInt, DecrementInt, AddEqualInt, SubtractEqualInt,
	AddEqualFloat, SubtractEqualFloat, MultiplyEqualFloat
};

// What a native call node's function last was found to be: the function and the native registry's
// generation it was looked at in (none yet: null).
struct OperatorCache
{
	const UFunction* Function = nullptr;
	uint32_t Generation = 0;
	InlineOperator Operator = InlineOperator::None;
};

class NativeFunctionExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(NativeFunction)
	int32_t NativeIndex = 0;
	ExpressionList Args;
	OperatorCache Operator;
};

// One byte pair of an old argument list, each byte held in an int.
struct FunctionArgumentsEntry
{
	int32_t First = 0;
	int32_t Second = 0;
};

class FunctionArgumentsExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(FunctionArguments)
	Array<FunctionArgumentsEntry> Entries;
};

struct ConstructMember
{
	UProperty* Property = nullptr;
	Expression* Value = nullptr;
};

class ConstructExpression : public Expression
{
public:
	VE_EXPRESSION_NODE(Construct)
	UStruct* Struct = nullptr;
	Array<ConstructMember> Members;
};

#undef VE_EMPTY_EXPRESSION
#undef VE_VALUE_EXPRESSION
#undef VE_EXPRESSION_NODE
