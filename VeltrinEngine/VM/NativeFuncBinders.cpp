#include "VM/NativeFuncBinders.h"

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
