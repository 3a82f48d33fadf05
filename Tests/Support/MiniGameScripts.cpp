/*
 * Assembles as bytecode the three script functions that take a "?Key=Value" options text apart,
 * and declares the natives their code calls. Each body is a lambda handed an assembler and a
 * MiniGameCode; its Writer appends to that same assembler, so the order of the C++ calls is the
 * order of the tokens. Variables are looked up by name through MiniGameCode, and jump targets live
 * in its At table. ParseOption drives the other two by name in a loop, so the three are returned
 * together.
 */
#include "Support/MiniGameScripts.h"

#include "Support/BytecodeAssembler.h"
#include "UObject/UFunction.h"

namespace
{
	// The native indices of the Object natives the functions below call.
	constexpr int EqualEqualStr = 122, ComplementEqualStr = 124, InStr = 126, Mid = 127, Left = 128, AddInt = 146, GreaterEqualInt = 153,
		MultiplyFloat = 171, AddFloat = 174, GreaterFloat = 177;

	// A static final native of Object: its index, parameters (kind, name, flags) and the return value's kind.
	ScriptPackageBuilder::Function ObjectNative(const std::string& name, int index, const std::vector<ScriptPackageBuilder::Property>& parms)
	{
		// These two bits are added to the engine's native flag. The index is narrowed to 16 bits,
		// so it has to stay below 65536.
		constexpr uint32_t finalFunction = 0x1, staticFunction = 0x2000;
		return { name, {}, UFunction::FunctionNative | finalFunction | staticFunction, uint16_t(index), parms };
	}

	// The kind is given bare: "Str" becomes "StrProperty" here.
	ScriptPackageBuilder::Property Parm(const std::string& kind, const std::string& name, uint32_t flags = MiniGameParm)
	{
		return { kind + "Property", name, 1, flags };
	}

	ScriptPackageBuilder::Property ReturnParm(const std::string& kind)
	{
		return Parm(kind, "ReturnValue", MiniGameReturnParm);
	}

	// Unlike Parm, this leaves the kind bare. Flags of 0 give a plain local; the functions below
	// pass parameter and return flags through it as well.
	MiniGameProperty Local(const std::string& kind, const std::string& name, uint32_t flags = 0)
	{
		return { kind, name, {}, 1, flags };
	}

	// The statement parts the three functions are made of.
	struct Writer
	{
		// Both are references, so a Writer is made inside the lambda and used only there.
		BytecodeAssembler& A;
		MiniGameCode& C;

		Writer& Var(const std::string& name)
		{
			A.Token(Op::LocalVariable).Object(C.Local(name));
			return *this;
		}
		Writer& Text(const std::string& text)
		{
			A.Token(Op::StringConst).String(text);
			return *this;
		}
		// InStr(Var, Text)
		Writer& Find(const std::string& var, const std::string& text)
		{
			// The list closes after two arguments, so the call fits InStr declared with or without
			// its optional start position.
			A.Native(InStr);
			Var(var).Text(text);
			A.EndParms();
			return *this;
		}
		// if (InStr(Var, Text) >= 0), jumping to the label when not
		Writer& IfFound(const std::string& var, const std::string& text, const std::string& otherwise)
		{
			// The jump target is written before the condition. It is a forward label, so At holds
			// the right offset only if an earlier run over the same body has already stored it.
			A.Token(Op::JumpIfNot).U16(C.At[otherwise]).Native(GreaterEqualInt);
			Find(var, text);
			A.Token(Op::IntZero).EndParms();
			return *this;
		}
		// Native(Var, InStr(Var, Text)): Left or Mid up to or from the text's place
		Writer& UpTo(int native, const std::string& var, const std::string& text)
		{
			// With Var "a=1?b=2" and text "?", InStr gives 3: Left yields "a=1" and Mid yields
			// "?b=2". The text must be present, which is why callers test with IfFound first.
			A.Native(native);
			Var(var).Find(var, text);
			A.EndParms();
			return *this;
		}
		// Mid(Var, 1)
		Writer& AfterFirst(const std::string& var)
		{
			A.Native(Mid);
			Var(var);
			A.Token(Op::IntOne).EndParms();
			return *this;
		}
		Writer& Let(const std::string& var)
		{
			// Writes only the target; the next expression appended becomes the value assigned.
			A.Token(Op::Let);
			return Var(var);
		}
		Writer& Label(const std::string& label)
		{
			// Stores the current offset on each run. Jump operands have a fixed 16-bit size, so
			// filling in a label does not move the code after it.
			C.At[label] = A.Offset();
			return *this;
		}
	};
}

