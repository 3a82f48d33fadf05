/*
 * Builds the engine of a game run, takes it down again, and holds small helpers for lookups and
 * text splitting. The constructor first publishes the engine through CurrentEngine and the hosts,
 * then Construct makes the package manager, the script objects and the console, with later steps
 * relying on what earlier ones stored. The destructor shuts audio down and writes the log,
 * withdraws the published pointers, then releases renderer, window and packages. The level lookups
 * fall back to the level info or null, while a bad property offset or a malformed ini reference
 * raises.
 */
#include "Engine.h"
#include "EngineRenderHost.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UCanvas.h"
#include "UObject/StructChain.h"
#include "UObject/UClass.h"
#include "UObject/World/UClient.h"
#include "UObject/World/UConsole.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "UObject/Extension/UGC.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/Network/UVeltrinNetworkDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"
#include "UObject/World/UActor.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/Logger.h"
#include "VM/RunningPackages.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>

Engine* CurrentEngine = nullptr;

namespace
{
	// A new (transient) object of a class of classPackage, created in package in with its class defaults.
	template<typename T>
	T* NewEngineObject(Package* in, Package* classPackage, const char* className, const char* objectName)
	{
		UClass* cls = classPackage->GetClass(NameString(className));
		return UObject::Cast<T>(in->NewObject(NameString(objectName), cls, ObjectFlags::Transient, true));
	}
}

Engine::Engine(const GameLaunchInfo& launchInfo) : Session{ launchInfo }
{
	// Published before Construct, so code that runs while the objects are being made can already
	// find this engine. Packages() still answers null until Construct's first statement has run.
	CurrentEngine = this;
	// The pointer refers to the engine's own copy, not to the constructor's argument, so it has to
	// be withdrawn before the engine goes.
	GameLaunchInfo::SetEngineInfo(&Session.LaunchInfo);
	RenderHost::Install(EngineSceneHost());
	GameHost::Install(EngineGameHost());
	NativeHost::Install(EngineNativeHost());
	// A constructor that throws never gets its destructor run, so the handler has to withdraw the
	// published pointers itself. The members already built are still destroyed by the language.
	try
	{
		Construct();
	}
	catch (const std::exception&)
	{
		// Natives and the virtual machine must not find a half-built engine (or its packages) afterwards.
		CurrentEngine = nullptr;
		GameLaunchInfo::SetEngineInfo(nullptr);
		RenderHost::Install(nullptr);
		GameHost::Install(nullptr);
		NativeHost::Install(nullptr);
		throw;
	}
}

namespace
{
	// Script code finds the running engine's packages through the virtual machine.
	[[maybe_unused]] const bool EnginePackagesInstalled = (SetEnginePackages([]() -> PackageManager* {
		// Looked up at each call instead of being stored, so the answer follows the engine's
		// lifetime: null before one exists and after it is gone.
		return CurrentEngine ? CurrentEngine->Packages() : nullptr;
	}), true);
}

std::function<void()> Engine::MutingAudioOnBreak(std::function<void()> onBreak)
{
	// The callback owns onBreak and looks for the engine only when a break happens, so it can be
	// made before any engine exists and outlive one.
	return [onBreak = std::move(onBreak)]() {
		if (CurrentEngine && CurrentEngine->Objects.AudioDev)
			CurrentEngine->Objects.AudioDev->MuteForBreak();
		if (onBreak)
			onBreak();
	};
}

void Engine::Construct()
{
	// Has to come first: every package and ini lookup below goes through Packages().
	OwnedPackages = std::make_unique<PackageManager>(Session.LaunchInfo);
	std::srand(static_cast<unsigned>(std::time(nullptr)));

	Package* transient = Packages()->GetPackage(NameString("Transient"));
	Package* engine = Packages()->GetPackage(NameString("Engine"));
	Objects.GameEngine = NewEngineObject<UGameEngine>(transient, engine, "GameEngine", "gameengine");
	Objects.AudioDev = NewEngineObject<UVeltrinAudioDevice>(transient, engine, "VeltrinAudioDevice", "audiodev");
	Objects.RenderDev = NewEngineObject<UVeltrinRenderDevice>(transient, engine, "VeltrinRenderDevice", "renderdev");
	Objects.NetDev = NewEngineObject<UVeltrinNetworkDevice>(transient, engine, "VeltrinNetworkDevice", "netdev");
	Objects.Client = NewEngineObject<UVeltrinClient>(transient, engine, "VeltrinClient", "client");
	Objects.Viewport = NewEngineObject<UViewport>(transient, engine, "Viewport", "viewport");
	Objects.Canvas = NewEngineObject<UCanvas>(transient, engine, "Canvas", "canvas");
	// Unlike the objects above, the texture is not created here but fetched from package Engine.
	Objects.DefaultTexture = UObject::Cast<UTexture>(engine->GetUObject(NameString("Texture"), NameString("DefaultTexture")));
	Extension.FloatScratchProperty = GC::New<UFloatProperty>(NameString(), nullptr, ObjectFlags::Native);
	Objects.StringScratchProperty = GC::New<UStringProperty>(NameString(), nullptr, ObjectFlags::Native);

	// Runs after the canvas is made, because the Deus Ex graphics context is given Objects.Canvas.
	if (IsDeusEx(Session.LaunchInfo))
		CreateDeusExObjects(transient);
	CreateConsole(transient);

	// The viewport and the console refer to each other, so the links can only be set once both
	// exist.
	Objects.Console->Viewport() = Objects.Viewport;
	Objects.Canvas->Viewport() = Objects.Viewport;
	Objects.Viewport->Console() = Objects.Console;
}

