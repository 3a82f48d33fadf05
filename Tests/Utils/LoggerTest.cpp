/*
 * Drives the process-wide log from message to file: how a message becomes stored lines, how each
 * line gets its time and source, which repeats are dropped, and how the log is saved and loaded.
 * The fixture clears the log and the script frame state around each test, and the tests then act
 * on the one Logger::Get() and compare its Lines. Source names come from Frame::Callstack through
 * two describer callbacks, so frames must be pushed before the message is logged. The last test
 * checks the same save and load through runs of the probe program.
 */
#include "Utils/Logger.h"
#include "VM/Frame.h"

#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	// The log is process-wide: each test starts from an empty one with no frames and no describers.
	class LoggerTest : public ::testing::Test
	{
	protected:
		void SetUp() override { Reset(); }
		void TearDown() override { Reset(); }

		static void Reset()
		{
			Logger::Get().Reset();
			// The callstack holds raw pointers to a test's local frames and the namers can capture
			// its locals by reference, so leaving either set would let a later message reach dead
			// objects.
			Frame::Callstack.clear();
			Frame::FunctionNamer = nullptr;
			Frame::ObjectClassNamer = nullptr;
		}

		static std::vector<std::string> Texts()
		{
			std::vector<std::string> texts;
			for (const LogMessageLine& line : Logger::Get().Lines)
				texts.push_back(line.Text);
			return texts;
		}

		// Stores the line directly, past the splitting, the source lookup and the callback, so a
		// test can choose exact times and sources.
		static void AddLine(float time, const std::string& source, const std::string& text)
		{
			LogMessageLine line;
			line.Time = time;
			line.Source = source;
			line.Text = text;
			Logger::Get().Lines.push_back(line);
		}

		// Text without a newline comes back whole: find gives npos, which substr takes as "to the
		// end".
		static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

		TempFolder Folder;
	};
}

TEST_F(LoggerTest, SplitsMessagesIntoLines)
{
	// Each message here gives one more line than it has '\n': "a\n" gives "a" and an empty line. A
	// '\r' is dropped only before a '\n' or at the end, so the one inside "a\rb" stays.
	const std::pair<std::string, std::vector<std::string>> cases[] = {
		{ "a\r\nb", { "a", "b" } },
		{ "a\n", { "a", "" } },
		{ "", { "" } },
		{ "\r", { "" } },
		{ "a\r\r\nb\r", { "a\r", "b" } }, // one '\r' per line end
		{ "a\rb\n\nc", { "a\rb", "", "c" } },
	};
	for (const auto& [message, expected] : cases)
	{
		SCOPED_TRACE(testing::PrintToString(message));
		Logger::Get().Lines.clear();
		LogMessage(message);
		EXPECT_EQ(Texts(), expected);
	}
}

TEST_F(LoggerTest, StampsTimeAndCallsBackAfterStoring)
{
	Logger& log = Logger::Get();
	log.Time = 2.5f;
	std::vector<std::string> seen;
	log.LineCallback = [&](const LogMessageLine& line) {
		// Matching addresses show that the line is already stored, as the newest one, when the
		// callback runs, and that the callback sees the stored line itself.
		EXPECT_EQ(&line, &log.Lines.back());
		seen.push_back(line.Text);
	};
	LogMessage("one\ntwo");
	EXPECT_EQ(seen, (std::vector<std::string>{ "one", "two" }));
	ASSERT_EQ(log.Lines.size(), 2u);
	EXPECT_EQ(log.Lines[1].Time, 2.5f);
	EXPECT_EQ(log.Lines[1].Source, "");
}

