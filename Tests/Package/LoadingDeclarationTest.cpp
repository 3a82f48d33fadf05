#include "Package/PackageTestSupport.h"
#include "Support/MemoryStreams.h"

#include "UObject/UConst.h"
#include "UObject/UEnum.h"
#include "UObject/UFunction.h"
#include "UObject/UTextBuffer.h"

// Declarations read from an export's bytes and written back. The packages have no manager, so every
// reference in these exports is 0; the names are numbered as the test writer numbers them, so a
// declaration saved again gives the same bytes.
namespace
{
	template<typename T>
	T* LoadFrom(Package* package, const std::vector<uint8_t>& bytes, int64_t* bytesLeft = nullptr)
	{
		T* object = GC::New<T>(NameString("Decl"), nullptr, ObjectFlags::NoFlags);
		std::unique_ptr<ObjectStream> stream = StreamOver(package, bytes);
		object->Load(*stream);
		if (bytesLeft)
			*bytesLeft = stream->BytesLeft();
		return object;
	}

	template<typename T>
	std::vector<uint8_t> SaveOf(T* object, int version)
	{
		WriterFixture writer(version);
		writer.Tables.GetNameIndex(NameString("Fn"));
		object->Save(writer.Writer);
		return writer.Take();
	}

	// The object part (no tags), the field part and the struct part of a struct named Fn without code.
	ByteWriter StructHead()
	{
		ByteWriter out;
		out.Index(0); // None: no tagged values
		out.Index(0); // SuperField
		out.Index(0); // Next
		out.Index(0); // ScriptText
		out.Index(0); // Children
		out.Index(1); // FriendlyName Fn
		out.I32(12);  // Line
		out.I32(34);  // TextPos
		out.I32(0);   // ScriptSize
		return out;
	}
}

TEST(LoadingDeclarationTest, FunctionFieldsFollowTheFileVersion)
{
	struct Case
	{
		int Version;
		uint32_t Flags;
		size_t Bytes; // after the struct part
	};
	const Case cases[] = { { 63, 0, 12 }, { 63, 0x40, 14 }, { 64, 0, 7 }, { 64, 0x40, 9 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Version) + " flags " + std::to_string(c.Flags));
		ByteWriter out = StructHead();
		size_t head = out.Size();
		if (c.Version <= 63)
			out.U16(0x1111);
		out.U16(0x8001); // NativeIndex
		if (c.Version <= 63)
			out.U8(0x22);
		out.U8(0x33);
		if (c.Version <= 63)
			out.U16(0x4444);
		out.U32(c.Flags);
		if (c.Flags & 0x40)
			out.U16(0x5555);
		ASSERT_EQ(out.Size() - head, c.Bytes);

		Package* package = MakeMemoryPackage(c.Version, { "None", "Fn" });
		int64_t left = -1;
		UFunction* function = LoadFrom<UFunction>(package, out.Bytes, &left);
		EXPECT_EQ(left, 0);
		EXPECT_EQ(function->NativeIndex, 0x8001u);
		EXPECT_EQ(function->OperatorPrecedence, 0x33);
		EXPECT_EQ(function->PreNativeWord, c.Version <= 63 ? 0x1111u : 0u);
		EXPECT_EQ(function->ReplicationOffset, c.Flags & 0x40 ? 0x5555 : 0);
		EXPECT_EQ(function->Line, 12);
		EXPECT_EQ(function->FriendlyName.ToString(), "Fn");
		EXPECT_EQ(SaveOf(function, c.Version), out.Bytes);
	}
}

TEST(LoadingDeclarationTest, NativeFunctionsHoldTheirLocalsAsScriptValues)
{
	ByteWriter out = StructHead();
	out.U16(0);
	out.U8(0);
	out.U32(0x400);
	UFunction* function = LoadFrom<UFunction>(MakeMemoryPackage(69, { "None", "Fn" }), out.Bytes);
	EXPECT_TRUE(function->NativeLocals);
	EXPECT_EQ(function->Alignment, 8u);
	EXPECT_EQ(function->StructSize, 0u);
}

