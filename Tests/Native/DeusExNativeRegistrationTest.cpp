/*
 * Checks the native functions registered for a game against a table of expected rows. Each
 * GameCase runs in a death-test child: CheckRegistration registers the natives, looks up every
 * row, then compares totals so that a native without a row shows up too. The collected problem
 * text goes to ExitWithProblems, and the parent expects exit code 0. The rows carry their argument
 * lists as types, which are compared with the type of the callable that was registered. A last
 * test looks only at the names and order of the groups that PackageManager returns for several
 * game names.
 */
#include "Launcher/GameLaunchInfo.h"
#include "Package/PackageManager.h"
#include "VM/NativeFunc.h"
#include "Utils/Color.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"
#include "VM/NativeFuncBinders.h"

#include "NativeTestSupport.h"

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
	// Builds an invoker around a null function pointer just to learn its type; it is never called.
	// The cast spells out the full parameter list, with UObject* for the object in front. This
	// relies on the binder's callable having a type that depends on the argument list and not on
	// the function bound, so the null pointer here and a real native with the same list give equal
	// type_info. The static is built once per argument list.
	template<typename... Args>
	const std::type_info& SelfInvoker()
	{
		static const NativeFuncInvoker invoker = NativeBinding::WithObject<Args...>(static_cast<void (*)(UObject*, Args...)>(nullptr));
		return invoker.target_type();
	}
	// Lets a table row name a signature as a plain function pointer, which is a constant, while
	// the type_info itself is worked out only when the pointer is called. Self<int, Str&>, for
	// example, stands for void(UObject*, int, Str&). Constness and references count: Self<const
	// Str&> and Self<Str&> are different signatures.
	template<typename... Args> constexpr Signature Self = &SelfInvoker<Args...>;

	// Tells for which games a row is expected. The same row still matters for the other games,
	// where finding it registered is reported as a problem.
	enum Games
	{
		DeusExOnly,
		EveryGame, // the internet-link groups
	};

	// One expected native. Class, Function and Index together are the key for the lookup, and Args
	// is called to get the type to compare with.
	struct Row
	{
		Games In;
		const char* Class;
		const char* Function;
		// The value also decides the totals: a row with 0 is counted among the by-name natives as
		// well as among all registrations.
		int Index; // 0: by name
		Signature Args;
	};

	// The order of the rows is free, since each one is looked up by its key. Listing a class here
	// claims all of its natives: once one row names a class, any registration of that class
	// without a row makes the totals differ. A row entered twice does so too, as it raises the
	// expected count without a second registration. In the signatures a bool passed in is a plain
	// bool, while one passed by reference is BitfieldBool&.
	const Row Rows[] = {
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

		{ DeusExOnly, "TimeDemo", "CloseFile", 0, Self<> },
		{ DeusExOnly, "TimeDemo", "OpenFile", 0, Self<> },
		{ DeusExOnly, "TimeDemo", "WriteToFile", 0, Self<const Str&> },
	};

	// One game start to try. The name and the two versions are handed to RegisterGameNatives
	// unchanged, so the spelling of GameName, including letter case and blanks, is part of the
	// case.
	struct GameCase
	{
		// Becomes part of the test name, where googletest accepts only letters, digits and
		// underscores and wants no duplicates. That is why the game name "DeusEx " is labelled in
		// words.
		const char* Label;
		const char* GameName;
		int32_t EngineVersion;
		int32_t BuildVersion;
	};

	// Meant to run once per process, because the registry it fills is shared by the whole process.
	// It returns the problems as text, one per line, and an empty string when everything matches.
	// Mismatches are gathered instead of stopping at the first, so one run lists every row that
	// needs attention.
	std::string CheckRegistration(const GameCase& c)
	{
		// If registration itself fails, comparing the tables would only bury the cause under a
		// line for each row, so the failure text is returned alone.
		if (std::string failure = RegisterGameNatives(c.GameName, c.EngineVersion, c.BuildVersion); !failure.empty())
			return failure;
		// The expectations follow the launch info the program is running with, and not the name in
		// the test case.
		const GameLaunchInfo& info = GameLaunchInfo::Running();

		// Any other name leaves the DeusExOnly rows unexpected, so they add nothing to the totals
		// and must not be found.
		bool deusEx = info.GameName == "DeusEx";
		std::ostringstream problems;
		// Filled from every row, also from those not expected for this game. Under
		// UnrealTournament a stray native of "Window" is therefore still counted and reported. A
		// class without a row, such as DeusExPlayer, stays outside both counts.
		std::set<NameString> classes;
		size_t expectedCount = 0;
		for (const Row& row : Rows)
		{
			classes.insert(NameString(row.Class));
			bool expected = row.In == EveryGame || deusEx;
			// The bool adds 1 or 0, so only rows that apply to this game are counted.
			expectedCount += expected;
			// An invoker that is empty, and so tests false, means that nothing is registered under
			// this key.
			const NativeFuncInvoker& found = NativeFunctions::FindImplementation(NameString(row.Class), NameString(row.Function), row.Index);
			// Identifies the row in a message, for example "Window.SetPos 1432".
			std::string what = std::string(row.Class) + "." + row.Function + " " + std::to_string(row.Index);
			// Of the four combinations, not expected and not found is the correct silent one. The
			// last branch is reached only when the native is both expected and found, so the type
			// comparison never looks at an empty invoker.
			if (expected && !found)
				problems << what << ": not registered\n";
			else if (!expected && found)
				problems << what << ": registered, but not for this game\n";
			else if (found && found.target_type() != row.Args())
				problems << what << ": registered with another argument list or form\n";
		}
		// Nothing else under these classes, by index or by name.
		size_t registered = 0;
		// The loop over the rows cannot notice a native that no row names; the total can. The set
		// holds each class once, so count gives 1 for a registration of a listed class and 0 for
		// others. By-name natives have to appear in this list too, since expectedCount includes
		// the rows with index 0.
		for (const NativeRegistration& r : NativeFunctions::Registrations())
			registered += classes.count(r.ClassName);
		if (registered != expectedCount)
			problems << registered << " registrations of these classes, " << expectedCount << " rows\n";
		size_t byName = 0;
		// By-name natives are also kept in a table of their own, keyed by class and function.
		// Checking it separately catches one that is listed there although its row has an index.
		for (const auto& [key, invoker] : NativeFunctions::NativesByName())
			byName += classes.count(key.ClassName);
		size_t expectedByName = 0;
		// Under DeusEx the three TimeDemo rows, which have index 0, make this 3; a game without
		// the Deus Ex rows expects 0.
		for (const Row& row : Rows)
			expectedByName += row.Index == 0 && (row.In == EveryGame || deusEx);
		if (byName != expectedByName)
			problems << byName << " by-name natives of these classes, " << expectedByName << " rows\n";
		return problems.str();
	}

	// EXPECT_EXIT needs a statement that ends the process; if it returned, googletest would report
	// that the child failed to die. This wrapper turns the text from CheckRegistration into such
	// an end.
	[[noreturn]] void ExitWithRegistrationCheck(const GameCase& c)
	{
		ExitWithProblems(CheckRegistration(c));
	}

	// googletest finds this function through the namespace of GameCase, so it has to stay beside
	// the type. It makes failure messages show the label in place of the raw bytes of the struct.
	void PrintTo(const GameCase& c, std::ostream* out)
	{
		*out << c.Label;
	}

	// The three spellings of the Deus Ex name share the same versions, so a difference between
	// them can come only from the name. From here on the plain word Games means this array and
	// hides the enum of the same name; code below that needs the type would have to write "enum
	// Games".
	const GameCase Games[] = {
		{ "DeusEx", "DeusEx", 500, 1112 },
		{ "LowerCaseDeusEx", "deusex", 500, 1112 },
		{ "DeusExWithTrailingBlank", "DeusEx ", 500, 1112 },
		{ "UnrealTournament", "UnrealTournament", 436, 436 },
	};
}

