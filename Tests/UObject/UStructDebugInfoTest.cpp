#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/DebugFixtures.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UState.h"
#include "UObject/UTextBuffer.h"
#include "Utils/Logger.h"
#include "VM/Bytecode.h"
#include "VM/Expression.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
	// The fixture packages, loaded by a manager of their own.
	class StructDebugInfoTest : public testing::Test
	{
	protected:
		StructDebugInfoTest() : Manager(std::make_unique<PackageManager>(GameLaunchInfo()))
		{
			WriteDebugFixtures(Folder.Root.string());
			Manager->ScanFolder(Folder.Root.string(), "*.u");
		}

		UClass* Class(const char* package, const char* name)
		{
			UClass* cls = Manager->GetPackage(NameString(package))->GetClass(NameString(name));
			cls->LoadNow();
			return cls;
		}

		// A function or state of a class, or a function of one of its states (STATE.FUNCTION).
		UStruct* Code(UClass* cls, const std::string& key)
		{
			size_t dot = key.find('.');
			UStruct* code = nullptr;
			if (dot == std::string::npos)
			{
				auto function = cls->FunctionsByName.find(NameString(key));
				if (function != cls->FunctionsByName.end())
					code = function->second;
				else
					code = cls->StatesByName.at(NameString(key));
			}
			else
			{
				UState* state = cls->StatesByName.at(NameString(key.substr(0, dot)));
				state->LoadNow();
				code = state->Functions.at(NameString(key.substr(dot + 1)));
			}
			code->LoadNow();
			return code;
		}

		std::vector<int32_t> Lines(UStruct* code)
		{
			std::vector<int32_t> lines;
			for (Expression* statement : code->Code->Statements)
				lines.push_back(code->GetLineForStatement(statement));
			return lines;
		}

		size_t LogCount() const { return Logger::Get().Lines.size(); }
		std::vector<std::string> LogSince(size_t first) const
		{
			std::vector<std::string> lines;
			for (size_t i = first; i < Logger::Get().Lines.size(); i++)
				lines.push_back(Logger::Get().Lines[i].Text);
			return lines;
		}

		TempFolder Folder;
		std::unique_ptr<PackageManager> Manager;
	};
}

TEST_F(StructDebugInfoTest, EveryStatementOfTheFixtureGetsItsSourceLine)
{
	UClass* lines = Class("DebugFixtures", "Lines");
	size_t first = LogCount();
	// The functions of one name, told apart by their declaration's line.
	std::multimap<std::string, UStruct*> byName;
	lines->ForEachChild([&](UField* child) {
		if (UFunction* function = dynamic_cast<UFunction*>(child))
			byName.emplace(function->Name.ToString(), function);
	});
	for (const FixtureStatementLines& expected : DebugFixtureLines())
	{
		SCOPED_TRACE(expected.Key);
		UStruct* code = nullptr;
		if (byName.count(expected.Key) > 1)
		{
			auto [first, last] = byName.equal_range(expected.Key);
			for (auto it = first; it != last; ++it)
			{
				if (it->second->Line == expected.Lines.front())
					code = it->second;
			}
			ASSERT_TRUE(code);
			code->LoadNow();
		}
		else
			code = Code(lines, expected.Key);
		ASSERT_TRUE(code->Code);
		EXPECT_EQ(Lines(code), expected.Lines);
		const std::vector<uc::StatementDebugInfo>* records = code->BuildDebugInfo();
		ASSERT_TRUE(records);
		EXPECT_TRUE(UStruct::AlignRecords(*records, code->Code->Statements).Agrees(records->size(), code->Code->Statements.size()));
	}
	// Records and code agree throughout, so nothing was reported.
	EXPECT_EQ(LogSince(first), std::vector<std::string>());

	// A native function has no code and no line, and a statement of another function is not looked up in
	// this one's records.
	UStruct* native = Code(lines, "NativeOne");
	EXPECT_EQ(native->GetLineForStatement(Code(lines, "Inner")->Code->Statements[0]), -1);
	EXPECT_EQ(Code(lines, "Outer")->GetLineForStatement(Code(lines, "Inner")->Code->Statements[0]), -1);
	EXPECT_EQ(Code(lines, "Outer")->GetLineForStatement(nullptr), -1);
}

