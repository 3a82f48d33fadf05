/*
 * Runs natives by class, name and argument list through Native of the base fixture, and checks the
 * objects they change, the values they return and the script errors they log. The fixture
 * ConversationNatives puts in place a running world with its own Level and with the Transient
 * package as the map; its helpers build actors, conversations, event chains and a mission list.
 * TakeLog and OneScriptError take away what was logged, so an expected error has to be collected
 * before the next check of the log, and an empty log at the end of a test shows that nothing else
 * was reported.
 */
#include "WindowNativeCalls.h"

#include "Support/PackageBuilder.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UCanvas.h"
#include "UObject/World/UInfo.h"
#include "Utils/IniFile.h"
#include "UObject/Extension/UConEvent.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/Extension/UDXGameDirectory.h"
#include "UObject/World/UDeusExPlayer.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Resources/USound.h"
#include "Utils/GC.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The conversation natives and the natives of the player, the scripted pawns and the decorations, called
// as script code calls them on kit objects: event chains, a level's actor list and the mission's
// conversation list built in the test.

namespace
{
	// DeusExConAudioMission.u with the list ConAudioList_Mission (no sounds: the test gives it some) and
	// DeusExConAudioBare.u without one.
	void WriteAudioPackages(const MiniGame& game)
	{
		// Both packages hold one export of class ConAudioList and differ only in its name and
		// their own. Bare therefore loads just as Mission does, and it is the lookup of the list
		// by name that fails in it.
		for (const char* suffix : { "Mission", "Bare" })
		{
			PackageBuilder pkg;
			// None is added first to become name 0, so the first Index(0) of the body reads as the
			// None that ends a list of tagged properties. The second Index(0) is the number of
			// sounds.
			pkg.Name("None");
			int32_t consys = pkg.AddImport("Core", "Package", 0, "ConSys");
			int32_t listClass = pkg.AddImport("Core", "Class", consys, "ConAudioList");
			ByteWriter body;
			body.Index(0); // no tagged properties
			body.Index(0); // no sounds
			pkg.AddExport(listClass, 0, 0, std::string(suffix) == "Mission" ? "ConAudioList_Mission" : "SomethingElse", 0x4, body.Bytes);
			game.WritePackage(std::string("System/DeusExConAudio") + suffix + ".u", pkg);
		}
	}

	// Members are initialised in the order written, and that order matters: World is filled from
	// Level and Transient, and WorldScope then takes World. Being last, WorldScope is also
	// destroyed first, while the objects it was built from still exist. The three aliases below
	// the struct give the tests separate suite names on this one fixture.
	struct ConversationNatives : WindowNativeCalls
	{
		ULevel* Level = GC::New<ULevel>(NameString("Lvl"), nullptr, ObjectFlags::NoFlags);
		Package* Transient = Eng->Packages()->GetPackage(NameString("Transient"));
		// Starts from the current running world and replaces the level and the map package, so the
		// other fields keep their values.
		RunningWorld World = [this] {
			RunningWorld world = GetRunningWorld();
			world.Level = Level;
			world.MapPackage = Transient;
			return world;
		}();
		RunningWorldScope WorldScope{ World };

		ConversationNatives() : WindowNativeCalls(&WriteAudioPackages) {}

		// BindName and BarkBindName are the two texts the natives compare with names in
		// conversations. The new actor is not added to Level->Actors; a test that wants it found
		// there must do that itself. Names records the test's name for the object, as the tests
		// compare objects by text through Ref and ConList.
		UActor* Actor(const std::string& name, const std::string& bindName, const std::string& barkName = "", const char* cls = "Engine.Actor")
		{
			auto* actor = UObject::Cast<UActor>(NewObject(cls, name));
			actor->Value<std::string>(PropOffsets_Actor.BindName) = bindName;
			actor->Value<std::string>(PropOffsets_Actor.BarkBindName) = barkName;
			Names[actor] = name;
			return actor;
		}

		// The owner is what ConBindEvents matches against an actor's two names; bFirstPerson
		// changes which of those names BindActorEvents accepts.
		UConversation* Conversation(const std::string& name, const std::string& owner = "", bool firstPerson = false)
		{
			auto* con = UObject::Cast<UConversation>(NewObject("ConSys.Conversation", name));
			con->Value<std::string>(PropOffsets_Conversation.conOwnerName) = owner;
			con->BoolValue(PropOffsets_Conversation.bFirstPerson) = firstPerson;
			Names[con] = name;
			return con;
		}

		// Appends an event of the class and type to the conversation's chain.
		UObject* Event(UConversation* con, const char* cls, uint8_t type)
		{
			// The object is named after its class, which is why error texts read "ConEventJump
			// (class ConEventJump)". Class and type number are separate arguments so that a test
			// can pair them wrongly: the natives choose the kind by the number and then cast the
			// object.
			UObject* event = NewObject(std::string("ConSys.") + cls, cls);
			event->Value<uint8_t>(PropOffsets_ConEvent.eventType) = type;
			// Holds the address of the pointer to fill, at first the list head and then each
			// nextEvent, so an empty chain needs no case of its own.
			UObject** link = &con->Value<UObject*>(PropOffsets_Conversation.eventList);
			while (*link)
				link = &(*link)->Value<UObject*>(PropOffsets_ConEvent.nextEvent);
			*link = event;
			return event;
		}

		UObject* Speech(UConversation* con, const std::string& speaker, const std::string& to)
		{
			UObject* event = Event(con, "ConEventSpeech", 0);
			event->Value<std::string>(PropOffsets_ConEventSpeech.speakerName) = speaker;
			event->Value<std::string>(PropOffsets_ConEventSpeech.speakingToName) = to;
			return event;
		}

