#include "Support/BytecodeAssembler.h"
#include "Package/PackageManager.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/World/UActor.h"
#include "Utils/Logger.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeTestSupport.h"
#include "VM/EventFixture.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
	constexpr uint64_t AllEvents = ~uint64_t(0);

	// Classes with states whose code is two statements, at the labels Begin and Other, and handlers of
	// BeginState and EndState that record the events raised on their objects ("EndState Idle": EndState
	// while Idle was current).
	struct StateTest : testing::Test
	{
		RunningGameScope Game{ "UnrealTournament", 436 };
		Package* Pkg = MakeMemoryPackage(69, { "None", "Begin", "Other" });
		EventHandlers Handlers;
		std::vector<std::string>& Events = Handlers.Calls;
		// Runs inside the handler of an event: (object, event).
		std::function<void(UObject*, EventName)> OnEvent;

		StateTest()
		{
			Handlers.OnCall = [this](UObject* object, UFunction* handler)
			{
				EventName event;
				if (OnEvent && LookupEventName(handler->Name, event))
					OnEvent(object, event);
			};
		}

		// Begin at statement 0 and, when withOther, Other at statement 1; the label table is last.
		UState* MakeState(const std::string& name, bool withOther = true, uint32_t flags = 0)
		{
			UState* state = MakeLabelledState(Pkg, name, withOther);
			state->StateFlags = flags;
			return state;
		}

		UClass* MakeStateClass(const std::string& name, UClass* base, std::initializer_list<UState*> states)
		{
			UClass* cls = MakeClass(name, base, {});
			cls->ProbeMask = AllEvents;
			for (UState* state : states)
				cls->StatesByName[state->Name] = state;
			Handlers.Add(cls, "BeginState");
			Handlers.Add(cls, "EndState");
			return cls;
		}

		static Array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
		{
			Array<uint8_t> result;
			for (uint8_t b : bytes)
				result.push_back(b);
			return result;
		}
	};
}

TEST_F(StateTest, EntersLeavesAndRepositionsStates)
{
	UState* idle = MakeState("Idle");
	UState* walk = MakeState("Walk");
	UObject* object = MakeObject(MakeStateClass("Thing", nullptr, { idle, walk }));

	// The first call makes the frame even for no state.
	object->GotoState(NameString(), NameString());
	ASSERT_TRUE(object->StateFrame);
	EXPECT_EQ(object->StateFrame->Func, nullptr);
	EXPECT_FALSE(HasAnyFlags(object->Flags, ObjectFlags::HasStateFrame));

	object->GotoState(NameString("Idle"), NameString());
	EXPECT_EQ(object->StateFrame->Func, idle);
	EXPECT_EQ(object->StateFrame->StatementIndex, 0u);
	EXPECT_EQ(object->StateFrame->LatentState, 0);
	EXPECT_TRUE(HasAnyFlags(object->Flags, ObjectFlags::HasStateFrame));

	// The same state: only the label moves.
	object->GotoState(NameString("Idle"), NameString("Other"));
	EXPECT_EQ(object->StateFrame->StatementIndex, 1u);
	object->GotoState(NameString("Idle"), NameString("Begin"));
	EXPECT_EQ(object->StateFrame->StatementIndex, 0u);

	object->GotoState(NameString("Walk"), NameString("Other"));
	EXPECT_EQ(object->StateFrame->Func, walk);
	EXPECT_EQ(object->StateFrame->StatementIndex, 1u);

	// An unknown state leaves the state; the frame and its flag stay.
	object->GotoState(NameString("Nowhere"), NameString());
	EXPECT_EQ(object->StateFrame->Func, nullptr);
	EXPECT_TRUE(HasAnyFlags(object->Flags, ObjectFlags::HasStateFrame));

	std::vector<std::string> expected = { "BeginState Idle", "EndState Idle", "BeginState Walk", "EndState Walk" };
	EXPECT_EQ(Events, expected);
}

TEST_F(StateTest, MissingLabelEntersTheStateWithoutRunningCode)
{
	UState* idle = MakeState("Idle", false);
	UObject* object = MakeObject(MakeStateClass("Thing", nullptr, { idle }));
	object->GotoState(NameString("Idle"), NameString("Other"));
	EXPECT_EQ(object->StateFrame->Func, idle);
	EXPECT_EQ(object->StateFrame->LatentState, 1);

	// A label found again restarts the code.
	object->GotoState(NameString("Idle"), NameString("Begin"));
	EXPECT_EQ(object->StateFrame->LatentState, 0);
}

TEST_F(StateTest, LabelsAreFoundInTheBaseClassStateOfTheSameName)
{
	UState* baseIdle = MakeState("Idle");
	UState* idle = MakeState("Idle", false);
	UClass* base = MakeStateClass("Base", nullptr, { baseIdle });
	UObject* object = MakeObject(MakeStateClass("Derived", base, { idle }));
	object->GotoState(NameString("Idle"), NameString("Other"));
	EXPECT_EQ(object->StateFrame->Func, baseIdle);
	EXPECT_EQ(object->StateFrame->StatementIndex, 1u);
	EXPECT_EQ(object->StateFrame->LatentState, 0);
}

