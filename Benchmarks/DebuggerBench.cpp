#include "Debugger/DebuggerApp.h"
#include "Debugger/TraceCommandlets.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/DebugFixtures.h"
#include "Support/TestFiles.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UTextBuffer.h"
#include "Utils/File.h"
#include "Utils/Logger.h"
#include "VM/Bytecode.h"
#include "VM/Frame.h"
#include "VM/RunningPackages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>
#include <vector>

namespace
{
	// An input pipe with nothing in it, and /dev/null as the output.
	struct QuietConsole
	{
		QuietConsole()
		{
			if (pipe(Fds) != 0)
				Fds[0] = Fds[1] = -1;
			App.InputFd = Fds[0];
			App.OutputFd = open("/dev/null", O_WRONLY);
		}
		~QuietConsole()
		{
			close(Fds[0]);
			close(Fds[1]);
			close(App.OutputFd);
		}
		int Fds[2];
		DebuggerApp App;
	};

	// The per-frame poll of a running game with no key pressed.
	void BM_ProcessInputNothingReady(benchmark::State& state)
	{
		QuietConsole console;
		for (auto _ : state)
			console.App.ProcessInput();
	}
	BENCHMARK(BM_ProcessInputNothingReady);

	void BM_BareZeroTimeoutSelect(benchmark::State& state)
	{
		QuietConsole console;
		for (auto _ : state)
		{
			fd_set set;
			FD_ZERO(&set);
			FD_SET(console.Fds[0], &set);
			timeval zero = { 0, 0 };
			benchmark::DoNotOptimize(select(console.Fds[0] + 1, &set, nullptr, nullptr, &zero));
		}
	}
	BENCHMARK(BM_BareZeroTimeoutSelect);

	constexpr int LogLines = 100000;

	LogMessageLine SampleLine()
	{
		LogMessageLine line;
		line.Time = 12.345f;
		line.Source = "Botpack.DeathMatchPlus.Timer";
		line.Text = "Player joined the game with a name of ordinary length";
		return line;
	}

	// 100,000 log lines printed one by one above a shown prompt.
	void BM_PrintLogLines(benchmark::State& state)
	{
		QuietConsole console;
		console.App.PrintPrompt();
		LogMessageLine line = SampleLine();
		for (auto _ : state)
		{
			for (int i = 0; i < LogLines; i++)
				console.App.PrintLogLine(line);
		}
		state.SetItemsProcessed(state.iterations() * LogLines);
	}
	BENCHMARK(BM_PrintLogLines)->Unit(benchmark::kMillisecond);

	// The same bytes in one write.
	void BM_WriteLogBytesOnce(benchmark::State& state)
	{
		// One line's bytes as the printer writes them, taken through a memory file.
		DebuggerApp app;
		app.OutputFd = memfd_create("line", 0);
		app.PrintPrompt();
		off_t start = lseek(app.OutputFd, 0, SEEK_END);
		app.PrintLogLine(SampleLine());
		off_t end = lseek(app.OutputFd, 0, SEEK_END);
		std::string one(size_t(end - start), '\0');
		if (pread(app.OutputFd, one.data(), one.size(), start) != end - start)
			one.clear();
		close(app.OutputFd);
		std::string bytes;
		for (int i = 0; i < LogLines; i++)
			bytes += one;

		int null = open("/dev/null", O_WRONLY);
		for (auto _ : state)
			benchmark::DoNotOptimize(write(null, bytes.data(), bytes.size()));
		close(null);
		state.SetItemsProcessed(state.iterations() * LogLines);
	}
	BENCHMARK(BM_WriteLogBytesOnce)->Unit(benchmark::kMillisecond);
}

namespace
{
	// The statement-line fixtures, loaded once for the call stack and line benchmarks.
	struct LoadedFixtures
	{
		LoadedFixtures() : Manager(std::make_unique<PackageManager>(GameLaunchInfo()))
		{
			WriteDebugFixtures(Folder.Root.string());
			Manager->ScanFolder(Folder.Root.string(), "*.u");
			Lines = Manager->GetPackage(NameString("DebugFixtures"))->GetClass(NameString("Lines"));
			Lines->LoadNow();
			Outer = Lines->FunctionsByName.at(NameString("Outer"));
			Inner = Lines->FunctionsByName.at(NameString("Inner"));
			Outer->LoadNow();
			Inner->LoadNow();
			Object = Lines->Package->NewObject(NameString("Lines0"), Lines, ObjectFlags::NoFlags, true);
		}

		TempFolder Folder;
		std::unique_ptr<PackageManager> Manager;
		UClass* Lines = nullptr;
		UFunction* Outer = nullptr;
		UFunction* Inner = nullptr;
		UObject* Object = nullptr;
	};

	LoadedFixtures& Fixtures()
	{
		static LoadedFixtures fixtures;
		return fixtures;
	}

	// 20 frames of Outer, each at its call of Middle, with their lines already looked up.
	void BM_GetCallstack20Frames(benchmark::State& state)
	{
		LoadedFixtures& f = Fixtures();
		std::vector<std::unique_ptr<Frame>> frames;
		for (int i = 0; i < 20; i++)
		{
			frames.push_back(std::make_unique<Frame>(f.Object, f.Outer, 4, true));
			Frame::Callstack.push_back(frames.back().get());
		}
		benchmark::DoNotOptimize(Frame::GetCallstack());
		for (auto _ : state)
			benchmark::DoNotOptimize(Frame::GetCallstack());
		Frame::Callstack.clear();
	}
	BENCHMARK(BM_GetCallstack20Frames);

