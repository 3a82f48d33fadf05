// The evaluator's variable, context, assignment, array, struct member, object creation, cast and struct
// comparison kinds.

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UArrayProperty.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UStructProperty.h"
#include "Utils/Color.h"
#include "Utils/Coords.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/Quaternion.h"
#include "VM/Bytecode.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <utility>

// Whether a block laid out by layout holds prop. A function's block holds only its own properties; other
// structs also hold those of their base structs.
static bool LayoutHolds(const UStruct* layout, const UProperty* prop)
{
	if (!layout || !prop->LaidOutBy)
		return false;
	if (!layout->HoldsBaseProperties())
		return prop->LaidOutBy == layout;
	return AnyInBaseChain(const_cast<UStruct*>(layout), [&](UStruct* s) { return s == prop->LaidOutBy; });
}

bool VariableFits(const UStruct* layout, size_t size, const UProperty* prop)
{
	return LayoutHolds(layout, prop) && prop->DataOffset <= size && prop->GetValueExtent() <= size - prop->DataOffset;
}

// Pushes a reference to prop in a block of property data; Nothing for an empty block. Code comes from files,
// so a variable of another struct than the block's is refused rather than read at a foreign offset. The
// node's last block that passed is not checked again.
static void PushVariableIn(Evaluation& ev, CheckedBlock& checked, void* data, size_t size, const UStruct* layout, UProperty* prop)
{
	if (!prop)
		Exception::Throw("Script variable expression without a property");
	if (!data)
		return ev.PushNothing();
	if (layout && checked.Layout == layout && checked.Size == size)
		return ev.PushReference(static_cast<uint8_t*>(data) + prop->DataOffset, prop);
	if (!VariableFits(layout, size, prop))
		ThrowPropertyOffsetOutOfBounds();
	ev.PushValue(ExpressionValue::Variable(data, prop));
	checked = { layout, size };
}

namespace EvaluatorLeaves
{
	void PushLocalChecked(Evaluation& ev, LocalVariableExpression* node)
	{
		const UStruct* layout = ev.LocalsLayout();
		if (!layout)
			Exception::Throw("Script local variable used outside the locals of a running frame");
		PushVariableIn(ev, node->Checked, ev.LocalData, layout->StructSize, layout, node->Variable);
	}

	void PushVariableChecked(Evaluation& ev, CheckedBlock& checked, const PropertyData& block, UProperty* prop)
	{
		PushVariableIn(ev, checked, block.Data, block.Size, block.Layout, prop);
	}

	void PushDefault(Evaluation& ev, DefaultVariableExpression* node)
	{
		UClass* cls = nullptr;
		if (ev.Context)
		{
			cls = dynamic_cast<UClass*>(ev.Context);
			if (!cls)
				cls = ev.Context->Class;
		}
		if (!cls)
			return ev.PushNothing();
		PushVariableChecked(ev, node->Checked, cls->PropertyData, node->Variable);
	}
}

// The function or state whose locals block the local data is: that of the innermost running frame holding it.
// Null when the block is a native function's row of script values; raises when no frame holds it.
const UStruct* Evaluation::FindLocalsLayout()
{
	for (uint64_t i = Frame::Callstack.size(); i > 0; i--)
	{
		const Frame* frame = Frame::Callstack[i - 1];
		if (frame && frame->LocalData == LocalData && frame->Func)
			return frame->Func->NativeLocals ? nullptr : frame->Func;
	}
	Exception::Throw("Script local variable used outside the locals of a running frame");
}

// Whether node gives a reference to one element of an array rather than to a whole variable: indexing it
// again (which compiled code never does) would step past the variable.
static bool IsElementReference(Expression* node)
{
	for (int depth = 0; node && depth < Bytecode::MaxDepth; depth++)
	{
		switch (node->Kind)
		{
		case ExpressionKind::ArrayElement:
		case ExpressionKind::DynArrayElement:
			return true;
		case ExpressionKind::Context: node = static_cast<ContextExpression*>(node)->Context; break;
		case ExpressionKind::ClassContext: node = static_cast<ClassContextExpression*>(node)->Context; break;
		case ExpressionKind::Skip: node = static_cast<SkipExpression*>(node)->Value; break;
		case ExpressionKind::Unknown0x2b: node = static_cast<Unknown0x2bExpression*>(node)->Value; break;
		case ExpressionKind::BoolVariable: node = static_cast<BoolVariableExpression*>(node)->Variable; break;
		case ExpressionKind::Let: node = static_cast<LetExpression*>(node)->LeftSide; break;
		case ExpressionKind::LetBool: node = static_cast<LetBoolExpression*>(node)->LeftSide; break;
		default: return false;
		}
	}
	return false;
}

