#include "Engine.h"

#include "GameWindow.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "UObject/StructChain.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/UClient.h"
#include "UObject/World/UConsole.h"
#include "UObject/UFunction.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/Network/UVeltrinNetworkDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"
#include "VM/CallEvent.h"
#include "VeltrinWidgets/Core/InputKey.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

namespace
{
	// One console line: its words and the line as typed (for the log).
	struct ConsoleLine
	{
		const Array<std::string>& Words;
		const std::string& Text;
	};

	using ConsoleHandler = std::string (*)(Engine& engine, const ConsoleLine& line);

	// A command word of the engine's own table: whether the line fits the row (the word count, the game)
	// and what it does, or the fixed text it answers. A line that does not fit goes on down the table and
	// so ends with the exec functions.
	struct ConsoleRow
	{
		const char* Word;
		int Words; // 0: any count
		int OrWords;
		ConsoleHandler Run;
		const char* Answer = nullptr;
		bool (*Game)(const GameLaunchInfo&) = nullptr; // the game the word belongs to; null: every game
	};

	std::string Nothing(Engine&, const ConsoleLine&)
	{
		return {};
	}

	std::string Quit(Engine& engine, const ConsoleLine&)
	{
		engine.Session.QuitRequested = true;
		return {};
	}

	std::string Timedemo(Engine& engine, const ConsoleLine& line)
	{
		if (engine.Render())
			engine.Render()->Display.ShowTimedemo = line.Words[1] == "1";
		return {};
	}

	std::string Stat(Engine& engine, const ConsoleLine& line)
	{
		if (engine.Render())
		{
			engine.Render()->Display.ShowRenderStats = line.Words[1] == "render";
			engine.Render()->Display.ShowAudioStats = line.Words[1] == "audio";
		}
		return {};
	}

	std::string CollisionDebug(Engine& engine, const ConsoleLine& line)
	{
		if (engine.Render())
			engine.Render()->Display.ShowCollisionDebug = line.Words[1] == "1";
		return {};
	}

	std::string WindowDebug(Engine& engine, const ConsoleLine&)
	{
		engine.Extension.WindowDebug = !engine.Extension.WindowDebug;
		return {};
	}

	std::string GetRes(Engine& engine, const ConsoleLine&)
	{
		if (IsHarryPotter(engine.Session.LaunchInfo))
			return "1024x768";
		return engine.Window() ? engine.Window()->DisplayModesText() : std::string();
	}

	std::string GetCurrentRes(Engine& engine, const ConsoleLine&)
	{
		int width = engine.Window() ? engine.Window()->GetPixelWidth() : 0;
		int height = engine.Window() ? engine.Window()->GetPixelHeight() : 0;
		return std::to_string(width) + "x" + std::to_string(height);
	}

	std::string SetRes(Engine& engine, const ConsoleLine& line)
	{
		if (engine.Window())
			engine.Window()->SetResolution(line.Words[1]);
		return {};
	}

	// The viewport takes the size as configured, not the display mode the window may snap to.
	std::string ToggleFullscreen(Engine& engine, const ConsoleLine&)
	{
		if (!engine.Window())
			return {};
		bool fullscreen = engine.Window()->IsFullscreen();
		int32_t width = fullscreen ? engine.Objects.Client->WindowedViewportX : engine.Objects.Client->FullscreenViewportX;
		int32_t height = fullscreen ? engine.Objects.Client->WindowedViewportY : engine.Objects.Client->FullscreenViewportY;
		engine.Window()->ToggleFullscreen(width, height);
		engine.Objects.Viewport->ViewX = 0;
		engine.Objects.Viewport->ViewY = 0;
		engine.Objects.Viewport->SizeX = width;
		engine.Objects.Viewport->SizeY = height;
		return {};
	}

	std::string PlayAvi(Engine& engine, const ConsoleLine& line)
	{
		engine.PlayMovie(line.Words);
		return {};
	}

	std::string KeyName(Engine&, const ConsoleLine& line)
	{
		// A number that does not parse raises to the script that asked.
		int key = ParseInt(line.Words[1]);
		return std::string(GetInputKeyName(InputKey(uint32_t(key) & 0xff)));
	}

	std::string KeyBinding(Engine& engine, const ConsoleLine& line)
	{
		return engine.Input.KeyBindings[line.Words[1]];
	}

	// The map file whose name without its extension is the URL's map name, in ASCII case; empty when none.
	std::string FindMapFile(Engine& engine, const URL& url)
	{
		for (const std::string& file : engine.Packages()->Files().MapFileNames)
		{
			if (EqualsIgnoreCase(std::filesystem::path(file).stem().string(), url.Map))
				return file;
		}
		return {};
	}