TEST_F(LoggerTest, SourceNamesTheCallingScriptCode)
{
	// Stand-ins for the object and structs: the log only hands them to the describers.
	int objectStorage = 0, functionStorage = 0, nativeStorage = 0;
	UObject* object = reinterpret_cast<UObject*>(&objectStorage);
	UStruct* function = reinterpret_cast<UStruct*>(&functionStorage);
	UStruct* native = reinterpret_cast<UStruct*>(&nativeStorage);
	Frame::FunctionNamer = [&](const Frame& frame) -> std::string {
		if (frame.Func == function)
			return "PlayerPawn.PlayerWalking.Tick";
		// No case expects "Actor.Spawn": seeing it would mean that the innermost native was named
		// instead of its caller.
		return frame.Func ? "Actor.Spawn" : "";
	};
	// Answers for any frame, even one with a null object, so the empty source expected for
	// objectless must come from the log's own check.
	Frame::ObjectClassNamer = [](const Frame&) -> std::string { return "Engine.PlayerPawn"; };

	Frame script, nativeCall, nameless, objectless;
	script.Object = object;
	script.Func = function;
	nativeCall.Object = object;
	nativeCall.Func = native;
	nameless.Object = object;
	objectless.Object = nullptr;
	objectless.Func = function;

	struct Case
	{
		std::vector<Frame*> Frames; // outermost first
		std::string Expected;
	};
	// With two or more frames the source is the function just outside the innermost frame: {
	// nativeCall, script, nativeCall } names script's. A lone frame has no caller, so its object's
	// class is used.
	const Case cases[] = {
		{ {}, "" },
		{ { &script }, "Engine.PlayerPawn" },                   // one frame: its object's class
		{ { &objectless }, "" },                                 // ... which has no object
		{ { &nameless }, "" },                                  // innermost frame without a function
		{ { &script, &nativeCall }, "PlayerPawn.PlayerWalking.Tick" }, // a native called by script
		{ { &nativeCall, &script, &nativeCall }, "PlayerPawn.PlayerWalking.Tick" },
		{ { &nameless, &nativeCall }, "" },                     // the caller has no function
		{ { &script, &nameless }, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Expected + " with " + std::to_string(c.Frames.size()) + " frames");
		Logger::Get().Lines.clear();
		for (Frame* frame : c.Frames)
			Frame::Callstack.push_back(frame);
		LogMessage("x\ny");
		// Cleared before the assertion, which can leave the test early, and so that the next case
		// starts without frames.
		Frame::Callstack.clear();
		ASSERT_EQ(Logger::Get().Lines.size(), 2u);
		EXPECT_EQ(Logger::Get().Lines[0].Source, c.Expected);
		EXPECT_EQ(Logger::Get().Lines[1].Source, c.Expected);
	}
}

TEST_F(LoggerTest, UnimplementedIsReportedOncePerExactText)
{
	int calls = 0;
	Logger::Get().LineCallback = [&](const LogMessageLine&) { calls++; };
	for (int i = 0; i < 100000; i++)
		LogUnimplemented("LoggerTest.Flood");
	// The member and the free function share one record, so this repeat adds nothing. Case
	// matters, so the lower-case text below is new, and an empty text is also reported once.
	Logger::Get().LogUnimplemented("LoggerTest.Flood");
	LogUnimplemented("loggertest.flood");
	LogUnimplemented("");
	LogUnimplemented("");
	EXPECT_EQ(Texts(), (std::vector<std::string>{ "Unimplemented: LoggerTest.Flood", "Unimplemented: loggertest.flood", "Unimplemented: " }));
	EXPECT_EQ(calls, 3);
}

// A text said once stays said for the run: by its key, whatever the message; a reset starts a new run.
TEST_F(LoggerTest, OnceTextsComeOncePerRunAndAgainAfterAReset)
{
	for (int i = 0; i < 3; i++)
	{
		LogUnimplemented("LoggerTest.Again");
		// Only "keyed 0" is stored; "keyed 1" and "keyed 2" are new texts under a key already
		// used.
		Logger::Get().LogOnce("LoggerTest key", "keyed " + std::to_string(i));
		Logger::Get().LogOnce("LoggerTest plain");
	}
	EXPECT_EQ(Texts(), (std::vector<std::string>{ "Unimplemented: LoggerTest.Again", "keyed 0", "LoggerTest plain" }));

	// Time and callback are given non-default values first, so the checks below show that Reset
	// really changes them.
	Logger::Get().Time = 3.0f;
	Logger::Get().LineCallback = [](const LogMessageLine&) {};
	Logger::Get().Reset();
	EXPECT_TRUE(Logger::Get().Lines.empty());
	EXPECT_EQ(Logger::Get().Time, 0.0f);
	EXPECT_FALSE(Logger::Get().LineCallback);
	LogUnimplemented("LoggerTest.Again");
	Logger::Get().LogOnce("LoggerTest key", "keyed again");
	EXPECT_EQ(Texts(), (std::vector<std::string>{ "Unimplemented: LoggerTest.Again", "keyed again" }));
}

TEST_F(LoggerTest, SavesText)
{
	Logger::Get().SaveText(Folder.Path("empty.txt"));
	EXPECT_EQ(ReadTestFile(Folder.Path("empty.txt")), "");
	EXPECT_TRUE(std::filesystem::exists(Folder.Path("empty.txt")));

	LogMessage("hello");
	AddLine(12.25f, "Engine.Actor", "second");
	Logger::Get().SaveText(Folder.Path("log.txt"));
	EXPECT_EQ(ReadTestFile(Folder.Path("log.txt")), "[0.000000] <Veltrin Engine>: hello\n[12.250000] Engine.Actor: second\n");

	try
	{
		// SaveText does not create the missing parent folder; it throws with the path in its
		// message.
		Logger::Get().SaveText(Folder.Path("missing/log.txt"));
		ADD_FAILURE() << "no error";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "Could not create " + Folder.Path("missing/log.txt"));
	}
}

