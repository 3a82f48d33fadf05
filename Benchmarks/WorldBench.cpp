#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/BspBuilder.h"
#include "Support/BytecodeAssembler.h"
#include "Support/CollisionWorld.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UActor.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/ULevel.h"
#include "UObject/ULevelInfo.h"
#include "UObject/UProperty.h"
#include "VM/Bytecode.h"
#include "VM/CallEvent.h"
#include "VM/BytecodeTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
	constexpr float FrameTime = 1.0f / 60.0f;
	constexpr int Projectiles = 50;
	constexpr int Decorations = 1000;

	// An empty script Tick (DeltaTime) on the class: the handler every actor's Tick event runs.
	void GiveEmptyTick(UClass* cls)
	{
		static Package* package = MakeMemoryPackage(69, { "None" });
		UFunction* tick = NewField<UFunction>("Tick");
		UFloatProperty* deltaTime = NewProperty<UFloatProperty>("DeltaTime");
		deltaTime->PropertyFlags = 0x80;
		SetChildren(tick, { deltaTime });
		BytecodeAssembler a;
		a.Token(Op::Return).Token(Op::Nothing);
		tick->Script = ToArray(a.Bytes);
		tick->Code = std::make_shared<Bytecode>(tick->Script, package);
		tick->DeclaringStruct = cls;
		tick->LayoutProperties();
		cls->FunctionsByName[tick->Name] = tick;
		cls->ProbeMask |= uint64_t(1) << int(EventName::Tick);
	}

	// An arena 8000 units across with 1000 decorations standing on its floor in a grid and 50 projectiles
	// flying across it at 1000 units a second; every actor has an empty script Tick.
	struct Arena
	{
		Arena()
		{
			BspBuilder builder;
			builder.Room(vec3(-4000, -4000, -100), vec3(4000, 4000, 1000));
			World.Build(builder);
			World.LevelInfo->XLevel() = World.Level;
			World.LevelInfo->Level() = World.LevelInfo;
			World.LevelInfo->bBegunPlay() = true;
			World.LevelInfo->Role() = 1;
			World.LevelInfo->ActorIndex = 0;
			World.Level->Actors.push_back(World.LevelInfo);
			World.LevelInfo->bTicked() = !World.Level->TickParity;
			for (const char* name : { "Decoration", "Projectile" })
			{
				UClass* cls = CollisionWorld::Packages().FindClass(NameString(std::string("Engine.") + name));
				cls->LoadNow();
				GiveEmptyTick(cls);
			}
			for (int i = 0; i < Decorations; i++)
			{
				UActor* decoration = World.Spawn("Decoration", "Decoration" + std::to_string(i),
					vec3(float(i % 40) * 180 - 3600, float(i / 40) * 250 - 3000, -60), 20, 39);
				List(decoration);
			}
			for (int i = 0; i < Projectiles; i++)
			{
				UActor* projectile = World.Spawn("Projectile", "Projectile" + std::to_string(i), vec3(), 5, 5);
				projectile->Value<float>(PropOffsets_Projectile.MaxSpeed) = 2000;
				projectile->bCollideWorld() = true;
				projectile->SetCollision(true, false, false);
				projectile->SetPhysics(6);
				List(projectile);
				ProjectileActors.push_back(projectile);
				Launch(i);
			}
		}

		void List(UActor* actor)
		{
			actor->ActorIndex = int32_t(World.Level->Actors.size());
			actor->bTicked() = !World.Level->TickParity;
			World.Level->Actors.push_back(actor);
			actor->UpdateZone();
		}

		// Back to its lane at the west wall, flying east through the decorations' rows.
		void Launch(int i)
		{
			UActor* projectile = ProjectileActors[size_t(i)];
			projectile->SetLocation(vec3(-3900, float(i) * 150 - 3700, float(i % 5) * 20 - 60));
			projectile->Velocity() = vec3(1000, 0, 0);
		}

		// Projectiles that came to rest against the far wall fly again.
		void Relaunch()
		{
			for (int i = 0; i < Projectiles; i++)
			{
				if (ProjectileActors[size_t(i)]->Velocity().x <= 0.0f)
					Launch(i);
			}
		}

		CollisionWorld World;
		std::vector<UActor*> ProjectileActors;
	};

	Arena& TheArena()
	{
		static Arena arena;
		return arena;
	}

	void Report(benchmark::State& state, std::vector<double>& micros)
	{
		if (micros.empty())
			return;
		double sum = 0;
		for (double t : micros)
			sum += t;
		std::sort(micros.begin(), micros.end());
		state.counters["mean_us"] = sum / double(micros.size());
		state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
	}

	// One level tick of the arena at 60 frames a second.
	void LevelTick(benchmark::State& state)
	{
		Arena& arena = TheArena();
		std::vector<double> micros;
		for (auto _ : state)
		{
			auto start = std::chrono::steady_clock::now();
			arena.World.Level->Tick(false, FrameTime);
			micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
			arena.Relaunch();
		}
		Report(state, micros);
		state.SetItemsProcessed(state.iterations() * (Projectiles + Decorations));
	}

	// The peer, the virtual machine's floor: the same actors' Tick events to their empty handlers alone.
	void TickEventsAlone(benchmark::State& state)
	{
		Arena& arena = TheArena();
		ExpressionValue args[1] = { ExpressionValue::FloatValue(FrameTime) };
		std::vector<double> micros;
		for (auto _ : state)
		{
			auto start = std::chrono::steady_clock::now();
			for (UActor* actor : arena.World.Level->Actors)
			{
				if (actor != arena.World.LevelInfo)
					CallEvent(actor, EventName::Tick, ArrayView<ExpressionValue>(args, 1));
			}
			micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
		}
		Report(state, micros);
		state.SetItemsProcessed(state.iterations() * (Projectiles + Decorations));
	}
}

BENCHMARK(LevelTick)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickEventsAlone)->Iterations(3000)->Unit(benchmark::kMicrosecond);