void Engine::CreateDeusExObjects(Package* transient)
{
	Package* extension = Packages()->GetPackage(NameString("Extension"));
	Extension.DeusExPackage = Packages()->GetPackage(NameString("DeusEx"));
	Extension.GC = NewEngineObject<UGC>(transient, extension, "GC", "gc");
	Extension.GC->ObjectValue<UCanvas>(PropOffsets_GC.Canvas) = Objects.Canvas;
	// Held by package DeusEx rather than Transient, so that a save game can write it with that package.
	Extension.SaveInfo = NewEngineObject<UDXSaveInfo>(Extension.DeusExPackage, Extension.DeusExPackage, "DeusExSaveInfo", "DeusExSaveInfo");
	Package* conversations = Packages()->GetPackage(NameString("DeusExConText"));
	Extension.ConversationMissionList = UObject::Cast<UConversationMissionList>(
		conversations->GetUObject(NameString("ConversationMissionList"), NameString("ConMissionList")));
}

void Engine::CreateConsole(Package* transient)
{
	std::string value = Packages()->Config().GetIniValue(NameString("System"), NameString("Engine.Engine"), NameString("Console"));
	UClass* engineConsole = Packages()->GetPackage(NameString("Engine"))->GetClass(NameString("Console"));
	UClass* cls = LoadSettingClass("Console", value, engineConsole, "Engine.Console");
	// Without the engine's own console class the engine cannot start: NewObject says so.
	Objects.Console = UObject::Cast<UConsole>(transient->NewObject(NameString("console"), cls ? cls : engineConsole, ObjectFlags::Transient, true));
}

UClass* Engine::LoadSettingClass(const std::string& setting, const std::string& value, UClass* base, const std::string& fallback)
{
	// Splits at the first dot: "A.B" gives package A and class B, "A" gives A for both, and
	// "A.B.C" gives package A and class "B.C".
	size_t dot = value.find('.');
	std::string packageName = dot == std::string::npos ? value : value.substr(0, dot);
	std::string className = dot == std::string::npos ? value : value.substr(dot + 1);
	std::string reason;
	if (value.empty())
	{
		reason = "no class is named";
	}
	else
	{
		try
		{
			Exception::CallstackUnread unread;
			UClass* cls = Packages()->GetPackage(NameString(packageName))->GetClass(NameString(className));
			if (!cls)
				reason = "package " + packageName + " has no class " + className;
			else if (base && !DerivesFrom(cls, base))
				reason = "the class is not a " + base->Name.ToString();
			else
				return cls;
		}
		catch (const std::exception& e)
		{
			reason = Exception::FirstLine(e);
		}
	}
	// Reached by an empty value, an absent or unsuitable class and a failed load alike; a usable
	// class has already been returned inside the try.
	LogMessage("Could not load config value " + value + " of " + setting + ": " + reason + "; using " + fallback);
	return nullptr;
}

Engine::~Engine()
{
	// Comes before anything is released, while the audio object and the packages still exist.
	if (Objects.AudioDev)
		Objects.AudioDev->ShutdownDevice();
	WriteLogFile();
	// Cleared before the members are released, so that lookups made during the teardown find no
	// engine rather than a partly dismantled one.
	CurrentEngine = nullptr;
	GameLaunchInfo::SetEngineInfo(nullptr);
	RenderHost::Install(nullptr);
	GameHost::Install(nullptr);
	NativeHost::Install(nullptr);
	SetRunningWorld({});

	Hooks.FrameHook = nullptr;
	Input.KeyBindings.clear();
	Input.Aliases.clear();
	Input.HeldButtons.clear();
	Input.HeldAxes.clear();
	Session.WindowSystem.clear();
	// The scene renderer works on the window's device, so it goes before the window.
	OwnedRender.reset();
	OwnedWindow.reset(); // the window destroys its render device first
	OwnedPackages.reset();
}

