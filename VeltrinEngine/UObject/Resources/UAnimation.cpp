/*
 * Loads and saves an animation object: a list of bones, then sequences, each holding its own
 * tracks of keys. The read and write helpers mirror each other field by field, so a change to one
 * side needs the same change in the other. For games with another body layout, loading keeps the
 * rest of the object as raw bytes and sets a flag, and saving follows that flag instead of asking
 * for the game again.
 */
#include "UObject/Resources/UAnimation.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Resources/MeshSerial.h"
#include "UObject/Level/UModelRecords.h"

namespace
{
	// "HP" and "Game" store an animation body of another layout.
	bool HasOwnAnimationBody(const GameLaunchInfo& game)
	{
		return IsHarryPotter(game) || IsGenericGameExecutable(game);
	}

	void ReadTrack(ObjectStream& stream, AnimationTrack& track)
	{
		track.Flags = stream.ReadInt32();
		// The count is an argument, so it is read from the stream before the first key. A key
		// takes 16 bytes, its floats at 4 bytes each.
		ReadRecords(stream, track.QuatKeys, stream.ReadIndex(), 16, [](ObjectStream& s, AnimationQuatKey& key) {
			for (float& value : key.Values)
				value = s.ReadFloat();
		});
		ReadVec3Records(stream, track.VectorKeys, stream.ReadIndex());
		ReadRecords(stream, track.TimeKeys, stream.ReadIndex(), 4, [](ObjectStream& s, float& key) { key = s.ReadFloat(); });
	}

	void WriteTrack(ObjectStreamWriter& writer, const AnimationTrack& track)
	{
		writer.WriteInt32(track.Flags);
		writer.WriteIndex(CountOf(track.QuatKeys));
		for (const AnimationQuatKey& key : track.QuatKeys)
		{
			for (float value : key.Values)
				writer.WriteFloat(value);
		}
		writer.WriteIndex(CountOf(track.VectorKeys));
		for (const vec3& key : track.VectorKeys)
			WriteVec3(writer, key);
		writer.WriteIndex(CountOf(track.TimeKeys));
		for (float key : track.TimeKeys)
			writer.WriteFloat(key);
	}

	// The shortest track: its flags and three empty counts.
	constexpr int64_t MinTrackSize = 4 + 3;
	// The shortest sequence: six scalars, two empty counts and an empty main track.
	constexpr int64_t MinSequenceSize = 24 + 2 + MinTrackSize;

	// The fixed part is 24 bytes: 12 for the vector, 4 for the scalar and 8 for the two integers.
	void ReadSequence(ObjectStream& stream, AnimationSequence& sequence)
	{
		sequence.Vector = ReadVec3(stream);
		sequence.Scalar = stream.ReadFloat();
		sequence.Int1 = stream.ReadInt32();
		sequence.Int2 = stream.ReadInt32();
		ReadRecords(stream, sequence.Indices, stream.ReadIndex(), 4, [](ObjectStream& s, int32_t& value) { value = s.ReadInt32(); });
		// An empty track still takes 7 bytes, 4 of flags and one for each zero count.
		ReadRecords(stream, sequence.Tracks, stream.ReadIndex(), MinTrackSize, ReadTrack);
		ReadTrack(stream, sequence.MainTrack);
	}

	void WriteSequence(ObjectStreamWriter& writer, const AnimationSequence& sequence)
	{
		WriteVec3(writer, sequence.Vector);
		writer.WriteFloat(sequence.Scalar);
		writer.WriteInt32(sequence.Int1);
		writer.WriteInt32(sequence.Int2);
		writer.WriteIndex(CountOf(sequence.Indices));
		for (int32_t value : sequence.Indices)
			writer.WriteInt32(value);
		writer.WriteIndex(CountOf(sequence.Tracks));
		for (const AnimationTrack& track : sequence.Tracks)
			WriteTrack(writer, track);
		WriteTrack(writer, sequence.MainTrack);
	}
}

void UAnimation::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	// After a failed base load the body is not read, and the bones and sequences stay as they
	// were.
	if (stream.Failed())
		return;
	if (HasOwnAnimationBody(MeshGame(stream.GetPackage())))
	{
		// Not interpreted, but kept, so that saving the package writes it back unchanged.
		KeptBytes = stream.ReadRemainingBytes();
		// A flag of its own, since the kept bytes may be empty: saving must then write nothing,
		// not two zero counts.
		KeptBody = true;
		return;
	}
	// A bone takes at least 9 bytes: one for the shortest name index and 4 for each word.
	ReadRecords(stream, AnimBones, stream.ReadIndex(), 9, [](ObjectStream& s, AnimationBone& bone) {
		bone.Name = s.ReadName();
		bone.Word1 = s.ReadInt32();
		bone.Word2 = s.ReadInt32();
	});
	ReadRecords(stream, Sequences, stream.ReadIndex(), MinSequenceSize, ReadSequence);
}

void UAnimation::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	if (KeptBody)
	{
		// Read as they are: a write access would copy them out of the mapping first.
		const MappedBytes& kept = KeptBytes;
		writer.WriteBytes(kept.data(), kept.size());
		return;
	}
	writer.WriteIndex(CountOf(AnimBones));
	for (const AnimationBone& bone : AnimBones)
	{
		writer.WriteName(bone.Name);
		writer.WriteInt32(bone.Word1);
		writer.WriteInt32(bone.Word2);
	}
	writer.WriteIndex(CountOf(Sequences));
	for (const AnimationSequence& sequence : Sequences)
		WriteSequence(writer, sequence);
}
