/*
 * Calls engine natives directly as C++ functions and checks what they write to their out
 * arguments, what they log and which error text they raise. Out variables often start with a value
 * the native would not give, so an output left unwritten makes the test fail. Natives that read
 * script properties need the offsets of those properties; OneObjectProperty resolves one in a
 * shared record and puts the old value back at the end of the test. Other tests pass nullptr or
 * objects made with NewField. LogCount counts matching log lines, and ErrorOf returns the text of
 * the error a call raises.
 */
#include "Native/NCommandlet.h"
#include "Native/NGameInfo.h"
#include "Native/NLevelInfo.h"
#include "Native/NNavigationPoint.h"
#include "Native/NPawnPathNodeIterator.h"
#include "Native/NStatLog.h"
#include "Native/NStatLogFile.h"
#include "Native/NXEmitter.h"
#include "Native/NWarpZoneInfo.h"
#include "Native/NXParticleEmitter.h"

#include "NativeTestSupport.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UNavigationPoint.h"
#include "UObject/World/UPakPathNodeIterator.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UXParticleEmitter.h"
#include "UObject/World/UZoneInfo.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"
#include "VM/Iterator.h"
#include "VM/NativeFuncBinders.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
	// An object of engine class T whose script class has one object property, with the offset record field
	// resolved against it for the scope of the test.
	template<typename T>
	struct OneObjectProperty
	{
		// Saved copies the record before the body overwrites it, because Field refers to the
		// shared record itself. The order in the body matters: the offset exists only once Class
		// is built, and PropertyData must be set up from Class before an accessor such as XLevel()
		// or Pawn() reads through the offset.
		OneObjectProperty(const std::string& className, const std::string& propertyName, PropertyDataOffset& field)
			: Field(field), Saved(field)
		{
			Class = MakeClass(className, nullptr, { NewProperty<UObjectProperty>(propertyName) });
			Field = Class->GetPropertyDataOffset(NameString(propertyName));
			Object = GC::New<T>(NameString(className + "0"), Class, ObjectFlags::NoFlags);
			Object->PropertyData.Init(Class);
		}
		// Puts the shared record back, so that later tests do not use an offset belonging to this
		// test's own class.
		~OneObjectProperty() { Field = Saved; }

		PropertyDataOffset& Field;
		PropertyDataOffset Saved;
		UClass* Class = nullptr;
		T* Object = nullptr;
	};
}

TEST(GameInfoNatives, ParseKillMessageFillsThePlaceholders)
{
	struct Case
	{
		const char* Killer;
		const char* Template;
		const char* Message;
	};
	// A percent sign before an unknown character is dropped and that character is looked at
	// afresh, so in %%k the first sign goes and %k then becomes A. A percent sign that ends the
	// text stays, which is why %% gives one sign and 100% is unchanged. Placeholder letters must
	// be lower case.
	const Case cases[] = {
		{ "A", "%k killed %o with %w", "A killed B with C" },
		{ "A", "100%", "100%" },
		{ "A", "%%", "%" },
		{ "A", "%%k", "A" },
		{ "A", "%x", "x" },
		{ "A", "%K %O", "K O" },
		{ "A", "", "" },
		{ "%o", "%k", "%o" }, // inserted text is not scanned again
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Template);
		std::string result = "old";
		NGameInfo::ParseKillMessage(c.Killer, "B", "C", c.Template, result);
		EXPECT_EQ(result, c.Message);
		result = "old";
		NGameInfo::ParseKillMessage_227(c.Killer, "B", "C", c.Template, true, result);
		EXPECT_EQ(result, c.Message);
	}
	// The second variant ran for each of the eight rows, yet its message may appear a single time.
	EXPECT_EQ(LogCount("Unimplemented: GameInfo.ParseKillMessage() - U227 optional parameter bFemale"), 1u);
}

TEST(GameInfoNatives, ColorCodesAreNineCharactersAndStripWhole)
{
	std::string code;
	NGameInfo::MakeColorCode(Color(255, 128, 0, 255), code);
	EXPECT_EQ(code, "#ff8000ff");
	NGameInfo::MakeColorCode(Color(0, 0, 0, 0), code);
	EXPECT_EQ(code, "#00000000");

	// A code is the # and up to eight characters after it, with no test for hex digits, so
	// #abcdefgh goes too. In ##ff0000ffX the nine characters ##ff0000f are cut and fX remains; #12
	// is short and is cut up to the end of the text.
	const std::pair<std::string, std::string> cases[] = {
		{ "#ff0000ffRed", "Red" },
		{ "a#12", "a" },
		{ "##ff0000ffX", "fX" },
		{ "#ff8000ff", "" },
		{ "no code", "no code" },
		{ "x#123456789#abcdefgh!", "x9!" },
	};
	for (const auto& [text, stripped] : cases)
	{
		SCOPED_TRACE(text);
		std::string value = text;
		NGameInfo::StripColorCodes(value);
		EXPECT_EQ(value, stripped);
	}
}

