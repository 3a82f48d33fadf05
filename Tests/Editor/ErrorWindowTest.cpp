/*
 * Checks how an error becomes a crash report and how the window that shows it saves that report.
 * The report tests build a CrashReport from literal texts, an error text or two files, and read
 * the saved zip back with libzip. The window tests fill an ErrorWindow, look at its label, log
 * lines and pixels, and call SaveCrashReport with lambdas in place of the file dialog and the
 * replace question. UseEditorDisplay comes before a window is made, and the reports are written to
 * temporary folders.
 */
#include "Editor/EditorApp.h"
#include "Editor/EditorTestSupport.h"
#include "Launcher/CommandLine.h"
#include "Launcher/CrashReport.h"
#include "Launcher/ErrorWindow.h"
#include "Support/HomeScope.h"
#include "Support/TestFiles.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace
{
	// The members of a zip file with their bytes; raises when it is not one.
	std::map<std::string, std::string> ReadZip(const std::string& path)
	{
		int error = 0;
		zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
		// A missing file gives null here too, so a report that was never written fails its test
		// with this exception and not with an empty map.
		if (!archive)
			throw std::runtime_error("not a zip file: " + path);
		std::map<std::string, std::string> members;
		for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); i++)
		{
			zip_stat_t stat;
			zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
			// The size is that of the unpacked member, so one read fetches it whole, and a
			// std::string keeps zero bytes.
			std::string bytes(size_t(stat.size), '\0');
			zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
			zip_fread(file, bytes.data(), stat.size);
			zip_fclose(file);
			// The name points into memory of the archive; the map copies it as its key before
			// zip_close frees it.
			members[stat.name] = bytes;
		}
		zip_close(archive);
		return members;
	}

	// Copies the words into the Array that CommandLine::Parse takes, so that a test can write its
	// command line as a braced list.
	CommandLine Parse(const std::vector<std::string>& words)
	{
		Array<std::string> args;
		for (const std::string& word : words)
			args.push_back(word);
		return CommandLine::Parse(args);
	}

	bool IsDark(uint32_t pixel)
	{
		// All three channels must be below 100: 0x202020 is dark, while pure blue 0x0000FF is not,
		// its last channel being 255.
		return ((pixel >> 16) & 0xFF) < 100 && ((pixel >> 8) & 0xFF) < 100 && (pixel & 0xFF) < 100;
	}
}

TEST(CrashReportTest, SavesLogAndDumpIntoAZip)
{
	TempFolder folder;
	CrashReport report{ "line one\nline two\n", "at main\n" };
	std::string path = folder.Path("CrashReport.zip");
	report.Save(path);
	// Comparing whole maps also fails on an extra or renamed member, not only on wrong bytes.
	EXPECT_EQ(ReadZip(path), (std::map<std::string, std::string>{ { "log.txt", "line one\nline two\n" }, { "minidump.dmp", "at main\n" } }));
	// Nothing else is left beside it.
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root), std::filesystem::directory_iterator()), 1);

	// A folder that does not exist: an error, and no file.
	EXPECT_THROW(report.Save(folder.Path("missing/CrashReport.zip")), std::runtime_error);
	// The folder is checked, not the file in it: Save must not create missing parents on the way
	// to its error.
	EXPECT_FALSE(std::filesystem::exists(folder.Path("missing")));
}

TEST(CrashReportTest, ReportsOfErrorsAndOfFiles)
{
	// Logged before the report is made, because FromError takes its log text from the process-wide
	// logger. The check searches for the line, as earlier tests may have logged others.
	Logger::Get().Log("a line of the crash report test");
	CrashReport report = CrashReport::FromError("Something broke");
	EXPECT_NE(report.LogText.find("a line of the crash report test\n"), std::string::npos);
	// A text without a call stack of its own gets the one where it was caught.
	EXPECT_EQ(report.DumpText.rfind("Something broke", 0), 0u);
	EXPECT_NE(report.DumpText.find("Native call stack"), std::string::npos);
	EXPECT_NE(report.DumpText.find("at "), std::string::npos);
	// A text that already has the heading of a native call stack is kept byte for byte; no second
	// stack is added.
	EXPECT_EQ(CrashReport::FromError("Broke\nNative call stack: \nat f").DumpText, "Broke\nNative call stack: \nat f");

	TempFolder folder;
	WriteTestFile(folder.Path("log.txt"), "the log");
	// The length is given because of the zero byte inside: built from the pointer alone, the
	// string would end after "a".
	WriteTestFile(folder.Path("dump.txt"), std::string("a\0b", 3));
	CrashReport files = CrashReport::FromFiles(folder.Path("log.txt"), folder.Path("dump.txt"));
	EXPECT_EQ(files.LogText, "the log");
	EXPECT_EQ(files.DumpText, std::string("a\0b", 3));
	EXPECT_THROW(CrashReport::FromFiles(folder.Path("none.txt"), folder.Path("dump.txt")), std::runtime_error);
}

