/*
 * Builds native objects through the factories of the class list and checks the values their
 * members hold straight after construction. One registry, filled on first use, serves the whole
 * suite. The first test walks its entries and applies the checks that fit each object's C++ type,
 * while the others build chosen classes through Create and look at members particular to them. One
 * UDP link is destroyed by hand to see its descriptor close. The last test runs in a child
 * process, because it uses up the file descriptors.
 */
#include "UObject/NativeClassList.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/UClient.h"
#include "UObject/Extension/UFlag.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Extension/UListWindow.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/UTextWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/Network/UVeltrinNetworkDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace
{
	// Every class of the list, whatever the game.
	const NativeClasses& AllClasses()
	{
		// A function-local static runs the lambda on the first call only, so the tests share one
		// filled registry and the returned reference stays valid until the program ends.
		static const NativeClasses registry = [] {
			NativeClasses all;
			// Both ends are included, and the cast from int relies on the steps having consecutive
			// values from Core to RMusicPlayer. A step placed after RMusicPlayer is outside the
			// loop.
			for (int step = int(NativeClassStep::Core); step <= int(NativeClassStep::RMusicPlayer); step++)
				RegisterNativeClassRows(all, GetNativeClassRows(NativeClassStep(step)));
			return all;
		}();
		return registry;
	}

	// Makes a fresh class with no base, then has the registry build the object under the class
	// name plus a 0, so "FireTexture" gives "FireTexture0". If the object is not a T the cast
	// yields null; EXPECT_NE records that but does not stop the test, and the null is returned.
	template<typename T>
	T* Create(const char* className)
	{
		UClass* cls = GC::New<UClass>(NameString(className), nullptr, ObjectFlags::NoFlags);
		UObject* object = AllClasses().NewObject(NameString(std::string(className) + "0"), cls, ObjectFlags::NoFlags);
		T* typed = dynamic_cast<T*>(object);
		EXPECT_NE(typed, nullptr) << className;
		return typed;
	}

	// Takes the base type, so one set of checks covers an actor of whatever subclass; the walk
	// over the list and the link test both call it. EXPECT rather than ASSERT lets a single run
	// report each member that differs.
	void ExpectActorDefaults(const UActor& a)
	{
		EXPECT_TRUE(a.AIEvents.empty());
		EXPECT_TRUE(a.AIEventCallbacks.empty());
		EXPECT_FALSE(a.InCollisionHash);
		EXPECT_EQ(a.CollisionQueryMark, -1);
		EXPECT_EQ(a.LightChangedStamp, -1);
		EXPECT_EQ(a.LightCheckedStamp, -1);
		EXPECT_EQ(a.LightGatherMark, -1);
		EXPECT_EQ(a.RenderMark, -1);
		EXPECT_EQ(a.ActorIndex, -1);
		// An empty list marked dirty is distinct from a gathered list that found no lights.
		EXPECT_TRUE(a.ActorLightsDirty);
		EXPECT_TRUE(a.ActorLights.empty());
		// The box counts as valid although both corners are at the origin, so a test of IsValid
		// alone sees a zero-sized box, not a missing one.
		EXPECT_EQ(a.RenderBounds.IsValid, 1);
		EXPECT_EQ(a.RenderBounds.Min, vec3());
		EXPECT_EQ(a.RenderBounds.Max, vec3());
		EXPECT_EQ(a.LinkedNode, nullptr);
		EXPECT_EQ(a.PrevInNode, nullptr);
		EXPECT_EQ(a.NextInNode, nullptr);
		for (const AnimFrameCache& frames : a.AnimFrames)
		{
			EXPECT_EQ(frames.FrameOffsetA, 0);
			EXPECT_EQ(frames.FrameOffsetB, 0);
			EXPECT_EQ(frames.Alpha, -1.0f);
		}
		EXPECT_EQ(a.SleepTimeLeft, 0.0f);
		EXPECT_TRUE(a.ChildActors.empty());
		EXPECT_TRUE(a.BasedActors.empty());
		EXPECT_FALSE(a.OnLadder);
	}

	// The script value type each property class's values have.
	const std::map<std::string, ExpressionValueType> PropertyValueTypes = {
		{ "Property", ExpressionValueType::Nothing },
		{ "AnyProperty", ExpressionValueType::Nothing },
		{ "PointerProperty", ExpressionValueType::Nothing },
		{ "FixedArrayProperty", ExpressionValueType::Nothing },
		{ "MapProperty", ExpressionValueType::Nothing },
		{ "ByteProperty", ExpressionValueType::Byte },
		{ "IntProperty", ExpressionValueType::Int },
		{ "BoolProperty", ExpressionValueType::Bool },
		{ "FloatProperty", ExpressionValueType::Float },
		{ "ObjectProperty", ExpressionValueType::Object },
		{ "ClassProperty", ExpressionValueType::Object },
		{ "StrProperty", ExpressionValueType::String },
		{ "StringProperty", ExpressionValueType::String },
		{ "NameProperty", ExpressionValueType::Name },
		{ "StructProperty", ExpressionValueType::Struct },
		{ "ArrayProperty", ExpressionValueType::Array },
	};
}

