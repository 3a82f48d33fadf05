#include "UObject/UObject.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/Package.h"
#include "Package/PropertyHeader.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UState.h"
#include "UObject/UStructProperty.h"
#include "Utils/ErrorContext.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "UObject/World/UActor.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>

UObject::UObject(NameString name, UClass* cls, ObjectFlags flags) : Name(name), Class(cls), Flags(flags)
{
}

UObject::~UObject() = default;

void UObject::ReleaseReferences()
{
	PropertyData.Release();
	StateFrame.reset();
}

GCHeader* UObject::MarkReferences(GCHeader* markList)
{
	markList = GC::Mark(Class, markList);
	// The block's layout must outlive the block, which destroys its values through it.
	markList = GC::Mark(PropertyData.Layout, markList);
	if (PropertyData.Layout)
	{
		for (UProperty* prop : PropertyData.Layout->Properties)
			markList = prop->MarkElements(markList, PropertyData.ValuePtr(prop));
	}
	if (UnknownTags)
	{
		for (const KeptPropertyTag& tag : *UnknownTags)
		{
			for (const KeptReference& ref : tag.References)
				markList = GC::Mark(ref.Export, markList);
		}
	}
	return markList;
}

void UObject::CheckNotFailed() const
{
	if (LoadFailed)
		Exception::Throw(FailedLoadMessage());
}

std::string UObject::FailedLoadMessage() const
{
	return "Object " + Name.ToString() + " is unusable: its load failed: " + LoadError;
}

void UObject::LoadNow()
{
	CheckNotFailed();
	if (!DelayLoad)
		return;

	// The record goes first, so a load reached again while this one runs returns at once.
	const ::DelayLoad record = std::exchange(DelayLoad, {});
	std::string error;
	try
	{
		if (LoadRecord(record, error))
			return;
	}
	catch (const std::exception& e)
	{
		LoadFailed = true;
		LoadError = Exception::FirstLine(e);
		throw;
	}
	LoadFailed = true;
	LoadError = Exception::FirstLine(error);
	Exception::Throw(error);
}

bool UObject::TryLoadNow(std::string& error)
{
	if (LoadFailed)
	{
		error = FailedLoadMessage();
		return false;
	}
	if (!DelayLoad)
		return true;

	const ::DelayLoad record = std::exchange(DelayLoad, {});
	try
	{
		if (LoadRecord(record, error))
			return true;
		LoadFailed = true;
		LoadError = Exception::FirstLine(error);
		return false;
	}
	catch (const std::exception& e)
	{
		LoadFailed = true;
		LoadError = Exception::FirstLine(e);
		const auto* engineError = dynamic_cast<const EngineError*>(&e);
		error = engineError ? engineError->Message() : std::string(e.what());
		// An error without a message cannot be told from success: it goes on as raised.
		if (error.empty())
			throw;
		return false;
	}
}

bool UObject::LoadRecord(const ::DelayLoad& record, std::string& error)
{
	// Every error of the load names the export it came from, once: a load this one starts names its own.
	LoadErrorScope context(record.Package, record.ExportIndex + 1);
	const ExportTableEntry* entry = record.Package->GetExportEntry(record.ExportIndex + 1);
	if (entry->SerialSize != 0)
	{
		ObjectStream stream = record.Package->OpenObjectStream(record.ExportIndex);
		// A value naming an object that cannot be had (real folders name many of missing packages) ends the
		// load where a raise would, without raising.
		stream.FailSoftly();
		Load(stream);
		if (stream.Failed())
		{
			error = ErrorContext::Apply(stream.FailureMessage());
			return false;
		}
		UnreadBytes = stream.BytesLeft();
		SetOuterValue(record.Outer);
	}
	else if (TryCast<UStruct>(this))
	{
		LoadEmptyExport(record);
	}
	return true;
}

void UObject::LoadEmptyExport(const ::DelayLoad& record)
{
	// An export without data, such as the class export a package gains for a native class: it takes its
	// base's layout, and a class builds its defaults from it.
	UStruct* self = static_cast<UStruct*>(this);
	if (UStruct* base = self->BaseStruct)
	{
		if (base->Properties.empty())
			base->LoadNow();
		if (base != self)
		{
			self->Properties = base->Properties;
			self->NoteLayoutChanged();
			self->StructSize = base->StructSize;
		}
	}
	if (UClass* cls = TryCast<UClass>(this))
	{
		PropertyData.Init(cls);
		SetOuterValue(record.Outer);
		SetBuiltInValues(Class);
	}
}

