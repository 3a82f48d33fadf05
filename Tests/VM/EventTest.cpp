/*
 * Raises events on hand-built script objects and checks which handler is found, whether it may run
 * and what it gives back. Handlers are native functions that log to a shared list of calls, so a
 * test empties the list, raises an event by number or by name, and reads delivery from what was
 * logged. The tests go from the bare lookup through the event masks and the disabled names to the
 * extra conditions for actors, and end with arguments and results. Class, state and mask must be
 * in place before the event is raised, since delivery depends on the object's current state.
 */
#include "VM/CallEvent.h"
#include "VM/EventFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	constexpr uint64_t AllEvents = ~uint64_t(0);

	// Only for events numbered 0 to 63: the masks have 64 bits, and a shift by 64 or more is
	// undefined.
	uint64_t Bit(EventName event) { return uint64_t(1) << int(event); }

	// A set bit in IgnoreMask lets the event through and a cleared bit blocks it, the reverse of
	// what the name suggests. With the defaults the state enables everything and probes nothing,
	// so delivery then rests on the class's ProbeMask.
	UState* AddState(UClass* cls, const std::string& name, uint64_t enabledEvents = AllEvents, uint64_t probedEvents = 0)
	{
		UState* state = NewField<UState>(name);
		state->IgnoreMask = enabledEvents;
		state->ProbeMask = probedEvents;
		cls->StatesByName[state->Name] = state;
		return state;
	}

	UClass* MakeEventClass(const std::string& name, UClass* base, uint64_t probedEvents = AllEvents)
	{
		UClass* cls = MakeClass(name, base, {});
		cls->ProbeMask = probedEvents;
		return cls;
	}

	bool IsNothing(const ExpressionValue& value) { return value.GetType() == ExpressionValueType::Nothing; }
}

TEST(FindEventFunctionTest, LooksInTheSameNamedStatesOfTheClassChainBeforeTheClassFunctions)
{
	EventHandlers handlers;
	UClass* base = MakeEventClass("FindBase", nullptr);
	UClass* derived = MakeEventClass("FindDerived", base);
	UState* baseIdle = AddState(base, "Idle");
	// This state stays empty, so a lookup that stopped at the first state named Idle would miss
	// the handler in the base class.
	AddState(derived, "Idle");
	UState* walk = AddState(derived, "Walk");
	UFunction* stateTimer = handlers.Add(baseIdle, "Timer");
	UFunction* walkBump = handlers.Add(walk, "Bump");
	// Competes with the Timer of the base's Idle: it may win only when no state of the current
	// name has a Timer.
	UFunction* classTimer = handlers.Add(derived, "Timer");
	UFunction* baseTouch = handlers.Add(base, "Touch");
	UFunction* derivedTouch = handlers.Add(derived, "Touch");
	UFunction* baseBump = handlers.Add(base, "Bump");
	UObject* object = MakeObject(derived);

	struct Case
	{
		const char* State;
		const char* Function;
		UFunction* Expected;
	};
	const Case cases[] = {
		{ "Idle", "Timer", stateTimer },  // the base class's state, though the derived class declares its own
		{ "Idle", "timer", stateTimer },
		{ "Idle", "Touch", derivedTouch },
		{ "Walk", "Timer", classTimer },
		{ "Walk", "Bump", walkBump },
		{ "None", "Bump", baseBump },
		{ "None", "Timer", classTimer },
		{ "Idle", "Landed", nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.State) + " " + c.Function);
		// The state None leaves only class functions as candidates, so Bump then gives the base's
		// function and not the one in Walk.
		object->GotoState(NameString(c.State), NameString());
		EXPECT_EQ(FindEventFunction(object, NameString(c.Function)), c.Expected);
	}
	EXPECT_EQ(FindEventFunction(MakeObject(base), NameString("Touch")), baseTouch);
	EXPECT_EQ(FindEventFunction(nullptr, NameString("Touch")), nullptr);
	// Finding a handler must not run it.
	EXPECT_TRUE(handlers.Calls.empty());
}

namespace
{
	// A class that probes every event, with handlers of Touch, Tick, PreBeginPlay and Fire, and the states
	// Idle (Touch not enabled) and Walk.
	struct EventDeliveryTest : testing::Test
	{
		// The registered natives keep a pointer to this object, so they may run only while the
		// fixture lives. Cls has to be declared before the states and the object, whose
		// initializers use it.
		EventHandlers Handlers;
		UClass* Cls = MakeEventClass("DeliveryThing", nullptr);
		UState* Idle = AddState(Cls, "Idle", AllEvents & ~Bit(EventName::Touch));
		UState* Walk = AddState(Cls, "Walk");
		UObject* Object = MakeObject(Cls);