TEST(StructDebugInfoAlignmentTest, APaddingRecordTakesTheWholeRunOfNothingStatements)
{
	using uc::StatementKind::LabelTable, uc::StatementKind::Nothing, uc::StatementKind::Skip, uc::StatementKind::Stop;
	LetExpression let;
	StopExpression stop;
	NothingExpression nothing;
	LabelTableExpression table;
	ReturnExpression ret;
	const std::vector<uc::StatementDebugInfo> labelled = { { Skip, 3 }, { Stop, 1 }, { Nothing, 1 }, { LabelTable, 1 } };
	struct Case
	{
		const char* Name;
		std::vector<uc::StatementDebugInfo> Records;
		std::vector<Expression*> Statements;
		std::vector<int32_t> Lines;
		bool Agrees;
	};
	const Case cases[] = {
		{ "no padding", labelled, { &let, &stop, &table }, { 3, 1, 1 }, true },
		{ "one", labelled, { &let, &stop, &nothing, &table }, { 3, 1, 1, 1 }, true },
		{ "three", labelled, { &let, &stop, &nothing, &nothing, &nothing, &table }, { 3, 1, 1, 1, 1, 1 }, true },
		{ "code without its table", labelled, { &let, &stop, &nothing }, { 3, 1, 1 }, false },
		{ "other code after the padding", labelled, { &let, &stop, &nothing, &ret }, { 3, 1, 1 }, false },
		// A Nothing statement fits only the padding record, not an expression statement's.
		{ "a Nothing where no padding stands", { { Skip, 3 }, { Stop, 1 } }, { &nothing, &stop }, {}, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Array<Expression*> statements;
		for (Expression* statement : c.Statements)
			statements.push_back(statement);
		UStruct::RecordAlignment alignment = UStruct::AlignRecords(c.Records, statements);
		EXPECT_EQ(alignment.Lines, c.Lines);
		EXPECT_EQ(alignment.Agrees(c.Records.size(), statements.size()), c.Agrees);
	}
}

TEST_F(StructDebugInfoTest, AClassIsCompiledOnceAndAFailedCompileIsLoggedOnce)
{
	UClass* lines = Class("DebugFixtures", "Lines");
	UStruct* inner = Code(lines, "Inner");
	EXPECT_FALSE(lines->ScriptText->DebugInfo);
	EXPECT_EQ(inner->GetLineForStatement(inner->Code->Statements[0]), 8);
	const uc::ClassDebugInfo* compiled = lines->ScriptText->DebugInfo.get();
	ASSERT_TRUE(compiled);
	EXPECT_EQ(compiled->ClassName.ToString(), "Lines");
	UStruct* touched = Code(lines, "Idle.Touched");
	EXPECT_EQ(touched->GetLineForStatement(touched->Code->Statements[0]), 100);
	EXPECT_EQ(lines->ScriptText->DebugInfo.get(), compiled);

	UClass* broken = Class("DebugBroken", "Broken");
	UStruct* f = Code(broken, "F");
	size_t first = LogCount();
	EXPECT_EQ(f->GetLineForStatement(f->Code->Statements[0]), -1);
	EXPECT_EQ(f->GetLineForStatement(f->Code->Statements[1]), -1);
	// The diagnostic names the class's source; each later request only misses.
	EXPECT_EQ(LogSince(first), (std::vector<std::string>{ "Could not generate debug info due to compile errors:",
		"Broken.uc(8): error: ; expected", "Could not find debug info for function: F", "Could not find debug info for function: F" }));
}

TEST_F(StructDebugInfoTest, RecordsThatStopAgreeingWithTheCodeGiveNoLinesFromThere)
{
	UClass* lines = Class("DebugFixtures", "Lines");
	// A source whose Outer differs from the loaded code at statement 3 (an if where the code calls Middle).
	std::string& text = lines->ScriptText->Text;
	size_t call = text.find("\tMiddle();");
	ASSERT_NE(call, std::string::npos);
	text.replace(call, 10, "\tif (bReady) Middle();");
	UStruct* outer = Code(lines, "Outer");
	size_t first = LogCount();
	EXPECT_EQ(Lines(outer), (std::vector<int32_t>{ 18, 19, 20, -1, -1, -1 }));
	EXPECT_EQ(Lines(outer), (std::vector<int32_t>{ 18, 19, 20, -1, -1, -1 }));
	EXPECT_EQ(LogSince(first), (std::vector<std::string>{
		"Debug info of Outer does not match its code from statement 3 on: 7 records for 6 statements" }));
}

TEST(StructDebugInfoProbeTest, TheProbesCheckTheFixturesAndShowLinesInCallStacks)
{
	TempFolder folder;
	std::string dir = folder.Root.string();
	ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-scripts", dir }).ExitCode, 0);
	ProbeResult check = RunProbe(VE_PROBE_PATH, { "debuginfo-check", dir, "DebugFixtures", "DebugBroken" });
	EXPECT_EQ(check.ExitCode, 0) << check.Err;
	// Among them a native operator named by its operands (its symbol the friendly name) and the functions of
	// an ignores list.
	EXPECT_EQ(check.Out, "class DebugFixtures.Lines functions 25 mismatched 0\n"
		"failed DebugBroken.Broken: Broken.uc(8): error: ; expected\n"
		"total classes 2 failed 1 functions 25 mismatched 0\n");
	ProbeResult notEqual = RunProbe(VE_PROBE_PATH, { "statement-lines", dir, "DebugFixtures", "Lines.NotEqual_NameName" });
	EXPECT_EQ(notEqual.Out, "0 149 A\n1 149 B\n");
	ProbeResult ignored = RunProbe(VE_PROBE_PATH, { "statement-lines", dir, "DebugFixtures", "Lines.Guarding.Touched" });
	EXPECT_EQ(ignored.Out, "0 153 return nothing\n");

	// Statements in code order: a return of the function's own comes before the closing one, which has the
	// declaration's line.
	ProbeResult outer = RunProbe(VE_PROBE_PATH, { "statement-lines", dir, "DebugFixtures", "Lines.Outer" });
	EXPECT_EQ(outer.Out, "0 18 Count = 1\n1 19 Count = 2\n2 20 Count = 3\n3 21 Middle()\n4 22 Count = 4\n5 16 return nothing\n");
	ProbeResult total = RunProbe(VE_PROBE_PATH, { "statement-lines", dir, "DebugFixtures", "Lines.Total" });
	EXPECT_EQ(total.Out, "0 121 Count = 7\n1 122 return Count\n2 119 return nothing\n");
	ProbeResult dying = RunProbe(VE_PROBE_PATH, { "statement-lines", dir, "DebugFixtures", "Lines.Dying" });
	EXPECT_EQ(dying.Out, "0 128 stop\n");

	ProbeResult fails = RunProbe(VE_PROBE_PATH, { "script-call", dir, "DebugFixtures", "Lines.Fails" });
	EXPECT_EQ(fails.ExitCode, 1);
	EXPECT_NE(fails.Out.find("Script execution error:\r\n\r\nScript assert failed for Lines0 line 28\r\n\r\nCall stack:\r\n\r\n"
		"at Lines.Fails line 28: assert(bReady)"), std::string::npos) << fails.Out;

	ProbeResult broken = RunProbe(VE_PROBE_PATH, { "script-call", dir, "DebugBroken", "Broken.F" });
	EXPECT_EQ(broken.ExitCode, 0) << broken.Err;
	EXPECT_EQ(broken.Out, "log: Accessed None\nlog: Could not generate debug info due to compile errors:\nlog: Broken.uc(8): error: ; expected\n"
		"log: Could not find debug info for function: F\nlog: at Broken.F line 5 [debug info failed]: null.Count = 1\n");
}
