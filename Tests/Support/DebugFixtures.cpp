/*
 * Writes the script packages Core.u, DebugFixtures.u and DebugBroken.u, and gives the source line
 * expected for each statement of the Lines class. A FixtureCode pairs a code body with its line
 * list, so the package and the table from DebugFixtureLines come from the same entries.
 * AddFixtureClass works in two passes: it lays the class out in a copy of the builder to learn the
 * export references, then runs the bodies through a CodeWriter that looks those references up by
 * name. The embedded source, the bodies and the line numbers are kept in step by hand.
 */
#include "Support/DebugFixtures.h"

#include "Support/BytecodeAssembler.h"
#include "Support/ScriptPackageBuilder.h"

#include <filesystem>
#include <functional>
#include <map>

namespace
{
	const char* const LinesSource = R"(class Lines extends Object;

var int Count;
var bool bReady;

function Inner()
{
	Count = 5;
}

function Middle(optional int Depth)
{
	Inner();
}

function Outer()
{
	Count = 1;
	Count = 2;
	Count = 3;
	Middle();
	Count = 4;
}

function Fails()
{
	Count = 9;
	assert(bReady);
}

function Branches()
{
	if (bReady)
		Count = 1;
	else
		Count = 2;
	while (bReady)
		Count = 3;
	do {
		Count = 4;
	} until (bReady);
	for (Count = 0; bReady; Count = 5)
		Inner();
}

function EndsInIfReturn()
{
	if (bReady)
		return;
}

function int BothReturn()
{
	if (bReady)
		return 1;
	else
		return 0;
}

function Empty()
{
}

native function int NativeOne();

function Loops()
{
	foreach AllThings(Count)
	{
		if (bReady)
			break;
		if (bReady)
			return;
		Count = 6;
	}
}

function Switches()
{
	switch (Count)
	{
		case 1:
		case 2:
			Count = 3;
			break;
		default:
			Count = 4;
	}
	switch (Count)
	{
		case 5:
			Count = 6;
	}
}

state Idle
{
	function Touched()
	{
		Count = 7;
	}
Begin:
	Count = 8;
	goto 'Next';
Next:
	Count = 9;
	stop;
}

function ReadsNone()
{
	local Lines Other;
	local int Values[3];

	Values[1] = 2;
	Count = Other.Count;
}

function int Total()
{
	Count = 7;
	return Count;
}

native function Note(string S, optional name Tag);
native static final operator(24) bool == (name A, name B);

state Dying
{
	function Touched()
	{
		Count = 10;
	}
}

function Skips()
{
	foreach AllThings(Count)
	{
		if (bReady)
			continue;
		Count = 11;
	}
}

native static final preoperator int - (int X);
native static final operator(16) int - (int Y, int Z);

native(155) static final operator(26) bool != ( name A, name B );

state Guarding
{
	ignores Touched, Inner;
}

defaultproperties
{
}
)";

	const char* const BrokenSource = R"(class Broken extends Object;

var int Count;