void UObject::Load(ObjectStream& stream)
{
	if (Class)
		Class->LoadNow();
	if (HasAnyFlags(Flags, ObjectFlags::HasStateFrame))
		ReadSavedStateFrame(*this, stream);
	if (TryCast<UClass>(this))
		return;

	PropertyData.Init(Class);
	ReadTaggedProperties(PropertyData, stream);
	if (stream.Failed())
		return;
	SetBuiltInProperties();
}

void UObject::SetBuiltInProperties()
{
	if (!Class || Class->Properties.empty())
		return;
	SetBuiltInValues(Class);
}

void UObject::SetBuiltInValues(UObject* classValue)
{
	// Every object sets these three: the layout knows where the first of each name is (as a look-up by name
	// finds it). A layout where one is missing or of another kind takes the look-ups by name, which raise
	// their errors.
	if (PropertyData.Layout)
	{
		const UStruct::BuiltInProperties& found = PropertyData.Layout->FindBuiltInProperties();
		if (found.Fit)
		{
			*static_cast<UObject**>(PropertyData.FirstValuePtr(found.Class, found.ClassSize)) = classValue;
			*static_cast<NameString*>(PropertyData.FirstValuePtr(found.Name, found.NameSize)) = Name;
			*static_cast<int32_t*>(PropertyData.FirstValuePtr(found.Flags, found.FlagsSize)) = static_cast<int32_t>(Flags);
			return;
		}
	}
	static const NameString className("Class");
	static const NameString nameName("Name");
	static const NameString flagsName("ObjectFlags");
	SetObject(className, classValue);
	SetName(nameName, Name);
	SetInt(flagsName, static_cast<int32_t>(Flags));
}

void UObject::SetOuterValue(UObject* outer)
{
	// As SetBuiltInValues: where the layout's first Outer is an object property, without the look-up by name.
	if (PropertyData.Layout)
	{
		const UStruct::BuiltInProperties& found = PropertyData.Layout->FindBuiltInProperties();
		if (found.OuterFits)
		{
			*static_cast<UObject**>(PropertyData.FirstValuePtr(found.Outer, found.OuterSize)) = outer;
			return;
		}
	}
	static const NameString outerName("Outer");
	SetObject(outerName, outer);
}

void UObject::ReadTaggedProperties(::PropertyData& block, ObjectStream& stream)
{
	UnknownTags.reset();
	const UProperty* previous = nullptr;
	int32_t previousIndex = 0;
	while (true)
	{
		NameString name;
		PropertyHeader header;
		int64_t tagStart = stream.Tell();
		if (!stream.ReadPropertyTag(name, header))
			return;

		// A struct tag only names a struct property.
		UProperty* prop = block.Layout ? block.Layout->FindLastProperty(name, header.Type == PropertyTagStruct) : nullptr;
		if (!prop)
		{
			LogMessage("Skipping unknown property " + name.ToString());
			if (header.Type != PropertyTagBool)
				stream.Skip(header.Size);
			KeepUnknownTag(stream, tagStart, header, block.Layout, previous, previousIndex);
			continue;
		}

		if (prop->DataOffset >= block.Size)
			ThrowOffsetOutOfBounds(prop);
		if (header.ArrayIndex < 0 || header.ArrayIndex >= prop->ArrayDim)
			Exception::Throw("Array property is out of bounds!");
		prop->Flags |= ObjectFlags::ValueLoaded;
		// Most tags are of a value's first element.
		void* value = header.ArrayIndex == 0 ? block.FirstValuePtr(prop, prop->Size()) : block.ValuePtr(prop, static_cast<size_t>(header.ArrayIndex));
		prop->LoadValue(value, stream, header);
		if (stream.Failed())
			return;
		previous = prop;
		previousIndex = header.ArrayIndex;
	}
}

namespace
{
	// Splits a kept value's bytes into plain bytes and the names and objects in them, by the form the tag
	// (and, for a struct, the struct's members) says the value has. Each read gives false where the value
	// does not have that form or names what cannot be told for certain; the value is then not kept.
	class KeptValueReader
	{
	public:
		KeptValueReader(Package* package, const uint8_t* bytes, size_t size) : Pkg(package), Bytes(bytes), Size(size) {}

		bool AtEnd() const { return Position == Size; }

		bool Plain(size_t count)
		{
			if (count > Size - Position)
				return false;
			Value.insert(Value.end(), Bytes + Position, Bytes + Position + count);
			Position += count;
			return true;
		}