TEST(GameInfoNatives, NetworkNumberAndTravelInventoryGiveTheirFixedAnswers)
{
	std::string number = "old";
	NGameInfo::GetNetworkNumber(nullptr, number);
	EXPECT_EQ(number, "0");
	NGameInfo::GetNetworkNumber_227(nullptr, number);
	EXPECT_EQ(number, "");
	EXPECT_EQ(LogCount("Unimplemented: GetNetworkNumber"), 1u);

	// With every bit set at the start, the answer False must clear bit 0x10 alone and leave the
	// others sharing the word: 0xffffffff becomes 0xffffffef.
	uint32_t word = 0xffffffff;
	BitfieldBool result(&word, 0x10);
	NGameInfo::LoadTravelInventory(nullptr, result);
	EXPECT_EQ(word, 0xffffffefu);
}

TEST(StatLogNatives, GiveFixedTextsAndCommandletMainLogsOnce)
{
	std::string text = "old";
	NStatLog::GetPlayerChecksum(nullptr, nullptr, text);
	EXPECT_EQ(text, "GetPlayerChecksum dummy value");
	NStatLog::GetGMTRef(nullptr, text);
	EXPECT_EQ(text, "GMTRef dummy value");
	NStatLog::GetMapFileName(nullptr, text);
	EXPECT_EQ(text, "StatLog.GetMapFileName dummy value");
	NStatLogFile::GetChecksum(nullptr, text);
	EXPECT_EQ(text, "0");

	int result = 7;
	NCommandlet::Main(nullptr, "anything", result);
	EXPECT_EQ(result, 0);
	result = 7;
	NCommandlet::Main(nullptr, "", result);
	EXPECT_EQ(result, 0);
	EXPECT_EQ(LogCount("Unimplemented: Commandlet.Main"), 1u);
}

TEST(WarpZoneNatives, WarpTurnsTheRotationWithTheVelocity)
{
	// The first vector is the origin, the other three are the axes. Warping takes the dot product
	// with each axis and then adds the origin: (10, 0, 0) gives (0, -10, 0), then (100, -10, 0).
	// The velocity is turned the same way but without the origin, and Roll passes through.
	const Coords frame = { { 100, 0, 0 }, { 0, 1, 0 }, { -1, 0, 0 }, { 0, 0, 1 } };
	vec3 location(10, 0, 0), velocity(1, 0, 0);
	Rotator rotation(0, 0, 123);
	UWarpZoneInfo::WarpThrough(frame, location, velocity, rotation);
	EXPECT_EQ(location, vec3(100, -10, 0));
	EXPECT_EQ(velocity, vec3(0, -1, 0));
	// Turned through the transpose, as first described, the rotation would come out as Yaw +16384, facing
	// away from where the actor moves; it follows the velocity instead.
	EXPECT_EQ(rotation, Rotator(0, -16384, 123));

	// The way back takes the origin off first, (100, -10, 0) to (0, -10, 0), and then sums the
	// axes weighted by the components: -10 times (-1, 0, 0) is (10, 0, 0).
	UWarpZoneInfo::UnWarpThrough(frame, location, velocity, rotation);
	EXPECT_EQ(location, vec3(10, 0, 0));
	EXPECT_EQ(velocity, vec3(1, 0, 0));
	EXPECT_EQ(rotation, Rotator(0, 0, 123));
}

