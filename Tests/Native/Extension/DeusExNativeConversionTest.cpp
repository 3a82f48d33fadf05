/*
 * Runs small native functions through the binder's invoker with script values and checks what
 * arrives, or which error is raised. Each table row instantiates a capturing native for one
 * parameter type, calls it with one value, and reduces the outcome to text, so successes and
 * failures compare the same way. The captured text travels through a static string kept per
 * parameter type, because the native itself returns nothing. A second test passes two bad
 * arguments at once and uses the message to tell which was checked first.
 */
#include "UObject/ObjectTestSupport.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFuncBinders.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

// The conversions the binders apply to a native's arguments: each parameter type against the value
// types a script may pass, as the converted value's text or the exact message.

namespace
{
	using Vec = vec3T<float>;

	std::string Text(int v) { return std::to_string(v); }
	std::string Text(uint8_t v) { return std::to_string(v); }
	std::string Text(float v)
	{
		// Stream formatting drops trailing zeros, so 3.0f gives "3" as the table expects;
		// std::to_string would give "3.000000".
		std::ostringstream out;
		out << v;
		return out.str();
	}
	// Without this overload a bool would promote to int and print as "1" or "0".
	std::string Text(bool v) { return v ? "true" : "false"; }
	// The quotes make an empty string visible as '' in a row's result.
	std::string Text(const std::string& v) { return "'" + v + "'"; }
	std::string Text(const NameString& v) { return v.ToString(); }
	std::string Text(UObject* v) { return v ? v->Name.ToString() : "null"; }
	std::string Text(const Vec& v) { return Text(v.x) + "," + Text(v.y) + "," + Text(v.z); }
	std::string Text(const Rotator& v) { return Text(v.Pitch) + "," + Text(v.Yaw) + "," + Text(v.Roll); }
	std::string Text(const Color& v) { return Text(v.R) + "," + Text(v.G) + "," + Text(v.B) + "," + Text(v.A); }
	// The overloads for int and std::string must be declared above this template:
	// argument-dependent lookup at instantiation would not find them in this namespace.
	template<typename T>
	std::string Text(const std::optional<T>& v) { return v ? Text(*v) : "absent"; }

	template<typename P>
	std::string& Seen()
	{
		// Each P has its own string, so int, int& and std::optional<int> never share a slot.
		static std::string seen;
		return seen;
	}

	// P is the exact parameter type under test, reference included, so the binder picks its
	// conversion from this signature.
	template<typename P>
	void Capture(UObject*, P value)
	{
		Seen<P>() = Text(value);
	}

	// The text of what a native of one parameter of type P receives for the value, or the message.
	template<typename P>
	std::string Convert(const ExpressionValue& value)
	{
		NativeFuncInvoker invoker = NativeBinding::WithObject<P>(&Capture<P>);
		ExpressionValue args[1] = { value };
		try
		{
			// The null object is harmless here because Capture ignores its first parameter.
			invoker(nullptr, args);
		}
		catch (const std::exception& e)
		{
			std::string text = e.what();
			// Keeps only the first line of the message. With no newline, find returns npos and
			// substr keeps the whole text.
			return text.substr(0, text.find('\n'));
		}
		return Seen<P>();
	}

	// Got is computed while the table is being built, so every conversion has run before the first
	// comparison.
	struct Case
	{
		const char* Parameter;
		std::string Got;
		const char* Expected;
	};
}

