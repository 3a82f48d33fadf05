/*
 * Reads and writes a constant's text after its field part, in matching order.
 */
#include "UObject/UConst.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"

void UConst::Load(ObjectStream& stream)
{
	UField::Load(stream);
	Value = stream.ReadString();
}

void UConst::Save(ObjectStreamWriter& writer)
{
	UField::Save(writer);
	writer.WriteString(Value);
}
