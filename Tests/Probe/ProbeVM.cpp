/*
 * Loads packages and inspects the bytecode of their functions and states, either as a printed tree
 * for one of them or as a count over whole packages. Both commands first take the game options out
 * of the arguments, then let OpenProbePackages read the remaining ones and scan the folder for
 * "*.u" files. For a tree, FindCode resolves the dotted path and TreeDumper visits the loaded
 * statements, using the Detail overloads for operand text. The running game is process-wide state
 * and has to be set before any code is loaded, since it affects how tokens are read.
 */
#include "Probe.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UState.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/SettingValue.h"
#include "VM/Bytecode.h"
#include "VM/Expression.h"
#include "VM/ExpressionVisitor.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <iostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace
{
	// Takes the options "--game=NAME" and "--build=N" (the running game, which decides how token 0x37
	// reads) out of the arguments.
	std::vector<std::string> TakeGameOptions(const std::vector<std::string>& args)
	{
		// Starting from the current values means that an option left out keeps what was set
		// before.
		GameLaunchInfo info = GameLaunchInfo::Running();
		std::vector<std::string> rest;
		for (const std::string& arg : args)
		{
			// Finding the prefix at position 0 is a "starts with" test, and 7 and 8 are the prefix
			// lengths: "--game=Foo" yields "Foo". The two-word form "--game NAME" has no equals
			// sign, so it does not match and stays in the rest for OpenProbePackages. A build
			// number sets the engine version too, and std::stoi throws if the text is no number.
			if (arg.rfind("--game=", 0) == 0)
				info.GameName = arg.substr(7);
			else if (arg.rfind("--build=", 0) == 0)
				info.BuildVersion = info.EngineVersion = std::stoi(arg.substr(8));
			else
				rest.push_back(arg);
		}
		GameLaunchInfo::SetRunning(info);
		return rest;
	}

	std::string NameOf(const UObject* object)
	{
		// Null references are legal operands here and print as "None".
		return object ? object->Name.ToString() : "None";
	}

	std::string FirstLine(const std::string& text)
	{
		// Without a line break find returns npos, and substr then yields the whole text.
		return text.substr(0, text.find('\n'));
	}

	// The operand text of a node that carries one besides its children.
	std::string Detail(Expression*) { return ""; }
	// Overload resolution on the node's static type picks the text, and a kind without its own
	// overload falls back to the Expression version with an empty string. This works only when the
	// caller knows the concrete type, which is why Dump is a template.
	std::string Detail(LocalVariableExpression* e) { return NameOf(e->Variable); }
	std::string Detail(InstanceVariableExpression* e) { return NameOf(e->Variable); }
	std::string Detail(DefaultVariableExpression* e) { return NameOf(e->Variable); }
	std::string Detail(NativeParmExpression* e) { return NameOf(e->Variable); }
	std::string Detail(SwitchExpression* e) { return "size " + std::to_string(e->Size); }
	// The target is a code offset, so it can be matched with the "@" number that Dump prints for a
	// node.
	std::string Detail(JumpExpression* e) { return "to " + std::to_string(e->Offset); }
	std::string Detail(JumpIfNotExpression* e) { return "to " + std::to_string(e->Offset); }
	std::string Detail(AssertExpression* e) { return "line " + std::to_string(e->Line); }
	// A case without a value is the default case, and its next offset is not printed.
	std::string Detail(CaseExpression* e) { return e->Value ? "next " + std::to_string(e->NextOffset) : "default"; }
	std::string Detail(IteratorExpression* e) { return "end " + std::to_string(e->EndOffset); }
	std::string Detail(SkipExpression* e) { return "skip " + std::to_string(e->SkipSize); }
	std::string Detail(IntConstExpression* e) { return std::to_string(e->Value); }
	std::string Detail(FloatConstExpression* e) { return FloatSettingToString(e->Value); }
	std::string Detail(StringConstExpression* e) { return "\"" + std::string(e->Value) + "\""; }
	std::string Detail(ObjectConstExpression* e) { return NameOf(e->Value); }
	std::string Detail(NameConstExpression* e) { return e->Value.ToString(); }
	std::string Detail(ByteConstExpression* e) { return std::to_string(e->Value); }
	std::string Detail(IntConstByteExpression* e) { return std::to_string(e->Value); }
	std::string Detail(Unknown0x2bExpression* e) { return std::to_string(e->Byte); }
	std::string Detail(MetaCastExpression* e) { return NameOf(e->Class); }
	std::string Detail(DynamicCastExpression* e) { return NameOf(e->Class); }
	std::string Detail(StructMemberExpression* e) { return NameOf(e->Field); }
	std::string Detail(StructCmpEqExpression* e) { return NameOf(e->Struct); }
	std::string Detail(StructCmpNeExpression* e) { return NameOf(e->Struct); }
	std::string Detail(VirtualFunctionExpression* e) { return e->Name.ToString(); }
	std::string Detail(GlobalFunctionExpression* e) { return e->Name.ToString(); }
	std::string Detail(FinalFunctionExpression* e) { return NameOf(e->Function); }
	std::string Detail(NativeFunctionExpression* e) { return std::to_string(e->NativeIndex); }
	std::string Detail(ContextExpression* e) { return "skip " + std::to_string(e->SkipSize) + " size " + std::to_string(e->ValueSize); }
	std::string Detail(ClassContextExpression* e) { return "skip " + std::to_string(e->SkipSize) + " size " + std::to_string(e->ValueSize); }

	std::string Detail(RotationConstExpression* e)
	{
		return std::to_string(e->Value.Pitch) + "," + std::to_string(e->Value.Yaw) + "," + std::to_string(e->Value.Roll);
	}

	std::string Detail(VectorConstExpression* e)
	{
		return FloatSettingToString(e->Value.x) + "," + FloatSettingToString(e->Value.y) + "," + FloatSettingToString(e->Value.z);
	}

	std::string Detail(UnicodeStringConstExpression* e)
	{
		std::string text;
		for (wchar_t c : e->Value)
		{
			if (c >= 32 && c < 127)
				text += static_cast<char>(c);
			else
			{
				char escape[16];
				std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
				text += escape;
			}
		}
		return "\"" + text + "\"";
	}

	std::string Detail(LabelTableExpression* e)
	{
		std::string text;
		// Labels are joined by single blanks, for example "Begin=12 End=40", where the numbers are
		// the label offsets.
		for (const LabelEntry& label : e->Labels)
			text += (text.empty() ? "" : " ") + label.Name.ToString() + "=" + std::to_string(label.Offset);
		return text;
	}

	std::string Detail(FunctionArgumentsExpression* e)
	{
		std::string text;
		for (const FunctionArgumentsEntry& entry : e->Entries)
			text += (text.empty() ? "" : " ") + std::to_string(entry.First) + ":" + std::to_string(entry.Second);
		return text;
	}

	std::string Detail(ConstructExpression* e)
	{
		// Only the property names are given here. The member values are expressions and follow as
		// child lines in the same order, through the Members branch of Dump.
		std::string text = NameOf(e->Struct);
		for (const ConstructMember& member : e->Members)
			text += " " + NameOf(member.Property);
		return text;
	}

	// Writes one node per line, indented two spaces per level of depth, with its kind name, the code
	// offset of its token and its operand text, then its children in stream order.
	class TreeDumper : public ExpressionVisitor
	{
	public:
		explicit TreeDumper(const Bytecode& code)
		{
			// Bytecode maps offsets to nodes; the dump needs the opposite direction, so the map is
			// turned round once at the start.
			for (const auto& [offset, node] : code.Offsets)
				NodeOffsets[node] = offset;
		}

		// Collects the text of all visited statements; the caller reads it when the visits are
		// done.
		std::string Out;

// Expands to one Visit override per expression kind. Each passes on the concrete pointer type,
// which lets Dump and Detail be resolved at compile time.
#define VE_DUMP_VISIT(name) \
	void Visit(name##Expression* expr) override { Dump(expr); }
		VE_EXPRESSION_KINDS(VE_DUMP_VISIT)
#undef VE_DUMP_VISIT

	private:
		template<typename T>
		void Dump(T* node)
		{
			std::string detail = Detail(node);
			// A level of depth is two blanks, so a grandchild of a statement starts after four.
			// The map lookup gives 0 for a node that has no recorded offset.
			Out += std::string(size_t(Depth) * 2, ' ') + GetExpressionKindName(node->Kind) + " @" + std::to_string(NodeOffsets[node]);
			if (!detail.empty())
				Out += " " + detail;
			Out += "\n";

			// The depth is raised around the children only and lowered again at the end, so
			// siblings line up. The requires tests drop a branch at compile time when the kind has
			// no such field; a new kind with a differently named child field needs its own branch,
			// or that child is missing from the tree.
			Depth++;
			// The child fields of every kind, in the order in which the stream holds them.
			if constexpr (requires { node->Object; })
				Child(node->Object);
			if constexpr (requires { node->Context; })
				Child(node->Context);
			if constexpr (requires { node->LeftSide; })
			{
				Child(node->LeftSide);
				Child(node->RightSide);
			}
			// The index comes before the array, following the stream and not the way the
			// expression is written in source.
			if constexpr (requires { node->Index; })
			{
				Child(node->Index);
				Child(node->Array);
			}
			if constexpr (requires { node->Parent; })
			{
				Child(node->Parent);
				Child(node->Name);
				Child(node->Flags);
				Child(node->Class);
			}
			if constexpr (requires { node->Condition; })
				Child(node->Condition);
			// The same field name can hold plain data: in IntConstExpression Value is a number
			// that Detail has already printed. Child sorts these cases out by type.
			if constexpr (requires { node->Value; })
				Child(node->Value);
			if constexpr (requires { node->Variable; })
				Child(node->Variable);
			if constexpr (requires { node->Struct; })
				Child(node->Struct);
			if constexpr (requires { node->Value1; })
			{
				Child(node->Value1);
				Child(node->Value2);
			}
			if constexpr (requires { node->Args; })
			{
				for (Expression* arg : node->Args)
					Child(arg);
			}
			if constexpr (requires { node->Members; })
			{
				for (const ConstructMember& member : node->Members)
					Child(member.Value);
			}
			Depth--;
		}

		template<typename F>
		void Child(F field)
		{
			// Exact type match: fields that are not an Expression pointer, such as numbers, names
			// or object references, compile to nothing here.
			if constexpr (std::is_same_v<F, Expression*>)
			{
				// Absent children are null and leave no line. Visiting a child leads back to Dump
				// with its concrete type, which is how the recursion runs.
				if (field)
					field->Visit(this);
			}
		}

		std::unordered_map<const Expression*, uint16_t> NodeOffsets;
		int Depth = 0;
	};

	// The struct a dotted path names in a class: a function or a state of the class or of a base class,
	// or a function of such a state.
	UStruct* FindCode(UClass* cls, const std::vector<std::string>& path)
	{
		// The search starts at the class itself, so an override is found before the version in a
		// base class. The path must have at least one part, because path[0] is read without a
		// check.
		for (UStruct* s = cls; s; s = s->BaseStruct)
		{
			UClass* c = dynamic_cast<UClass*>(s);
			if (!c)
				continue;
			// The name tables are read only after the class is loaded, and the state's function
			// table below is treated the same way.
			c->LoadNow();
			NameString first(path[0]);
			if (path.size() == 1)
			{
				// Within one class a function wins over a state of the same name when the path has
				// a single part.
				if (auto function = c->FunctionsByName.find(first); function != c->FunctionsByName.end())
					return function->second;
			}
			if (auto state = c->StatesByName.find(first); state != c->StatesByName.end())
			{
				if (path.size() == 1)
					return state->second;
				state->second->LoadNow();
				// path[1] exists here because a path of one part has returned above. A state
				// without the wanted function does not end the search: the walk goes on to the
				// base class, which may have a state of that name that does.
				if (auto function = state->second->Functions.find(NameString(path[1])); path.size() == 2 && function != state->second->Functions.end())
					return function->second;
			}
		}
		return nullptr;
	}

	// bytecode-dump PKGDIR PACKAGE CLASS.FUNCTION (or CLASS.STATE, CLASS.STATE.FUNCTION): the statement
	// trees of one function or state.
	int BytecodeDump(const std::vector<std::string>& allArgs)
	{
		const char* usage = "usage: bytecode-dump [--game=NAME] [--build=N] [--root ROOT --game NAME --engine V --build V [--sub N]] "
			"PKGDIR PACKAGE CLASS.FUNCTION";
		// Log lines go to standard error, so standard output holds nothing but the tree.
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
		std::vector<std::string> args;
		std::unique_ptr<PackageManager> manager = OpenProbePackages(TakeGameOptions(allArgs), args, usage);
		if (args.size() != 3)
			ProbeUsageError(usage);

		std::vector<std::string> path;
		// Splits at the dots, with the end of the text acting as a last dot. "A.B" has length 3:
		// the first round takes "A" up to 1, the second starts at 2 and takes "B" up to 3, and the
		// next start, 4, ends the loop. A trailing dot leaves an empty last part.
		for (size_t start = 0, dot; start <= args[2].size(); start = dot + 1)
		{
			dot = std::min(args[2].find('.', start), args[2].size());
			path.push_back(args[2].substr(start, dot - start));
		}
		if (path.size() < 2 || path.size() > 3)
			ProbeUsageError("expected CLASS.FUNCTION, CLASS.STATE or CLASS.STATE.FUNCTION: " + args[2]);
		PackageManager& packages = *manager;
		packages.ScanFolder(args[0], "*.u");
		Package* package = packages.GetPackage(NameString(args[1]));
		UClass* cls = package->GetClass(NameString(path[0]));
		if (!cls)
			throw std::runtime_error("No class " + path[0] + " in package " + args[1]);
		// The class name is dropped, so FindCode gets one part for a function or state and two for
		// a function in a state.
		UStruct* code = FindCode(cls, std::vector<std::string>(path.begin() + 1, path.end()));
		if (!code)
			throw std::runtime_error("No function or state " + args[2] + " in package " + args[1]);
		// The code must be loaded before the dumper is built, because its constructor reads the
		// offsets of the finished bytecode.
		code->LoadNow();

		TreeDumper dumper(*code->Code);
		for (Expression* statement : code->Code->Statements)
			statement->Visit(&dumper);
		std::cout << args[2] << ": " << code->Code->Statements.size() << " statements, " << code->Script.size() << " bytes\n" << dumper.Out;
		return 0;
	}

	// bytecode-all PKGDIR PACKAGE...: loads every class of the packages and the code of every function and
	// state in them; a failure is reported for the function, state or class whose load failed.
	int BytecodeAll(const std::vector<std::string>& allArgs)
	{
		const char* usage = "usage: bytecode-all [--game=NAME] [--build=N] [--root ROOT --game NAME --engine V --build V [--sub N]] "
			"PKGDIR PACKAGE...";
		std::vector<std::string> args;
		std::unique_ptr<PackageManager> manager = OpenProbePackages(TakeGameOptions(allArgs), args, usage);
		if (args.size() < 2)
			ProbeUsageError(usage);
		PackageManager& packages = *manager;
		packages.ScanFolder(args[0], "*.u");

		size_t functions = 0, statements = 0, failed = 0;
		std::string failures;
		// Failures are gathered as one line each and printed after the totals, so the summary is
		// the first line of the output.
		auto fail = [&](const std::string& path, const std::string& message) {
			failed++;
			failures += "failed " + path + ": " + FirstLine(message) + "\n";
		};
		for (size_t p = 1; p < args.size(); p++)
		{
			Package* package = nullptr;
			// A package that can't be opened counts as one failure and the remaining packages are
			// still read.
			try
			{
				package = packages.GetPackage(NameString(args[p]));
			}
			catch (const std::exception& e)
			{
				fail(args[p], Exception::FirstLine(e));
				continue;
			}

			// Loading one object loads the others it pulls in, so a failure met while loading one export
			// may belong to another: all loads run first, and each object then reports its own outcome.
			std::vector<std::pair<int32_t, bool>> loaded; // export reference, is function or state code
			for (size_t i = 0; i < package->ExportTable.size(); i++)
			{
				// Export references count from 1, so table index 0 is reference 1; the
				// ExportObjects lookup below subtracts the 1 again.
				std::string className = package->GetExportClassName(static_cast<int32_t>(i + 1));
				if (className != "Class" && className != "Function" && className != "State")
					continue;
				int32_t objref = static_cast<int32_t>(i + 1);
				loaded.push_back({ objref, className != "Class" });
				try
				{
					if (UObject* object = package->GetObjectByRef(objref))
						object->LoadNow();
				}
				catch (const std::exception&)
				{
				}
			}
			for (const auto& [objref, isCode] : loaded)
			{
				std::string path = package->GetExportFullName(objref);
				// An object whose load failed reports its own error, not the refusal to use it again.
				UObject* created = package->ExportObjects[objref - 1];
				if (created && created->LoadFailed)
				{
					// Code that failed to load is still counted, so "functions" is the total tried
					// and not the number that succeeded.
					functions += isCode ? 1 : 0;
					fail(path, created->LoadError);
					continue;
				}
				try
				{
					UObject* object = package->GetObjectByRef(objref);
					object->LoadNow();
					// For a class export the pointer stays null, so loading it is tested but adds
					// nothing to the counts.
					if (UStruct* code = isCode ? dynamic_cast<UStruct*>(object) : nullptr)
					{
						functions++;
						statements += code->Code ? code->Code->Statements.size() : 0;
					}
				}
				catch (const std::exception& e)
				{
					functions += isCode ? 1 : 0;
					fail(path, Exception::FirstLine(e));
				}
			}
		}
		std::cout << "functions " << functions << " statements " << statements << " failed " << failed << "\n" << failures;
		// The result is 0 even when loads failed; a caller has to read the "failed" number.
		return 0;
	}
}

// Gives other probe sources access to the option parsing, which has internal linkage above.
std::vector<std::string> TakeProbeGameOptions(const std::vector<std::string>& args)
{
	return TakeGameOptions(args);
}

// Makes the lookup available outside this source; it returns null when nothing matches.
UStruct* FindProbeCode(UClass* cls, const std::vector<std::string>& path)
{
	return FindCode(cls, path);
}

ProbeCommands GetVMProbeCommands()
{
	return {
		{ "bytecode-dump", "[--game=NAME] [--build=N] [--root ROOT --game NAME --engine V --build V [--sub N]] PKGDIR PACKAGE CLASS.FUNCTION: the statement trees of one function or state",
			BytecodeDump },
		{ "bytecode-all", "[--game=NAME] [--build=N] [--root ROOT --game NAME --engine V --build V [--sub N]] PKGDIR PACKAGE...: reads the code of every function and state of the packages",
			BytecodeAll },
	};
}
