#include "Debugger/DebuggerApp.h"

#include "Commandlet/ExportCommandlet.h"
#include "Commandlet/NativeCommandlet.h"
#include "Debugger/BreakpointCommandlets.h"
#include "Debugger/CollisionCommandlet.h"
#include "Debugger/CompilerCommandlet.h"
#include "Debugger/ConsoleTerminal.h"
#include "Debugger/DisassemblyCommandlet.h"
#include "Debugger/FrameCommandlets.h"
#include "Debugger/ListSourceCommandlet.h"
#include "VM/PrintPrettyExpression.h"
#include "Debugger/SourceListing.h"
#include "Debugger/PrintCommandlets.h"
#include "Debugger/RunCommandlets.h"
#include "Debugger/StepCommandlets.h"
#include "Debugger/TraceCommandlets.h"
#include "Engine.h"
#include "Launcher/CommandLine.h"
#include "Launcher/GameFolder.h"
#include "Launcher/LauncherWindow.h"
#include "Launcher/WidgetResources.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "UObject/UStruct.h"
#include "VM/Bytecode.h"
#include "VM/Frame.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <exception>
#include <functional>
#include <poll.h>
#include <unistd.h>

namespace
{
	// The console's hooks into the log and the virtual machine, taken back when Main returns on any path,
	// so that no hook outlives the console it points to.
	class ConsoleHooks
	{
	public:
		explicit ConsoleHooks(DebuggerApp* app)
			: PreviousLineCallback(std::move(Logger::Get().LineCallback)), PreviousBreakCallback(Frame::BreakCallback)
		{
			Logger::Get().LineCallback = [app](const LogMessageLine& line) { app->PrintLogLine(line); };
		}
		~ConsoleHooks()
		{
			Logger::Get().LineCallback = std::move(PreviousLineCallback);
			Frame::BreakCallback = std::move(PreviousBreakCallback);
		}
		ConsoleHooks(const ConsoleHooks&) = delete;
		ConsoleHooks& operator=(const ConsoleHooks&) = delete;

	private:
		std::function<void(const LogMessageLine&)> PreviousLineCallback;
		std::function<void()> PreviousBreakCallback;
	};
}

namespace
{
	// An error's text for the console: the message and the script call stack of an engine error, without the
	// native frames after them, which only a developer reads (in the log file); the whole text of others.
	std::string UserErrorText(const std::exception& error)
	{
		const auto* engineError = dynamic_cast<const EngineError*>(&error);
		if (!engineError)
			return error.what();
		std::string text = error.what();
		size_t native = text.find("\n\nNative call stack: ");
		return native == std::string::npos ? engineError->Message() : text.substr(0, native);
	}

	// A log line that the console does not print as it prints the others.
	void LogToFileOnly(const std::string& text)
	{
		struct Silenced
		{
			std::function<void(const LogMessageLine&)> Callback = std::move(Logger::Get().LineCallback);
			~Silenced() { Logger::Get().LineCallback = std::move(Callback); }
		} silenced;
		Logger::Get().LineCallback = nullptr;
		LogMessage(text);
	}
}

namespace
{
	// The console as the commands of other folders reach it: the app the command runs in answers.
	class AppCommandConsole : public CommandConsole
	{
	public:
		void Write(DebuggerApp* app, const std::string& text) override { app->Write(text); }
		std::string ReadLine(DebuggerApp* app) override { return app->ReadLine(); }
		const GameLaunchInfo& LaunchInfoOf(DebuggerApp* app) override { return app->LaunchInfo; }
	};
}

DebuggerApp::DebuggerApp()
{
	static AppCommandConsole console;
	CommandConsole::Install(&console);
}

DebuggerApp::~DebuggerApp()
{
	StopGame();
	while (!Commandlets.empty())
		Commandlets.pop_back();
}

