/*
 * Reads and writes a level's part of a map and reports the objects it refers to. Load and Save
 * mirror each other field by field, base class first, so a change to one needs the same change in
 * the other. The marking methods pass the list head through each call and return the new one.
 * Trailer data is kept as read so that saving can reproduce it.
 */
#include "UObject/Level/ULevel.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/World/UActor.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/World/UNavigationPoint.h"

void ULevelBase::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	// A second copy of the count follows the count; loading goes by the first.
	int32_t actorCount = stream.ReadInt32();
	stream.ReadInt32();
	// The array's size during the read is the position being filled. Null entries keep their
	// place: for actor, null, actor, the last gets ActorIndex 2.
	ReadRecords(stream, Actors, actorCount, 1, [this](ObjectStream& s, UActor*& actor) {
		actor = s.ReadObject<UActor>();
		if (actor)
			actor->ActorIndex = static_cast<int32_t>(Actors.size());
	});

	// The stored order differs from the order of the struct's members: the portal precedes the
	// options, and the two integers come last.
	MapURL.Protocol = stream.ReadString();
	MapURL.Host = stream.ReadString();
	MapURL.Map = stream.ReadString();
	MapURL.Portal = stream.ReadString();
	ReadRecords(stream, MapURL.Options, stream.ReadIndex(), 1, [](ObjectStream& s, std::string& option) { option = s.ReadString(); });
	MapURL.Port = stream.ReadInt32();
	MapURL.Extra = stream.ReadInt32();
}

void ULevelBase::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	writer.WriteInt32(CountOf(Actors));
	// Written twice because Load reads two counts before the actors.
	writer.WriteInt32(CountOf(Actors));
	for (UActor* actor : Actors)
		writer.WriteObject(actor);
	writer.WriteString(MapURL.Protocol);
	writer.WriteString(MapURL.Host);
	writer.WriteString(MapURL.Map);
	writer.WriteString(MapURL.Portal);
	writer.WriteIndex(CountOf(MapURL.Options));
	for (const std::string& option : MapURL.Options)
		writer.WriteString(option);
	writer.WriteInt32(MapURL.Port);
	writer.WriteInt32(MapURL.Extra);
}

GCHeader* ULevelBase::MarkReferences(GCHeader* markList)
{
	markList = UObject::MarkReferences(markList);
	for (UActor* actor : Actors)
		markList = GC::Mark(actor, markList);
	return markList;
}

void ULevel::Load(ObjectStream& stream)
{
	ULevelBase::Load(stream);
	// After a failed base load the stream position means nothing, so the model, paths and trailer
	// keep their defaults.
	if (stream.Failed())
		return;
	// The model is complete before anything else of the level is used.
	Model = stream.ReadObject<UModel>();
	if (Model)
		Model->LoadNow();
	// 19 is the least a stored path takes: four 4-byte integers, two references of at least one
	// byte each and the flag byte.
	ReadRecords(stream, ReachSpecs, stream.ReadIndex(), 19, [](ObjectStream& s, ReachSpec& spec) {
		spec.Distance = s.ReadInt32();
		spec.Start = s.ReadObject<UNavigationPoint>();
		spec.End = s.ReadObject<UNavigationPoint>();
		spec.ValueA = s.ReadInt32();
		spec.ValueB = s.ReadInt32();
		spec.SpecFlags = s.ReadInt32();
		spec.FlagByte = s.ReadUInt8();
	});
	// An export that ends with its paths has no trailer; one too short for the fixed fields keeps its bytes.
	if (stream.BytesLeft() >= LevelTrailer::MinFieldsSize)
	{
		// Save tests this flag to repeat the same layout. The limit is 4 + 1 + 16 = 21 bytes: with
		// 20 left the flag stays false and those 20 go to KeptBytes.
		Trailer.HasFields = true;
		Trailer.SavedTime = stream.ReadFloat();
		Trailer.KeptObject = stream.ReadObject();
		for (UObject*& block : Trailer.TextBlocks)
			block = stream.ReadObject();
	}
	// Must stay the last read, as it takes whatever is left of the export.
	Trailer.KeptBytes = stream.ReadRemainingBytes();
}

void ULevel::Save(ObjectStreamWriter& writer)
{
	ULevelBase::Save(writer);
	writer.WriteObject(Model);
	writer.WriteIndex(CountOf(ReachSpecs));
	for (const ReachSpec& spec : ReachSpecs)
	{
		writer.WriteInt32(spec.Distance);
		writer.WriteObject(spec.Start);
		writer.WriteObject(spec.End);
		writer.WriteInt32(spec.ValueA);
		writer.WriteInt32(spec.ValueB);
		writer.WriteInt32(spec.SpecFlags);
		writer.WriteUInt8(spec.FlagByte);
	}
	if (Trailer.HasFields)
	{
		writer.WriteFloat(Trailer.SavedTime);
		writer.WriteObject(Trailer.KeptObject);
		for (UObject* block : Trailer.TextBlocks)
			writer.WriteObject(block);
	}
	// Read as they are: a write access would copy them out of the mapping first.
	const MappedBytes& kept = Trailer.KeptBytes;
	writer.WriteBytes(kept.data(), kept.size());
}

GCHeader* ULevel::MarkReferences(GCHeader* markList)
{
	markList = ULevelBase::MarkReferences(markList);
	markList = GC::Mark(Model, markList);
	for (const ReachSpec& spec : ReachSpecs)
	{
		markList = GC::Mark(spec.Start, markList);
		markList = GC::Mark(spec.End, markList);
	}
	// Save writes references to the trailer's objects, so they have to stay alive as long as the
	// level does.
	markList = GC::Mark(Trailer.KeptObject, markList);
	for (UObject* block : Trailer.TextBlocks)
		markList = GC::Mark(block, markList);
	return markList;
}

void ULevel::InitRuntime(ULevelInfo* levelInfo)
{
	Hash.Init(levelInfo, this);
}

ReachSpec ULevel::DescribeSpec(int32_t index) const
{
	// The negative test comes first because the cast would turn -1 into a huge unsigned value.
	if (index < 0 || static_cast<uint64_t>(index) >= ReachSpecs.size())
		return ReachSpec();
	// Returned by value, so a caller's changes do not reach the level's list.
	return ReachSpecs[static_cast<uint64_t>(index)];
}