		bool Name()
		{
			int32_t index = 0;
			if (!Index(index) || index < 0 || static_cast<uint64_t>(index) >= Pkg->NameTable.size())
				return false;
			KeptReference& ref = References.emplace_back();
			ref.At = Value.size();
			ref.IsName = true;
			ref.Name = Pkg->NameTable[index].Name;
			return true;
		}

		bool Object()
		{
			int32_t objref = 0;
			if (!Index(objref))
				return false;
			KeptReference ref;
			ref.At = Value.size();
			if (objref > 0)
			{
				// One of the package's own exports: the object itself, written as whatever export it becomes.
				std::string error;
				ref.Export = static_cast<uint64_t>(objref) <= Pkg->ExportTable.size() ? Pkg->TryGetObjectByRef(objref, error) : nullptr;
				if (!ref.Export || !error.empty())
					return false;
			}
			else if (objref < 0 && !ImportPath(objref, ref.Import))
			{
				return false;
			}
			References.push_back(std::move(ref));
			return true;
		}

		bool String(int version)
		{
			if (version < 64)
			{
				const void* nul = Position < Size ? std::memchr(Bytes + Position, 0, Size - Position) : nullptr;
				return nul && Plain(static_cast<size_t>(static_cast<const uint8_t*>(nul) - (Bytes + Position)) + 1);
			}
			size_t start = Position;
			int32_t length = 0;
			if (!Index(length) || length < 0)
				return false;
			size_t lengthBytes = Position - start;
			Position = start;
			return Plain(lengthBytes + static_cast<size_t>(length));
		}

		// The struct's binary form: each member once, in order, as the struct loader reads it.
		bool Struct(const UStruct& structType, int version, int depth)
		{
			if (depth > 16 || structType.Properties.empty())
				return false;
			for (const UProperty* member : structType.Properties)
			{
				bool read = false;
				if (auto structMember = dynamic_cast<const UStructProperty*>(member))
					read = structMember->OwnStruct || (structMember->Struct && Struct(*structMember->Struct, version, depth + 1));
				else if (dynamic_cast<const UByteProperty*>(member) || dynamic_cast<const UBoolProperty*>(member))
					read = Plain(1);
				else if (dynamic_cast<const UIntProperty*>(member) || dynamic_cast<const UFloatProperty*>(member) || dynamic_cast<const UPointerProperty*>(member))
					read = Plain(4);
				else if (dynamic_cast<const UNameProperty*>(member))
					read = Name();
				else if (dynamic_cast<const UObjectProperty*>(member))
					read = Object();
				else if (dynamic_cast<const UStrProperty*>(member))
					read = String(version);
				if (!read)
					return false;
			}
			return true;
		}

		std::vector<uint8_t> Value;
		std::vector<KeptReference> References;

	private:
		bool Index(int32_t& value)
		{
			bool inside = true;
			value = CompactIndex::Decode([&]() -> uint8_t {
				if (Position >= Size)
				{
					inside = false;
					return 0;
				}
				return Bytes[Position++];
			});
			return inside;
		}

		// An import's path from its package inwards; false for one that lies in an export or whose chain
		// leaves the table.
		bool ImportPath(int32_t objref, std::vector<ImportPathStep>& path)
		{
			for (size_t steps = 0; objref < 0; steps++)
			{
				uint64_t position = static_cast<uint64_t>(-static_cast<int64_t>(objref)) - 1;
				if (position >= Pkg->ImportTable.size() || steps > Pkg->ImportTable.size())
					return false;
				const ImportTableEntry& entry = Pkg->ImportTable[position];
				for (int32_t index : { entry.ClassPackage, entry.ClassName, entry.ObjectName })
				{
					if (index < 0 || static_cast<uint64_t>(index) >= Pkg->NameTable.size())
						return false;
				}
				path.insert(path.begin(), { Pkg->NameTable[entry.ClassPackage].Name, Pkg->NameTable[entry.ClassName].Name, Pkg->NameTable[entry.ObjectName].Name });
				objref = entry.Outer;
			}
			return objref == 0;
		}

		Package* Pkg;
		const uint8_t* Bytes;
		size_t Size;
		size_t Position = 0;
	};

