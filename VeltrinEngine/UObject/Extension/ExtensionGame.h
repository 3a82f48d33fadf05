#pragma once

class Package;
class UConversationMissionList;
class UDeusExLevelInfo;
class UDXSaveInfo;
class UFloatProperty;
class UGC;
class URootWindow;

// The state that the engine keeps for an extension game (Deus Ex), in one object of its own: the engine owns
// it and creates its objects with the game's other engine objects; the window tree, the graphics context and
// the conversations reach it through GameHost. Every field stays null in the other games.
struct ExtensionGame
{
	// The graphics context, the save information and the per-mission conversation list.
	UGC* GC = nullptr;
	UDXSaveInfo* SaveInfo = nullptr;
	UConversationMissionList* ConversationMissionList = nullptr;
	// The root of the window tree, set by the player's root-window native; cleared by every map unload.
	URootWindow* RootWindow = nullptr;
	// An unnamed float property through which the window code binds float out-parameters of events.
	UFloatProperty* FloatScratchProperty = nullptr;
	// The current map's DeusExLevelInfo (its mission); null without one.
	UDeusExLevelInfo* DeusExLevelInfo = nullptr;
	::Package* DeusExPackage = nullptr;
	// The "dxwindowdebug" console switch: the window tree draws its outline.
	bool WindowDebug = false;
};
