#include "PeerTiming.h"
#include "Compiler/Compiler.h"
#include "Compiler/ScriptFolder.h"
#include "Support/TestFiles.h"
#include "Utils/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>

namespace
{
	// One function of 20 lines with locals, a loop, a switch, a foreach and calls.
	void AppendFunction(std::string& source, const std::string& name)
	{
		source += "simulated function int " + name + "(float DeltaTime, optional Actor Other)\n{\n";
		source += "\tlocal int i, Total;\n\tlocal Pawn P;\n\n";
		source += "\tfor (i = 0; i < 16; i++)\n\t\tTotal += Values[i] * 2;\n";
		source += "\tswitch (Mode)\n\t{\n\t\tcase MODE_A:\n\t\t\tTotal--;\n\t\t\tbreak;\n\t\tdefault:\n\t\t\tTotal = Max(Total, 1);\n\t}\n";
		source += "\tforeach AllActors(class'Pawn', P)\n\t\tif (P.Health > 0 && P != Other)\n\t\t\tP.TakeDamage(Total, Instigator, Location, vect(0,0,0), 'Bench');\n";
		source += "\treturn Total;\n}\n\n";
	}

	// A class source of at least the given number of lines: a header, members, functions and one
	// state every ten functions.
	std::string MakeClassSource(const std::string& name, int lines)
	{
		std::string source = "//=====\n// " + name + "\n//=====\nclass " + name + " extends Actor\n\tnative\n\tconfig(User);\n\n";
		source += "var() config int Values[16];\nvar enum EMode { MODE_A, MODE_B } Mode;\nvar transient Pawn LastPawn;\n\n";
		source += "replication\n{\n\treliable if (Role == ROLE_Authority)\n\t\tValues, Mode;\n}\n\n";
		int count = 0;
		for (size_t newlines = 0; static_cast<int>(newlines) < lines; newlines = std::count(source.begin(), source.end(), '\n'))
		{
			AppendFunction(source, "Work" + std::to_string(count));
			if (++count % 10 == 0)
			{
				source += "state Busy" + std::to_string(count) + "\n{\n\tignores Bump;\n\n\tfinal function Ping() { Log(\"ping\"); }\n\n";
				source += "Begin:\n\tSleep(0.5);\n\tFinishAnim();\n\tGoto('Begin');\n}\n\n";
			}
		}
		return source + "defaultproperties\n{\n\tMode=MODE_B\n}\n";
	}

	void CompileLargeClass(benchmark::State& state)
	{
		std::string source = MakeClassSource("BenchLarge", 10000);
		for (auto _ : state)
		{
			uc::Compiler compiler;
			compiler.AddSource(source, "BenchLarge.uc");
			if (!compiler.Compile())
				throw std::runtime_error("the generated class does not compile");
			benchmark::DoNotOptimize(compiler.DebugInfo);
		}
		state.counters["lines"] = static_cast<double>(std::count(source.begin(), source.end(), '\n'));
		state.counters["bytes"] = static_cast<double>(source.size());
	}

	// 1,000 classes of about 60 lines in ten package folders, written once per run.
	const std::string& SourceTree()
	{
		static TempFolder folder;
		static std::string root = [] {
			for (int package = 0; package < 10; package++)
			{
				std::filesystem::path classes = folder.Root / ("Package" + std::to_string(package)) / "Classes";
				std::filesystem::create_directories(classes);
				for (int i = 0; i < 100; i++)
				{
					std::string name = "Bench" + std::to_string(package) + "_" + std::to_string(i);
					File::WriteAllText((classes / (name + ".uc")).string(), MakeClassSource(name, 60));
				}
			}
			return folder.Root.string();
		}();
		return root;
	}

	void CompileSourceTree(benchmark::State& state)
	{
		const std::string& root = SourceTree();
		for (auto _ : state)
		{
			std::vector<uc::CompilerDiagnostic> diagnostics = uc::CompileScriptFolder(root);
			if (!diagnostics.empty())
				throw std::runtime_error("the generated tree does not compile: " + uc::FormatDiagnostic(diagnostics[0]));
		}
		state.counters["sources"] = 1000;
	}

	// Lua source of at least the given number of bytes: functions with locals, a loop, branches and calls,
	// each a global of its own name (a chunk holds at most 200 locals).
	std::string MakeLuaSource(uint64_t bytes)
	{
		std::string source;
		for (int count = 0; source.size() < bytes; count++)
		{
			std::string name = "work" + std::to_string(count);
			source += "function " + name + "(delta, other)\n\tlocal total = 0\n\tlocal values = {}\n";
			source += "\tfor i = 1, 16 do\n\t\ttotal = total + (values[i] or 0) * 2\n\tend\n";
			source += "\tif mode == 1 then\n\t\ttotal = total - 1\n\telse\n\t\ttotal = math.max(total, 1)\n\tend\n";
			source += "\tfor _, p in ipairs(pawns) do\n\t\tif p.health > 0 and p ~= other then\n";
			source += "\t\t\tp:take_damage(total, instigator, location, {0, 0, 0}, \"Bench\")\n\t\tend\n\tend\n";
			source += "\treturn total\nend\n\n";
		}
		return source;
	}

	// uc-compile beside luac5.4 -p over as many bytes of Lua: the sources are VELTRIN_BENCH_SOURCES (a
	// folder of packages with Classes/*.uc) when set, else the generated tree.
	void CompileBesideLuac(benchmark::State& state)
	{
		const char* given = std::getenv("VELTRIN_BENCH_SOURCES");
		std::string root = given && *given ? std::string(given) : SourceTree();
		uint64_t bytes = 0;
		for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
		{
			if (entry.is_regular_file() && entry.path().extension() == ".uc")
				bytes += entry.file_size();
		}
		TempFolder lua;
		std::string luaPath = lua.Path("Bench.lua");
		File::WriteAllText(luaPath, MakeLuaSource(bytes));
		BesideSeconds best;
		for (auto _ : state)
		{
			best = BestSecondsInTurns(7, [&] { return BestSeconds(1, [&] { benchmark::DoNotOptimize(uc::CompileScriptFolder(root)); }); },
				[&] { return PeerProgramSeconds({ "luac5.4", "-p", luaPath }, 1); });
		}
		state.counters["bytes"] = static_cast<double>(bytes);
		ReportBesidePeer(state, best.Ours, best.Peer, "luac5.4 -p", 0.3);
	}
}

BENCHMARK(CompileLargeClass)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileSourceTree)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileBesideLuac)->Unit(benchmark::kMillisecond)->Iterations(1);
