/*
 * Assembles script statements as bytecode, runs each through the expression evaluator and checks
 * what comes back: the mode, the value and the data left in the object, the class defaults or a
 * frame. The fixture's Eval reads the code, passes the given object as both context and self, and
 * returns the result that the checks look at. Many tests run a table of rows in one loop, with
 * SCOPED_TRACE naming the row that fails. The evaluator's stacks and the created iterator are
 * shared static state, so the fixture's TearDown checks after each test that the stacks are empty
 * again. Expected errors are caught as text with ErrorOf.
 */
#include "EvaluatorFixture.h"

#include "Support/FakeGameFolder.h"
#include "UObject/PropertyOffsets.h"
#include "Utils/Logger.h"
#include "VM/RunningPackages.h"

#include <cmath>
#include <limits>

TEST_F(EvaluatorTest, ConstantsAndConversions)
{
	using K = ExpressionKind;
	// The writers below capture objectRef and nan by reference; they run only in this test's loop,
	// while both locals are still alive.
	int32_t objectRef = Ref(Object);
	float nan = std::numeric_limits<float>::quiet_NaN();
	// Write appends one expression in prefix order, the conversion token before its operand.
	// Expected fixes the type as well as the value: a row that expects ByteValue(44) fails on an
	// int 44.
	struct Case
	{
		const char* Name;
		std::function<void(BytecodeAssembler&)> Write;
		V Expected;
	};
	// Narrowing keeps the low byte: 300 becomes 300 - 256 = 44, and -1.7 is cut to -1, whose low
	// byte is 255. NaN counts as true because it is unequal to zero. Text is read as far as it
	// makes a number, so "12abc" gives 12, "abc" gives 0 and the word "True" gives false. A vector
	// text with a single comma gives the zero vector, while one unreadable component zeroes only
	// itself. Rotators print wrapped to 0..65535: -16384 becomes 49152 and 65537 becomes 1. The
	// name made from "fire" equals "Fire", so letter case does not count.
	const Case cases[] = {
		{ "int const", [](auto& a) { a.Token(Op::IntConst).I32(-7); }, V::IntValue(-7) },
		{ "byte of an int const", [](auto& a) { a.Token(Op::IntConstByte).U8(200); }, V::ByteValue(200) },
		{ "true", [](auto& a) { a.Token(Op::True); }, V::BoolValue(true) },
		{ "no object", [](auto& a) { a.Token(Op::NoObject); }, V::ObjectValue(nullptr) },
		{ "wide text", [](auto& a) { a.Token(Op::UnicodeStringConst).UnicodeString(u"caf\u00e9!"); }, V::StringValue("caf?!") },
		{ "float -1.7 to int", [](auto& a) { a.Token(Conversion(K::FloatToInt)).Token(Op::FloatConst).Float(-1.7f); }, V::IntValue(-1) },
		{ "float -1.7 to byte", [](auto& a) { a.Token(Conversion(K::FloatToByte)).Token(Op::FloatConst).Float(-1.7f); }, V::ByteValue(255) },
		{ "NaN to bool", [&](auto& a) { a.Token(Conversion(K::FloatToBool)).Token(Op::FloatConst).Float(nan); }, V::BoolValue(true) },
		{ "int 300 to byte", [](auto& a) { a.Token(Conversion(K::IntToByte)).Token(Op::IntConst).I32(300); }, V::ByteValue(44) },
		{ "byte to float", [](auto& a) { a.Token(Conversion(K::ByteToFloat)).Token(Op::ByteConst).U8(250); }, V::FloatValue(250.0f) },
		{ "bool to int", [](auto& a) { a.Token(Conversion(K::BoolToInt)).Token(Op::True); }, V::IntValue(1) },
		{ "12abc to int", [](auto& a) { a.Token(Conversion(K::StringToInt)).Token(Op::StringConst).String("12abc"); }, V::IntValue(12) },
		{ "letters to int", [](auto& a) { a.Token(Conversion(K::StringToInt)).Token(Op::StringConst).String("abc"); }, V::IntValue(0) },
		{ "300 to byte", [](auto& a) { a.Token(Conversion(K::StringToByte)).Token(Op::StringConst).String("300"); }, V::ByteValue(44) },
		{ "True to bool", [](auto& a) { a.Token(Conversion(K::StringToBool)).Token(Op::StringConst).String("True"); }, V::BoolValue(false) },
		{ "text to float", [](auto& a) { a.Token(Conversion(K::StringToFloat)).Token(Op::StringConst).String("2.5m"); }, V::FloatValue(2.5f) },
		{ "one comma to vector", [](auto& a) { a.Token(Conversion(K::StringToVector)).Token(Op::StringConst).String("1,2"); }, V::VectorValue({ 0, 0, 0 }) },
		{ "1,2,3 to vector", [](auto& a) { a.Token(Conversion(K::StringToVector)).Token(Op::StringConst).String("1,2,3"); }, V::VectorValue({ 1, 2, 3 }) },
		{ "1.5,x,3 to vector", [](auto& a) { a.Token(Conversion(K::StringToVector)).Token(Op::StringConst).String("1.5,x,3"); }, V::VectorValue({ 1.5f, 0, 3 }) },
		{ "text to rotator", [](auto& a) { a.Token(Conversion(K::StringToRotator)).Token(Op::StringConst).String("1,-2,3.9"); }, V::RotatorValue({ 1, -2, 3 }) },
		{ "vector (0,0,1) to rotator", [](auto& a) { a.Token(Conversion(K::VectorToRotator)).Token(Op::VectorConst).Float(0).Float(0).Float(1); }, V::RotatorValue({ 16384, 0, 0 }) },
		{ "vector to rotator yaw", [](auto& a) { a.Token(Conversion(K::VectorToRotator)).Token(Op::VectorConst).Float(0).Float(-1).Float(0); }, V::RotatorValue({ 0, -16384, 0 }) },
		{ "zero vector to bool", [](auto& a) { a.Token(Conversion(K::VectorToBool)).Token(Op::VectorConst).Float(0).Float(0).Float(0); }, V::BoolValue(false) },
		{ "rotator to bool", [](auto& a) { a.Token(Conversion(K::RotatorToBool)).Token(Op::RotationConst).I32(0).I32(0).I32(1); }, V::BoolValue(true) },
		{ "rotator to text", [](auto& a) { a.Token(Conversion(K::RotatorToString)).Token(Op::RotationConst).I32(0).I32(-16384).I32(65537); }, V::StringValue("0,49152,1") },
		{ "float to text", [](auto& a) { a.Token(Conversion(K::FloatToString)).Token(Op::FloatConst).Float(1); }, V::StringValue("1.000000") },
		{ "vector to text", [](auto& a) { a.Token(Conversion(K::VectorToString)).Token(Op::VectorConst).Float(1).Float(2).Float(3); }, V::StringValue("1.000000,2.000000,3.000000") },
		{ "int to text", [](auto& a) { a.Token(Op::IntToString).Token(Op::IntConst).I32(-42); }, V::StringValue("-42") },
		{ "byte to text", [](auto& a) { a.Token(Conversion(K::ByteToString)).Token(Op::ByteConst).U8(255); }, V::StringValue("255") },
		{ "bool to text", [](auto& a) { a.Token(Conversion(K::BoolToString)).Token(Op::True); }, V::StringValue("1") },
		{ "object to text", [&](auto& a) { a.Token(Conversion(K::ObjectToString)).Token(Op::ObjectConst).Object(objectRef); }, V::StringValue("MemPkg.Thing0") },
		{ "None to text", [](auto& a) { a.Token(Conversion(K::ObjectToString)).Token(Op::NoObject); }, V::StringValue("None") },
		{ "object to bool", [&](auto& a) { a.Token(Conversion(K::ObjectToBool)).Token(Op::ObjectConst).Object(objectRef); }, V::BoolValue(true) },
		{ "name to text", [](auto& a) { a.Token(Conversion(K::NameToString)).Token(Op::NameConst).Name(2); }, V::StringValue("Idle") },
		{ "None to bool", [](auto& a) { a.Token(Conversion(K::NameToBool)).Token(Op::NameConst).Name(0); }, V::BoolValue(false) },
		{ "empty text to name", [](auto& a) { a.Token(Conversion(K::NameToBool)).Token(Op::StringToName).Token(Op::StringConst).String(""); }, V::BoolValue(false) },
		{ "text to name", [](auto& a) { a.Token(Op::StringToName).Token(Op::StringConst).String("fire"); }, V::NameValue(NameString("Fire")) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		BytecodeAssembler a;
		c.Write(a);
		// No object is passed, so context and self are null; the rows use constants alone and read
		// no variable.
		ExpressionEvalResult result = Eval(a);
		EXPECT_EQ(result.Mode, ExpressionEvalMode::Next);
		ExpectValue(result.Value, c.Expected);
	}
}

// A yaw of 16384 is a quarter turn and must turn the x axis onto the y axis, giving (0, 1, 0). The
// roll of 5000 is there to show that it has no effect. The tolerance is needed because a cosine of
// a quarter turn does not come out as exactly zero in floating point.
TEST_F(EvaluatorTest, RotatorToVectorUsesPitchAndYawOnly)
{
	BytecodeAssembler a;
	a.Token(Op::RotatorToVector).Token(Op::RotationConst).I32(0).I32(16384).I32(5000);
	ExpressionEvalResult result = Eval(a);
	const vec3& v = result.Value.ToVector();
	EXPECT_NEAR(v.x, 0.0f, 1e-6f);
	EXPECT_NEAR(v.y, 1.0f, 1e-6f);
	EXPECT_NEAR(v.z, 0.0f, 1e-6f);
}

TEST_F(EvaluatorTest, AnUnsuitableOperandRaisesAndRestoresTheStacks)
{
	// Object.Count = int("x" + a string conversion of an int): the inner conversion gets an int.
	BytecodeAssembler a;
	// The statement is Count = StringToInt(3): the conversion is handed an int where it needs
	// text. The error leaves the evaluation in the middle of an assignment, so entries are still
	// on the stacks at that moment; TearDown's zero checks prove that they are taken off again.
	a.Token(Op::Let).Token(Op::InstanceVariable).Object(Ref(Count)).Token(Conversion(ExpressionKind::StringToInt)).Token(Op::IntConst).I32(3);
	EXPECT_EQ(ErrorOf([&] { Eval(a, Object); }), "Not a string value");

	// A dynamic-array length of something else.
	RunningGameScope hp("HP", 400);
	// The hp scope has to be open while Eval reads and runs this code, since under that game the
	// Construct token stands for the length of a dynamic array. The operand here is an int
	// constant, not an array.
	BytecodeAssembler b;
	b.Token(Op::Construct).Token(Op::IntConst).I32(3);
	EXPECT_EQ(ErrorOf([&] { Eval(b); }), "Not a byte compatible value");
}

// The evaluator does not move through the code itself: a statement only reports what should happen
// next through Mode, with the target in JumpOffset. Rows that do not jump expect offset 0. That
// includes the case row, whose own 0xFFFF must not show up as a jump target, and the true
// condition, whose 0x41 is dropped.
TEST_F(EvaluatorTest, StatementModes)
{
	struct Case
	{
		const char* Name;
		std::function<void(BytecodeAssembler&)> Write;
		ExpressionEvalMode Mode;
		uint16_t Offset;
	};
	const Case cases[] = {
		{ "jump", [](auto& a) { a.Token(Op::Jump).U16(0x40); }, ExpressionEvalMode::Jump, 0x40 },
		{ "false condition", [](auto& a) { a.Token(Op::JumpIfNot).U16(0x41).Token(Op::False); }, ExpressionEvalMode::Jump, 0x41 },
		{ "true condition", [](auto& a) { a.Token(Op::JumpIfNot).U16(0x41).Token(Op::True); }, ExpressionEvalMode::Next, 0 },
		{ "stop", [](auto& a) { a.Token(Op::Stop); }, ExpressionEvalMode::Stop, 0 },
		{ "switch", [](auto& a) { a.Token(Op::Switch).U8(3).Token(Op::IntOne); }, ExpressionEvalMode::Switch, 0 },
		{ "case", [](auto& a) { a.Token(Op::Case).U16(0xFFFF); }, ExpressionEvalMode::Next, 0 },
		{ "eat string", [](auto& a) { a.Token(Op::EatString).Token(Op::StringConst).String("x"); }, ExpressionEvalMode::Next, 0 },
		{ "iterator next", [](auto& a) { a.Token(Op::IteratorNext); }, ExpressionEvalMode::IteratorNext, 0 },
		{ "iterator pop", [](auto& a) { a.Token(Op::IteratorPop); }, ExpressionEvalMode::IteratorPop, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		BytecodeAssembler a;
		c.Write(a);
		ExpressionEvalResult result = Eval(a);
		EXPECT_EQ(result.Mode, c.Mode);
		EXPECT_EQ(result.JumpOffset, c.Offset);
	}

	// Return hands its operand back in Value together with the mode, which the table above does
	// not check.
	BytecodeAssembler ret;
	ret.Token(Op::Return).Token(Op::IntConst).I32(5);
	ExpressionEvalResult returned = Eval(ret);
	EXPECT_EQ(returned.Mode, ExpressionEvalMode::Return);
	EXPECT_EQ(returned.Value.ToInt(), 5);

	// Name 1 of the fixture's package is "Begin". The label travels in its own field, and Value
	// stays Nothing, so a caller must not look for the label there.
	BytecodeAssembler label;
	label.Token(Op::GotoLabel).Token(Op::NameConst).Name(1);
	ExpressionEvalResult gone = Eval(label);
	EXPECT_EQ(gone.Mode, ExpressionEvalMode::GotoLabel);
	EXPECT_EQ(gone.Label, NameString("Begin"));
	EXPECT_EQ(gone.Value.GetType(), ExpressionValueType::Nothing);
}

TEST_F(EvaluatorTest, ForeachTakesTheCreatedIterator)
{
	// A stand-alone iterator that has nothing to step over; the test checks only that the pointer
	// is passed on, not how a loop runs.
	struct FakeIterator : Iterator
	{
		bool Next() override { return false; }
	};
	BytecodeAssembler a;
	// The operand is Nothing, so evaluating it creates no iterator. The test therefore fills
	// Frame::CreatedIterator by hand before Eval, in the place where a called iterator function
	// would have left one.
	a.Token(Op::Iterator).Token(Op::Nothing).U16(0x120);
	Frame::CreatedIterator = new FakeIterator;
	// The pointer is saved before the evaluation because Eval empties the shared slot.
	Iterator* created = Frame::CreatedIterator;
	ExpressionEvalResult result = Eval(a);
	EXPECT_EQ(result.Mode, ExpressionEvalMode::Iterator);
	EXPECT_EQ(result.JumpOffset, 0x120);
	EXPECT_EQ(result.NewIterator, created);
	// With the slot cleared, a later foreach cannot pick up the same iterator, and the delete in
	// TearDown gets a null pointer instead of one that the result still refers to.
	EXPECT_EQ(Frame::CreatedIterator, nullptr);
}

TEST_F(EvaluatorTest, AssignsInstanceVariablesAndBoolBits)
{
	BytecodeAssembler a;
	// 70000 does not fit in 16 bits; a store of only the low two bytes would leave 70000 - 65536 =
	// 4464.
	a.Token(Op::Let).Token(Op::InstanceVariable).Object(Ref(Count)).Token(Op::IntConst).I32(70000);
	ExpressionEvalResult result = Eval(a, Object);
	EXPECT_EQ(Object->GetInt("Count"), 70000);
	// The assignment's value is the variable.
	EXPECT_TRUE(result.Value.IsVariable());

	BytecodeAssembler text;
	// The right side is a name and the variable is a string, so the assignment has to convert:
	// name 2 arrives as the text "Idle".
	text.Token(Op::Let).Token(Op::InstanceVariable).Object(Ref(Text)).Token(Op::NameConst).Name(2);
	Eval(text, Object);
	EXPECT_EQ(Object->GetString("Text"), "Idle");

	// A text value is taken over by the variable; a text variable on the right is copied and keeps its text.
	const std::string longText = "a text longer than any inline buffer of a string";
	// The two assignments must run in this order. The first puts a constant's text into the class
	// default; the second has that default on its right side and the object's own Text on its
	// left. If the second moved the text instead of copying it, the object would still read
	// correctly but the default would be left empty, which is why both places are checked.
	BytecodeAssembler toDefault;
	toDefault.Token(Op::Let).Token(Op::DefaultVariable).Object(Ref(Text)).Token(Op::StringConst).String(longText);
	Eval(toDefault, Object);
	BytecodeAssembler fromDefault;
	fromDefault.Token(Op::Let).Token(Op::InstanceVariable).Object(Ref(Text)).Token(Op::DefaultVariable).Object(Ref(Text));
	Eval(fromDefault, Object);
	EXPECT_EQ(Object->GetString("Text"), longText);
	EXPECT_EQ(*static_cast<const std::string*>(Thing->PropertyData.ValuePtr(Text)), longText);

	// B shares A's word: setting it leaves A alone.
	BytecodeAssembler b;
	b.Token(Op::LetBool).Token(Op::BoolVariable).Token(Op::InstanceVariable).Object(Ref(B)).Token(Op::True);
	Eval(b, Object);
	EXPECT_TRUE(Object->GetBool("B"));
	EXPECT_FALSE(Object->GetBool("A"));
}

TEST_F(EvaluatorTest, StaticArrayIndicesAreClamped)
{
	int32_t slots = Ref(Slots);
	// Runs Slots[index] = value on Object. In the code the index expression comes before the array
	// expression, and the right side follows both.
	auto store = [&](int32_t index, int32_t value)
	{
		BytecodeAssembler a;
		a.Token(Op::Let).Token(Op::ArrayElement).Token(Op::IntConst).I32(index).Token(Op::InstanceVariable).Object(slots);
		a.Token(Op::IntConst).I32(value);
		Eval(a, Object);
	};
	// Slots has three elements, so valid indices are 0 to 2: index 5 lands on element 2 and index
	// -1 on element 0. Each store uses a different value, which shows exactly where it went.
	store(5, 7);
	store(-1, 9);
	store(1, 8);
	// The pointer leads straight into the object's storage, so it also sees the store made further
	// down.
	int32_t* values = static_cast<int32_t*>(Object->PropertyValuePtr(Slots));
	EXPECT_EQ(values[0], 9);
	EXPECT_EQ(values[1], 8);
	EXPECT_EQ(values[2], 7);

	// Indexing an element again stays on that element rather than stepping past the variable.
	BytecodeAssembler twice;
	// The inner expression already picks Slots[2]. If the outer index 2 were counted from there,
	// the write would go to element 4, beyond the array; instead element 2 changes from 7 to 4.
	twice.Token(Op::Let).Token(Op::ArrayElement).Token(Op::IntConst).I32(2);
	twice.Token(Op::ArrayElement).Token(Op::IntConst).I32(2).Token(Op::InstanceVariable).Object(slots).Token(Op::IntConst).I32(4);
	Eval(twice, Object);
	EXPECT_EQ(values[2], 4);
}

TEST_F(EvaluatorTest, RightSideIsEvaluatedBeforeLeftSide)
{
	// Slots[Count] = (Count = 2): the element chosen by the new index is written.
	BytecodeAssembler a;
	// The left side stands first in the code but is evaluated last. The right side sets Count to 2
	// and yields 2, then the left side reads Count as its index and picks Slots[2]. With the
	// opposite order Count would still be 0 and Slots[0] would receive the 2.
	a.Token(Op::Let).Token(Op::ArrayElement).Token(Op::InstanceVariable).Object(Ref(Count)).Token(Op::InstanceVariable).Object(Ref(Slots));
	a.Token(Op::Let).Token(Op::InstanceVariable).Object(Ref(Count)).Token(Op::IntConst).I32(2);
	Eval(a, Object);
	int32_t* values = static_cast<int32_t*>(Object->PropertyValuePtr(Slots));
	EXPECT_EQ(values[0], 0);
	EXPECT_EQ(values[2], 2);
}

TEST_F(EvaluatorTest, DynamicArrayGrowsOnWriteAndRefusesNegativeIndices)
{
	int32_t list = Ref(List);
	BytecodeAssembler a;
	// The list starts empty, so writing element 10 grows it to 11 elements. The ones skipped over
	// must be zero, as element 3 shows.
	a.Token(Op::Let).Token(Op::DynArrayElement).Token(Op::IntConst).I32(10).Token(Op::InstanceVariable).Object(list);
	a.Token(Op::IntConst).I32(33);
	Eval(a, Object);
	// This is a reference to the object's live array, not a copy, so the count checked after the
	// negative index below is the current one.
	UArray& array = UArrayProperty::Get(Object->PropertyValuePtr(List));
	ASSERT_EQ(array.Count, 11u);
	EXPECT_EQ(*static_cast<int32_t*>(array.ElementAt(10)), 33);
	EXPECT_EQ(*static_cast<int32_t*>(array.ElementAt(3)), 0);

	{
		// The scope is confined to this block so that the code after it is read under the
		// fixture's own game again.
		RunningGameScope hp("HP", 400);
		BytecodeAssembler length;
		length.Token(Op::Construct).Token(Op::InstanceVariable).Object(list);
		EXPECT_EQ(Eval(length, Object).Value.ToInt(), 11);
	}

	// The log is shared and may already hold lines, so the test compares against the count taken
	// here instead of expecting an empty log.
	size_t lines = Logger::Get().Lines.size();
	BytecodeAssembler negative;
	negative.Token(Op::Let).Token(Op::DynArrayElement).Token(Op::IntConst).I32(-1).Token(Op::InstanceVariable).Object(list);
	negative.Token(Op::IntConst).I32(5);
	// A negative index is logged and does not raise. The element expression then has no variable
	// to offer, yet the assignment still yields the value of its right side, 5, and the array
	// keeps its 11 elements.
	ExpressionEvalResult result = Eval(negative, Object);
	ASSERT_EQ(Logger::Get().Lines.size(), lines + 1);
	EXPECT_EQ(Logger::Get().Lines.back().Text, "Negative index used");
	EXPECT_EQ(result.Value.ToInt(), 5);
	EXPECT_EQ(array.Count, 11u);

	// An index no script needs is refused instead of exhausting memory.
	BytecodeAssembler huge;
	// This is a plain read with no assignment around it, so the limit holds for reading as well as
	// for writing.
	huge.Token(Op::DynArrayElement).Token(Op::IntConst).I32(0x7FFFFFFF).Token(Op::InstanceVariable).Object(list);
	EXPECT_EQ(ErrorOf([&] { Eval(huge, Object); }), "Dynamic array index 2147483647 is too large");

	BytecodeAssembler mismatched;
	// Index 0 would be fine for an array; it is the operand that is wrong. Count is a variable,
	// but an int one, and treating its bytes as an array header would follow garbage.
	mismatched.Token(Op::DynArrayElement).Token(Op::IntZero).Token(Op::InstanceVariable).Object(Ref(Count));
	EXPECT_EQ(ErrorOf([&] { Eval(mismatched, Object); }), "Accessed mismatched value type");
}

TEST_F(EvaluatorTest, StructMembersOfVariablesAndTemporaries)
{
	int32_t y = Ref(Y);
	BytecodeAssembler a;
	// The member reference comes before the struct expression in the code, so this reads as Spot.Y
	// = 4.5. It works only because the member of a variable is itself a variable that points into
	// the object.
	a.Token(Op::Let).Token(Op::StructMember).Object(y).Token(Op::InstanceVariable).Object(Ref(Spot)).Token(Op::FloatConst).Float(4.5f);
	Eval(a, Object);
	EXPECT_EQ(Object->GetVector("Spot").y, 4.5f);

	// The member of a temporary vector outlives the temporary.
	BytecodeAssembler temporary;
	temporary.Token(Op::StructMember).Object(y).Token(Op::VectorConst).Float(1).Float(2).Float(3);
	ExpressionEvalResult result = Eval(temporary);
	// The member of a constant has to be a value of its own. A variable here would point into the
	// vector (1,2,3), which is gone once the evaluation has ended.
	EXPECT_FALSE(result.Value.IsVariable());
	EXPECT_EQ(result.Value.ToFloat(), 2.0f);

	// A member of another struct is refused, not read at its offset.
	BytecodeAssembler foreign;
	// Slots is a member of Thing, not of the Vector struct that Spot holds.
	foreign.Token(Op::StructMember).Object(Ref(Slots)).Token(Op::InstanceVariable).Object(Ref(Spot));
	EXPECT_EQ(ErrorOf([&] { Eval(foreign, Object); }), "Property offset out of bounds!");
}

TEST_F(EvaluatorTest, VariablesOfAnotherLayoutAreRefused)
{
	UIntProperty* other = NewProperty<UIntProperty>("Other");
	// The returned class is not needed; the call makes Other a member of a class unrelated to
	// Thing, while the statement below runs on an object of Thing.
	MakeClass("Elsewhere", nullptr, { other });
	BytecodeAssembler a;
	a.Token(Op::InstanceVariable).Object(Ref(other));
	EXPECT_EQ(ErrorOf([&] { Eval(a, Object); }), "Property offset out of bounds!");
}

TEST_F(EvaluatorTest, LocalAndDefaultVariables)
{
	UIntProperty* local = NewProperty<UIntProperty>("Local");
	UFunction* fire = MakeStruct<UFunction>("Fire", { local });
	// The frame supplies the block of locals for Fire. It is declared before the scope that puts
	// it on the call stack, so the scope ends first and the call stack never refers to a destroyed
	// frame.
	Frame frame(Object, fire, 0, true);
	FrameCallstackScope running(&frame);

	BytecodeAssembler a;
	a.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(local)).Token(Op::IntConst).I32(12);
	Eval(a, Object, frame.LocalData);
	// The local is read from the raw block at its own offset, which checks the store without
	// relying on the evaluator's way of reading locals.
	EXPECT_EQ(*reinterpret_cast<int32_t*>(static_cast<uint8_t*>(frame.LocalData) + local->DataOffset), 12);

	// No locals: Nothing, and the assignment stores nothing.
	EXPECT_EQ(Eval(a, Object, nullptr).Value.ToInt(), 12);

	// Object.Count is read from the class defaults.
	*static_cast<int32_t*>(Thing->PropertyData.ValuePtr(Count)) = 77;
	BytecodeAssembler defaults;
	defaults.Token(Op::DefaultVariable).Object(Ref(Count));
	// An instance leads to the defaults of its class, and a class used as the context leads to its
	// own defaults, so both give the 77 written above.
	EXPECT_EQ(Eval(defaults, Object).Value.ToInt(), 77);
	EXPECT_EQ(Eval(defaults, Thing).Value.ToInt(), 77);

	// An instance variable used as a local reads no foreign block.
	BytecodeAssembler foreign;
	foreign.Token(Op::LocalVariable).Object(Ref(Count));
	EXPECT_EQ(ErrorOf([&] { Eval(foreign, Object, frame.LocalData); }), "Property offset out of bounds!");
}

TEST_F(EvaluatorTest, ContextOnNoneSkipsTheMember)
{
	int32_t count = Ref(Count);
	// None.Count = 5: nothing is stored and the statement reports Accessed None.
	BytecodeAssembler a;
	// After the object expression a context carries a 16-bit and an 8-bit number, and then the
	// member expression. With None as the object that member is skipped, so the assignment has no
	// target. Count of Object staying 0 shows that the evaluator does not fall back to self.
	a.Token(Op::Let).Token(Op::Context).Token(Op::NoObject).U16(5).U8(4).Token(Op::InstanceVariable).Object(count);
	a.Token(Op::IntConst).I32(5);
	ExpressionEvalResult result = Eval(a, Object);
	EXPECT_EQ(result.Mode, ExpressionEvalMode::AccessedNone);
	EXPECT_EQ(Object->GetInt("Count"), 0);

	// A class context on None, or on an object that is no class, is the same: None.default.Count = 5
	// stores nothing and reports Accessed None; it raises nothing.
	for (bool onSelf : { false, true })
	{
		SCOPED_TRACE(onSelf);
		BytecodeAssembler cls;
		// Self is an instance here, not a class, so it is as useless to a class context as None.
		// If the default variable were evaluated against the current object anyway, the 5 would
		// end up in the defaults of Thing, which are checked below.
		cls.Token(Op::Let).Token(Op::ClassContext).Token(onSelf ? Op::Self : Op::NoObject).U16(5).U8(4).Token(Op::DefaultVariable).Object(count);
		cls.Token(Op::IntConst).I32(5);
		ExpressionEvalResult none = Eval(cls, Object);
		EXPECT_EQ(none.Mode, ExpressionEvalMode::AccessedNone);
		EXPECT_EQ(*static_cast<int32_t*>(Thing->PropertyData.ValuePtr(Count)), 0);
	}

	// if (None.A): the false branch's jump replaces Accessed None.
	BytecodeAssembler condition;
	// The skipped member gives no value, and the condition takes that as false. The statement's
	// result is then the jump to 0x30, so a caller that only looks at Mode does not learn of the
	// None access.
	condition.Token(Op::JumpIfNot).U16(0x30).Token(Op::Context).Token(Op::NoObject).U16(5).U8(4);
	condition.Token(Op::BoolVariable).Token(Op::InstanceVariable).Object(Ref(A));
	ExpressionEvalResult jumped = Eval(condition, Object);
	EXPECT_EQ(jumped.Mode, ExpressionEvalMode::Jump);
	EXPECT_EQ(jumped.JumpOffset, 0x30);

	// Other.Count reads the other object, and the context is back afterwards: Count = Other.Count + ...
	UObject* other = MakeObject(Thing, "Thing1");
	// The right side runs first, in the context of the other object, and yields 41. If that
	// context stayed in place, the left side would store into the other object and Count of Object
	// would remain 0.
	other->SetInt("Count", 41);
	BytecodeAssembler member;
	member.Token(Op::Let).Token(Op::InstanceVariable).Object(count);
	member.Token(Op::Context).Token(Op::ObjectConst).Object(Ref(other)).U16(5).U8(4).Token(Op::InstanceVariable).Object(count);
	Eval(member, Object);
	EXPECT_EQ(Object->GetInt("Count"), 41);
}

TEST_F(EvaluatorTest, Casts)
{
	UClass* derived = MakeClass("Derived", Thing, {});
	UObject* derivedObject = MakeObject(derived, "Derived0");
	// Class is the cast's target. MetaCast expects the operand to be a class and compares that
	// class itself; DynamicCast looks at the class of the operand object. A cast that does not fit
	// gives None and raises nothing, hence the nullptr rows.
	struct Case
	{
		const char* Name;
		uint8_t Token;
		UClass* Class;
		UObject* Operand;
		UObject* Expected;
	};
	const Case cases[] = {
		{ "class to itself", Op::MetaCast, Thing, Thing, Thing },
		{ "derived class to base", Op::MetaCast, Thing, derived, derived },
		{ "base class to derived", Op::MetaCast, derived, Thing, nullptr },
		{ "object is no class", Op::MetaCast, Thing, Object, nullptr },
		{ "derived object to base", Op::DynamicCast, Thing, derivedObject, derivedObject },
		{ "base object to derived", Op::DynamicCast, derived, Object, nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		BytecodeAssembler a;
		a.Token(c.Token).Object(Ref(c.Class)).Token(Op::ObjectConst).Object(Ref(c.Operand));
		EXPECT_EQ(Eval(a).Value.ToObject(), c.Expected);
	}
}

TEST_F(EvaluatorTest, StructComparisonsEvaluateTheSecondOperandFirst)
{
	int32_t spot = Ref(Spot);
	// (Spot = (1,2,3)) == (Spot = (4,5,6)): both sides are Spot, and the first operand's store comes last.
	BytecodeAssembler a;
	// Both assignments yield the variable Spot, not a copy, so the comparison sees the same vector
	// on both sides and is true in either order. The order shows only in what remains: the second
	// operand stores (4,5,6) first, then the first operand overwrites it with (1,2,3).
	a.Token(Op::StructCmpEq).Object(Ref(VectorStruct));
	a.Token(Op::Let).Token(Op::InstanceVariable).Object(spot).Token(Op::VectorConst).Float(1).Float(2).Float(3);
	a.Token(Op::Let).Token(Op::InstanceVariable).Object(spot).Token(Op::VectorConst).Float(4).Float(5).Float(6);
	EXPECT_TRUE(Eval(a, Object).Value.ToBool());
	EXPECT_EQ(Object->GetVector("Spot"), vec3(1, 2, 3));

	BytecodeAssembler ne;
	// Spot still holds (1,2,3) from the statement above, so comparing it with the same constant
	// for inequality gives false.
	ne.Token(Op::StructCmpNe).Object(Ref(VectorStruct));
	ne.Token(Op::VectorConst).Float(1).Float(2).Float(3).Token(Op::InstanceVariable).Object(spot);
	EXPECT_FALSE(Eval(ne, Object).Value.ToBool());
}

TEST_F(EvaluatorTest, LogicalOperatorsSkipTheSecondOperand)
{
	int32_t b = Ref(B);
	// SecondRan tells whether the second operand was evaluated. It is observed through its side
	// effect, the assignment to B, because the result alone cannot tell: True || gives true
	// whether or not the second operand ran.
	struct Case
	{
		uint8_t Native;
		uint8_t First;
		bool Result;
		bool SecondRan;
	};
	const Case cases[] = {
		{ NativeAndAnd, Op::False, false, false },
		{ NativeAndAnd, Op::True, true, true },
		{ NativeOrOr, Op::True, true, false },
		{ NativeOrOr, Op::False, true, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << int(c.Native) << " " << int(c.First));
		// The rows share one object, so B has to be reset; otherwise a row that skips its second
		// operand would see the true left by an earlier row.
		Object->SetBool("B", false);
		// first op (B = true)
		BytecodeAssembler a;
		a.Native(c.Native).Token(c.First);
		a.Token(Op::LetBool).Token(Op::BoolVariable).Token(Op::InstanceVariable).Object(b).Token(Op::True).EndParms();
		EXPECT_EQ(Eval(a, Object).Value.ToBool(), c.Result);
		EXPECT_EQ(Object->GetBool("B"), c.SecondRan);
	}
}

TEST_F(EvaluatorTest, FullStacksRaiseInsteadOfOverflowing)
{
	BreakRecorder debugger;
	// Count points at the counter of the stack under test, so a single loop can fill and check all
	// three.
	struct Case
	{
		const char* Name;
		size_t* Count;
		std::function<void(BytecodeAssembler&)> Write;
		std::string Error;
	};
	// Each statement needs more than the one entry left on its stack. The context row, for
	// example, nests two contexts: the outer one takes the last entry and the inner one finds the
	// stack full.
	const Case cases[] = {
		// An assignment of constants needs no entry beyond its own: its sides are taken within its visit.
		{ "work", &EV::WorkCount, [](auto& a) { a.Token(Op::EatString).Token(Op::StringConst).String("x"); }, "Script work stack overflow" },
		{ "value", &EV::ValueCount, [](auto& a) { a.Token(Op::Let).Token(Op::IntZero).Token(Op::IntOne); }, "Script value stack overflow" },
		{ "context", &EV::ContextCount, [](auto& a) {
			a.Token(Op::Context).Token(Op::Self).U16(1).U8(0).Token(Op::Context).Token(Op::Self).U16(1).U8(0).Token(Op::Self);
		}, "Script context stack overflow" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		debugger.Errors.clear();
		BytecodeAssembler a;
		c.Write(a);
		// The code is read before the counter is raised, so that only the evaluation itself runs
		// with a nearly full stack.
		auto code = ReadBytecode(Pkg, a);
		// An enclosing evaluation has used all but one entry.
		*c.Count = EV::StackSize - 1;
		std::string error = ErrorOf([&] { ExpressionEvaluator::Eval(code->Statements[0], Object, Object, nullptr); });
		// The counter must return to where the evaluation found it, not to zero, or the entries of
		// the enclosing evaluation would be lost. The test then resets it by hand for the next row
		// and for TearDown.
		EXPECT_EQ(*c.Count, EV::StackSize - 1);
		*c.Count = 0;
		EXPECT_EQ(error, c.Error);
		// The debugger is told once, but unlike the script errors in the next test an overflow
		// also raises with a break callback set: there is no room to go on.
		EXPECT_EQ(debugger.Errors, std::vector<std::string>{ c.Error });
	}
}

TEST_F(EvaluatorTest, ScriptErrorsBreakAndEvaluationGoesOn)
{
	BreakRecorder debugger;
	struct Case
	{
		const char* Name;
		std::function<void(BytecodeAssembler&)> Write;
		std::string Error;
	};
	const Case cases[] = {
		{ "assert", [](auto& a) { a.Token(Op::Assert).U16(12).Token(Op::False); }, "Script assert failed for Thing0 line 12" },
		{ "label table", [](auto& a) { a.Token(Op::LabelTable).Label(1, 0).Label(0, 0xFFFF); }, "Label table expression is not implemented" },
		{ "unknown 0x46", [](auto& a) { a.Token(0x46).Token(Op::IntOne); }, "Unknown0x46 expression encountered" },
		{ "array that is no variable", [](auto& a) { a.Token(Op::ArrayElement).Token(Op::IntZero).Token(Op::IntOne); }, "Array is not a variable in ArrayElementExpression" },
		{ "dynamic array that is no variable", [](auto& a) { a.Token(Op::DynArrayElement).Token(Op::IntZero).Token(Op::IntOne); }, "Array is not a variable in DynArrayElementExpression" },
		{ "struct member without field", [](auto& a) { a.Token(Op::StructMember).Object(0).Token(Op::IntOne); }, "Null field encountered in struct member expression" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		debugger.Errors.clear();
		BytecodeAssembler a;
		c.Write(a);
		// Object is passed because the assert message names the self object, Thing0. Each row must
		// break exactly once and, since evaluation continues, still return a result, whose value
		// is Nothing.
		ExpressionEvalResult result = Eval(a, Object);
		EXPECT_EQ(debugger.Errors, std::vector<std::string>{ c.Error });
		EXPECT_EQ(result.Value.GetType(), ExpressionValueType::Nothing);
	}

	// Without a debugger the error ends the evaluation.
	Frame::BreakCallback = nullptr;
	BytecodeAssembler a;
	a.Token(Op::Assert).U16(3).Token(Op::False);
	// rfind with position 0 can match only at the start, so this checks the beginning of the
	// message and leaves the rest open.
	EXPECT_EQ(ErrorOf([&] { Eval(a, Object); }).rfind("Script execution error:", 0), 0u);
}

TEST_F(EvaluatorTest, NewCreatesObjectsInPackageEngine)
{
	// The declaration order matters: locals are destroyed in reverse, so the running scope ends
	// before the package manager it points to, and the manager before the game folder it was
	// opened on.
	FakeGameFolder folder;
	PackageManager packages(folder.Info);
	RunningPackagesScope running(&packages);
	UClass* objectClass = packages.FindClass(NameString("Core.Object"));
	ASSERT_NE(objectClass, nullptr);

	// new(Outer, 'Made') class'Object'; the flags are left out.
	ObjectConstExpression cls;
	// The expression nodes are built by hand instead of being read from bytecode. They live on the
	// stack and refer to each other by address, so they must stay in scope for as long as node is
	// evaluated.
	cls.Value = objectClass;
	NameConstExpression name;
	name.Value = NameString("Made");
	ObjectConstExpression parent;
	parent.Value = Object;
	NewExpression node;
	node.Class = &cls;
	node.Name = &name;
	node.Parent = &parent;
	UObject* made = ExpressionEvaluator::Eval(&node, Object, Object, nullptr).Value.ToObject();
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->Name.ToString(), "Made");
	EXPECT_EQ(made->Class, objectClass);
	// The class comes from Core, but the new object belongs to Engine: neither the package of its
	// class nor that of its parent decides where it goes.
	EXPECT_EQ(made->Package, packages.GetPackage(NameString("Engine")));
	EXPECT_EQ(made->Outer(), Object);

	// Without a parent the new object's Outer stays None; a class value that is no class raises.
	node.Parent = nullptr;
	EXPECT_EQ(ExpressionEvaluator::Eval(&node, Object, Object, nullptr).Value.ToObject()->Outer(), nullptr);
	// Object is an instance, so it cannot serve as the class to create from. The same node is used
	// again; only the value behind its class expression has changed.
	cls.Value = Object;
	EXPECT_TRUE(ErrorOf([&] { ExpressionEvaluator::Eval(&node, Object, Object, nullptr); }).rfind("Could not cast object", 0) == 0);
	ResetPropertyOffsets();
}
