#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/BspBuilder.h"
#include "Support/BytecodeAssembler.h"
#include "Support/CollisionWorld.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UZoneInfo.h"
#include "UObject/UProperty.h"
#include "VM/Bytecode.h"
#include "VM/CallEvent.h"
#include "VM/BytecodeTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

	constexpr int WalkingPawns = 200;

	// The same arena with a floor slab and 200 pawns on it in a 20 × 10 grid 400 units apart, each walking
	// in a circle of its own (its acceleration turns a little every frame), under gravity and friction.
	struct PawnArena
	{
		PawnArena()
		{
			BspBuilder builder;
			builder.Room(vec3(-4000, -4000, -200), vec3(4000, 4000, 1000));
			builder.Box(vec3(-4000, -4000, -300), vec3(4000, 4000, -100));
			World.Build(builder);
			World.LevelInfo->XLevel() = World.Level;
			World.LevelInfo->Level() = World.LevelInfo;
			World.LevelInfo->bBegunPlay() = true;
			UActor* zone = World.Spawn("ZoneInfo", "Zone1", vec3(), 0, 0);
			World.Level->Hash.RemoveActor(zone);
			zone->bCollideActors() = false;
			UZoneInfo* info = UObject::Cast<UZoneInfo>(zone);
			info->ZoneGravity() = vec3(0, 0, -950);
			info->ZoneGroundFriction() = 8;
			info->ZoneTerminalVelocity() = 2500;
			Array<ModelZone>& zones = World.Level->Model->Zones;
			if (zones.size() < 2)
				zones.resize(2);
			zones[1].ZoneActor = zone;
			for (int i = 0; i < WalkingPawns; i++)
			{
				UActor* actor = World.Spawn("Pawn", "Pawn" + std::to_string(i), vec3(float(i % 20) * 400 - 3800, float(i / 20) * 400 - 1800, -100 + 40), 17, 39);
				actor->bCollideWorld() = true;
				actor->UpdateZone();
				UPawn* pawn = UObject::Cast<UPawn>(actor);
				pawn->MaxStepHeight() = 25;
				pawn->GroundSpeed() = 200;
				pawn->AccelRate() = 2000;
				pawn->DesiredSpeed() = 1;
				pawn->SetPhysics(1);
				Pawns.push_back(pawn);
			}
		}

		void Steer()
		{
			Frame++;
			for (size_t i = 0; i < Pawns.size(); i++)
			{
				float angle = float(i) * 0.7f + float(Frame) * 0.02f;
				Pawns[i]->Acceleration() = vec3(std::cos(angle), std::sin(angle), 0) * 2000.0f;
			}
		}

		CollisionWorld World;
		std::vector<UPawn*> Pawns;
		int64_t Frame = 0;
	};

	PawnArena& ThePawnArena()
	{
		static PawnArena arena;
		return arena;
	}

	// One frame of walking for every pawn: its physics sub-steps at 60 frames a second.
	void PawnWalking(benchmark::State& state)
	{
		PawnArena& arena = ThePawnArena();
		int64_t steps = 0;
		for (auto _ : state)
		{
			arena.Steer();
			for (UPawn* pawn : arena.Pawns)
				pawn->TickPhysics(FrameTime);
			steps += WalkingPawns;
		}
		int walking = 0;
		for (UPawn* pawn : arena.Pawns)
			walking += pawn->Physics() == 1 ? 1 : 0;
		state.counters["walking"] = walking;
		state.counters["substeps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
	}

	// The peer: the moves an open walking sub-step makes, as bare MoveWithCollision calls (the move along
	// the velocity, then the floor test and the move down of the ledge check), for the same pawns.
	void PawnWalkingMovesAlone(benchmark::State& state)
	{
		PawnArena& arena = ThePawnArena();
		int64_t steps = 0;
		const vec3 down(0, 0, -1.3f * 25);
		for (auto _ : state)
		{
			arena.Steer();
			for (UPawn* pawn : arena.Pawns)
			{
				vec3 delta = pawn->Acceleration() * (0.1f * FrameTime);
				UActor::MoveWithCollision(pawn, delta, false, true);
				UActor::MoveWithCollision(pawn, down, true, true);
				UActor::MoveWithCollision(pawn, down, false, true);
			}
			steps += WalkingPawns;
		}
		state.counters["substeps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
	}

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

	constexpr int Sentries = 100;

	// 100 pawns on a 10 x 10 grid 300 units apart in a room with a row of pillars, all in the level's pawn
	// chain, alive, with authority, seeing all round to 5000 units: every sight check tests every other pawn.
	struct Watch
	{
		Watch()
		{
			BspBuilder builder;
			builder.Room(vec3(-2000, -2000, -100), vec3(2000, 2000, 500));
			for (int i = 0; i < 5; i++)
				builder.Box(vec3(float(i) * 600 - 1300, -100, -100), vec3(float(i) * 600 - 1200, 100, 500));
			World.Build(builder);
			World.LevelInfo->XLevel() = World.Level;
			World.LevelInfo->Level() = World.LevelInfo;
			World.LevelInfo->bBegunPlay() = true;
			UClass* pawnClass = CollisionWorld::Packages().FindClass(NameString("Engine.Pawn"));
			pawnClass->LoadNow();
			pawnClass->ProbeMask |= uint64_t(1) << int(EventName::SeePlayer);
			UPawn* next = nullptr;
			for (int i = 0; i < Sentries; i++)
			{
				UPawn* pawn = UObject::Cast<UPawn>(World.Spawn("Pawn", "Sentry" + std::to_string(i),
					vec3(float(i % 10) * 300 - 1350, float(i / 10) * 300 - 1350, 0), 17, 39));
				pawn->Health() = 100;
				pawn->SightRadius() = 5000;
				pawn->PeripheralVision() = -1;
				pawn->BaseEyeHeight() = 27;
				pawn->Rotation() = Rotator(0, i * 6553, 0);
				pawn->Level() = World.LevelInfo;
				// Listed in the level as in a map: the chain walk is bounded by the level's actor count.
				pawn->ActorIndex = int32_t(World.Level->Actors.size());
				World.Level->Actors.push_back(pawn);
				pawn->nextPawn() = next;
				next = pawn;
				Pawns.push_back(pawn);
			}
			World.LevelInfo->PawnList() = next;
		}

		CollisionWorld World;
		std::vector<UPawn*> Pawns;
	};

	Watch& TheWatch()
	{
		static Watch watch;
		return watch;
	}

	// One round of sight checks: every pawn looks for every other.
	void PawnSightChecks(benchmark::State& state)
	{
		Watch& watch = TheWatch();
		std::vector<double> micros;
		for (auto _ : state)
		{
			auto start = std::chrono::steady_clock::now();
			for (UPawn* pawn : watch.Pawns)
			{
				pawn->Value<float>(PropOffsets_Pawn.SightCounter) = 0;
				pawn->CheckSight(FrameTime);
			}
			micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
		}
		Report(state, micros);
		state.SetItemsProcessed(state.iterations() * Sentries * (Sentries - 1));
	}

	// The peer: the world line tests those checks make, alone (the centre, then the top and the bottom while
	// the lines before are blocked).
	void SightFastTracesAlone(benchmark::State& state)
	{
		Watch& watch = TheWatch();
		std::vector<double> micros;
		int64_t traces = 0;
		for (auto _ : state)
		{
			traces = 0;
			auto start = std::chrono::steady_clock::now();
			for (UPawn* viewer : watch.Pawns)
			{
				vec3 eye = viewer->Location() + vec3(0, 0, viewer->BaseEyeHeight());
				for (UPawn* other : watch.Pawns)
				{
					if (other == viewer)
						continue;
					vec3 half(0, 0, 0.5f * other->CollisionHeight());
					traces++;
					if (viewer->FastTrace(other->Location(), eye))
						continue;
					traces++;
					if (viewer->FastTrace(other->Location() + half, eye))
						continue;
					traces++;
					benchmark::DoNotOptimize(viewer->FastTrace(other->Location() - half, eye));
				}
			}
			micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
		}
		Report(state, micros);
		state.counters["traces"] = double(traces);
		state.SetItemsProcessed(state.iterations() * Sentries * (Sentries - 1));
	}
}

BENCHMARK(LevelTick)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickEventsAlone)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PawnWalking)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PawnWalkingMovesAlone)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PawnSightChecks)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SightFastTracesAlone)->Iterations(200)->Unit(benchmark::kMicrosecond);
