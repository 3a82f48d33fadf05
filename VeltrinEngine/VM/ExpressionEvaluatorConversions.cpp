// The evaluator's constants, which finish on their first visit with one owned value, and its conversions,
// which evaluate their operand and then replace it by the converted value.

#include "Package/Package.h"
#include "UObject/UArray.h"
#include "UObject/UObject.h"
#include "Utils/Exception.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/ScriptMath.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
	// The text read as a base-10 integer: its leading integer prefix, 0 when there is none. Ints wrap modulo 2^32.
	int32_t ParseInt(const std::string& text)
	{
		return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10))));
	}

	float ParseFloat(const std::string& text)
	{
		return std::strtof(text.c_str(), nullptr);
	}

	// The three parts of "x,y,z": before the first comma, between it and the next one, and after that.
	bool SplitThree(const std::string& text, std::string parts[3])
	{
		size_t first = text.find(',');
		if (first == std::string::npos)
			return false;
		size_t second = text.find(',', first + 1);
		if (second == std::string::npos)
			return false;
		parts[0] = text.substr(0, first);
		parts[1] = text.substr(first + 1, second - first - 1);
		parts[2] = text.substr(second + 1);
		return true;
	}

	std::string PrintFloat(float value)
	{
		char text[64];
		std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
		return text;
	}

	// An angle in 65536ths of a turn, taken as an unsigned 16-bit value, in radians.
	float AngleRadians(int32_t angle)
	{
		return static_cast<float>(static_cast<uint16_t>(angle)) * 9.58738e-5f;
	}

	// 65536ths of a turn per radian.
	constexpr float UnitsPerRadian = 10430.378f;

	ExpressionValue RotatorToVector(const ExpressionValue& value)
	{
		const Rotator& r = value.ToRotator();
		float pitch = AngleRadians(r.Pitch);
		float yaw = AngleRadians(r.Yaw);
		return ExpressionValue::VectorValue({ std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch) });
	}

	ExpressionValue VectorToRotator(const ExpressionValue& value)
	{
		const vec3T<float>& v = value.ToVector();
		float yaw = std::atan2(v.y, v.x) * UnitsPerRadian;
		float pitch = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)) * UnitsPerRadian;
		return ExpressionValue::RotatorValue(Rotator(TruncateToScriptInt(pitch), TruncateToScriptInt(yaw), 0));
	}

	ExpressionValue ObjectToString(const ExpressionValue& value)
	{
		UObject* object = value.ToObject();
		if (!object)
			return ExpressionValue::StringValue("None");
		std::string packageName = object->Package ? object->Package->Name.ToString() : "None";
		return ExpressionValue::StringValue(packageName + "." + object->Name.ToString());
	}

	ExpressionValue VectorToString(const ExpressionValue& value)
	{
		const vec3T<float>& v = value.ToVector();
		return ExpressionValue::StringValue(PrintFloat(v.x) + "," + PrintFloat(v.y) + "," + PrintFloat(v.z));
	}

	ExpressionValue RotatorToString(const ExpressionValue& value)
	{
		const Rotator& r = value.ToRotator();
		auto angle = [](int32_t a) { return std::to_string(static_cast<uint16_t>(a)); };
		return ExpressionValue::StringValue(angle(r.Pitch) + "," + angle(r.Yaw) + "," + angle(r.Roll));
	}

	ExpressionValue DynArrayToInt(const ExpressionValue& value)
	{
		if (value.GetType() != ExpressionValueType::Array)
			Exception::Throw("Not a byte compatible value");
		if (!value.ValuePtr)
			return ExpressionValue::IntValue(0);
		return ExpressionValue::IntValue(static_cast<int32_t>(static_cast<const UArray*>(value.ValuePtr)->Count));
	}

	ExpressionValue UnicodeText(const std::wstring& text)
	{
		std::string result;
		result.reserve(text.size());
		for (wchar_t unit : text)
			result.push_back(static_cast<uint32_t>(unit) < 128 ? static_cast<char>(unit) : '?');
		return ExpressionValue::StringValue(result);
	}

	bool AnyNonZero(const vec3T<float>& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }
	bool AnyNonZero(const Rotator& r) { return r.Pitch != 0 || r.Yaw != 0 || r.Roll != 0; }

	// The one pattern of every conversion: evaluate the operand, then replace it by the converted value.
	template<typename Node, typename Convert>
	void ConvertOperand(Evaluation& ev, Node* node, int32_t visits, Convert convert)
	{
		if (visits == 0)
			return ev.Evaluate(node->Value);
		ExpressionValue operand = ev.PopValue();
		ev.Finish(convert(operand));
	}
}

ExpressionValue ExpressionValue::VectorFromText(const std::string& text)
{
	std::string parts[3];
	if (!SplitThree(text, parts))
		return VectorValue({ 0.0f, 0.0f, 0.0f });
	return VectorValue({ ParseFloat(parts[0]), ParseFloat(parts[1]), ParseFloat(parts[2]) });
}