std::vector<ScriptPackageBuilder::Function> MiniGameObjectNatives(bool withPosition)
{
	std::vector<ScriptPackageBuilder::Property> inStr = { Parm("Str", "S"), Parm("Str", "t") };
	if (withPosition)
		inStr.push_back(Parm("Int", "pos", MiniGameOptionalParm));
	// Added after the optional position, so the return value comes last in both forms.
	inStr.push_back(ReturnParm("Int"));
	return {
		ObjectNative("EqualEqual_StrStr", EqualEqualStr, { Parm("Str", "A"), Parm("Str", "B"), ReturnParm("Bool") }),
		ObjectNative("ComplementEqual_StrStr", ComplementEqualStr, { Parm("Str", "A"), Parm("Str", "B"), ReturnParm("Bool") }),
		ObjectNative("InStr", InStr, inStr),
		ObjectNative("Mid", Mid, { Parm("Str", "S"), Parm("Int", "i"), Parm("Int", "j", MiniGameOptionalParm), ReturnParm("Str") }),
		ObjectNative("Left", Left, { Parm("Str", "S"), Parm("Int", "i"), ReturnParm("Str") }),
		ObjectNative("Add_IntInt", AddInt, { Parm("Int", "A"), Parm("Int", "B"), ReturnParm("Int") }),
		ObjectNative("GreaterEqual_IntInt", GreaterEqualInt, { Parm("Int", "A"), Parm("Int", "B"), ReturnParm("Bool") }),
	};
}

std::vector<ScriptPackageBuilder::Function> MiniGameFloatNatives()
{
	auto binary = [](const std::string& name, int index, const std::string& result) {
		constexpr uint32_t operatorFunction = 0x1000;
		ScriptPackageBuilder::Function function = ObjectNative(name, index, { Parm("Float", "A"), Parm("Float", "B"), ReturnParm(result) });
		function.Flags |= operatorFunction;
		return function;
	};
	return { binary("Multiply_FloatFloat", MultiplyFloat, "Float"), binary("Add_FloatFloat", AddFloat, "Float"),
		binary("Greater_FloatFloat", GreaterFloat, "Bool") };
}