		std::string Ref(UObject* event, const PropertyDataOffset& field) { return NameOf(event->Value<UObject*>(field)); }

		// Makes the conversations the current mission's list, in order.
		void MissionList(const std::vector<UConversation*>& conversations)
		{
			// ConItem serves as the link at both levels: one item holds the list in the missions
			// chain, the others hold the conversations in that list.
			auto item = [&](UObject* object, UObject* next) {
				UObject* conItem = NewObject("ConSys.ConItem", "Item");
				conItem->Value<UObject*>(PropOffsets_ConItem.ConObject) = object;
				conItem->Value<UObject*>(PropOffsets_ConItem.Next) = next;
				return conItem;
			};
			// Each new item goes in front of head, so walking the vector from its end leaves the
			// chain in the vector's order.
			UObject* head = nullptr;
			for (auto it = conversations.rbegin(); it != conversations.rend(); ++it)
				head = item(*it, head);
			UObject* list = NewObject("ConSys.ConversationList", "List");
			list->Value<UObject*>(PropOffsets_ConversationList.conversations) = head;
			auto* missions = UObject::Cast<UConversationMissionList>(NewObject("ConSys.ConversationMissionList", "Missions"));
			missions->Value<UObject*>(PropOffsets_ConversationMissionList.missions) = item(list, nullptr);
			// A test that does not call MissionList leaves this field and the level info as the
			// fixture made them; the first check in the ConBindEvents test relies on that.
			Eng->Extension.ConversationMissionList = missions;
			Eng->Extension.DeusExLevelInfo = UObject::Cast<UDeusExLevelInfo>(NewObject("DeusEx.DeusExLevelInfo", "LevelInfo"));
		}

		// The conversations of the actor's ConListItems chain, in chain order.
		std::string ConList(UActor* actor)
		{
			// Names are joined by one space, as in "Two Three One", and an empty chain gives an
			// empty text.
			std::string text;
			for (UObject* item = actor->Value<UObject*>(PropOffsets_Actor.ConListItems); item; item = item->Value<UObject*>(PropOffsets_ConListItem.Next))
				text += (text.empty() ? "" : " ") + NameOf(item->Value<UObject*>(PropOffsets_ConListItem.con));
			return text;
		}
	};

	using DeusExConversationNatives = ConversationNatives;
	using DeusExPlayerNatives = ConversationNatives;
	using DeusExScriptedPawnNatives = ConversationNatives;

	const PropertyOffsets_ConEventSpeech& SpeechFields = PropOffsets_ConEventSpeech;
}

// Level actors bind by BindName as names (letter case ignored, the later actor winning), the invoking
// actor over them; names no actor bears, empty names and "None" bind None; the out argument stays.
TEST_F(DeusExConversationNatives, BindEventsBindsTheLevelsActorsByName)
{
	// First and Second bear the same name apart from letter case, so just one of them can be
	// bound; the order in Level->Actors decides for Second.
	UActor* first = Actor("First", "JCDenton");
	UActor* second = Actor("Second", "jcdenton");
	UActor* paul = Actor("Paul", "Paul");
	UActor* blank = Actor("Blank", "");
	UActor* none = Actor("NoneName", "NONE");
	// The null stands for an empty place in the actor list, which the search must step over.
	Level->Actors = { first, nullptr, second, paul, blank, none };
	UConversation* con = Conversation("Con");
	UObject* a = Speech(con, "JCDENTON", "Paul");
	UObject* b = Speech(con, "Nobody", "");
	// An actor with the BindName NONE is in the level, and still this speaker must stay unbound,
	// because the text None means nobody.
	UObject* c = Speech(con, "None", "paul");
	Event(con, "ConEventJump", 9);
	Event(con, "ConEventTrade", 3); // a kind that names nobody is passed over, whatever its class
	// Set beforehand, so that the None expected below proves that a name without an actor
	// overwrites an older binding.
	b->Value<UObject*>(SpeechFields.speaker) = paul;

	// A marker for the variable passed as the out argument. The first call runs with Owner at
	// None, the second with this object in it, which must still be there afterwards.
	UObject* outVar = Conversation("Out");
	Native(con, "ConSys.Conversation", "BindEvents", { Var(paul, "Owner"), Obj(nullptr) });
	EXPECT_EQ(Ref(a, SpeechFields.speaker), "Second");
	EXPECT_EQ(Ref(a, SpeechFields.speakingTo), "Paul");
	EXPECT_EQ(Ref(b, SpeechFields.speaker), "None");
	EXPECT_EQ(Ref(b, SpeechFields.speakingTo), "None");
	EXPECT_EQ(Ref(c, SpeechFields.speaker), "None");
	EXPECT_EQ(Ref(c, SpeechFields.speakingTo), "Paul");

	// The invoker is not in Level->Actors, yet it is bound ahead of Second, which bears the same
	// name there.
	UActor* invoker = Actor("Invoker", "JcDenton");
	paul->Value<UObject*>(PropOffsets_Actor.Owner) = outVar;
	Native(con, "ConSys.Conversation", "BindEvents", { Var(paul, "Owner"), Obj(invoker) });
	EXPECT_EQ(Ref(a, SpeechFields.speaker), "Invoker");
	EXPECT_EQ(paul->Value<UObject*>(PropOffsets_Actor.Owner), outVar) << "the out argument is not written";
	EXPECT_EQ(TakeLog(), Lines{});

	// An event whose class is not its kind's, an invoker that is no actor: script errors.
	Native(con, "ConSys.Conversation", "BindEvents", { Var(paul, "Owner"), Obj(con) });
	EXPECT_EQ(OneScriptError(), "Script error: Could not cast object Con (class Conversation) to Actor");
	// Type 0 makes BindEvents treat the event as speech, and the cast then fails on the
	// ConEventJump object.
	Event(con, "ConEventJump", 0);
	Native(con, "ConSys.Conversation", "BindEvents", { Var(paul, "Owner"), Obj(nullptr) });
	EXPECT_EQ(OneScriptError(), "Script error: Could not cast object ConEventJump (class ConEventJump) to ConEventSpeech");
}