	// The struct of that name that the layout or one of its bases declares or holds a value of (Object's
	// structs included); null when none does.
	const UStruct* FindKnownStruct(const UStruct* layout, NameString name)
	{
		for (int depth = 0; layout && depth < 256; layout = layout->BaseStruct, depth++)
		{
			// A damaged chain that runs into itself is walked no further than any real one.
			size_t walked = 0;
			for (const UField* child = layout->Children; child && walked < 65536; child = child->Next, walked++)
			{
				auto declared = dynamic_cast<const UStruct*>(child);
				if (declared && child->Name == name && !dynamic_cast<const UState*>(child) && !dynamic_cast<const UFunction*>(child))
					return declared;
			}
			for (const UProperty* prop : layout->Properties)
			{
				auto structValue = dynamic_cast<const UStructProperty*>(prop);
				if (structValue && structValue->Struct && structValue->Struct->Name == name)
					return structValue->Struct;
			}
			if (layout->BaseStruct == layout)
				break;
		}
		return nullptr;
	}
}

void UObject::KeepUnknownTag(ObjectStream& stream, int64_t tagStart, const PropertyHeader& header, const UStruct* layout,
	const UProperty* after, int32_t afterIndex)
{
	// The tag is read again from its start, up to the end of its value where the stream stands now.
	int64_t tagEnd = stream.Tell();
	stream.Seek(tagStart);
	KeptPropertyTag tag;
	tag.After = after;
	tag.AfterIndex = afterIndex;
	tag.Name = stream.ReadName();
	tag.Info = stream.ReadUInt8();
	if ((tag.Info & 0x0F) == PropertyTagStruct)
		tag.StructName = stream.ReadName();
	tag.Rest.resize(static_cast<size_t>(tagEnd - stream.Tell()));
	stream.ReadBytes(tag.Rest.data(), static_cast<int64_t>(tag.Rest.size()));

	// What the value holds, by its tag: values of plain types are kept as their bytes; names and objects
	// by what they name, so that no index of this file's tables is written into another file.
	const size_t valueSize = header.Type == PropertyTagBool || header.Size < 0 ? 0 : static_cast<size_t>(header.Size);
	const uint8_t* value = tag.Rest.data() + (tag.Rest.size() - std::min(valueSize, tag.Rest.size()));
	KeptValueReader reader(Package, value, std::min(valueSize, tag.Rest.size()));
	bool kept = false;
	switch (valueSize > tag.Rest.size() ? PropertyTagNone : header.Type)
	{
	case PropertyTagByte:
	case PropertyTagInt:
	case PropertyTagBool:
	case PropertyTagFloat:
	case PropertyTagString:
	case PropertyTagStr:
		kept = true;
		break;
	case PropertyTagArray:
		// Only an empty array (its count 0) tells that it names nothing.
		kept = valueSize == 1 && value[0] == 0;
		break;
	case PropertyTagName:
		kept = Package && reader.Name() && reader.AtEnd();
		break;
	case PropertyTagObject:
		kept = Package && reader.Object() && reader.AtEnd();
		break;
	case PropertyTagStruct:
		if (const UStruct* declared = Package ? FindKnownStruct(layout, tag.StructName) : nullptr)
			kept = reader.Struct(*declared, stream.GetVersion(), 0) && reader.AtEnd();
		break;
	default:
		break;
	}
	if (!kept)
	{
		LogUnknownTagLeftOut(tag.Name);
		return;
	}
	if (!reader.References.empty())
	{
		tag.HasReferences = true;
		tag.ArrayIndex = header.ArrayIndex;
		tag.Value = std::move(reader.Value);
		tag.References = std::move(reader.References);
		tag.Rest.clear();
	}
	if (!UnknownTags)
		UnknownTags = std::make_unique<std::vector<KeptPropertyTag>>();
	UnknownTags->push_back(std::move(tag));
}

void UObject::LogUnknownTagLeftOut(NameString property) const
{
	LogMessage("Not keeping unknown property " + property.ToString() + " of " + DescribeInPackage() +
		": what its value names cannot be told from its tag");
}

void UObject::Save(ObjectStreamWriter& writer)
{
	SaveLeavingOut(writer, nullptr);
}

void UObject::SaveLeavingOut(ObjectStreamWriter& writer, const UProperty* leaveOut)
{
	if (HasAnyFlags(Flags, ObjectFlags::HasStateFrame))
		WriteSavedStateFrame(*this, writer);
	if (dynamic_cast<UClass*>(this))
		return;
	WriteTaggedProperties(PropertyData, writer, Class ? &Class->PropertyData : nullptr, leaveOut, UnknownTags.get());
}