		EventDeliveryTest()
		{
			// Touch has a bit in the masks, PreBeginPlay is numbered beyond them, and Fire is
			// reached here only by name or by direct call.
			for (const char* name : { "Touch", "Tick", "PreBeginPlay", "Fire" })
				Handlers.Add(Cls, name);
		}

		// Raises the event and answers whether its handler ran.
		bool Delivered(EventName event)
		{
			Handlers.Calls.clear();
			// These handlers set no result, so a delivered and a blocked event both give Nothing;
			// only Calls tells them apart.
			EXPECT_TRUE(IsNothing(CallEvent(Object, event)));
			return !Handlers.Calls.empty();
		}
		bool DeliveredByName(const char* name)
		{
			Handlers.Calls.clear();
			EXPECT_TRUE(IsNothing(CallEventByName(Object, NameString(name))));
			return !Handlers.Calls.empty();
		}
	};
}

TEST_F(EventDeliveryTest, TheMasksOfStateAndClassGateTheNumberedEventsBelow64)
{
	EXPECT_TRUE(Delivered(EventName::Touch));
	Object->GotoState(NameString("Idle"), NameString());
	EXPECT_FALSE(Delivered(EventName::Touch));
	// Raising by name obeys the same masks, and the name matches whatever its case.
	EXPECT_FALSE(DeliveredByName("touch"));
	EXPECT_TRUE(Delivered(EventName::Tick));
	Object->GotoState(NameString("Walk"), NameString());
	EXPECT_TRUE(Delivered(EventName::Touch));

	// In a state an event passes when the state enables it and the state or the class probes it.
	Cls->ProbeMask = 0;
	// Walk still enables Touch, but now neither the state nor the class probes it.
	EXPECT_FALSE(Delivered(EventName::Touch));
	Walk->ProbeMask = Bit(EventName::Touch);
	EXPECT_TRUE(Delivered(EventName::Touch));
	// Without a state only the class's mask counts.
	Object->GotoState(NameString(), NameString());
	// Walk's probe bit no longer counts once the object has left the state, and the class's mask
	// is still 0.
	EXPECT_FALSE(Delivered(EventName::Touch));

	// Events from 64 on are never masked.
	EXPECT_TRUE(Delivered(EventName::PreBeginPlay));
	EXPECT_EQ(Handlers.Calls, std::vector<std::string>{ "PreBeginPlay None" });
}

TEST_F(EventDeliveryTest, DisabledNamesHoldInTheStateTheyWereDisabledIn)
{
	Object->GotoState(NameString("Walk"), NameString());
	// The sets are keyed by state name and checked apart from the masks, so they also stop
	// PreBeginPlay and Fire, which no mask stops.
	Object->DisabledEvents[NameString("Walk")].insert(NameString("Tick"));
	Object->DisabledEvents[NameString("Walk")].insert(NameString("PreBeginPlay"));
	Object->DisabledEvents[NameString("Walk")].insert(NameString("fire"));
	EXPECT_FALSE(Delivered(EventName::Tick));
	EXPECT_FALSE(Delivered(EventName::PreBeginPlay));
	EXPECT_FALSE(DeliveredByName("Fire"));
	EXPECT_TRUE(Delivered(EventName::Touch));

	// Every state change empties the sets.
	Object->GotoState(NameString("Idle"), NameString());
	EXPECT_TRUE(Delivered(EventName::Tick));
	EXPECT_TRUE(DeliveredByName("Fire"));
}

TEST_F(EventDeliveryTest, ADirectCallOfAnEventFunctionIsGatedByTheMasksOfEachCall)
{
	// The function's name is looked up as an event once; the masks it is tested against are those of the call.
	UFunction* touch = Cls->FunctionsByName[NameString("Touch")];
	UFunction* fire = Cls->FunctionsByName[NameString("Fire")];
	// Each state comes twice, so a verdict remembered from an earlier call would show up as a
	// wrong list on a later one.
	for (const char* state : { "Walk", "Idle", "Walk", "Idle" })
	{
		SCOPED_TRACE(state);
		Object->GotoState(NameString(state), NameString());
		Handlers.Calls.clear();
		Frame::Call(touch, Object, {});
		Frame::Call(fire, Object, {});
		std::vector<std::string> expected;
		if (std::string(state) == "Walk")
			expected.push_back("Touch Walk");
		expected.push_back(std::string("Fire ") + state);
		EXPECT_EQ(Handlers.Calls, expected);
	}
}

