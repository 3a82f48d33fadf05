#include "Support/MiniGameWindowNatives.h"

namespace
{
	MiniGameProperty In(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameParm }; }
	MiniGameProperty Out(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameOutParm }; }
	MiniGameProperty Optional(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameOptionalParm }; }
	MiniGameProperty Returns(const std::string& kind) { return { kind, "ReturnValue", {}, 1, MiniGameReturnParm }; }
}

const std::vector<MiniGameNative>& WindowKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "NewChild", 1410, { In("Object", "newClass"), Optional("Bool", "show"), Returns("Object") } },
		{ "Destroy", 1409 },
		{ "DestroyAllChildren", 1459 },
		{ "Raise", 1411 },
		{ "Lower", 1412 },
		{ "GetParent", 1428, { Returns("Object") } },
		{ "GetRootWindow", 1425, { Returns("Object") } },
		{ "GetModalWindow", 1426, { Returns("Object") } },
		{ "GetTabGroupWindow", 1427, { Returns("Object") } },
		{ "GetTopChild", 1455, { Optional("Bool", "visibleOnly"), Returns("Object") } },
		{ "GetBottomChild", 1456, { Optional("Bool", "visibleOnly"), Returns("Object") } },
		{ "GetHigherSibling", 1457, { Optional("Bool", "visibleOnly"), Returns("Object") } },
		{ "GetLowerSibling", 1458, { Optional("Bool", "visibleOnly"), Returns("Object") } },
		{ "GetPlayerPawn", 1429, { Returns("Object") } },
		{ "SetClientObject", 1487, { In("Object", "object") } },
		{ "GetClientObject", 1488, { Returns("Object") } },
		{ "SetPos", 1432, { In("Float", "x"), In("Float", "y") } },
		{ "SetWidth", 1433, { In("Float", "width") } },
		{ "SetHeight", 1434, { In("Float", "height") } },
		{ "SetSize", 1431, { In("Float", "width"), In("Float", "height") } },
		{ "SetConfiguration", 1430, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height") } },
		{ "ResetSize", 1435 },
		{ "ResetWidth", 1436 },
		{ "ResetHeight", 1437 },
		{ "ResizeChild", 1462 },
		{ "SetWindowAlignments", 1438, { In("Byte", "horizontal"), In("Byte", "vertical"), Optional("Float", "left"), Optional("Float", "top"), Optional("Float", "right"), Optional("Float", "bottom") } },
		{ "ConfigureChild", 1461, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height") } },
		{ "AskParentForReconfigure", 1460 },
		{ "AskParentToShowArea", 1468, { Optional("Float", "x"), Optional("Float", "y"), Optional("Float", "width"), Optional("Float", "height") } },
		{ "QueryPreferredWidth", 1463, { In("Float", "height"), Returns("Float") } },
		{ "QueryPreferredHeight", 1464, { In("Float", "width"), Returns("Float") } },
		{ "QueryPreferredSize", 1465, { Out("Float", "width"), Out("Float", "height") } },
		{ "QueryGranularity", 1466, { Out("Float", "horizontal"), Out("Float", "vertical") } },
		{ "SetChildVisibility", 1467, { In("Bool", "show") } },
		{ "IsPointInWindow", 1471, { In("Float", "x"), In("Float", "y"), Returns("Bool") } },
		{ "ConvertCoordinates", 1449, { In("Object", "fromWindow"), In("Float", "fromX"), In("Float", "fromY"), In("Object", "toWindow"), Out("Float", "toX"), Out("Float", "toY") } },
		{ "ConvertVectorToCoordinates", 1489, { In("Vector", "location"), Out("Float", "x"), Out("Float", "y"), Returns("Bool") } },
		{ "FindWindow", 1472, { In("Float", "x"), In("Float", "y"), Out("Float", "foundX"), Out("Float", "foundY"), Returns("Object") } },
		{ "Show", 1413, { Optional("Bool", "show") } },
		{ "Hide", 1414 },
		{ "IsVisible", 1415, { Optional("Bool", "recurse"), Returns("Bool") } },
		{ "SetSensitivity", 1416, { In("Bool", "sensitive") } },
		{ "EnableWindow", 1417, { Optional("Bool", "enable") } },
		{ "DisableWindow", 1418 },
		{ "IsSensitive", 1419, { Optional("Bool", "recurse"), Returns("Bool") } },
		{ "SetSelectability", 1420, { In("Bool", "selectable") } },
		{ "SetFocusWindow", 1440, { In("Object", "window"), Returns("Bool") } },
		{ "GetFocusWindow", 1441, { Returns("Object") } },
		{ "IsFocusWindow", 1448, { Returns("Bool") } },
		{ "MoveFocusLeft", 1442, { Returns("Object") } },
		{ "MoveFocusRight", 1443, { Returns("Object") } },
		{ "MoveFocusUp", 1444, { Returns("Object") } },
		{ "MoveFocusDown", 1445, { Returns("Object") } },
		{ "MoveTabGroupNext", 1446, { Returns("Object") } },
		{ "MoveTabGroupPrev", 1447, { Returns("Object") } },
		{ "GrabMouse", 1450 },
		{ "UngrabMouse", 1451 },
		{ "GetCursorPos", 1452, { Out("Float", "x"), Out("Float", "y") } },
		{ "SetCursorPos", 1453, { In("Float", "x"), In("Float", "y") } },
		{ "SetDefaultCursor", 1454, { In("Object", "cursor"), Optional("Object", "shadow"), Optional("Float", "hotX"), Optional("Float", "hotY"), Optional("Color", "color") } },
		{ "IsKeyDown", 1470, { In("Byte", "key"), Returns("Bool") } },
		{ "SetAcceleratorText", 1439, { In("Str", "text") } },
		{ "SetBackground", 1421, { In("Object", "texture") } },
		{ "SetBackgroundStyle", 1422, { In("Byte", "style") } },
		{ "SetBackgroundSmoothing", 1423, { In("Bool", "smooth") } },
		{ "SetBackgroundStretching", 1424, { In("Bool", "stretch") } },
		{ "SetTileColor", 1475, { In("Color", "color") } },
		{ "SetTextColor", 1476, { In("Color", "color") } },
		{ "SetFont", 1477, { In("Object", "font") } },
		{ "SetFonts", 1478, { In("Object", "normalFont"), In("Object", "boldFont") } },
		{ "SetNormalFont", 1479, { In("Object", "font") } },
		{ "SetBoldFont", 1480, { In("Object", "font") } },
		{ "EnableSpecialText", 1481, { Optional("Bool", "enable") } },
		{ "EnableTranslucentText", 1483, { Optional("Bool", "enable") } },
		{ "SetBaselineData", 1484, { Optional("Float", "baselineOffset"), Optional("Float", "underlineHeight") } },
		{ "CarriageReturn", 1482, { Returns("Str") } },
		{ "ConvertScriptString", 1469, { In("Str", "text"), Returns("Str") } },
		{ "ChangeStyle", 1493 },
		{ "GetGC", 1485, { Returns("Object") } },
		{ "ReleaseGC", 1486, { In("Object", "gc") } },
		{ "PlaySound", 1473, { In("Object", "sound"), Optional("Float", "volume"), Optional("Float", "pitch"), Optional("Float", "x"), Optional("Float", "y") } },
		{ "SetSoundVolume", 1474, { In("Float", "volume") } },
		{ "SetFocusSounds", 1495, { Optional("Object", "focusSound"), Optional("Object", "unfocusSound") } },
		{ "SetVisibilitySounds", 1496, { Optional("Object", "visibleSound"), Optional("Object", "invisibleSound") } },
		{ "AddTimer", 1490, { In("Float", "time"), Optional("Bool", "loop"), Optional("Int", "clientData"), Optional("Name", "function"), Returns("Int") } },
		{ "RemoveTimer", 1491, { In("Int", "id") } },
		{ "GetTickOffset", 1492, { Returns("Float") } },
		{ "AddActorRef", 1497, { In("Object", "actor") } },
		{ "RemoveActorRef", 1498, { In("Object", "actor") } },
		{ "IsActorValid", 1499, { In("Object", "actor"), Returns("Bool") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& GCKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "EnableSmoothing", 1210, { In("Bool", "enable") } },
		{ "IsSmoothingEnabled", 1211, { Returns("Bool") } },
		{ "SetStyle", 1212, { In("Byte", "style") } },
		{ "GetStyle", 1213, { Returns("Byte") } },
		{ "EnableDrawing", 1214, { In("Bool", "enable") } },
		{ "IsDrawingEnabled", 1215, { Returns("Bool") } },
		{ "EnableMasking", 1216, { In("Bool", "enable") } },
		{ "IsMaskingEnabled", 1217, { Returns("Bool") } },
		{ "EnableTranslucency", 1218, { In("Bool", "enable") } },
		{ "IsTranslucencyEnabled", 1219, { Returns("Bool") } },
		{ "EnableModulation", 1220, { In("Bool", "enable") } },
		{ "IsModulationEnabled", 1221, { Returns("Bool") } },
		{ "SetTileColor", 1230, { In("Color", "color") } },
		{ "GetTileColor", 1231, { Returns("Color") } },
		{ "SetTextColor", 1240, { In("Color", "color") } },
		{ "GetTextColor", 1241, { Returns("Color") } },
		{ "SetFont", 1242, { In("Object", "font") } },
		{ "SetNormalFont", 1243, { In("Object", "font") } },
		{ "SetBoldFont", 1244, { In("Object", "font") } },
		{ "SetFonts", 1245, { In("Object", "normalFont"), In("Object", "boldFont") } },
		{ "GetFonts", 1246, { Out("Object", "normalFont"), Out("Object", "boldFont") } },
		{ "EnableTranslucentText", 1247, { In("Bool", "enable") } },
		{ "IsTranslucentTextEnabled", 1248, { Returns("Bool") } },
		{ "SetTextVSpacing", 1250, { In("Float", "spacing") } },
		{ "GetTextVSpacing", 1251, { Returns("Float") } },
		{ "SetHorizontalAlignment", 1252, { In("Byte", "alignment") } },
		{ "GetHorizontalAlignment", 1253, { Returns("Byte") } },
		{ "SetVerticalAlignment", 1254, { In("Byte", "alignment") } },
		{ "GetVerticalAlignment", 1255, { Returns("Byte") } },
		{ "SetAlignments", 1256, { In("Byte", "horizontal"), In("Byte", "vertical") } },
		{ "GetAlignments", 1257, { Out("Byte", "horizontal"), Out("Byte", "vertical") } },
		{ "EnableWordWrap", 1258, { In("Bool", "enable") } },
		{ "IsWordWrapEnabled", 1259, { Returns("Bool") } },
		{ "EnableSpecialText", 1260, { In("Bool", "enable") } },
		{ "IsSpecialTextEnabled", 1261, { Returns("Bool") } },
		{ "SetBaselineData", 1262, { Optional("Float", "baselineOffset"), Optional("Float", "underlineHeight") } },
		{ "GetFontHeight", 1281, { Optional("Bool", "bold"), Returns("Float") } },
		{ "GetTextExtent", 1280, { In("Float", "width"), Out("Float", "extentWidth"), Out("Float", "extentHeight"), In("Str", "text") } },
		{ "DrawText", 1282, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height"), In("Str", "text") } },
		{ "DrawIcon", 1283, { In("Float", "x"), In("Float", "y"), In("Object", "texture") } },
		{ "DrawTexture", 1284, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height"), In("Float", "sourceX"), In("Float", "sourceY"), In("Object", "texture") } },
		{ "DrawPattern", 1285, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height"), In("Float", "originX"), In("Float", "originY"), In("Object", "texture") } },
		{ "DrawStretchedTexture", 1287, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height"), In("Float", "sourceX"), In("Float", "sourceY"), In("Float", "sourceWidth"), In("Float", "sourceHeight"), In("Object", "texture") } },
		{ "DrawBox", 1286, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height"), In("Float", "originX"), In("Float", "originY"), In("Float", "thickness"), In("Object", "texture") } },
		{ "DrawBorders", 1289, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height"), In("Float", "left"), In("Float", "right"), In("Float", "top"), In("Float", "bottom"), Out("Object", "borders"), Optional("Bool", "stretchHorizontally"), Optional("Bool", "stretchVertically") } },
		{ "ClearZ", 1295 },
		{ "CopyGC", 1270, { In("Object", "other") } },
		{ "PushGC", 1271, { Returns("Int") } },
		{ "PopGC", 1272, { Optional("Int", "level") } },
		{ "Intersect", 1200, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height") } },
		{ "DrawActor", 1288, { In("Object", "actor"), Optional("Bool", "clearZ"), Optional("Bool", "viewPosition"), Optional("Bool", "useLight"), Optional("Float", "fov"), Optional("Float", "zoom"), Optional("Object", "texture") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& RootWindowKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "SetDefaultEditCursor", 1510, { Optional("Object", "cursor") } },
		{ "SetDefaultMovementCursors", 1511, { Optional("Object", "move"), Optional("Object", "horizontal"), Optional("Object", "vertical"), Optional("Object", "topLeft"), Optional("Object", "topRight") } },
		{ "EnableRendering", 1512, { Optional("Bool", "enable") } },
		{ "IsRenderingEnabled", 1513, { Returns("Bool") } },
		{ "SetRenderViewport", 1514, { In("Float", "x"), In("Float", "y"), In("Float", "width"), In("Float", "height") } },
		{ "ResetRenderViewport", 1515 },
		{ "SetRawBackground", 1516, { Optional("Object", "texture"), Optional("Color", "color") } },
		{ "SetRawBackgroundSize", 1517, { In("Float", "width"), In("Float", "height") } },
		{ "StretchRawBackground", 1518, { Optional("Bool", "stretch") } },
		{ "EnablePositionalSound", 1519, { Optional("Bool", "enable") } },
		{ "IsPositionalSoundEnabled", 1520, { Returns("Bool") } },
		{ "LockMouse", 1521, { Optional("Bool", "lockMove"), Optional("Bool", "lockButtons") } },
		{ "ShowCursor", 1522, { Optional("Bool", "show") } },
		{ "SetSnapshotSize", 1523, { In("Float", "width"), In("Float", "height") } },
		{ "GenerateSnapshot", 1524, { Optional("Bool", "flag"), Returns("Object") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& ModalWindowKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "SetMouseFocusMode", 1500, { In("Byte", "mode") } },
		{ "IsCurrentModal", 1501, { Returns("Bool") } },
	};
	return natives;
}

const std::vector<MiniGameNative>& RadioBoxWindowKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "GetEnabledToggle", 1820, { Returns("Object") } },
	};
	return natives;
}