void Engine::WriteLogFile() noexcept
{
	// Shutting down must not fail over the log: without HOME, or with a folder that cannot be made or
	// written, the log is lost and stderr says so.
	try
	{
		std::filesystem::path folder = OS::GetConfigFolder() / "VeltrinEngine";
		std::filesystem::create_directories(folder);
		Logger::Get().SaveText((folder / "VE-Log-LastRun.txt").string());
	}
	catch (const std::exception& e)
	{
		std::string message = e.what();
		// Keeps only the first line of the message; without a line break, find gives npos and
		// substr keeps the whole text.
		std::cerr << "The log file was not written: " << message.substr(0, message.find('\n')) << std::endl;
	}
}

void* Engine::PropertyAt(void* data, size_t size, size_t offset, size_t valueSize)
{
	// The order of the tests matters: offset < size is settled first, so size - offset cannot
	// wrap, and no sum is formed that could overflow. With size 16 and offset 12, a value of 4
	// bytes passes and one of 8 raises, as 8 > 4.
	if (!data || offset >= size || valueSize > size - offset)
		Exception::Throw("Property offset out of bounds!");
	return static_cast<uint8_t*>(data) + offset;
}

UZoneInfo* Engine::GetZoneInfo(int32_t zoneIndex)
{
	// The zone number comes from a point region, which damaged map data can set to anything.
	ULevelInfo* levelInfo = Maps.CurrentLevel.LevelInfo;
	UModel* model = Maps.CurrentLevel.Level ? Maps.CurrentLevel.Level->Model : nullptr;
	// The fallback is itself null when no map is bound, so callers can still get null.
	if (!model || zoneIndex < 0 || static_cast<uint64_t>(zoneIndex) >= model->Zones.size())
		return levelInfo;
	UZoneInfo* zone = UObject::TryCast<UZoneInfo>(model->Zones[static_cast<uint64_t>(zoneIndex)].ZoneActor);
	return zone ? zone : levelInfo;
}

UActor* Engine::FindLevelActor(NameString objectName, NameString classPath)
{
	if (!Maps.CurrentLevel.Level)
		return nullptr;
	for (UActor* actor : Maps.CurrentLevel.Level->Actors)
	{
		// The actor list can hold null entries, hence the first test. Name and class path must
		// both match.
		if (actor && actor->Name == objectName && actor->GetFullClassName() == classPath)
			return actor;
	}
	return nullptr;
}

Array<std::string> Engine::SplitCommand(const std::string& text)
{
	Array<std::string> words;
	size_t pos = 0;
	while (pos < text.size())
	{
		// Skips leading and repeated blanks, so no empty word is produced: "  set  a" gives "set"
		// and "a". Quotes have no special meaning and stay in the words.
		size_t begin = text.find_first_not_of(" \t", pos);
		if (begin == std::string::npos)
			break;
		size_t end = text.find_first_of(" \t", begin);
		if (end == std::string::npos)
			end = text.size();
		words.push_back(text.substr(begin, end - begin));
		pos = end;
	}
	return words;
}

Array<std::string> Engine::SplitBinding(const std::string& text)
{
	Array<std::string> pieces;
	size_t begin = 0;
	// The bound includes text.size() so that a start just past a final '|' is still valid; it
	// yields an empty piece, which is dropped. "a||b|" gives "a" and "b", and an empty text gives
	// nothing.
	while (begin <= text.size())
	{
		size_t end = text.find('|', begin);
		if (end == std::string::npos)
			end = text.size();
		if (end > begin)
			pieces.push_back(text.substr(begin, end - begin));
		// Steps past the separator, or past the end of the text after the last piece, which ends
		// the loop.
		begin = end + 1;
	}
	return pieces;
}

std::string Engine::ResolveConfigClassName(const std::string& text)
{
	// The game's own client class in the exact spelling that the games' menus use.
	if (text == "windrv.windowsclient")
		return Objects.Client->FullClassName;
	if (text.size() <= 3 || text.compare(0, 4, "ini:") != 0)
		return text;

	// The last dot separates the key, since section names contain dots themselves:
	// "ini:Engine.Engine.AudioDevice" gives section "Engine.Engine" and key "AudioDevice". The
	// prefix has no dot, so a dot found is at index 4 or later and dot - 4 cannot wrap.
	size_t dot = text.find_last_of('.');
	if (dot == std::string::npos)
		Exception::Throw("Parse error");
	NameString section(text.substr(4, dot - 4));
	NameString key(text.substr(dot + 1));
	// For these keys the ini value is not read: the answer is the class of the object the engine
	// really made, whatever the ini names. Other keys of the section fall through to the ini
	// lookup.
	if (section == NameString("Engine.Engine"))
	{
		if (key == NameString("GameRenderDevice") || key == NameString("WindowedRenderDevice"))
			return Objects.RenderDev->FullClassName;
		if (key == NameString("AudioDevice"))
			return Objects.AudioDev->FullClassName;
		if (key == NameString("NetworkDevice"))
			return Objects.NetDev->FullClassName;
		if (key == NameString("ViewportManager"))
			return Objects.Client->FullClassName;
	}
	return Packages()->Config().GetIniValue(NameString("System"), section, key);
}