// BindActorEvents compares the texts byte for byte, by each kind's rule; empty names name nobody.
TEST_F(DeusExConversationNatives, BindActorEventsFollowsTheRulesOfEachKind)
{
	// Each row writes Name into NameField and then looks at ActorField. Camera and trade events
	// take the BindName and refuse the BarkBindName even in a first-person conversation. The
	// fromName of a transfer and the owner of an animation accept the BindName in a first-person
	// conversation and not otherwise. The two field members are references to the shared offset
	// records, not copies.
	struct Case
	{
		const char* Event;
		uint8_t Type;
		const PropertyDataOffset& NameField;
		const PropertyDataOffset& ActorField;
		const char* Name;
		bool FirstPerson;
		bool Binds;
	} cases[] = {
		{ "ConEventSpeech", 0, SpeechFields.speakerName, SpeechFields.speaker, "Bind", false, true },
		{ "ConEventSpeech", 0, SpeechFields.speakingToName, SpeechFields.speakingTo, "Bark", false, true },
		{ "ConEventSpeech", 0, SpeechFields.speakerName, SpeechFields.speaker, "bind", false, false },
		{ "ConEventSpeech", 0, SpeechFields.speakerName, SpeechFields.speaker, "", false, false },
		{ "ConEventTransferObject", 5, PropOffsets_ConEventTransferObject.fromName, PropOffsets_ConEventTransferObject.fromActor, "Bind", false, false },
		{ "ConEventTransferObject", 5, PropOffsets_ConEventTransferObject.fromName, PropOffsets_ConEventTransferObject.fromActor, "Bind", true, true },
		{ "ConEventTransferObject", 5, PropOffsets_ConEventTransferObject.toName, PropOffsets_ConEventTransferObject.toActor, "Bark", false, true },
		{ "ConEventMoveCamera", 6, PropOffsets_ConEventMoveCamera.cameraActorName, PropOffsets_ConEventMoveCamera.cameraActor, "Bind", false, true },
		{ "ConEventMoveCamera", 6, PropOffsets_ConEventMoveCamera.cameraActorName, PropOffsets_ConEventMoveCamera.cameraActor, "Bark", true, false },
		{ "ConEventAnimation", 7, PropOffsets_ConEventAnimation.eventOwnerName, PropOffsets_ConEventAnimation.eventOwner, "Bark", false, true },
		{ "ConEventAnimation", 7, PropOffsets_ConEventAnimation.eventOwnerName, PropOffsets_ConEventAnimation.eventOwner, "Bind", false, false },
		{ "ConEventAnimation", 7, PropOffsets_ConEventAnimation.eventOwnerName, PropOffsets_ConEventAnimation.eventOwner, "Bind", true, true },
		{ "ConEventTrade", 8, PropOffsets_ConEventTrade.eventOwnerName, PropOffsets_ConEventTrade.eventOwner, "Bind", false, true },
		{ "ConEventTrade", 8, PropOffsets_ConEventTrade.eventOwnerName, PropOffsets_ConEventTrade.eventOwner, "Bark", true, false },
	};
	// Bind and Bark differ, so a row shows which of the two names was matched. Nameless has both
	// empty: in a plain text comparison it would match the row whose Name is empty, and the check
	// on it rules that out.
	UActor* actor = Actor("A", "Bind", "Bark");
	UActor* nameless = Actor("Nameless", "", "");
	UActor* old = Actor("Old", "Old");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Event) + " " + c.Name + (c.FirstPerson ? " first person" : ""));
		UConversation* con = Conversation("Con", "", c.FirstPerson);
		UObject* event = Event(con, c.Event, c.Type);
		event->Value<std::string>(c.NameField) = c.Name;
		// The field starts on Old, so a row that does not bind must leave the older actor in
		// place. BindEvents differs here, as it sets None when no actor bears the name.
		event->Value<UObject*>(c.ActorField) = old;
		Native(con, "ConSys.Conversation", "BindActorEvents", { Obj(actor) });
		EXPECT_EQ(Ref(event, c.ActorField), c.Binds ? "A" : "Old");
		Native(con, "ConSys.Conversation", "BindActorEvents", { Obj(nameless) });
		EXPECT_EQ(Ref(event, c.ActorField), c.Binds ? "A" : "Old") << "an actor without names binds nowhere";
	}
	// Neither None as the actor nor an event kind that names nobody counts as an error.
	UConversation* con = Conversation("Con");
	Event(con, "ConEventJump", 9);
	Native(con, "ConSys.Conversation", "BindActorEvents", { Obj(nullptr) });
	Native(con, "ConSys.Conversation", "BindActorEvents", { Obj(actor) });
	EXPECT_EQ(TakeLog(), Lines{});
}

