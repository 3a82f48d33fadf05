#pragma once

#include "UObject/UArray.h"
#include "UObject/UStruct.h"
#include "Utils/BitfieldBool.h"
#include "Utils/BoundingBox.h"
#include "Utils/Color.h"
#include "Utils/Coords.h"
#include "Utils/Exception.h"
#include "Utils/NameString.h"
#include "Utils/PointRegion.h"
#include "Utils/Quaternion.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFunc.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

class UObject;
struct IpAddr; // UObject/Network/UInternetLink.h; natives that take one include it
using ScriptArray = UArray;

// The object references a native reaches through one out parameter: First and the Count - 1 references
// that follow it in the same fixed array.
struct ObjectElements
{
	UObject** First = nullptr;
	size_t Count = 0;
};

// The binders turn a native written as a plain function with typed parameters into the invoker that the
// virtual machine calls with the object and the argument values. Each parameter type has one binding
// (NativeArg<T>): how it checks the argument value and what it hands the native.
namespace NativeBinding
{
	[[noreturn]] inline void ThrowAccessedNone() { Exception::Throw("Accessed None"); }
	[[noreturn]] inline void ThrowMismatchedType() { Exception::Throw("Accessed mismatched value type"); }

	// The conversions of value parameters, as the script value reads them; Nothing gives the default.
	template<typename T>
	struct ValueRead
	{
	};
	template<> struct ValueRead<uint8_t> { static uint8_t Read(const ExpressionValue& v) { return v.ToByte(); } };
	template<> struct ValueRead<int32_t> { static int32_t Read(const ExpressionValue& v) { return v.ToInt(); } };
	template<> struct ValueRead<float> { static float Read(const ExpressionValue& v) { return v.ToFloat(); } };
	template<> struct ValueRead<bool> { static bool Read(const ExpressionValue& v) { return v.ToBool(); } };
	template<> struct ValueRead<UObject*> { static UObject* Read(const ExpressionValue& v) { return v.ToObject(); } };
	template<> struct ValueRead<std::string>
	{
		// A string value is read in place; other kinds convert.
		static const std::string& Read(const ExpressionValue& v)
		{
			if (v.Type == ExpressionValueType::String && v.ValuePtr)
				return *static_cast<const std::string*>(v.ValuePtr);
			return v.ToString();
		}
	};
	template<> struct ValueRead<NameString> { static const NameString& Read(const ExpressionValue& v) { return v.ToName(); } };
	template<> struct ValueRead<vec3T<float>> { static const vec3T<float>& Read(const ExpressionValue& v) { return v.ToVector(); } };
	template<> struct ValueRead<Rotator> { static const Rotator& Read(const ExpressionValue& v) { return v.ToRotator(); } };
	template<> struct ValueRead<Color> { static const Color& Read(const ExpressionValue& v) { return v.ToColor(); } };
	template<> struct ValueRead<quaternionT<float>> { static const quaternionT<float>& Read(const ExpressionValue& v) { return v.ToQuat(); } };

	template<typename T>
	concept ReadableValue = requires(const ExpressionValue& v) { ValueRead<T>::Read(v); };

	// The value kind an out parameter requires.
	template<typename T>
	struct OutKind
	{
	};
	template<> struct OutKind<uint8_t> { static constexpr ExpressionValueType Kind = ExpressionValueType::Byte; };
	template<> struct OutKind<int32_t> { static constexpr ExpressionValueType Kind = ExpressionValueType::Int; };
	template<> struct OutKind<float> { static constexpr ExpressionValueType Kind = ExpressionValueType::Float; };
	template<> struct OutKind<UObject*> { static constexpr ExpressionValueType Kind = ExpressionValueType::Object; };
	template<> struct OutKind<vec3T<float>> { static constexpr ExpressionValueType Kind = ExpressionValueType::Vector; };
	template<> struct OutKind<Rotator> { static constexpr ExpressionValueType Kind = ExpressionValueType::Rotator; };
	template<> struct OutKind<std::string> { static constexpr ExpressionValueType Kind = ExpressionValueType::String; };
	template<> struct OutKind<NameString> { static constexpr ExpressionValueType Kind = ExpressionValueType::Name; };
	template<> struct OutKind<Color> { static constexpr ExpressionValueType Kind = ExpressionValueType::Color; };
	template<> struct OutKind<Coords> { static constexpr ExpressionValueType Kind = ExpressionValueType::Coords; };
	template<> struct OutKind<quaternionT<float>> { static constexpr ExpressionValueType Kind = ExpressionValueType::Quat; };
	template<> struct OutKind<UArray> { static constexpr ExpressionValueType Kind = ExpressionValueType::Array; };