ExpressionValue ExpressionValue::RotatorFromText(const std::string& text)
{
	std::string parts[3];
	if (!SplitThree(text, parts))
		return RotatorValue(Rotator());
	return RotatorValue(Rotator(ParseInt(parts[0]), ParseInt(parts[1]), ParseInt(parts[2])));
}

namespace EvaluatorSteps
{
	using V = ExpressionValue;

	// Constants; the plain ones are the evaluator's leaves.
	void Step(Evaluation& ev, RotationConstExpression* node, int32_t) { ev.Finish(V::RotatorValue(node->Value)); }
	void Step(Evaluation& ev, VectorConstExpression* node, int32_t) { ev.Finish(V::VectorValue(node->Value)); }
	void Step(Evaluation& ev, UnicodeStringConstExpression* node, int32_t) { ev.Finish(UnicodeText(node->Value)); }

	// Conversions.
#define VE_CONVERSION(name, expression) \
	void Step(Evaluation& ev, name##Expression* node, int32_t visits) \
	{ \
		ConvertOperand(ev, node, visits, [](const V& v) { return expression; }); \
	}

	VE_CONVERSION(RotatorToVector, RotatorToVector(v))
	VE_CONVERSION(ByteToInt, V::IntValue(v.ToByte()))
	VE_CONVERSION(ByteToBool, V::BoolValue(v.ToByte() != 0))
	VE_CONVERSION(ByteToFloat, V::FloatValue(static_cast<float>(v.ToByte())))
	VE_CONVERSION(IntToByte, V::ByteValue(static_cast<uint8_t>(v.ToInt())))
	VE_CONVERSION(IntToBool, V::BoolValue(v.ToInt() != 0))
	VE_CONVERSION(IntToFloat, V::FloatValue(static_cast<float>(v.ToInt())))
	VE_CONVERSION(BoolToByte, V::ByteValue(v.ToBool() ? 1 : 0))
	VE_CONVERSION(BoolToInt, V::IntValue(v.ToBool() ? 1 : 0))
	VE_CONVERSION(BoolToFloat, V::FloatValue(v.ToBool() ? 1.0f : 0.0f))
	VE_CONVERSION(FloatToByte, V::ByteValue(static_cast<uint8_t>(TruncateToScriptInt(v.ToFloat()))))
	VE_CONVERSION(FloatToInt, V::IntValue(TruncateToScriptInt(v.ToFloat())))
	// A NaN is not equal to 0, so it gives true.
	VE_CONVERSION(FloatToBool, V::BoolValue(v.ToFloat() != 0.0f))
	VE_CONVERSION(ObjectToBool, V::BoolValue(v.ToObject() != nullptr))
	VE_CONVERSION(NameToBool, V::BoolValue(!v.ToName().IsNone()))
	VE_CONVERSION(StringToByte, V::ByteValue(static_cast<uint8_t>(ParseInt(v.ToString()))))
	VE_CONVERSION(StringToInt, V::IntValue(ParseInt(v.ToString())))
	// The text is read as a number, so "True" gives false.
	VE_CONVERSION(StringToBool, V::BoolValue(ParseInt(v.ToString()) != 0))
	VE_CONVERSION(StringToFloat, V::FloatValue(ParseFloat(v.ToString())))
	VE_CONVERSION(StringToVector, V::VectorFromText(v.ToString()))
	VE_CONVERSION(StringToRotator, V::RotatorFromText(v.ToString()))
	VE_CONVERSION(VectorToBool, V::BoolValue(AnyNonZero(v.ToVector())))
	VE_CONVERSION(VectorToRotator, VectorToRotator(v))
	VE_CONVERSION(RotatorToBool, V::BoolValue(AnyNonZero(v.ToRotator())))
	VE_CONVERSION(ByteToString, V::StringValue(std::to_string(v.ToByte())))
	VE_CONVERSION(IntToString, V::StringValue(std::to_string(v.ToInt())))
	VE_CONVERSION(BoolToString, V::StringValue(v.ToBool() ? "1" : "0"))
	VE_CONVERSION(FloatToString, V::StringValue(PrintFloat(v.ToFloat())))
	VE_CONVERSION(ObjectToString, ObjectToString(v))
	// The name's text as first spelled.
	VE_CONVERSION(NameToString, V::StringValue(v.ToName().ToString()))
	VE_CONVERSION(VectorToString, VectorToString(v))
	VE_CONVERSION(RotatorToString, RotatorToString(v))
	// The empty text gives None.
	VE_CONVERSION(StringToName, V::NameValue(NameString(v.ToString())))
	VE_CONVERSION(DynArrayToInt, DynArrayToInt(v))

#undef VE_CONVERSION
}