int DebuggerApp::Main(Array<std::string> args)
{
	// A closed output must not end the program: the write fails and its text is dropped.
	std::signal(SIGPIPE, SIG_IGN);

	// The arguments are checked before anything else: a mistyped option or folder is said in one line,
	// and nothing starts.
	CommandLine commandLine = CommandLine::Parse(args);
	CurrentCommandLineScope currentCommandLine(commandLine);
	if (CommandLineCheck::WantsHelp(commandLine))
	{
		Write(CommandLineCheck::Usage("VeltrinDebugger",
			"\nChoose a game by its number, then type commands after the prompt (\"help\" lists them).\n"));
		return 0;
	}
	std::string fault = CommandLineCheck::FindFault(commandLine);
	if (fault.empty())
		fault = FindGameFolderFault();
	if (!fault.empty())
	{
		Write(SetColor(ConsoleColor::Red) + ConsoleSafeText(fault) + ResetColor() + NewLine());
		return 2;
	}

	ConsoleTerminal terminal(InputFd);
	WidgetResourcesScope widgets("dark");
	ConsoleHooks hooks(this);

	Write(SetColor(ConsoleColor::Cyan) + "Welcome to the Veltrin Engine debugger!" + ResetColor() + NewLine());
	Write(NewLine());
	RegisterCommandlets();

	Write("Please select a game:" + NewLine() + NewLine());
	FindGameFolders();
	const std::vector<GameFolder>& games = GetGameFolders();
	for (size_t i = 0; i < games.size(); i++)
	{
		Write(SetColor(ConsoleColor::Green) + std::to_string(i + 1) + ResetColor() + " - " + ConsoleSafeText(games[i].GameName) + " " +
			SetColor(ConsoleColor::Gray) + "- " + ConsoleSafeText(games[i].VersionText) + ResetColor() + NewLine());
	}
	Write(SetColor(ConsoleColor::Green) + std::to_string(games.size() + 1) + ResetColor() + " - Show launcher" + NewLine());
	Write(NewLine());

	int64_t choice = int64_t(ParseConsoleNumber(ReadLine())) - 1;
	if (choice < 0)
	{
		EndPromptLine();
		return 0;
	}
	if (choice >= int64_t(games.size()))
	{
		// Without a window system the console goes on as if the launcher were closed.
		try
		{
			choice = LauncherWindow::ExecModal();
		}
		catch (const std::exception& error)
		{
			EndPromptLine();
			Write(SetColor(ConsoleColor::Red) + "Could not open the launcher: " + ConsoleSafeText(error.what()) + ResetColor() + NewLine());
			choice = -1;
		}
	}

	LaunchInfo = GetLaunchInfo(static_cast<int>(choice));
	if (LaunchInfo.RootFolderText.empty())
	{
		EndPromptLine();
		Write(SetColor(ConsoleColor::Red) + "No game found!" + ResetColor() + NewLine() + NewLine());
		return 0;
	}
	if (LaunchInfo.EngineVersion <= 0)
	{
		// An executable the table of known builds does not list gives no versions of its own.
		EndPromptLine();
		Write(SetColor(ConsoleColor::Red) + ConsoleSafeText(LaunchInfo.GameName) +
			" is an unknown build: give its engine version with --engineversion=VERSION" + ResetColor() + NewLine() + NewLine());
		return 0;
	}

	EndPromptLine();
	Write("Using " + SetColor(ConsoleColor::Cyan) + ConsoleSafeText(LaunchInfo.GameName) + ResetColor() + NewLine());
	Write(NewLine());
	Write("Type " + SetColor(ConsoleColor::Green) + "help" + ResetColor() + " for a list of commands" + NewLine());
	Write(NewLine());

	StartGame();

	CommandLoop();
	StopGame();
	return 0;
}

void DebuggerApp::CommandLoop()
{
	PrintPrompt();
	// Lines that arrived before the loop (with the game choice) come first.
	ProcessInput();
	while (!ExitRequested && !InputEnded)
	{
		WaitForInput();
		ProcessInput();
	}
	EndPromptLine();
}