	template<typename T>
	concept OutValue = requires { OutKind<T>::Kind; };

	// The value an out parameter refers to: the argument must hold exactly the required kind.
	inline void* OutTarget(const ExpressionValue& v, ExpressionValueType kind)
	{
		if (v.Type == ExpressionValueType::Nothing)
			ThrowAccessedNone();
		if (v.Type != kind)
			ThrowMismatchedType();
		if (!v.ValuePtr)
			ThrowAccessedNone();
		return v.ValuePtr;
	}

	// Engine records that natives take for script structs. A record is copied from and back to the leading
	// bytes of the struct's block that the script struct covers (its padding excluded), so a struct that is
	// smaller or differently aligned than the record never lets the native reach past it.
	template<typename R>
	concept ScriptRecord = std::is_same_v<R, IpAddr> || std::is_same_v<R, PointRegion> || std::is_same_v<R, BoundingBox>;

	template<typename R>
	constexpr size_t RecordExtent()
	{
		if constexpr (std::is_same_v<R, PointRegion>)
			return offsetof(PointRegion, ZoneNumber) + sizeof(uint8_t);
		else if constexpr (std::is_same_v<R, BoundingBox>)
			return offsetof(BoundingBox, IsValid) + sizeof(uint8_t);
		else
			return sizeof(R); // IpAddr: two ints
	}

	// The block of a Struct value when it is large enough for the record; null otherwise.
	template<typename R>
	void* RecordBlock(const ExpressionValue& v)
	{
		if (v.Type != ExpressionValueType::Struct || !v.ValuePtr)
			return nullptr;
		UStruct* layout = v.GetStruct();
		return layout && layout->StructSize >= RecordExtent<R>() ? v.ValuePtr : nullptr;
	}

	template<typename R>
	R ReadRecord(const void* block)
	{
		R record{};
		std::memcpy(static_cast<void*>(&record), block, RecordExtent<R>());
		return record;
	}

	// An out record: the native works on a copy that is written back when it returns.
	template<typename R>
	struct RecordSlot
	{
		R Value{};
		void* Target = nullptr;
	};

	template<typename T>
	struct NativeArg
	{
		static_assert(sizeof(T) == 0, "native parameter type without an argument binding");
	};

	// Scalars by value (or const reference): converted.
	template<typename T>
		requires(ReadableValue<std::remove_cvref_t<T>> && std::is_scalar_v<std::remove_cvref_t<T>> &&
			(!std::is_reference_v<T> || std::is_const_v<std::remove_reference_t<T>>))
	struct NativeArg<T>
	{
		using Held = std::remove_cvref_t<T>;
		static Held Read(const ExpressionValue& v) { return ValueRead<Held>::Read(v); }
		static Held& Pass(Held& held) { return held; }
		static void Finish(Held&) {}
	};

	// Texts, names, vectors, rotators, colours and quaternions by const reference (or by value): the native
	// sees the stored value itself, or the one process-wide default for Nothing.
	template<typename T>
		requires(ReadableValue<std::remove_cvref_t<T>> && !std::is_scalar_v<std::remove_cvref_t<T>> &&
			(!std::is_reference_v<T> || std::is_const_v<std::remove_reference_t<T>>))
	struct NativeArg<T>
	{
		using Value = std::remove_cvref_t<T>;
		using Held = const Value*;
		static Held Read(const ExpressionValue& v) { return &ValueRead<Value>::Read(v); }
		static const Value& Pass(Held& held) { return *held; }
		static void Finish(Held&) {}
	};

