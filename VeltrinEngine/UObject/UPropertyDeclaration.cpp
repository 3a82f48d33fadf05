// Loading and saving the declarations of the property kinds: the field part, the common property part,
// then each kind's own references.

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/UClass.h"
#include "UObject/UEnum.h"
#include "UObject/UProperty.h"

// Reads the parts in the order Save writes them; changing one side alone would misread everything
// after.
void UProperty::Load(ObjectStream& stream)
{
	UField::Load(stream);
	LoadDeclaration(stream);
}

void UProperty::Save(ObjectStreamWriter& writer)
{
	UField::Save(writer);
	SaveDeclaration(writer);
}

void UByteProperty::Load(ObjectStream& stream)
{
	UProperty::Load(stream);
	Enum = stream.ReadObject<UEnum>();
}

void UByteProperty::Save(ObjectStreamWriter& writer)
{
	UProperty::Save(writer);
	// Written without a condition, even when Enum is null, because Load always reads one reference
	// here.
	writer.WriteObject(Enum);
}

void UObjectProperty::Load(ObjectStream& stream)
{
	UProperty::Load(stream);
	ObjectClass = stream.ReadObject<UClass>();
}

void UObjectProperty::Save(ObjectStreamWriter& writer)
{
	UProperty::Save(writer);
	writer.WriteObject(ObjectClass);
}

void UClassProperty::Load(ObjectStream& stream)
{
	UObjectProperty::Load(stream);
	// The second class reference in the stream, after ObjectClass.
	MetaClass = stream.ReadObject<UClass>();
}

void UClassProperty::Save(ObjectStreamWriter& writer)
{
	// Going through UObjectProperty writes ObjectClass first; with UProperty::Save instead, Load
	// would take MetaClass for it.
	UObjectProperty::Save(writer);
	writer.WriteObject(MetaClass);
}