function F()
{
	None.Count = 1
}
)";

	// Code in the package form, with holes for offsets that are known only further on.
	class CodeWriter
	{
	public:
		CodeWriter(ScriptPackageBuilder& pkg, const std::map<std::string, int32_t>& refs) : Pkg(pkg), Refs(refs) {}

		BytecodeAssembler A{ BytecodeAssembler::Form::Package };

		uint16_t Here() const { return A.Offset(); }
		size_t Hole()
		{
			// The result is an index into the stored bytes, while Here gives an in-memory offset.
			// The two can drift apart after the first reference, which counts as four bytes in
			// memory but is stored as a compact index, so neither can stand in for the other.
			size_t at = A.Bytes.size();
			A.U16(0);
			return at;
		}
		void Fill(size_t hole, uint16_t offset)
		{
			// Patches the two bytes in place, low byte first as U16 writes them, so no offset
			// already taken changes.
			A.Bytes[hole] = static_cast<uint8_t>(offset & 0xff);
			A.Bytes[hole + 1] = static_cast<uint8_t>(offset >> 8);
		}

		int32_t Name(const std::string& name) { return Pkg.B.Name(name); }
		// The lookup throws std::out_of_range for a name missing from Refs, which is why bodies
		// cannot run in the layout pass, when the map is empty.
		void Var(const std::string& name) { A.Token(Op::InstanceVariable).Object(Refs.at(name)); }
		void Local(const std::string& name) { A.Token(Op::LocalVariable).Object(Refs.at(name)); }
		void Ready() { A.Token(Op::BoolVariable); Var("bReady"); }

		// Count = value;
		void SetCount(int32_t value)
		{
			// Takes 11 bytes in memory: the Let token, 5 for the variable and 5 for the constant.
			// The jump and label offsets below follow from such sizes.
			A.Token(Op::Let);
			Var("Count");
			A.Token(Op::IntConst).I32(value);
		}
		// name(); on self
		void Call(const std::string& function) { A.Token(Op::VirtualFunction).Name(Name(function)).EndParms(); }
		void Return() { A.Token(Op::Return).Token(Op::Nothing); }
		// if (!bReady) jump to the hole's offset
		size_t JumpIfNotReady()
		{
			// The target comes before the condition in the byte format, so the hole is reserved
			// first. The whole test is 9 bytes in memory: the token, two offset bytes and six for
			// the bool variable.
			A.Token(Op::JumpIfNot);
			size_t hole = Hole();
			Ready();
			return hole;
		}
		size_t Jump()
		{
			A.Token(Op::Jump);
			return Hole();
		}
		void JumpTo(uint16_t offset) { A.Token(Op::Jump).U16(offset); }
		size_t Case(int32_t value)
		{
			A.Token(Op::Case);
			size_t hole = Hole();
			A.Token(Op::IntConst).I32(value);
			return hole;
		}
		// Holds 0xFFFF where a numbered case has the offset of the next case, and has no value to
		// compare.
		void DefaultCase() { A.Token(Op::Case).U16(0xFFFF); }
		// foreach AllThings(Count): the iterator, with a hole for the loop's end
		size_t Foreach()
		{
			A.Token(Op::Iterator).Token(Op::VirtualFunction).Name(Name("AllThings"));
			Var("Count");
			A.EndParms();
			return Hole();
		}
		// The end of a foreach's body: the step, then the pop that the loop's end and the jump out land on.
		void EndForeach(size_t loopEnd, size_t jumpOut)
		{
			A.Token(Op::IteratorNext);
			// Both targets are set after the step is written, so leaving the loop runs the pop
			// without advancing the iterator again.
			Fill(loopEnd, Here());
			Fill(jumpOut, Here());
			A.Token(Op::IteratorPop);
		}
		void NativeParm(const std::string& name) { A.Token(Op::NativeParm).Object(Refs.at(name)); }
		// After the closing stop of labelled state code: Nothing statements until the table's entries, which
		// follow its token, start at a multiple of 4 in code offsets; then the table's token.
		void PaddedLabelTable()
		{
			while ((Here() + 1) % 4 != 0)
				A.Token(Op::Nothing);
			A.Token(Op::LabelTable);
		}
		void Switch()
		{
			A.Token(Op::Switch).U8(4);
			Var("Count");
		}

		// Passes the in-memory size beside the stored bytes, since the two can differ where
		// references are compact.
		ScriptPackageBuilder::Script Script() const { return { A.Bytes, static_cast<int32_t>(A.MemorySize()) }; }

	private:
		ScriptPackageBuilder& Pkg;
		const std::map<std::string, int32_t>& Refs;
	};

	using CodeBody = std::function<void(CodeWriter&)>;

	struct FixtureCode
	{
		std::string Name;
		int32_t Line;
		CodeBody Body;
		// One entry per statement in code order, counting the jumps that the source does not spell
		// out. Branches starts with 33, 34, 33, 36: the test, the first assignment, the jump over
		// the else and the second assignment.
		std::vector<int32_t> StatementLines;
		// Parameters and locals; an object variable without a class refers to the fixture's own class.
		std::vector<ScriptPackageBuilder::Property> Locals = {};
		uint32_t Flags = 0;
		std::string FriendlyName = {};
	};

	constexpr uint32_t Parm = 0x80, OptionalParm = 0x10 | Parm;
	constexpr uint32_t FinalFunction = 0x1, NativeFunction = 0x400, OperatorFunction = 0x1000, StaticFunction = 0x2000;

	// Lines's functions in declaration order, each with its code and its statements' source lines.
	std::vector<FixtureCode> LinesFunctions()
	{
		return {
			{ "Inner", 6, [](CodeWriter& c) { c.SetCount(5); c.Return(); }, { 8, 6 } },
			{ "Middle", 11, [](CodeWriter& c) { c.Call("Inner"); c.Return(); }, { 13, 11 }, { { "IntProperty", "Depth", 1, OptionalParm } } },
			{ "Outer", 16, [](CodeWriter& c) {
				c.SetCount(1); c.SetCount(2); c.SetCount(3); c.Call("Middle"); c.SetCount(4); c.Return();
			}, { 18, 19, 20, 21, 22, 16 } },
			{ "Fails", 25, [](CodeWriter& c) {
				c.SetCount(9);
				// The operand is the line of the assert in LinesSource, the same 28 as in the line
				// list.
				c.A.Token(Op::Assert).U16(28);
				c.Ready();
				c.Return();
			}, { 27, 28, 25 } },
			{ "Branches", 31, [](CodeWriter& c) {
				// if / else
				size_t toElse = c.JumpIfNotReady();
				c.SetCount(1);
				// In memory the test ends at 9, the assignment at 20 and this jump at 23, so
				// toElse becomes 23 and toEnd becomes 34.
				size_t toEnd = c.Jump();
				c.Fill(toElse, c.Here());
				c.SetCount(2);
				c.Fill(toEnd, c.Here());
				// while
				uint16_t whileStart = c.Here();
				size_t whileEnd = c.JumpIfNotReady();
				c.SetCount(3);
				c.JumpTo(whileStart);
				c.Fill(whileEnd, c.Here());
				// do ... until: the test jumps back while the condition is false
				uint16_t doStart = c.Here();
				c.SetCount(4);
				c.A.Token(Op::JumpIfNot).U16(doStart);
				c.Ready();
				// for
				c.SetCount(0);
				uint16_t forTest = c.Here();
				size_t forEnd = c.JumpIfNotReady();
				c.Call("Inner");
				c.SetCount(5);
				c.JumpTo(forTest);
				c.Fill(forEnd, c.Here());
				c.Return();
			}, { 33, 34, 33, 36, 37, 38, 37, 40, 39, 42, 42, 43, 42, 42, 31 } },
			{ "EndsInIfReturn", 46, [](CodeWriter& c) {
				size_t end = c.JumpIfNotReady();
				c.Return();
				c.Fill(end, c.Here());
				c.Return();
			}, { 48, 49, 46 } },
			{ "BothReturn", 52, [](CodeWriter& c) {
				size_t toElse = c.JumpIfNotReady();
				c.A.Token(Op::Return).Token(Op::IntOne);
				// Follows a return and so is not reached, yet it is a statement of the code and
				// has its own entry, the second 54.
				size_t toEnd = c.Jump();
				c.Fill(toElse, c.Here());
				c.A.Token(Op::Return).Token(Op::IntZero);
				c.Fill(toEnd, c.Here());
				c.Return();
			}, { 54, 55, 54, 57, 52 } },
			{ "Empty", 60, [](CodeWriter& c) { c.Return(); }, { 60 } },
			{ "Loops", 66, [](CodeWriter& c) {
				size_t loopEnd = c.Foreach();
				size_t notBreak = c.JumpIfNotReady();
				size_t breakJump = c.Jump();
				c.Fill(notBreak, c.Here());
				size_t notReturn = c.JumpIfNotReady();
				c.A.Token(Op::IteratorPop);
				c.Return();
				c.Fill(notReturn, c.Here());
				c.SetCount(6);
				c.EndForeach(loopEnd, breakJump);
				c.Return();
			}, { 68, 70, 71, 72, 73, 73, 74, 68, 68, 66 } },
			{ "Switches", 78, [](CodeWriter& c) {
				c.Switch();
				size_t next1 = c.Case(1);
				// Case 1 has no statements of its own, so its next-case offset is the byte right
				// after it: 7 for the switch plus 8 for the case gives 15, where case 2 begins.
				c.Fill(next1, c.Here());
				size_t next2 = c.Case(2);
				c.SetCount(3);
				size_t breakJump = c.Jump();
				c.Fill(next2, c.Here());
				c.DefaultCase();
				c.SetCount(4);
				c.Fill(breakJump, c.Here());
				c.Switch();
				size_t next5 = c.Case(5);
				c.SetCount(6);
				c.Fill(next5, c.Here());
				c.DefaultCase();
				c.Return();
			}, { 80, 82, 83, 84, 85, 86, 87, 89, 91, 92, 89, 78 } },
			{ "ReadsNone", 110, [](CodeWriter& c) {
				// Values[1] = 2;
				c.A.Token(Op::Let).Token(Op::ArrayElement).Token(Op::IntConst).I32(1);
				c.Local("Values");
				c.A.Token(Op::IntConst).I32(2);
				// Count = Other.Count;
				c.A.Token(Op::Let);
				c.Var("Count");
				c.A.Token(Op::Context);
				c.Local("Other");
				c.A.U16(5).U8(4);
				c.Var("Count");
				c.Return();
			}, { 115, 116, 110 }, { { "ObjectProperty", "Other" }, { "IntProperty", "Values", 3 } } },
			// The return of a value, then the return that closes every function.
			{ "Total", 119, [](CodeWriter& c) {
				c.SetCount(7);
				c.A.Token(Op::Return);
				c.Var("Count");
				c.Return();
			}, { 121, 122, 119 } },
			// A native's code is a parameter statement per parameter, with no return.
			{ "Note", 125, [](CodeWriter& c) { c.NativeParm("S"); c.NativeParm("Tag"); }, { 125, 125 },
				{ { "StrProperty", "S", 1, Parm }, { "NameProperty", "Tag", 1, OptionalParm } }, NativeFunction },
			{ "==", 126, [](CodeWriter& c) { c.NativeParm("A"); c.NativeParm("B"); }, { 126, 126 },
				{ { "BoolProperty", "ReturnValue", 1, 0x400 | Parm }, { "NameProperty", "A", 1, Parm }, { "NameProperty", "B", 1, Parm } },
				NativeFunction | OperatorFunction | StaticFunction | FinalFunction },
			// A continue of a foreach steps the iterator, then jumps to the loop's end.
			{ "Skips", 136, [](CodeWriter& c) {
				size_t loopEnd = c.Foreach();
				size_t notContinue = c.JumpIfNotReady();
				c.A.Token(Op::IteratorNext);
				size_t continueJump = c.Jump();
				c.Fill(notContinue, c.Here());
				c.SetCount(11);
				c.EndForeach(loopEnd, continueJump);
				c.Return();
			}, { 138, 140, 141, 141, 142, 138, 138, 136 } },
			// Two functions of one name.
			{ "-", 146, [](CodeWriter& c) { c.NativeParm("X"); }, { 146 }, { { "IntProperty", "X", 1, Parm } },
				NativeFunction | OperatorFunction | StaticFunction | FinalFunction },
			{ "-", 147, [](CodeWriter& c) { c.NativeParm("Y"); c.NativeParm("Z"); }, { 147, 147 },
				{ { "IntProperty", "Y", 1, Parm }, { "IntProperty", "Z", 1, Parm } }, NativeFunction | OperatorFunction | StaticFunction | FinalFunction },
			// An operator as compiled packages name it: the object by its operands, the symbol as its friendly name.
			{ "NotEqual_NameName", 149, [](CodeWriter& c) { c.NativeParm("A"); c.NativeParm("B"); }, { 149, 149 },
				{ { "BoolProperty", "ReturnValue", 1, 0x400 | Parm }, { "NameProperty", "A", 1, Parm }, { "NameProperty", "B", 1, Parm } },
				NativeFunction | OperatorFunction | StaticFunction | FinalFunction, "!=" },
		};
	}

	FixtureCode IdleTouched()
	{
		return { "Touched", 98, [](CodeWriter& c) { c.SetCount(7); c.Return(); }, { 100, 98 } };
	}

	// Begin: Count = 8; goto 'Next'; Next: Count = 9; stop; then the closing stop, at offset 29, one Nothing at 30
	// and the label table at 31, whose entries start at 32.
	FixtureCode IdleCode()
	{
		return { "Idle", 96, [](CodeWriter& c) {
			uint16_t begin = c.Here();
			c.SetCount(8);
			c.A.Token(Op::GotoLabel).Token(Op::NameConst).Name(c.Name("Next"));
			uint16_t next = c.Here();
			c.SetCount(9);
			c.A.Token(Op::Stop);
			c.A.Token(Op::Stop);
			c.PaddedLabelTable();
			// With 11 bytes for the assignment and 6 for the goto, Begin is 0 and Next is 17. The
			// entry named None with 0xFFFF ends the table.
			c.A.Label(c.Name("Begin"), begin).Label(c.Name("Next"), next).Label(c.Name("None"), 0xFFFF);
		}, { 103, 104, 106, 107, 96, 96, 96 } };
	}

	// What an "ignores" list makes of each event it names: a function of the state whose code is a return alone.
	FixtureCode IgnoredEvent(const std::string& name)
	{
		return { name, 153, [](CodeWriter& c) { c.Return(); }, { 153 } };
	}

	FixtureCode GuardingCode()
	{
		return { "Guarding", 151, [](CodeWriter& c) { c.A.Token(Op::Stop); }, { 151 } };
	}

	FixtureCode DyingTouched()
	{
		return { "Touched", 130, [](CodeWriter& c) { c.SetCount(10); c.Return(); }, { 132, 130 } };
	}

	// A state without code of its own: a stop alone.
	FixtureCode DyingCode()
	{
		return { "Dying", 128, [](CodeWriter& c) { c.A.Token(Op::Stop); }, { 128 } };
	}

	// The function with its locals; its code only once the references are known (layoutOnly: refs is empty).
	ScriptPackageBuilder::Function MakeFunction(const FixtureCode& code, ScriptPackageBuilder& pkg, const std::map<std::string, int32_t>& refs,
		bool layoutOnly = false)
	{
		ScriptPackageBuilder::Function function{ code.Name, {} };
		// In the layout pass the code stays empty, but the locals are still set below, since they
		// become exports whose references that pass has to learn.
		if (code.Body && !layoutOnly)
		{
			CodeWriter writer(pkg, refs);
			code.Body(writer);
			function.Code = writer.Script();
		}
		function.Line = code.Line;
		function.Flags = code.Flags;
		function.Locals = code.Locals;
		function.FriendlyName = code.FriendlyName;
		for (ScriptPackageBuilder::Property& local : function.Locals)
		{
			// In the layout pass 0 holds the place, as the class's own reference is not known yet.
			if (local.Kind == "ObjectProperty" && local.Refs.empty())
				local.Refs = { layoutOnly ? 0 : refs.at("class") };
		}
		return function;
	}

	// Code refers to the class's own properties, whose export numbers are known once the class is laid out,
	// so the class is first added without code to a copy of the builder to learn them.
	template<typename MakeCode>
	void AddFixtureClass(ScriptPackageBuilder& pkg, const std::string& name, const std::string& source,
		const std::vector<ScriptPackageBuilder::Property>& members, MakeCode makeCode)
	{
		int32_t object = pkg.ClassImport("Core", "Object");
		std::map<std::string, int32_t> refs;
		std::vector<ScriptPackageBuilder::Function> functions;
		std::vector<ScriptPackageBuilder::State> states;
		{
			// The copy must receive the same members, functions, locals and states in the same
			// order as pkg will, or the references learned here would point at other exports.
			ScriptPackageBuilder layout = pkg;
			layout.ClassScriptText = source;
			std::map<std::string, int32_t> none;
			makeCode(layout, none, functions, states, true);
			layout.AddClass(name, object, members, {}, 0, functions, states);
			for (const ScriptPackageBuilder::Property& member : members)
				refs[member.Name] = layout.ExportRef(member.Name);
			for (const ScriptPackageBuilder::Function& function : functions)
			{
				// Entries are keyed by bare name, so a name has one reference for the whole class.
				// Locals of state functions are not gathered; the state bodies here use members
				// only.
				for (const ScriptPackageBuilder::Property& local : function.Locals)
					refs[local.Name] = layout.ExportRef(local.Name);
			}
			refs["class"] = layout.ExportRef(name);
		}
		// makeCode appends to both lists, so the entries of the layout pass are dropped before the
		// second one.
		functions.clear();
		states.clear();
		makeCode(pkg, refs, functions, states, false);
		pkg.ClassScriptText = source;
		pkg.AddClass(name, object, members, {}, 0, functions, states);
		pkg.ClassScriptText.clear();
	}

	ScriptPackageBuilder BuildDebugFixtures()
	{
		ScriptPackageBuilder pkg;
		AddFixtureClass(pkg, "Lines", LinesSource, { { "IntProperty", "Count" }, { "BoolProperty", "bReady" } },
			[](ScriptPackageBuilder& target, const std::map<std::string, int32_t>& refs, std::vector<ScriptPackageBuilder::Function>& functions,
				std::vector<ScriptPackageBuilder::State>& states, bool layoutOnly) {
				for (const FixtureCode& code : LinesFunctions())
					functions.push_back(MakeFunction(code, target, refs, layoutOnly));
				ScriptPackageBuilder::Function native{ "NativeOne", {}, 0x401, 0 };
				// NativeOne has no code and so no statement lines; adding it here and not in
				// LinesFunctions keeps it out of DebugFixtureLines.
				native.Line = 64;
				functions.push_back(native);
				ScriptPackageBuilder::State idle{ "Idle", {}, { layoutOnly ? ScriptPackageBuilder::Function{ "Touched", {} } : MakeFunction(IdleTouched(), target, refs) } };
				idle.Line = 96;
				// State code looks up refs, so it too waits for the second pass. Only the Code of
				// the made function is used; the name and line are set on the state itself.
				if (!layoutOnly)
					idle.Code = MakeFunction(IdleCode(), target, refs).Code;
				states.push_back(idle);
				ScriptPackageBuilder::State dying{ "Dying", {}, { layoutOnly ? ScriptPackageBuilder::Function{ "Touched", {} } : MakeFunction(DyingTouched(), target, refs) } };
				dying.Line = 128;
				if (!layoutOnly)
					dying.Code = MakeFunction(DyingCode(), target, refs).Code;
				states.push_back(dying);
				ScriptPackageBuilder::State guarding{ "Guarding", {}, {} };
				for (const char* event : { "Touched", "Inner" })
					guarding.Functions.push_back(layoutOnly ? ScriptPackageBuilder::Function{ event, {} } : MakeFunction(IgnoredEvent(event), target, refs));
				guarding.Line = 151;
				if (!layoutOnly)
					guarding.Code = MakeFunction(GuardingCode(), target, refs).Code;
				states.push_back(guarding);
			});
		return pkg;
	}

	ScriptPackageBuilder BuildDebugBroken()
	{
		ScriptPackageBuilder pkg;
		AddFixtureClass(pkg, "Broken", BrokenSource, { { "IntProperty", "Count" } },
			[](ScriptPackageBuilder& target, const std::map<std::string, int32_t>& refs, std::vector<ScriptPackageBuilder::Function>& functions,
				std::vector<ScriptPackageBuilder::State>&, bool layoutOnly) {
				FixtureCode f{ "F", 5, [](CodeWriter& c) {
					// None.Count = 1;
					c.A.Token(Op::Let).Token(Op::Context).Token(Op::NoObject).U16(5).U8(4);
					c.Var("Count");
					c.A.Token(Op::IntConst).I32(1);
					c.Return();
				}, {} };
				functions.push_back(layoutOnly ? ScriptPackageBuilder::Function{ "F", {} } : MakeFunction(f, target, refs));
			});
		return pkg;
	}
}

