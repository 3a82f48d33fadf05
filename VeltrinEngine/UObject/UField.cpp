/*
 * Reads and writes a declaration's two links after its object part; both methods must keep the
 * same order.
 */
#include "UObject/UField.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"

void UField::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	SuperField = stream.ReadObject<UField>();
	Next = stream.ReadObject<UField>();
}

void UField::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	writer.WriteObject(SuperField);
	writer.WriteObject(Next);
}
