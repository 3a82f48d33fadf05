#include "DebugObjectsFixture.h"

#include "Utils/Exception.h"
#include "VM/ExpressionValue.h"

namespace
{
	class TraceCommandletsTest : public DebugObjectsFixture
	{
	protected:
		// Runs the trace hooks of a call of the function on the object; true when a call-stack trace logged a hit.
		bool Hit(const std::string& function, UObject* object)
		{
			Log.clear();
			Frame::RunTracepoints(Function(function), object, {});
			return Log.find("Trace hit for ") != std::string::npos;
		}
	};
}

TEST_F(TraceCommandletsTest, TheObjectFilterMatchesTheObjectOrItsOwnClass)
{
	UObject* object = NewLines("Lines0");
	struct Case
	{
		const char* Path;
		const char* Called;
		bool Hits;
	};
	const Case cases[] = {
		{ "Inner", "Inner", true },
		{ "inner", "Inner", true },
		{ "Inner", "Middle", false },
		{ "Lines.Inner", "Inner", true },             // the object's class
		{ "LINES0.Inner", "Inner", true },            // the object's own name, in any case
		{ "Object.Inner", "Inner", false },           // a parent class does not count
		{ "DebugFixtures.Lines.Inner", "Inner", false }, // the first part is compared, here a package name
		{ "Other.Inner", "Inner", false },
		{ "..Lines...Inner.", "Inner", true },        // runs of dots count as one
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(Type(std::string("trace ") + c.Path + "\n"), "> trace " + std::string(c.Path) + "\nAdded trace #0\n\n> ") << c.Path;
		EXPECT_EQ(Hit(c.Called, object), c.Hits) << c.Path << " called as " << c.Called;
		Frame::Tracepoints.clear();
	}

	// A hit logs the name as typed, then the call stack as one entry.
	Type("trace lines.INNER\n");
	Log.clear();
	Frame::RunTracepoints(Function("Inner"), object, {});
	EXPECT_EQ(Log, "Trace hit for INNER\n\n");
}

TEST_F(TraceCommandletsTest, PropertyHooksFollowObjectReferencesAndNameTheCalledObject)
{
	UObject* object = NewLines("Lines0");
	Value<int32_t>(object, "Count") = 7;
	// The object's Class reference leads to the class, whose own block holds the defaults.
	std::string row = "Lines0                          Lines                                                   ";
	struct Case
	{
		const char* Path;
		std::string Row; // empty: the hook writes nothing
	};
	const Case cases[] = {
		{ "Count", row + "Count                           7\n" },
		{ "count", row + "Count                           7\n" },
		{ "Class.Count", row + "Count                           0\n" },
		{ "bReady", row + "bReady                          False\n" },
		{ "Nope", "" },
		{ "Count.Count", "" }, // an int is not followed
		{ "Outer.Count", "" }, // None on the way
		{ "Break", "" },       // only "break" in lower case breaks
		{ "break.Count", "" },
	};
	Value<UObject*>(object, "Outer") = nullptr;
	for (const Case& c : cases)
	{
		EXPECT_EQ(Type(std::string("trace Lines.Inner ") + c.Path + "\n"), "> trace Lines.Inner " + std::string(c.Path) + "\nAdded trace #0\n\n> ") << c.Path;
		Frame::RunTracepoints(Function("Inner"), object, {});
		EXPECT_EQ(Output(), c.Row) << c.Path;
		Frame::Tracepoints.clear();
	}
}

TEST_F(TraceCommandletsTest, TheSecondWordBreaksWhenItsPathIsTheWordBreakAlone)
{
	UObject* object = NewLines("Lines0");
	int breaks = 0;
	Frame::BreakCallback = [&breaks] { breaks++; };
	struct Case
	{
		const char* Word;
		bool Breaks;
	};
	const Case cases[] = { { "break", true }, { "break.", true }, { "..break", true }, { "Break", false }, { "break.Count", false },
		{ "Count.break", false } };
	for (const Case& c : cases)
	{
		Type(std::string("trace Lines0.Inner ") + c.Word + "\n");
		breaks = 0;
		Frame::RunTracepoints(Function("Inner"), object, {});
		EXPECT_EQ(breaks, c.Breaks ? 1 : 0) << c.Word;
		// The filter applies to breaks too.
		Frame::RunTracepoints(Function("Inner"), NewLines("Lines1"), {});
		EXPECT_EQ(breaks, c.Breaks ? 1 : 0) << c.Word;
		Frame::Tracepoints.clear();
	}
	Frame::BreakCallback = nullptr;
}