	std::string Open(Engine& engine, const ConsoleLine& line)
	{
		URL url(line.Words[1]);
		// ?load=N names a save, which brings its own map.
		if (url.Map.empty() && url.HasOption("load"))
			engine.ClientTravel(url.ToString(), 0, false);
		else if (FindMapFile(engine, url).empty())
			LogMessage("Couldn't find map " + line.Words[1]);
		else
			engine.ClientTravel(url.ToString(), 0, false);
		return {};
	}

	// The difficulty a level switch carries: the URL's own, else the current level's, else the game's.
	std::string CarriedDifficulty(Engine& engine, const URL& url)
	{
		if (url.HasOption("difficulty"))
			return {};
		ULevelInfo* levelInfo = engine.Maps.CurrentLevel.LevelInfo;
		std::string difficulty = levelInfo ? levelInfo->LevelURL.GetOption("difficulty") : std::string();
		UGameInfo* game = engine.Maps.CurrentLevel.GameInfo;
		if (difficulty.empty() && game && game->HasProperty(NameString("Difficulty")))
			difficulty = game->GetPropertyAsString(NameString("Difficulty"));
		return difficulty;
	}

	std::string SwitchLevel(Engine& engine, const ConsoleLine& line)
	{
		URL url(line.Words[1]);
		std::string difficulty = CarriedDifficulty(engine, url);
		if (!difficulty.empty())
			url.AddOrReplaceOption("difficulty=" + difficulty);
		if (FindMapFile(engine, url).empty())
			LogMessage("Couldn't find map " + line.Words[1]);
		else if (engine.Maps.CurrentLevel.LevelInfo)
			engine.Maps.CurrentLevel.LevelInfo->NextURL() = url.ToString();
		return {};
	}

	std::string SaveGame(Engine& engine, const ConsoleLine& line)
	{
		int slot;
		try
		{
			slot = ParseInt(line.Words[1]);
		}
		catch (const std::exception&)
		{
			return {};
		}
		engine.Pending.PendingSaveSlot = slot;
		if (line.Words.size() == 3)
			engine.Pending.PendingSaveDescription = line.Words[2];
		return {};
	}

	// The settings object whose section the class name is: render, audio, network device, then client.
	UObject* SettingsObject(Engine& engine, NameString className)
	{
		if (className == NameString(engine.Objects.RenderDev->FullClassName))
			return engine.Objects.RenderDev;
		if (className == NameString(engine.Objects.AudioDev->FullClassName))
			return engine.Objects.AudioDev;
		if (className == NameString(engine.Objects.NetDev->FullClassName))
			return engine.Objects.NetDev;
		if (className == NameString(engine.Objects.Client->FullClassName))
			return engine.Objects.Client;
		return nullptr;
	}

	// The object a get or set reads or writes (the class's defaults unless a settings object answers for
	// it); null, logged, when no such class exists.
	UObject* SettingsTarget(Engine& engine, const ConsoleLine& line)
	{
		std::string className = engine.ResolveConfigClassName(line.Words[1]);
		UClass* cls = engine.Packages()->FindClass(NameString(className));
		if (!cls)
		{
			LogMessage("Could not find class '" + className + "': " + line.Text);
			return nullptr;
		}
		UObject* settings = SettingsObject(engine, NameString(className));
		return settings ? settings : cls;
	}

	std::string Get(Engine& engine, const ConsoleLine& line)
	{
		UObject* target = SettingsTarget(engine, line);
		if (!target)
			return {};
		try
		{
			return target->GetPropertyAsString(NameString(line.Words[2]));
		}
		catch (const std::exception&)
		{
			LogMessage("Could not get property '" + line.Words[2] + "': " + line.Text);
			return {};
		}
	}

	std::string Set(Engine& engine, const ConsoleLine& line)
	{
		const std::string& className = line.Words[1];
		bool input = EqualsIgnoreCase(className, "input") || (IsDeusEx(engine.Session.LaunchInfo) && EqualsIgnoreCase(className, "inputext"));
		if (input)
		{
			engine.Input.KeyBindings[line.Words[2]] = line.Words[3];
			engine.Packages()->Config().SetIniValue(NameString("user"), NameString("Engine.Input"), NameString(line.Words[2]), line.Words[3], 0);
			return {};
		}
		UObject* target = SettingsTarget(engine, line);
		if (!target)
			return {};
		try
		{
			target->SetPropertyFromString(NameString(line.Words[2]), line.Words[3]);
		}
		catch (const std::exception&)
		{
			LogMessage("Could not set property '" + line.Words[2] + "': " + line.Text);
		}
		return {};
	}

	std::string GetSplash(Engine& engine, const ConsoleLine&)
	{
		return engine.Session.SplashFlag ? "true" : "false";
	}

	std::string SetSplash(Engine& engine, const ConsoleLine&)
	{
		engine.Session.SplashFlag = true;
		return {};
	}