Frame* DebuggerApp::GetSelectedFrame() const
{
	uint64_t index = static_cast<uint64_t>(static_cast<int64_t>(SelectedFrameIndex));
	uint64_t count = Frame::Callstack.size();
	return index < count ? Frame::Callstack[count - 1 - index] : nullptr;
}

void DebuggerApp::PrintCurrentFrame()
{
	PrintFrameLocation("#" + std::to_string(SelectedFrameIndex) + ": ", GetSelectedFrame());
}

void DebuggerApp::PrintFrameLocation(const std::string& prefix, Frame* frame)
{
	if (!frame || frame->StatementIndex == 0 || !frame->Func)
		return;
	UStruct* func = frame->Func;
	Expression* statement = nullptr;
	if (func->Code && frame->StatementIndex - 1 < func->Code->Statements.size())
		statement = func->Code->Statements[frame->StatementIndex - 1];
	int32_t line = statement ? func->GetLineForStatement(statement) : -1;
	std::string head = prefix + SetColor(ConsoleColor::Cyan) + ConsoleSafeText(Frame::GetFunctionName(frame)) + ResetColor() + " line " + SetColor(ConsoleColor::Cyan);
	if (line != -1)
	{
		Write(head + std::to_string(line) + ResetColor() + NewLine());
		ListOffset = 0;
		PrintSourceLines(this, line, frame);
		return;
	}
	Write(head + std::to_string(func->Line) + ResetColor());
	Write(": ");
	WriteStatement(statement);
	Write(NewLine());
}

void DebuggerApp::WriteStatement(Expression* statement)
{
	PrintPrettyExpression::Print([this](const std::string& fragment) { Write(ConsoleSafeText(fragment)); }, statement);
}

void DebuggerApp::RegisterCommandlets()
{
	Commandlets.push_back(std::make_unique<RunCommandlet>());
	Commandlets.push_back(std::make_unique<CompilerCommandlet>());
	Commandlets.push_back(std::make_unique<NativeCommandlet>());
	Commandlets.push_back(std::make_unique<ExportCommandlet>());
	Commandlets.push_back(std::make_unique<ListBreakpointsCommandlet>());
	Commandlets.push_back(std::make_unique<BreakpointCommandlet>());
	Commandlets.push_back(std::make_unique<WatchpointCommandlet>());
	Commandlets.push_back(std::make_unique<DeleteBreakpointCommandlet>());
	Commandlets.push_back(std::make_unique<ClearBreakpointsCommandlet>());
	Commandlets.push_back(std::make_unique<EnableBreakpointCommandlet>());
	Commandlets.push_back(std::make_unique<DisableBreakpointCommandlet>());
	Commandlets.push_back(std::make_unique<ListTracesCommandlet>());
	Commandlets.push_back(std::make_unique<TraceCommandlet>());
	Commandlets.push_back(std::make_unique<DeleteTraceCommandlet>());
	Commandlets.push_back(std::make_unique<EnableTraceCommandlet>());
	Commandlets.push_back(std::make_unique<DisableTraceCommandlet>());
	Commandlets.push_back(std::make_unique<CallstackCommandlet>());
	Commandlets.push_back(std::make_unique<SelectFrameCommandlet>());
	Commandlets.push_back(std::make_unique<UpFrameCommandlet>());
	Commandlets.push_back(std::make_unique<DownFrameCommandlet>());
	Commandlets.push_back(std::make_unique<DisassemblyCommandlet>());
	Commandlets.push_back(std::make_unique<ListSourceCommandlet>());
	Commandlets.push_back(std::make_unique<LocalsCommandlet>());
	Commandlets.push_back(std::make_unique<PrintCommandlet>());
	Commandlets.push_back(std::make_unique<StepInCommandlet>());
	Commandlets.push_back(std::make_unique<StepOverCommandlet>());
	Commandlets.push_back(std::make_unique<StepOutCommandlet>());
	Commandlets.push_back(std::make_unique<ContinueCommandlet>());
	Commandlets.push_back(std::make_unique<QuitCommandlet>());
	Commandlets.push_back(std::make_unique<CollisionCommandlet>());
}

