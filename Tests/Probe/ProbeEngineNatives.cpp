/*
 * Provides probe commands that list a game's registered native functions, call one of them by
 * name, and count the loaded native functions that have no implementation. Each takes its own
 * options out of the arguments, reads the game options and sets up the natives before it looks
 * anything up. The call command turns words into typed values, invokes the native on them, and
 * prints the log lines, error, loop passes, arguments and properties that result. The native
 * registry, the logger and the pending loop iterator are global state, so the order of these steps
 * matters.
 */
#include "Native/NativeGroups.h"
#include "Probe.h"

#include "Engine.h"
#include "Support/MiniGameEvents.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UCanvas.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/LoadAllPackages.h"
#include "UObject/UClass.h"
#include "UObject/World/UDecal.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "Utils/GC.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/Iterator.h"
#include "VM/Iterators.h"
#include "VM/NativeFunc.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	// Takes every "OPTION VALUE" pair of one option out of args, returning the values in order.
	std::vector<std::string> TakeOption(std::vector<std::string>& args, const std::string& option, const std::string& usage)
	{
		std::vector<std::string> values;
		for (size_t i = 0; i < args.size();)
		{
			if (args[i] != option)
			{
				i++;
				continue;
			}
			if (i + 1 >= args.size())
				ProbeUsageError(usage);
			values.push_back(args[i + 1]);
			// i stays put after the erase because the next word has moved into its place. With
			// --set A=1 X --set B=2 the values are A=1 and B=2, and only X is left.
			args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
		}
		return values;
	}

	// Takes every occurrence of a flag out of args; whether there was one.
	bool TakeFlag(std::vector<std::string>& args, const std::string& flag)
	{
		size_t before = args.size();
		args.erase(std::remove(args.begin(), args.end(), flag), args.end());
		return args.size() != before;
	}

	// Keeps empty parts, so the result has at least one entry: a,,b gives three parts and an empty
	// text gives one. The number parsers count these parts.
	std::vector<std::string> SplitText(const std::string& text, char separator)
	{
		std::vector<std::string> parts;
		size_t start = 0;
		while (true)
		{
			size_t end = text.find(separator, start);
			parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
			if (end == std::string::npos)
				return parts;
			start = end + 1;
		}
	}

	// The class names of "--class A,B" (all classes when none are given).
	std::set<NameString> ClassFilter(std::vector<std::string>& args, const std::string& usage)
	{
		std::set<NameString> classes;
		for (const std::string& list : TakeOption(args, "--class", usage))
		{
			for (const std::string& name : SplitText(list, ','))
				classes.insert(NameString(name));
		}
		return classes;
	}

	// An empty set means that no filter was asked for, so everything passes.
	bool Passes(const std::set<NameString>& classes, NameString className)
	{
		return classes.empty() || classes.count(className) != 0;
	}

	// The game options of a command whose first word may be a game folder; rest keeps the other words.
	GameLaunchInfo ParseOptionalRoot(const std::vector<std::string>& args, std::vector<std::string>& rest, const std::string& usage)
	{
		std::vector<std::string> words;
		GameLaunchInfo info = ParseGameOptions(args, 0, args.size(), words, usage);
		// The first word counts as the folder only if it exists as a directory. A mistyped path
		// stays in rest, where native-registry and native-coverage answer with their usage text
		// and native-call takes it for the native's name.
		if (!words.empty() && info.RootFolderText.empty() && std::filesystem::is_directory(words[0]))
		{
			info.RootFolderText = words[0];
			words.erase(words.begin());
		}
		rest = words;
		return info;
	}

	// Registers the game's natives as its start does: over a game folder through the package manager
	// (which also resolves the property offsets), else the game's groups alone, without the music player
	// group that only a folder can ask for.
	std::unique_ptr<PackageManager> RegisterGame(const GameLaunchInfo& info)
	{
		GameLaunchInfo::SetRunning(info);
		if (!info.RootFolderText.empty())
			return std::make_unique<PackageManager>(info);
		// Starts from an empty registry, so that only this game's groups are in it. The null
		// returned below means there are no packages, and code that needs them has to check for
		// that.
		NativeFunctions::ClearNatives();
		for (const NativeGroup& group : GameNativeGroups(info, std::filesystem::path()))
		{
			if (std::string(group.ClassName) != "RMusic_Player")
				group.RegisterFunctions();
		}
		return nullptr;
	}

	// Gives, for example, Actor.Foo 12 2 self replaces: the name, the native index, the slot
	// count, self or static, and a mark when the registration replaces another.
	std::string RegistrationLine(const NativeRegistration& r)
	{
		std::string line = r.ClassName.ToString() + "." + r.FunctionName.ToString() + " " + std::to_string(r.NativeIndex) + " " +
			std::to_string(r.Signature.SlotCount) + (r.Signature.TakesSelf ? " self" : " static");
		if (r.Replaces)
			line += " replaces";
		return line;
	}

	// native-registry [ROOT] --game ... [--class A,B]: the game's registrations in order, then their count.
	int NativeRegistry(const std::vector<std::string>& arguments)
	{
		const char* usage = "usage: native-registry [ROOT] --game NAME --engine V --build V [--sub S] [--class A,B]";
		std::vector<std::string> args = arguments;
		std::set<NameString> classes = ClassFilter(args, usage);
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseOptionalRoot(args, rest, usage);
		if (!rest.empty())
			ProbeUsageError(usage);
		auto packages = RegisterGame(info);

		size_t total = 0;
		for (const NativeRegistration& registration : NativeFunctions::Registrations())
		{
			if (!Passes(classes, registration.ClassName))
				continue;
			std::cout << RegistrationLine(registration) << "\n";
			total++;
		}
		std::cout << "total " << total << "\n";
		return 0;
	}

	/////////////////////////////////////////////////////////////////////////

	std::string FloatText(float value)
	{
		char text[32];
		// Adding positive zero turns -0 into 0 and leaves other values alone. %g keeps six
		// significant digits, so 1234567 prints as 1.23457e+06.
		std::snprintf(text, sizeof(text), "%g", double(value + 0.0f)); // no "-0"
		return text;
	}

	// The count is exact: where three numbers are expected, both 1,2 and 1,2,3,4 are refused. The
	// caller indexes the result without checking its size again.
	std::vector<float> ParseFloats(const std::string& text, size_t count)
	{
		std::vector<std::string> parts = SplitText(text, ',');
		if (parts.size() != count)
			ProbeUsageError("expected " + std::to_string(count) + " comma-separated numbers: " + text);
		std::vector<float> values;
		for (const std::string& part : parts)
			values.push_back(ParseFloat(part));
		return values;
	}

	std::vector<int> ParseInts(const std::string& text, size_t minCount, size_t maxCount)
	{
		std::vector<std::string> parts = SplitText(text, ',');
		if (parts.size() < minCount || parts.size() > maxCount)
			ProbeUsageError("expected " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " comma-separated numbers: " + text);
		std::vector<int> values;
		for (const std::string& part : parts)
			values.push_back(ParseInt(part));
		return values;
	}

	// What a call works on: the game's packages, the object it runs on, and the objects its arguments made.
	struct CallContext
	{
		// Borrowed, not owned. Null when a call runs without a game folder, so it has to be
		// checked before use.
		PackageManager* Packages = nullptr;
		// Null without --self. It has to be set before the arguments are parsed, since obj:self
		// reads it.
		UObject* Self = nullptr;
		// With --map: the engine that loaded it, whose actors obj:NAME names.
		Engine* Map = nullptr;
	};

	UObject* MapActor(Engine& engine, const std::string& name);

	// The loaded top-level object "Package.Name" of a package's exports; null when the package has none.
	UObject* ExistingObject(CallContext& context, const std::string& fullName)
	{
		// Expects context.Packages to be set, which ObjectArgument checks. Splits at the first
		// dot, so A.B.C looks in package A for an object named B.C.
		size_t dot = fullName.find('.');
		if (dot == std::string::npos)
			return nullptr;
		Package* package = context.Packages->GetPackage(NameString(fullName.substr(0, dot)));
		NameString name(fullName.substr(dot + 1));
		for (size_t i = 0; package && i < package->ExportTable.size(); i++)
		{
			const ExportTableEntry& entry = package->ExportTable[i];
			if (entry.Outer == 0 && package->GetNameEntry(entry.ObjectName).Name == name)
			{
				// Object references count exports from 1, so table entry 0 is reference 1. The
				// object is loaded before it is handed out.
				UObject* object = package->GetObjectByRef(static_cast<int32_t>(i + 1));
				object->LoadNow();
				return object;
			}
		}
		return nullptr;
	}

	// A new object of a class named "Package.Class", in the transient package, with the class defaults.
	UObject* NewObjectOf(CallContext& context, const std::string& fullName)
	{
		if (!context.Packages)
			ProbeUsageError("an object of " + fullName + " needs a game folder");
		UClass* cls = context.Packages->FindClass(NameString(fullName));
		if (!cls)
			throw std::runtime_error("No class " + fullName);
		// The class is loaded before an object is made from its defaults. The name asked for is
		// the class name plus 0, so an object of class Foo is named Foo0.
		cls->LoadNow();
		Package* transient = context.Packages->GetPackage(NameString("Transient"));
		return transient->NewObject(NameString(cls->Name.ToString() + "0"), cls, ObjectFlags::NoFlags, true);
	}

	// obj:None, obj:self, or obj:Package.Class for a new object of that class.
	UObject* ObjectArgument(CallContext& context, const std::string& text)
	{
		// The reserved words come before the lookups, so an actor called self or None cannot be
		// reached by that name.
		if (text.empty() || text == "None" || text == "none")
			return nullptr;
		if (text == "self")
			return context.Self;
		// With a map, a name without a dot is an actor; one with a dot goes on to the packages.
		if (context.Map && text.find('.') == std::string::npos)
			return MapActor(*context.Map, text);
		// An object of a package (obj:Engine.DefaultTexture), else a new object of a class.
		if (context.Packages && !context.Packages->FindClass(NameString(text)))
		{
			if (UObject* existing = ExistingObject(context, text))
				return existing;
		}
		// Reached when the name is a class, when nothing by that name was found, or when there are
		// no packages. The last two end in an error from NewObjectOf.
		return NewObjectOf(context, text);
	}

	// One argument: "KIND:TEXT", "none" (the script omits it) or "out:KIND" (a variable of that kind's
	// default value).
	ExpressionValue ParseArgument(CallContext& context, const std::string& word)
	{
		if (word == "none")
			return {};
		// Only the first colon separates, so str:a:b passes the text a:b.
		size_t colon = word.find(':');
		if (colon == std::string::npos)
			ProbeUsageError("an argument is KIND:TEXT, out:KIND or none: " + word);
		std::string kind = word.substr(0, colon);
		std::string text = word.substr(colon + 1);
		if (kind == "out")
		{
			// Each entry is an ordinary argument word, so out:int is parsed again as int:0. The
			// table's values hold no out: word, which ends the recursion after one step.
			static const char* const defaults[][2] = {
				{ "str", "str:" }, { "name", "name:None" }, { "int", "int:0" }, { "byte", "byte:0" }, { "float", "float:0" },
				{ "bool", "bool:false" }, { "vec", "vec:0,0,0" }, { "rot", "rot:0,0,0" }, { "color", "color:0,0,0,0" }, { "obj", "obj:None" },
			};
			for (const auto& entry : defaults)
			{
				if (text == entry[0])
					return ParseArgument(context, entry[1]);
			}
			ProbeUsageError("unknown kind: " + text);
		}
		if (kind == "str")
			return ExpressionValue::StringValue(text);
		if (kind == "name")
			return ExpressionValue::NameValue(NameString(text));
		if (kind == "int")
			return ExpressionValue::IntValue(ParseInt(text));
		if (kind == "byte")
		{
			// The range is checked before the cast, which would turn 256 into 0.
			int value = ParseInt(text);
			if (value < 0 || value > 255)
				ProbeUsageError("a byte is 0 to 255: " + text);
			return ExpressionValue::ByteValue(uint8_t(value));
		}
		if (kind == "float")
			return ExpressionValue::FloatValue(ParseFloat(text));
		// Anything but the exact words true and 1 is false, True and yes included.
		if (kind == "bool")
			return ExpressionValue::BoolValue(text == "true" || text == "1");
		if (kind == "vec")
		{
			std::vector<float> v = ParseFloats(text, 3);
			return ExpressionValue::VectorValue({ v[0], v[1], v[2] });
		}
		if (kind == "rot")
		{
			std::vector<int> v = ParseInts(text, 3, 3);
			return ExpressionValue::RotatorValue(Rotator(v[0], v[1], v[2]));
		}
		if (kind == "color")
		{
			// The fourth number may be left out and is then 0.
			std::vector<int> v = ParseInts(text, 3, 4);
			for (int c : v)
			{
				if (c < 0 || c > 255)
					ProbeUsageError("colour bytes are 0 to 255: " + text);
			}
			return ExpressionValue::ColorValue(Color(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v.size() > 3 ? v[3] : 0)));
		}
		if (kind == "obj")
			return ExpressionValue::ObjectValue(ObjectArgument(context, text));
		if (kind == "class")
		{
			// Passes the class itself, where obj: with the same name would pass a new object of
			// it.
			if (!context.Packages)
				ProbeUsageError("a class needs a game folder: " + text);
			UClass* cls = context.Packages->FindClass(NameString(text));
			if (!cls)
				throw std::runtime_error("No class " + text);
			cls->LoadNow();
			return ExpressionValue::ObjectValue(cls);
		}
		ProbeUsageError("unknown kind: " + kind);
		return {};
	}

	// "KIND VALUE" of a value after the call.
	std::string ValueText(const ExpressionValue& v)
	{
		// The words match the argument kinds, with a space in place of the colon. A class argument
		// comes back as obj with the class's name, and a type without a case prints as other.
		switch (v.GetType())
		{
		case ExpressionValueType::Nothing: return "none";
		case ExpressionValueType::Byte: return "byte " + std::to_string(v.ToByte());
		case ExpressionValueType::Int: return "int " + std::to_string(v.ToInt());
		case ExpressionValueType::Bool: return std::string("bool ") + (v.ToBool() ? "true" : "false");
		case ExpressionValueType::Float: return "float " + FloatText(v.ToFloat());
		case ExpressionValueType::Object:
		{
			UObject* object = v.ToObject();
			return "obj " + (object ? object->Name.ToString() : std::string("None"));
		}
		case ExpressionValueType::Vector:
		{
			const vec3T<float>& x = v.ToVector();
			return "vec " + FloatText(x.x) + "," + FloatText(x.y) + "," + FloatText(x.z);
		}
		case ExpressionValueType::Rotator:
		{
			const Rotator& r = v.ToRotator();
			return "rot " + std::to_string(r.Pitch) + "," + std::to_string(r.Yaw) + "," + std::to_string(r.Roll);
		}
		case ExpressionValueType::String: return "str " + v.ToString();
		case ExpressionValueType::Name: return "name " + v.ToName().ToString();
		case ExpressionValueType::Color:
		{
			const Color& c = v.ToColor();
			return "color " + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + "," + std::to_string(c.A);
		}
		default: return "other";
		}
	}

	// The latest registration of CLASS.FUNCTION.
	const NativeRegistration& FindRegistration(const std::string& target)
	{
		size_t dot = target.find('.');
		if (dot == std::string::npos)
			ProbeUsageError("the native is CLASS.FUNCTION: " + target);
		NameString className(target.substr(0, dot));
		NameString functionName(target.substr(dot + 1));
		const Array<NativeRegistration>& all = NativeFunctions::Registrations();
		// Searches from the end, so of several registrations under one name the last wins. The
		// test i-- > 0 lets the unsigned index reach 0 and stop without wrapping. The result
		// refers into the registry's own array, so it must not be held across a change of the
		// registrations.
		for (size_t i = all.size(); i-- > 0;)
		{
			if (all[i].ClassName == className && all[i].FunctionName == functionName)
				return all[i];
		}
		throw std::runtime_error("No native " + target + " is registered for this game");
	}

	// Runs the loop a foreach native handed over as the statement would: "yield I NAME" for each pass,
	// naming what the out actor variable holds, then "yield end".
	void StepIterator(const ExpressionValue* outActor)
	{
		// Takes ownership of the iterator and clears the global, so it is freed here and no later
		// step finds it again. When no loop was started the pointer is null and nothing is
		// printed, not even yield end.
		std::unique_ptr<Iterator> iterator(Frame::CreatedIterator);
		Frame::CreatedIterator = nullptr;
		if (!iterator)
			return;
		// A loop that never ends is cut short.
		for (int pass = 0; pass < 1000000 && iterator->Next(); pass++)
		{
			// Read after each Next, because outActor points at the argument's own value, which can
			// change from pass to pass.
			UObject* object = outActor ? outActor->ToObject() : nullptr;
			std::cout << "yield " << pass << " " << (object ? object->Name.ToString() : std::string("None")) << "\n";
		}
		// Also printed when the limit cuts the loop, after passes 0 to 999999.
		std::cout << "yield end\n";
	}

	// "decal NODE I X,Y,Z U,V" for each point of each piece the decal laid on the level's nodes.
	void PrintDecals(UObject* self)
	{
		UDecal* decal = UObject::TryCast<UDecal>(self);
		// Self may be something other than a decal, or a decal without a level; then nothing is
		// printed.
		UModel* model = decal && decal->XLevel() ? decal->XLevel()->Model : nullptr;
		if (!model)
			return;
		std::set<const BspNode*> seen;
		for (const BspNode* node : decal->AttachedNodes)
		{
			// All of the decal's pieces on a node are printed at the first visit, so a node listed
			// again would only repeat them.
			if (!seen.insert(node).second)
				continue;
			// The node's place in the model's array, found by pointer subtraction, which holds
			// only for nodes stored in that array.
			size_t index = size_t(node - model->Nodes.data());
			for (const DecalAttachment& piece : node->Decals)
			{
				if (piece.Decal != decal)
					continue;
				for (size_t i = 0; i < piece.Vertices.size(); i++)
				{
					// Vertices and TexCoords run in parallel: the point at i has its texture
					// coordinates at i.
					const vec3& p = piece.Vertices[i];
					const vec2& uv = piece.TexCoords[i];
					std::cout << "decal " << index << " " << i << " " << FloatText(p.x) << "," << FloatText(p.y) << "," << FloatText(p.z) << " "
							  << FloatText(uv.x) << "," << FloatText(uv.y) << "\n";
				}
			}
		}
	}

	// The actor of the current level with that name; "Player", when no actor has that name, logs the
	// player in and is its pawn; "canvas" is the engine's script canvas.
	UObject* MapActor(Engine& engine, const std::string& name)
	{
		// Checked before the actors, so this word means the canvas even if an actor is called
		// that.
		if (name == "canvas")
			return engine.Objects.Canvas;
		NameString wanted(name);
		for (UActor* actor : engine.Maps.CurrentLevel.Level->Actors)
		{
			if (actor && actor->Name == wanted)
				return actor;
		}
		if (name == "Player")
		{
			// Reached only when no actor is called Player. If the login leaves no viewport or no
			// pawn, the error below follows.
			engine.LoginPlayer();
			if (engine.Objects.Viewport && engine.Objects.Viewport->Actor())
				return engine.Objects.Viewport->Actor();
		}
		throw std::runtime_error("No actor " + name + " in the map");
	}

	std::string FirstLine(const std::exception& e)
	{
		std::string text = e.what();
		return text.substr(0, text.find('\n'));
	}

	// native-call [ROOT] --game ... [--map MAP] [--self PKG.CLASS|NAME] [--set P=TEXT] [--print P] CLASS.FUNCTION ARG...
	int NativeCall(const std::vector<std::string>& arguments)
	{
		const char* usage = "usage: native-call [ROOT] --game NAME --engine V --build V [--sub S] [--map MAP] [--self PKG.CLASS|NAME] "
			"[--set P=TEXT] [--print P] [--print-decals] CLASS.FUNCTION ARG...";
		std::vector<std::string> args = arguments;
		// The command's own options come out first, so that what ParseOptionalRoot leaves in rest
		// is just the native's name and its arguments.
		std::vector<std::string> maps = TakeOption(args, "--map", usage);
		std::vector<std::string> selfClass = TakeOption(args, "--self", usage);
		std::vector<std::string> sets = TakeOption(args, "--set", usage);
		std::vector<std::string> prints = TakeOption(args, "--print", usage);
		bool printDecals = TakeFlag(args, "--print-decals");
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseOptionalRoot(args, rest, usage);
		if (rest.empty() || selfClass.size() > 1 || maps.size() > 1 || (!maps.empty() && info.RootFolderText.empty()))
			ProbeUsageError(usage);
		// With a map the engine loads it as the current level, and --self names one of its actors.
		std::unique_ptr<PackageManager> packages;
		// Declared after packages so that the scope, which was given the bare pointer, ends before
		// the package manager is destroyed. In the same way events is destroyed before engine.
		std::unique_ptr<RunningPackagesScope> running;
		std::unique_ptr<Engine> engine;
		std::unique_ptr<MiniGameEvents> events;
		CallContext context;
		if (!maps.empty())
		{
			// Sends log lines to stderr, apart from the results on stdout. A callback already
			// installed is kept, and this one captures nothing, so it remains valid after the
			// command returns.
			if (Logger::Get().LineCallback == nullptr)
				Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
			engine = std::make_unique<Engine>(info);
			events = std::make_unique<MiniGameEvents>();
			engine->LoadMap(engine->MakeLocalURL(maps[0]), {});
			context.Packages = engine->Packages();
			context.Map = engine.get();
		}
		else
		{
			packages = RegisterGame(info);
			// Natives that read the game's files (maps, localisation entries, ini values) find them here.
			running = std::make_unique<RunningPackagesScope>(packages.get());
			context.Packages = packages.get();
		}
		if (!selfClass.empty())
			context.Self = engine ? MapActor(*engine, selfClass[0]) : NewObjectOf(context, selfClass[0]);
		// The loops over sets and prints use Self without checking it, so this test guards both.
		if ((!sets.empty() || !prints.empty()) && !context.Self)
			ProbeUsageError("--set and --print need --self");
		for (const std::string& set : sets)
		{
			size_t equals = set.find('=');
			if (equals == std::string::npos)
				ProbeUsageError("--set takes PROPERTY=TEXT: " + set);
			context.Self->SetPropertyFromString(NameString(set.substr(0, equals)), set.substr(equals + 1));
		}

		const NativeRegistration& registration = FindRegistration(rest[0]);
		const NativeFuncInvoker& invoker = NativeFunctions::FindImplementation(registration.ClassName, registration.FunctionName,
			registration.NativeIndex);
		std::vector<ExpressionValue> values;
		for (size_t i = 1; i < rest.size(); i++)
			values.push_back(ParseArgument(context, rest[i]));
		// Slots the call does not fill are arguments the script omits.
		size_t slots = std::max(values.size(), size_t(std::max(registration.Signature.SlotCount, 0)));
		values.resize(std::max<size_t>(slots, 1));

		// Marks where the log stands, so that lines written while loading, setting properties or
		// parsing arguments are left out of the output below.
		size_t firstLine = Logger::Get().Lines.size();
		std::string error;
		try
		{
			// A static native gets null even when --self was given; --set and --print still work
			// on that object.
			invoker(registration.Signature.TakesSelf ? context.Self : nullptr, values.data());
		}
		catch (const std::exception& e)
		{
			// The error is kept rather than passed on, so the log lines, arguments and properties
			// are still printed after a failed call.
			error = FirstLine(e);
		}
		const Array<LogMessageLine>& lines = Logger::Get().Lines;
		for (size_t i = firstLine; i < lines.size(); i++)
			std::cout << "log " << lines[i].Text << "\n";
		if (!error.empty())
			std::cout << "error " << error << "\n";
		const ExpressionValue* outActor = nullptr;
		// The first out:obj argument is taken as the loop's variable. rest[0] is the native's
		// name, hence values[i - 1]. The pointer goes into values, which must not be resized from
		// here on.
		for (size_t i = 1; i < rest.size() && !outActor; i++)
			outActor = rest[i] == "out:obj" ? &values[i - 1] : nullptr;
		StepIterator(outActor);
		// Covers only the arguments given, not the empty slots added: with a name and two
		// arguments, i runs over 0 and 1.
		for (size_t i = 0; i + 1 < rest.size(); i++)
			std::cout << "arg " << i << " " << ValueText(values[i]) << "\n";
		if (printDecals)
			PrintDecals(context.Self);
		for (const std::string& name : prints)
		{
			// Floats in their shortest form, as the argument lines print them; a static array one line per
			// element, objects by name.
			UProperty* prop = context.Self->FindProperty(NameString(name));
			// An unknown property leaves prop null and goes on to GetPropertyAsString below.
			if (prop && prop->ArrayDim > 1)
			{
				for (int32_t i = 0; i < prop->ArrayDim; i++)
				{
					const void* element = context.Self->PropertyData.ValuePtr(prop, size_t(i));
					std::string text = prop->GetValueText(element);
					if (dynamic_cast<UObjectProperty*>(prop))
					{
						UObject* object = UObjectProperty::Get(element);
						text = object ? object->Name.ToString() : "None";
					}
					std::cout << "self " << name << "[" << i << "] " << text << "\n";
				}
				continue;
			}
			std::string text = prop && prop->ValueType == ExpressionValueType::Float ? FloatText(context.Self->GetFloat(NameString(name)))
																					: context.Self->GetPropertyAsString(NameString(name));
			std::cout << "self " << name << " " << text << "\n";
		}
		return 0;
	}

	/////////////////////////////////////////////////////////////////////////

	// native-coverage ROOT --game ... [--class A,B]: the native functions of the loaded packages that no
	// registration serves, then the figures.
	int NativeCoverage(const std::vector<std::string>& arguments)
	{
		const char* usage = "usage: native-coverage ROOT --game NAME --engine V --build V [--sub S] [--class A,B]";
		std::vector<std::string> args = arguments;
		std::set<NameString> classes = ClassFilter(args, usage);
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseOptionalRoot(args, rest, usage);
		if (!rest.empty() || info.RootFolderText.empty())
			ProbeUsageError(usage);
		// The packages are loaded before the object walk, which sees only functions already in
		// memory. Load failures go to stderr and the count goes on.
		auto packages = RegisterGame(info);
		for (const PackageLoadFigures& figures : LoadAllPackages(*packages))
		{
			for (const std::string& failure : figures.Failures)
				std::cerr << failure << "\n";
		}

		size_t total = 0, bound = 0;
		std::vector<std::string> unbound;
		for (GCHeader* block = GC::GetObjects(); block; block = block->Next)
		{
			// The walk covers the collector's whole list. What is not a script function gives null
			// in the cast and is skipped, as are functions without the native flag.
			UFunction* func = dynamic_cast<UFunction*>(AllObjectsIterator::ScriptObjectOf(block));
			if (!func || !(func->FunctionFlags & UFunction::FunctionNative))
				continue;
			NameString owner = func->DeclaringStruct ? func->DeclaringStruct->Name : NameString();
			if (!Passes(classes, owner))
				continue;
			total++;
			if (NativeFunctions::GetImplementation(func))
				bound++;
			else
				unbound.push_back("unbound " + owner.ToString() + "." + func->Name.ToString() + " " + std::to_string(func->NativeIndex));
		}
		// Sorted as text, so the report does not depend on the order of the object list.
		std::sort(unbound.begin(), unbound.end());
		for (const std::string& line : unbound)
			std::cout << line << "\n";
		// The total equals bound plus unbound. The command returns 0 whether or not some are
		// unbound, so a script has to read the figures.
		std::cout << "total native " << total << " bound " << bound << " unbound " << unbound.size() << "\n";
		return 0;
	}
}

ProbeCommands GetEngineNativeProbeCommands()
{
	return {
		{ "native-registry", "[ROOT] --game NAME --engine V --build V [--sub S] [--class A,B]: each native registration in order, then the count",
			NativeRegistry },
		{ "native-call", "[ROOT] --game ... [--map MAP] [--self PKG.CLASS|NAME] [--set P=TEXT] [--print P] [--print-decals] CLASS.FUNCTION ARG...: "
			"calls one native (on a new object of the class, or with --map on the map's actor of that name, Player the logged-in pawn, "
			"canvas the engine's script canvas; with --map obj:NAME is also an actor of the map), prints Self's properties after it "
			"(self P TEXT; an array self P[I] TEXT each), "
			"steps the loop it starts (yield I NAME ..., yield end) and prints the decal's pieces (decal NODE I X,Y,Z U,V) "
			"(ARG: KIND:TEXT for str, name, int, byte, float, bool, vec, rot, color, obj, class; none; out:KIND)", NativeCall },
		{ "native-coverage", "ROOT --game NAME --engine V --build V [--sub S] [--class A,B]: loaded native functions without an implementation",
			NativeCoverage },
	};
}
