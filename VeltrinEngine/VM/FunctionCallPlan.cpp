/*
 * Works out what a call needs to know of a function and stores it on the function for later calls
 * to reuse. FunctionCallPlan::For reaches Make when the stored plan is absent or no longer
 * matches; Make records the values For compares, then fills in the native or the script part
 * according to FunctionNative. The function owns the newest plan, which in turn owns the one it
 * replaced, so a reference handed out earlier stays valid.
 */
#include "VM/FunctionCallPlan.h"

#include "UObject/PropertyData.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionValue.h"

#include <cstring>
#include <memory>

namespace
{
	// The bytes an argument of exactly the parameter's kind is copied as; 0 for kinds stored otherwise (a
	// bool is one bit of its word).
	uint8_t PlainArgumentSize(ExpressionValueType kind)
	{
		// A size given here must fit PlainArgument::Bytes, which has room for one pointer.
		switch (kind)
		{
		case ExpressionValueType::Byte: return sizeof(uint8_t);
		case ExpressionValueType::Int: return sizeof(int32_t);
		case ExpressionValueType::Float: return sizeof(float);
		case ExpressionValueType::Object: return sizeof(UObject*);
		case ExpressionValueType::Name: return sizeof(NameString);
		default: return 0;
		}
	}

	// A single string local: a std::string at its offset.
	bool IsStringLocal(UProperty* prop)
	{
		return prop->ValueType == ExpressionValueType::String && prop->ArrayDim == 1 && UObject::TryCast<UStrProperty>(prop);
	}

	void PlanNative(FunctionCallPlan& plan, UFunction* func)
	{
		plan.Native = &NativeFunctions::GetImplementation(func);
		plan.Text = ResolveTextNative(func);
		NativeSignature signature = NativeFunctions::GetSignature(func);
		// Reads PropertyCount, so Make has to set it before planning. A negative SlotCount leaves
		// the slots unchecked.
		plan.SlotsChecked = signature.SlotCount >= 0 && plan.PropertyCount >= size_t(signature.SlotCount);

		const Array<UProperty*>& properties = func->Properties;
		size_t params = 0;
		// Counts the leading parameters that are not the return value. With two parameters and
		// then a return value it stops at 2 of 3 properties, so SlotParameters becomes 2 and
		// SlotReturn the third; a further local after them would leave SlotParameters at -1.
		while (params < properties.size() && (properties[params]->PropertyFlags & (UProperty::PropertyParm | UProperty::PropertyReturnParm)) == UProperty::PropertyParm)
			params++;
		if (params == properties.size())
		{
			plan.SlotParameters = int32_t(params);
		}
		else if (params + 1 == properties.size() &&
			(properties[params]->PropertyFlags & (UProperty::PropertyParm | UProperty::PropertyReturnParm)) == (UProperty::PropertyParm | UProperty::PropertyReturnParm))
		{
			plan.SlotParameters = int32_t(params);
			plan.SlotReturn = properties[params];
			ExpressionValueType kind = plan.SlotReturn->ValueType;
			plan.StringReturn = IsStringLocal(plan.SlotReturn);
			// Only kinds whose storage can be repeated byte for byte get past here; a copied
			// std::string object would share its buffer with the original.
			if (kind != ExpressionValueType::Nothing && kind != ExpressionValueType::String && kind != ExpressionValueType::Struct &&
				kind != ExpressionValueType::Array)
			{
				ExpressionValue defaults = ExpressionValue::FromProperty(plan.SlotReturn);
				plan.PlainReturnKind = kind;
				std::memcpy(plan.PlainReturnStorage, defaults.Storage, sizeof(plan.PlainReturnStorage));
			}
		}
	}

	void PlanScript(FunctionCallPlan& plan, UFunction* func)
	{
		size_t size = func->StructSize;
		size_t alignment = func->Alignment;
		// A power of two shares no bit with the number below it: 8 & 7 is 0, but 12 & 11 is 8 and
		// fails.
		bool fits = alignment != 0 && (alignment & (alignment - 1)) == 0 && size <= UStruct::MaxStructSize;
		bool plain = true;
		for (UProperty* prop : func->Properties)
		{
			fits = fits && PropertyValueFits(prop, size);
			// A string at a misaligned offset is not built in place: it stays out of StringLocals
			// and its parameter is not marked String.
			bool text = IsStringLocal(prop) && prop->DataOffset % alignof(std::string) == 0;
			if (text)
				plan.StringLocals.push_back(prop->DataOffset);
			else
				plain = plain && IsPlainKind(prop->ValueType);
			// Locals that are no parameters still counted towards the layout above, but take no
			// argument.
			if (!(prop->PropertyFlags & UProperty::PropertyParm))
				continue;
			FunctionCallPlan::Parameter param;
			param.Property = prop;
			param.Offset = prop->DataOffset;
			param.Kind = prop->ValueType;
			param.PlainSize = PlainArgumentSize(prop->ValueType);
			param.String = text;
			param.Out = (prop->PropertyFlags & UProperty::PropertyOutParm) != 0;
			plan.HasOut = plan.HasOut || param.Out;
			if ((prop->PropertyFlags & UProperty::PropertyReturnParm) && !plan.Return)
				plan.Return = prop;
			plan.Parameters.push_back(param);
		}
		plan.LayoutChecked = fits;
		// Offsets are collected even from a layout that failed, so PlainLocals also requires fits.
		plan.PlainLocals = fits && plain;
		plan.PlainCall = plan.PlainLocals && !plan.HasOut;
		plan.LocalsSize = size;
		plan.LocalsAlignment = alignment;
	}
}

const FunctionCallPlan& FunctionCallPlan::Make(UFunction* func)
{
	// Held here until complete: if planning throws, the function keeps its former plan.
	std::unique_ptr<FunctionCallPlan, FunctionCallPlanDelete> made(new FunctionCallPlan());
	static uint64_t serials = 0;
	made->Serial = ++serials;
	made->Generation = NativeFunctions::Generation();
	made->Name = func->Name;
	made->FunctionFlags = func->FunctionFlags;
	made->DeclaringStruct = func->DeclaringStruct;
	made->PropertyData = func->Properties.data();
	made->PropertyCount = func->Properties.size();
	made->Event = func->AsEvent();
	if (func->FunctionFlags & UFunction::FunctionNative)
		PlanNative(*made, func);
	else
		PlanScript(*made, func);
	// Must come before the assignment below, which would otherwise destroy the old plan while a
	// running call may still be using it.
	made->Previous = std::move(func->CallPlan);
	func->CallPlan = std::move(made);
	return *func->CallPlan;
}
