#include "Debugger/DebuggerApp.h"
#include "Utils/Logger.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>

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
