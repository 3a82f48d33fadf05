/*
 * Stores a script text as two integers, a length that counts a closing zero byte, and the bytes.
 * Load drops that zero again, so "abc" is written with length 4 and comes back as three
 * characters.
 */
#include "UObject/UTextBuffer.h"

#include "Compiler/ClassDebugInfo.h"
#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Utils/Exception.h"

UTextBuffer::~UTextBuffer() = default;

void UTextBuffer::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	Pos = stream.ReadInt32();
	Top = stream.ReadInt32();
	int32_t length = stream.ReadIndex();
	if (length <= 0)
		return;
	// Checked before the string is allocated, so a corrupt length cannot ask for a huge buffer.
	if (length > stream.BytesLeft())
		Exception::Throw("Unexpected end of file");
	std::string text(static_cast<size_t>(length), '\0');
	stream.ReadBytes(text.data(), length);
	if (text.back() == '\0')
		text.pop_back();
	Text = std::move(text);
}

void UTextBuffer::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	writer.WriteInt32(Pos);
	writer.WriteInt32(Top);
	writer.WriteIndex(static_cast<int32_t>(Text.size() + 1));
	writer.WriteBytes(Text.data(), Text.size());
	writer.WriteUInt8(0);
}