TEST_F(TraceCommandletsTest, AValuePastTheEndOfTheBlockIsAnErrorNotARead)
{
	UObject* object = NewLines("Lines0");
	UProperty* count = Property(object, "Count");
	// The value starts inside the block and ends outside it.
	size_t size = object->PropertyData.Size;
	object->PropertyData.Size = count->DataOffset + 1;
	Type("trace Inner Count\n");
	try
	{
		Frame::RunTracepoints(Function("Inner"), object, {});
		ADD_FAILURE() << "no error";
	}
	catch (const EngineError& error)
	{
		EXPECT_EQ(error.Message(), "Property offset out of bounds!");
	}
	object->PropertyData.Size = size;
	EXPECT_EQ(Output(), "");
}

TEST_F(TraceCommandletsTest, ListingWordCountsAndTheTraceFormsOfDeleteEnableAndDisable)
{
	std::string out = Type("trace Inner\ntrace Lines.Middle Count\ntrace Outer break\ntrace ...\ntrace a b c\ntrace\nbreak DebugFixtures.Lines Outer\n"
		"disable trace 1\ntraces\ndisable 0\nbreakpoints\nenable trace 1\ndelete trace 0\ntraces\ndelete trace 2\nenable trace -1\n"
		"disable trace\ndelete trace x\ntraces\nbreakpoints\nhelp delete\n");
	std::string help = "Syntax: trace <function>              - Print callstack when called\n"
		"        trace <function> <property>   - Print variable when called \n"
		"        trace <function> break        - Break debugger when called \n";
	EXPECT_EQ(out,
		"> trace Inner\nAdded trace #0\n\n> trace Lines.Middle Count\nAdded trace #1\n\n> trace Outer break\nAdded trace #2\n\n"
		"> trace ...\n" + help + "\n> trace a b c\n" + help + "\n> trace\n" + help + "\n"
		"> break DebugFixtures.Lines Outer\nAdded breakpoint #0\n\n"
		"> disable trace 1\nTrace #1 disabled\n\n> traces\n#0: Inner\n#1: Middle [disabled]\n#2: Outer\n\n"
		"> disable 0\nBreakpoint #0 disabled\n\n> breakpoints\n#0: DebugFixtures.Lines Outer None [disabled]\n\n"
		"> enable trace 1\nTrace #1 enabled\n\n> delete trace 0\n\n> traces\n#0: Middle\n#1: Outer\n\n"
		"> delete trace 2\nTrace not found\n\n> enable trace -1\nTrace not found\n\n"
		// A missing number, or a word that is none, is answered and changes nothing.
		"> disable trace\nA trace number is needed. Syntax: disable trace <trace index>\n\n"
		"> delete trace x\nNot a trace number: x. Syntax: delete trace <trace index>\n\n> traces\n#0: Middle\n#1: Outer\n\n"
		"> breakpoints\n#0: DebugFixtures.Lines Outer None [disabled]\n\n"
		"> help delete\nSyntax: delete <breakpoint index>\nSyntax: delete <trace index>\n\n> ");
	ASSERT_EQ(Frame::Tracepoints.size(), 2u);
	EXPECT_EQ(Frame::Tracepoints[0].Function.ToString(), "Middle");
	EXPECT_EQ(Frame::Tracepoints[1].Function.ToString(), "Outer");

	// Without an engine nothing is added.
	Console = std::make_unique<ConsoleFixture>("trace Inner\n");
	Console->App.EngineTest = [] { return false; };
	Console->App.RegisterCommandlets();
	Console->App.CommandLoop();
	EXPECT_EQ(Output(), "> trace Inner\nGame must be running before traces can be added\n\n> ");
	EXPECT_EQ(Frame::Tracepoints.size(), 2u);
}