// Every factory of the list builds one object on the heap, carrying the requested class, and the
// members that start a behaviour hold their starting values in every class that has them.
TEST(ConstructionDefaultsTest, EveryListedClassBuildsWithItsStartingValues)
{
	size_t properties = 0;
	for (const auto& [key, entry] : AllClasses().GetEntries())
	{
		std::string className = entry.ClassName.ToString();
		SCOPED_TRACE(className);
		UClass* cls = GC::New<UClass>(entry.ClassName, nullptr, ObjectFlags::NoFlags);

		// The class object is made before this reading, so the difference counts only what the
		// factory allocates.
		GC::Stats before = GC::GetStats();
		// The factory is called directly, not through NewObject. Native is passed because the
		// class was made with NoFlags: the flag check below can then tell the caller's flags from
		// the class's.
		UObject* object = entry.Factory(NameString(className + "0"), cls, ObjectFlags::Native);
		GC::Stats after = GC::GetStats();
		ASSERT_NE(object, nullptr);
		// Exactly one: a constructor that allocated a second collected object would give a
		// difference of 2.
		EXPECT_EQ(after.ObjectCount, before.ObjectCount + 1);
		// Holds only while new objects go to the front of the collector's list.
		EXPECT_EQ(GC::GetObjects()->Object(), object);

		EXPECT_EQ(object->Name.ToString(), className + "0");
		// A class object has no class of its own: what it is given becomes its base.
		if (auto* classObject = dynamic_cast<UClass*>(object))
		{
			EXPECT_EQ(classObject->BaseStruct, cls);
		}
		else
		{
			EXPECT_EQ(object->Class, cls);
		}
		EXPECT_EQ(object->Flags, ObjectFlags::Native);
		EXPECT_EQ(object->Package, nullptr);
		EXPECT_EQ(object->PropertyData.Size, 0u);
		EXPECT_EQ(object->StateFrame, nullptr);

		// These blocks are not alternatives. An object goes through each one whose type it has, so
		// a class deriving from several of the types is checked against all of them, and a failed
		// cast gives null and skips the block.
		if (auto* actor = dynamic_cast<UActor*>(object))
			ExpectActorDefaults(*actor);
		if (auto* property = dynamic_cast<UProperty*>(object))
		{
			properties++;
			EXPECT_EQ(property->ArrayDim, 1);
			EXPECT_EQ(property->BitfieldMask, 1u);
			EXPECT_EQ(property->DataOffset, 0u);
			// A property class without a row in the table ends the test here; at() on the next
			// line would throw for it.
			ASSERT_TRUE(PropertyValueTypes.count(className));
			EXPECT_EQ(property->ValueType, PropertyValueTypes.at(className));
		}
		if (auto* primitive = dynamic_cast<UPrimitive*>(object))
		{
			EXPECT_EQ(primitive->Bounds.IsValid, 1);
		}
		if (auto* mesh = dynamic_cast<UMesh*>(object))
		{
			EXPECT_EQ(mesh->MeshBounds.IsValid, 1);
		}
		if (auto* texture = dynamic_cast<UTexture*>(object))
		{
			// Starting at -1 keeps the first frame distinct even if frames are counted from 0.
			EXPECT_EQ(texture->UpdateFrame, -1);
			EXPECT_FALSE(texture->Primed);
			EXPECT_FALSE(texture->TextureChanged);
		}
		if (auto* window = dynamic_cast<UWindow*>(object))
		{
			EXPECT_TRUE(window->NeedsWindowReady);
			EXPECT_EQ(window->NextTimerId, 0);
			EXPECT_TRUE(window->Timers.empty());
		}
		// A UClass is a UStruct as well, and it was given a base by the factory, so the second
		// cast keeps classes out and only other structs must start empty.
		if (auto* structure = dynamic_cast<UStruct*>(object); structure && !dynamic_cast<UClass*>(object))
		{
			EXPECT_EQ(structure->Alignment, 1u);
			EXPECT_EQ(structure->StructSize, 0u);
		}
	}
	// With the lookup in the loop this matches table and list both ways: each property object had
	// a row, and 16 objects for 16 rows leave no row without a class, provided no class name
	// repeats.
	EXPECT_EQ(properties, PropertyValueTypes.size());
}