	// Optional parameters: empty for Nothing, else converted as the value parameter.
	template<typename T>
		requires ReadableValue<T>
	struct NativeArg<std::optional<T>>
	{
		using Held = std::optional<T>;
		static Held Read(const ExpressionValue& v)
		{
			if (v.Type == ExpressionValueType::Nothing)
				return std::nullopt;
			return Held(ValueRead<T>::Read(v));
		}
		static Held&& Pass(Held& held) { return std::move(held); }
		static void Finish(Held&) {}
	};

	// Out parameters and results: the value at the argument.
	template<typename T>
		requires OutValue<T>
	struct NativeArg<T&>
	{
		using Held = T*;
		static Held Read(const ExpressionValue& v) { return static_cast<T*>(OutTarget(v, OutKind<T>::Kind)); }
		static T& Pass(Held& held) { return *held; }
		static void Finish(Held&) {}
	};

	// Bool out parameters and results: the argument's bit.
	template<>
	struct NativeArg<BitfieldBool&>
	{
		using Held = BitfieldBool*;
		static Held Read(ExpressionValue& v)
		{
			OutTarget(v, ExpressionValueType::Bool);
			return &v.BoolRef;
		}
		static BitfieldBool& Pass(Held& held) { return *held; }
		static void Finish(Held&) {}
	};

	// An object out parameter that stands for the run of elements starting at the referenced variable:
	// the variable's element and those after it in its fixed array (one element for any other variable).
	template<>
	struct NativeArg<ObjectElements&>
	{
		using Held = ObjectElements;
		static Held Read(const ExpressionValue& v);
		static ObjectElements& Pass(Held& held) { return held; }
		static void Finish(Held&) {}
	};

	// Optional out parameters: null for Nothing, else the value at the argument.
	template<typename T>
		requires OutValue<T>
	struct NativeArg<T*>
	{
		using Held = T*;
		static Held Read(const ExpressionValue& v)
		{
			if (v.Type == ExpressionValueType::Nothing)
				return nullptr;
			return static_cast<T*>(OutTarget(v, OutKind<T>::Kind));
		}
		static Held Pass(Held& held) { return held; }
		static void Finish(Held&) {}
	};

	// Records by const reference: a copy of the struct's block, all zero for Nothing.
	template<typename T>
		requires(ScriptRecord<std::remove_cvref_t<T>> && (!std::is_reference_v<T> || std::is_const_v<std::remove_reference_t<T>>))
	struct NativeArg<T>
	{
		using Held = std::remove_cvref_t<T>;
		static Held Read(const ExpressionValue& v)
		{
			if (v.Type == ExpressionValueType::Nothing)
				return Held{};
			const void* block = RecordBlock<Held>(v);
			if (!block)
				Exception::Throw("Not a ipaddr/struct value");
			return ReadRecord<Held>(block);
		}
		static Held& Pass(Held& held) { return held; }
		static void Finish(Held&) {}
	};

	// Out records: the native's changes are written back to the struct's block.
	template<typename R>
		requires ScriptRecord<R>
	struct NativeArg<R&>
	{
		using Held = RecordSlot<R>;
		static Held Read(const ExpressionValue& v)
		{
			if (v.Type == ExpressionValueType::Nothing)
				ThrowAccessedNone();
			void* block = RecordBlock<R>(v);
			if (!block)
				ThrowMismatchedType();
			return Held{ ReadRecord<R>(block), block };
		}
		static R& Pass(Held& held) { return held.Value; }
		static void Finish(Held& held) { std::memcpy(held.Target, static_cast<const void*>(&held.Value), RecordExtent<R>()); }
	};

