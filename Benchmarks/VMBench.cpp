#include "PeerTiming.h"
#include "../Tests/VM/FrameTestSupport.h"
#include "Native/NObject.h"
#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/BytecodeAssembler.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "Utils/GameLaunchInfo.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"
#include "Utils/GC.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeLoader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
	constexpr int PropertyCount = 64;
	constexpr int NameCount = 256;
	constexpr int ClassCount = 50;
	constexpr int FunctionsPerClass = 20;
	constexpr int StatementsPerFunction = 40;

	// A deterministic mix of the statements compiled scripts are made of: assignments from operator
	// calls, conditional jumps, calls by name with constant arguments, member calls through a context,
	// iterator loops and a return.
	void WriteFunction(BytecodeAssembler& a, uint32_t seed, const std::vector<int32_t>& properties)
	{
		auto next = [&seed]() {
			seed = seed * 1103515245u + 12345u;
			return (seed >> 16) & 0x7FFF;
		};
		auto local = [&]() { return properties[next() % properties.size()]; };
		auto name = [&]() { return int32_t(1 + next() % (NameCount - 1)); };
		for (int i = 0; i < StatementsPerFunction; i++)
		{
			switch (next() % 5)
			{
			case 0:
				a.Token(Op::Let).Token(Op::InstanceVariable).Object(local()).Native(0x92).Token(Op::InstanceVariable).Object(local());
				a.Token(Op::IntConst).I32(int32_t(next())).EndParms();
				break;
			case 1:
				a.Token(Op::JumpIfNot).U16(a.Offset()).Native(0x99).Token(Op::InstanceVariable).Object(local()).Token(Op::IntZero).EndParms();
				break;
			case 2:
				a.Token(Op::VirtualFunction).Name(name()).Token(Op::StringConst).String("Message text");
				a.Token(Op::InstanceVariable).Object(local()).Token(Op::FloatConst).Float(1.5f).EndParms();
				break;
			case 3:
				a.Token(Op::Context).Token(Op::InstanceVariable).Object(local()).U16(12).U8(0);
				a.Token(Op::VirtualFunction).Name(name()).Token(Op::NameConst).Name(name()).Token(Op::True).EndParms();
				break;
			case 4:
				a.Token(Op::Iterator).Native(0x130).Token(Op::ObjectConst).Object(local()).Token(Op::InstanceVariable).Object(local()).EndParms().U16(0);
				a.Token(Op::IteratorPop);
				break;
			}
		}
		a.Token(Op::Return).Token(Op::Nothing);
	}

	// A script package as the compiler writes it: the class Holder with the properties the code uses,
	// then classes whose functions hold the generated code; beside it the Core package it imports.
	struct ScriptPackage
	{
		TempFolder Folder;
		std::vector<ScriptPackageBuilder::Script> Scripts;

		ScriptPackage()
		{
			BuildMiniCore().Save(Folder.Path("Core.u"));
			ScriptPackageBuilder pkg;
			for (int i = 1; i < NameCount; i++)
				pkg.B.Name("Name" + std::to_string(i));
			int32_t object = pkg.ClassImport("Core", "Object");
			std::vector<ScriptPackageBuilder::Property> members;
			for (int i = 0; i < PropertyCount; i++)
				members.push_back({ "IntProperty", "Var" + std::to_string(i) });
			pkg.AddClass("Holder", object, members);
			std::vector<int32_t> properties;
			for (int i = 0; i < PropertyCount; i++)
				properties.push_back(pkg.ExportRef("Var" + std::to_string(i)));

			for (int c = 0; c < ClassCount; c++)
			{
				std::vector<ScriptPackageBuilder::Function> functions;
				for (int f = 0; f < FunctionsPerClass; f++)
				{
					BytecodeAssembler script(BytecodeAssembler::Form::Package);
					WriteFunction(script, uint32_t(c * FunctionsPerClass + f), properties);
					functions.push_back({ "Function" + std::to_string(f), { script.Bytes, int32_t(script.MemorySize()) } });
					Scripts.push_back(functions.back().Code);
				}
				pkg.AddClass("Generated" + std::to_string(c), object, {}, {}, 0, functions);
			}
			pkg.Save(Folder.Path("Scripts.u"));
		}

		// Loads every class of the package with a fresh manager; returns the number of nodes made.
		int64_t LoadAll()
		{
			PackageManager packages(GameLaunchInfo::Running());
			packages.ScanFolder(Folder.Root.string(), "*.u");
			Package* package = packages.GetPackage(NameString("Scripts"));
			int64_t nodes = 0;
			for (int c = 0; c < ClassCount; c++)
			{
				UClass* cls = package->GetClass(NameString("Generated" + std::to_string(c)));
				for (const auto& [name, function] : cls->FunctionsByName)
					nodes += int64_t(function->Code->Offsets.size());
			}
			return nodes;
		}
	};

	ScriptPackage& Scripts()
	{
		static ScriptPackage package;
		return package;
	}

	// Every expression node made stays in the process's arena and the loaded objects stay on the heap (no
	// collection runs, as in a game), so the iteration count is fixed to keep the memory of a run bounded.
	void LoadAllBytecode(benchmark::State& state)
	{
		ScriptPackage& scripts = Scripts();
		int64_t nodes = 0;
		for (auto _ : state)
			nodes += scripts.LoadAll();
		state.counters["nodes"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
	}

	// The reader alone, on the in-memory scripts of functions loaded once.
	void ReadAllBytecode(benchmark::State& state)
	{
		ScriptPackage& scripts = Scripts();
		PackageManager packages(GameLaunchInfo::Running());
		packages.ScanFolder(scripts.Folder.Root.string(), "*.u");
		Package* package = packages.GetPackage(NameString("Scripts"));
		std::vector<UFunction*> functions;
		for (int c = 0; c < ClassCount; c++)
		{
			for (const auto& [name, function] : package->GetClass(NameString("Generated" + std::to_string(c)))->FunctionsByName)
				functions.push_back(function);
		}
		int64_t nodes = 0;
		for (auto _ : state)
		{
			for (UFunction* function : functions)
				nodes += int64_t(std::make_shared<Bytecode>(function->Script, package)->Offsets.size());
		}
		state.counters["nodes"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
	}

	// The token copier alone, on the stored scripts.
	void CopyAllScripts(benchmark::State& state)
	{
		ScriptPackage& scripts = Scripts();
		Package* package = GC::New<Package>(nullptr, NameString("Memory"), std::string());
		package->FileVersion = 69;
		GCRoot root(package);
		int64_t bytes = 0;
		for (auto _ : state)
		{
			for (const ScriptPackageBuilder::Script& stored : scripts.Scripts)
			{
				std::unique_ptr<uint8_t[]> buffer(new uint8_t[stored.Bytes.size()]);
				std::memcpy(buffer.get(), stored.Bytes.data(), stored.Bytes.size());
				ObjectStream stream(package, std::move(buffer), 0, int64_t(stored.Bytes.size()));
				Array<uint8_t> script, packageScript;
				BytecodeLoader::ReadScript(stream, stored.Size, script, packageScript);
				bytes += int64_t(script.size());
			}
		}
		state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kIsRate);
	}

	// Script loops beside the same loops in Lua 5.4. A frame logs every statement past its 500,000th, so
	// each case calls its loop function repeatedly with a count that stays below that, the Lua side the
	// same way: 10 million iterations of arithmetic and of calls, 1 million concatenations.
	constexpr int32_t LoopCount = 50000;

	struct ScriptLoops : ScriptCodeFixture
	{
		ScriptLoops()
		{
			// The fixture's manager has no game folder and registers no natives: the Object natives are all
			// the loops use.
			NativeFunctions::ClearNatives();
			NObject::RegisterFunctions();
			UFunction* addInt = Operator<UIntProperty, UIntProperty, UIntProperty>("Add_IntInt");
			UFunction* lessInt = Operator<UIntProperty, UIntProperty, UBoolProperty>("Less_IntInt");
			UFunction* addFloat = Operator<UFloatProperty, UFloatProperty, UFloatProperty>("Add_FloatFloat");
			UFunction* concat = Operator<UStrProperty, UStrProperty, UStrProperty>("Concat_StrStr");
			auto native = [](BytecodeAssembler& a, UFunction* f) -> BytecodeAssembler& { return a.Native(int(f->NativeIndex)); };
			auto local = [this](BytecodeAssembler& a, UObject* variable) -> BytecodeAssembler& { return a.Token(Op::LocalVariable).Object(Ref(variable)); };
			// while (I < N) { BODY } return RESULT;
			auto loop = [&](BytecodeAssembler& a, Marks& at, UProperty* i, UProperty* n) {
				at["loop"] = a.Offset();
				native(a.Token(Op::JumpIfNot).U16(at["end"]), lessInt);
				local(local(a, i), n).EndParms();
			};
			auto loopEnd = [&](BytecodeAssembler& a, Marks& at, UProperty* result) {
				a.Token(Op::Jump).U16(at["loop"]);
				at["end"] = a.Offset();
				local(a.Token(Op::Return), result);
			};
			// I = I + 1;
			auto increment = [&](BytecodeAssembler& a, UProperty* i) { native(local(a.Token(Op::Let), i), addInt); local(a, i).Token(Op::IntOne).EndParms(); };

			// int Arithmetic(int N): while (I < N) { Total = Total + 3; F = F + 0.5; I = I + 1; } return Total;
			UIntProperty* n = Param<UIntProperty>("N");
			UIntProperty* i = Local<UIntProperty>("I");
			UIntProperty* total = Local<UIntProperty>("Total");
			UFloatProperty* f = Local<UFloatProperty>("F");
			Arithmetic = MakeStruct<UFunction>("Arithmetic", { n, i, total, f, Param<UIntProperty>("ReturnValue", 0x400) });
			SetCode(Arithmetic, [&](BytecodeAssembler& a, Marks& at) {
				loop(a, at, i, n);
				native(local(a.Token(Op::Let), total), addInt);
				local(a, total).Token(Op::IntConst).I32(3).EndParms();
				native(local(a.Token(Op::Let), f), addFloat);
				local(a, f).Token(Op::FloatConst).Float(0.5f).EndParms();
				increment(a, i);
				loopEnd(a, at, total);
			});

			// int Step(int X) { return X + 1; }   int Calls(int N): while (I < N) I = Step(I); return I;
			UIntProperty* x = Param<UIntProperty>("X");
			UFunction* step = MakeStruct<UFunction>("Step", { x, Param<UIntProperty>("ReturnValue", 0x400) });
			SetCode(step, [&](BytecodeAssembler& a, Marks&) { local(native(a.Token(Op::Return), addInt), x).Token(Op::IntOne).EndParms(); });
			UIntProperty* callN = Param<UIntProperty>("N");
			UIntProperty* callI = Local<UIntProperty>("I");
			Calls = MakeStruct<UFunction>("Calls", { callN, callI, Param<UIntProperty>("ReturnValue", 0x400) });
			SetCode(Calls, [&](BytecodeAssembler& a, Marks& at) {
				loop(a, at, callI, callN);
				local(local(a.Token(Op::Let), callI).Token(Op::FinalFunction).Object(Ref(step)), callI).EndParms();
				loopEnd(a, at, callI);
			});

			// string Concat(int N): A = "Item"; B = "Name"; while (I < N) { S = A $ B; I = I + 1; } return S;
			UIntProperty* catN = Param<UIntProperty>("N");
			UIntProperty* catI = Local<UIntProperty>("I");
			UStrProperty* first = Local<UStrProperty>("A");
			UStrProperty* second = Local<UStrProperty>("B");
			UStrProperty* joined = Local<UStrProperty>("S");
			Concat = MakeStruct<UFunction>("Concat", { catN, catI, first, second, joined, Param<UStrProperty>("ReturnValue", 0x400) });
			SetCode(Concat, [&](BytecodeAssembler& a, Marks& at) {
				local(a.Token(Op::Let), first).Token(Op::StringConst).String("Item");
				local(a.Token(Op::Let), second).Token(Op::StringConst).String("Name");
				loop(a, at, catI, catN);
				native(local(a.Token(Op::Let), joined), concat);
				local(local(a, first), second).EndParms();
				increment(a, catI);
				loopEnd(a, at, joined);
			});
			Object = MakeObject(MakeClass("BenchLoops", nullptr, {}));
		}

		// Calls the function calls times with the loop count; the last result.
		ExpressionValue Run(UFunction* function, int calls)
		{
			ExpressionValue result;
			for (int call = 0; call < calls; call++)
			{
				ExpressionValue args[1] = { ExpressionValue::IntValue(LoopCount) };
				result = Frame::Call(function, Object, ArrayView<ExpressionValue>(args, 1));
			}
			return result;
		}

		UFunction* Arithmetic = nullptr;
		UFunction* Calls = nullptr;
		UFunction* Concat = nullptr;
		UObject* Object = nullptr;

	private:
		// A native operator of the Object natives, entered under the index the running game gives it.
		template<typename A, typename B, typename R>
		static UFunction* Operator(const std::string& name)
		{
			int32_t nativeIndex = 0;
			for (const NativeRegistration& registration : NativeFunctions::Registrations())
			{
				if (registration.FunctionName == NameString(name))
					nativeIndex = registration.NativeIndex;
			}
			if (nativeIndex == 0)
				throw std::runtime_error(name + " is not registered");
			UFunction* func = MakeStruct<UFunction>(name, { Param<A>("A"), Param<B>("B"), Param<R>("ReturnValue", 0x400) });
			func->FunctionFlags = UFunction::FunctionNative;
			func->NativeIndex = uint32_t(nativeIndex);
			func->UseNativeLocals();
			NativeFunctions::AssignNativeIndex(func);
			return func;
		}
	};

	ScriptLoops& Loops()
	{
		static ScriptLoops loops;
		return loops;
	}

	// The calls of a row beside the same calls in Lua 5.4 (MedianTurnBesidePeer): Lua's side is the program
	// with the calls less the best time of the same program without them (starting the interpreter, reading
	// the program), so that each side times its calls alone. A Lua that could not run gives a negative time.
	template<typename Ours>
	BesideSeconds CallsBesideLua(Ours&& ours, const std::string& withCalls, const std::string& withoutCalls)
	{
		return MedianTurnBesidePeer(21, ours, [&] { return PeerProgramCpuSeconds({ "lua5.4", "-e", withCalls }); },
			[&] { return PeerProgramCpuSeconds({ "lua5.4", "-e", withoutCalls }); });
	}

	void LoopBesideLua(benchmark::State& state, UFunction* ScriptLoops::*function, int calls, const std::string& lua, const std::string& expected,
		double goal = 0)
	{
		ScriptLoops& loops = Loops();
		ExpressionValue value = loops.Run(loops.*function, 1);
		std::string result = value.GetType() == ExpressionValueType::String ? value.ToString() : std::to_string(value.ToInt());
		if (result != expected)
		{
			state.SkipWithError(("the loop gives " + result + ", not " + expected).c_str());
			return;
		}
		auto program = [&](int count) { return "local N = " + std::to_string(LoopCount) + "\n" + lua + "\nfor c = 1, " + std::to_string(count) + " do loop(N) end\n"; };
		BesideSeconds best;
		for (auto _ : state)
			best = CallsBesideLua([&] { benchmark::DoNotOptimize(loops.Run(loops.*function, calls)); }, program(calls), program(0));
		state.counters["iterations"] = double(calls) * LoopCount;
		ReportBesidePeer(state, best.Ours, best.Peer, "lua5.4", goal);
	}

	void ArithmeticLoopBesideLua(benchmark::State& state)
	{
		LoopBesideLua(state, &ScriptLoops::Arithmetic, 20,
			"function loop(n) local i, total, f = 0, 0, 0.0 while i < n do total = total + 3; f = f + 0.5; i = i + 1 end return total end",
			std::to_string(3 * LoopCount));
	}

	void CallLoopBesideLua(benchmark::State& state)
	{
		LoopBesideLua(state, &ScriptLoops::Calls, 20,
			"local function step(x) return x + 1 end\nfunction loop(n) local i = 0 while i < n do i = step(i) end return i end",
			std::to_string(LoopCount), 0.7);
	}

	void ConcatLoopBesideLua(benchmark::State& state)
	{
		LoopBesideLua(state, &ScriptLoops::Concat, 2,
			"function loop(n) local i, a, b, s = 0, \"Item\", \"Name\", \"\" while i < n do s = a .. b; i = i + 1 end return s end",
			"ItemName");
	}

	// One call of a loop function (50,000 iterations) per benchmark iteration, a fixed number of them: a run
	// that an instruction counter (callgrind with --toggle-collect='*LoopCalls*') takes in seconds.
	void LoopCalls(benchmark::State& state, UFunction* ScriptLoops::*function)
	{
		ScriptLoops& loops = Loops();
		for (auto _ : state)
			benchmark::DoNotOptimize(loops.Run(loops.*function, 1));
		state.counters["iterations"] = double(state.iterations()) * LoopCount;
	}

	// The game's option parsing: GameInfo's ParseOption with GrabOption, GetKeyValue and the string natives, on a
	// URL of six options, looking up the last key. The mini game's packages hold the three functions.
	const char* const OptionURL = "?Name=Player?Class=Botpack.TMale1?team=1?skin=x?face=y";

	struct OptionParsing
	{
		MiniGame Game;
		std::unique_ptr<PackageManager> Packages;
		UFunction* ParseOption = nullptr;
		UObject* Object = nullptr;
		ExpressionValue Args[2] = { ExpressionValue::StringValue(OptionURL), ExpressionValue::StringValue("face") };

		OptionParsing()
		{
			GameLaunchInfo::SetRunning(Game.Info);
			Packages = std::make_unique<PackageManager>(Game.Info);
			UClass* cls = Packages->GetPackage(NameString("Engine"))->GetClass(NameString("GameInfo"));
			ParseOption = cls->FunctionsByName.at(NameString("ParseOption"));
			ParseOption->LoadNow();
			Object = cls->Package->NewObject(NameString("GameInfo0"), cls, ObjectFlags::NoFlags, true);
		}

		// The options are no out parameters: every call reads the same arguments.
		ExpressionValue Call() { return Frame::Call(ParseOption, Object, ArrayView<ExpressionValue>(Args, 2)); }
	};

	// A game's package manager replaces the natives and loaded functions of any set-up before it, the loops'
	// fixture among them: the rows that use it are registered after the loops' rows.
	OptionParsing& Options()
	{
		static OptionParsing options;
		return options;
	}

	void ParseOptionBesideLua(benchmark::State& state)
	{
		constexpr int calls = 5000;
		OptionParsing& options = Options();
		std::string result = options.Call().ToString();
		if (result != "y")
		{
			state.SkipWithError(("ParseOption gives \"" + result + "\", not \"y\"").c_str());
			return;
		}
		// GrabOption and GetKeyValue give their out parameters back as results.
		const std::string program = std::string(
			"local function GrabOption(options)\n"
			"  if string.sub(options, 1, 1) == \"?\" then\n"
			"    local result = string.sub(options, 2)\n"
			"    local at = string.find(result, \"?\", 1, true)\n"
			"    if at then result = string.sub(result, 1, at - 1) end\n"
			"    options = string.sub(options, 2)\n"
			"    at = string.find(options, \"?\", 1, true)\n"
			"    if at then options = string.sub(options, at) else options = \"\" end\n"
			"    return true, options, result\n"
			"  end\n"
			"  return false, options, nil\n"
			"end\n"
			"local function GetKeyValue(pair)\n"
			"  local at = string.find(pair, \"=\", 1, true)\n"
			"  if at then return string.sub(pair, 1, at - 1), string.sub(pair, at + 1) end\n"
			"  return pair, \"\"\n"
			"end\n"
			"local function ParseOption(options, inKey)\n"
			"  local found, pair\n"
			"  while true do\n"
			"    found, options, pair = GrabOption(options)\n"
			"    if not found then break end\n"
			"    local key, value = GetKeyValue(pair)\n"
			"    if string.lower(key) == string.lower(inKey) then return value end\n"
			"  end\n"
			"  return \"\"\n"
			"end\n"
			"local url = \"") + OptionURL + "\"\n"
			"assert(ParseOption(url, \"face\") == \"y\")\n";
		auto withCalls = [&](int count) { return program + "for c = 1, " + std::to_string(count) + " do ParseOption(url, \"face\") end\n"; };
		BesideSeconds best;
		for (auto _ : state)
		{
			best = CallsBesideLua([&] {
				for (int call = 0; call < calls; call++)
					benchmark::DoNotOptimize(options.Call());
			}, withCalls(calls), withCalls(0));
		}
		state.counters["ours_us_per_call"] = best.Ours * 1e6 / calls;
		state.counters["peer_us_per_call"] = best.Peer * 1e6 / calls;
		ReportBesidePeer(state, best.Ours, best.Peer, "lua5.4", 0.5);
	}

	// A fixed number of ParseOption calls per benchmark iteration, for an instruction counter (callgrind with
	// --toggle-collect='*ParseOptionCalls*').
	void ParseOptionCalls(benchmark::State& state)
	{
		OptionParsing& options = Options();
		for (auto _ : state)
		{
			for (int call = 0; call < 1000; call++)
				benchmark::DoNotOptimize(options.Call());
		}
		state.counters["calls"] = double(state.iterations()) * 1000;
	}
}

BENCHMARK(LoadAllBytecode)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReadAllBytecode)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CopyAllScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(ArithmeticLoopBesideLua)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CallLoopBesideLua)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ConcatLoopBesideLua)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(LoopCalls, Arithmetic, &ScriptLoops::Arithmetic)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(LoopCalls, Calls, &ScriptLoops::Calls)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(LoopCalls, Concat, &ScriptLoops::Concat)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(ParseOptionBesideLua)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ParseOptionCalls)->Unit(benchmark::kMillisecond)->Iterations(4);