// Clearing sets every actor field to None and leaves the names; slot 2054 serves both classes.
TEST_F(DeusExConversationNatives, ClearBindEventsAndGetSoundLengthShareTheirSlot)
{
	UActor* actor = Actor("A", "A");
	UConversation* con = Conversation("Con");
	UObject* speech = Speech(con, "A", "A");
	UObject* transfer = Event(con, "ConEventTransferObject", 5);
	Event(con, "ConEventJump", 9);
	Native(con, "ConSys.Conversation", "BindActorEvents", { Obj(actor) });
	// The names of this event were never set, so BindActorEvents had nothing to match; the field
	// is filled by hand to give the clearing something to remove.
	transfer->Value<UObject*>(PropOffsets_ConEventTransferObject.toActor) = actor;
	Native(con, "ConSys.Conversation", "ClearBindEvents");
	EXPECT_EQ(Ref(speech, SpeechFields.speaker), "None");
	EXPECT_EQ(Ref(speech, SpeechFields.speakingTo), "None");
	EXPECT_EQ(Ref(transfer, PropOffsets_ConEventTransferObject.toActor), "None");
	EXPECT_EQ(speech->Value<std::string>(SpeechFields.speakerName), "A");
	Native(Conversation("Empty"), "ConSys.Conversation", "ClearBindEvents");

	USound* sound = GC::New<USound>(NameString("Line"), nullptr, ObjectFlags::NoFlags);
	sound->Duration = 2.5f;
	EXPECT_EQ(Native(speech, "ConSys.ConEvent", "GetSoundLength", { Obj(sound) }).ToFloat(), 2.5f);
	// None answers 1.0 and raises no error, whereas an object that is not a sound, tried further
	// down, is refused.
	EXPECT_EQ(Native(speech, "ConSys.ConEvent", "GetSoundLength", { Obj(nullptr) }).ToFloat(), 1.0f);
	EXPECT_EQ(Ref(speech, SpeechFields.speakerName), "None") << "asking a length clears nothing";
	EXPECT_EQ(TakeLog(), Lines{});
	Native(speech, "ConSys.ConEvent", "GetSoundLength", { Obj(actor) });
	EXPECT_EQ(OneScriptError(), "Script error: Could not cast object A (class Actor) to Sound");
	Native(actor, "ConSys.Conversation", "ClearBindEvents");
	EXPECT_EQ(OneScriptError(), "Script error: Could not cast object A (class Actor) to Conversation");

	// A chain from package data that loops is a script error, not an endless walk.
	speech->Value<UObject*>(PropOffsets_ConEvent.nextEvent) = speech;
	// The event now follows itself, so a walk that stops only at a null nextEvent would never end.
	Native(con, "ConSys.Conversation", "ClearBindEvents");
	EXPECT_TRUE(OneScriptError().starts_with("Script error: The conversation event chain loops"));
}

// The speech sound comes from DeusExConAudio + the package name; a missing list or number is logged at
// every call, and the length is then 1.
TEST_F(DeusExConversationNatives, SpeechAudioComesFromTheConversationsAudioPackage)
{
	UConversation* con = Conversation("Con");
	con->Value<std::string>(PropOffsets_Conversation.audioPackageName) = "Mission";
	const std::string outOfBounds = "SoundID out of bounds in Conversation.GetSpeechAudio";
	// The log may hold such lines already, so the checks count from this value on.
	size_t bounds = LogCount(outOfBounds);
	// The list is still empty, so even 0 is out of range. Two numbers, each asked through two
	// natives, give the four lines expected below.
	for (int32_t number : { -1, 0 })
	{
		EXPECT_EQ(Native(con, "ConSys.Conversation", "GetSpeechAudio", { Int(number) }).ToObject(), nullptr);
		EXPECT_EQ(Native(con, "ConSys.Conversation", "GetSpeechLength", { Int(number) }).ToFloat(), 1.0f);
	}
	EXPECT_EQ(LogCount(outOfBounds), bounds + 4);

	// Fetching the package by name yields the same list object the native reads, so sounds added
	// here are seen by the calls that follow.
	auto* list = UObject::Cast<UConAudioList>(
		Eng->Packages()->GetPackage(NameString("DeusExConAudioMission"))->GetUObject(NameString("ConAudioList"), NameString("ConAudioList_Mission")));
	ASSERT_NE(list, nullptr);
	USound* sound = GC::New<USound>(NameString("Line"), nullptr, ObjectFlags::NoFlags);
	sound->Duration = 2.5f;
	// Entry 0 is in range but empty: its length is 1 and no line is logged for it. Of the calls
	// that follow, the one for number 2 is out of range, which brings the count from four to five.
	list->Sounds.push_back(nullptr);
	list->Sounds.push_back(sound);
	EXPECT_EQ(Native(con, "ConSys.Conversation", "GetSpeechAudio", { Int(1) }).ToObject(), sound);
	EXPECT_EQ(Native(con, "ConSys.Conversation", "GetSpeechLength", { Int(1) }).ToFloat(), 2.5f);
	EXPECT_EQ(Native(con, "ConSys.Conversation", "GetSpeechLength", { Int(0) }).ToFloat(), 1.0f);
	EXPECT_EQ(Native(con, "ConSys.Conversation", "GetSpeechAudio", { Int(2) }).ToObject(), nullptr);
	EXPECT_EQ(LogCount(outOfBounds), bounds + 5);

	const std::string noList = "Could not find ConAudioList in Conversation.GetSpeechAudio";
	size_t missing = LogCount(noList);
	// Bare loads but has no list, which gives a plain log line per call and no script error, as
	// the empty TakeLog shows. The package Absent further down cannot be found at all, and that is
	// a script error.
	con->Value<std::string>(PropOffsets_Conversation.audioPackageName) = "Bare";
	EXPECT_EQ(Native(con, "ConSys.Conversation", "GetSpeechLength", { Int(0) }).ToFloat(), 1.0f);
	Native(con, "ConSys.Conversation", "GetSpeechAudio", { Int(0) });
	EXPECT_EQ(LogCount(noList), missing + 2);
	EXPECT_EQ(TakeLog(), Lines{});
	con->Value<std::string>(PropOffsets_Conversation.audioPackageName) = "Absent";
	EXPECT_EQ(Native(con, "ConSys.Conversation", "GetSpeechAudio", { Int(0) }).ToObject(), nullptr);
	EXPECT_TRUE(OneScriptError().starts_with("Script error: Could not find package"));
}

