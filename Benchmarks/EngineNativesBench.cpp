/*
 * Measures what script-facing natives cost beside plainer ways to the same kind of result, for
 * kill messages, text measuring, and actor searches and traces. The message, radius and trace
 * natives run through a NativeFuncInvoker, which takes an object and an array of script values;
 * results come back in that array or, for the radius search, as an iterator in
 * Frame::CreatedIterator. The text and level groups each share a static fixture, built on first
 * use before the timed loop starts. Message and trace runs check their last result after timing
 * and report an error if it is wrong.
 */
#include "Engine.h"
#include "Native/NActor.h"
#include "Native/NCanvas.h"
#include "Native/NGameInfo.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "Support/CollisionWorld.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UCanvas.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "VM/Frame.h"
#include "VM/Iterator.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFuncBinders.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The kill-message formatter that every death message of the served games passes through, called as the
// virtual machine calls it (through the binder's invoker, over script values) and as a plain function,
// side by side: the difference is what the binding costs one native call.
namespace
{
	const char* const Killer = "Player";
	const char* const Victim = "Skaarj Warrior";
	const char* const Weapon = "Flak Cannon";
	const char* const Template = "%k killed %o with %w";

	void ParseKillMessageThroughInvoker(benchmark::State& state)
	{
		// ParseKillMessage takes no object, which is why the invoker can be called with a null one
		// below.
		NativeFuncInvoker invoker = NativeBinding::WithoutObject(&NGameInfo::ParseKillMessage);
		// The order is that of the native's parameters. The last value starts empty and receives
		// the message, so it must stay at index 4 for the check after the loop.
		ExpressionValue args[5] = {
			ExpressionValue::StringValue(Killer),
			ExpressionValue::StringValue(Victim),
			ExpressionValue::StringValue(Weapon),
			ExpressionValue::StringValue(Template),
			ExpressionValue::StringValue(""),
		};
		for (auto _ : state)
		{
			invoker(nullptr, args);
			benchmark::DoNotOptimize(args[4].ValuePtr);
		}
		// The same array serves all iterations, so this also fails if a call were to append to the
		// previous message instead of replacing it.
		if (args[4].ToString() != "Player killed Skaarj Warrior with Flak Cannon")
			state.SkipWithError("wrong message");
	}
	BENCHMARK(ParseKillMessageThroughInvoker);

	void ParseKillMessageDirect(benchmark::State& state)
	{
		// The strings are built once, outside the timing, so the loop pays for the formatting
		// alone and not for converting the literals.
		std::string killer = Killer, victim = Victim, weapon = Weapon, message = Template, result;
		for (auto _ : state)
		{
			NGameInfo::ParseKillMessage(killer, victim, weapon, message, result);
			benchmark::DoNotOptimize(result.data());
		}
		if (result != "Player killed Skaarj Warrior with Flak Cannon")
			state.SkipWithError("wrong message");
	}
	BENCHMARK(ParseKillMessageDirect);
}

// StrLen of the heads-up display's texts (laid out as the canvas wraps them) beside the plain measure of
// the same texts, on the mini game's canvas with a font of 10 x 10 glyphs.
namespace
{
	struct HudTextFixture
	{
		HudTextFixture()
		{
			Canvas = GameEngine.Objects.Canvas;
			Package* package = GameEngine.Packages()->GetPackage(NameString("Engine"));
			UClass* fontClass = UObject::Cast<UClass>(package->GetUObject(NameString("Class"), NameString("Font")));
			UClass* textureClass = UObject::Cast<UClass>(package->GetUObject(NameString("Class"), NameString("Texture")));
			UTexture* page = UObject::Cast<UTexture>(package->NewObject(NameString("Page"), textureClass, ObjectFlags::NoFlags, true));
			Font = UObject::Cast<UFont>(package->NewObject(NameString("Ten"), fontClass, ObjectFlags::NoFlags, true));
			FontPage glyphs;
			glyphs.Texture = page;
			// One glyph for each of the 256 byte values, all of the same size, so a text's width
			// depends only on its length.
			glyphs.Characters.resize(256);
			for (FontGlyph& glyph : glyphs.Characters)
				glyph = { 0, 0, 10, 10 };
			Font->Pages.push_back(glyphs);
			Canvas->Font() = Font;
			Canvas->Style() = 1;
			// A text of 40 glyphs, each 10 wide, comes to 400 and so fits this width on one line.
			Canvas->ClipX() = 640;
			for (int i = 0; i < 100; i++)
				Texts.push_back("Health " + std::to_string(i) + " Armor 100 Ammo 50 Frags 12 xx");
			// Brings all texts to one length: with i = 7 the text has 38 characters and gains two,
			// with i = 42 it has 39 and gains one. None is long enough to be cut.
			for (std::string& text : Texts)
				text.resize(40, 'x');
		}

