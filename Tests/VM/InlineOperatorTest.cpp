#include "FrameTestSupport.h"

#include "Native/NObject.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
	// The Object natives the evaluator works out itself, each as a native function object under its index.
	struct InlineOperatorTest : testing::Test, ScriptCodeFixture
	{
		UObject* Object = MakeObject(MakeClass("Calc", nullptr, {}), "Calc0");
		std::vector<UFunction*> Functions;

		InlineOperatorTest()
		{
			NativeFunctions::ClearNatives();
			NObject::RegisterFunctions();
		}
		~InlineOperatorTest() override
		{
			for (UFunction* func : Functions)
				NativeFunctions::ForgetFunction(func);
			NativeFunctions::ClearNatives();
			Frame::Tracepoints.clear();
		}

		static int32_t IndexOf(const std::string& name)
		{
			for (const NativeRegistration& registration : NativeFunctions::Registrations())
			{
				if (registration.FunctionName == NameString(name))
					return registration.NativeIndex;
			}
			return 0;
		}

		template<typename Operand, typename Result>
		int32_t Declare(const std::string& name)
		{
			UFunction* func = MakeStruct<UFunction>(name, { Param<Operand>("A"), Param<Operand>("B"), Param<Result>("ReturnValue", 0x400) });
			func->FunctionFlags = UFunction::FunctionNative;
			func->NativeIndex = uint32_t(IndexOf(name));
			func->UseNativeLocals();
			NativeFunctions::AssignNativeIndex(func);
			Functions.push_back(func);
			return int32_t(func->NativeIndex);
		}

		// The operator's value on two constants, worked out by the evaluator and by the native itself (a trace
		// makes every call a real one).
		template<typename Write>
		std::pair<ExpressionValue, ExpressionValue> BothWays(int32_t index, Write writeOperands)
		{
			BytecodeAssembler a;
			a.Native(index);
			writeOperands(a);
			a.EndParms();
			auto code = ReadBytecode(Memory.Pkg, a);
			ExpressionValue inline_ = ExpressionEvaluator::Eval(code->Statements[0], Object, Object, nullptr).Value;
			Frame::AddTracepoint(NameString("None"), [](UFunction*, UObject*, const ArrayView<ExpressionValue>&) {});
			ExpressionValue native = ExpressionEvaluator::Eval(code->Statements[0], Object, Object, nullptr).Value;
			Frame::Tracepoints.clear();
			return { std::move(inline_), std::move(native) };
		}

		static uint32_t Bits(float value)
		{
			uint32_t bits;
			std::memcpy(&bits, &value, sizeof(bits));
			return bits;
		}
	};
}

TEST_F(InlineOperatorTest, IntOperatorsGiveWhatTheirNativesGive)
{
	const char* ops[] = { "Add_IntInt", "Subtract_IntInt", "Multiply_IntInt", "Less_IntInt", "LessEqual_IntInt", "Greater_IntInt",
		"GreaterEqual_IntInt", "EqualEqual_IntInt", "NotEqual_IntInt" };
	const int32_t values[] = { 0, 1, -1, 12345, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() };
	for (const char* op : ops)
	{
		bool compares = std::string(op).find("_IntInt") != std::string::npos && std::string(op).rfind("Add", 0) != 0 &&
			std::string(op).rfind("Subtract", 0) != 0 && std::string(op).rfind("Multiply", 0) != 0;
		int32_t index = compares ? Declare<UIntProperty, UBoolProperty>(op) : Declare<UIntProperty, UIntProperty>(op);
		for (int32_t x : values)
		{
			for (int32_t y : values)
			{
				SCOPED_TRACE(std::string(op) + " " + std::to_string(x) + " " + std::to_string(y));
				auto [inline_, native] = BothWays(index, [&](BytecodeAssembler& a) { a.Token(Op::IntConst).I32(x).Token(Op::IntConst).I32(y); });
				ASSERT_EQ(native.GetType(), compares ? ExpressionValueType::Bool : ExpressionValueType::Int);
				ASSERT_EQ(inline_.GetType(), native.GetType());
				if (compares)
					EXPECT_EQ(inline_.ToBool(), native.ToBool());
				else
					EXPECT_EQ(inline_.ToInt(), native.ToInt());
			}
		}
	}
}

TEST_F(InlineOperatorTest, FloatOperatorsGiveWhatTheirNativesGive)
{
	const char* ops[] = { "Add_FloatFloat", "Subtract_FloatFloat", "Multiply_FloatFloat", "Less_FloatFloat", "LessEqual_FloatFloat",
		"Greater_FloatFloat", "GreaterEqual_FloatFloat", "NotEqual_FloatFloat", "EqualEqual_FloatFloat" };
	const float values[] = { 0.0f, -0.0f, 1.5f, -2.25f, 1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
	for (const char* op : ops)
	{
		std::string name = op;
		bool compares = name.rfind("Add", 0) != 0 && name.rfind("Subtract", 0) != 0 && name.rfind("Multiply", 0) != 0;
		int32_t index = compares ? Declare<UFloatProperty, UBoolProperty>(op) : Declare<UFloatProperty, UFloatProperty>(op);
		for (float x : values)
		{
			for (float y : values)
			{
				SCOPED_TRACE(name + " " + std::to_string(x) + " " + std::to_string(y));
				auto [inline_, native] = BothWays(index, [&](BytecodeAssembler& a) { a.Token(Op::FloatConst).Float(x).Token(Op::FloatConst).Float(y); });
				ASSERT_EQ(inline_.GetType(), native.GetType());
				if (compares)
					EXPECT_EQ(inline_.ToBool(), native.ToBool());
				else
					EXPECT_EQ(Bits(inline_.ToFloat()), Bits(native.ToFloat()));
			}
		}
	}
}

TEST_F(InlineOperatorTest, OperandsOfOtherKindsAndOtherDeclarationsGoToTheNative)
{
	// A byte operand converts inside the native; a text one is the native's error, which costs its result.
	int32_t add = Declare<UIntProperty, UIntProperty>("Add_IntInt");
	auto [bytes, nativeBytes] = BothWays(add, [](BytecodeAssembler& a) { a.Token(Op::ByteConst).U8(200).Token(Op::IntConst).I32(100); });
	EXPECT_EQ(bytes.ToInt(), 300);
	auto [text, nativeText] = BothWays(add, [](BytecodeAssembler& a) { a.Token(Op::StringConst).String("x").Token(Op::IntOne); });
	EXPECT_EQ(text.GetType(), nativeText.GetType());

	// Declared with a result of another kind, the native's own failure stands.
	UFunction* odd = MakeStruct<UFunction>("Less_IntInt", { Param<UIntProperty>("A"), Param<UIntProperty>("B"), Param<UIntProperty>("ReturnValue", 0x400) });
	odd->FunctionFlags = UFunction::FunctionNative;
	odd->NativeIndex = uint32_t(IndexOf("Less_IntInt"));
	odd->UseNativeLocals();
	NativeFunctions::AssignNativeIndex(odd);
	Functions.push_back(odd);
	auto [declared, nativeDeclared] = BothWays(int32_t(odd->NativeIndex), [](BytecodeAssembler& a) { a.Token(Op::IntZero).Token(Op::IntOne); });
	EXPECT_EQ(declared.GetType(), nativeDeclared.GetType());
	EXPECT_EQ(declared.ToInt(), nativeDeclared.ToInt());
}