TEST(DeusExNativeConversion, EachParameterTypeTakesItsValueTypesAndNamesTheOthers)
{
	// A default-constructed value plays the part of an omitted argument.
	ExpressionValue none;
	ExpressionValue object = ExpressionValue::ObjectValue(NewField<UObject>("Thing0"));
	// Floats truncate toward zero: 2.9 gives 2 and -2.9 gives -2. An absent value becomes the
	// type's zero, empty or null value, while an optional parameter reports it as absent. Out
	// parameters convert nothing: int accepts a Float, but int& rejects it as mismatched and
	// rejects an absent value with "Accessed None".
	const Case cases[] = {
		{ "int from Int", Convert<int>(ExpressionValue::IntValue(-7)), "-7" },
		{ "int from Byte", Convert<int>(ExpressionValue::ByteValue(200)), "200" },
		{ "int from Float", Convert<int>(ExpressionValue::FloatValue(2.9f)), "2" },
		{ "int from negative Float", Convert<int>(ExpressionValue::FloatValue(-2.9f)), "-2" },
		{ "int absent", Convert<int>(none), "0" },
		{ "int from Bool", Convert<int>(ExpressionValue::BoolValue(true)), "Not an int compatible value" },
		{ "int from String", Convert<int>(ExpressionValue::StringValue("3")), "Not an int compatible value" },
		{ "byte from Int", Convert<uint8_t>(ExpressionValue::IntValue(7)), "7" },
		{ "byte from Float", Convert<uint8_t>(ExpressionValue::FloatValue(2.9f)), "2" },
		{ "byte from Name", Convert<uint8_t>(ExpressionValue::NameValue(NameString("A"))), "Not a byte compatible value" },
		{ "float from Int", Convert<float>(ExpressionValue::IntValue(3)), "3" },
		{ "float from Byte", Convert<float>(ExpressionValue::ByteValue(4)), "4" },
		{ "float absent", Convert<float>(none), "0" },
		{ "float from Object", Convert<float>(object), "Not a float compatible value" },
		{ "bool from Bool", Convert<bool>(ExpressionValue::BoolValue(true)), "true" },
		{ "bool absent", Convert<bool>(none), "false" },
		{ "bool from Int", Convert<bool>(ExpressionValue::IntValue(1)), "Not a bool value" },
		{ "text from String", Convert<const std::string&>(ExpressionValue::StringValue("abc")), "'abc'" },
		{ "text from Name", Convert<const std::string&>(ExpressionValue::NameValue(NameString("MixedCase"))), "'MixedCase'" },
		{ "text absent", Convert<const std::string&>(none), "''" },
		{ "text from Object", Convert<const std::string&>(object), "Not a string value" },
		{ "name from Name", Convert<const NameString&>(ExpressionValue::NameValue(NameString("Tag"))), "Tag" },
		{ "name absent", Convert<const NameString&>(none), "None" },
		{ "name from String", Convert<const NameString&>(ExpressionValue::StringValue("Tag")), "Not a name value" },
		{ "object from Object", Convert<UObject*>(object), "Thing0" },
		{ "object absent", Convert<UObject*>(none), "null" },
		{ "object from Int", Convert<UObject*>(ExpressionValue::IntValue(1)), "Not an object value" },
		{ "vector from Vector", Convert<const Vec&>(ExpressionValue::VectorValue({ 1, 2, 3 })), "1,2,3" },
		{ "vector absent", Convert<const Vec&>(none), "0,0,0" },
		{ "vector from Rotator", Convert<const Vec&>(ExpressionValue::RotatorValue({ 1, 2, 3 })), "Not a vector value" },
		{ "rotator from Rotator", Convert<const Rotator&>(ExpressionValue::RotatorValue({ 1, 2, 3 })), "1,2,3" },
		{ "rotator from Vector", Convert<const Rotator&>(ExpressionValue::VectorValue({ 1, 2, 3 })), "Not a rotator value" },
		{ "colour from Color", Convert<const Color&>(ExpressionValue::ColorValue({ 1, 2, 3, 4 })), "1,2,3,4" },
		{ "colour absent", Convert<const Color&>(none), "0,0,0,0" },
		{ "colour from Int", Convert<const Color&>(ExpressionValue::IntValue(1)), "Not a color value" },
		{ "optional int absent", Convert<std::optional<int>>(none), "absent" },
		{ "optional int from Float", Convert<std::optional<int>>(ExpressionValue::FloatValue(-2.9f)), "-2" },
		{ "optional int from String", Convert<std::optional<int>>(ExpressionValue::StringValue("1")), "Not an int compatible value" },
		{ "optional text from Name", Convert<std::optional<std::string>>(ExpressionValue::NameValue(NameString("N"))), "'N'" },
		{ "optional colour absent", Convert<std::optional<Color>>(none), "absent" },
		{ "out int from Int", Convert<int&>(ExpressionValue::IntValue(5)), "5" },
		{ "out int absent", Convert<int&>(none), "Accessed None" },
		{ "out int from Float", Convert<int&>(ExpressionValue::FloatValue(5)), "Accessed mismatched value type" },
		{ "out byte from Int", Convert<uint8_t&>(ExpressionValue::IntValue(5)), "Accessed mismatched value type" },
		{ "out text from Name", Convert<std::string&>(ExpressionValue::NameValue(NameString("N"))), "Accessed mismatched value type" },
		{ "out object absent", Convert<UObject*&>(none), "Accessed None" },
	};
	// EXPECT_EQ does not stop the loop, so one run reports every failing row, each identified by
	// its label.
	for (const Case& c : cases)
		EXPECT_EQ(c.Got, c.Expected) << c.Parameter;
}

namespace
{
	// Stays 0 unless the native body is actually entered.
	int Calls = 0;
	void OutThenIn(UObject*, int&, int) { Calls++; }
}

// The result and out parameters are checked before any in parameter is converted.
TEST(DeusExNativeConversion, OutParametersAreCheckedBeforeInParameters)
{
	NativeFuncInvoker invoker = NativeBinding::WithObject(&OutThenIn);
	// Both arguments are bad in different ways: the empty value fails the int& check with
	// "Accessed None", while the string would fail int conversion with "Not an int compatible
	// value". The message therefore shows which check came first.
	ExpressionValue args[2] = { ExpressionValue(), ExpressionValue::StringValue("not a number") };
	try
	{
		invoker(nullptr, args);
		ADD_FAILURE() << "no error";
	}
	catch (const std::exception& e)
	{
		// "Accessed None" is 13 characters long, so whatever follows it in the message is ignored.
		EXPECT_EQ(std::string(e.what()).substr(0, 13), "Accessed None");
	}
	// A rejected argument must also keep the native from running at all.
	EXPECT_EQ(Calls, 0);
}