// Adds no state of its own; it only ties the parameter type to the suite name used by TEST_P.
class DeusExNativeRegistration : public testing::TestWithParam<GameCase>
{
};

// Runs once per entry of the array. The registration happens in the child, so the registry of the
// parent process is not filled here and the cases cannot affect one another.
TEST_P(DeusExNativeRegistration, RegistersTheRowsOfItsGame)
{
	// In this style googletest starts the test program anew for the child and runs it up to the
	// EXPECT_EXIT, in place of a bare fork. The child thus begins with fresh statics and not with
	// what earlier tests left in the process. The flag goes back to its former value after the
	// test.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(ExitWithRegistrationCheck(GetParam()), testing::ExitedWithCode(0), "");
}

// The lambda names the instances by label, as in
// Games/DeusExNativeRegistration.RegistersTheRowsOfItsGame/LowerCaseDeusEx. Without it they would
// be numbered, and a new entry in the middle of the array would shift the names after it.
INSTANTIATE_TEST_SUITE_P(Games, DeusExNativeRegistration, testing::ValuesIn(Games),
	[](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.Label); });

// The 40 Deus Ex groups come in one fixed order after the internet-link groups, and only for "DeusEx".
TEST(DeusExNativeGroups, AreRegisteredInTheirOrderForDeusExOnly)
{
	// The sequence is part of what is tested, so the list must not be sorted: PlayerPawnExt, for
	// one, comes after ScriptedPawn. It also names groups whose classes have no rows in the table
	// above.
	const std::vector<std::string> deusExGroups = { "DebugInfo", "DeusExDecoration", "DeusExPlayer", "DeusExSaveInfo", "DumpLocation",
		"GameDirectory", "ParticleIterator", "ScriptedPawn", "PlayerPawnExt", "BorderWindow", "ButtonWindow", "CheckboxWindow", "ClipWindow",
		"ComputerWindow", "ConEvent", "ConEventRandomLabel", "Conversation", "DeusExTextParser", "EditWindow", "ExtensionObject",
		"ExtString", "FlagBase", "GC", "LargeTextWindow", "ListWindow", "ModalWindow", "RadioBoxWindow", "RootWindow",
		"ScaleManagerWindow", "ScaleWindow", "ScrollAreaWindow", "TextLogWindow", "TextWindow", "TileWindow", "TimeDemo",
		"ToggleWindow", "ViewportWindow", "WebRequest", "WebResponse", "Window" };
	// These three must stand next to each other in this order for every game name tried below.
	const std::vector<std::string> linkGroups = { "InternetLink", "TcpLink", "UdpLink" };

	for (const char* name : { "DeusEx", "deusex", "DeusEx ", "UnrealTournament" })
	{
		SCOPED_TRACE(name);
		// A local launch info is filled in for each name and passed along, so this test needs no
		// child process of the kind used above.
		GameLaunchInfo info;
		info.GameName = name;
		// The name is a char pointer, so it is wrapped in a std::string to compare the text and
		// not the address.
		info.EngineVersion = info.BuildVersion = std::string(name) == "UnrealTournament" ? 436 : 500;
		std::vector<std::string> groups;
		// The path names a folder that is not expected to exist, so the groups cannot depend on
		// game files found there.
		for (const NativeGroup& group : PackageManager::GetNativeGroups(info, std::filesystem::path("/nonexistent/System")))
			groups.push_back(group.ClassName);

		// std::search looks for the whole run of names without gaps and gives the end iterator if
		// it is missing, which the next check rules out.
		auto links = std::search(groups.begin(), groups.end(), linkGroups.begin(), linkGroups.end());
		EXPECT_NE(links, groups.end());
		// The first name stands for the whole block: its position marks where the block starts,
		// and its absence is taken as the absence of the block.
		auto first = std::find(groups.begin(), groups.end(), deusExGroups.front());
		// The comparison is exact, so "deusex" and "DeusEx " take this branch along with
		// UnrealTournament and must have no Deus Ex block.
		if (std::string(name) != "DeusEx")
		{
			EXPECT_EQ(first, groups.end());
			continue;
		}
		// This one is fatal because the slice below starts at the position found.
		ASSERT_NE(first, groups.end());
		// Both are positions in the same vector, so the later one compares greater. DebugInfo is
		// not a link group, which means that starting after the beginning of the run also puts it
		// after the end of the run.
		EXPECT_GT(first, links);
		// Compares a slice as long as the expected list, so a missing, extra or swapped group
		// within the block fails. Groups that follow the block are not looked at.
		EXPECT_EQ(std::vector<std::string>(first, std::min(first + std::ptrdiff_t(deusExGroups.size()), groups.end())), deusExGroups);
	}
}
