#include "Utils/Exception.h"

#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	std::string ThrowText(const std::string& message)
	{
		try
		{
			Exception::Throw(message);
		}
		catch (const std::runtime_error& e)
		{
			return e.what();
		}
		return {};
	}

	std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream stream(text);
		std::string line;
		while (std::getline(stream, line))
			lines.push_back(line);
		return lines;
	}

	// Pushes named fake frames for the duration of a test.
	class FakeScriptFrames
	{
	public:
		FakeScriptFrames(std::vector<std::string> names) : Frames(names.size())
		{
			for (size_t i = 0; i < names.size(); i++)
			{
				Names[&Frames[i]] = names[i];
				Frame::Callstack.push_back(&Frames[i]);
			}
			Frame::FunctionNamer = [this](const Frame& frame) { return Names[&frame]; };
			Frame::LocationWriter = [](const Frame&) { return std::string(" line 3"); };
		}
		~FakeScriptFrames()
		{
			Frame::Callstack.clear();
			Frame::FunctionNamer = nullptr;
			Frame::LocationWriter = nullptr;
		}

	private:
		std::vector<Frame> Frames;
		std::map<const Frame*, std::string> Names;
	};
}

TEST(Exception, WithoutScriptFramesMessageThenNativeLines)
{
	std::string text = ThrowText("Something broke");
	std::vector<std::string> lines = Lines(text);
	ASSERT_GE(lines.size(), 4u);
	EXPECT_EQ(lines[0], "Something broke");
	EXPECT_LE(lines.size(), 33u);
	for (size_t i = 1; i < lines.size(); i++)
		EXPECT_EQ(lines[i].rfind("at ", 0), 0u) << lines[i];
	EXPECT_EQ(text.find("Script call stack:"), std::string::npos);
	EXPECT_EQ(text.back(), '\n');
}

TEST(Exception, MessageIsWrittenUnchanged)
{
	std::string text = ThrowText("first\nsecond\r\n");
	EXPECT_EQ(text.rfind("first\nsecond\r\n\nat ", 0), 0u);
}

TEST(Exception, WithScriptFramesShowsBothStacks)
{
	FakeScriptFrames frames({ "Actor.Touch", "Pawn.Dying.Timer" });
	std::string text = ThrowText("Script failure");
	const std::string head = "Script failure\n\nScript call stack:\nat Pawn.Dying.Timer line 3\nat Actor.Touch line 3\n\nNative call stack: \n";
	ASSERT_EQ(text.substr(0, head.size()), head);
	std::vector<std::string> native = Lines(text.substr(head.size()));
	EXPECT_GE(native.size(), 3u);
	EXPECT_LE(native.size(), 4u);
	for (const std::string& line : native)
		EXPECT_EQ(line.rfind("at ", 0), 0u) << line;
	// The capture and the throw come first (executables export their symbols, so they show); a sanitizer's
	// backtrace interceptor may stand before them.
	size_t writer = 0;
	while (writer < native.size() && native[writer].find("CaptureNativeCallstack") == std::string::npos)
		writer++;
	ASSERT_LE(writer, 1u) << text;
	ASSERT_LT(writer + 1, native.size()) << text;
	EXPECT_NE(native[writer + 1].find("Exception5Throw"), std::string::npos) << native[writer + 1];
}

// The frames are captured when the error is raised and written when its text is first read: the text is
// the same on every read and from every copy, and the message alone needs no text at all.
TEST(Exception, TextIsMadeWhenReadFromTheFramesOfTheThrow)
{
	try
	{
		Exception::Throw("Deferred\nsecond line");
	}
	catch (const EngineError& e)
	{
		EXPECT_EQ(e.Message(), "Deferred\nsecond line");
		EXPECT_EQ(Exception::FirstLine(e), "Deferred");
		EngineError copy = e;
		std::string text = e.what();
		EXPECT_EQ(std::string(e.what()), text);
		EXPECT_EQ(std::string(copy.what()), text);
		EXPECT_EQ(text.rfind("Deferred\nsecond line\nat ", 0), 0u) << text;
		EXPECT_NE(text.find("Exception5Throw"), std::string::npos) << text;
		return;
	}
	ADD_FAILURE() << "no EngineError raised";
}

// Where the catcher reads the first line only, no native frames are captured: the text stops after the
// message (or after the native heading beside script frames), and the frames return once the scope ends.
TEST(Exception, NoNativeFramesWhileTheCallstackIsUnread)
{
	{
		Exception::CallstackUnread unread;
		{
			Exception::CallstackUnread nested;
		}
		EXPECT_EQ(ThrowText("Quiet\nsecond"), "Quiet\nsecond\n");
		FakeScriptFrames frames({ "Actor.Touch" });
		EXPECT_EQ(ThrowText("Script failure"), "Script failure\n\nScript call stack:\nat Actor.Touch line 3\n\nNative call stack: \n");
	}
	EXPECT_EQ(ThrowText("Loud").rfind("Loud\nat ", 0), 0u);
}

TEST(Exception, FirstLineOfOtherErrors)
{
	EXPECT_EQ(Exception::FirstLine(std::runtime_error("one\ntwo")), "one");
	EXPECT_EQ(Exception::FirstLine(std::runtime_error("")), "");
}

TEST(Exception, WriteNativeCallstackLimits)
{
	std::ostringstream none;
	EXPECT_EQ(Exception::WriteNativeCallstack(none, 0), 0);
	EXPECT_EQ(Exception::WriteNativeCallstack(none, -3), 0);
	EXPECT_EQ(Exception::WriteNativeCallstack(none, 1), 0);
	EXPECT_EQ(Exception::WriteNativeCallstack(none, 2), 0);
	EXPECT_EQ(none.str(), "");

	std::ostringstream three;
	EXPECT_EQ(Exception::WriteNativeCallstack(three, 3), 3);
	EXPECT_EQ(Lines(three.str()).size(), 3u);
}

TEST(Exception, FormatNativeFrame)
{
	struct Case { const char* Symbol; const char* Result; };
	const Case cases[] = {
		// BSD-style text: number, module, address, mangled name, offset.
		{ "3   VeltrinEngine   0x000000010a2b3c4d _ZN9Exception5ThrowERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE + 52",
			"Exception::Throw(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&) + 52" },
		{ "1 prog 0x1234 __ZN3Foo3BarEv + 8", "Foo::Bar() + 8" },
		{ "1 prog 0x1234\t\t_ZN3Foo3BarEv + 8", "Foo::Bar() + 8" },
		{ "2 prog 0x1234 main + 100", "main + 100" },
		{ "2 prog 0x1234 _Znotvalid + 1", "_Znotvalid + 1" },
		// Linux text has no " + ": unchanged.
		{ "./ve_tests_utils(_ZN9Exception5ThrowERKSs+0x2a) [0x55d0c0]", "./ve_tests_utils(_ZN9Exception5ThrowERKSs+0x2a) [0x55d0c0]" },
		{ "no address here + 4", "no address here + 4" },
		{ "0x1234", "0x1234" },
		{ "0x1234 + 4", "0x1234 + 4" },
		{ "a + 1 0x12 sym", "a + 1 0x12 sym" },
		{ "", "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Symbol);
		EXPECT_EQ(Exception::FormatNativeFrame(c.Symbol), c.Result);
	}
	EXPECT_EQ(Exception::FormatNativeFrame(nullptr), "<unknown>");
}