TEST(ConstructionDefaultsTest, ProceduralTexturesStartUnbuilt)
{
	UFireTexture* fire = Create<UFireTexture>("FireTexture");
	// The table is all zeros while its heat is -1, so the zeros do not pass for a table computed
	// at heat 0.
	EXPECT_EQ(fire->FadeTableHeat, -1);
	for (uint8_t entry : fire->FadeTable)
		EXPECT_EQ(entry, 0);
	EXPECT_EQ(Create<UScriptedTexture>("ScriptedTexture")->LastRenderTime, -1.0);
	EXPECT_EQ(Create<UWaveTexture>("WaveTexture")->CurrentBuffer, 0);
}

TEST(ConstructionDefaultsTest, DeviceObjectsStartWithTheirSettings)
{
	UVeltrinRenderDevice* render = Create<UVeltrinRenderDevice>("VeltrinRenderDevice");
	// Create names the class without a package, so the Engine prefix here and in the class strings
	// cannot come from the name it passes.
	EXPECT_EQ(render->FullClassName, "Engine.VeltrinRenderDevice");
	// One expectation covers five switches: a failure says that at least one is off, not which.
	EXPECT_TRUE(render->Translucency && render->VolumetricLighting && render->ShinySurfaces && render->Coronas && render->HighDetailActors);
	EXPECT_EQ(render->GetPropertyAsString("Class"), "class'Engine.VeltrinRenderDevice'");

	// The property name is in lower case here and capitalised for the render and audio devices;
	// either spelling must give the quoted class path.
	EXPECT_EQ(Create<UVeltrinNetworkDevice>("VeltrinNetworkDevice")->GetPropertyAsString("class"), "class'Engine.VeltrinNetworkDevice'");

	UVeltrinAudioDevice* audio = Create<UVeltrinAudioDevice>("VeltrinAudioDevice");
	EXPECT_EQ(audio->GetPropertyAsString("Class"), "class'Engine.VeltrinAudioDevice'");
	EXPECT_EQ(audio->AudioViewport, nullptr);
	EXPECT_EQ(audio->OutputDevice, nullptr);
	EXPECT_EQ(audio->CurrentSong, nullptr);
	EXPECT_EQ(audio->CurrentSongSection, 255);
	EXPECT_EQ(audio->NextSoundId - 1, 134217726);
	EXPECT_EQ(audio->MusicVolume, 160);
	EXPECT_EQ(audio->SoundVolume, 200);
	EXPECT_EQ(audio->SpeechVolume, 200);
	EXPECT_EQ(audio->OutputRate, 44100);
	EXPECT_EQ(audio->Channels, 16);
	EXPECT_EQ(audio->Latency, 40);
	// 0.7 has no exact binary form, so this comparison tolerates a difference of a few last-place
	// units.
	EXPECT_FLOAT_EQ(audio->AmbientFactor, 0.7f);
	EXPECT_FALSE(audio->UseCDMusic || audio->LowSoundQuality || audio->ReverseStereo);
	EXPECT_TRUE(audio->UseFilter && audio->UseSurround && audio->UseStereo && audio->UseDigitalMusic && audio->UseSpatial &&
		audio->UseReverb && audio->Use3dHardware);

	UVeltrinClient* client = Create<UVeltrinClient>("VeltrinClient");
	EXPECT_EQ(client->WindowedViewportX, 1920);
	EXPECT_EQ(client->WindowedViewportY, 1080);
	EXPECT_EQ(client->TextureDetail, "High");
	EXPECT_TRUE(Create<UViewport>("Viewport")->Active);
}

TEST(ConstructionDefaultsTest, LevelInfoStartsWithTheDefaultURL)
{
	ULevelInfo* info = Create<ULevelInfo>("LevelInfo");
	const URL& url = info->LevelURL;
	URL defaults;
	EXPECT_EQ(url.Protocol, "unreal");
	// Compared with a default-built URL instead of a literal, so this line follows a change of
	// that default, while the literals around it pin exact values.
	EXPECT_EQ(url.ProtocolDescription, defaults.ProtocolDescription);
	EXPECT_EQ(url.Name, "Player");
	EXPECT_EQ(url.Map, "Index.unr");
	EXPECT_EQ(url.Host, "");
	EXPECT_EQ(url.Portal, "");
	EXPECT_EQ(url.MapExtension, "unr");
	EXPECT_EQ(url.SaveExtension, "usa");
	EXPECT_EQ(url.Port, 7777);
	EXPECT_TRUE(url.Options.empty());
	EXPECT_EQ(info->ActorIndex, -1);
}