		HomeScope Home;
		MiniGame Game;
		// Reads Game.Info, so Game has to be declared before it.
		Engine GameEngine{ Game.Info };
		UCanvas* Canvas = nullptr;
		UFont* Font = nullptr;
		std::vector<std::string> Texts;
	};

	HudTextFixture& HudText()
	{
		static HudTextFixture fixture;
		return fixture;
	}

	void CanvasStrLenOfHudTexts(benchmark::State& state)
	{
		HudTextFixture& f = HudText();
		for (auto _ : state)
		{
			// One iteration measures all 100 texts, as in the peer below, so the two times compare
			// directly.
			for (const std::string& text : f.Texts)
			{
				float w = 0, h = 0;
				NCanvas::StrLen(f.Canvas, text, w, h);
				benchmark::DoNotOptimize(w);
			}
		}
	}
	BENCHMARK(CanvasStrLenOfHudTexts);

	void RenderGetTextSizeOfHudTexts(benchmark::State& state)
	{
		HudTextFixture& f = HudText();
		// Constructed outside the loop to keep its set-up out of the measured time.
		RenderSubsystem render(nullptr);
		for (auto _ : state)
		{
			for (const std::string& text : f.Texts)
				benchmark::DoNotOptimize(render.GetTextSize(f.Font, text, 0.0f, 0.0f));
		}
	}
	BENCHMARK(RenderGetTextSizeOfHudTexts);
}

// The natives with which actors look into the level, called as the virtual machine calls them (through
// the binder's invoker, over script values), beside the engine operation or plain loop they stand for, on
// a level of 1,000 actors on a grid of 40 x 25 spaced 32 units apart, with a wall 600 units away.
namespace
{
	struct ThousandActorLevel
	{
		ThousandActorLevel()
		{
			BspBuilder builder;
			// The wall fills x from 600 to 700 and is wide and high enough to stand across the
			// whole grid.
			builder.Box(vec3(600, -1000, -1000), vec3(700, 2000, 1000));
			World.Build(builder);
			World.LevelInfo->XLevel() = World.Level;
			for (int i = 0; i < 1000; i++)
			{
				// The remainder gives the column and the integer division the row: i = 41 lands at
				// x = -608, y = 32. As a row holds an even 40 actors, whole columns alternate
				// between Pawn and Decoration.
				UActor* actor = World.Spawn(i % 2 ? "Decoration" : "Pawn", "Crowd" + std::to_string(i),
					vec3(float(i % 40) * 32 - 640, float(i / 40) * 32, 0), 8, 8);
				// Taken before the push_back, so the index is the slot the actor is about to fill.
				actor->ActorIndex = int32_t(World.Level->Actors.size());
				World.Level->Actors.push_back(actor);
			}
			Caller = World.Level->Actors[500];
			ActorClass = CollisionWorld::Packages().FindClass(NameString("Engine.Actor"));
			// Loaded here, so that a first load does not fall into a timed loop.
			ActorClass->LoadNow();
		}

		CollisionWorld World;
		UActor* Caller = nullptr;
		UClass* ActorClass = nullptr;
		const float Radius = 500;
	};