TEST(CrashReportTest, ShowCrashReportNamesTwoFiles)
{
	struct Case
	{
		std::vector<std::string> Args;
		bool Found;
		std::string Log, Dump;
	};
	// The first file may be a word of its own or follow the equals sign. In the third row the word
	// before the option and the surplus "c" after the two files are ignored.
	const Case cases[] = {
		{ { "--showcrashreport", "a.log", "b.dmp" }, true, "a.log", "b.dmp" },
		{ { "--showcrashreport=a.log", "b.dmp" }, true, "a.log", "b.dmp" },
		{ { "a.log", "--showcrashreport", "b.dmp", "c" }, true, "a.log", "b.dmp" },
		{ { "GameFolder" }, false, "", "" },
	};
	for (const Case& c : cases)
	{
		std::string log, dump;
		EXPECT_EQ(EditorApp::FindCrashReportFiles(Parse(c.Args), log, dump), c.Found) << c.Args[0];
		EXPECT_EQ(log, c.Log);
		EXPECT_EQ(dump, c.Dump);
	}
	// The option with one file is an error, unlike the row without the option, which just gives
	// false.
	std::string log, dump;
	EXPECT_THROW(EditorApp::FindCrashReportFiles(Parse({ "--showcrashreport", "a.log" }), log, dump), std::runtime_error);
}

TEST(ErrorWindowTest, ShowsTheErrorAndTheLogAndSavesWhereChosen)
{
	UseEditorDisplay();
	TempFolder folder;
	std::string log;
	// These 200 lines and the one line of the dump make the 201 expected below, so the break at
	// the end of the log adds no empty line between them. The log must also be much longer than
	// the view is high, or its top line could not be past 150.
	for (int i = 0; i < 200; i++)
		log += "[0.000000] <Veltrin Engine>: log line " + std::to_string(i) + "\n";
	ErrorWindow window("Script execution error: something", CrashReport{ log, "at main" });
	EXPECT_EQ(window.GetErrorLabel()->GetText(), "Script execution error: something");
	LogView* view = window.GetLogView();
	// The log, then the call stack of the report.
	ASSERT_EQ(view->GetLines().size(), 201u);
	EXPECT_EQ(view->GetLines()[199], "[0.000000] <Veltrin Engine>: log line 199");
	EXPECT_EQ(view->GetLines()[200], "at main");
	// The view starts at the end of the log.
	EXPECT_GT(view->GetTopLine(), 150);
	window.Show();
	// GrabWindowWhen takes plain function pointers, so the lambda captures nothing and gets the
	// log view through the window passed to it.
	WindowPixels pixels = GrabWindowWhen(&window, [](const WindowPixels& p, Widget* w) {
		return p.Count(static_cast<ErrorWindow*>(w)->GetLogView(), IsDark) > 500;
	});
	pixels.SavePng("editor-error-window.png");
	// The last grab comes back even when the time ran out, so the condition is checked again.
	EXPECT_GT(pixels.Count(view, IsDark), 500);

	std::string path = folder.Path("CrashReport.zip");
	std::string offered;
	std::string chosen;
	// Both lambdas capture by reference: the later steps steer the window by changing chosen and
	// replace, without setting the callbacks again.
	window.ChooseFile = [&](const std::string& name) { offered = name; return chosen; };
	bool replace = false;
	int asked = 0;
	window.ConfirmReplace = [&](const std::string&) { asked++; return replace; };

	// Nothing chosen: nothing written.
	window.SaveCrashReport();
	EXPECT_EQ(offered, "CrashReport.zip");
	EXPECT_FALSE(std::filesystem::exists(path));

	chosen = path;
	window.SaveCrashReport();
	// The path was still free, so the question was not asked.
	EXPECT_EQ(asked, 0);
	EXPECT_EQ(ReadZip(path).at("log.txt"), log);

	// An existing file is replaced only when the user agrees.
	WriteTestFile(path, "keep me");
	window.SaveCrashReport();
	EXPECT_EQ(asked, 1);
	EXPECT_EQ(ReadTestFile(path), "keep me");
	replace = true;
	window.SaveCrashReport();
	EXPECT_EQ(asked, 2);
	// ReadZip raises on the plain text "keep me", so reaching the member shows that the file was
	// replaced.
	EXPECT_EQ(ReadZip(path).at("minidump.dmp"), "at main");

	// A place that cannot be written says so in the window.
	chosen = folder.Path("missing/CrashReport.zip");
	// CrashReport::Save throws for a missing folder, but here the call must return and put the
	// failure in the status label.
	window.SaveCrashReport();
	EXPECT_NE(window.GetStatusLabel()->GetText().find("Could not write"), std::string::npos);
}

