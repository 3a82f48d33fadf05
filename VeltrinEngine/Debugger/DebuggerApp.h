#pragma once

#include "Commandlet/ConsoleText.h"
#include "Commandlet/DebuggerCommand.h"
#include "Utils/GameLaunchInfo.h"
#include "Utils/Array.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class Engine;
class Expression;
class Frame;
struct LogMessageLine;

// The console of the debugger program: it lets the user choose a detected game, starts it, and reads,
// edits and executes command lines from its input, also while the game runs and while a script is stopped.
// Log lines are printed as they are logged, above the prompt line. Everything runs on the game thread.
class DebuggerApp
{
public:
	DebuggerApp();
	~DebuggerApp();
	DebuggerApp(const DebuggerApp&) = delete;
	DebuggerApp& operator=(const DebuggerApp&) = delete;

	// The whole run, from the banner to the shut-down; 0 after quit, the end of input, no game or no choice.
	// Errors while the game is set up are not caught here.
	int Main(Array<std::string> args);
	void RegisterCommandlets();

	// Reads the input that is ready, edits the line with it and executes each completed line (stores it
	// instead while a line is requested). Never blocks.
	void ProcessInput();
	// Every byte the input has ready, without blocking; the end of input or a read error marks InputEnded.
	std::string ReadAvailableInput();
	// Waits for one complete non-empty line and returns it instead of executing it; "" once input has ended.
	std::string ReadLine();
	// Whether a whole line is waiting in PendingInput.
	bool HasCompleteLine() const;
	// What the end of input does while the game runs or is stopped: quit, and let the game end.
	void QuitAtEndOfInput();
	// Waits until input is readable, or returns at once when it has ended.
	void WaitForInput();
	void ExecuteCommand();
	// A command's error on the console (unless quitting was requested), with the whole text in the log file.
	void ShowCommandError(const std::string& line, const std::exception& error);

	void Write(const std::string& text);
	void WriteConsole(const std::string& text);
	void PrintPrompt();
	void EndPromptLine();
	void PrintLogLine(const LogMessageLine& line);
	static std::string FormatLogTime(float seconds);

	// "run": the game loop until the game ends; GameRunning is clear again on every way out.
	void RunGame();
	// The break callback of the virtual machine: reports the stop and reads commands inside the stopped
	// script call until a step or continue resumes it; raises DebuggerExit when quitting was requested.
	void OnBreak();
	// Whether the breakpoint and trace commands find an engine.
	bool HasEngine() const;
	// Reads and executes command lines until quit or the end of input.
	void CommandLoop();

	// The script frame the inspecting commands work on (0 the innermost); null when the index names none.
	Frame* GetSelectedFrame() const;
	// The selected frame's function and line with the source around it, or its statement when no line is known.
	void PrintCurrentFrame();
	// Where a frame stands, after the prefix: its function and line with the source around it, or its statement
	// when no line is known; nothing for a frame that has not begun a statement.
	void PrintFrameLocation(const std::string& prefix, Frame* frame);
	// Writes a statement as source-like text, its fragments through the console filter; "\n" is not added.
	void WriteStatement(Expression* statement);

	GameLaunchInfo LaunchInfo;
	// The game loop "run" enters: the engine's own unless set (checks without a game put theirs here).
	std::function<void()> GameLoop;
	// The engine test of the breakpoint and trace commands: whether CurrentEngine is set, unless set.
	std::function<bool()> EngineTest;
	int SelectedFrameIndex = 0;
	int ListOffset = 0;
	bool ResumeProgram = false;
	Array<std::unique_ptr<DebuggerCommand>> Commandlets;
	std::string EditLine;
	std::string EnteredLine;
	bool ExitRequested = false;
	bool PromptShown = false;
	bool GameRunning = false;
	bool LineRequested = false;
	// Breaks being served (OnBreak calls on the stack).
	int BreakDepth = 0;
	// Lines read together with the command that resumed a break wait for the next stop, or for the first poll
	// of the console after that break has returned.
	bool HoldPendingLines = false;
	// The break depth at which the held lines were read.
	int HoldBreakDepth = 0;
	// The end of input asked the running game to quit (as a closed game window would).
	bool GameQuitRequested = false;

	// The console's descriptors: standard input and output, other ones in tests.
	int InputFd = 0;
	int OutputFd = 1;
	// Bytes read but not yet taken: lines are taken one at a time, so a loop nested inside a command (a
	// line requested by it, the game's per-frame poll, a break) goes on with the lines read before it.
	std::string PendingInput;
	// The input has reached its end (or failed): no further line can arrive, every wait returns at once.
	bool InputEnded = false;

private:
	// Edits and takes the pending lines until none is complete, or one is stored for a requested line.
	void ProcessPendingInput();
	// Adds one line segment's bytes to the edit line and echoes them.
	void EditWith(const std::string& segment);
	void PrintHelpList();
	void PrintCommandHelp(const std::string& word);
	void DispatchCommand(const std::string& word, const std::string& args);
	// Constructs the chosen game's engine (its packages become the running ones) and hooks the console's
	// poll into its frames.
	void StartGame();
	// Destroys the engine (its log file is written).
	void StopGame();

	std::unique_ptr<Engine> GameEngine;
};