void DebuggerApp::ProcessInput()
{
	PrintPrompt();
	PendingInput += ReadAvailableInput();
	ProcessPendingInput();
	// Nobody can type "quit" any more: the game ends by itself once the lines read have run.
	// A step or continue that the last line gave at a break is still carried out.
	bool resuming = BreakDepth > 0 && ResumeProgram;
	if (InputEnded && (GameRunning || BreakDepth > 0) && !HasCompleteLine() && !resuming)
		QuitAtEndOfInput();
}

bool DebuggerApp::HasCompleteLine() const
{
	return PendingInput.find('\n') != std::string::npos;
}

void DebuggerApp::QuitAtEndOfInput()
{
	ExitRequested = true;
	GameQuitRequested = true;
	if (CurrentEngine)
		CurrentEngine->Session.QuitRequested = true;
}

void DebuggerApp::ProcessPendingInput()
{
	while (!PendingInput.empty())
	{
		// A stored line waits for the ReadLine that asked for it; the lines behind it wait too.
		if (LineRequested && !EnteredLine.empty())
			return;
		// Lines typed ahead of a step or continue wait while the script resumes: a stop that follows takes them
		// at its prompt, else the first poll outside the break that resumed runs them.
		if (HoldPendingLines)
		{
			if (BreakDepth >= HoldBreakDepth)
				return;
			HoldPendingLines = false;
		}
		if (BreakDepth > 0 && ResumeProgram)
		{
			HoldPendingLines = PendingInput.find('\n') != std::string::npos;
			HoldBreakDepth = BreakDepth;
			return;
		}

		size_t end = PendingInput.find('\n');
		if (end == std::string::npos)
		{
			EditWith(PendingInput);
			PendingInput.clear();
			return;
		}
		std::string segment = PendingInput.substr(0, end);
		PendingInput.erase(0, end + 1);
		EditWith(segment);

		EndPromptLine();
		EnteredLine = std::move(EditLine);
		EditLine.clear();
		if (!LineRequested)
		{
			ExecuteCommand();
			if (!ResumeProgram)
				Write(NewLine());
			PrintPrompt();
		}
	}
}

void DebuggerApp::EditWith(const std::string& segment)
{
	size_t echoed = EditLine.size();
	for (char c : segment)
	{
		unsigned char b = static_cast<unsigned char>(c);
		if (b == 127)
		{
			if (EditLine.size() > echoed)
				Write(EditLine.substr(echoed));
			if (!EditLine.empty())
			{
				EditLine.pop_back();
				Write(CursorBack(1) + DeleteChars(1));
			}
			echoed = EditLine.size();
		}
		else if (b < 32 || b > 127)
		{
			// Control keys, escape sequences and non-ASCII bytes end what this segment adds.
			break;
		}
		else
		{
			EditLine += c;
		}
	}
	if (EditLine.size() > echoed)
		Write(EditLine.substr(echoed));
}

std::string DebuggerApp::ReadAvailableInput()
{
	std::string input;
	while (!InputEnded)
	{
		pollfd descriptor = { InputFd, POLLIN, 0 };
		int ready = poll(&descriptor, 1, 0);
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready < 0 || (descriptor.revents & POLLNVAL))
		{
			InputEnded = true;
			break;
		}
		if (ready == 0)
			break;
		char buffer[1024];
		ssize_t count = read(InputFd, buffer, sizeof(buffer));
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
		{
			InputEnded = true;
			break;
		}
		input.append(buffer, static_cast<size_t>(count));
	}
	return input;
}

void DebuggerApp::WaitForInput()
{
	if (InputEnded)
		return;
	pollfd descriptor = { InputFd, POLLIN, 0 };
	// No timeout: the wait ends when input is readable, at its end, or on a signal.
	int ready = poll(&descriptor, 1, -1);
	if ((ready < 0 && errno != EINTR) || (ready > 0 && (descriptor.revents & POLLNVAL)))
		InputEnded = true;
}