// The struct a value of a struct kind is laid out by, and the bytes it spans; {null, 0} for other kinds.
static std::pair<const UStruct*, size_t> StructLayoutOf(const ExpressionValue& value, const UProperty* member)
{
	const UStruct* layout = nullptr;
	if (value.IsVariable())
	{
		if (const UStructProperty* prop = dynamic_cast<const UStructProperty*>(value.VariableProperty))
			layout = prop->Struct;
	}
	if (!layout && value.GetType() == ExpressionValueType::Struct)
		layout = value.GetStruct();
	if (layout)
		return { layout, layout->StructSize };

	// An owned vector, rotator, colour, coords or quaternion knows no struct; its member must belong to the
	// script struct of that name and fit the inline value.
	const char* name = nullptr;
	size_t size = 0;
	switch (value.GetType())
	{
	case ExpressionValueType::Vector: name = "Vector"; size = sizeof(vec3T<float>); break;
	case ExpressionValueType::Rotator: name = "Rotator"; size = sizeof(Rotator); break;
	case ExpressionValueType::Color: name = "Color"; size = sizeof(Color); break;
	case ExpressionValueType::Coords: name = "Coords"; size = sizeof(Coords); break;
	case ExpressionValueType::Quat: name = "Quat"; size = sizeof(quaternionT<float>); break;
	default: return { nullptr, 0 };
	}
	if (!member->LaidOutBy || member->LaidOutBy->Name != NameString(name))
		return { nullptr, 0 };
	return { member->LaidOutBy, size };
}

namespace EvaluatorSteps
{
	// Variables and context.

	// The variable's reference is the bool's value; its mask selects the bit.
	void Step(Evaluation& ev, BoolVariableExpression* node, int32_t visits) { ev.PassOn(node->Variable, visits); }

	// The object is evaluated, then the member in that object's context; the caller's context comes back
	// afterwards. enter answers the object to enter, or null to skip the member (Nothing stands for it).
	template<typename Enter>
	static void InContext(Evaluation& ev, Expression* object, Expression* member, int32_t visits, Enter enter)
	{
		if (visits == 0)
			return ev.Evaluate(object);
		if (visits == 1)
		{
			UObject* context = enter(ev.PopValue().ToObject());
			if (!context)
				return ev.FinishWithNothing();
			ev.PushContext(ev.Context);
			ev.Context = context;
			return ev.Evaluate(member);
		}
		ev.Context = ev.PopContext();
		ev.Done();
	}

	void Step(Evaluation& ev, ContextExpression* node, int32_t visits)
	{
		InContext(ev, node->Object, node->Context, visits, [&](UObject* object)
		{
			// A later mode of the statement replaces this one.
			if (!object)
				ev.Result.Mode = ExpressionEvalMode::AccessedNone;
			return object;
		});
	}

	// The class becomes the context, so instance and default variables and calls refer to the class object.
	// A None class is reported as a None object context is, and the statement goes on.
	void Step(Evaluation& ev, ClassContextExpression* node, int32_t visits)
	{
		InContext(ev, node->Object, node->Context, visits, [&](UObject* object) -> UObject*
		{
			UClass* cls = dynamic_cast<UClass*>(object);
			if (!cls)
				ev.Result.Mode = ExpressionEvalMode::AccessedNone;
			return cls;
		});
	}

	// Arrays and struct members.

	void Step(Evaluation& ev, ArrayElementExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.EvaluateInOrder(node->Array, node->Index);
		int32_t index = ev.PopValue().ToInt();
		ExpressionValue array = ev.PopValue();
		if (!array.IsVariable() || !array.ValuePtr)
		{
			Frame::ThrowException("Array is not a variable in ArrayElementExpression");
			return ev.FinishWithNothing();
		}
		UProperty* prop = array.VariableProperty;
		// Out-of-range indices select the first or the last element.
		int32_t last = IsElementReference(node->Array) ? 0 : std::max(prop->ArrayDim, 1) - 1;
		index = std::clamp(index, 0, last);
		uint8_t* element = static_cast<uint8_t*>(array.ValuePtr) + prop->GetElementStride() * static_cast<size_t>(index);
		ExpressionValue reference = ReferenceAt(element, prop);
		reference.ElementIndex = array.ElementIndex + index;
		ev.Finish(std::move(reference));
	}

	// A script can ask for any index; growing an array beyond this many bytes of elements is refused
	// rather than left to exhaust memory.
	constexpr size_t MaxDynArrayBytes = size_t(256) * 1024 * 1024;