TEST_F(LoggerTest, SavesJsonAndLoadsItBack)
{
	Logger::Get().SaveJson(Folder.Path("empty.json"));
	EXPECT_EQ(ReadTestFile(Folder.Path("empty.json")), "[\n]\n");
	EXPECT_EQ(Logger::LoadJson(Folder.Path("empty.json")).size(), 0u);

	AddLine(1.5f, "", "a \"quoted\" \xC3\xA9 text");
	AddLine(2.0f, "Engine.Actor", "b");
	Logger::Get().SaveJson(Folder.Path("two.json"));
	EXPECT_EQ(ReadTestFile(Folder.Path("two.json")), "[\n[1.500000,\"\",\"a \\\"quoted\\\" \\u00e9 text\"],\n[2,\"Engine.Actor\",\"b\"]\n]\n");

	// Times that six decimals do not hold still come back exactly; plain ones keep the short form.
	AddLine(12.3f, "s", "");
	// Six decimals would turn this into 1.000000 and 1e-7 into 0.000000, which load as different
	// floats. -3.5e9 is whole but outside the 32-bit integer range, and JSON has no number for
	// NaN.
	AddLine(1.0000001f, "s", "");
	AddLine(1e-7f, "s", "");
	AddLine(-3.5e9f, "s", "");
	AddLine(NAN, "s", "");
	Logger::Get().SaveJson(Folder.Path("all.json"));
	EXPECT_NE(ReadTestFile(Folder.Path("all.json")).find("[12.300000,"), std::string::npos);

	Array<LogMessageLine> lines = Logger::LoadJson(Folder.Path("all.json"));
	const Array<LogMessageLine>& original = Logger::Get().Lines;
	ASSERT_EQ(lines.size(), original.size());
	for (uint64_t i = 0; i < lines.size(); i++)
	{
		SCOPED_TRACE(i);
		// NaN compares unequal even to itself, so it needs its own check.
		if (std::isnan(original[i].Time))
			EXPECT_TRUE(std::isnan(lines[i].Time));
		else
			EXPECT_EQ(lines[i].Time, original[i].Time);
		EXPECT_EQ(lines[i].Source, original[i].Source);
		EXPECT_EQ(lines[i].Text, original[i].Text);
	}
	EXPECT_EQ(Logger::Get().Lines.size(), original.size()) << "loading leaves the log alone";
}

TEST_F(LoggerTest, LoadJsonRefusesOtherShapes)
{
	// Entries are counted from 0, so a quoted time in the second one reports entry 1. The last
	// case lacks its outer bracket and fails as JSON before its shape matters.
	const std::pair<std::string, std::string> cases[] = {
		{ "{}", "Not a JSON log: " },
		{ "[[0,\"s\"]]", "Malformed entry 0 in JSON log " },
		{ "[[0,\"s\",\"t\"],[\"0\",\"s\",\"t\"]]", "Malformed entry 1 in JSON log " },
		{ "[[0,\"s\",3]]", "Malformed entry 0 in JSON log " },
		{ "[5]", "Malformed entry 0 in JSON log " },
		{ "[[0,\"s\",\"t\"]", "Unexpected end of JSON data" },
	};
	std::string path = Folder.Path("bad.json");
	for (const auto& [text, expected] : cases)
	{
		SCOPED_TRACE(text);
		WriteTestFile(path, text);
		try
		{
			Logger::LoadJson(path);
			ADD_FAILURE() << "no error";
		}
		catch (const std::runtime_error& e)
		{
			std::string message = FirstLine(e.what());
			// Only the start is compared, leaving open what follows, such as a path; a message
			// shorter than expected still fails.
			EXPECT_EQ(message.substr(0, expected.size()), expected);
		}
	}

	// Huge times are read as infinite rather than overflowing the float.
	WriteTestFile(path, "[[1e300,\"s\",\"t\"],[-1e300,\"s\",\"t\"]]");
	// 1e300 fits a double but not a float, which ends near 3.4e38. Converting such a value
	// directly is undefined in C++, so the sign-keeping infinity is a rule to preserve.
	Array<LogMessageLine> lines = Logger::LoadJson(path);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].Time, INFINITY);
	EXPECT_EQ(lines[1].Time, -INFINITY);
}

TEST_F(LoggerTest, ProbeSavesAndLoadsTheLog)
{
	std::string text = Folder.Path("log.txt"), json = Folder.Path("log.json");
	ProbeResult save = RunProbe(VE_PROBE_PATH, { "log-save", text, json, "hello" });
	EXPECT_EQ(save.ExitCode, 0);
	EXPECT_EQ(ReadTestFile(text), "[0.000000] <Veltrin Engine>: hello\n");
	EXPECT_EQ(ReadTestFile(json), "[\n[0,\"\",\"hello\"]\n]\n");

	// The JSON from the first run is this run's only input, and the printed line must match the
	// saved text form, including the label for an empty source.
	ProbeResult load = RunProbe(VE_PROBE_PATH, { "log-load", json });
	EXPECT_EQ(load.ExitCode, 0);
	EXPECT_EQ(load.Out, "[0.000000] <Veltrin Engine>: hello\n");

	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "log-load", Folder.Path("missing.json") }).ExitCode, 1);
}