std::string DebuggerApp::ReadLine()
{
	bool wasRequested = LineRequested;
	LineRequested = true;
	PrintPrompt();
	ProcessPendingInput();
	while (EnteredLine.empty() && !InputEnded)
	{
		WaitForInput();
		ProcessInput();
	}
	LineRequested = wasRequested;
	std::string line = std::move(EnteredLine);
	EnteredLine.clear();
	return line;
}

void DebuggerApp::ExecuteCommand()
{
	std::string line = std::move(EnteredLine);
	EnteredLine.clear();

	std::string word = line;
	std::string args;
	size_t space = line.find(' ');
	if (space != std::string::npos)
	{
		word = line.substr(0, space);
		size_t start = line.find_first_not_of(' ', space);
		if (start != std::string::npos)
			args = line.substr(start);
	}
	if (word.empty())
		return;

	try
	{
		if (word == "help")
		{
			if (args.empty())
				PrintHelpList();
			else
				PrintCommandHelp(args);
		}
		else
		{
			DispatchCommand(word, args);
		}
	}
	catch (const std::exception& error)
	{
		LineRequested = false;
		ShowCommandError(line, error);
	}
}

void DebuggerApp::ShowCommandError(const std::string& line, const std::exception& error)
{
	EndPromptLine();
	if (ExitRequested)
		return;
	// The console shows what went wrong (and where in the script); the native call stack is for the log
	// file alone.
	LogToFileOnly("Command \"" + line + "\" failed: " + error.what());
	std::string message = UserErrorText(error);
	while (!message.empty() && message.back() == '\n')
		message.pop_back();
	Write(SetColor(ConsoleColor::Red) + ConsoleSafeText(message) + ResetColor() + NewLine());
}

void DebuggerApp::PrintHelpList()
{
	for (const std::unique_ptr<DebuggerCommand>& commandlet : Commandlets)
		Write(SetColor(ConsoleColor::Green) + PadRight(commandlet->Name, 20) + ResetColor() + " " + commandlet->Description + NewLine());
}

void DebuggerApp::PrintCommandHelp(const std::string& word)
{
	for (const std::unique_ptr<DebuggerCommand>& commandlet : Commandlets)
	{
		if (commandlet->ShortName == word || commandlet->Name == word)
			commandlet->OnPrintHelp(this);
	}
}

void DebuggerApp::DispatchCommand(const std::string& word, const std::string& args)
{
	for (const std::unique_ptr<DebuggerCommand>& commandlet : Commandlets)
	{
		if ((!commandlet->ShortName.empty() && commandlet->ShortName == word) || commandlet->Name == word)
		{
			LineRequested = true;
			commandlet->OnCommand(this, args);
			LineRequested = false;
			return;
		}
	}
	Write("Unknown command" + NewLine());
}

void DebuggerApp::Write(const std::string& text)
{
	if (!text.empty())
		WriteConsole(text);
}

void DebuggerApp::WriteConsole(const std::string& text)
{
	size_t written = 0;
	while (written < text.size())
	{
		ssize_t count = write(OutputFd, text.data() + written, text.size() - written);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			return; // a closed or failing output drops the rest
		written += static_cast<size_t>(count);
	}
}

void DebuggerApp::PrintPrompt()
{
	if (PromptShown)
		return;
	Write("> " + SetColor(ConsoleColor::Green));
	PromptShown = true;
}

void DebuggerApp::EndPromptLine()
{
	if (!PromptShown)
		return;
	if (!EditLine.empty())
		Write(ResetColor() + NewLine());
	else
		Write(ResetColor() + CursorBack(2) + DeleteChars(2));
	PromptShown = false;
}

std::string DebuggerApp::FormatLogTime(float seconds)
{
	// Milliseconds are taken at the float's own precision, so a logged 0.005 shows as 0.005 and not as the
	// 0.004999... that its exact binary value would truncate to.
	double milliseconds = std::trunc(static_cast<double>(seconds * 1000.0f));
	bool negative = milliseconds < 0;
	std::string digits = std::to_string(static_cast<int64_t>(std::fabs(milliseconds)));
	if (digits.size() < 4)
		digits.insert(0, 4 - digits.size(), '0');
	digits.insert(digits.size() - 3, ".");
	return negative ? "-" + digits : digits;
}