TEST_F(EventDeliveryTest, AnEventWithoutHandlerGivesNothingAndRunsNothing)
{
	// The class probes every event, so it is the absent Timer handler that stops this one, not a
	// mask.
	EXPECT_FALSE(Delivered(EventName::Timer));
	EXPECT_FALSE(DeliveredByName("NoSuchFunction"));
	EXPECT_TRUE(IsNothing(CallEvent(nullptr, EventName::Touch)));
	EXPECT_TRUE(IsNothing(CallEventByName(nullptr, NameString("Touch"))));
}

TEST(ActorEventTest, ActorsTakeEventsOnlyOnceTheirLevelHasBegunPlayAndUntilTheyAreDestroyed)
{
	// Must outlive all use of the actors below: their level and delete flag are read through
	// offsets that its destructor puts back.
	ActorLevelScope levels;
	EventHandlers handlers;
	UClass* cls = MakeEventClass("EventActor", levels.ActorClass);
	handlers.Add(cls, "Destroyed");
	handlers.Add(cls, "Touch");

	struct Case
	{
		// The first two are the actor's condition, the other three whether each way of raising an
		// event is expected to reach a handler.
		bool BegunPlay, DeleteMe;
		bool Destroyed, Touch, DestroyedByName;
	};
	const Case cases[] = {
		{ true, false, true, true, true },
		{ false, false, false, false, false }, // not even Destroyed
		{ true, true, true, false, false },    // Destroyed raised by number only
		{ false, true, false, false, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.BegunPlay) + " " + std::to_string(c.DeleteMe));
		UActor* actor = levels.MakeActor(cls, c.BegunPlay);
		actor->bDeleteMe() = c.DeleteMe;
		auto delivered = [&](const std::function<ExpressionValue()>& raise) {
			handlers.Calls.clear();
			EXPECT_TRUE(IsNothing(raise()));
			return !handlers.Calls.empty();
		};
		EXPECT_EQ(delivered([&] { return CallEvent(actor, EventName::Destroyed); }), c.Destroyed);
		EXPECT_EQ(delivered([&] { return CallEvent(actor, EventName::Touch); }), c.Touch);
		EXPECT_EQ(delivered([&] { return CallEventByName(actor, NameString("Destroyed")); }), c.DestroyedByName);
	}

	// An actor outside any level has not begun play.
	UActor* loose = levels.MakeActor(cls);
	// MakeActor gave it a level that has begun play, so the missing level alone stops the event.
	loose->Level() = nullptr;
	handlers.Calls.clear();
	CallEvent(loose, EventName::Touch);
	EXPECT_TRUE(handlers.Calls.empty());

	// A game whose Actor class lacks the properties cannot deliver to actors.
	PropOffsets_Actor.Level = PropertyDataOffset();
	// The error names the property and the object; the scope's destructor restores the offset
	// cleared here.
	EXPECT_EQ(ErrorOf([&] { CallEvent(loose, EventName::Touch); }), "Property offset out of bounds!: Actor.Level of Actor0");
}

TEST_F(EventDeliveryTest, TheHandlerReceivesTheArgumentsAndItsResultIsTheEventsResult)
{
	// Touch(Actor Other) returning an int: parameters flagged as such (0x80), the result also as return
	// value (0x400).
	UObjectProperty* other = NewProperty<UObjectProperty>("Other");
	other->PropertyFlags = 0x80;
	UIntProperty* result = NewProperty<UIntProperty>("ReturnValue");
	result->PropertyFlags = 0x80 | 0x400;
	// The order of the members is the order of the native's arguments: Other is args[0], the
	// result args[1].
	UFunction* touch = MakeStruct<UFunction>("Touch", { other, result });
	touch->FunctionFlags = UFunction::FunctionNative;
	touch->DeclaringStruct = Cls;
	touch->UseNativeLocals();
	// Takes the place of the fixture's Touch in the class; the native below is registered under
	// the same class and function name.
	Cls->FunctionsByName[touch->Name] = touch;
	UObject* received = nullptr;
	NativeFunctions::RegisterNativeFunc(Cls->Name, touch->Name, 0, [&](UObject*, ExpressionValue* args) {
		received = args[0].ToObject();
		*static_cast<int32_t*>(args[1].ValuePtr) = 41;
	});

	Array<ExpressionValue> args;
	// Only Other is passed; the slot for the result is supplied by the call. The class serves as
	// the argument because it is an object too.
	args.push_back(ExpressionValue::ObjectValue(Cls));
	ExpressionValue value = CallEvent(Object, EventName::Touch, args);
	EXPECT_EQ(received, Cls);
	// Stops here on another kind, since ToInt on such a value could raise an error instead of
	// failing the check.
	ASSERT_EQ(value.GetType(), ExpressionValueType::Int);
	EXPECT_EQ(value.ToInt(), 41);
	value = CallEventByName(Object, NameString("Touch"), args);
	EXPECT_EQ(value.ToInt(), 41);
}
