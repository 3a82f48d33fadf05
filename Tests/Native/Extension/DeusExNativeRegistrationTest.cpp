/*
 * Checks the native functions a game registers against a hand-kept table, and the list of native
 * groups against a fixed order. The parameterised test starts a child process per game case. There
 * CheckRegistration registers the game's natives, looks up each table row by class, function and
 * index, compares the type of the callable it finds with the type the binder makes for the row's
 * argument list, and finally counts registrations to catch extras. Registration must come before
 * the lookups and fills process-wide tables, so it stays out of the test process. The group test
 * registers nothing and reads its list straight from GameNativeGroups.
 */
#include "Native/NativeGroups.h"
#include "Utils/GameLaunchInfo.h"
#include "Native/Extension/NConversation.h"
#include "Package/PackageManager.h"
#include "VM/NativeFunc.h"
#include "Utils/Color.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"
#include "VM/NativeFuncBinders.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

// Registers every native group of one game in a process of its own and compares what the Deus Ex and
// internet-link groups registered with their rows: class, function, index, argument list and form. Each
// group's issue adds its rows here.

namespace
{
	using Str = std::string;

	// The invoker type the binders make for an argument list, with Self (every Deus Ex native takes it).
	using Signature = const std::type_info& (*)();
	// Gets the expected type by sending a function pointer of the wanted signature through the
	// binder and asking the resulting invoker what callable it holds. The argument list is part of
	// the template instantiation, so value, reference and optional forms have to be spelled
	// exactly: int and int& are different lists, and so are bool and std::optional<bool>. For
	// Self<int, std::optional<Str>> the pointer has the type void (*)(UObject*, int,
	// std::optional<std::string>).
	template<typename... Args>
	const std::type_info& SelfInvoker()
	{
		// The pointer is null because only its static type matters: the cast selects the
		// signature, and this invoker is never called here. Calling it would go through a null
		// function pointer, so it must not leave this function. Being a function-local static, it
		// is built once for each argument list, on the first call, and rows with the same list
		// share it.
		static const NativeFuncInvoker invoker = NativeBinding::WithObject<Args...>(static_cast<void (*)(UObject*, Args...)>(nullptr));
		// The type_info describes the callable stored inside the invoker, not NativeFuncInvoker
		// itself, which would be the same type for every row. Returning a reference is fine
		// because type_info objects live until the program ends.
		return invoker.target_type();
	}
	// A variable template, so a table row can write Self<int&> as a plain value without call
	// parentheses. It holds only the address of the SelfInvoker instantiation, and no invoker is
	// built while the table is initialised; that waits until a check calls the pointer. Self<> is
	// the empty list: a native that takes the object and nothing else.
	template<typename... Args> constexpr Signature Self = &SelfInvoker<Args...>;

	// The one slot that serves two script functions by the class of Self.
	const std::type_info& SharedSlot2054()
	{
		// This slot has no argument list from which SelfInvoker could derive a type, so the
		// expected type is taken directly from NConversation. The function has the Signature
		// shape, which lets its row store its address in the same column where the others store
		// Self<...>, and the check calls both in the same way.
		return typeid(NConversation::SharedSlot2054);
	}

	// Says in which games a row must be found. The answer works in both directions: where a row is
	// not expected, the check demands that its lookup comes back empty, so the table also guards
	// against natives leaking into other games.
	enum Games
	{
		// Expected only when the running game's name equals "DeusEx". For the UnrealTournament
		// case such a row turns into the demand that the class, function and index find nothing.
		DeusExOnly,
		// Expected whatever the game is called; the check does not look at the name for these
		// rows.
		EveryGame, // the internet-link groups
	};

	// One expected registration. The rows are filled by position, so the member order here is the
	// column order of the table. Class and Function are both strings, and swapping them in a row
	// still compiles; the mistake only shows up at run time as a row that is not registered.
	struct Row
	{
		// Uses the enum Games, so this struct has to stay above the array of the same name further
		// down: from that declaration on, the plain name Games means the array.
		Games In;
		// Used twice: as part of the lookup key, and to collect the set of classes whose
		// registrations are counted. A class enters that count as soon as it has one row, and from
		// then on needs a row for each of its registrations.
		const char* Class;
		// Not unique on its own. SetText, for example, appears under ExtString with 1140 and under
		// TextWindow with 1550, so a lookup needs the class as well.
		const char* Function;
		// Goes into the lookup together with the names, so a native registered under the right
		// name but another number does not match its row. Rows with 0 are also totalled separately
		// and compared with the table of natives by name.
		int Index; // 0: by name
		// A function that yields the expected type, not the type itself, because a type_info
		// cannot be copied into a table. It is called only for a row that is both expected and
		// found.
		Signature Args;
	};

