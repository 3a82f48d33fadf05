#include "VM/NativeFuncBinders.h"

#include "UObject/UProperty.h"
#include "VM/Frame.h"

void NativeBinding::CheckArgumentSlots(const ExpressionValue* args, size_t count)
{
	// A native call runs in a frame whose locals are exactly its argument slots, one per property of the
	// function as the package declares it. A package that declares fewer parameters than the native takes
	// would let the native read past them.
	if (Frame::Callstack.empty())
		return;
	const Frame* frame = Frame::Callstack.back();
	if (!frame->Func || frame->LocalData != args)
		return;
	size_t slots = frame->Func->Properties.size();
	if (slots < count)
		Exception::Throw("Native function " + frame->Func->Name.ToString() + " takes " + std::to_string(count) +
			" arguments, but its declaration has " + std::to_string(slots));
}

ObjectElements NativeBinding::NativeArg<ObjectElements&>::Read(const ExpressionValue& v)
{
	ObjectElements held;
	held.First = static_cast<UObject**>(OutTarget(v, ExpressionValueType::Object));
	held.Count = 1;
	if (UProperty* prop = v.VariableProperty; prop && prop->GetElementStride() == sizeof(UObject*))
	{
		int64_t remaining = int64_t(prop->ArrayDim) - v.ElementIndex;
		held.Count = remaining > 0 ? size_t(remaining) : 1;
	}
	return held;
}