TEST(LoadingDeclarationTest, StructsNeedAFriendlyName)
{
	ByteWriter out = StructHead();
	out.Bytes[5] = 0; // FriendlyName None
	Package* package = MakeMemoryPackage(69, { "None", "Fn" });
	EXPECT_EQ(ErrorOf([&] { LoadFrom<UStruct>(package, out.Bytes); }), "Struct FriendlyName must not be None");
	// Code whose tokens overrun the stored script size: an int constant is five bytes.
	for (uint8_t scriptSize : { 1, 5 })
	{
		ByteWriter code = StructHead();
		code.Bytes[code.Size() - 4] = scriptSize;
		code.U8(0x1D);
		code.I32(7);
		std::string error = ErrorOf([&] { LoadFrom<UStruct>(package, code.Bytes); });
		EXPECT_EQ(error, scriptSize == 5 ? "" : "Bytecode load failed");
	}
}

TEST(LoadingDeclarationTest, EnumsReadOnlyPositiveCounts)
{
	Package* package = MakeMemoryPackage(69, { "None", "Fn", "Red", "Green" });
	for (int32_t count : { 0, -3 })
	{
		ByteWriter out;
		out.Index(0);
		out.Index(0);
		out.Index(0);
		out.Index(count);
		int64_t left = -1;
		EXPECT_TRUE(LoadFrom<UEnum>(package, out.Bytes, &left)->ElementNames.empty());
		EXPECT_EQ(left, 0);
	}
	ByteWriter out;
	out.Index(0);
	out.Index(0);
	out.Index(0);
	out.Index(2);
	out.Index(2);
	out.Index(3);
	UEnum* colours = LoadFrom<UEnum>(package, out.Bytes);
	ASSERT_EQ(colours->ElementNames.size(), 2u);
	EXPECT_EQ(colours->ElementNames[1].ToString(), "Green");
	WriterFixture writer;
	colours->Save(writer.Writer);
	std::vector<uint8_t> saved = writer.Take();
	EXPECT_EQ(saved.size(), out.Size());
	EXPECT_EQ(writer.Tables.Names, (std::vector<std::string> { "None", "Red", "Green" }));
}

TEST(LoadingDeclarationTest, ConstantsAndTextBuffersKeepTheirTextExactly)
{
	Package* package = MakeMemoryPackage(69);
	ByteWriter constant;
	constant.Index(0);
	constant.Index(0);
	constant.Index(0);
	constant.String("0x10 + 2", 69);
	UConst* value = LoadFrom<UConst>(package, constant.Bytes);
	EXPECT_EQ(value->Value, "0x10 + 2");
	EXPECT_EQ(SaveOf(value, 69), constant.Bytes);

	ByteWriter text;
	text.Index(0);
	text.I32(5);
	text.I32(7);
	text.Index(6);
	text.Append("class\0", 6);
	UTextBuffer* buffer = LoadFrom<UTextBuffer>(package, text.Bytes);
	EXPECT_EQ(buffer->Text, "class");
	EXPECT_EQ(buffer->Top, 7);
	EXPECT_EQ(SaveOf(buffer, 69), text.Bytes);

	ByteWriter empty;
	empty.Index(0);
	empty.I32(0);
	empty.I32(0);
	empty.Index(0);
	EXPECT_EQ(LoadFrom<UTextBuffer>(package, empty.Bytes)->Text, "");

	// A length beyond the export fails before anything is allocated for it.
	ByteWriter damaged;
	damaged.Index(0);
	damaged.I32(0);
	damaged.I32(0);
	damaged.Index(0x7FFFFFF);
	EXPECT_EQ(ErrorOf([&] { LoadFrom<UTextBuffer>(package, damaged.Bytes); }), "Unexpected end of file");
}