void DebuggerApp::PrintLogLine(const LogMessageLine& line)
{
	int promptLength = static_cast<int>(EditLine.size()) + 2;
	if (PromptShown)
		Write(ResetColor() + CursorBack(promptLength) + DeleteChars(promptLength));
	Write(SetColor(ConsoleColor::Cyan) + PadRight(FormatLogTime(line.Time), 10) + ResetColor() + " " + PadRight(ConsoleSafeText(line.Source), 50) + " " +
		ConsoleSafeText(line.Text) + NewLine());
	if (PromptShown)
		Write("> " + SetColor(ConsoleColor::Green) + EditLine);
}

void DebuggerApp::RunGame()
{
	LineRequested = false;
	if (GameRunning)
	{
		Write(SetColor(ConsoleColor::Red) + "Game is already running!" + ResetColor() + NewLine());
		return;
	}
	if (LaunchInfo.RootFolderText.empty())
		return;

	Write("Launching game..." + NewLine());
	{
		// Clear on every way out, so that a game loop that failed can be run again.
		struct RunningScope
		{
			DebuggerApp* App;
			~RunningScope()
			{
				App->GameRunning = false;
				App->HoldPendingLines = false;
			}
		} running{ this };
		GameRunning = true;
		GameQuitRequested = false;
		try
		{
			if (GameLoop)
				GameLoop();
			else if (CurrentEngine)
			{
				CurrentEngine->Session.QuitRequested = false;
				CurrentEngine->Run();
			}
		}
		catch (const DebuggerExit&)
		{
			// A quit at a break unwinds the game to the command loop, which ends the program.
			throw;
		}
		catch (const std::exception& error)
		{
			// The game ended by an error: it is shown, and the game has ended all the same.
			ShowCommandError("run", error);
		}
	}
	EndPromptLine();
	Write("Game ended." + NewLine());
}

bool DebuggerApp::HasEngine() const
{
	return EngineTest ? EngineTest() : CurrentEngine != nullptr;
}

void DebuggerApp::OnBreak()
{
	struct BreakScope
	{
		DebuggerApp* App;
		explicit BreakScope(DebuggerApp* app) : App(app) { App->BreakDepth++; }
		~BreakScope() { App->BreakDepth--; }
	} scope(this);
	HoldPendingLines = false;

	EndPromptLine();
	SelectedFrameIndex = 0;
	// The virtual machine keeps the error after the break; taken here, a later breakpoint is reported as one.
	std::string error = std::move(Frame::ErrorText);
	Frame::ErrorText.clear();
	if (!error.empty())
	{
		Write(SetColor(ConsoleColor::Red) + ConsoleSafeText(error) + ResetColor() + NewLine());
	}
	else
	{
		Write("Breakpoint encountered" + NewLine());
		PrintCurrentFrame();
	}
	Write(NewLine());
	PrintPrompt();

	while (true)
	{
		if (ExitRequested)
		{
			ResumeProgram = false;
			throw DebuggerExit();
		}
		if (ResumeProgram)
		{
			ResumeProgram = false;
			return;
		}
		if (InputEnded && !HasCompleteLine())
		{
			QuitAtEndOfInput();
			continue;
		}
		WaitForInput();
		ProcessInput();
	}
}

void DebuggerApp::StartGame()
{
	Frame::BreakCallback = Engine::MutingAudioOnBreak([this]() { OnBreak(); });
	GameEngine = std::make_unique<Engine>(LaunchInfo);
	GameEngine->Hooks.FrameHook = [this]() { ProcessInput(); };
	GameLaunchInfo::SetRunning(LaunchInfo);
}

void DebuggerApp::StopGame()
{
	if (!GameEngine)
		return;
	GameEngine.reset();
	GameLaunchInfo::SetRunning(GameLaunchInfo());
}
