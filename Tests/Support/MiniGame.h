#pragma once

#include "Support/FakeGameFolder.h"
#include "Support/MapPackageBuilder.h"
#include "Support/PackageBuilder.h"

class MapPackageBuilder;

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BspBuilder;
class MapPackageBuilder;

// What a mini game holds beyond its engine classes. Features that need more of the game (maps,
// scripts, music) add their switch here and their files in MiniGame.cpp.
struct MiniGameOptions
{
	std::string Game = "UnrealTournament";
	int EngineVersion = 436;
	int BuildVersion = -1; // -1: the engine version
	int SubVersion = 0;
	bool MusicPlayer = false; // System/RMusicPlayer.u with the music player class
	// Maps/Entry.unr, Maps/Test.unr (the start map), Maps/Test2.unr, Maps/Floor.unr (a BSP floor with a
	// decal above it, see WriteFloorMap), with package MiniGame holding the
	// game info, player, inventory and actor classes they play (their events are natives bound by name).
	bool Maps = false;
	// With Maps: Maps/Room.unr as the start map, a room with a pillar of BSP geometry (RoomMapModel).
	bool RoomMap = false;
	// With Maps: the level of every map written by WriteMap carries the trailer that real maps hold after
	// the paths, its first text block a text buffer of the map (MapLevelTrailer).
	bool LevelTrailer = false;
	// With Maps: Maps/Nav.unr, a pawn and a diamond of paths on a floor (see WriteNavMap).
	bool NavMap = false;
	// "Class.Property": a script property of the list below that the packages leave out, to show what
	// the engine does with a game that lacks it.
	std::string LeaveOut = {};
	// The console class the system ini names ("Package.Class"); MiniGame.MiniConsole (a game with maps)
	// takes key events and has exec functions of its own.
	std::string Console = "Engine.Console";
	// The demo game that scripts/run --demo plays: Maps/Entry.unr and the start map Maps/DemoRoom.unr (a lit,
	// textured room, see WriteDemoMaps) with package DemoGame, whose classes run script code of their own
	// (Support/MiniGameDemo.h), so the game plays in a program that has none of the tests' natives.
	bool Demo = false;
	// With Demo: Maps/DemoArena.unr as the start map, a map of a real deathmatch map's size and contents (see
	// WriteDemoArena), for the frame rate of the devices.
	bool Arena = false;
};

// The games a class (or a member) of the mini game exists in.
enum class MiniGameFor
{
	EveryGame,
	DeusEx,
	Unreal,      // the game Unreal (the UPak package)
	MusicPlayer, // a mini game with the music player
	UT469,       // the Unreal Tournament family at build 469
	NotUT469,    // every other game and build
	Maps,        // a mini game with maps (its classes take every event)
	Demo         // the demo game
};

// One script property of a mini game class. Kind is a Core property kind without "Property" ("Int",
// "Float", "Bool", "Byte", "Name", "Str", "Object", "Class") or one of Core's structs ("Vector",
// "Rotator", "Color", "Coords"), or "Struct" for a struct the packages declare, or "Array" for a dynamic array.
// Of is the class an Object or Class property holds ("Package.Class" or a class of the same package; empty
// leaves it open), the struct of a Struct property (one the class declares, "Class.Struct" of the same package
// or "Package.Class.Struct"), or an Array's element as "Kind" or "Kind:Of" ("Object:Actor").
// Flags are the declaration flags; a native function's parameters carry the parameter flags below. A member
// for some games only names them in Games (the class's games hold too).
struct MiniGameProperty
{
	std::string Kind;
	std::string Name;
	std::string Of = {};
	int32_t ArrayDim = 1;
	uint32_t Flags = 0;
	MiniGameFor Games = MiniGameFor::EveryGame;
};

// The declaration flags of a native function's parameters.
constexpr uint32_t MiniGameParm = 0x80;
constexpr uint32_t MiniGameOptionalParm = 0x80 | 0x10;
constexpr uint32_t MiniGameOutParm = 0x80 | 0x100;
constexpr uint32_t MiniGameReturnParm = 0x80 | 0x400;

// A struct a mini game class declares, with its members in order.
struct MiniGameStruct
{
	std::string Name;
	std::vector<MiniGameProperty> Members;
};

// A native function a mini game class declares: its name, native index (0: bound by name), its
// parameters in script order, the return value last, function flags beyond the native flag, and the games
// it exists in (the class's games hold too).
struct MiniGameNative
{
	std::string Name;
	uint16_t Index = 0;
	std::vector<MiniGameProperty> Parms = {};
	uint32_t Flags = 0;
	MiniGameFor Games = MiniGameFor::EveryGame;
};

// The flag of a function the console can call by name.
constexpr uint32_t MiniGameExec = 0x200;

class BytecodeAssembler;

// What the code of a mini game script function refers to: the export of one of its own parameters or locals,
// the name-table index of a text (a function called by name), and the code offsets of its labels. The code is
// written twice: labels set in the first pass (At["loop"] = a.Offset()) are known to jumps in the second.
struct MiniGameCode
{
	std::function<int32_t(const std::string& local)> Local;
	std::function<int32_t(const std::string& text)> Name;
	std::map<std::string, uint16_t> At;
	// A script property of the function's own class, by name, or of a class of the same package declared
	// before ("Class.Property"); a class ("Package.Class" or one of the same
	// package declared before); an imported property ("Package.Class.Property" of the kind, "StructProperty").
	std::function<int32_t(const std::string& member)> Member;
	std::function<int32_t(const std::string& path)> Class;
	std::function<int32_t(const std::string& path, const std::string& kind)> Import;
};