const std::vector<FixtureStatementLines>& DebugFixtureLines()
{
	static const std::vector<FixtureStatementLines> lines = [] {
		std::vector<FixtureStatementLines> result;
		for (const FixtureCode& code : LinesFunctions())
			result.push_back({ code.Name, code.StatementLines });
		// State functions are keyed as state, dot, function, and a state's own code by the state's
		// name, which keeps the Touched of Idle, Dying and Guarding apart. Plain functions keep
		// their bare name, so the key "-" occurs twice, in declaration order.
		result.push_back({ "Idle.Touched", IdleTouched().StatementLines });
		result.push_back({ "Idle", IdleCode().StatementLines });
		result.push_back({ "Dying.Touched", DyingTouched().StatementLines });
		result.push_back({ "Dying", DyingCode().StatementLines });
		for (const char* event : { "Touched", "Inner" })
			result.push_back({ std::string("Guarding.") + event, IgnoredEvent(event).StatementLines });
		result.push_back({ "Guarding", GuardingCode().StatementLines });
		return result;
	}();
	return lines;
}

const std::string& DebugFixtureSource()
{
	static const std::string source = LinesSource;
	return source;
}

void WriteDebugFixtures(const std::string& folder)
{
	std::filesystem::create_directories(folder);
	std::filesystem::path root(folder);
	// Lines and Broken import their base class Object from Core, so a Core.u is written beside
	// them.
	BuildMiniCore().Save((root / "Core.u").string());
	BuildDebugFixtures().Save((root / "DebugFixtures.u").string());
	BuildDebugBroken().Save((root / "DebugBroken.u").string());
}

void WriteDebugFixturesPackage(const std::string& folder)
{
	std::filesystem::create_directories(folder);
	BuildDebugFixtures().Save((std::filesystem::path(folder) / "DebugFixtures.u").string());
}