	// Raises when the frame that a native call runs in has fewer argument slots than count.
	void CheckArgumentSlots(const ExpressionValue* args, size_t count);

	// Out parameters and results (references to variables, optional out pointers).
	template<typename P>
	constexpr bool IsOutParameter = (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>) ||
		(std::is_pointer_v<P> && OutValue<std::remove_pointer_t<P>>);

	// Checks the result slot and the out parameters, then converts the in parameters, each from the last to
	// the first, so that no native code runs before every argument is known good; then calls the native
	// and writes back out records.
	template<typename... Params>
	struct Invoker
	{
		using Held = std::tuple<typename NativeArg<Params>::Held...>;

		template<bool Out, size_t I>
		static void Read(Held& held, ExpressionValue* args)
		{
			using Param = std::tuple_element_t<I, std::tuple<Params...>>;
			if constexpr (IsOutParameter<Param> == Out)
				std::get<I>(held) = NativeArg<Param>::Read(args[I]);
		}

		template<typename Call, size_t... I>
		static void Run([[maybe_unused]] ExpressionValue* args, Call&& call, std::index_sequence<I...>)
		{
			constexpr size_t count = sizeof...(Params);
			if constexpr (count > 0)
			{
				if (std::exchange(NativeFunctions::CheckedArgumentSlots, nullptr) != args)
					CheckArgumentSlots(args, count);
			}
			[[maybe_unused]] Held held;
			(Read<true, count - 1 - I>(held, args), ...);
			(Read<false, count - 1 - I>(held, args), ...);
			call(NativeArg<Params>::Pass(std::get<I>(held))...);
			(NativeArg<Params>::Finish(std::get<I>(held)), ...);
		}
	};

	template<typename... Params>
	NativeFuncInvoker WithObject(void (*func)(UObject*, Params...))
	{
		return [func](UObject* self, [[maybe_unused]] ExpressionValue* args) {
			Invoker<Params...>::Run(args, [func, self](auto&&... params) { func(self, std::forward<decltype(params)>(params)...); },
				std::index_sequence_for<Params...>());
		};
	}

	template<typename... Params>
	NativeFuncInvoker WithoutObject(void (*func)(Params...))
	{
		return [func](UObject*, [[maybe_unused]] ExpressionValue* args) {
			Invoker<Params...>::Run(args, [func](auto&&... params) { func(std::forward<decltype(params)>(params)...); },
				std::index_sequence_for<Params...>());
		};
	}

	inline void Register(const std::string& className, const std::string& functionName, int nativeIndex, NativeFuncInvoker invoker,
		NativeSignature signature)
	{
		NativeFunctions::RegisterNativeFunc(NameString(className), NameString(functionName), nativeIndex, std::move(invoker), signature);
	}
}

// RegisterVMNativeFunc_<N><P1 .. PN>(class name, function name, native, native index): registers a native of N
// script parameters (the return value counted as the last one). The native takes either the object it runs
// on followed by P1 .. PN, or P1 .. PN alone. Index 0 binds by name.
inline void RegisterVMNativeFunc_0(const std::string& className, const std::string& functionName, void (*func)(UObject*), int nativeIndex)
{
	NativeBinding::Register(className, functionName, nativeIndex, NativeBinding::WithObject<>(func), { 0, true });
}

inline void RegisterVMNativeFunc_0(const std::string& className, const std::string& functionName, void (*func)(), int nativeIndex)
{
	NativeBinding::Register(className, functionName, nativeIndex, NativeBinding::WithoutObject<>(func), { 0, false });
}

#define VE_NATIVE_BINDER(N, TEMPLATE_PARAMS, ...) \
	template<TEMPLATE_PARAMS> \
	void RegisterVMNativeFunc_##N(const std::string& className, const std::string& functionName, void (*func)(UObject*, __VA_ARGS__), int nativeIndex) \
	{ \
		NativeBinding::Register(className, functionName, nativeIndex, NativeBinding::WithObject<__VA_ARGS__>(func), { N, true }); \
	} \
	template<TEMPLATE_PARAMS> \
	void RegisterVMNativeFunc_##N(const std::string& className, const std::string& functionName, void (*func)(__VA_ARGS__), int nativeIndex) \
	{ \
		NativeBinding::Register(className, functionName, nativeIndex, NativeBinding::WithoutObject<__VA_ARGS__>(func), { N, false }); \
	}

