#include "UObject/UFunction.h"

#include "VM/ExpressionValue.h"

void UFunction::UseNativeLocals()
{
	Alignment = 8;
	StructSize = Properties.size() * ExpressionValueSize;
	NativeLocals = true;
}