	void BM_JoinPreparedCallstackLines(benchmark::State& state)
	{
		std::vector<std::string> lines(20, "at Lines.Outer line 21: Middle()");
		for (auto _ : state)
		{
			std::string text;
			for (size_t i = 0; i < lines.size(); i++)
				text += (i ? "\n" : "") + lines[i];
			benchmark::DoNotOptimize(text);
		}
	}
	BENCHMARK(BM_JoinPreparedCallstackLines);

	// The fixture class's source grown to 10,000 lines with further functions.
	std::string TenThousandLineSource()
	{
		std::string source = DebugFixtureSource();
		source.erase(source.find("defaultproperties"));
		int lines = static_cast<int>(std::count(source.begin(), source.end(), '\n'));
		for (int i = 0; lines < 9996; i++, lines += 4)
			source += "function Filler" + std::to_string(i) + "()\n{\n\tCount = " + std::to_string(i) + ";\n}\n";
		return source + "defaultproperties\n{\n}\n";
	}

	// The first line request in a class: its source compiled into records, then one look-up.
	void BM_FirstLineRequest10000Lines(benchmark::State& state)
	{
		LoadedFixtures& f = Fixtures();
		UTextBuffer* text = f.Lines->ScriptText;
		text->Text = TenThousandLineSource();
		Expression* statement = f.Inner->Code->Statements[0];
		for (auto _ : state)
		{
			text->DebugInfo.reset();
			text->StatementLines.clear();
			benchmark::DoNotOptimize(f.Inner->GetLineForStatement(statement));
		}
		text->Text = DebugFixtureSource();
		text->DebugInfo.reset();
		text->StatementLines.clear();
	}
	BENCHMARK(BM_FirstLineRequest10000Lines)->Unit(benchmark::kMillisecond);

	void BM_ReadClassText10000Lines(benchmark::State& state)
	{
		TempFolder folder;
		WriteTestFile(folder.Path("Lines.uc"), TenThousandLineSource());
		for (auto _ : state)
			benchmark::DoNotOptimize(File::ReadAllText(folder.Path("Lines.uc")));
	}
	BENCHMARK(BM_ReadClassText10000Lines)->Unit(benchmark::kMillisecond);
}

namespace
{
	// One call of Outer runs ten statements in three calls: its own six, then Middle's two and Inner's two.
	constexpr int64_t StatementsPerCall = 10;

	// Fixture functions the Outer call never runs, with their statement counts: breakpoints there never stop,
	// so a run measures the statement check alone.
	const std::pair<const char*, int> IdleFunctions[] = { { "Branches", 15 }, { "Switches", 12 }, { "Loops", 10 }, { "BothReturn", 5 },
		{ "Fails", 3 }, { "EndsInIfReturn", 3 }, { "ReadsNone", 3 }, { "Empty", 1 } };

	void AddIdleBreakpoints(int count)
	{
		for (int added = 0; added < count;)
		{
			for (const auto& [function, statements] : IdleFunctions)
			{
				for (int i = 0; i < statements && added < count; i++, added++)
					Frame::AddBreakpoint(NameString("DebugFixtures.Lines"), NameString(function), NameString(), i);
			}
		}
	}

	void RunOuterCalls(benchmark::State& state)
	{
		LoadedFixtures& f = Fixtures();
		for (auto _ : state)
			Frame::Call(f.Outer, f.Object, {});
		state.SetItemsProcessed(state.iterations() * StatementsPerCall);
	}

	// The fixture's statements without a debugger: no break callback, no breakpoints, no traces.
	void BM_FixtureStatementsWithoutDebugger(benchmark::State& state)
	{
		RunningPackagesScope running(Fixtures().Manager.get());
		RunOuterCalls(state);
	}
	BENCHMARK(BM_FixtureStatementsWithoutDebugger);

	// The same with the debugger's break callback and that many breakpoints, none of them reached.
	void BM_FixtureStatementsWithBreakpoints(benchmark::State& state)
	{
		RunningPackagesScope running(Fixtures().Manager.get());
		Frame::BreakCallback = [] {};
		AddIdleBreakpoints(static_cast<int>(state.range(0)));
		if (Frame::Breakpoints.size() != static_cast<uint64_t>(state.range(0)))
			state.SkipWithError("the breakpoints were not added");
		RunOuterCalls(state);
		Frame::Breakpoints.clear();
		Frame::BreakCallback = nullptr;
	}
	BENCHMARK(BM_FixtureStatementsWithBreakpoints)->Arg(0)->Arg(10)->Arg(100);

	// The same with ten traces typed at the console on the three called functions, for another object: every
	// call runs the trace list and the hooks of its name, which stop at their object filter.
	void BM_FixtureStatementsWith10Traces(benchmark::State& state)
	{
		RunningPackagesScope running(Fixtures().Manager.get());
		QuietConsole console;
		console.App.EngineTest = [] { return true; };
		console.App.RegisterCommandlets();
		TraceCommandlet trace;
		for (int i = 0; i < 10; i++)
			trace.OnCommand(&console.App, std::string("Nobody.") + (i % 3 == 0 ? "Inner" : i % 3 == 1 ? "Middle" : "Outer"));
		if (Frame::Tracepoints.size() != 10)
			state.SkipWithError("the traces were not added");
		Frame::BreakCallback = [] {};
		RunOuterCalls(state);
		Frame::Tracepoints.clear();
		Frame::BreakCallback = nullptr;
	}
	BENCHMARK(BM_FixtureStatementsWith10Traces);
}
