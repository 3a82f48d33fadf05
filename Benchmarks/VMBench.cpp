#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/BytecodeAssembler.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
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
}

BENCHMARK(LoadAllBytecode)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReadAllBytecode)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CopyAllScripts)->Unit(benchmark::kMillisecond);