// A script function a mini game class declares: its name, its parameters and locals in order (the return
// value among them, with its flags), and its code, written in the form a package stores.
struct MiniGameFunction
{
	std::string Name;
	std::vector<MiniGameProperty> Locals = {};
	std::function<void(BytecodeAssembler& code, MiniGameCode& refs)> Code = {};
	uint32_t Flags = 0;
	// The source line of its declaration, for a class with a script text.
	int32_t Line = 0;
};

// One script class of the mini game: its package, name and base ("Package.Class", or a class of the same
// package listed before it), the script properties it declares, its games, native functions, structs and states.
struct MiniGameClass
{
	std::string Package;
	std::string Name;
	std::string Base;
	std::vector<MiniGameProperty> Members = {};
	MiniGameFor Games = MiniGameFor::EveryGame;
	std::vector<MiniGameNative> Natives = {};
	std::vector<MiniGameStruct> Structs = {};
	// States without code or functions of their own, for objects that only go to them.
	std::vector<std::string> States = {};
	// Script functions with code, declared after the natives.
	std::vector<MiniGameFunction> Functions = {};
	// The class's script text, which the debugger compiles for the source lines of its statements; the
	// default property values of the class.
	std::string Source = {};
	std::function<void(TaggedPropertyWriter&)> Defaults = {};
};

// One object of the mini game's packages: package, class ("Package.Class"), name and games, its tagged
// property values and the bytes its class reads after them.
struct MiniGameObject
{
	std::string Package;
	std::string Class;
	std::string Name;
	MiniGameFor Games = MiniGameFor::EveryGame;
	std::function<void(TaggedPropertyWriter&)> Values = {};
	std::vector<uint8_t> Body = {};
};

// What a Texture stores after its tagged properties: one mip of width x height palette indices from a texel
// function, then its size and size bits.
std::vector<uint8_t> TextureBody(int32_t width, int32_t height, const std::function<uint8_t(int32_t x, int32_t y)>& texel);

// What an ExtString stores after its tagged properties: its text, as the game's text packages hold it.
std::vector<uint8_t> ExtStringBody(const std::string& text);
// A package of ExtStrings (name, text) as the game's text packages hold them, for the Deus Ex kit.
PackageBuilder ExtStringPackage(const std::vector<std::pair<std::string, std::string>>& texts);

// The classes and objects of every mini game, in package order; bases come before the classes
// derived from them. This is the one list to extend when the engine reads more of a game.
const std::vector<MiniGameClass>& MiniGameClasses();
const std::vector<MiniGameObject>& MiniGameObjects();

// A map of a mini game with maps: Maps/<Name>.unr with the level "MyLevel", its level info (of class
// Engine.LevelInfo, its game type GameType unless DefaultGame is cleared) and the actors,
// each with its class ("Package.Class"), name and export flags; every actor's Level is the level info.
struct MiniGameMapActor
{
	std::string Class;
	std::string Name;
	uint32_t Flags = 0;
};

struct MiniGameMap
{
	std::string Name;
	std::vector<MiniGameMapActor> Actors = {};
	std::string LevelInfoName = "LevelInfo0";
	bool DefaultGame = true;
	bool Level = true; // false leaves the level object out
	bool BegunPlay = false; // a level that has played before, as a saved one
	// Adds the level's model to the map and returns its reference; empty: no model.
	std::function<int32_t(MapPackageBuilder&)> Model = {};
	// Adds what the map holds besides the actors above, before the model: more exports, and actors appended
	// to the level's list.
	std::function<void(MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors)> Contents = {};
	// More tagged values of the level info, and the level's reach table; both are taken once Contents
	// has run, so they may name its exports.
	std::function<void(TaggedPropertyWriter& tags)> LevelInfoValues = {};
	std::function<std::vector<MapReach>()> Paths = {};
	// The level's default game type ("Package.Class").
	std::string GameType = "MiniGame.MiniGameInfo";
};

// A map of count plain actors (Engine.Actor, named Actor0 up), which no script handles.
MiniGameMap PlainActorsMap(const std::string& name, int count);

// The one small game of the tests: a fake game folder whose packages hold the classes, script properties
// and objects that the engine constructs and reads (the list above), whose system ini names the console
// class, and whose System folder holds an executable stub named after the game, so that game detection
// finds the folder. Its digest matches no known build.
// The geometry of the room map: a room from (-1024, -1024, -256) to (1024, 1024, 512) with a box pillar
// from (256, -128, -256) to (512, 128, 128).
BspBuilder RoomMapModel();

class MiniGame : public FakeGameFolder
{
public:
	explicit MiniGame(const MiniGameOptions& options = {});
	// The same in a folder of the caller's choice, which is kept (ve_probe fixture-game, the demo game).
	MiniGame(const std::filesystem::path& root, const MiniGameOptions& options);

	MiniGameOptions Options;

	// Writes a map (for a game with maps).
	void WriteMap(const MiniGameMap& map) const;

	// The executable stub, relative to the root: System/<game>.exe.
	std::string ExecutablePath() const { return "System/" + Options.Game + ".exe"; }

	// The words of a probe command on this game: the command, the root, --game, --engine and --build, then more.
	std::vector<std::string> ProbeArgs(const std::string& command, const std::vector<std::string>& more = {}) const;

private:
	void Build();
	void WritePackages();
	void WriteMaps() const;
	void WriteFloorMap() const;
	void WriteNavMap() const;
	void WriteDemoMaps() const;
	void WriteDemoArena() const;
};