TEST_F(StateTest, AutoFindsTheAutoStateNameAndLooksItUpFromTheObjectsClass)
{
	UState* baseIdle = MakeState("Idle", true, UState::StateAuto);
	UState* idle = MakeState("Idle");
	UClass* base = MakeStateClass("Base", nullptr, { baseIdle });
	UObject* object = MakeObject(MakeStateClass("Derived", base, { idle, MakeState("Walk") }));
	object->GotoState(NameString("Auto"), NameString());
	EXPECT_EQ(object->StateFrame->Func, idle);

	// Without an auto state (and a state named Auto) the object ends in no state.
	UObject* plain = MakeObject(MakeStateClass("Plain", nullptr, { MakeState("Walk") }));
	plain->GotoState(NameString("Walk"), NameString());
	plain->GotoState(NameString("Auto"), NameString());
	ASSERT_TRUE(plain->StateFrame);
	EXPECT_EQ(plain->StateFrame->Func, nullptr);
	EXPECT_EQ(Events.back(), "EndState Walk");
}

TEST_F(StateTest, ClearsDisabledEventsAndActorAIEvents)
{
	ActorLevelScope levels;
	UActor* actor = levels.MakeActor(MakeStateClass("Thing", levels.ActorClass, { MakeState("Idle") }));
	actor->DisabledEvents[NameString()].insert(NameString("Tick"));
	actor->AIEvents.push_back(AIEventRecord());
	actor->GotoState(NameString("Nowhere"), NameString());
	EXPECT_TRUE(actor->DisabledEvents.empty());
	EXPECT_TRUE(actor->AIEvents.empty());

	// Events the state disables are not raised.
	actor->GotoState(NameString("Idle"), NameString());
	actor->DisabledEvents[NameString("Idle")].insert(NameString("EndState"));
	Events.clear();
	actor->GotoState(NameString(), NameString());
	EXPECT_TRUE(Events.empty());
	EXPECT_EQ(actor->StateFrame->Func, nullptr);
}

TEST_F(StateTest, GotoStateFromEndStateFinishesTheChangeOnceWithTheInnerTarget)
{
	UState* idle = MakeState("Idle");
	UState* walk = MakeState("Walk");
	UState* run = MakeState("Run");
	UObject* object = MakeObject(MakeStateClass("Thing", nullptr, { idle, walk, run }));
	object->GotoState(NameString("Idle"), NameString());

	int endStates = 0;
	OnEvent = [&](UObject* self, EventName event)
	{
		if (event == EventName::EndState && self->GetStateName() == NameString("Idle"))
		{
			// A handler going elsewhere; it would recurse without end if EndState were raised again.
			endStates++;
			ASSERT_LT(endStates, 3);
			self->GotoState(NameString("Run"), NameString("Other"));
		}
	};
	Events.clear();
	object->GotoState(NameString("Walk"), NameString());
	EXPECT_EQ(endStates, 1);
	EXPECT_EQ(object->StateFrame->Func, run);
	EXPECT_EQ(object->StateFrame->StatementIndex, 1u);
	EXPECT_FALSE(object->StateChangeUnderway);
	std::vector<std::string> expected = { "EndState Idle", "BeginState Run" };
	EXPECT_EQ(Events, expected);

	// A state entered from such a handler is left with its own EndState.
	OnEvent = [&](UObject* self, EventName event)
	{
		if (event == EventName::EndState && self->GetStateName() == NameString("Run"))
			self->GotoState(NameString("Idle"), NameString());
		else if (event == EventName::BeginState && self->GetStateName() == NameString("Idle"))
			self->GotoState(NameString("Walk"), NameString());
	};
	Events.clear();
	object->GotoState(NameString(), NameString());
	expected = { "EndState Run", "BeginState Idle", "EndState Idle", "BeginState Walk" };
	EXPECT_EQ(Events, expected);
	EXPECT_EQ(object->StateFrame->Func, walk);
}

namespace
{
	// Objects whose export begins with a saved state frame, read from bytes.
	struct StateFrameLoadTest : StateTest
	{
		UState* Idle = MakeState("Idle");
		UClass* Cls = MakeStateClass("Thing", nullptr, { Idle });
		int32_t IdleRef = AddExport(Idle);
		std::vector<std::string> Log;
		std::unique_ptr<PackageManager> Packages = std::make_unique<PackageManager>(GameLaunchInfo());

		StateFrameLoadTest()
		{
			Pkg->Packages = Packages.get();
			Logger::Get().LineCallback = [this](const LogMessageLine& line) { Log.push_back(line.Text); };
		}
		~StateFrameLoadTest() override { Logger::Get().LineCallback = nullptr; }

		int32_t AddExport(UObject* object)
		{
			Pkg->ExportTable.push_back(ExportTableEntry());
			Pkg->ExportObjects.resize(Pkg->ExportTable.size());
			Pkg->ExportObjects.back() = object;
			return static_cast<int32_t>(Pkg->ExportTable.size());
		}