	std::string Flush(Engine& engine, const ConsoleLine&)
	{
		if (engine.Render() && engine.Render()->Device)
			engine.Render()->Device->Flush(true);
		return {};
	}

	// In the order the words are tested.
	const ConsoleRow ConsoleRows[] = {
		{ "exit", 0, 0, Quit },
		{ "quit", 0, 0, Quit },
		{ "timedemo", 2, 2, Timedemo },
		{ "stat", 2, 2, Stat },
		{ "collisiondebug", 2, 2, CollisionDebug },
		{ "dxwindowdebug", 0, 0, WindowDebug, nullptr, IsDeusEx },
		{ "showlog", 0, 0, Nothing },
		{ "getres", 0, 0, GetRes },
		{ "getcolordepths", 0, 0, nullptr, "32 16" },
		{ "getcurrentres", 0, 0, GetCurrentRes },
		{ "getcurrentcolordepth", 0, 0, nullptr, "32" },
		{ "getping", 0, 0, nullptr, "0" },
		{ "getloss", 0, 0, nullptr, "0" },
		{ "keyname", 2, 2, KeyName },
		{ "keybinding", 2, 2, KeyBinding },
		{ "open", 2, 2, Open },
		{ "start", 2, 2, Open },
		{ "switchlevel", 2, 2, SwitchLevel },
		{ "savegame", 2, 3, SaveGame },
		{ "get", 3, 3, Get },
		{ "set", 4, 4, Set },
		{ "setres", 2, 2, SetRes },
		{ "togglefullscreen", 0, 0, ToggleFullscreen },
		{ "prsq", 0, 0, nullptr, "mpgameplay" },
		{ "os", 0, 0, nullptr, "Linux" },
		{ "getsplash", 0, 0, GetSplash },
		{ "setsplash", 0, 0, SetSplash },
		{ "playavi", 0, 0, PlayAvi },
		{ "flush", 0, 0, Flush },
	};

	bool Fits(const ConsoleRow& row, const Engine& engine, size_t words)
	{
		if (row.Game && !row.Game(engine.Session.LaunchInfo))
			return false;
		return row.Words == 0 || words == size_t(row.Words) || words == size_t(row.OrWords);
	}

	// The first export of that class (or one derived from it) and name in the loaded packages.
	UObject* FindInLoadedPackages(PackageManager& packages, NameString className, NameString name)
	{
		for (const auto& [packageName, root] : packages.LoadedPackages)
		{
			Package* package = root ? static_cast<Package*>(root->Object) : nullptr;
			int32_t ref = package ? package->FindObjectRef(className, name, NameString(), true) : 0;
			std::string error;
			UObject* object = ref ? package->TryGetObjectByRef(ref, error) : nullptr;
			if (object)
				return object;
		}
		return nullptr;
	}

	// The class a console word names: "Package.Class", or a class of that name in any loaded package.
	// A class outside the parameter's meta class gives None.
	UClass* ClassOfWord(PackageManager& packages, const UClassProperty* parm, const std::string& word)
	{
		UClass* cls = nullptr;
		if (word.find('.') != std::string::npos)
			cls = packages.FindClass(NameString(word));
		else
			cls = dynamic_cast<UClass*>(FindInLoadedPackages(packages, NameString("Class"), NameString(word)));
		return cls && (!parm->MetaClass || DerivesFrom(cls, parm->MetaClass)) ? cls : nullptr;
	}

	// The object of that name whose class is the parameter's object class or one derived from it: an actor
	// of the current level (spawned ones too) first, else an export of the loaded packages.
	UObject* ObjectOfWord(Engine& engine, const UObjectProperty* parm, const std::string& word)
	{
		NameString name(word);
		auto fits = [&](UObject* object) { return object && object->Name == name && (!parm->ObjectClass || DerivesFrom(object->Class, parm->ObjectClass)); };
		if (ULevel* level = engine.Maps.CurrentLevel.Level)
		{
			for (UActor* actor : level->Actors)
			{
				if (fits(actor))
					return actor;
			}
		}
		return parm->ObjectClass ? FindInLoadedPackages(*engine.Packages(), parm->ObjectClass->Name, name) : nullptr;
	}