#define VE_NATIVE_PARAMS_1 typename P1
#define VE_NATIVE_PARAMS_2 VE_NATIVE_PARAMS_1, typename P2
#define VE_NATIVE_PARAMS_3 VE_NATIVE_PARAMS_2, typename P3
#define VE_NATIVE_PARAMS_4 VE_NATIVE_PARAMS_3, typename P4
#define VE_NATIVE_PARAMS_5 VE_NATIVE_PARAMS_4, typename P5
#define VE_NATIVE_PARAMS_6 VE_NATIVE_PARAMS_5, typename P6
#define VE_NATIVE_PARAMS_7 VE_NATIVE_PARAMS_6, typename P7
#define VE_NATIVE_PARAMS_8 VE_NATIVE_PARAMS_7, typename P8
#define VE_NATIVE_PARAMS_9 VE_NATIVE_PARAMS_8, typename P9
#define VE_NATIVE_PARAMS_10 VE_NATIVE_PARAMS_9, typename P10
#define VE_NATIVE_PARAMS_11 VE_NATIVE_PARAMS_10, typename P11
#define VE_NATIVE_PARAMS_12 VE_NATIVE_PARAMS_11, typename P12
#define VE_NATIVE_PARAMS_13 VE_NATIVE_PARAMS_12, typename P13

VE_NATIVE_BINDER(1, VE_NATIVE_PARAMS_1, P1)
VE_NATIVE_BINDER(2, VE_NATIVE_PARAMS_2, P1, P2)
VE_NATIVE_BINDER(3, VE_NATIVE_PARAMS_3, P1, P2, P3)
VE_NATIVE_BINDER(4, VE_NATIVE_PARAMS_4, P1, P2, P3, P4)
VE_NATIVE_BINDER(5, VE_NATIVE_PARAMS_5, P1, P2, P3, P4, P5)
VE_NATIVE_BINDER(6, VE_NATIVE_PARAMS_6, P1, P2, P3, P4, P5, P6)
VE_NATIVE_BINDER(7, VE_NATIVE_PARAMS_7, P1, P2, P3, P4, P5, P6, P7)
VE_NATIVE_BINDER(8, VE_NATIVE_PARAMS_8, P1, P2, P3, P4, P5, P6, P7, P8)
VE_NATIVE_BINDER(9, VE_NATIVE_PARAMS_9, P1, P2, P3, P4, P5, P6, P7, P8, P9)
VE_NATIVE_BINDER(10, VE_NATIVE_PARAMS_10, P1, P2, P3, P4, P5, P6, P7, P8, P9, P10)
VE_NATIVE_BINDER(11, VE_NATIVE_PARAMS_11, P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11)
VE_NATIVE_BINDER(12, VE_NATIVE_PARAMS_12, P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12)
VE_NATIVE_BINDER(13, VE_NATIVE_PARAMS_13, P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13)

#undef VE_NATIVE_BINDER
#undef VE_NATIVE_PARAMS_1
#undef VE_NATIVE_PARAMS_2
#undef VE_NATIVE_PARAMS_3
#undef VE_NATIVE_PARAMS_4
#undef VE_NATIVE_PARAMS_5
#undef VE_NATIVE_PARAMS_6
#undef VE_NATIVE_PARAMS_7
#undef VE_NATIVE_PARAMS_8
#undef VE_NATIVE_PARAMS_9
#undef VE_NATIVE_PARAMS_10
#undef VE_NATIVE_PARAMS_11
#undef VE_NATIVE_PARAMS_12
#undef VE_NATIVE_PARAMS_13