TEST(WarpZoneNatives, PitchAndYawAreRecomputedFromTheForwardAxis)
{
	struct Case
	{
		Rotator In;
		Rotator Out;
	};
	// Through the identity frame the angles fold into Yaw -32768 .. 32768 and Pitch -16384 .. 16384; only
	// the low 16 bits of each angle count.
	const Case cases[] = {
		{ { 0, 16384, 5 }, { 0, 16384, 5 } },
		{ { 0, 49152, 0 }, { 0, -16384, 0 } },
		{ { 0, 65536 + 8192, 0 }, { 0, 8192, 0 } },
		{ { 24576, 0, 0 }, { 8192, 32768, 0 } },
		{ { -8192, -8192, 7 }, { -8192, -8192, 7 } },
	};
	// Pitch 24576 is 135 degrees, so the forward axis points up and backwards; read back, that is
	// 45 degrees up (8192) after a half turn (Yaw 32768). The trip through floating point may be
	// off by a unit, hence the tolerance of 1, while Roll must match exactly.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.In.Pitch << "," << c.In.Yaw);
		vec3 location(1, 2, 3), velocity(4, 5, 6);
		Rotator rotation = c.In;
		UWarpZoneInfo::WarpThrough(Coords::Unit(), location, velocity, rotation);
		EXPECT_EQ(location, vec3(1, 2, 3));
		EXPECT_EQ(velocity, vec3(4, 5, 6));
		EXPECT_NEAR(rotation.Pitch, c.Out.Pitch, 1);
		EXPECT_NEAR(rotation.Yaw, c.Out.Yaw, 1);
		EXPECT_EQ(rotation.Roll, c.Out.Roll);
	}

	// Zero axes send everything to the origin (Warp) or to zero (UnWarp), and the rotation to 0, 0.
	const Coords zero = { { 5, 6, 7 }, {}, {}, {} };
	vec3 location(1, 2, 3), velocity(4, 5, 6);
	Rotator rotation(1000, 2000, 3000);
	UWarpZoneInfo::WarpThrough(zero, location, velocity, rotation);
	EXPECT_EQ(location, vec3(5, 6, 7));
	EXPECT_EQ(velocity, vec3(0, 0, 0));
	EXPECT_EQ(rotation, Rotator(0, 0, 3000));
	UWarpZoneInfo::UnWarpThrough(zero, location, velocity, rotation);
	EXPECT_EQ(location, vec3(0, 0, 0));

	// A frame that gives no direction (NaN) still gives defined angles.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const Coords broken = { {}, { nan, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
	// The NaN in the first axis spoils the x component of the turned forward axis, and with it
	// both angles. Converting NaN to an integer is undefined in C++, so the test pins INT32_MIN as
	// the one accepted result.
	rotation = Rotator(0, 8192, 0);
	UWarpZoneInfo::WarpThrough(broken, location, velocity, rotation);
	EXPECT_EQ(rotation, Rotator(INT32_MIN, INT32_MIN, 0));
}

TEST(WarpZoneNatives, NeedsAWarpZoneToRunOn)
{
	vec3 location, velocity;
	Rotator rotation;
	EXPECT_EQ(ErrorOf([&] { NWarpZoneInfo::Warp(nullptr, location, velocity, rotation); }), "Accessed None");
}

TEST(NavigationPointNatives, DescribeSpecReadsOneEntryOfTheLevelsTable)
{
	OneObjectProperty<UActor> actor("SpecActor", "XLevel", PropOffsets_Actor.XLevel);
	UObject* start = NewField<UNavigationPoint>("Start");
	UObject* end = NewField<UNavigationPoint>("End");
	struct Outputs
	{
		// Markers the native would not produce: null and 0 in the checks below then prove that the
		// outputs were written. The pointer value 1 must never be followed.
		UObject* Start = reinterpret_cast<UObject*>(1);
		UObject* End = reinterpret_cast<UObject*>(1);
		int Flags = -1;
		int Distance = -1;
	};
	auto describe = [&](int index) {
		Outputs out;
		NNavigationPoint::describeSpec(actor.Object, index, out.Start, out.End, out.Flags, out.Distance);
		return out;
	};

	// Without a level (XLevel None) nothing is read.
	Outputs none = describe(0);
	EXPECT_EQ(none.Start, nullptr);
	EXPECT_EQ(none.Distance, 0);

	ULevel* level = NewField<ULevel>("MyLevel");
	ReachSpec reach;
	reach.Distance = 320;
	reach.Start = static_cast<UNavigationPoint*>(start);
	reach.End = static_cast<UNavigationPoint*>(end);
	reach.SpecFlags = 0x21;
	level->ReachSpecs.push_back(reach);
	actor.Object->XLevel() = level;

	Outputs found = describe(0);
	EXPECT_EQ(found.Start, start);
	EXPECT_EQ(found.End, end);
	EXPECT_EQ(found.Flags, 0x21);
	EXPECT_EQ(found.Distance, 320);
	// The table has one entry, so 1 is the first index past its end. A bad index resets the four
	// outputs and raises no error.
	for (int index : { -1, 1, 1000000 })
	{
		SCOPED_TRACE(index);
		Outputs outside = describe(index);
		EXPECT_EQ(outside.Start, nullptr);
		EXPECT_EQ(outside.End, nullptr);
		EXPECT_EQ(outside.Flags, 0);
		EXPECT_EQ(outside.Distance, 0);
	}

	UObject* notAnActor = MakeObject(MakeClass("NotAnActor", nullptr, {}), "Plain0");
	EXPECT_EQ(ErrorOf([&] { NNavigationPoint::describeSpec(notAnActor, 0, found.Start, found.End, found.Flags, found.Distance); }),
		"Could not cast object Plain0 (class NotAnActor) to Actor");
}