// Cameras, flag references and conversation list items are new unnamed objects of the current map.
TEST_F(DeusExConversationNatives, CreatesUnnamedObjectsInTheMapPackage)
{
	UConversation* con = Conversation("Con");
	UObject* camera = Native(con, "ConSys.Conversation", "CreateConCamera").ToObject();
	ASSERT_NE(camera, nullptr);
	// A second call has to make a new object and not hand out the first one again.
	EXPECT_NE(camera, Native(con, "ConSys.Conversation", "CreateConCamera").ToObject());
	EXPECT_TRUE(camera->IsA(NameString("ConCamera")));
	EXPECT_EQ(camera->Package, Transient);
	EXPECT_EQ(uint32_t(camera->Flags) & 0x4000u, 0x4000u);
	UObject* flag = Native(con, "ConSys.Conversation", "CreateFlagRef", { ExpressionValue::NameValue(NameString("MetPaul")), Bool(true) }).ToObject();
	ASSERT_NE(flag, nullptr);
	EXPECT_EQ(flag->Value<NameString>(PropOffsets_ConFlagRef.FlagName), NameString("MetPaul"));
	EXPECT_TRUE(flag->BoolValue(PropOffsets_ConFlagRef.Value));

	auto* label = UObject::Cast<UConEventRandomLabel>(NewObject("ConSys.ConEventRandomLabel", "Label"));
	label->Labels = { "a", "b" };
	// Cycling makes GetRandomLabel predictable: it walks the labels in order, a on the first call
	// and b on the second.
	label->BoolValue(PropOffsets_ConEventRandomLabel.bCycleEvents) = true;
	EXPECT_EQ(Native(label, "ConSys.ConEventRandomLabel", "GetLabelCount").ToInt(), 2);
	EXPECT_EQ(Native(label, "ConSys.ConEventRandomLabel", "GetLabel", { Int(1) }).ToString(), "b");
	// Index 5 lies beyond the two labels and gives an empty text, without a script error.
	EXPECT_EQ(Native(label, "ConSys.ConEventRandomLabel", "GetLabel", { Int(5) }).ToString(), "");
	EXPECT_EQ(Native(label, "ConSys.ConEventRandomLabel", "GetRandomLabel").ToString(), "a");
	EXPECT_EQ(Native(label, "ConSys.ConEventRandomLabel", "GetRandomLabel").ToString(), "b");
	EXPECT_EQ(TakeLog(), Lines{});
}

// An actor's own list: the BindName matches, then the BarkBindName matches, each in front, so the chain
// runs backwards; the player, the scripted pawns and the decorations build it alike.
TEST_F(DeusExConversationNatives, ConBindEventsListsTheOwnedConversationsInFront)
{
	UConversation* one = Conversation("One", "paul");
	UConversation* two = Conversation("Two", "Bark");
	UConversation* three = Conversation("Three", "Paul");
	UConversation* other = Conversation("Other", "Anna");
	struct Case
	{
		const char* Class;
		const char* Group;
	} cases[] = { { "DeusEx.DeusExPlayer", "DeusEx.DeusExPlayer" }, { "DeusEx.ScriptedPawn", "DeusEx.ScriptedPawn" },
		{ "DeusEx.DeusExDecoration", "DeusEx.DeusExDecoration" } };
	UActor* before = Actor("Before", "Paul", "Bark", "DeusEx.ScriptedPawn");
	// A mere marker, since a conversation is not a list item. The mission list is not set up yet,
	// so the native must leave this field as it is.
	before->Value<UObject*>(PropOffsets_Actor.ConListItems) = other;
	Native(before, "DeusEx.ScriptedPawn", "ConBindEvents");
	EXPECT_EQ(before->Value<UObject*>(PropOffsets_Actor.ConListItems), other) << "without a mission list the chain stays";
	MissionList({ one, two, three, other });
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Class);
		// Paul matches One and Three whatever the letter case. One is put in the chain, then Three
		// in front of it; the second pass puts Two, owned by Bark, before both, which gives "Two
		// Three One".
		UActor* actor = Actor("P", "Paul", "Bark", c.Class);
		Native(actor, c.Group, "ConBindEvents");
		EXPECT_EQ(ConList(actor), "Two Three One");
	}
	// Bears matching names but is a plain Engine.Actor, so the native refuses it by class.
	UActor* twice = Actor("Twice", "Paul", "paul");
	Native(twice, "DeusEx.ScriptedPawn", "ConBindEvents");
	EXPECT_EQ(TakeLog(), Lines{ "Script error: Could not cast object Twice (class Actor) to ScriptedPawn" });
	// Both names match the same two conversations. The first pass builds Three One, and the second
	// puts another Three One before it, with no check for conversations already listed.
	auto* pawn = Actor("Pawn", "Paul", "paul", "DeusEx.ScriptedPawn");
	Native(pawn, "DeusEx.ScriptedPawn", "ConBindEvents");
	EXPECT_EQ(ConList(pawn), "Three One Three One") << "a conversation matching both names is listed twice";
	auto* nameless = Actor("Nameless", "", "None", "DeusEx.ScriptedPawn");
	Native(nameless, "DeusEx.ScriptedPawn", "ConBindEvents");
	EXPECT_EQ(ConList(nameless), "");
	EXPECT_EQ(TakeLog(), Lines{});
}

