/*
 * Turns objects and call frames into one common view, a block of bytes with its size and property
 * list, and reads script values through it. ObjectValues and FrameLocals build the view,
 * PropertyElement does the bounds check and the address arithmetic, and the text and reference
 * readers go through it. A block holds borrowed pointers, so it is good only while its object or
 * frame keeps that storage.
 */
#include "Debugger/ScriptValues.h"

#include "UObject/PropertyData.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "UObject/UStruct.h"
#include "VM/Frame.h"

ScriptValueBlock ObjectValues(const UObject* object)
{
	ScriptValueBlock block;
	if (!object)
		return block;
	block.Data = object->PropertyData.Data;
	block.Size = object->PropertyData.Size;
	if (object->PropertyData.Layout)
		block.Properties = &object->PropertyData.Layout->Properties;
	return block;
}

ScriptValueBlock FrameLocals(const Frame* frame)
{
	ScriptValueBlock block;
	if (!frame || !frame->Func || frame->Func->NativeLocals)
		return block;
	block.Data = frame->LocalData;
	// Without local storage the size is zero, yet the property list is still set, so names can be
	// listed while reading a value raises.
	block.Size = frame->LocalData ? frame->Func->StructSize : 0;
	block.Properties = &frame->Func->Properties;
	return block;
}

const void* PropertyElement(const ScriptValueBlock& block, const UProperty* prop, int32_t index)
{
	// The whole value must fit, not only its first byte: later elements lie a stride apart.
	if (!block.Data || !PropertyValueFits(prop, block.Size) || index < 0 || index >= prop->ArrayDim)
		ThrowPropertyOffsetOutOfBounds();
	// With DataOffset 16 and a stride of 4, index 2 lies at byte 24.
	return static_cast<const uint8_t*>(block.Data) + prop->DataOffset + static_cast<size_t>(index) * prop->GetElementStride();
}

std::string PropertyElementText(const ScriptValueBlock& block, const UProperty* prop, int32_t index)
{
	return prop->GetValueText(PropertyElement(block, prop, index));
}

bool IsObjectReference(const UProperty* prop)
{
	// A class property is an object property of its own.
	return dynamic_cast<const UObjectProperty*>(prop) != nullptr;
}

UObject* ReferencedObject(const ScriptValueBlock& block, const UProperty* prop)
{
	return *static_cast<UObject* const*>(PropertyElement(block, prop));
}

std::string ObjectReferenceText(const UObject* object)
{
	// The object is dereferenced at once, so a caller has to deal with None first.
	return object->GetClassName().ToString() + "'" + object->Name.ToString() + "'";
}

const UProperty* FindPathProperty(const UObject* object, NameString name, bool lastPart)
{
	ScriptValueBlock block = ObjectValues(object);
	if (!block.Properties)
		return nullptr;
	for (const UProperty* prop : *block.Properties)
	{
		if (prop->Name != name)
			continue;
		// Called only for its bounds check, which throws; the address is dropped. It runs before
		// the reference test, so even a variable that would be passed over raises if it lies
		// outside the block.
		PropertyElement(block, prop);
		if (lastPart || IsObjectReference(prop))
			return prop;
	}
	return nullptr;
}