TEST(ConstructionDefaultsTest, WindowMembersStartAsTheWindowCodeExpects)
{
	UListWindow* list = Create<UListWindow>("ListWindow");
	EXPECT_EQ(list->NextRowId, 1);
	EXPECT_TRUE(list->ColumnsNeedExpanding);
	EXPECT_EQ(list->HighlightTextColor, Color(255, 255, 255, 255));

	UCheckboxWindow* checkbox = Create<UCheckboxWindow>("CheckboxWindow");
	EXPECT_FALSE(checkbox->ToggleState);
	// The whole array is checked, not only the look of the state the box starts in.
	for (const ButtonStateAppearance& look : checkbox->StateAppearances)
	{
		EXPECT_EQ(look.ButtonColor, Color(255, 255, 255, 255));
		EXPECT_EQ(look.TextColor, Color(255, 255, 255, 255));
		EXPECT_EQ(look.Texture, nullptr);
	}

	UGC* gc = Create<UGC>("GC");
	EXPECT_EQ(gc->ClipRect.Left, 0.0f);
	EXPECT_EQ(gc->ClipRect.Bottom, 0.0f);
	EXPECT_TRUE(gc->ClipStack.empty());
	EXPECT_FALSE(Create<URootWindow>("RootWindow")->RenderViewportSet);
}

TEST(ConstructionDefaultsTest, FlagBaseHandsOutIteratorIdsFromOne)
{
	UFlagBase* flags = Create<UFlagBase>("FlagBase");
	EXPECT_EQ(flags->NextIteratorId, 1);
	EXPECT_TRUE(flags->FlagIterators.empty());
	// 1.0 is the standard default of unordered containers, so a map that was given another load
	// factor fails here.
	EXPECT_EQ(flags->FlagIterators.max_load_factor(), 1.0f);
	EXPECT_TRUE(flags->FlagClasses.empty());
}

TEST(ConstructionDefaultsTest, InternetLinksOwnASocketAndNoThread)
{
	UTcpLink* tcp = Create<UTcpLink>("TcpLink");
	UUdpLink* udp = Create<UUdpLink>("UdpLink");
	// The handles are used further down, so a refused socket ends the test here. Descriptor 0 is a
	// valid one, hence >= and not >.
	ASSERT_GE(tcp->Socket.GetHandle(), 0);
	ASSERT_GE(udp->Socket.GetHandle(), 0);
	EXPECT_NE(tcp->Socket.GetHandle(), udp->Socket.GetHandle());
	EXPECT_EQ(tcp->Lookup, nullptr);
	EXPECT_EQ(tcp->ResolveState, 0);
	ExpectActorDefaults(*tcp);

	// The plain link has the same members and no socket.
	UInternetLink* link = Create<UInternetLink>("InternetLink");
	EXPECT_EQ(link->Lookup, nullptr);

	// Destroying a link closes its socket and, with no resolve started, joins nothing.
	int socket = udp->Socket.GetHandle();
	// The header is looked up, and the descriptor number saved, while the object is still alive.
	// The destructor then runs before the block is freed, because GC::Free is handed only the
	// header and the link must not be read after either step.
	GCHeader* block = GC::HeaderOf(udp);
	udp->~UUdpLink();
	GC::Free(block);
	// F_GETFD fails with -1 on a closed descriptor. This holds as long as nothing opened a new one
	// in between, since the system reuses the lowest free number.
	EXPECT_EQ(fcntl(socket, F_GETFD), -1);
}

TEST(ConstructionDefaultsTest, LinkWithoutASocketIsStillCreated)
{
	// EXPECT_EXIT runs the block in a child process, so the lowered limit and the full table do
	// not reach the other tests. The cap of 256 keeps the dup loop short; it ends when dup returns
	// -1. The child reports through its exit code: 0 for a link whose handle is -1, 1 for a null
	// link or one that got a socket.
	EXPECT_EXIT(
		{
			// One link first, while descriptors are free: the sanitizer's type checks need one the first time.
			Create<UTcpLink>("TcpLink");
			// Fill the descriptor table so that the system refuses the next link's socket.
			rlimit limit {};
			getrlimit(RLIMIT_NOFILE, &limit);
			limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 256);
			setrlimit(RLIMIT_NOFILE, &limit);
			while (dup(0) >= 0)
			{
			}
			UTcpLink* tcp = Create<UTcpLink>("TcpLink");
			std::_Exit(tcp && tcp->Socket.GetHandle() == -1 ? 0 : 1);
		},
		testing::ExitedWithCode(0), "");
}