// The data objects are new in Transient at every call; the game directory is made once per player.
TEST_F(DeusExPlayerNatives, DataObjectsAndTheGameDirectory)
{
	UObject* player = NewObject("DeusEx.DeusExPlayer", "Player");
	// Native is the function to call, and Class is the exact class its result must have; a
	// subclass would fail the comparison of names.
	struct Case
	{
		const char* Native;
		const char* Class;
	} cases[] = { { "CreateLogObject", "DeusExLog" }, { "CreateDataVaultImageNoteObject", "DataVaultImageNote" },
		{ "CreateHistoryEvent", "ConHistoryEvent" }, { "CreateHistoryObject", "ConHistory" }, { "CreateDumpLocationObject", "DumpLocation" } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Native);
		UObject* first = Native(player, "DeusEx.DeusExPlayer", c.Native).ToObject();
		UObject* second = Native(player, "DeusEx.DeusExPlayer", c.Native).ToObject();
		ASSERT_NE(first, nullptr);
		EXPECT_NE(first, second);
		EXPECT_EQ(first->Class->Name, NameString(c.Class));
		EXPECT_EQ(first->Package, Transient);
		EXPECT_EQ(uint32_t(first->Flags) & 0x4000u, 0x4000u);
	}
	UObject* directory = Native(player, "DeusEx.DeusExPlayer", "CreateGameDirectoryObject").ToObject();
	ASSERT_NE(UObject::TryCast<UDXGameDirectory>(directory), nullptr);
	EXPECT_EQ(Native(player, "DeusEx.DeusExPlayer", "CreateGameDirectoryObject").ToObject(), directory);
	UObject* otherPlayer = NewObject("DeusEx.DeusExPlayer", "Other");
	EXPECT_NE(Native(otherPlayer, "DeusEx.DeusExPlayer", "CreateGameDirectoryObject").ToObject(), directory);
	EXPECT_EQ(TakeLog(), Lines{});

	UObject* pawn = NewObject("DeusEx.ScriptedPawn", "Pawn");
	Native(pawn, "DeusEx.DeusExPlayer", "CreateLogObject");
	EXPECT_EQ(OneScriptError(), "Script error: Could not cast object Pawn (class ScriptedPawn) to DeusExPlayer");
	// Two rounds show that an unimplemented native logs its message once, not at each call.
	// UnloadTexture logs no such message, and SetBoolFlagFromString answers with the empty name.
	for (int i = 0; i < 2; i++)
	{
		Native(player, "DeusEx.DeusExPlayer", "DeleteSaveGameFiles");
		Native(player, "DeusEx.DeusExPlayer", "UnloadTexture", { Obj(nullptr) });
		EXPECT_EQ(Native(player, "DeusEx.DeusExPlayer", "SetBoolFlagFromString", { Str("Flag"), Bool(true) }).ToName(), NameString());
	}
	EXPECT_EQ(LogCount("Unimplemented: DeusExPlayer.DeleteSaveGameFiles"), 1u);
	EXPECT_EQ(LogCount("Unimplemented: DeusExPlayer.SetBoolFlagFromString"), 1u);
	EXPECT_EQ(LogCount("Unimplemented: DeusExPlayer.UnloadTexture"), 0u);
}

// A save request waits in the engine until the frame ends; the frame's last request wins, and a slot
// below -1 is refused at once.
TEST_F(DeusExPlayerNatives, SaveGameLeavesTheLastRequestPending)
{
	UObject* player = NewObject("DeusEx.DeusExPlayer", "Player");
	// While no save is waiting the slot reads -2. A request for -2 could not be told from that
	// state and is refused, whereas -1 is a slot a script may ask for.
	EXPECT_EQ(Eng->Pending.PendingSaveSlot, -2);
	Native(player, "DeusEx.DeusExPlayer", "SaveGame", { Int(5), Str("first") });
	Native(player, "DeusEx.DeusExPlayer", "SaveGame", { Int(6), Str("second") });
	EXPECT_EQ(Eng->Pending.PendingSaveSlot, 6);
	EXPECT_EQ(Eng->Pending.PendingSaveDescription, "second");
	// A refused slot must leave the earlier request untouched, both its number and its
	// description.
	for (int32_t slot : { -2, -3, INT32_MIN })
	{
		SCOPED_TRACE(slot);
		Native(player, "DeusEx.DeusExPlayer", "SaveGame", { Int(slot), Str("bad") });
		EXPECT_EQ(OneScriptError(), "Script error: Invalid save slot: " + std::to_string(slot));
		EXPECT_EQ(Eng->Pending.PendingSaveSlot, 6);
		EXPECT_EQ(Eng->Pending.PendingSaveDescription, "second");
	}
	// The description may be left out. An empty text must then be stored, so that "second" from
	// the earlier request is not saved under the new slot.
	Native(player, "DeusEx.DeusExPlayer", "SaveGame", { Int(-1) });
	EXPECT_EQ(Eng->Pending.PendingSaveSlot, -1);
	EXPECT_EQ(Eng->Pending.PendingSaveDescription, "");
	EXPECT_EQ(TakeLog(), Lines{});
}