	// The value an exec function's parameter receives from its word, or its zero value without one;
	// false for the types a console word cannot give.
	// The type decides before the word does: a function with a rotator parameter is never called, even
	// when that parameter is optional and not given.
	bool ExecArgument(Engine& engine, UProperty* parm, const std::string* word, ExpressionValue& value)
	{
		switch (parm->ValueType)
		{
		case ExpressionValueType::Nothing: case ExpressionValueType::Byte: case ExpressionValueType::Int: case ExpressionValueType::Bool:
		case ExpressionValueType::Float: case ExpressionValueType::String: case ExpressionValueType::Name:
		case ExpressionValueType::Object: case ExpressionValueType::Vector: break;
		default: return false;
		}
		if (!word && (parm->PropertyFlags & UProperty::PropertyOptionalParm))
		{
			value = ExpressionValue::NothingValue();
			return true;
		}
		const std::string text = word ? *word : std::string();
		switch (parm->ValueType)
		{
		case ExpressionValueType::Byte: value = ExpressionValue::ByteValue(uint8_t(std::strtol(text.c_str(), nullptr, 10))); return true;
		case ExpressionValueType::Int: value = ExpressionValue::IntValue(int32_t(std::strtol(text.c_str(), nullptr, 10))); return true;
		case ExpressionValueType::Bool: value = ExpressionValue::BoolValue(text == "1" || text == "true"); return true;
		case ExpressionValueType::Float: value = ExpressionValue::FloatValue(float(std::strtod(text.c_str(), nullptr))); return true;
		case ExpressionValueType::String: value = ExpressionValue::StringValue(text); return true;
		case ExpressionValueType::Name: value = ExpressionValue::NameValue(word ? NameString(text) : NameString()); return true;
		case ExpressionValueType::Vector: value = ExpressionValue::VectorFromText(text); return true;
		case ExpressionValueType::Object:
		{
			UObject* object = nullptr;
			if (!word || text == "None")
				object = nullptr;
			else if (const auto* classParm = dynamic_cast<const UClassProperty*>(parm))
				object = ClassOfWord(*engine.Packages(), classParm, text);
			else if (const auto* objectParm = dynamic_cast<const UObjectProperty*>(parm))
				object = ObjectOfWord(engine, objectParm, text);
			value = ExpressionValue::ObjectValue(object);
			return true;
		}
		default: value = ExpressionValue::NothingValue(); return true;
		}
	}

	// The line from its word at index first on, without the blanks around it: what a last string
	// parameter takes ("say hello world" gives "hello world").
	std::string RestOfLine(const std::string& line, size_t first)
	{
		const char* blanks = " \t";
		size_t pos = line.find_first_not_of(blanks);
		for (size_t word = 0; word < first && pos != std::string::npos; word++)
		{
			pos = line.find_first_of(blanks, pos);
			if (pos != std::string::npos)
				pos = line.find_first_not_of(blanks, pos);
		}
		if (pos == std::string::npos)
			return {};
		return line.substr(pos, line.find_last_not_of(blanks) + 1 - pos);
	}
}

std::string Engine::ConsoleCommand(UObject* caller, const std::string& command, BitfieldBool found)
{
	(void)caller;
	found = false;
	Array<std::string> words = SplitCommand(command);
	if (words.empty())
		return {};
	found = true;
	// Only the command word is case-insensitive; its arguments are compared as written.
	std::string word = ToLowerAscii(words[0]);
	ConsoleLine line{ words, command };
	for (const ConsoleRow& row : ConsoleRows)
	{
		if (word == row.Word && Fits(row, *this, words.size()))
			return row.Run ? row.Run(*this, line) : std::string(row.Answer);
	}

	if (!ExecCommand(words, command))
	{
		LogMessage("Unknown command: " + command);
		found = false;
	}
	return {};
}

bool Engine::ExecCommand(const Array<std::string>& words, const std::string& line)
{
	if (words.empty())
		return false;
	NameString name(words[0]);
	UObject* candidates[] = { Objects.Viewport->Actor(), Objects.Console };
	for (UObject* candidate : candidates)
	{
		UFunction* function = FindEventFunction(candidate, name);
		if (!function || !(function->FunctionFlags & UFunction::FunctionExec))
			continue;

		std::vector<UProperty*> parms;
		for (UProperty* parm : function->Properties)
		{
			if ((parm->PropertyFlags & UProperty::PropertyParm) && !(parm->PropertyFlags & UProperty::PropertyReturnParm))
				parms.push_back(parm);
		}
		Array<ExpressionValue> args;
		for (size_t i = 0; i < parms.size(); i++)
		{
			size_t wordIndex = i + 1;
			const std::string* word = wordIndex < words.size() ? &words[wordIndex] : nullptr;
			// The last parameter, when it is a text, takes the rest of the line (Say, Summon, SetName).
			std::string rest;
			if (word && i + 1 == parms.size() && parms[i]->ValueType == ExpressionValueType::String)
			{
				rest = RestOfLine(line, wordIndex);
				word = &rest;
			}
			ExpressionValue value;
			if (!ExecArgument(*this, parms[i], word, value))
			{
				LogMessage("Unsupported value type found in Engine.ExecCommand");
				return false;
			}
			args.push_back(std::move(value));
		}
		CallEventByName(candidate, name, args);
		return true;
	}
	return false;
}
