#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Support/BytecodeAssembler.h"
#include "Support/PackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/UProperty.h"
#include "Utils/GC.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeLoader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
	constexpr int PropertyCount = 64;
	constexpr int NameCount = 256;
	constexpr int FunctionCount = 1000;
	constexpr int StatementsPerFunction = 40;

	// A deterministic mix of the statements compiled scripts are made of: assignments from operator
	// calls, conditional jumps, calls by name with constant arguments, member calls through a context,
	// iterator loops and a return.
	void WriteFunction(BytecodeAssembler& a, uint32_t seed)
	{
		auto next = [&seed]() {
			seed = seed * 1103515245u + 12345u;
			return (seed >> 16) & 0x7FFF;
		};
		auto local = [&]() { return int32_t(1 + next() % PropertyCount); };
		auto name = [&]() { return int32_t(1 + next() % (NameCount - 1)); };
		for (int i = 0; i < StatementsPerFunction; i++)
		{
			switch (next() % 5)
			{
			case 0:
				a.Token(Op::Let).Token(Op::LocalVariable).Object(local()).Native(0x92).Token(Op::LocalVariable).Object(local());
				a.Token(Op::IntConst).I32(int32_t(next())).EndParms();
				break;
			case 1:
				a.Token(Op::JumpIfNot).U16(a.Offset()).Native(0x99).Token(Op::InstanceVariable).Object(local()).Token(Op::IntZero).EndParms();
				break;
			case 2:
				a.Token(Op::VirtualFunction).Name(name()).Token(Op::StringConst).String("Message text");
				a.Token(Op::LocalVariable).Object(local()).Token(Op::FloatConst).Float(1.5f).EndParms();
				break;
			case 3:
				a.Token(Op::Context).Token(Op::InstanceVariable).Object(local()).U16(12).U8(0);
				a.Token(Op::VirtualFunction).Name(name()).Token(Op::NameConst).Name(name()).Token(Op::True).EndParms();
				break;
			case 4:
				a.Token(Op::Iterator).Native(0x130).Token(Op::ObjectConst).Object(local()).Token(Op::LocalVariable).Object(local()).EndParms().U16(0);
				a.Token(Op::IteratorPop);
				break;
			}
		}
		a.Token(Op::Return).Token(Op::Nothing);
	}

	// A package of property exports (created once it is open) and function exports whose data is the
	// in-memory script size followed by the script as packages store it.
	struct ScriptPackage
	{
		TempFolder Folder;
		std::string Path;
		Package* Pkg = nullptr;
		std::vector<int32_t> FunctionExports;

		ScriptPackage()
		{
			PackageBuilder builder(69);
			builder.AddName("None");
			for (int i = 1; i < NameCount; i++)
				builder.AddName("Name" + std::to_string(i));
			for (int i = 0; i < PropertyCount; i++)
				builder.AddExport(0, 0, 0, "Name" + std::to_string(1 + i));
			for (int i = 0; i < FunctionCount; i++)
			{
				BytecodeAssembler script(BytecodeAssembler::Form::Package);
				WriteFunction(script, uint32_t(i));
				ByteWriter data;
				data.I32(int32_t(script.MemorySize()));
				data.Append(script.Bytes);
				FunctionExports.push_back(builder.AddExport(0, 0, 0, "Name" + std::to_string(1 + i % (NameCount - 1)), 0, data.Bytes));
			}
			Path = Folder.Path("Scripts.u");
			builder.Build().Save(Path);
			Pkg = GC::New<Package>(nullptr, NameString("Scripts"), Path);
			for (int i = 0; i < PropertyCount; i++)
				Pkg->ExportObjects[i] = GC::New<UIntProperty>(NameString("Name" + std::to_string(1 + i)), nullptr, ObjectFlags::NoFlags);
		}

		void LoadScript(int32_t objref, Array<uint8_t>& script)
		{
			std::unique_ptr<ObjectStream> stream = Pkg->CreateObjectStream(objref - 1);
			int32_t scriptSize = stream->ReadInt32();
			Array<uint8_t> packageScript;
			BytecodeLoader::ReadScript(*stream, scriptSize, script, packageScript);
		}
	};

	ScriptPackage& Scripts()
	{
		static ScriptPackage package;
		return package;
	}

	// Every expression node made stays in the process's arena, so the iteration counts are fixed to keep
	// the memory a run takes bounded.
	void LoadAndReadAllBytecode(benchmark::State& state)
	{
		ScriptPackage& scripts = Scripts();
		int64_t nodes = 0;
		for (auto _ : state)
		{
			for (int32_t objref : scripts.FunctionExports)
			{
				Array<uint8_t> script;
				scripts.LoadScript(objref, script);
				auto code = std::make_shared<Bytecode>(script, scripts.Pkg);
				nodes += int64_t(code->Offsets.size());
			}
		}
		state.counters["nodes"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
	}

	void CopyAllScripts(benchmark::State& state)
	{
		ScriptPackage& scripts = Scripts();
		int64_t bytes = 0;
		for (auto _ : state)
		{
			for (int32_t objref : scripts.FunctionExports)
			{
				Array<uint8_t> script;
				scripts.LoadScript(objref, script);
				bytes += int64_t(script.size());
			}
		}
		state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kIsRate);
	}

	void ReadAllBytecode(benchmark::State& state)
	{
		ScriptPackage& scripts = Scripts();
		std::vector<Array<uint8_t>> loaded(scripts.FunctionExports.size());
		for (size_t i = 0; i < loaded.size(); i++)
			scripts.LoadScript(scripts.FunctionExports[i], loaded[i]);
		int64_t nodes = 0;
		for (auto _ : state)
		{
			for (const Array<uint8_t>& script : loaded)
			{
				auto code = std::make_shared<Bytecode>(script, scripts.Pkg);
				nodes += int64_t(code->Offsets.size());
			}
		}
		state.counters["nodes"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
	}
}

BENCHMARK(LoadAndReadAllBytecode)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CopyAllScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllBytecode)->Unit(benchmark::kMillisecond)->Iterations(20);