void UObject::WriteTaggedProperties(const ::PropertyData& block, ObjectStreamWriter& writer, const ::PropertyData* defaults,
	const UProperty* leaveOut, const std::vector<KeptPropertyTag>* kept)
{
	// The kept tags go back after the value they followed (whether or not that one is written now); those
	// whose value is not met on the way go last.
	size_t nextKept = 0;
	auto writeKept = [&](const UProperty* after, int32_t afterIndex) {
		while (kept && nextKept < kept->size() && (*kept)[nextKept].After == after && (after == nullptr || (*kept)[nextKept].AfterIndex == afterIndex))
		{
			const KeptPropertyTag& tag = (*kept)[nextKept++];
			if (tag.HasReferences)
			{
				WriteKeptValue(tag, writer);
				continue;
			}
			writer.WriteName(tag.Name);
			writer.WriteUInt8(tag.Info);
			if ((tag.Info & 0x0F) == PropertyTagStruct)
				writer.WriteName(tag.StructName);
			writer.WriteBytes(tag.Rest.data(), tag.Rest.size());
		}
	};
	writeKept(nullptr, 0);
	if (block.Layout)
	{
		for (UProperty* prop : block.Layout->Properties)
		{
			bool saved = !(prop->PropertyFlags & UProperty::PropertyNotSaved) && prop != leaveOut;
			if (!saved && !kept)
				continue;
			for (int32_t i = 0; i < prop->ArrayDim; i++)
			{
				if (saved)
					WriteTaggedValue(block, writer, defaults, prop, i);
				writeKept(prop, i);
			}
		}
	}
	if (kept)
	{
		for (; nextKept < kept->size(); )
			writeKept((*kept)[nextKept].After, (*kept)[nextKept].AfterIndex);
	}
	writer.WriteName(NameString());
}

void UObject::WriteKeptValue(const KeptPropertyTag& tag, ObjectStreamWriter& writer)
{
	// Its names and objects go through the tables of the file being written; its size follows from them.
	PropertyHeader header;
	header.Type = tag.Info & 0x0F;
	header.ArrayIndex = tag.ArrayIndex;
	header.StructName = tag.StructName;
	writer.BeginProperty(tag.Name);
	size_t written = 0;
	for (const KeptReference& ref : tag.References)
	{
		writer.WriteBytes(tag.Value.data() + written, ref.At - written);
		written = ref.At;
		if (ref.IsName)
			writer.WriteName(ref.Name);
		else if (!ref.Import.empty())
			writer.WriteImportPath(ref.Import);
		else
			writer.WriteObject(ref.Export);
	}
	writer.WriteBytes(tag.Value.data() + written, tag.Value.size() - written);
	writer.EndProperty(header);
}

void UObject::WriteTaggedValue(const ::PropertyData& block, ObjectStreamWriter& writer, const ::PropertyData* defaults, UProperty* prop, int32_t i)
{
	const void* value = block.ValuePtr(prop, static_cast<size_t>(i));
	if (defaults && defaults->Layout && prop->ValuesEqual(value, defaults->ValuePtr(prop, static_cast<size_t>(i))))
		return;
	PropertyHeader header;
	header.ArrayIndex = i;
	prop->SaveHeader(value, header);
	if (header.Type == PropertyTagNone)
	{
		LogMessage("Skipping saving invalid property " + prop->Name.ToString());
		return;
	}
	writer.BeginProperty(prop->Name);
	prop->SaveValue(value, writer);
	writer.EndProperty(header);
}

std::string UObject::DescribeInPackage() const
{
	if (!Package)
		return Name.ToString();
	const std::string& packageName = Package->Name.ToString();
	std::string path = Name.ToString();
	if (ExportIndex >= 0 && static_cast<size_t>(ExportIndex) < Package->ExportObjects.size() && Package->ExportObjects[ExportIndex] == this)
	{
		std::string fullName = Package->GetExportFullName(ExportIndex + 1);
		if (fullName.compare(0, packageName.size() + 1, packageName + ".") == 0)
			path = fullName.substr(packageName.size() + 1);
	}
	return path + " in package " + packageName;
}

// The message names what it is about itself, so the scopes of a load add nothing to it.
[[noreturn]] static void ThrowOffsetOutOfBoundsOf(const std::string& property, const UObject* object)
{
	ErrorContext named(ErrorContext::NoText, nullptr);
	Exception::Throw("Property offset out of bounds!: " + property + " of " + object->DescribeInPackage());
}