	void Step(Evaluation& ev, DynArrayElementExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.EvaluateInOrder(node->Array, node->Index);
		int32_t index = ev.PopValue().ToInt();
		ExpressionValue array = ev.PopValue();
		if (!array.IsVariable())
		{
			Frame::ThrowException("Array is not a variable in DynArrayElementExpression");
			return ev.FinishWithNothing();
		}
		if (index < 0)
		{
			LogMessage("Negative index used");
			return ev.FinishWithNothing();
		}
		if (array.GetType() == ExpressionValueType::Nothing)
			Exception::Throw("Accessed None");
		UArrayProperty* prop = dynamic_cast<UArrayProperty*>(array.VariableProperty);
		if (array.GetType() != ExpressionValueType::Array || !prop || !array.ValuePtr)
			Exception::Throw("Accessed mismatched value type");
		UArray& value = UArrayProperty::Get(array.ValuePtr);
		if (!value.ElementProperty)
			Exception::Throw("Accessed mismatched value type");
		size_t position = static_cast<size_t>(index);
		if (position >= value.Count)
		{
			size_t stride = std::max<size_t>(value.ElementProperty->GetElementStride(), 1);
			if (position + 1 > MaxDynArrayBytes / stride)
				Exception::Throw("Dynamic array index " + std::to_string(index) + " is too large");
			value.Resize(position + 1);
		}
		ev.Finish(ReferenceAt(value.ElementAt(position), value.ElementProperty));
	}

	void Step(Evaluation& ev, StructMemberExpression* node, int32_t visits)
	{
		if (visits == 0)
		{
			if (!node->Field)
			{
				Frame::ThrowException("Null field encountered in struct member expression");
				return ev.FinishWithNothing();
			}
			return ev.Evaluate(node->Struct);
		}
		ExpressionValue value = ev.PopValue();
		if (!value.ValuePtr)
			return ev.FinishWithNothing();
		UProperty* field = node->Field;
		auto [layout, size] = StructLayoutOf(value, field);
		if (!VariableFits(layout, size, field))
			ThrowPropertyOffsetOutOfBounds();
		ExpressionValue member = ReferenceAt(static_cast<uint8_t*>(value.ValuePtr) + field->DataOffset, field);
		// A temporary struct is released when this node ends, so its member is copied out of it.
		if (!value.IsVariable())
			member.Detach();
		ev.Finish(std::move(member));
	}

	// Objects and casts.

	void Step(Evaluation& ev, NewExpression* node, int32_t visits)
	{
		if (visits == 0)
		{
			ev.Evaluate(node->Parent);
			ev.Evaluate(node->Name);
			ev.Evaluate(node->Flags);
			return ev.Evaluate(node->Class);
		}
		ExpressionValue parent = ev.PopValue();
		ExpressionValue name = ev.PopValue();
		ExpressionValue flags = ev.PopValue();
		ExpressionValue classValue = ev.PopValue();
		UClass* cls = UObject::Cast<UClass>(classValue.ToObject());
		PackageManager* packages = GetRunningPackages();
		if (!packages)
			Exception::Throw("New expression without a running game");
		Package* package = packages->GetPackage(NameString("Engine"));
		NameString objectName = name.GetType() == ExpressionValueType::Nothing ? NameString() : name.ToName();
		UObject* object = package->NewObject(objectName, cls, static_cast<ObjectFlags>(static_cast<uint32_t>(flags.ToInt())), true);
		if (parent.GetType() != ExpressionValueType::Nothing)
			object->Outer() = parent.ToObject();
		ev.Finish(ExpressionValue::ObjectValue(object));
	}

	void Step(Evaluation& ev, MetaCastExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.Evaluate(node->Value);
		UObject* object = ev.PopValue().ToObject();
		UObject* result = nullptr;
		if (object && node->Class)
		{
			if (object == node->Class)
				result = object;
			else if (UClass* cls = dynamic_cast<UClass*>(object))
			{
				if (AnyInBaseChain(cls, [&](UStruct* s) { return s == node->Class; }))
					result = object;
			}
		}
		ev.Finish(ExpressionValue::ObjectValue(result));
	}

	void Step(Evaluation& ev, DynamicCastExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.Evaluate(node->Value);
		UObject* object = ev.PopValue().ToObject();
		bool passes = object && node->Class && object->IsA(node->Class->Name);
		ev.Finish(ExpressionValue::ObjectValue(passes ? object : nullptr));
	}

	// Struct comparisons evaluate their second operand first.

	static void CompareStructs(Evaluation& ev, Expression* value1, Expression* value2, int32_t visits, bool equal)
	{
		if (visits == 0)
			return ev.EvaluateInOrder(value2, value1);
		ExpressionValue first = ev.PopValue();
		ExpressionValue second = ev.PopValue();
		ev.Finish(ExpressionValue::BoolValue(first.Equals(second) == equal));
	}

	void Step(Evaluation& ev, StructCmpEqExpression* node, int32_t visits) { CompareStructs(ev, node->Value1, node->Value2, visits, true); }
	void Step(Evaluation& ev, StructCmpNeExpression* node, int32_t visits) { CompareStructs(ev, node->Value1, node->Value2, visits, false); }
}