std::vector<MiniGameFunction> GameInfoOptionFunctions()
{
	// function string ParseOption(string Options, string InKey)
	// {
	//     local string Pair, Key, Value;
	//     while (GrabOption(Options, Pair))
	//     {
	//         GetKeyValue(Pair, Key, Value);
	//         if (Key ~= InKey)
	//             return Value;
	//     }
	//     return "";
	// }
	MiniGameFunction parseOption{ "ParseOption",
		{ Local("Str", "Options", MiniGameParm), Local("Str", "InKey", MiniGameParm), Local("Str", "ReturnValue", MiniGameReturnParm),
			Local("Str", "Pair"), Local("Str", "Key"), Local("Str", "Value") },
		[](BytecodeAssembler& a, MiniGameCode& c) {
			Writer w{ a, c };
			w.Label("loop");
			// The loop test: GrabOption shortens Options and fills Pair. For "?Name=Bob?Class=X"
			// the first pass gives Pair "Name=Bob" and leaves "?Class=X".
			a.Token(Op::JumpIfNot).U16(c.At["end"]).Token(Op::VirtualFunction).Name(c.Name("GrabOption"));
			w.Var("Options").Var("Pair");
			a.EndParms();
			a.Token(Op::VirtualFunction).Name(c.Name("GetKeyValue"));
			w.Var("Pair").Var("Key").Var("Value");
			a.EndParms();
			a.Token(Op::JumpIfNot).U16(c.At["next"]).Native(ComplementEqualStr);
			w.Var("Key").Var("InKey");
			a.EndParms();
			// The return token comes before its value, here the first match; later duplicates of
			// the key are not looked at.
			a.Token(Op::Return);
			w.Var("Value");
			w.Label("next");
			a.Token(Op::Jump).U16(c.At["loop"]);
			w.Label("end");
			a.Token(Op::Return);
			w.Text("");
			a.Token(Op::Return).Token(Op::Nothing);
		} };

	// function bool GrabOption(out string Options, out string Result)
	// {
	//     if (Left(Options, 1) == "?")
	//     {
	//         Result = Mid(Options, 1);
	//         if (InStr(Result, "?") >= 0)
	//             Result = Left(Result, InStr(Result, "?"));
	//         Options = Mid(Options, 1);
	//         if (InStr(Options, "?") >= 0)
	//             Options = Mid(Options, InStr(Options, "?"));
	//         else
	//             Options = "";
	//         return true;
	//     }
	//     else
	//         return false;
	// }
	MiniGameFunction grabOption{ "GrabOption",
		{ Local("Str", "Options", MiniGameOutParm), Local("Str", "Result", MiniGameOutParm), Local("Bool", "ReturnValue", MiniGameReturnParm) },
		[](BytecodeAssembler& a, MiniGameCode& c) {
			Writer w{ a, c };
			// An empty text, or one not starting with "?", jumps to "false" and leaves both out
			// parameters untouched.
			a.Token(Op::JumpIfNot).U16(c.At["false"]).Native(EqualEqualStr).Native(Left);
			w.Var("Options");
			a.Token(Op::IntOne).EndParms();
			w.Text("?");
			a.EndParms();
			w.Let("Result").AfterFirst("Options");
			w.IfFound("Result", "?", "options");
			w.Let("Result").UpTo(Left, "Result", "?");
			w.Label("options").Let("Options").AfterFirst("Options");
			w.IfFound("Options", "?", "empty");
			w.Let("Options").UpTo(Mid, "Options", "?");
			a.Token(Op::Jump).U16(c.At["true"]);
			w.Label("empty").Let("Options").Text("");
			w.Label("true");
			a.Token(Op::Return).Token(Op::True);
			w.Label("false");
			a.Token(Op::Return).Token(Op::False);
			a.Token(Op::Return).Token(Op::Nothing);
		} };

	// function GetKeyValue(string Pair, out string Key, out string Value)
	// {
	//     if (InStr(Pair, "=") >= 0)
	//     {
	//         Key = Left(Pair, InStr(Pair, "="));
	//         Value = Mid(Pair, InStr(Pair, "=") + 1);
	//     }
	//     else
	//     {
	//         Key = Pair;
	//         Value = "";
	//     }
	// }
	MiniGameFunction getKeyValue{ "GetKeyValue",
		{ Local("Str", "Pair", MiniGameParm), Local("Str", "Key", MiniGameOutParm), Local("Str", "Value", MiniGameOutParm) },
		[](BytecodeAssembler& a, MiniGameCode& c) {
			Writer w{ a, c };
			w.IfFound("Pair", "=", "else");
			w.Let("Key").UpTo(Left, "Pair", "=");
			// The lines down to the second EndParms are this assignment's value. For "HUD=X" InStr
			// gives 3, the addition 4, and Mid from 4 yields "X". Only the first "=" splits, so
			// "k=a=b" gives the value "a=b".
			w.Let("Value");
			a.Native(Mid);
			w.Var("Pair");
			a.Native(AddInt);
			w.Find("Pair", "=");
			a.Token(Op::IntOne).EndParms();
			a.EndParms();
			a.Token(Op::Jump).U16(c.At["end"]);
			w.Label("else").Let("Key").Var("Pair");
			w.Let("Value").Text("");
			w.Label("end");
			// Both branches leave through this closing pair; in the two functions above, every
			// path has returned before reaching it.
			a.Token(Op::Return).Token(Op::Nothing);
		} };

	return { parseOption, grabOption, getKeyValue };
}