void UObject::ThrowOffsetOutOfBounds(const PropertyDataOffset& offset) const
{
	// The engine reads properties through the records' fields; an offset of no record names no property.
	for (const PropertyOffsetRecord& record : GetPropertyOffsetRecords())
	{
		for (uint32_t i = 0; i < record.FieldCount; i++)
		{
			if (record.Fields[i].Offset == &offset)
				ThrowOffsetOutOfBoundsOf(std::string(record.Class) + "." + record.Fields[i].Name, this);
		}
	}
	ThrowOffsetOutOfBoundsOf("a property", this);
}

void UObject::ThrowOffsetOutOfBounds(const UProperty* prop) const
{
	ThrowOffsetOutOfBoundsOf(prop->Name.ToString(), this);
}

void UObject::ThrowCastError(UObject* object, const char* typeName)
{
	// The class wanted as the scripts name it: the C++ type's name without its prefix (UStruct: Struct).
	std::string wanted = Exception::Demangled(typeName);
	if (wanted.size() > 1 && wanted[0] == 'U' && std::isupper(static_cast<unsigned char>(wanted[1])))
		wanted.erase(0, 1);
	Exception::Throw("Could not cast object " + object->Name.ToString() + " (class " + object->GetClassName().ToString() + ") to " + wanted);
}

UProperty* UObject::FindProperty(NameString name) const
{
	if (PropertyData.Layout)
	{
		for (UProperty* prop : PropertyData.Layout->Properties)
		{
			if (prop->Name == name)
				return prop;
		}
	}
	Exception::Throw("Object Property '" + Name.ToString() + "." + name.ToString() + "' not found");
}

UObject* UObject::GetOuterObject()
{
	if (PropOffsets_Object.Outer.DataOffset != PropertyDataOffset().DataOffset)
		return Outer();
	static const NameString outerName("Outer");
	if (!HasProperty(outerName))
		return nullptr;
	return GetObject(outerName);
}

bool UObject::HasProperty(NameString name) const
{
	if (!PropertyData.Layout)
		return false;
	for (UProperty* prop : PropertyData.Layout->Properties)
	{
		if (prop->Name == name)
			return true;
	}
	return false;
}

void* UObject::PropertyValuePtr(UProperty* prop) const
{
	if (prop->ArrayDim <= 0 || !PropertyData.Contains(prop->DataOffset, prop->Size()))
		ThrowOffsetOutOfBounds(prop);
	return PropertyData.ValuePtr(prop);
}

void* UObject::PropertyValuePtrByName(NameString name) const
{
	return PropertyValuePtr(FindProperty(name));
}

std::string UObject::GetPropertyAsString(NameString name)
{
	UProperty* prop = FindProperty(name);
	return prop->GetValueText(PropertyValuePtr(prop));
}

void UObject::SetPropertyFromString(NameString name, const std::string& text)
{
	UProperty* prop = FindProperty(name);
	prop->SetValueFromString(PropertyValuePtr(prop), text);
}

static const char* ValueKindText(ExpressionValueType kind)
{
	switch (kind)
	{
	case ExpressionValueType::Byte: return "byte";
	case ExpressionValueType::Int: return "int";
	case ExpressionValueType::Bool: return "bool";
	case ExpressionValueType::Float: return "float";
	case ExpressionValueType::Object: return "object";
	case ExpressionValueType::Vector: return "vector";
	case ExpressionValueType::Rotator: return "rotator";
	case ExpressionValueType::String: return "string";
	case ExpressionValueType::Name: return "name";
	default: return "other";
	}
}

UProperty* UObject::FindPropertyOfKind(NameString name, ExpressionValueType kind) const
{
	UProperty* prop = FindProperty(name);
	if (prop->ValueType != kind)
		Exception::Throw("Object Property '" + Name.ToString() + "." + prop->Name.ToString() + "' is not a " + ValueKindText(kind) + " property");
	return prop;
}

void* UObject::TypedValuePtr(NameString name, ExpressionValueType kind, size_t size) const
{
	UProperty* prop = FindPropertyOfKind(name, kind);
	// A struct value of a damaged declaration may be smaller than the engine's type of that kind.
	if (prop->Size() < size)
		ThrowOffsetOutOfBounds(prop);
	return PropertyValuePtr(prop);
}

bool UObject::GetBool(NameString name) const
{
	UBoolProperty* prop = static_cast<UBoolProperty*>(FindPropertyOfKind(name, ExpressionValueType::Bool));
	return prop->GetValue(PropertyValuePtr(prop));
}

void UObject::SetBool(NameString name, bool value)
{
	UBoolProperty* prop = static_cast<UBoolProperty*>(FindPropertyOfKind(name, ExpressionValueType::Bool));
	prop->SetValue(PropertyValuePtr(prop), value);
}