		UObject* LoadWithFrame(int32_t node, int32_t state, uint64_t mask, int32_t latent, int32_t offset)
		{
			ByteWriter w;
			w.Index(node);
			w.Index(state);
			w.U64(mask);
			w.I32(latent);
			if (node != 0)
				w.Index(offset);
			w.Index(0); // the name None ends the tagged properties
			UObject* object = GC::New<UObject>(NameString("Thing0"), Cls, ObjectFlags::HasStateFrame);
			object->Package = Pkg;
			object->Load(*StreamOver(Pkg, w.Bytes));
			return object;
		}
	};
}

TEST_F(StateFrameLoadTest, RestoresTheStateAtTheSavedStatement)
{
	uint64_t mask = (uint64_t(1) << int(EventName::Touch)) | (uint64_t(1) << int(EventName::Timer));
	UObject* object = LoadWithFrame(IdleRef, IdleRef, mask, 0, 1);
	ASSERT_TRUE(object->StateFrame);
	EXPECT_EQ(object->StateFrame->Func, Idle);
	EXPECT_EQ(object->StateFrame->Object, object);
	EXPECT_EQ(object->StateFrame->StatementIndex, 1u);
	EXPECT_EQ(object->StateFrame->LatentState, 0);
	EXPECT_TRUE(object->IsEventDisabled(EventName::Touch));
	EXPECT_TRUE(object->IsEventDisabled(EventName::Timer));
	EXPECT_FALSE(object->IsEventDisabled(EventName::Bump));
	// A native index outside the latent-action table is logged and runs normally.
	Log.clear();
	UObject* waiting = LoadWithFrame(IdleRef, IdleRef, 0, -1, 0);
	EXPECT_EQ(waiting->StateFrame->LatentState, 0);
	EXPECT_EQ(Log, std::vector<std::string>{ "UObject::Load encountered out of bounds latent action index" });

	// A saved native index becomes the latent action registered for it; an unregistered index inside the
	// table gives 0 without a log line.
	NativeFunctions::RegisterLatentAction(261, 5);
	Log.clear();
	EXPECT_EQ(LoadWithFrame(IdleRef, IdleRef, 0, 261, 0)->StateFrame->LatentState, 5);
	EXPECT_EQ(LoadWithFrame(IdleRef, IdleRef, 0, 260, 0)->StateFrame->LatentState, 0);
	EXPECT_TRUE(Log.empty());
}

TEST_F(StateFrameLoadTest, FramesThatNoLongerMatchTheCodeAreLoggedAndDropped)
{
	struct Case
	{
		int32_t Node, State, Offset;
		bool HasFrame;
		int32_t Latent;
		const char* Log;
	};
	const Case cases[] = {
		{ IdleRef, IdleRef, -1, true, 1, nullptr },  // in the state, its code not running
		{ 0, 0, 0, false, 0, nullptr },              // in no state
		{ IdleRef, 0, 0, false, 0, nullptr },        // a node without state
		{ 0, IdleRef, 0, false, 0, "UObject::Load encountered object with a state object but no function" },
		{ IdleRef, IdleRef, 7, false, 0, "UObject::Load could not find statement index" },
		{ IdleRef, IdleRef, 0x10001, false, 0, "UObject::Load could not find statement index" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Node) + " " + std::to_string(c.State) + " " + std::to_string(c.Offset));
		Log.clear();
		UObject* object = LoadWithFrame(c.Node, c.State, uint64_t(1) << int(EventName::Touch), 0, c.Offset);
		ASSERT_EQ(bool(object->StateFrame), c.HasFrame);
		if (c.HasFrame)
		{
			EXPECT_EQ(object->StateFrame->Func, Idle);
			EXPECT_EQ(object->StateFrame->LatentState, c.Latent);
		}
		EXPECT_EQ(Log, c.Log ? std::vector<std::string>{ c.Log } : std::vector<std::string>{});
		// The disabled events go under the state the frame now runs, or None.
		NameString under = c.HasFrame ? NameString("Idle") : NameString();
		EXPECT_EQ(object->DisabledEvents.count(under), 1u);
	}
}

TEST_F(StateFrameLoadTest, ReferencesOfTheWrongKindRaise)
{
	int32_t classRef = AddExport(Cls);
	UProperty* prop = NewProperty<UIntProperty>("Count");
	int32_t propRef = AddExport(prop);
	EXPECT_NE(ErrorOf([&] { LoadWithFrame(propRef, IdleRef, 0, 0, 0); }), "");
	// A class is a state, so it passes the check of the state reference; here it must be found too.
	EXPECT_EQ(ErrorOf([&] { LoadWithFrame(IdleRef, classRef, 0, 0, 0); }), "");
	EXPECT_EQ(ErrorOf([&] {
		ByteWriter w;
		w.Index(IdleRef);
		UObject* object = GC::New<UObject>(NameString("Cut"), Cls, ObjectFlags::HasStateFrame);
		object->Load(*StreamOver(Pkg, w.Bytes));
	}), "Unexpected end of file");
}