	// The rows are looked up one by one, so their order is free and the blank lines only group
	// them for reading. A new native of a listed class needs a row here, or the count check fails;
	// a row entered twice fails it too, since it raises the expected number without a second
	// registration. In the argument lists a non-const reference is something the native can write
	// to, such as the int& of GetLabelCount, and std::optional marks an argument that may be
	// absent, such as the text of SaveGame.
	const Row Rows[] = {
		{ DeusExOnly, "DeusExDecoration", "ConBindEvents", 2101, Self<> },

		{ DeusExOnly, "DeusExPlayer", "ConBindEvents", 2100, Self<> },
		{ DeusExOnly, "DeusExPlayer", "CreateDataVaultImageNoteObject", 3014, Self<UObject*&> },
		{ DeusExOnly, "DeusExPlayer", "CreateDumpLocationObject", 3015, Self<UObject*&> },
		{ DeusExOnly, "DeusExPlayer", "CreateGameDirectoryObject", 3013, Self<UObject*&> },
		{ DeusExOnly, "DeusExPlayer", "CreateHistoryEvent", 3003, Self<UObject*&> },
		{ DeusExOnly, "DeusExPlayer", "CreateHistoryObject", 3002, Self<UObject*&> },
		{ DeusExOnly, "DeusExPlayer", "CreateLogObject", 3010, Self<UObject*&> },
		{ DeusExOnly, "DeusExPlayer", "DeleteSaveGameFiles", 3012, Self<std::optional<Str>> },
		{ DeusExOnly, "DeusExPlayer", "SaveGame", 3011, Self<int, std::optional<Str>> },
		{ DeusExOnly, "DeusExPlayer", "SetBoolFlagFromString", 3001, Self<const Str&, bool, NameString&> },
		{ DeusExOnly, "DeusExPlayer", "UnloadTexture", 3016, Self<UObject*> },

		{ DeusExOnly, "ParticleIterator", "UpdateParticles", 3017, Self<float> },

		{ DeusExOnly, "ScriptedPawn", "ConBindEvents", 2102, Self<> },
		{ DeusExOnly, "ScriptedPawn", "IsValidEnemy", 2105, Self<UObject*, std::optional<bool>, BitfieldBool&> },
		{ DeusExOnly, "ScriptedPawn", "GetAllianceType", 2106, Self<const NameString&, uint8_t&> },
		{ DeusExOnly, "ScriptedPawn", "GetPawnAllianceType", 2107, Self<UObject*, uint8_t&> },
		{ DeusExOnly, "ScriptedPawn", "HaveSeenCarcass", 2108, Self<const NameString&, BitfieldBool&> },
		{ DeusExOnly, "ScriptedPawn", "AddCarcass", 2109, Self<const NameString&> },

		{ DeusExOnly, "PlayerPawnExt", "PreRenderWindows", 1050, Self<UObject*> },
		{ DeusExOnly, "PlayerPawnExt", "PostRenderWindows", 1051, Self<UObject*> },
		{ DeusExOnly, "PlayerPawnExt", "InitRootWindow", 1052, Self<> },

		// ConEvent.GetSoundLength shares 2054 with ClearBindEvents and is not registered: the slot serves both.
		{ DeusExOnly, "ConEventRandomLabel", "GetLabelCount", 2060, Self<int&> },
		{ DeusExOnly, "ConEventRandomLabel", "GetLabel", 2061, Self<int, Str&> },
		{ DeusExOnly, "ConEventRandomLabel", "GetRandomLabel", 2062, Self<Str&> },
		{ DeusExOnly, "Conversation", "CreateFlagRef", 2050, Self<const NameString&, bool, UObject*&> },
		{ DeusExOnly, "Conversation", "CreateConCamera", 2051, Self<UObject*&> },
		{ DeusExOnly, "Conversation", "BindEvents", 2052, Self<UObject*&, UObject*> },
		{ DeusExOnly, "Conversation", "BindActorEvents", 2053, Self<UObject*> },
		{ DeusExOnly, "Conversation", "ClearBindEvents", 2054, &SharedSlot2054 },
		{ DeusExOnly, "Conversation", "GetSpeechAudio", 2055, Self<int, UObject*&> },
		{ DeusExOnly, "Conversation", "GetSpeechLength", 2056, Self<int, float&> },

		{ DeusExOnly, "DebugInfo", "AddTimingData", 4000, Self<const Str&, const Str&, int> },
		{ DeusExOnly, "DebugInfo", "Command", 4001, Self<const Str&> },
		{ DeusExOnly, "DebugInfo", "GetString", 4003, Self<const Str&, Str&> },
		{ DeusExOnly, "DebugInfo", "SetString", 4002, Self<const Str&, const Str&> },

		{ DeusExOnly, "DumpLocation", "GetFirstDumpFile", 3020, Self<Str&> },
		{ DeusExOnly, "DumpLocation", "GetNextDumpFile", 3021, Self<Str&> },
		{ DeusExOnly, "DumpLocation", "GetDumpFileIndex", 3022, Self<int&> },
		{ DeusExOnly, "DumpLocation", "GetDumpFileCount", 3023, Self<int&> },
		{ DeusExOnly, "DumpLocation", "OpenDumpFile", 3024, Self<const Str&, BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "CloseDumpFile", 3025, Self<> },
		{ DeusExOnly, "DumpLocation", "DeleteDumpFile", 3026, Self<const Str&> },
		{ DeusExOnly, "DumpLocation", "GetFirstDumpFileLocation", 3027, Self<BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "GetNextDumpFileLocation", 3028, Self<BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "GetDumpLocationIndex", 3029, Self<int&> },
		{ DeusExOnly, "DumpLocation", "SelectDumpFileLocation", 3030, Self<int, BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "GetDumpFileLocationInfo", 3031, Self<> },
		{ DeusExOnly, "DumpLocation", "DeleteDumpFileLocation", 3032, Self<int> },
		{ DeusExOnly, "DumpLocation", "AddDumpFileLocation", 3033, Self<const Str&, const Str&, const Str&> },
		{ DeusExOnly, "DumpLocation", "GetNextDumpFileLocationID", 3034, Self<int&> },
		{ DeusExOnly, "DumpLocation", "GetCurrentUser", 3035, Self<Str&> },
		{ DeusExOnly, "DumpLocation", "SetPlayer", 3036, Self<UObject*> },
		{ DeusExOnly, "DumpLocation", "SaveLocation", 3037, Self<> },
		{ DeusExOnly, "DumpLocation", "LoadLocation", 3038, Self<> },
		{ DeusExOnly, "DumpLocation", "HasLocationBeenSaved", 3039, Self<BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "GetDumpFileLocationCount", 3040, Self<const Str&, int&> },

		{ DeusExOnly, "DeusExSaveInfo", "UpdateTimeStamp", 3075, Self<> },

		{ DeusExOnly, "GameDirectory", "GetGameDirectory", 3080, Self<> },
		{ DeusExOnly, "GameDirectory", "GetNewSaveFileIndex", 3081, Self<int&> },
		{ DeusExOnly, "GameDirectory", "GenerateSaveFilename", 3082, Self<int, Str&> },
		{ DeusExOnly, "GameDirectory", "GenerateNewSaveFilename", 3083, Self<std::optional<int>, Str&> },
		{ DeusExOnly, "GameDirectory", "GetDirCount", 3084, Self<int&> },
		{ DeusExOnly, "GameDirectory", "GetDirFilename", 3085, Self<int, Str&> },
		{ DeusExOnly, "GameDirectory", "SetDirType", 3086, Self<uint8_t> },
		{ DeusExOnly, "GameDirectory", "SetDirFilter", 3087, Self<const Str&> },
		{ DeusExOnly, "GameDirectory", "GetSaveInfo", 3088, Self<int, UObject*&> },
		{ DeusExOnly, "GameDirectory", "GetSaveInfoFromDirectoryIndex", 3089, Self<int, UObject*&> },
		{ DeusExOnly, "GameDirectory", "GetTempSaveInfo", 3090, Self<UObject*&> },
		{ DeusExOnly, "GameDirectory", "DeleteSaveInfo", 3091, Self<UObject*> },
		{ DeusExOnly, "GameDirectory", "PurgeAllSaveInfo", 3092, Self<> },
		{ DeusExOnly, "GameDirectory", "GetSaveFreeSpace", 3093, Self<int&> },
		{ DeusExOnly, "GameDirectory", "GetSaveDirectorySize", 3094, Self<int, int&> },

		{ DeusExOnly, "ExtensionObject", "StringToName", 1024, Self<const Str&, NameString&> },
		{ DeusExOnly, "ExtString", "SetText", 1140, Self<const Str&> },
		{ DeusExOnly, "ExtString", "AppendText", 1141, Self<const Str&> },
		{ DeusExOnly, "ExtString", "GetText", 1142, Self<Str&> },
		{ DeusExOnly, "ExtString", "GetTextLength", 1143, Self<int&> },
		{ DeusExOnly, "ExtString", "GetTextPart", 1144, Self<int, int, Str&, int&> },
		{ DeusExOnly, "ExtString", "GetFirstTextPart", 1145, Self<Str&, int&> },
		{ DeusExOnly, "ExtString", "GetNextTextPart", 1146, Self<Str&, int&> },

		{ DeusExOnly, "FlagBase", "SetBool", 1100, Self<const NameString&, bool, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetByte", 1101, Self<const NameString&, uint8_t, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetInt", 1102, Self<const NameString&, int, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetFloat", 1103, Self<const NameString&, float, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetName", 1104, Self<const NameString&, const NameString&, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetVector", 1105, Self<const NameString&, const vec3&, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetRotator", 1106, Self<const NameString&, const Rotator&, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "GetBool", 1110, Self<const NameString&, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "GetByte", 1111, Self<const NameString&, uint8_t&> },
		{ DeusExOnly, "FlagBase", "GetInt", 1112, Self<const NameString&, int&> },
		{ DeusExOnly, "FlagBase", "GetFloat", 1113, Self<const NameString&, float&> },
		{ DeusExOnly, "FlagBase", "GetName", 1114, Self<const NameString&, NameString&> },
		{ DeusExOnly, "FlagBase", "GetVector", 1115, Self<const NameString&, vec3&> },
		{ DeusExOnly, "FlagBase", "GetRotator", 1116, Self<const NameString&, Rotator&> },
		{ DeusExOnly, "FlagBase", "CheckFlag", 1120, Self<const NameString&, uint8_t, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "DeleteFlag", 1121, Self<const NameString&, uint8_t, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetExpiration", 1122, Self<const NameString&, uint8_t, int> },
		{ DeusExOnly, "FlagBase", "GetExpiration", 1123, Self<const NameString&, uint8_t, int&> },
		{ DeusExOnly, "FlagBase", "DeleteExpiredFlags", 1124, Self<int> },
		{ DeusExOnly, "FlagBase", "SetDefaultExpiration", 1125, Self<int> },
		{ DeusExOnly, "FlagBase", "CreateIterator", 1126, Self<std::optional<uint8_t>, int&> },
		{ DeusExOnly, "FlagBase", "GetNextFlagName", 1127, Self<int, NameString&, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "GetNextFlag", 1128, Self<int, NameString&, uint8_t&, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "DestroyIterator", 1129, Self<int> },
		{ DeusExOnly, "FlagBase", "DeleteAllFlags", 1130, Self<> },

		{ DeusExOnly, "DeusExTextParser", "OpenText", 2210, Self<const NameString&, std::optional<Str>, BitfieldBool&> },
		{ DeusExOnly, "DeusExTextParser", "CloseText", 2211, Self<> },
		{ DeusExOnly, "DeusExTextParser", "ProcessText", 2212, Self<BitfieldBool&> },
		{ DeusExOnly, "DeusExTextParser", "IsEOF", 2213, Self<BitfieldBool&> },
		{ DeusExOnly, "DeusExTextParser", "GetText", 2214, Self<Str&> },
		{ DeusExOnly, "DeusExTextParser", "GotoLabel", 2215, Self<const Str&> },
		{ DeusExOnly, "DeusExTextParser", "GetTag", 2216, Self<uint8_t&> },
		{ DeusExOnly, "DeusExTextParser", "GetName", 2217, Self<NameString&> },
		{ DeusExOnly, "DeusExTextParser", "GetColor", 2218, Self<Color&> },
		{ DeusExOnly, "DeusExTextParser", "GetEmailInfo", 2219, Self<Str&, Str&, Str&, Str&, Str&> },
		{ DeusExOnly, "DeusExTextParser", "GetFileInfo", 2220, Self<Str&, Str&> },
		{ DeusExOnly, "DeusExTextParser", "SetPlayerName", 2221, Self<const Str&> },

		{ DeusExOnly, "GC", "EnableSmoothing", 1210, Self<bool> },
		{ DeusExOnly, "GC", "IsSmoothingEnabled", 1211, Self<BitfieldBool&> },
		{ DeusExOnly, "GC", "SetStyle", 1212, Self<uint8_t> },
		{ DeusExOnly, "GC", "GetStyle", 1213, Self<uint8_t&> },
		{ DeusExOnly, "GC", "EnableDrawing", 1214, Self<bool> },
		{ DeusExOnly, "GC", "IsDrawingEnabled", 1215, Self<BitfieldBool&> },
		{ DeusExOnly, "GC", "EnableMasking", 1216, Self<bool> },
		{ DeusExOnly, "GC", "IsMaskingEnabled", 1217, Self<BitfieldBool&> },
		{ DeusExOnly, "GC", "EnableTranslucency", 1218, Self<bool> },
		{ DeusExOnly, "GC", "IsTranslucencyEnabled", 1219, Self<BitfieldBool&> },
		{ DeusExOnly, "GC", "EnableModulation", 1220, Self<bool> },
		{ DeusExOnly, "GC", "IsModulationEnabled", 1221, Self<BitfieldBool&> },
		{ DeusExOnly, "GC", "SetTileColor", 1230, Self<const Color&> },
		{ DeusExOnly, "GC", "GetTileColor", 1231, Self<Color&> },
		{ DeusExOnly, "GC", "SetTextColor", 1240, Self<const Color&> },
		{ DeusExOnly, "GC", "GetTextColor", 1241, Self<Color&> },
		{ DeusExOnly, "GC", "SetFont", 1242, Self<UObject*> },
		{ DeusExOnly, "GC", "SetNormalFont", 1243, Self<UObject*> },
		{ DeusExOnly, "GC", "SetBoldFont", 1244, Self<UObject*> },
		{ DeusExOnly, "GC", "SetFonts", 1245, Self<UObject*, UObject*> },
		{ DeusExOnly, "GC", "GetFonts", 1246, Self<UObject*&, UObject*&> },
		{ DeusExOnly, "GC", "EnableTranslucentText", 1247, Self<bool> },
		{ DeusExOnly, "GC", "IsTranslucentTextEnabled", 1248, Self<BitfieldBool&> },
		{ DeusExOnly, "GC", "SetTextVSpacing", 1250, Self<float> },
		{ DeusExOnly, "GC", "GetTextVSpacing", 1251, Self<float&> },
		{ DeusExOnly, "GC", "SetHorizontalAlignment", 1252, Self<uint8_t> },
		{ DeusExOnly, "GC", "GetHorizontalAlignment", 1253, Self<uint8_t&> },
		{ DeusExOnly, "GC", "SetVerticalAlignment", 1254, Self<uint8_t> },
		{ DeusExOnly, "GC", "GetVerticalAlignment", 1255, Self<uint8_t&> },
		{ DeusExOnly, "GC", "SetAlignments", 1256, Self<uint8_t, uint8_t> },
		{ DeusExOnly, "GC", "GetAlignments", 1257, Self<uint8_t&, uint8_t&> },
		{ DeusExOnly, "GC", "EnableWordWrap", 1258, Self<bool> },
		{ DeusExOnly, "GC", "IsWordWrapEnabled", 1259, Self<BitfieldBool&> },
		{ DeusExOnly, "GC", "EnableSpecialText", 1260, Self<bool> },
		{ DeusExOnly, "GC", "IsSpecialTextEnabled", 1261, Self<BitfieldBool&> },
		{ DeusExOnly, "GC", "SetBaselineData", 1262, Self<std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "GC", "GetFontHeight", 1281, Self<std::optional<bool>, float&> },
		{ DeusExOnly, "GC", "GetTextExtent", 1280, Self<float, float&, float&, const Str&> },
		{ DeusExOnly, "GC", "DrawText", 1282, Self<float, float, float, float, const Str&> },
		{ DeusExOnly, "GC", "DrawIcon", 1283, Self<float, float, UObject*> },
		{ DeusExOnly, "GC", "DrawTexture", 1284, Self<float, float, float, float, float, float, UObject*> },
		{ DeusExOnly, "GC", "DrawPattern", 1285, Self<float, float, float, float, float, float, UObject*> },
		{ DeusExOnly, "GC", "DrawStretchedTexture", 1287, Self<float, float, float, float, float, float, float, float, UObject*> },
		{ DeusExOnly, "GC", "DrawBox", 1286, Self<float, float, float, float, float, float, float, UObject*> },
		{ DeusExOnly, "GC", "DrawBorders", 1289, Self<float, float, float, float, float, float, float, float, ObjectElements&, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "GC", "ClearZ", 1295, Self<> },
		{ DeusExOnly, "GC", "CopyGC", 1270, Self<UObject*> },
		{ DeusExOnly, "GC", "PushGC", 1271, Self<int&> },
		{ DeusExOnly, "GC", "PopGC", 1272, Self<std::optional<int>> },
		{ DeusExOnly, "GC", "Intersect", 1200, Self<float, float, float, float> },
		{ DeusExOnly, "GC", "DrawActor", 1288, Self<UObject*, std::optional<bool>, std::optional<bool>, std::optional<bool>, std::optional<float>, std::optional<float>, std::optional<UObject*>> },

		{ DeusExOnly, "ModalWindow", "SetMouseFocusMode", 1500, Self<uint8_t> },
		{ DeusExOnly, "ModalWindow", "IsCurrentModal", 1501, Self<BitfieldBool&> },
		{ DeusExOnly, "RadioBoxWindow", "GetEnabledToggle", 1820, Self<UObject*&> },
		{ DeusExOnly, "RootWindow", "SetDefaultEditCursor", 1510, Self<std::optional<UObject*>> },
		{ DeusExOnly, "RootWindow", "SetDefaultMovementCursors", 1511, Self<std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "RootWindow", "EnableRendering", 1512, Self<std::optional<bool>> },
		{ DeusExOnly, "RootWindow", "IsRenderingEnabled", 1513, Self<BitfieldBool&> },
		{ DeusExOnly, "RootWindow", "SetRenderViewport", 1514, Self<float, float, float, float> },
		{ DeusExOnly, "RootWindow", "ResetRenderViewport", 1515, Self<> },
		{ DeusExOnly, "RootWindow", "SetRawBackground", 1516, Self<std::optional<UObject*>, std::optional<Color>> },
		{ DeusExOnly, "RootWindow", "SetRawBackgroundSize", 1517, Self<float, float> },
		{ DeusExOnly, "RootWindow", "StretchRawBackground", 1518, Self<std::optional<bool>> },
		{ DeusExOnly, "RootWindow", "EnablePositionalSound", 1519, Self<std::optional<bool>> },
		{ DeusExOnly, "RootWindow", "IsPositionalSoundEnabled", 1520, Self<BitfieldBool&> },
		{ DeusExOnly, "RootWindow", "LockMouse", 1521, Self<std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "RootWindow", "ShowCursor", 1522, Self<std::optional<bool>> },
		{ DeusExOnly, "RootWindow", "SetSnapshotSize", 1523, Self<float, float> },
		{ DeusExOnly, "RootWindow", "GenerateSnapshot", 1524, Self<std::optional<bool>, UObject*&> },
		{ DeusExOnly, "Window", "NewChild", 1410, Self<UObject*, std::optional<bool>, UObject*&> },
		{ DeusExOnly, "Window", "Destroy", 1409, Self<> },
		{ DeusExOnly, "Window", "DestroyAllChildren", 1459, Self<> },
		{ DeusExOnly, "Window", "Raise", 1411, Self<> },
		{ DeusExOnly, "Window", "Lower", 1412, Self<> },
		{ DeusExOnly, "Window", "GetParent", 1428, Self<UObject*&> },
		{ DeusExOnly, "Window", "GetRootWindow", 1425, Self<UObject*&> },
		{ DeusExOnly, "Window", "GetModalWindow", 1426, Self<UObject*&> },
		{ DeusExOnly, "Window", "GetTabGroupWindow", 1427, Self<UObject*&> },
		{ DeusExOnly, "Window", "GetTopChild", 1455, Self<std::optional<bool>, UObject*&> },
		{ DeusExOnly, "Window", "GetBottomChild", 1456, Self<std::optional<bool>, UObject*&> },
		{ DeusExOnly, "Window", "GetHigherSibling", 1457, Self<std::optional<bool>, UObject*&> },
		{ DeusExOnly, "Window", "GetLowerSibling", 1458, Self<std::optional<bool>, UObject*&> },
		{ DeusExOnly, "Window", "GetPlayerPawn", 1429, Self<UObject*&> },
		{ DeusExOnly, "Window", "SetClientObject", 1487, Self<UObject*> },
		{ DeusExOnly, "Window", "GetClientObject", 1488, Self<UObject*&> },
		{ DeusExOnly, "Window", "SetPos", 1432, Self<float, float> },
		{ DeusExOnly, "Window", "SetWidth", 1433, Self<float> },
		{ DeusExOnly, "Window", "SetHeight", 1434, Self<float> },
		{ DeusExOnly, "Window", "SetSize", 1431, Self<float, float> },
		{ DeusExOnly, "Window", "SetConfiguration", 1430, Self<float, float, float, float> },
		{ DeusExOnly, "Window", "ResetSize", 1435, Self<> },
		{ DeusExOnly, "Window", "ResetWidth", 1436, Self<> },
		{ DeusExOnly, "Window", "ResetHeight", 1437, Self<> },
		{ DeusExOnly, "Window", "ResizeChild", 1462, Self<> },
		{ DeusExOnly, "Window", "SetWindowAlignments", 1438, Self<uint8_t, uint8_t, std::optional<float>, std::optional<float>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "Window", "ConfigureChild", 1461, Self<float, float, float, float> },
		{ DeusExOnly, "Window", "AskParentForReconfigure", 1460, Self<> },
		{ DeusExOnly, "Window", "AskParentToShowArea", 1468, Self<std::optional<float>, std::optional<float>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "Window", "QueryPreferredWidth", 1463, Self<float, float&> },
		{ DeusExOnly, "Window", "QueryPreferredHeight", 1464, Self<float, float&> },
		{ DeusExOnly, "Window", "QueryPreferredSize", 1465, Self<float&, float&> },
		{ DeusExOnly, "Window", "QueryGranularity", 1466, Self<float&, float&> },
		{ DeusExOnly, "Window", "SetChildVisibility", 1467, Self<bool> },
		{ DeusExOnly, "Window", "IsPointInWindow", 1471, Self<float, float, BitfieldBool&> },
		{ DeusExOnly, "Window", "ConvertCoordinates", 1449, Self<UObject*, float, float, UObject*, float&, float&> },
		{ DeusExOnly, "Window", "ConvertVectorToCoordinates", 1489, Self<const vec3&, float&, float&, BitfieldBool&> },
		{ DeusExOnly, "Window", "FindWindow", 1472, Self<float, float, float&, float&, UObject*&> },
		{ DeusExOnly, "Window", "Show", 1413, Self<std::optional<bool>> },
		{ DeusExOnly, "Window", "Hide", 1414, Self<> },
		{ DeusExOnly, "Window", "IsVisible", 1415, Self<std::optional<bool>, BitfieldBool&> },
		{ DeusExOnly, "Window", "SetSensitivity", 1416, Self<bool> },
		{ DeusExOnly, "Window", "EnableWindow", 1417, Self<std::optional<bool>> },
		{ DeusExOnly, "Window", "DisableWindow", 1418, Self<> },
		{ DeusExOnly, "Window", "IsSensitive", 1419, Self<std::optional<bool>, BitfieldBool&> },
		{ DeusExOnly, "Window", "SetSelectability", 1420, Self<bool> },
		{ DeusExOnly, "Window", "SetFocusWindow", 1440, Self<UObject*, BitfieldBool&> },
		{ DeusExOnly, "Window", "GetFocusWindow", 1441, Self<UObject*&> },
		{ DeusExOnly, "Window", "IsFocusWindow", 1448, Self<BitfieldBool&> },
		{ DeusExOnly, "Window", "MoveFocusLeft", 1442, Self<UObject*&> },
		{ DeusExOnly, "Window", "MoveFocusRight", 1443, Self<UObject*&> },
		{ DeusExOnly, "Window", "MoveFocusUp", 1444, Self<UObject*&> },
		{ DeusExOnly, "Window", "MoveFocusDown", 1445, Self<UObject*&> },
		{ DeusExOnly, "Window", "MoveTabGroupNext", 1446, Self<UObject*&> },
		{ DeusExOnly, "Window", "MoveTabGroupPrev", 1447, Self<UObject*&> },
		{ DeusExOnly, "Window", "GrabMouse", 1450, Self<> },
		{ DeusExOnly, "Window", "UngrabMouse", 1451, Self<> },
		{ DeusExOnly, "Window", "GetCursorPos", 1452, Self<float&, float&> },
		{ DeusExOnly, "Window", "SetCursorPos", 1453, Self<float, float> },
		{ DeusExOnly, "Window", "SetDefaultCursor", 1454, Self<UObject*, std::optional<UObject*>, std::optional<float>, std::optional<float>, std::optional<Color>> },
		{ DeusExOnly, "Window", "IsKeyDown", 1470, Self<uint8_t, BitfieldBool&> },
		{ DeusExOnly, "Window", "SetAcceleratorText", 1439, Self<const Str&> },
		{ DeusExOnly, "Window", "SetBackground", 1421, Self<UObject*> },
		{ DeusExOnly, "Window", "SetBackgroundStyle", 1422, Self<uint8_t> },
		{ DeusExOnly, "Window", "SetBackgroundSmoothing", 1423, Self<bool> },
		{ DeusExOnly, "Window", "SetBackgroundStretching", 1424, Self<bool> },
		{ DeusExOnly, "Window", "SetTileColor", 1475, Self<const Color&> },
		{ DeusExOnly, "Window", "SetTextColor", 1476, Self<const Color&> },
		{ DeusExOnly, "Window", "SetFont", 1477, Self<UObject*> },
		{ DeusExOnly, "Window", "SetFonts", 1478, Self<UObject*, UObject*> },
		{ DeusExOnly, "Window", "SetNormalFont", 1479, Self<UObject*> },
		{ DeusExOnly, "Window", "SetBoldFont", 1480, Self<UObject*> },
		{ DeusExOnly, "Window", "EnableSpecialText", 1481, Self<std::optional<bool>> },
		{ DeusExOnly, "Window", "EnableTranslucentText", 1483, Self<std::optional<bool>> },
		{ DeusExOnly, "Window", "SetBaselineData", 1484, Self<std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "Window", "CarriageReturn", 1482, Self<Str&> },
		{ DeusExOnly, "Window", "ConvertScriptString", 1469, Self<const Str&, Str&> },
		{ DeusExOnly, "Window", "ChangeStyle", 1493, Self<> },
		{ DeusExOnly, "Window", "GetGC", 1485, Self<UObject*&> },
		{ DeusExOnly, "Window", "ReleaseGC", 1486, Self<UObject*> },
		{ DeusExOnly, "Window", "PlaySound", 1473, Self<UObject*, std::optional<float>, std::optional<float>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "Window", "SetSoundVolume", 1474, Self<float> },
		{ DeusExOnly, "Window", "SetFocusSounds", 1495, Self<std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "Window", "SetVisibilitySounds", 1496, Self<std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "Window", "AddTimer", 1490, Self<float, std::optional<bool>, std::optional<int>, std::optional<NameString>, int&> },
		{ DeusExOnly, "Window", "RemoveTimer", 1491, Self<int> },
		{ DeusExOnly, "Window", "GetTickOffset", 1492, Self<float&> },
		{ DeusExOnly, "Window", "AddActorRef", 1497, Self<UObject*> },
		{ DeusExOnly, "Window", "RemoveActorRef", 1498, Self<UObject*> },
		{ DeusExOnly, "Window", "IsActorValid", 1499, Self<UObject*, BitfieldBool&> },

		{ DeusExOnly, "TextWindow", "SetText", 1550, Self<const Str&> },
		{ DeusExOnly, "TextWindow", "AppendText", 1551, Self<const Str&> },
		{ DeusExOnly, "TextWindow", "GetText", 1552, Self<Str&> },
		{ DeusExOnly, "TextWindow", "GetTextLength", 1553, Self<int&> },
		{ DeusExOnly, "TextWindow", "GetTextPart", 1554, Self<int, int, Str&, int&> },
		{ DeusExOnly, "TextWindow", "SetWordWrap", 1555, Self<bool> },
		{ DeusExOnly, "TextWindow", "SetTextAlignments", 1556, Self<uint8_t, uint8_t> },
		{ DeusExOnly, "TextWindow", "SetTextMargins", 1557, Self<float, float> },
		{ DeusExOnly, "TextWindow", "SetLines", 1558, Self<int, int> },
		{ DeusExOnly, "TextWindow", "SetMinLines", 1559, Self<int> },
		{ DeusExOnly, "TextWindow", "SetMaxLines", 1560, Self<int> },
		{ DeusExOnly, "TextWindow", "ResetLines", 1561, Self<> },
		{ DeusExOnly, "TextWindow", "SetMinWidth", 1562, Self<float> },
		{ DeusExOnly, "TextWindow", "ResetMinWidth", 1563, Self<> },
		{ DeusExOnly, "TextWindow", "EnableTextAsAccelerator", 1564, Self<std::optional<bool>> },

		{ DeusExOnly, "LargeTextWindow", "SetVerticalSpacing", 1860, Self<std::optional<float>> },

		{ DeusExOnly, "TextLogWindow", "AddLog", 1570, Self<const Str&, const Color&> },
		{ DeusExOnly, "TextLogWindow", "ClearLog", 1571, Self<> },
		{ DeusExOnly, "TextLogWindow", "SetTextTimeout", 1572, Self<float> },
		{ DeusExOnly, "TextLogWindow", "PauseLog", 1573, Self<bool> },

		{ DeusExOnly, "EditWindow", "InsertText", 1900, Self<std::optional<Str>, std::optional<bool>, std::optional<bool>, BitfieldBool&> },
		{ DeusExOnly, "EditWindow", "DeleteChar", 1901, Self<std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "EditWindow", "Copy", 1915, Self<> },
		{ DeusExOnly, "EditWindow", "Cut", 1916, Self<> },
		{ DeusExOnly, "EditWindow", "Paste", 1917, Self<> },
		{ DeusExOnly, "EditWindow", "ClearUndo", 1912, Self<> },
		{ DeusExOnly, "EditWindow", "Undo", 1910, Self<> },
		{ DeusExOnly, "EditWindow", "Redo", 1911, Self<> },
		{ DeusExOnly, "EditWindow", "SetMaxUndos", 1896, Self<int> },
		{ DeusExOnly, "EditWindow", "SetMaxSize", 1895, Self<int> },
		{ DeusExOnly, "EditWindow", "MoveInsertionPoint", 1880, Self<uint8_t, std::optional<bool>> },
		{ DeusExOnly, "EditWindow", "SetInsertionPoint", 1881, Self<int, std::optional<bool>> },
		{ DeusExOnly, "EditWindow", "GetInsertionPoint", 1882, Self<int&> },
		{ DeusExOnly, "EditWindow", "SetSelectedArea", 1883, Self<int, int> },
		{ DeusExOnly, "EditWindow", "GetSelectedArea", 1884, Self<int&, int&> },
		{ DeusExOnly, "EditWindow", "EnableEditing", 1885, Self<std::optional<bool>> },
		{ DeusExOnly, "EditWindow", "IsEditingEnabled", 1886, Self<BitfieldBool&> },
		{ DeusExOnly, "EditWindow", "EnableSingleLineEditing", 1887, Self<std::optional<bool>> },
		{ DeusExOnly, "EditWindow", "IsSingleLineEditingEnabled", 1888, Self<BitfieldBool&> },
		{ DeusExOnly, "EditWindow", "EnableUppercaseOnly", 1889, Self<std::optional<bool>> },
		{ DeusExOnly, "EditWindow", "ClearTextChangedFlag", 1890, Self<> },
		{ DeusExOnly, "EditWindow", "SetTextChangedFlag", 1891, Self<std::optional<bool>> },
		{ DeusExOnly, "EditWindow", "HasTextChanged", 1892, Self<BitfieldBool&> },
		{ DeusExOnly, "EditWindow", "SetInsertionPointBlinkRate", 1902, Self<std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "EditWindow", "SetInsertionPointTexture", 1905, Self<std::optional<UObject*>, std::optional<Color>> },
		{ DeusExOnly, "EditWindow", "SetInsertionPointType", 1906, Self<uint8_t, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "EditWindow", "SetSelectedAreaTexture", 1907, Self<std::optional<UObject*>, std::optional<Color>> },
		{ DeusExOnly, "EditWindow", "SetSelectedAreaTextColor", 1908, Self<std::optional<Color>> },
		{ DeusExOnly, "EditWindow", "SetEditCursor", 1909, Self<std::optional<UObject*>, std::optional<UObject*>, std::optional<Color>> },
		{ DeusExOnly, "EditWindow", "SetEditSounds", 1920, Self<std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "EditWindow", "PlayEditSound", 1921, Self<UObject*, std::optional<float>, std::optional<float>> },

		{ DeusExOnly, "ButtonWindow", "ActivateButton", 1590, Self<uint8_t> },
		{ DeusExOnly, "ButtonWindow", "SetActivateDelay", 1591, Self<std::optional<float>> },
		{ DeusExOnly, "ButtonWindow", "SetButtonTextures", 1592, Self<std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "ButtonWindow", "SetButtonColors", 1593, Self<std::optional<Color>, std::optional<Color>, std::optional<Color>, std::optional<Color>, std::optional<Color>, std::optional<Color>> },
		{ DeusExOnly, "ButtonWindow", "SetTextColors", 1594, Self<std::optional<Color>, std::optional<Color>, std::optional<Color>, std::optional<Color>, std::optional<Color>, std::optional<Color>> },
		{ DeusExOnly, "ButtonWindow", "EnableAutoRepeat", 1595, Self<std::optional<bool>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "ButtonWindow", "EnableRightMouseClick", 1596, Self<std::optional<bool>> },
		{ DeusExOnly, "ButtonWindow", "SetButtonSounds", 1597, Self<std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "ButtonWindow", "PressButton", 1598, Self<std::optional<uint8_t>> },

		{ DeusExOnly, "ToggleWindow", "ChangeToggle", 1610, Self<> },
		{ DeusExOnly, "ToggleWindow", "SetToggle", 1611, Self<bool> },
		{ DeusExOnly, "ToggleWindow", "GetToggle", 1612, Self<BitfieldBool&> },
		{ DeusExOnly, "ToggleWindow", "SetToggleSounds", 1613, Self<std::optional<UObject*>, std::optional<UObject*>> },

		{ DeusExOnly, "CheckboxWindow", "SetCheckboxTextures", 1840, Self<std::optional<UObject*>, std::optional<UObject*>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "CheckboxWindow", "SetCheckboxSpacing", 1841, Self<float> },
		{ DeusExOnly, "CheckboxWindow", "ShowCheckboxOnRightSide", 1842, Self<std::optional<bool>> },
		{ DeusExOnly, "CheckboxWindow", "SetCheckboxStyle", 1843, Self<uint8_t> },
		{ DeusExOnly, "CheckboxWindow", "SetCheckboxColor", 1844, Self<const Color&> },

		{ DeusExOnly, "ListWindow", "AddRow", 1730, Self<const Str&, std::optional<int>, int&> },
		{ DeusExOnly, "ListWindow", "ModifyRow", 1732, Self<int, const Str&> },
		{ DeusExOnly, "ListWindow", "DeleteRow", 1731, Self<int> },
		{ DeusExOnly, "ListWindow", "DeleteAllRows", 1733, Self<> },
		{ DeusExOnly, "ListWindow", "MoveRow", 1750, Self<uint8_t, std::optional<bool>, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "GetNumRows", 1740, Self<int&> },
		{ DeusExOnly, "ListWindow", "IndexToRowId", 1720, Self<int, int&> },
		{ DeusExOnly, "ListWindow", "RowIdToIndex", 1721, Self<int, int&> },
		{ DeusExOnly, "ListWindow", "SetRowClientInt", 1722, Self<int, int> },
		{ DeusExOnly, "ListWindow", "GetRowClientInt", 1723, Self<int, int&> },
		{ DeusExOnly, "ListWindow", "SetRowClientObject", 1724, Self<int, UObject*> },
		{ DeusExOnly, "ListWindow", "GetRowClientObject", 1725, Self<int, UObject*&> },
		{ DeusExOnly, "ListWindow", "SetField", 1734, Self<int, int, const Str&> },
		{ DeusExOnly, "ListWindow", "GetField", 1735, Self<int, int, Str&> },
		{ DeusExOnly, "ListWindow", "SetFieldValue", 1736, Self<int, int, float> },
		{ DeusExOnly, "ListWindow", "GetFieldValue", 1737, Self<int, int, float&> },
		{ DeusExOnly, "ListWindow", "SetDelimiter", 1803, Self<const Str&> },
		{ DeusExOnly, "ListWindow", "SelectRow", 1742, Self<int, std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "SelectAllRows", 1743, Self<std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "ToggleRowSelection", 1745, Self<int> },
		{ DeusExOnly, "ListWindow", "SetRow", 1751, Self<int, std::optional<bool>, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "SelectToRow", 1744, Self<int, std::optional<bool>, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "IsRowSelected", 1746, Self<int, BitfieldBool&> },
		{ DeusExOnly, "ListWindow", "GetNumSelectedRows", 1741, Self<int&> },
		{ DeusExOnly, "ListWindow", "GetSelectedRow", 1747, Self<int&> },
		{ DeusExOnly, "ListWindow", "EnableMultiSelect", 1794, Self<std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "IsMultiSelectEnabled", 1795, Self<BitfieldBool&> },
		{ DeusExOnly, "ListWindow", "SetFocusRow", 1755, Self<int, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "GetFocusRow", 1756, Self<int&> },
		{ DeusExOnly, "ListWindow", "ShowFocusRow", 1810, Self<> },
		{ DeusExOnly, "ListWindow", "GetPageSize", 1802, Self<int&> },
		{ DeusExOnly, "ListWindow", "EnableHotKeys", 1785, Self<std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "SetHotKeyColumn", 1786, Self<int> },
		{ DeusExOnly, "ListWindow", "SetNumColumns", 1760, Self<int> },
		{ DeusExOnly, "ListWindow", "GetNumColumns", 1761, Self<int&> },
		{ DeusExOnly, "ListWindow", "SetColumnTitle", 1765, Self<int, const Str&> },
		{ DeusExOnly, "ListWindow", "GetColumnTitle", 1766, Self<int, Str&> },
		{ DeusExOnly, "ListWindow", "SetColumnWidth", 1767, Self<int, float> },
		{ DeusExOnly, "ListWindow", "GetColumnWidth", 1768, Self<int, float&> },
		{ DeusExOnly, "ListWindow", "SetColumnAlignment", 1769, Self<int, uint8_t> },
		{ DeusExOnly, "ListWindow", "GetColumnAlignment", 1770, Self<int, uint8_t&> },
		{ DeusExOnly, "ListWindow", "SetColumnColor", 1771, Self<int, const Color&> },
		{ DeusExOnly, "ListWindow", "GetColumnColor", 1772, Self<int, Color&> },
		{ DeusExOnly, "ListWindow", "SetColumnFont", 1773, Self<int, UObject*> },
		{ DeusExOnly, "ListWindow", "GetColumnFont", 1774, Self<int, UObject*&> },
		{ DeusExOnly, "ListWindow", "SetColumnType", 1775, Self<int, uint8_t, std::optional<Str>> },
		{ DeusExOnly, "ListWindow", "GetColumnType", 1776, Self<int, uint8_t&> },
		{ DeusExOnly, "ListWindow", "HideColumn", 1777, Self<int, std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "IsColumnHidden", 1778, Self<int, BitfieldBool&> },
		{ DeusExOnly, "ListWindow", "ResizeColumns", 1762, Self<std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "EnableAutoExpandColumns", 1792, Self<std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "IsAutoExpandColumnsEnabled", 1793, Self<BitfieldBool&> },
		{ DeusExOnly, "ListWindow", "SetSortColumn", 1780, Self<int, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "AddSortColumn", 1781, Self<int, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "RemoveSortColumn", 1782, Self<int> },
		{ DeusExOnly, "ListWindow", "ResetSortColumns", 1783, Self<std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "Sort", 1784, Self<> },
		{ DeusExOnly, "ListWindow", "EnableAutoSort", 1790, Self<std::optional<bool>> },
		{ DeusExOnly, "ListWindow", "IsAutoSortEnabled", 1791, Self<BitfieldBool&> },
		{ DeusExOnly, "ListWindow", "SetFieldMargins", 1800, Self<float, float> },
		{ DeusExOnly, "ListWindow", "GetFieldMargins", 1801, Self<float&, float&> },
		{ DeusExOnly, "ListWindow", "SetHighlightTextColor", 1804, Self<const Color&> },
		{ DeusExOnly, "ListWindow", "SetHighlightTexture", 1805, Self<UObject*> },
		{ DeusExOnly, "ListWindow", "SetHighlightColor", 1806, Self<const Color&> },
		{ DeusExOnly, "ListWindow", "SetFocusTexture", 1807, Self<UObject*> },
		{ DeusExOnly, "ListWindow", "SetFocusColor", 1808, Self<const Color&> },
		{ DeusExOnly, "ListWindow", "SetFocusThickness", 1809, Self<float> },
		{ DeusExOnly, "ListWindow", "SetListSounds", 1811, Self<std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "ListWindow", "PlayListSound", 1812, Self<UObject*, std::optional<float>, std::optional<float>> },

		{ DeusExOnly, "ComputerWindow", "Print", 1987, Self<const Str&, std::optional<bool>> },
		{ DeusExOnly, "ComputerWindow", "PrintLn", 1988, Self<> },
		{ DeusExOnly, "ComputerWindow", "ClearScreen", 1985, Self<> },
		{ DeusExOnly, "ComputerWindow", "ClearLine", 1986, Self<int> },
		{ DeusExOnly, "ComputerWindow", "PrintGraphic", 1991, Self<UObject*, int, int, std::optional<int>, std::optional<int>, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ComputerWindow", "GetChar", 1990, Self<const Str&, std::optional<bool>> },
		{ DeusExOnly, "ComputerWindow", "GetInput", 1989, Self<int, const Str&, std::optional<Str>, std::optional<Str>> },
		{ DeusExOnly, "ComputerWindow", "IsBufferFlushed", 1994, Self<BitfieldBool&> },
		{ DeusExOnly, "ComputerWindow", "EnableWordWrap", 2001, Self<std::optional<bool>> },
		{ DeusExOnly, "ComputerWindow", "FadeOutText", 2002, Self<std::optional<float>> },
		{ DeusExOnly, "ComputerWindow", "SetTextSize", 1971, Self<int, int> },
		{ DeusExOnly, "ComputerWindow", "SetTextWindowPosition", 1972, Self<int, int> },
		{ DeusExOnly, "ComputerWindow", "SetTextFont", 1973, Self<UObject*, int, int, const Color&> },
		{ DeusExOnly, "ComputerWindow", "SetFontColor", 1974, Self<const Color&> },
		{ DeusExOnly, "ComputerWindow", "SetTextPosition", 1993, Self<int, int> },
		{ DeusExOnly, "ComputerWindow", "SetBackgroundTextures", 1970, Self<UObject*, UObject*, UObject*, UObject*, UObject*, UObject*> },
		{ DeusExOnly, "ComputerWindow", "SetCursorTexture", 1977, Self<UObject*, std::optional<int>, std::optional<int>> },
		{ DeusExOnly, "ComputerWindow", "SetCursorColor", 1978, Self<const Color&> },
		{ DeusExOnly, "ComputerWindow", "SetCursorBlinkSpeed", 1979, Self<float> },
		{ DeusExOnly, "ComputerWindow", "ShowTextCursor", 1980, Self<std::optional<bool>> },
		{ DeusExOnly, "ComputerWindow", "SetTextTiming", 1975, Self<float> },
		{ DeusExOnly, "ComputerWindow", "SetFadeSpeed", 1976, Self<float> },
		{ DeusExOnly, "ComputerWindow", "Pause", 1995, Self<std::optional<float>> },
		{ DeusExOnly, "ComputerWindow", "Resume", 1996, Self<> },
		{ DeusExOnly, "ComputerWindow", "IsPaused", 1997, Self<BitfieldBool&> },
		{ DeusExOnly, "ComputerWindow", "SetThrottle", 1998, Self<float> },
		{ DeusExOnly, "ComputerWindow", "GetThrottle", 1999, Self<float&> },
		{ DeusExOnly, "ComputerWindow", "ResetThrottle", 2000, Self<> },
		{ DeusExOnly, "ComputerWindow", "SetTextSound", 1981, Self<UObject*> },
		{ DeusExOnly, "ComputerWindow", "SetTypingSound", 1982, Self<UObject*> },
		{ DeusExOnly, "ComputerWindow", "SetComputerSoundVolume", 1983, Self<float> },
		{ DeusExOnly, "ComputerWindow", "SetTypingSoundVolume", 1984, Self<float> },
		{ DeusExOnly, "ComputerWindow", "PlaySoundLater", 1992, Self<UObject*> },

		{ DeusExOnly, "ViewportWindow", "SetViewportActor", 1940, Self<std::optional<UObject*>, std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ViewportWindow", "SetViewportLocation", 1941, Self<const vec3&, std::optional<bool>> },
		{ DeusExOnly, "ViewportWindow", "SetWatchActor", 1942, Self<std::optional<UObject*>, std::optional<bool>> },
		{ DeusExOnly, "ViewportWindow", "SetRotation", 1943, Self<std::optional<Rotator>> },
		{ DeusExOnly, "ViewportWindow", "EnableViewport", 1945, Self<std::optional<bool>> },
		{ DeusExOnly, "ViewportWindow", "SetFOVAngle", 1946, Self<std::optional<float>> },
		{ DeusExOnly, "ViewportWindow", "ShowViewportActor", 1947, Self<std::optional<bool>> },
		{ DeusExOnly, "ViewportWindow", "ShowWeapons", 1948, Self<std::optional<bool>> },
		{ DeusExOnly, "ViewportWindow", "SetRelativeLocation", 1950, Self<std::optional<vec3>> },
		{ DeusExOnly, "ViewportWindow", "SetRelativeRotation", 1951, Self<std::optional<Rotator>> },
		{ DeusExOnly, "ViewportWindow", "SetDefaultTexture", 1955, Self<std::optional<UObject*>, std::optional<Color>> },
		{ DeusExOnly, "ViewportWindow", "ClearZBuffer", 1956, Self<std::optional<bool>> },

		{ DeusExOnly, "TileWindow", "SetMargins", 1535, Self<float, float> },
		{ DeusExOnly, "TileWindow", "SetOrientation", 1536, Self<uint8_t> },
		{ DeusExOnly, "TileWindow", "SetDirections", 1537, Self<uint8_t, uint8_t> },
		{ DeusExOnly, "TileWindow", "SetOrder", 1538, Self<uint8_t> },
		{ DeusExOnly, "TileWindow", "SetMinorSpacing", 1539, Self<float> },
		{ DeusExOnly, "TileWindow", "SetMajorSpacing", 1540, Self<float> },
		{ DeusExOnly, "TileWindow", "SetChildAlignments", 1541, Self<uint8_t, uint8_t> },
		{ DeusExOnly, "TileWindow", "EnableWrapping", 1542, Self<bool> },
		{ DeusExOnly, "TileWindow", "FillParent", 1543, Self<bool> },
		{ DeusExOnly, "TileWindow", "MakeWidthsEqual", 1544, Self<bool> },
		{ DeusExOnly, "TileWindow", "MakeHeightsEqual", 1545, Self<bool> },

		{ DeusExOnly, "ClipWindow", "SetChildPosition", 1680, Self<int, int> },
		{ DeusExOnly, "ClipWindow", "GetChildPosition", 1681, Self<int&, int&> },
		{ DeusExOnly, "ClipWindow", "SetUnitSize", 1682, Self<int, int> },
		{ DeusExOnly, "ClipWindow", "SetUnitWidth", 1683, Self<int> },
		{ DeusExOnly, "ClipWindow", "SetUnitHeight", 1684, Self<int> },
		{ DeusExOnly, "ClipWindow", "ResetUnitSize", 1685, Self<> },
		{ DeusExOnly, "ClipWindow", "ResetUnitWidth", 1686, Self<> },
		{ DeusExOnly, "ClipWindow", "ResetUnitHeight", 1687, Self<> },
		{ DeusExOnly, "ClipWindow", "GetUnitSize", 1688, Self<int&, int&, int&, int&> },
		{ DeusExOnly, "ClipWindow", "ForceChildSize", 1689, Self<std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ClipWindow", "EnableSnapToUnits", 1690, Self<std::optional<bool>> },
		{ DeusExOnly, "ClipWindow", "GetChild", 1691, Self<UObject*&> },

		{ DeusExOnly, "ScrollAreaWindow", "EnableScrolling", 1700, Self<std::optional<bool>, std::optional<bool>> },
		{ DeusExOnly, "ScrollAreaWindow", "SetScrollbarDistance", 1701, Self<float> },
		{ DeusExOnly, "ScrollAreaWindow", "SetAreaMargins", 1702, Self<float, float> },
		{ DeusExOnly, "ScrollAreaWindow", "AutoHideScrollbars", 1703, Self<std::optional<bool>> },

		{ DeusExOnly, "BorderWindow", "SetBorders", 1530, Self<std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "BorderWindow", "SetBorderMargins", 1531, Self<std::optional<float>, std::optional<float>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "BorderWindow", "BaseMarginsFromBorder", 1532, Self<std::optional<bool>> },
		{ DeusExOnly, "BorderWindow", "EnableResizing", 1533, Self<std::optional<bool>> },
		{ DeusExOnly, "BorderWindow", "SetMoveCursors", 1534, Self<std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>> },

		{ DeusExOnly, "ScaleWindow", "SetNumTicks", 1636, Self<int> },
		{ DeusExOnly, "ScaleWindow", "GetNumTicks", 1637, Self<int&> },
		{ DeusExOnly, "ScaleWindow", "SetThumbSpan", 1638, Self<std::optional<int>> },
		{ DeusExOnly, "ScaleWindow", "GetThumbSpan", 1639, Self<int&> },
		{ DeusExOnly, "ScaleWindow", "SetTickPosition", 1640, Self<int> },
		{ DeusExOnly, "ScaleWindow", "GetTickPosition", 1641, Self<int&> },
		{ DeusExOnly, "ScaleWindow", "SetValueRange", 1642, Self<float, float> },
		{ DeusExOnly, "ScaleWindow", "SetValue", 1643, Self<float> },
		{ DeusExOnly, "ScaleWindow", "GetValue", 1644, Self<float&> },
		{ DeusExOnly, "ScaleWindow", "GetValues", 1645, Self<float&, float&> },
		{ DeusExOnly, "ScaleWindow", "SetValueFormat", 1646, Self<const Str&> },
		{ DeusExOnly, "ScaleWindow", "GetValueString", 1647, Self<Str&> },
		{ DeusExOnly, "ScaleWindow", "SetEnumeration", 1648, Self<int, const Str&> },
		{ DeusExOnly, "ScaleWindow", "ClearAllEnumerations", 1649, Self<> },
		{ DeusExOnly, "ScaleWindow", "MoveThumb", 1650, Self<uint8_t> },
		{ DeusExOnly, "ScaleWindow", "SetThumbStep", 1651, Self<int> },
		{ DeusExOnly, "ScaleWindow", "SetScaleOrientation", 1620, Self<uint8_t> },
		{ DeusExOnly, "ScaleWindow", "SetScaleTexture", 1621, Self<UObject*, std::optional<float>, std::optional<float>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "ScaleWindow", "SetThumbTexture", 1622, Self<UObject*, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "ScaleWindow", "SetTickTexture", 1623, Self<UObject*, std::optional<bool>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "ScaleWindow", "SetThumbCaps", 1624, Self<UObject*, UObject*, std::optional<float>, std::optional<float>, std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "ScaleWindow", "EnableStretchedScale", 1625, Self<std::optional<bool>> },
		{ DeusExOnly, "ScaleWindow", "SetBorderPattern", 1626, Self<UObject*> },
		{ DeusExOnly, "ScaleWindow", "SetScaleBorder", 1627, Self<std::optional<float>, std::optional<Color>> },
		{ DeusExOnly, "ScaleWindow", "SetThumbBorder", 1628, Self<std::optional<float>, std::optional<Color>> },
		{ DeusExOnly, "ScaleWindow", "SetScaleStyle", 1629, Self<uint8_t> },
		{ DeusExOnly, "ScaleWindow", "SetThumbStyle", 1630, Self<uint8_t> },
		{ DeusExOnly, "ScaleWindow", "SetTickStyle", 1631, Self<uint8_t> },
		{ DeusExOnly, "ScaleWindow", "SetScaleColor", 1632, Self<const Color&> },
		{ DeusExOnly, "ScaleWindow", "SetThumbColor", 1633, Self<const Color&> },
		{ DeusExOnly, "ScaleWindow", "SetTickColor", 1634, Self<const Color&> },
		{ DeusExOnly, "ScaleWindow", "SetScaleMargins", 1635, Self<std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "ScaleWindow", "SetScaleSounds", 1652, Self<std::optional<UObject*>, std::optional<UObject*>, std::optional<UObject*>> },
		{ DeusExOnly, "ScaleWindow", "PlayScaleSound", 1653, Self<UObject*, std::optional<float>, std::optional<float>> },

		{ DeusExOnly, "ScaleManagerWindow", "SetScaleButtons", 1660, Self<UObject*, UObject*> },
		{ DeusExOnly, "ScaleManagerWindow", "SetValueField", 1661, Self<UObject*> },
		{ DeusExOnly, "ScaleManagerWindow", "SetScale", 1662, Self<UObject*> },
		{ DeusExOnly, "ScaleManagerWindow", "SetManagerOrientation", 1663, Self<uint8_t> },
		{ DeusExOnly, "ScaleManagerWindow", "StretchScaleField", 1664, Self<std::optional<bool>> },
		{ DeusExOnly, "ScaleManagerWindow", "StretchValueField", 1665, Self<std::optional<bool>> },
		{ DeusExOnly, "ScaleManagerWindow", "SetManagerMargins", 1666, Self<std::optional<float>, std::optional<float>> },
		{ DeusExOnly, "ScaleManagerWindow", "SetMarginSpacing", 1667, Self<std::optional<float>> },
		{ DeusExOnly, "ScaleManagerWindow", "SetManagerAlignments", 1668, Self<uint8_t, uint8_t> },

		{ DeusExOnly, "TimeDemo", "CloseFile", 0, Self<> },
		{ DeusExOnly, "TimeDemo", "OpenFile", 0, Self<> },
		{ DeusExOnly, "TimeDemo", "WriteToFile", 0, Self<const Str&> },
	};

	// One game to start in a child process. It is filled by position like Row: the two strings can
	// be swapped without a compile error, and so can the two versions. The strings are literals,
	// so copying a case copies pointers that stay valid for the whole run.
	struct GameCase
	{
		// Becomes the last part of the test name. GoogleTest accepts only ASCII letters, digits
		// and underscores there and wants each name once, so this cannot simply repeat GameName:
		// "DeusEx " with its blank would be rejected, and its label spells the blank out in words.
		const char* Label;
		// Handed to the registration exactly as written, including case and trailing blanks; those
		// differences are what two of the cases are about.
		const char* GameName;
		// Passed on to RegisterGameNatives together with the build version. The checks below never
		// read either number, so a version influences the result only through what gets
		// registered.
		int32_t EngineVersion;
		// Differs from the engine version in the Deus Ex cases (500 and 1112) and equals it for
		// UnrealTournament (436 and 436).
		int32_t BuildVersion;
	};

	// Returns the problems as text, one per line, or an empty string when registration matches the
	// table. It goes from the table to the registry first, which finds missing, misplaced and
	// mistyped natives, and then counts in the other direction, which finds natives the table does
	// not know. It must run once in a fresh process: natives left from an earlier game would be
	// found by the lookups and included in the counts.
	std::string CheckRegistration(const GameCase& c)
	{
		// A non-empty result is the reason why registration failed. Returning at once keeps that
		// reason readable; carrying on would add a line for each expected row that was never
		// registered and bury the cause.
		if (std::string failure = RegisterGameNatives(c.GameName, c.EngineVersion, c.BuildVersion); !failure.empty())
			return failure;
		// Read only after registration has succeeded. The expectations below follow the launch
		// info that is actually in force, not the name in the test case.
		const GameLaunchInfo& info = GameLaunchInfo::Running();

		// Decided once and used for both the total and the by-name count, so the two cannot
		// disagree about which game is running. When it is false, only rows marked EveryGame
		// remain expected.
		bool deusEx = info.GameName == "DeusEx";
		// Collects findings instead of stopping at the first, so a single run of the child lists
		// all rows that need attention.
		std::ostringstream problems;
		// A set, because a class has many rows but must add its registrations to the count only
		// once. Its count() gives 0 or 1 for a class name, which the loops below add up directly.
		std::set<NameString> classes;
		// Number of rows that should exist in this game. For "DeusEx" that is the size of the
		// whole table.
		size_t expectedCount = 0;
		// The first direction: each row is looked up on its own, and the same pass gathers the
		// class set and the expected total that the counts after the loop depend on.
		for (const Row& row : Rows)
		{
			// Done for unexpected rows as well. In UnrealTournament the class Window is therefore
			// still counted, and a stray native under it shows up as a surplus even if its
			// function or index has no row here.
			classes.insert(NameString(row.Class));
			// A row marked EveryGame passes by the first operand; a DeusExOnly row depends on the
			// name of the running game.
			bool expected = row.In == EveryGame || deusEx;
			// Adding the bool adds 1 for an expected row and 0 for the others.
			expectedCount += expected;
			// An empty invoker is the answer for "not found", and the tests below use its
			// conversion to bool for that. Nothing registers natives inside this loop, so holding
			// a reference instead of a copy is enough.
			const NativeFuncInvoker& found = NativeFunctions::FindImplementation(NameString(row.Class), NameString(row.Function), row.Index);
			// Names the row in a message, for example "FlagBase.SetBool 1100"; a native registered
			// by name ends in 0.
			std::string what = std::string(row.Class) + "." + row.Function + " " + std::to_string(row.Index);
			// The order of the three branches matters. Missing and unwanted natives are dealt with
			// first, so the type comparison is reached with a non-empty invoker only if the row is
			// expected. A row that is neither expected nor found falls through all three without a
			// message. The last branch catches a native whose class, name and index are right but
			// whose parameters differ, for example std::optional<int> in the row against a plain
			// int in the registration.
			if (expected && !found)
				problems << what << ": not registered\n";
			else if (!expected && found)
				problems << what << ": registered, but not for this game\n";
			else if (found && found.target_type() != row.Args())
				problems << what << ": registered with another argument list or form\n";
		}
		// Nothing else under these classes, by index or by name.
		size_t registered = 0;
		// The second direction: walks over what was registered and counts the entries whose class
		// occurs in the table. Classes without a row add 0, so groups outside this table do not
		// disturb the total.
		for (const NativeRegistration& r : NativeFunctions::Registrations())
			registered += classes.count(r.ClassName);
		// With the rows already checked one by one, a higher number here points to a native
		// without a row. If one Window function were added without extending the table, registered
		// would be expectedCount + 1. A lower number can come from a missing native, which also
		// has its own line above, or from a duplicate row. The message gives totals only, so
		// finding the surplus native means comparing the class's registrations with its rows.
		if (registered != expectedCount)
			problems << registered << " registrations of these classes, " << expectedCount << " rows\n";
		// Natives by name live in a table of their own, so they get a count of their own. The
		// total above includes the rows with index 0 too, but cannot tell in which of the two ways
		// a native was registered.
		size_t byName = 0;
		// Only the class part of the key is compared; the invoker stored with it is not examined,
		// as the row lookup has already compared its type.
		for (const auto& [key, invoker] : NativeFunctions::NativesByName())
			byName += classes.count(key.ClassName);
		// Counted in a second pass over the rows, under the same rule for the game as
		// expectedCount but limited to index 0.
		size_t expectedByName = 0;
		// The comparison yields 0 or 1, so this counts the matching rows. In Deus Ex they are the
		// three TimeDemo functions CloseFile, OpenFile and WriteToFile, which makes 3; for
		// UnrealTournament the result is 0.
		for (const Row& row : Rows)
			expectedByName += row.Index == 0 && (row.In == EveryGame || deusEx);
		// Fails, for instance, when a native with a number in its row also appears under its name,
		// or when a fourth TimeDemo function is registered by name without a row.
		if (byName != expectedByName)
			problems << byName << " by-name natives of these classes, " << expectedByName << " rows\n";
		// Empty when no check wrote anything, which is how the caller recognises success.
		return problems.str();
	}

	// The statement the child process runs. It turns the text of CheckRegistration into the end of
	// the process, because a child cannot hand a string or a failed expectation back to the parent
	// test. The attribute holds only as long as ExitWithProblems does not return: coming back from
	// a noreturn function is undefined behaviour.
	[[noreturn]] void ExitWithRegistrationCheck(const GameCase& c)
	{
		// The whole check finishes before the exit starts, so its local objects are already
		// destroyed by then; only the returned text is still alive.
		ExitWithProblems(CheckRegistration(c));
	}

	// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the
	// namespace of GameCase. Without it a parameter would be printed as its raw bytes, which
	// include the values of string pointers and can therefore change from one run to the next.
	void PrintTo(const GameCase& c, std::ostream* out)
	{
		*out << c.Label;
	}

	// The first three cases share the versions 500 and 1112 and differ only in the name, so a
	// different outcome among them comes from how the name is treated: other case, or a trailing
	// blank. UnrealTournament is the case of a different game. From this line on the plain name
	// Games means this array and hides the enum; code below that needs the enum would have to
	// write "enum Games".
	const GameCase Games[] = {
		{ "DeusEx", "DeusEx", 500, 1112 },
		{ "LowerCaseDeusEx", "deusex", 500, 1112 },
		{ "DeusExWithTrailingBlank", "DeusEx ", 500, 1112 },
		{ "UnrealTournament", "UnrealTournament", 436, 436 },
	};
}

// The fixture only carries the parameter type. It has no set-up, because whatever is prepared in
// the parent is not what the check looks at: registration happens inside the child. GoogleTest
// does not allow plain TEST cases in a suite that uses a fixture class, which is why the group
// test below has a suite name of its own.
class DeusExNativeRegistration : public testing::TestWithParam<GameCase>
{
};

// Runs once for each entry of the case array. The parent only waits for the child and judges how
// it ended, so one case cannot leave registered natives behind for the next.
TEST_P(DeusExNativeRegistration, RegistersTheRowsOfItsGame)
{
	// With this style GoogleTest starts the test program again for the child instead of continuing
	// from a copy of the current process. The child so begins without natives that other tests in
	// the same program may have registered. It has to be set before EXPECT_EXIT, and each test
	// sets it for itself, since GoogleTest restores its flags after a test.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The first argument is executed in the child only; the parent requires a normal exit with
	// code 0. A crash during registration or an exit with another code both fail the test. Since
	// this is an EXPECT on a separate process, the registration tables of the parent stay as they
	// were.
	EXPECT_EXIT(ExitWithRegistrationCheck(GetParam()), testing::ExitedWithCode(0), "");
}

// The first argument is only a name prefix for the tests, not a use of the array; the array is the
// one given to ValuesIn. The lambda replaces the default numbering by the label, so the second
// case is called Games/DeusExNativeRegistration.RegistersTheRowsOfItsGame/LowerCaseDeusEx and can
// be selected by that name in a filter.
INSTANTIATE_TEST_SUITE_P(Games, DeusExNativeRegistration, testing::ValuesIn(Games),
	[](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.Label); });

// The 40 Deus Ex groups come in one fixed order after the internet-link groups, and only for "DeusEx".
TEST(DeusExNativeGroups, AreRegisteredInTheirOrderForDeusExOnly)
{
	// The sequence is part of the expectation, as the vectors are compared element by element:
	// moving, adding or removing a group means changing this list too. It is not alphabetical
	// throughout; PlayerPawnExt, for example, stands between ScriptedPawn and BorderWindow. The
	// first entry has a second role, because its position in the real list marks where the block
	// starts. The list names groups, not classes with rows: ConEvent is here although the table
	// above has no row for it.
	const std::vector<std::string> deusExGroups = { "DebugInfo", "DeusExDecoration", "DeusExPlayer", "DeusExSaveInfo", "DumpLocation",
		"GameDirectory", "ParticleIterator", "ScriptedPawn", "PlayerPawnExt", "BorderWindow", "ButtonWindow", "CheckboxWindow", "ClipWindow",
		"ComputerWindow", "ConEvent", "ConEventRandomLabel", "Conversation", "DeusExTextParser", "EditWindow", "ExtensionObject",
		"ExtString", "FlagBase", "GC", "LargeTextWindow", "ListWindow", "ModalWindow", "RadioBoxWindow", "RootWindow",
		"ScaleManagerWindow", "ScaleWindow", "ScrollAreaWindow", "TextLogWindow", "TextWindow", "TileWindow", "TimeDemo",
		"ToggleWindow", "ViewportWindow", "WebRequest", "WebResponse", "Window" };
	// Looked for as one unbroken run in this order, so another group between TcpLink and UdpLink
	// would count as not found.
	const std::vector<std::string> linkGroups = { "InternetLink", "TcpLink", "UdpLink" };

	// The same four names as in the registration cases, but all in one process: asking for the
	// list of groups does not register them, so there is nothing to keep apart.
	for (const char* name : { "DeusEx", "deusex", "DeusEx ", "UnrealTournament" })
	{
		// Adds the name to each failure message inside the loop body; otherwise a failed
		// expectation would not say which of the four games it belongs to.
		SCOPED_TRACE(name);
		// Created anew for each name, so nothing carries over from the game before. Only the name
		// and the two versions are set; the other fields keep their defaults.
		GameLaunchInfo info;
		info.GameName = name;
		// Both versions get the same number: 436 for UnrealTournament and 500 for the three
		// spellings of Deus Ex. The build number is thus not the 1112 of the registration cases,
		// and the expected groups are the same as they would be there.
		info.EngineVersion = info.BuildVersion = std::string(name) == "UnrealTournament" ? 436 : 500;
		// Only the class names are kept, in the order in which the groups are delivered, so the
		// standard algorithms can compare them with the string lists above.
		std::vector<std::string> groups;
		// The folder is passed as a fixed path that is not meant to exist, so the list has to come
		// from the launch info and cannot depend on files of an installed game.
		for (const NativeGroup& group : GameNativeGroups(info, std::filesystem::path("/nonexistent/System")))
			groups.push_back(group.ClassName);

		// Yields the position of InternetLink at the start of the run, or groups.end() if the
		// three names do not follow one another.
		auto links = std::search(groups.begin(), groups.end(), linkGroups.begin(), linkGroups.end());
		// Checked before the Deus Ex branch, so the link groups are demanded for all four names. A
		// failure here does not stop the loop; the remaining checks still report.
		EXPECT_NE(links, groups.end());
		// DebugInfo opens the Deus Ex block, so its position stands for the position of the whole
		// block.
		auto first = std::find(groups.begin(), groups.end(), deusExGroups.front());
		// Compares the exact name: "deusex" and "DeusEx " take this branch just like
		// UnrealTournament, although they carry the Deus Ex version number. The version alone must
		// not bring in the groups.
		if (std::string(name) != "DeusEx")
		{
			// The absence of the opening group is the sign that the Deus Ex groups were not added
			// for this name.
			EXPECT_EQ(first, groups.end());
			// Goes on to the next name, since the position and order checks below need a block
			// that was found.
			continue;
		}
		// An ASSERT rather than an EXPECT, because the lines below use the position as the start
		// of a block. If DebugInfo is missing, the test ends here instead of reading from the end
		// of the list.
		ASSERT_NE(first, groups.end());
		// Compares two positions in the same vector. The links form a run of three that does not
		// contain DebugInfo, so lying behind its first element means lying behind all of it: with
		// InternetLink at position 10, the block can begin at 13 at the earliest. If the links
		// were not found, their position is the end of the list and this expectation fails as
		// well.
		EXPECT_GT(first, links);
		// Takes as many names as the expected list has, starting at DebugInfo, and compares them
		// in order. A foreign group inside the block shifts the names after it and fails the
		// comparison, while groups that follow the block are not looked at.
		EXPECT_EQ(std::vector<std::string>(first, std::min(first + std::ptrdiff_t(deusExGroups.size()), groups.end())), deusExGroups);
	}
}
