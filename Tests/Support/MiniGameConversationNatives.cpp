/*
 * Builds the tables of native functions, one function-local static list per kit, that describe
 * signatures as data: name, native index, parameters with their flags. Four small helpers turn a
 * kind and a name into a property with the right parameter flags, so the tables read like
 * declarations. Nothing here runs or binds a native.
 */
#include "Support/MiniGameConversationNatives.h"

namespace
{
	// The third value, Of, stays empty in all four helpers, so an Object parameter made here names
	// no class. The 1 is ArrayDim: a single value, not an array.
	MiniGameProperty In(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameParm }; }
	// The flags come to 0x180: the out bit 0x100 on top of the parameter bit 0x80.
	MiniGameProperty Out(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameOutParm }; }
	MiniGameProperty Optional(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameOptionalParm }; }
	// The return value is a property like the parameters, told apart by its 0x400 bit, so it has
	// to be written as the last entry of a list.
	MiniGameProperty Returns(const std::string& kind) { return { kind, "ReturnValue", {}, 1, MiniGameReturnParm }; }
}

const std::vector<MiniGameNative>& ConversationKitNatives()
{
	// Built on the first call and kept until the program ends, so the returned reference stays
	// valid. An entry that stops after its index, such as ClearBindEvents, takes no parameters and
	// returns nothing.
	static const std::vector<MiniGameNative> natives = {
		{ "CreateFlagRef", 2050, { In("Name", "flagName"), In("Bool", "flagValue"), Returns("Object") } },
		{ "CreateConCamera", 2051, { Returns("Object") } },
		{ "BindEvents", 2052, { Out("Object", "conActorList"), In("Object", "invokeActor") } },
		{ "BindActorEvents", 2053, { In("Object", "actorToBind") } },
		{ "ClearBindEvents", 2054 },
		{ "GetSpeechAudio", 2055, { In("Int", "soundID"), Returns("Object") } },
		{ "GetSpeechLength", 2056, { In("Int", "soundID"), Returns("Float") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& ConEventKitNatives()
{
	// Index 2054 is also ClearBindEvents in the conversation list: a number identifies a native
	// only together with its list.
	static const std::vector<MiniGameNative> natives = {
		{ "GetSoundLength", 2054, { In("Object", "Sound"), Returns("Float") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& ConEventRandomLabelKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "GetLabelCount", 2060, { Returns("Int") } },
		{ "GetLabel", 2061, { In("Int", "labelIndex"), Returns("Str") } },
		{ "GetRandomLabel", 2062, { Returns("Str") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& DeusExPlayerKitNatives()
{
	// The entries run by name, not by number; each index is written out, so reordering them
	// changes no index.
	static const std::vector<MiniGameNative> natives = {
		{ "ConBindEvents", 2100 },
		{ "CreateDataVaultImageNoteObject", 3014, { Returns("Object") } },
		{ "CreateDumpLocationObject", 3015, { Returns("Object") } },
		{ "CreateGameDirectoryObject", 3013, { Returns("Object") } },
		{ "CreateHistoryEvent", 3003, { Returns("Object") } },
		{ "CreateHistoryObject", 3002, { Returns("Object") } },
		{ "CreateLogObject", 3010, { Returns("Object") } },
		{ "DeleteSaveGameFiles", 3012, { Optional("Str", "saveDirectory") } },
		{ "SaveGame", 3011, { In("Int", "saveIndex"), Optional("Str", "saveDesc") } },
		{ "SetBoolFlagFromString", 3001, { In("Str", "flagNameString"), In("Bool", "bValue"), Returns("Name") } },
		{ "UnloadTexture", 3016, { In("Object", "Texture") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& PlayerPawnExtKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "PreRenderWindows", 1050, { In("Object", "Canvas") } },
		{ "PostRenderWindows", 1051, { In("Object", "Canvas") } },
		{ "InitRootWindow", 1052 },
	};
	return natives;
}

const std::vector<MiniGameNative>& ScriptedPawnKitNatives()
{
	// ConBindEvents stands in three lists with an index of its own in each: 2100 for the player,
	// 2101 for decorations, 2102 here.
	static const std::vector<MiniGameNative> natives = {
		{ "ConBindEvents", 2102 },
		{ "IsValidEnemy", 2105, { In("Object", "TestEnemy"), Optional("Bool", "bCheckAlliance"), Returns("Bool") } },
		{ "GetAllianceType", 2106, { In("Name", "AllianceName"), Returns("Byte") } },
		{ "GetPawnAllianceType", 2107, { In("Object", "QueryPawn"), Returns("Byte") } },
		{ "HaveSeenCarcass", 2108, { In("Name", "CarcassName"), Returns("Bool") } },
		{ "AddCarcass", 2109, { In("Name", "CarcassName") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& DeusExDecorationKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "ConBindEvents", 2101 },
	};
	return natives;
}