// The root window class comes from the system ini; the new root belongs to the player and the engine.
TEST_F(DeusExPlayerNatives, InitRootWindowMakesTheIniClassTheRoot)
{
	auto* player = UObject::Cast<UPlayerPawnExt>(NewObject("DeusEx.DeusExPlayer", "Player"));
	// Kept for comparison: the attempts that fail below must leave the engine's root window as it
	// was.
	URootWindow* before = Eng->Extension.RootWindow;
	Native(player, "PlayerPawnExt", "InitRootWindow");
	EXPECT_EQ(Eng->Extension.RootWindow, before) << "no Root key: nothing";
	IniFile& ini = Eng->Packages()->Config().GetSystemIni();
	// One value lacks the package part, the other names a class that cannot be found; neither
	// replaces the root.
	for (const char* value : { "RootWindow", "Extension.NoSuchWindow" })
	{
		ini.SetValue(NameString("Engine.Engine"), NameString("Root"), value, 0);
		Native(player, "PlayerPawnExt", "InitRootWindow");
		EXPECT_EQ(Eng->Extension.RootWindow, before) << value;
	}
	// This class exists but is not a root window. The message mentions dxRootWindow, so the object
	// had been created by the time the cast failed, and the engine's field must not be set before
	// that cast.
	ini.SetValue(NameString("Engine.Engine"), NameString("Root"), "Extension.Window", 0);
	Native(player, "PlayerPawnExt", "InitRootWindow");
	EXPECT_EQ(OneScriptError(), "Script error: Could not cast object dxRootWindow (class Window) to RootWindow");
	EXPECT_EQ(Eng->Extension.RootWindow, before);

	ini.SetValue(NameString("Engine.Engine"), NameString("Root"), "Extension.RootWindow", 0);
	// Drops the events recorded so far, so that the InitWindow counted below comes from the next
	// call.
	TakeEvents();
	Native(player, "PlayerPawnExt", "InitRootWindow");
	URootWindow* root = Eng->Extension.RootWindow;
	ASSERT_NE(root, nullptr);
	EXPECT_NE(root, before);
	EXPECT_EQ(root->Name, NameString("dxRootWindow"));
	EXPECT_EQ(root->Package, Transient);
	EXPECT_EQ(player->RootWindow(), root);
	EXPECT_EQ(root->parentPawn(), player);
	EXPECT_EQ(Only(TakeEvents(), "event dxRootWindow InitWindow").size(), 1u);

	// The render natives cast the canvas, then prepare and draw the tree.
	Native(player, "PlayerPawnExt", "PreRenderWindows", { Obj(Eng->Objects.Canvas) });
	Native(player, "PlayerPawnExt", "PreRenderWindows", { Obj(root) });
	// One error for two calls: the real canvas was accepted, and the window passed in its place
	// was refused.
	EXPECT_EQ(OneScriptError(), "Script error: Could not cast object dxRootWindow (class RootWindow) to Canvas");
	EXPECT_EQ(TakeLog(), Lines{});
}

// Alliances: the first entry of the name decides, hostility beats a liking for neutrals, reversing swaps
// friends and foes.
TEST_F(DeusExScriptedPawnNatives, AllianceTypesFollowLevelAgitationAndTheSwitches)
{
	auto* pawn = UObject::Cast<UScriptedPawn>(NewObject("DeusEx.ScriptedPawn", "Pawn"));
	// Has to mirror the layout of one AlliancesEx element, because Element writes it straight into
	// the pawn's property memory. A change in the order or types of these fields would put the
	// values in the wrong places.
	struct Entry
	{
		NameString Name;
		float Level, Agitation;
	};
	auto entry = [&](size_t i, const char* name, float level, float agitation) {
		pawn->Element<Entry>(PropOffsets_ScriptedPawn.AlliancesEx, i) = { NameString(name), level, agitation };
	};
	// Agitation 1.0 makes Friend hostile although its level is positive. The second Friend entry
	// would be friendly if taken by itself, so the expected 2 shows that the search ends at the
	// first match.
	entry(0, "Friend", 0.5f, 1.0f);
	entry(1, "Friend", 1.0f, 0.0f);
	entry(2, "Neutral", 0.0f, 0.0f);
	entry(3, "Liked", 0.25f, 0.5f);
	// The last entry set lies behind unused ones, so the search may not stop at the first empty
	// name.
	entry(15, "Enemy", -0.1f, 0.0f);
	// Type 0 is friendly, 1 neutral and 2 hostile. The liking for neutrals is applied before the
	// reversal: Stranger starts as 1, becomes 0 through bLikesNeutral and then 2 through
	// bReverseAlliances. A result that is still neutral stays 1 when reversed.
	struct Case
	{
		const char* Name;
		bool LikesNeutral, Reverse;
		uint8_t Type;
	} cases[] = {
		{ "Friend", false, false, 2 }, { "friend", true, false, 2 }, { "Friend", false, true, 0 },
		{ "Neutral", false, false, 1 }, { "Neutral", true, false, 0 }, { "Neutral", false, true, 1 },
		{ "Liked", false, false, 0 }, { "Liked", false, true, 2 }, { "Enemy", false, false, 2 },
		{ "Stranger", false, false, 1 }, { "Stranger", true, false, 0 }, { "Stranger", true, true, 2 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Name) + (c.LikesNeutral ? " likes neutral" : "") + (c.Reverse ? " reversed" : ""));
		pawn->BoolValue(PropOffsets_ScriptedPawn.bLikesNeutral) = c.LikesNeutral;
		pawn->BoolValue(PropOffsets_ScriptedPawn.bReverseAlliances) = c.Reverse;
		EXPECT_EQ(Native(pawn, "DeusEx.ScriptedPawn", "GetAllianceType", { ExpressionValue::NameValue(NameString(c.Name)) }).ToByte(), c.Type);
	}
	EXPECT_EQ(TakeLog(), Lines{});
}