TEST(PathNodeIteratorNatives, SetPawnKeepsOnlyPawns)
{
	OneObjectProperty<UPakPawnPathNodeIterator> iterator("PawnIterator", "Pawn", PropOffsets_PawnPathNodeIterator.Pawn);
	UObject* pawn = NewField<UPawn>("Pawn0");
	NPawnPathNodeIterator::SetPawn(iterator.Object, pawn);
	EXPECT_EQ(iterator.Object->Pawn(), pawn);
	UObject* none = nullptr;
	NPawnPathNodeIterator::SetPawn(iterator.Object, none);
	EXPECT_EQ(iterator.Object->Pawn(), nullptr);

	// NewField objects have no script class, hence "class None" in the message; the check goes by
	// the C++ type.
	UObject* actor = NewField<UActor>("Actor0");
	EXPECT_EQ(ErrorOf([&] { NPawnPathNodeIterator::SetPawn(iterator.Object, actor); }),
		"Could not cast object Actor0 (class None) to Pawn");
	UObject* other = MakeObject(MakeClass("NotAnIterator", nullptr, {}), "Plain1");
	EXPECT_EQ(ErrorOf([&] { NPawnPathNodeIterator::SetPawn(other, pawn); }),
		"Could not cast object Plain1 (class NotAnIterator) to PakPawnPathNodeIterator");
}

TEST(EmitterNatives, TakeOnlyEmittersAndReportOnce)
{
	// Calling through the invoker sends each argument through the conversion from a script value,
	// which a direct C++ call would skip. An emitter, None and an empty value are accepted; an
	// object of another type or an int is an error.
	NativeFuncInvoker spawn = NativeBinding::WithoutObject(&NXEmitter::SpawnParticles);
	auto call = [&](ExpressionValue first) {
		ExpressionValue args[2] = { std::move(first), ExpressionValue::IntValue(3) };
		spawn(nullptr, args);
	};
	call(ExpressionValue::ObjectValue(NewField<UXEmitter>("Emitter0")));
	call(ExpressionValue::ObjectValue(nullptr));
	call({});
	EXPECT_EQ(LogCount("Unimplemented: XEmitter.SpawnParticles() [U227]"), 1u);
	EXPECT_EQ(ErrorOf([&] { call(ExpressionValue::ObjectValue(NewField<UXParticleEmitter>("Particles0"))); }),
		"Could not cast object Particles0 (class None) to XEmitter");
	EXPECT_EQ(ErrorOf([&] { call(ExpressionValue::IntValue(1)); }), "Not an object value");

	for (int i = 0; i < 3; i++)
		NXEmitter::Kill(nullptr);
	EXPECT_EQ(LogCount("Unimplemented: XEmitter.Kill() [U227]"), 1u);
}

TEST(EmitterNatives, AllParticlesStartsALoopThatEndsAtOnce)
{
	UObject* particle = NewField<UActor>("KeptValue");
	NXParticleEmitter::AllParticles(nullptr, particle);
	// The native hands its loop over through the static pointer Frame::CreatedIterator. The test
	// takes ownership and clears the pointer before the assertion can leave the function, so
	// nothing later finds an iterator that was already deleted.
	std::unique_ptr<Iterator> iterator(Frame::CreatedIterator);
	Frame::CreatedIterator = nullptr;
	ASSERT_TRUE(iterator);
	EXPECT_FALSE(iterator->Next());
	EXPECT_EQ(particle->Name.ToString(), "KeptValue");
}

TEST(LevelInfoNatives, UrlTextsComeFromTheLevelsUrl)
{
	ULevelInfo* level = NewField<ULevelInfo>("LevelInfo0");
	std::string text = "old";
	// With an untouched URL the host is empty, and the colon and port are written all the same.
	NLevelInfo::GetAddressURL(level, text);
	EXPECT_EQ(text, ":7777");
	level->LevelURL.Host = "example.org";
	level->LevelURL.Port = 7778;
	NLevelInfo::GetAddressURL(level, text);
	EXPECT_EQ(text, "example.org:7778");
	NLevelInfo::GetLocalURL(level, text);
	EXPECT_EQ(text, level->LevelURL.ToString());
	EXPECT_EQ(ErrorOf([&] { NLevelInfo::GetLocalURL(nullptr, text); }), "Accessed None");

	UObject* result = level;
	NLevelInfo::AllocateObj(nullptr, nullptr, result);
	EXPECT_EQ(result, nullptr);
}