TEST(ErrorWindowTest, TheMessageComesFirstAndTheCallStacksGoToTheLog)
{
	UseEditorDisplay();
	std::string text, message;
	try
	{
		// Really thrown and caught, because the text gets its native call stack on the way; a
		// literal exception would not show that MessageOf removes it.
		Exception::Throw("UnrealTournament is an unknown build: give its engine version with --engineversion=VERSION");
	}
	catch (const std::exception& error)
	{
		text = error.what();
		message = ErrorWindow::MessageOf(error);
	}
	ASSERT_NE(text.find("\nat "), std::string::npos) << "the error carries its native call stack";
	Logger::Get().Log("a line before the error");
	// The label gets the message alone, the report the full text with its stack.
	ErrorWindow window(message, CrashReport::FromError(text));
	EXPECT_EQ(window.GetErrorLabel()->GetText(), "UnrealTournament is an unknown build: give its engine version with --engineversion=VERSION");
	const std::vector<std::string>& lines = window.GetLogView()->GetLines();
	// Matches the text anywhere in a line, not only at its beginning.
	auto has = [&](const std::string& start) {
		return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(start) != std::string::npos; });
	};
	EXPECT_TRUE(has("a line before the error"));
	EXPECT_TRUE(has("at "));
	// One native call stack, the error's own.
	EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("Native call stack") != std::string::npos; }), 1);
	EXPECT_EQ(ErrorWindow::MessageOf(std::runtime_error("broke\nNative call stack: \nat f")), "broke");
	EXPECT_EQ(window.GetWindowTitle(), "Veltrin Engine - Unhandled Exception");

	// A text without stacks of its own gets the stack where it was caught, also in the log only.
	ErrorWindow plain("Something broke", CrashReport::FromError("Something broke"));
	EXPECT_EQ(plain.GetErrorLabel()->GetText(), "Something broke");
	EXPECT_NE(plain.GetLogView()->GetLines().back().find("at "), std::string::npos);

	// A report of an earlier run says so, and shows its log and then its dump.
	ErrorWindow earlier("A crash report of an earlier run", CrashReport{ "old log line\n", "at main\n" }, ErrorWindowKind::EarlierRun);
	EXPECT_EQ(earlier.GetWindowTitle(), "Veltrin Engine - Crash report of an earlier run");
	EXPECT_EQ(earlier.GetLogView()->GetLines(), (std::vector<std::string>{ "old log line", "at main" }));

	struct Case
	{
		std::string Text, Message, Stacks;
	};
	// The text is cut at the first call stack heading, and the line break before it belongs to
	// neither part. "a\nb" has no heading and stays whole; in the second row the script stack
	// comes first, so both stacks stay together.
	const Case cases[] = {
		{ "a\nb", "a\nb", "" },
		{ "msg\nScript call stack:\n  f\n\nNative call stack: \nat g", "msg", "Script call stack:\n  f\n\nNative call stack: \nat g" },
		{ "Native call stack: \nat g", "", "Native call stack: \nat g" },
	};
	for (const Case& c : cases)
	{
		auto [message, stacks] = ErrorWindow::SplitCallStacks(c.Text);
		EXPECT_EQ(message, c.Message) << c.Text;
		EXPECT_EQ(stacks, c.Stacks) << c.Text;
	}
}

TEST(ErrorWindowTest, WithoutAFileChooserTheReportGoesToTheConfigurationFolder)
{
	UseEditorDisplay();
	HomeScope home;
	// No session bus, so no desktop portal: the X11 backend's save chooser cannot be shown.
	const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
	// Copied, because the pointer from getenv need not stay valid once setenv changes the
	// variable.
	std::string savedBus = bus ? bus : "";
	setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
	ErrorWindow window("Something broke", CrashReport{ "the log\n", "at main" });
	window.SaveCrashReport();
	// The environment belongs to the whole process, so it is put back before the checks. A
	// variable that was not set is removed, as an empty value would not be the same.
	if (bus)
		setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
	else
		unsetenv("DBUS_SESSION_BUS_ADDRESS");

	std::string path = (home.Folder.Root / ".config" / "VeltrinEngine" / "CrashReport.zip").string();
	EXPECT_EQ(ErrorWindow::FallbackReportPath(), path);
	EXPECT_EQ(ReadZip(path).at("log.txt"), "the log\n");
	EXPECT_EQ(window.GetStatusLabel()->GetText(), "No file chooser can be shown here: saved the crash report as " + path);

	// A report already there is replaced only when the user agrees.
	window.ChooseFile = [](const std::string&) { return std::optional<std::string>(); };
	// With no chooser to ask, the report goes to the fallback path again; the refusal must hold
	// there as it does for a chosen file.
	window.ConfirmReplace = [](const std::string&) { return false; };
	WriteTestFile(path, "keep me");
	window.SaveCrashReport();
	EXPECT_EQ(ReadTestFile(path), "keep me");
}
