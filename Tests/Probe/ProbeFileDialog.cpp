/*
 * Supplies two probe commands for testing file choosers without a real desktop. One serves a fake
 * portal from a background thread while a child process runs the given command, then passes on
 * that command's exit status. The other shows a single open, save or folder chooser through the
 * X11 backend and prints the outcome as lines of text. Running the second as the command of the
 * first exercises the whole exchange.
 */
#include "Probe.h"

#include "Support/FakePortal.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <atomic>
#include <iostream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The X11 backend's file choosers against a fake desktop portal on the session bus.
namespace
{
	// Returns the word after the first match. The bound i + 1 < size means a name in last place
	// has no value and yields the fallback, and it also holds for an empty list, where size - 1
	// would wrap around.
	std::string Value(const std::vector<std::string>& args, const std::string& name, const std::string& fallback = {})
	{
		for (size_t i = 0; i + 1 < args.size(); i++)
		{
			if (args[i] == name)
				return args[i + 1];
		}
		return fallback;
	}

	bool Flag(const std::vector<std::string>& args, const std::string& name)
	{
		for (const std::string& arg : args)
		{
			if (arg == name)
				return true;
		}
		return false;
	}

	// fake-portal [--code N] [--uri URI]... [--forge URI]... -- COMMAND...: serves the portal while
	// the command runs, printing each request's lines as they come; the command's status is the result.
	int RunFakePortal(const std::vector<std::string>& args)
	{
		FakePortal::Script script;
		std::vector<std::string> command;
		for (size_t i = 0; i < args.size(); i++)
		{
			if (args[i] == "--")
			{
				// Everything after the first "--" belongs to the command untouched, so its own
				// "--uri" or a second "--" is not read as an option here.
				command.assign(args.begin() + long(i) + 1, args.end());
				break;
			}
			// Each option takes one value, so this check covers the ++i in all the branches below.
			if (i + 1 >= args.size())
				ProbeUsageError("usage: fake-portal [--code N] [--uri URI]... [--forge URI]... -- COMMAND...");
			if (args[i] == "--code")
				script.Code = uint32_t(std::stoul(args[++i]));
			else if (args[i] == "--uri")
				script.Uris.push_back(args[++i]);
			else if (args[i] == "--forge")
				script.Forged.push_back(args[++i]);
			else
				ProbeUsageError("unknown option: " + args[i]);
		}
		if (command.empty())
			ProbeUsageError("usage: fake-portal [--code N] [--uri URI]... [--forge URI]... -- COMMAND...");

		FakePortal portal(script);
		// std::endl flushes each line, so a reader sees a request as it happens even when the
		// output is a pipe.
		portal.OnLine = [](const std::string& line) { std::cout << line << std::endl; };
		std::atomic<bool> stop { false };
		// Serving needs its own thread because this one blocks in waitpid until the command ends.
		// The thread uses portal and stop by reference, so it must be joined before they go out of
		// scope.
		std::thread server([&] { portal.Serve(stop); });

		// Sends buffered text out before the command starts writing to the same standard output,
		// which keeps the lines in order.
		std::cout.flush();
		pid_t child = fork();
		if (child == 0)
		{
			std::vector<char*> argv;
			for (std::string& word : command)
				argv.push_back(word.data());
			// execvp finds the end of the argument list by this null pointer.
			argv.push_back(nullptr);
			execvp(argv[0], argv.data());
			// Reached only if execvp failed. _exit skips the destructors and exit handlers that
			// the child inherited from the parent, and 127 is the shell's usual status for a
			// command that could not be run.
			_exit(127);
		}
		int status = 0;
		if (child > 0)
			waitpid(child, &status, 0);
		// Stopping and joining come before the check for a failed fork, because throwing past a
		// thread that is still joinable would end the process through std::terminate.
		stop = true;
		server.join();
		if (child < 0)
			throw std::runtime_error("fake-portal: cannot start the command");
		// A command ended by a signal has no exit status of its own and is reported as 1.
		return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
	}

	// file-dialog open|save|folder [--title T] [--dir D] [--name N] [--multiple]: one chooser of the
	// X11 backend, without an owner; prints "shown true|false", "unavailable true|false" (no chooser
	// could be shown) and a "file PATH" line per result.
	int RunFileDialog(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: file-dialog open|save|folder [--title T] [--dir D] [--name N] [--multiple]");
		// The backend must be set before Get is called, as the choosers are created from what Get
		// returns.
		DisplayBackend::Set(DisplayBackend::TryCreateX11());
		DisplayBackend* backend = DisplayBackend::Get();
		std::string title = Value(args, "--title"), dir = Value(args, "--dir"), name = Value(args, "--name");
		std::vector<std::string> files;
		bool shown = false, unavailable = false;
		if (args[0] == "open")
		{
			auto dialog = backend->CreateOpenFileDialog(nullptr);
			dialog->SetTitle(title);
			dialog->SetInitialDirectory(dir);
			dialog->SetMultiSelect(Flag(args, "--multiple"));
			shown = dialog->Show();
			unavailable = dialog->Unavailable();
			files = dialog->Filenames();
		}
		else if (args[0] == "save")
		{
			auto dialog = backend->CreateSaveFileDialog(nullptr);
			dialog->SetTitle(title);
			dialog->SetInitialDirectory(dir);
			dialog->SetFilename(name);
			dialog->SetDefaultExtension("zip");
			dialog->AddFilter("Zip archives", "*.zip");
			dialog->AddFilter("All files", "*.*");
			shown = dialog->Show();
			unavailable = dialog->Unavailable();
			// An empty name means there is no chosen file, so no "file" line is printed; the
			// folder branch does the same.
			if (!dialog->Filename().empty())
				files.push_back(dialog->Filename());
		}
		else if (args[0] == "folder")
		{
			auto dialog = backend->CreateOpenFolderDialog(nullptr);
			dialog->SetTitle(title);
			dialog->SetInitialDirectory(dir);
			shown = dialog->Show();
			unavailable = dialog->Unavailable();
			if (!dialog->SelectedPath().empty())
				files.push_back(dialog->SelectedPath());
		}
		else
		{
			ProbeUsageError("unknown dialog: " + args[0]);
		}
		std::cout << "shown " << (shown ? "true" : "false") << "\n";
		std::cout << "unavailable " << (unavailable ? "true" : "false") << "\n";
		for (const std::string& file : files)
			std::cout << "file " << file << "\n";
		// The status is 0 even if nothing was chosen or shown, so a test must read the printed
		// lines to tell the cases apart.
		return 0;
	}
}

ProbeCommands GetFileDialogProbeCommands()
{
	return {
		{ "fake-portal", "[--code N] [--uri URI]... [--forge URI]... -- COMMAND...: a fake desktop portal on the session bus while COMMAND runs",
			RunFakePortal },
		{ "file-dialog", "open|save|folder [--title T] [--dir D] [--name N] [--multiple]: a portal file chooser of the X11 backend", RunFileDialog },
	};
}