// Pawn against pawn: hostile when the other scripted pawn is hostile to Self's alliance; enemies must be
// other living scripted pawns, asked with the flag.
TEST_F(DeusExScriptedPawnNatives, PawnAlliancesAndValidEnemies)
{
	auto* self = UObject::Cast<UScriptedPawn>(NewObject("DeusEx.ScriptedPawn", "Self"));
	auto* other = UObject::Cast<UScriptedPawn>(NewObject("DeusEx.ScriptedPawn", "Other"));
	UObject* plain = NewObject("Engine.Pawn", "Plain");
	struct Entry
	{
		NameString Name;
		float Level, Agitation;
	};
	// Self gets no alliance entries in this test, so a hostile answer can only come from the table
	// of the other pawn.
	self->Value<NameString>(PropOffsets_Pawn.Alliance) = NameString("Police");
	other->Value<NameString>(PropOffsets_Pawn.Alliance) = NameString("Gang");
	plain->Value<NameString>(PropOffsets_Pawn.Alliance) = NameString("Gang");
	auto type = [&](UObject* pawn) { return Native(self, "DeusEx.ScriptedPawn", "GetPawnAllianceType", { Obj(pawn) }).ToByte(); };
	EXPECT_EQ(type(other), 1);
	other->Element<Entry>(PropOffsets_ScriptedPawn.AlliancesEx, 0) = { NameString("Police"), -1.0f, 0.0f };
	EXPECT_EQ(type(other), 2) << "the other's hostility";
	EXPECT_EQ(type(plain), 1) << "a plain pawn has no alliances of its own";
	EXPECT_EQ(type(nullptr), 1);
	Native(self, "DeusEx.ScriptedPawn", "GetPawnAllianceType", { Obj(Transient->NewObject(NameString("C"), Class("ConSys.ConCamera"), ObjectFlags::NoFlags, true)) });
	EXPECT_TRUE(OneScriptError().ends_with("to Pawn"));

	// IsValidEnemy needs bBlockSight set on Self and a KillCount other than 0 on the other pawn.
	// The calls below switch off one condition at a time and restore it before the next, so that a
	// False can be traced to a single cause.
	self->bBlockSight() = true;
	other->Value<int32_t>(PropOffsets_Pawn.KillCount) = 1;
	// The flag is passed as a list so that it can be left out altogether: the native tells a
	// missing argument from one that is False.
	auto enemy = [&](UObject* pawn, std::vector<ExpressionValue> flag) {
		std::vector<ExpressionValue> args = { Obj(pawn) };
		args.insert(args.end(), flag.begin(), flag.end());
		return Native(self, "DeusEx.ScriptedPawn", "IsValidEnemy", args).ToBool();
	};
	EXPECT_TRUE(enemy(other, { Bool(true) }));
	EXPECT_TRUE(enemy(other, { Bool(false) })) << "only the presence of the flag counts";
	EXPECT_FALSE(enemy(other, {}));
	EXPECT_FALSE(enemy(plain, { Bool(true) }));
	EXPECT_FALSE(enemy(self, { Bool(true) }));
	EXPECT_FALSE(enemy(nullptr, { Bool(true) }));
	other->Value<int32_t>(PropOffsets_Pawn.KillCount) = 0;
	EXPECT_FALSE(enemy(other, { Bool(true) }));
	other->Value<int32_t>(PropOffsets_Pawn.KillCount) = 1;
	self->bBlockSight() = false;
	EXPECT_FALSE(enemy(other, { Bool(true) }));
	self->bBlockSight() = true;
	self->bDeleteMe() = true;
	EXPECT_FALSE(enemy(other, { Bool(true) }));
	EXPECT_EQ(TakeLog(), Lines{});
}

// Four carcasses at most, each once; a count a script set outside the array reads and writes nothing.
TEST_F(DeusExScriptedPawnNatives, CarcassesAreRememberedUpToFour)
{
	auto* pawn = UObject::Cast<UScriptedPawn>(NewObject("DeusEx.ScriptedPawn", "Pawn"));
	auto name = [](const char* text) { return ExpressionValue::NameValue(NameString(text)); };
	// A reference into the pawn's property memory. Reading it shows what the natives stored, and
	// assigning to it acts like a script that sets a bad count.
	int32_t& count = pawn->Value<int32_t>(PropOffsets_ScriptedPawn.NumCarcasses);
	// A and B are stored, a is the same name as A and is skipped, C and D fill the four places,
	// and E finds no room.
	for (const char* carcass : { "A", "B", "a", "C", "D", "E" })
		Native(pawn, "DeusEx.ScriptedPawn", "AddCarcass", { name(carcass) });
	EXPECT_EQ(count, 4);
	EXPECT_TRUE(Native(pawn, "DeusEx.ScriptedPawn", "HaveSeenCarcass", { name("d") }).ToBool());
	EXPECT_FALSE(Native(pawn, "DeusEx.ScriptedPawn", "HaveSeenCarcass", { name("E") }).ToBool());
	EXPECT_EQ(pawn->Element<NameString>(PropOffsets_ScriptedPawn.Carcasses, 3), NameString("D"));

	for (int32_t bad : { -1, 99, INT32_MAX, INT32_MIN })
	{
		SCOPED_TRACE(bad);
		count = bad;
		// With a count of 99 or INT32_MAX the search is limited to the array and finds A in the
		// first place; with a negative count it looks at nothing. In both cases AddCarcass stores
		// nothing and leaves the count as it was.
		EXPECT_EQ(Native(pawn, "DeusEx.ScriptedPawn", "HaveSeenCarcass", { name("A") }).ToBool(), bad > 0);
		Native(pawn, "DeusEx.ScriptedPawn", "AddCarcass", { name("F") });
		EXPECT_EQ(count, bad);
	}
	// C is still in the array at index 2, but a count of 2 covers indices 0 and 1 only, so
	// leftovers behind the count are not seen.
	count = 2;
	EXPECT_FALSE(Native(pawn, "DeusEx.ScriptedPawn", "HaveSeenCarcass", { name("C") }).ToBool());
	EXPECT_EQ(TakeLog(), Lines{});
}