uint8_t UObject::GetByte(NameString name) const
{
	return *static_cast<uint8_t*>(TypedValuePtr(name, ExpressionValueType::Byte, sizeof(uint8_t)));
}

void UObject::SetByte(NameString name, uint8_t value)
{
	*static_cast<uint8_t*>(TypedValuePtr(name, ExpressionValueType::Byte, sizeof(uint8_t))) = value;
}

int32_t UObject::GetInt(NameString name) const
{
	return *static_cast<int32_t*>(TypedValuePtr(name, ExpressionValueType::Int, sizeof(int32_t)));
}

void UObject::SetInt(NameString name, int32_t value)
{
	*static_cast<int32_t*>(TypedValuePtr(name, ExpressionValueType::Int, sizeof(int32_t))) = value;
}

float UObject::GetFloat(NameString name) const
{
	return *static_cast<float*>(TypedValuePtr(name, ExpressionValueType::Float, sizeof(float)));
}

void UObject::SetFloat(NameString name, float value)
{
	*static_cast<float*>(TypedValuePtr(name, ExpressionValueType::Float, sizeof(float))) = value;
}

UObject* UObject::GetObject(NameString name) const
{
	return *static_cast<UObject**>(TypedValuePtr(name, ExpressionValueType::Object, sizeof(UObject*)));
}

void UObject::SetObject(NameString name, UObject* value)
{
	*static_cast<UObject**>(TypedValuePtr(name, ExpressionValueType::Object, sizeof(UObject*))) = value;
}

NameString UObject::GetName(NameString name) const
{
	return *static_cast<NameString*>(TypedValuePtr(name, ExpressionValueType::Name, sizeof(NameString)));
}

void UObject::SetName(NameString name, NameString value)
{
	*static_cast<NameString*>(TypedValuePtr(name, ExpressionValueType::Name, sizeof(NameString))) = value;
}

const std::string& UObject::GetString(NameString name) const
{
	return *static_cast<std::string*>(TypedValuePtr(name, ExpressionValueType::String, sizeof(std::string)));
}

void UObject::SetString(NameString name, const std::string& value)
{
	*static_cast<std::string*>(TypedValuePtr(name, ExpressionValueType::String, sizeof(std::string))) = value;
}

vec3 UObject::GetVector(NameString name) const
{
	return *static_cast<vec3*>(TypedValuePtr(name, ExpressionValueType::Vector, sizeof(vec3)));
}

void UObject::SetVector(NameString name, const vec3& value)
{
	*static_cast<vec3*>(TypedValuePtr(name, ExpressionValueType::Vector, sizeof(vec3))) = value;
}

Rotator UObject::GetRotator(NameString name) const
{
	return *static_cast<Rotator*>(TypedValuePtr(name, ExpressionValueType::Rotator, sizeof(Rotator)));
}

void UObject::SetRotator(NameString name, const Rotator& value)
{
	*static_cast<Rotator*>(TypedValuePtr(name, ExpressionValueType::Rotator, sizeof(Rotator))) = value;
}

Array<UProperty*> UObject::GetProperties() const
{
	if (!PropertyData.Layout)
		return {};
	return PropertyData.Layout->Properties;
}

Array<UProperty*> UObject::GetEditableProperties() const
{
	Array<UProperty*> result;
	for (UProperty* prop : GetProperties())
	{
		if (prop->PropertyFlags & UProperty::PropertyEditable)
			result.push_back(prop);
	}
	return result;
}

Array<UProperty*> UObject::GetTravelProperties() const
{
	NameString inventory("Inventory");
	Array<UProperty*> result;
	for (UProperty* prop : GetProperties())
	{
		if ((prop->PropertyFlags & UProperty::PropertyTravel) || prop->Name == inventory)
			result.push_back(prop);
	}
	return result;
}

std::string UObject::PrintProperties() const
{
	std::string text;
	for (UProperty* prop : GetProperties())
	{
		text += prop->Name.ToString();
		text += " = ";
		text += prop->GetValueText(PropertyData.ValuePtr(prop));
		text += "\n";
	}
	return text;
}

NameString UObject::GetClassName() const
{
	return Class ? Class->Name : NameString();
}

NameString UObject::GetFullClassName() const
{
	if (!Class)
		return NameString();
	std::string packageName = Class->Package ? Class->Package->Name.ToString() : NameString().ToString();
	return NameString(packageName + "." + Class->Name.ToString());
}