	ThousandActorLevel& TheThousand()
	{
		static ThousandActorLevel level;
		return level;
	}

	void RadiusActorsNative(benchmark::State& state)
	{
		ThousandActorLevel& level = TheThousand();
		NativeFuncInvoker invoker = NativeBinding::WithObject(&NActor::RadiusActors);
		ExpressionValue args[4] = { ExpressionValue::ObjectValue(level.ActorClass), ExpressionValue::ObjectValue(nullptr),
			ExpressionValue::FloatValue(level.Radius), ExpressionValue::NothingValue() };
		int64_t yielded = 0;
		for (auto _ : state)
		{
			invoker(level.Caller, args);
			// The native hands its iterator over through this global. The unique_ptr takes it and
			// deletes it at the end of the iteration, so the global is cleared at once and keeps
			// no pointer to a deleted object.
			std::unique_ptr<Iterator> iterator(Frame::CreatedIterator);
			Frame::CreatedIterator = nullptr;
			while (iterator->Next())
				yielded++;
		}
		// The total over all iterations becomes an average per call, which can be held against the
		// plain loop's figure.
		state.counters["yields"] = double(yielded) / double(state.iterations());
	}
	BENCHMARK(RadiusActorsNative);

	void RadiusPlainLoop(benchmark::State& state)
	{
		ThousandActorLevel& level = TheThousand();
		int64_t yielded = 0;
		for (auto _ : state)
		{
			vec3 centre = level.Caller->Location();
			for (UActor* actor : level.World.Level->Actors)
			{
				// Empty slots in the actor list are skipped, and an actor exactly 500 units away
				// still counts.
				if (actor && length(actor->Location() - centre) <= level.Radius)
					benchmark::DoNotOptimize(++yielded);
			}
		}
		state.counters["yields"] = double(yielded) / double(state.iterations());
	}
	BENCHMARK(RadiusPlainLoop);

	// A line from the caller to the wall through the crowd, actors left out.
	void TraceNative(benchmark::State& state)
	{
		ThousandActorLevel& level = TheThousand();
		// The parameter types are spelled out, in the order in which args must supply them.
		NativeFuncInvoker invoker = NativeBinding::WithObject<vec3&, vec3&, const vec3&, std::optional<vec3>, std::optional<bool>,
			std::optional<vec3>, UObject*&>(&NActor::Trace);
		// The end point at x = 1000 lies beyond the wall. The three values left as nothing are the
		// optional ones, for which TraceDirect passes the caller's location, false and a zero
		// vector; the last value receives the hit actor.
		ExpressionValue args[7] = { ExpressionValue::VectorValue(vec3()), ExpressionValue::VectorValue(vec3()),
			ExpressionValue::VectorValue(vec3(1000, 400, 0)), ExpressionValue::NothingValue(), ExpressionValue::NothingValue(),
			ExpressionValue::NothingValue(), ExpressionValue::ObjectValue(nullptr) };
		for (auto _ : state)
		{
			invoker(level.Caller, args);
			benchmark::DoNotOptimize(args[6].ValuePtr);
		}
		// A hit on the level's own geometry is reported as the level info, so any other object, or
		// null, means that the wall was not what stopped the line.
		if (args[6].ToObject() != level.World.LevelInfo)
			state.SkipWithError("the trace missed the wall");
	}
	BENCHMARK(TraceNative);

	void TraceDirect(benchmark::State& state)
	{
		ThousandActorLevel& level = TheThousand();
		vec3 hitLocation, hitNormal;
		UActor* hit = nullptr;
		for (auto _ : state)
		{
			hit = level.Caller->Trace(hitLocation, hitNormal, vec3(1000, 400, 0), level.Caller->Location(), false, vec3());
			benchmark::DoNotOptimize(hit);
		}
		if (hit != level.World.LevelInfo)
			state.SkipWithError("the trace missed the wall");
	}
	BENCHMARK(TraceDirect);
}