std::string UObject::GetPackageQualifiedName() const
{
	return Package ? Package->Name.ToString() + "." + Name.ToString() : Name.ToString();
}

bool UObject::IsA(NameString className) const
{
	for (UStruct* s = Class; s; s = s->BaseStruct)
	{
		if (s->Name == className)
			return true;
	}
	return false;
}

NameString UObject::GetStateName() const
{
	if (!StateFrame || !StateFrame->Func)
		return NameString();
	return StateFrame->Func->Name;
}

bool UObject::IsDisabledInCurrentState(NameString eventName) const
{
	auto state = DisabledEvents.find(GetStateName());
	return state != DisabledEvents.end() && state->second.count(eventName) != 0;
}

bool UObject::IsProbeEnabled(EventName event) const
{
	int32_t number = static_cast<int32_t>(event);
	if (number >= 0 && number < 64)
	{
		uint64_t bit = uint64_t(1) << number;
		uint64_t classMask = Class ? Class->ProbeMask : 0;
		const UState* state = StateFrame ? dynamic_cast<const UState*>(StateFrame->Func) : nullptr;
		if (state)
		{
			if (!(state->IgnoreMask & bit) || !((state->ProbeMask | classMask) & bit))
				return false;
		}
		else if (!(classMask & bit))
		{
			return false;
		}
	}
	return !IsDisabledInCurrentState(GetEventName(event));
}

bool UObject::IsEventEnabled(NameString name) const
{
	EventName event;
	return IsEventEnabled(name, LookupEventName(name, event) ? &event : nullptr);
}

bool UObject::IsEventEnabled(NameString name, const EventName* event) const
{
	if (event)
		return IsProbeEnabled(*event);
	return !IsDisabledInCurrentState(name);
}

bool UObject::IsEventDisabled(EventName event) const
{
	return IsDisabledInCurrentState(GetEventName(event));
}

UState* UObject::FindState(NameString stateName) const
{
	for (UStruct* s = Class; s; s = s->BaseStruct)
	{
		if (UClass* cls = dynamic_cast<UClass*>(s))
		{
			auto found = cls->StatesByName.find(stateName);
			if (found != cls->StatesByName.end() && found->second)
				return found->second;
		}
	}
	return nullptr;
}

// The name of the first auto state in the class chain, each class's states in table order; "Auto"
// itself when no class has one.
static NameString FindAutoStateName(const UClass* objectClass)
{
	for (UStruct* s = const_cast<UClass*>(objectClass); s; s = s->BaseStruct)
	{
		if (UClass* cls = dynamic_cast<UClass*>(s))
		{
			for (const auto& [name, state] : cls->StatesByName)
			{
				if (state && (state->StateFlags & UState::StateAuto))
					return name;
			}
		}
	}
	return NameString("Auto");
}

namespace
{
	// Marks an object's state change as under way for the duration of its EndState event.
	class StateChangeScope
	{
	public:
		explicit StateChangeScope(UObject* object) : Object(object) { Object->StateChangeUnderway = true; }
		~StateChangeScope() { Object->StateChangeUnderway = false; }
		StateChangeScope(const StateChangeScope&) = delete;
		StateChangeScope& operator=(const StateChangeScope&) = delete;

	private:
		UObject* Object;
	};
}

void UObject::GotoState(NameString stateName, NameString label)
{
	if (stateName == NameString("Auto"))
		stateName = FindAutoStateName(Class);
	UState* target = stateName.IsNone() ? nullptr : FindState(stateName);

	if (!StateFrame)
		StateFrame = std::make_shared<Frame>(this, nullptr, 0, true);
	// Held here, so a handler that replaces the object's frame cannot free the one being changed.
	std::shared_ptr<Frame> frame = StateFrame;
	UStruct* old = frame->Func;
	if (old != target)
	{
		if (old && !StateChangeUnderway)
		{
			{
				StateChangeScope scope(this);
				CallEvent(this, EventName::EndState);
			}
			// An EndState handler that went to another state has finished the change itself; its target wins.
			if (StateFrame != frame || frame->Func != old)
				return;
		}
		// A change made from an EndState handler: the outer change is over, and leaving the new target
		// raises EndState again.
		StateChangeUnderway = false;
		frame->ChangeState(target);
	}

	DisabledEvents.clear();
	if (UActor* actor = dynamic_cast<UActor*>(this))
		actor->AIEvents.clear();
	if (!target)
		return;

	Flags |= ObjectFlags::HasStateFrame;
	frame->GotoLabel(label);
	if (target != old)
		CallEvent(this, EventName::BeginState);
}
