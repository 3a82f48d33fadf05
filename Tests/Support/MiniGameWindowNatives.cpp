/*
 * Declares the natives of the window classes as tables, one accessor for each, where a row gives a
 * native's name, its number and its parameters in call order. Four small helpers build the
 * parameters and differ only in the flags they set. Each accessor fills a local static on its
 * first call and then hands out the same const table. No number occurs twice in this file, but
 * some names do, so a name identifies a native only together with its table. Optional parameters
 * follow the required ones, and a return value, where there is one, stands last.
 */
#include "Support/MiniGameWindowNatives.h"

namespace
{
	// Kinds are bare words such as "Float" or "Object", without the "Property" suffix. Object
	// parameters carry no class here, so a window, a texture and a sound are all declared alike,
	// and only the parameter's name tells them apart.
	MiniGameProperty In(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameParm }; }
	// An Out parameter is how a row hands back more than one result: QueryPreferredSize has two of
	// them and no return value.
	MiniGameProperty Out(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameOutParm }; }
	// A call may leave such an argument out. Since arguments go by position, inserting a parameter
	// ahead of an existing one shifts the meaning of everything after it.
	MiniGameProperty Optional(const std::string& kind, const std::string& name) { return { kind, name, {}, 1, MiniGameOptionalParm }; }
	// The name is fixed, so a row gives only the kind. It is the same "ReturnValue" that the
	// script functions use for theirs.
	MiniGameProperty Returns(const std::string& kind) { return { kind, "ReturnValue", {}, 1, MiniGameReturnParm }; }
}

// Rows are grouped by subject and not sorted by number. The numbers run from 1409 to 1499 with
// only 1494 left out, so a new row can hardly take one from this block. Nine of the names stand in
// the GC table too, under other numbers: SetTileColor is 1475 here and 1230 there, SetFont 1477
// here and 1242 there.
const std::vector<MiniGameNative>& WindowKitNatives()
{
	// Rows without a third part, such as Destroy or Hide, take nothing and return nothing.
	// ConvertCoordinates mixes directions in one list: the source window and point, then the
	// target window, and last the two Out floats for the converted point. FindWindow and
	// ConvertVectorToCoordinates have Out floats beside a return value, so the caller gets an
	// object or a yes/no together with the point.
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
	// The reference stays valid after the call because the table is static. It is const, so a
	// caller that needs other rows has to build its own vector from a copy.
	return natives;
}

// The numbers run from 1200 to 1295 with gaps between the groups. Where a setter has a getter, the
// getter's number is one higher: EnableSmoothing is 1210 and IsSmoothingEnabled 1211, SetFonts is
// 1245 and GetFonts 1246. The flag of every Enable row is required here, whereas the window table
// declares EnableSpecialText and EnableTranslucentText with an optional one, so the rows of the
// same name cannot be copied from one table to the other.
const std::vector<MiniGameNative>& GCKitNatives()
{
	// GetTextExtent has its two Out floats between the width and the text, so the text comes last
	// although it is an input. The drawing rows put the target rectangle first and then differ:
	// DrawTexture goes on with a source point, DrawPattern with an origin, DrawStretchedTexture
	// with a source point and a source size, and DrawBox with an origin and a thickness, all
	// before the texture. DrawBorders declares its borders object as Out and is the only drawing
	// row to do so.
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
	// PushGC returns an Int and PopGC takes an optional Int level, so a level can be passed or
	// left out when popping.
	return natives;
}

// Fifteen rows in number order, 1510 to 1524, without a gap. They hold only what this table adds;
// the general window calls, such as GetRootWindow, are declared in WindowKitNatives.
const std::vector<MiniGameNative>& RootWindowKitNatives()
{
	// Most flags here are optional, as in EnableRendering and ShowCursor, but the four floats of
	// SetRenderViewport and the sizes of SetRawBackgroundSize and SetSnapshotSize are required.
	// Going back to the default viewport is a row of its own, ResetRenderViewport, and not a call
	// of the setter with nothing given. LockMouse takes two separate flags, the first for movement
	// and the second for the buttons.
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

// The two numbers, 1500 and 1501, follow directly on the window table's last one, 1499; the root
// window's rows start at 1510.
const std::vector<MiniGameNative>& ModalWindowKitNatives()
{
	// The focus mode is a required Byte, like the other modes, styles and alignments in these
	// tables, so the declaration itself does not limit which values a call may pass.
	static const std::vector<MiniGameNative> natives = {
		{ "SetMouseFocusMode", 1500, { In("Byte", "mode") } },
		{ "IsCurrentModal", 1501, { Returns("Bool") } },
	};
	return natives;
}

// A table of one row is still a vector, so it can be handled like the larger ones.
const std::vector<MiniGameNative>& RadioBoxWindowKitNatives()
{
	// The toggle comes back as a plain Object, and there is no row here that sets it. Number 1820
	// lies between the list's last, 1812, and the checkbox's first, 1840.
	static const std::vector<MiniGameNative> natives = {
		{ "GetEnabledToggle", 1820, { Returns("Object") } },
	};
	return natives;
}

// Fifteen rows in number order, 1550 to 1564, without a gap. The rows that set a text or its
// limits have required arguments; only EnableTextAsAccelerator can be called with nothing.
const std::vector<MiniGameNative>& TextWindowKitNatives()
{
	// GetTextPart gives back two things: the piece of text through its Out parameter, and an Int
	// as its return value. The line limits can be set together with SetLines (1558) or one at a
	// time with SetMinLines (1559) and SetMaxLines (1560). SetLines takes the minimum first, and
	// as both are Ints, a swapped pair would still fit the declaration.
	static const std::vector<MiniGameNative> natives = {
		{ "SetText", 1550, { In("Str", "text") } },
		{ "AppendText", 1551, { In("Str", "text") } },
		{ "GetText", 1552, { Returns("Str") } },
		{ "GetTextLength", 1553, { Returns("Int") } },
		{ "GetTextPart", 1554, { In("Int", "startPos"), In("Int", "count"), Out("Str", "part"), Returns("Int") } },
		{ "SetWordWrap", 1555, { In("Bool", "wrap") } },
		{ "SetTextAlignments", 1556, { In("Byte", "hAlign"), In("Byte", "vAlign") } },
		{ "SetTextMargins", 1557, { In("Float", "hMargin"), In("Float", "vMargin") } },
		{ "SetLines", 1558, { In("Int", "minLines"), In("Int", "maxLines") } },
		{ "SetMinLines", 1559, { In("Int", "minLines") } },
		{ "SetMaxLines", 1560, { In("Int", "maxLines") } },
		{ "ResetLines", 1561 },
		{ "SetMinWidth", 1562, { In("Float", "width") } },
		{ "ResetMinWidth", 1563 },
		{ "EnableTextAsAccelerator", 1564, { Optional("Bool", "enable") } },
	};
	// ResetLines and ResetMinWidth take no arguments, so undoing a limit needs no special value
	// passed to the setters.
	return natives;
}

// Only the spacing is declared here, under 1860. The GC table has a similar setting of its own,
// SetTextVSpacing (1250), which requires its float, while this one may be called without it.
const std::vector<MiniGameNative>& LargeTextWindowKitNatives()
{
	static const std::vector<MiniGameNative> natives = {
		{ "SetVerticalSpacing", 1860, { Optional("Float", "spacing") } },
	};
	return natives;
}

// Numbers 1570 to 1573, in order. AddLog is separate from the text window's AppendText (1551): it
// needs a color with each text, while AppendText takes the text alone.
const std::vector<MiniGameNative>& TextLogWindowKitNatives()
{
	// PauseLog takes a required flag, so the same row both pauses and resumes. This differs from
	// the computer window, which has Pause and Resume as two rows.
	static const std::vector<MiniGameNative> natives = {
		{ "AddLog", 1570, { In("Str", "text"), In("Color", "color") } },
		{ "ClearLog", 1571 },
		{ "SetTextTimeout", 1572, { In("Float", "timeout") } },
		{ "PauseLog", 1573, { In("Bool", "pause") } },
	};
	return natives;
}

// Grouped by subject and not by number: the table opens with 1900, while its lowest number, 1880,
// comes after the clipboard and undo rows. The range ends at 1921 and has gaps, for example 1893,
// 1894, 1903 and 1904.
const std::vector<MiniGameNative>& EditWindowKitNatives()
{
	// Positions and sizes in the text are Ints. SetSelectedArea takes a start and a count, not a
	// start and an end, and GetSelectedArea hands back the same pair through two Out parameters,
	// so what was read can be passed straight back. MoveInsertionPoint takes a Byte for the kind
	// of move, whereas SetInsertionPoint takes the position itself; both end with an optional
	// extend flag.
	static const std::vector<MiniGameNative> natives = {
		{ "InsertText", 1900, { Optional("Str", "text"), Optional("Bool", "flag1"), Optional("Bool", "flag2"), Returns("Bool") } },
		{ "DeleteChar", 1901, { Optional("Bool", "before"), Optional("Bool", "flag") } },
		{ "Copy", 1915 },
		{ "Cut", 1916 },
		{ "Paste", 1917 },
		{ "ClearUndo", 1912 },
		{ "Undo", 1910 },
		{ "Redo", 1911 },
		{ "SetMaxUndos", 1896, { In("Int", "count") } },
		{ "SetMaxSize", 1895, { In("Int", "size") } },
		{ "MoveInsertionPoint", 1880, { In("Byte", "move"), Optional("Bool", "extend") } },
		{ "SetInsertionPoint", 1881, { In("Int", "position"), Optional("Bool", "extend") } },
		{ "GetInsertionPoint", 1882, { Returns("Int") } },
		{ "SetSelectedArea", 1883, { In("Int", "startPos"), In("Int", "count") } },
		{ "GetSelectedArea", 1884, { Out("Int", "startPos"), Out("Int", "count") } },
		{ "EnableEditing", 1885, { Optional("Bool", "enable") } },
		{ "IsEditingEnabled", 1886, { Returns("Bool") } },
		{ "EnableSingleLineEditing", 1887, { Optional("Bool", "enable") } },
		{ "IsSingleLineEditingEnabled", 1888, { Returns("Bool") } },
		{ "EnableUppercaseOnly", 1889, { Optional("Bool", "enable") } },
		{ "ClearTextChangedFlag", 1890 },
		{ "SetTextChangedFlag", 1891, { Optional("Bool", "changed") } },
		{ "HasTextChanged", 1892, { Returns("Bool") } },
		{ "SetInsertionPointBlinkRate", 1902, { Optional("Float", "start"), Optional("Float", "period") } },
		{ "SetInsertionPointTexture", 1905, { Optional("Object", "texture"), Optional("Color", "color") } },
		{ "SetInsertionPointType", 1906, { In("Byte", "type"), Optional("Float", "width"), Optional("Float", "height") } },
		{ "SetSelectedAreaTexture", 1907, { Optional("Object", "texture"), Optional("Color", "color") } },
		{ "SetSelectedAreaTextColor", 1908, { Optional("Color", "color") } },
		{ "SetEditCursor", 1909, { Optional("Object", "cursor"), Optional("Object", "shadow"), Optional("Color", "color") } },
		{ "SetEditSounds", 1920, { Optional("Object", "typeSound"), Optional("Object", "deleteSound"), Optional("Object", "enterSound"), Optional("Object", "moveSound") } },
		{ "PlayEditSound", 1921, { In("Object", "sound"), Optional("Float", "volume"), Optional("Float", "pitch") } },
	};
	// EnableEditing and EnableSingleLineEditing each have an Is row one number higher.
	// EnableUppercaseOnly (1889) has none: the next number, 1890, belongs to ClearTextChangedFlag.
	return natives;
}

// Nine rows in number order, 1590 to 1598. ActivateButton requires its key, while PressButton, the
// last row, may be called without one.
const std::vector<MiniGameNative>& ButtonWindowKitNatives()
{
	// Textures and both sets of colors come in sixes, numbered 0 to 5, and each one is optional.
	// The place in the list decides which of the six an argument sets, so a caller that wants only
	// texture3 has to leave the first three places empty and not close up the list. SetTextColors
	// here is a different row from the window table's SetTextColor, which takes a single required
	// color.
	static const std::vector<MiniGameNative> natives = {
		{ "ActivateButton", 1590, { In("Byte", "key") } },
		{ "SetActivateDelay", 1591, { Optional("Float", "delay") } },
		{ "SetButtonTextures", 1592, { Optional("Object", "texture0"), Optional("Object", "texture1"), Optional("Object", "texture2"), Optional("Object", "texture3"), Optional("Object", "texture4"), Optional("Object", "texture5") } },
		{ "SetButtonColors", 1593, { Optional("Color", "color0"), Optional("Color", "color1"), Optional("Color", "color2"), Optional("Color", "color3"), Optional("Color", "color4"), Optional("Color", "color5") } },
		{ "SetTextColors", 1594, { Optional("Color", "color0"), Optional("Color", "color1"), Optional("Color", "color2"), Optional("Color", "color3"), Optional("Color", "color4"), Optional("Color", "color5") } },
		{ "EnableAutoRepeat", 1595, { Optional("Bool", "enable"), Optional("Float", "initialDelay"), Optional("Float", "repeatRate") } },
		{ "EnableRightMouseClick", 1596, { Optional("Bool", "enable") } },
		{ "SetButtonSounds", 1597, { Optional("Object", "pressSound"), Optional("Object", "clickSound") } },
		{ "PressButton", 1598, { Optional("Byte", "key") } },
	};
	return natives;
}

// Numbers 1610 to 1613, in order. GetToggle reads the state that SetToggle and ChangeToggle are
// there to alter.
const std::vector<MiniGameNative>& ToggleWindowKitNatives()
{
	// ChangeToggle takes no argument, while SetToggle requires the wanted state, so a caller that
	// must end in a known state uses SetToggle. The sounds are two optional objects, first the one
	// for enabling and then the one for disabling.
	static const std::vector<MiniGameNative> natives = {
		{ "ChangeToggle", 1610 },
		{ "SetToggle", 1611, { In("Bool", "toggle") } },
		{ "GetToggle", 1612, { Returns("Bool") } },
		{ "SetToggleSounds", 1613, { Optional("Object", "enableSound"), Optional("Object", "disableSound") } },
	};
	return natives;
}

// Numbers 1840 to 1844, in order. Reading or setting the toggle state is not declared here; those
// rows are in ToggleWindowKitNatives.
const std::vector<MiniGameNative>& CheckboxWindowKitNatives()
{
	// SetCheckboxTextures takes the off texture before the on texture, and then one width and one
	// height that serve for both. The whole list is optional, whereas the spacing, style and color
	// rows each require their value.
	static const std::vector<MiniGameNative> natives = {
		{ "SetCheckboxTextures", 1840, { Optional("Object", "toggleOff"), Optional("Object", "toggleOn"), Optional("Float", "textureWidth"), Optional("Float", "textureHeight") } },
		{ "SetCheckboxSpacing", 1841, { In("Float", "spacing") } },
		{ "ShowCheckboxOnRightSide", 1842, { Optional("Bool", "right") } },
		{ "SetCheckboxStyle", 1843, { In("Byte", "style") } },
		{ "SetCheckboxColor", 1844, { In("Color", "color") } },
	};
	return natives;
}

// The numbers lie between 1720 and 1812, and the rows follow subjects: rows, fields, selection,
// focus, columns, sorting, then looks and sounds. DeleteRow (1731) therefore comes after ModifyRow
// (1732), and Sort (1784) stands before EnableAutoSort (1790) but after the column rows.
const std::vector<MiniGameNative>& ListWindowKitNatives()
{
	// Rows are addressed by rowId and not by their place in the list. IndexToRowId and
	// RowIdToIndex convert between the two, and AddRow returns an Int. Both the id and the index
	// are plain Ints, so passing one for the other still fits the declaration. Columns, in
	// contrast, are given directly by colIndex. A field can be reached as text through SetField
	// and GetField or as a Float through SetFieldValue and GetFieldValue, always with the row
	// first and the column second.
	static const std::vector<MiniGameNative> natives = {
		{ "AddRow", 1730, { In("Str", "rowText"), Optional("Int", "clientInt"), Returns("Int") } },
		{ "ModifyRow", 1732, { In("Int", "rowId"), In("Str", "rowText") } },
		{ "DeleteRow", 1731, { In("Int", "rowId") } },
		{ "DeleteAllRows", 1733 },
		{ "MoveRow", 1750, { In("Byte", "move"), Optional("Bool", "select"), Optional("Bool", "clearOthers"), Optional("Bool", "third") } },
		{ "GetNumRows", 1740, { Returns("Int") } },
		{ "IndexToRowId", 1720, { In("Int", "index"), Returns("Int") } },
		{ "RowIdToIndex", 1721, { In("Int", "rowId"), Returns("Int") } },
		{ "SetRowClientInt", 1722, { In("Int", "rowId"), In("Int", "value") } },
		{ "GetRowClientInt", 1723, { In("Int", "rowId"), Returns("Int") } },
		{ "SetRowClientObject", 1724, { In("Int", "rowId"), In("Object", "object") } },
		{ "GetRowClientObject", 1725, { In("Int", "rowId"), Returns("Object") } },
		{ "SetField", 1734, { In("Int", "rowId"), In("Int", "colIndex"), In("Str", "text") } },
		{ "GetField", 1735, { In("Int", "rowId"), In("Int", "colIndex"), Returns("Str") } },
		{ "SetFieldValue", 1736, { In("Int", "rowId"), In("Int", "colIndex"), In("Float", "value") } },
		{ "GetFieldValue", 1737, { In("Int", "rowId"), In("Int", "colIndex"), Returns("Float") } },
		{ "SetDelimiter", 1803, { In("Str", "delimiter") } },
		{ "SelectRow", 1742, { In("Int", "rowId"), Optional("Bool", "select") } },
		{ "SelectAllRows", 1743, { Optional("Bool", "select") } },
		{ "ToggleRowSelection", 1745, { In("Int", "rowId") } },
		{ "SetRow", 1751, { In("Int", "rowId"), Optional("Bool", "select"), Optional("Bool", "clearOthers"), Optional("Bool", "unused") } },
		{ "SelectToRow", 1744, { In("Int", "rowId"), Optional("Bool", "select"), Optional("Bool", "clearOthers"), Optional("Bool", "third") } },
		{ "IsRowSelected", 1746, { In("Int", "rowId"), Returns("Bool") } },
		{ "GetNumSelectedRows", 1741, { Returns("Int") } },
		{ "GetSelectedRow", 1747, { Returns("Int") } },
		{ "EnableMultiSelect", 1794, { Optional("Bool", "enable") } },
		{ "IsMultiSelectEnabled", 1795, { Returns("Bool") } },
		{ "SetFocusRow", 1755, { In("Int", "rowId"), Optional("Bool", "unused1"), Optional("Bool", "unused2") } },
		{ "GetFocusRow", 1756, { Returns("Int") } },
		{ "ShowFocusRow", 1810 },
		{ "GetPageSize", 1802, { Returns("Int") } },
		{ "EnableHotKeys", 1785, { Optional("Bool", "enable") } },
		{ "SetHotKeyColumn", 1786, { In("Int", "column") } },
		{ "SetNumColumns", 1760, { In("Int", "count") } },
		{ "GetNumColumns", 1761, { Returns("Int") } },
		{ "SetColumnTitle", 1765, { In("Int", "colIndex"), In("Str", "title") } },
		{ "GetColumnTitle", 1766, { In("Int", "colIndex"), Returns("Str") } },
		{ "SetColumnWidth", 1767, { In("Int", "colIndex"), In("Float", "width") } },
		{ "GetColumnWidth", 1768, { In("Int", "colIndex"), Returns("Float") } },
		{ "SetColumnAlignment", 1769, { In("Int", "colIndex"), In("Byte", "alignment") } },
		{ "GetColumnAlignment", 1770, { In("Int", "colIndex"), Returns("Byte") } },
		{ "SetColumnColor", 1771, { In("Int", "colIndex"), In("Color", "color") } },
		{ "GetColumnColor", 1772, { In("Int", "colIndex"), Returns("Color") } },
		{ "SetColumnFont", 1773, { In("Int", "colIndex"), In("Object", "font") } },
		{ "GetColumnFont", 1774, { In("Int", "colIndex"), Returns("Object") } },
		{ "SetColumnType", 1775, { In("Int", "colIndex"), In("Byte", "type"), Optional("Str", "format") } },
		{ "GetColumnType", 1776, { In("Int", "colIndex"), Returns("Byte") } },
		{ "HideColumn", 1777, { In("Int", "colIndex"), Optional("Bool", "hide") } },
		{ "IsColumnHidden", 1778, { In("Int", "colIndex"), Returns("Bool") } },
		{ "ResizeColumns", 1762, { Optional("Bool", "fill") } },
		{ "EnableAutoExpandColumns", 1792, { Optional("Bool", "enable") } },
		{ "IsAutoExpandColumnsEnabled", 1793, { Returns("Bool") } },
		{ "SetSortColumn", 1780, { In("Int", "column"), Optional("Bool", "reverse"), Optional("Bool", "caseSensitive") } },
		{ "AddSortColumn", 1781, { In("Int", "column"), Optional("Bool", "reverse"), Optional("Bool", "caseSensitive") } },
		{ "RemoveSortColumn", 1782, { In("Int", "column") } },
		{ "ResetSortColumns", 1783, { Optional("Bool", "sort") } },
		{ "Sort", 1784 },
		{ "EnableAutoSort", 1790, { Optional("Bool", "enable") } },
		{ "IsAutoSortEnabled", 1791, { Returns("Bool") } },
		{ "SetFieldMargins", 1800, { In("Float", "columnMargin"), In("Float", "rowMargin") } },
		{ "GetFieldMargins", 1801, { Out("Float", "columnMargin"), Out("Float", "rowMargin") } },
		{ "SetHighlightTextColor", 1804, { In("Color", "color") } },
		{ "SetHighlightTexture", 1805, { In("Object", "texture") } },
		{ "SetHighlightColor", 1806, { In("Color", "color") } },
		{ "SetFocusTexture", 1807, { In("Object", "texture") } },
		{ "SetFocusColor", 1808, { In("Color", "color") } },
		{ "SetFocusThickness", 1809, { In("Float", "thickness") } },
		{ "SetListSounds", 1811, { Optional("Object", "activateSound"), Optional("Object", "moveSound") } },
		{ "PlayListSound", 1812, { In("Object", "sound"), Optional("Float", "volume"), Optional("Float", "pitch") } },
	};
	// SetRow and SetFocusRow end in parameters named "unused", "unused1" and "unused2". They are
	// still part of the declared lists and count like any other optional parameter. SetSortColumn
	// and AddSortColumn have the same parameters, so the name alone tells whether a call sets a
	// sort column or adds one.
	return natives;
}

// Here the numbers 1970 to 2002 are each used exactly once, though not in order: the table starts
// with Print (1987), and SetBackgroundTextures, the lowest, stands about halfway down. A further
// row would need a number outside this block.
const std::vector<MiniGameNative>& ComputerWindowKitNatives()
{
	// SetBackgroundTextures requires all six objects, unlike the button's six optional textures.
	// Positions, text sizes and graphic sizes are Ints here, while the general window rows use
	// Floats for theirs. GetChar and GetInput return nothing directly: they have no Returns and no
	// Out parameter, only an inputKey string, which GetChar takes first and GetInput second, after
	// the maximum length.
	static const std::vector<MiniGameNative> natives = {
		{ "Print", 1987, { In("Str", "text"), Optional("Bool", "newLine") } },
		{ "PrintLn", 1988 },
		{ "ClearScreen", 1985 },
		{ "ClearLine", 1986, { In("Int", "line") } },
		{ "PrintGraphic", 1991, { In("Object", "graphic"), In("Int", "width"), In("Int", "height"), Optional("Int", "posX"), Optional("Int", "posY"), Optional("Bool", "flag1"), Optional("Bool", "flag2") } },
		{ "GetChar", 1990, { In("Str", "inputKey"), Optional("Bool", "echo") } },
		{ "GetInput", 1989, { In("Int", "maxLength"), In("Str", "inputKey"), Optional("Str", "defaultInput"), Optional("Str", "mask") } },
		{ "IsBufferFlushed", 1994, { Returns("Bool") } },
		{ "EnableWordWrap", 2001, { Optional("Bool", "enable") } },
		{ "FadeOutText", 2002, { Optional("Float", "fadeDuration") } },
		{ "SetTextSize", 1971, { In("Int", "columns"), In("Int", "rows") } },
		{ "SetTextWindowPosition", 1972, { In("Int", "x"), In("Int", "y") } },
		{ "SetTextFont", 1973, { In("Object", "font"), In("Int", "fontWidth"), In("Int", "fontHeight"), In("Color", "fontColor") } },
		{ "SetFontColor", 1974, { In("Color", "color") } },
		{ "SetTextPosition", 1993, { In("Int", "x"), In("Int", "y") } },
		{ "SetBackgroundTextures", 1970, { In("Object", "texture1"), In("Object", "texture2"), In("Object", "texture3"), In("Object", "texture4"), In("Object", "texture5"), In("Object", "texture6") } },
		{ "SetCursorTexture", 1977, { In("Object", "texture"), Optional("Int", "width"), Optional("Int", "height") } },
		{ "SetCursorColor", 1978, { In("Color", "color") } },
		{ "SetCursorBlinkSpeed", 1979, { In("Float", "speed") } },
		{ "ShowTextCursor", 1980, { Optional("Bool", "show") } },
		{ "SetTextTiming", 1975, { In("Float", "interval") } },
		{ "SetFadeSpeed", 1976, { In("Float", "speed") } },
		{ "Pause", 1995, { Optional("Float", "duration") } },
		{ "Resume", 1996 },
		{ "IsPaused", 1997, { Returns("Bool") } },
		{ "SetThrottle", 1998, { In("Float", "throttle") } },
		{ "GetThrottle", 1999, { Returns("Float") } },
		{ "ResetThrottle", 2000 },
		{ "SetTextSound", 1981, { In("Object", "sound") } },
		{ "SetTypingSound", 1982, { In("Object", "sound") } },
		{ "SetComputerSoundVolume", 1983, { In("Float", "volume") } },
		{ "SetTypingSoundVolume", 1984, { In("Float", "volume") } },
		{ "PlaySoundLater", 1992, { In("Object", "sound") } },
	};
	// EnableWordWrap (2001) shares its name with a GC row (1258), whose flag is required; this one
	// is optional. The three throttle rows, 1998 to 2000, set, read and reset the same setting.
	return natives;
}

// Numbers 1940 to 1956 in rising order, with 1944, 1949 and 1952 to 1954 left out.
const std::vector<MiniGameNative>& ViewportWindowKitNatives()
{
	// SetViewportLocation is the only row with a required argument, its Vector; everything else
	// can be called with nothing given. SetViewportActor and SetWatchActor both take an optional
	// actor and an eyeLevel flag, but only the first has a further enable flag. SetRotation and
	// SetRelativeRotation are the only rows in the file that use the Rotator kind, so a change to
	// how that kind is handled shows up through this table alone.
	static const std::vector<MiniGameNative> natives = {
		{ "SetViewportActor", 1940, { Optional("Object", "actor"), Optional("Bool", "eyeLevel"), Optional("Bool", "enable") } },
		{ "SetViewportLocation", 1941, { In("Vector", "location"), Optional("Bool", "enable") } },
		{ "SetWatchActor", 1942, { Optional("Object", "actor"), Optional("Bool", "eyeLevel") } },
		{ "SetRotation", 1943, { Optional("Rotator", "rotation") } },
		{ "EnableViewport", 1945, { Optional("Bool", "enable") } },
		{ "SetFOVAngle", 1946, { Optional("Float", "fov") } },
		{ "ShowViewportActor", 1947, { Optional("Bool", "show") } },
		{ "ShowWeapons", 1948, { Optional("Bool", "show") } },
		{ "SetRelativeLocation", 1950, { Optional("Vector", "location") } },
		{ "SetRelativeRotation", 1951, { Optional("Rotator", "rotation") } },
		{ "SetDefaultTexture", 1955, { Optional("Object", "texture"), Optional("Color", "color") } },
		{ "ClearZBuffer", 1956, { Optional("Bool", "clear") } },
	};
	return natives;
}

// Eleven rows in number order, 1535 to 1545, following directly on the border window's last
// number, 1534.
const std::vector<MiniGameNative>& TileWindowKitNatives()
{
	// Every argument is required, also the flags of EnableWrapping and FillParent, which differs
	// from most Enable rows of the other window tables. Where a row takes two values, the
	// horizontal one comes first. SetChildAlignments has the same two Bytes as the start of
	// SetWindowAlignments, but without the four optional margins.
	static const std::vector<MiniGameNative> natives = {
		{ "SetMargins", 1535, { In("Float", "horizontal"), In("Float", "vertical") } },
		{ "SetOrientation", 1536, { In("Byte", "orientation") } },
		{ "SetDirections", 1537, { In("Byte", "horizontal"), In("Byte", "vertical") } },
		{ "SetOrder", 1538, { In("Byte", "order") } },
		{ "SetMinorSpacing", 1539, { In("Float", "spacing") } },
		{ "SetMajorSpacing", 1540, { In("Float", "spacing") } },
		{ "SetChildAlignments", 1541, { In("Byte", "horizontal"), In("Byte", "vertical") } },
		{ "EnableWrapping", 1542, { In("Bool", "wrap") } },
		{ "FillParent", 1543, { In("Bool", "fill") } },
		{ "MakeWidthsEqual", 1544, { In("Bool", "equal") } },
		{ "MakeHeightsEqual", 1545, { In("Bool", "equal") } },
	};
	return natives;
}

// Twelve rows in number order, 1680 to 1691. Positions and unit sizes are Ints, whereas SetPos and
// SetSize in the window table take Floats.
const std::vector<MiniGameNative>& ClipWindowKitNatives()
{
	// GetUnitSize hands back four Ints and SetUnitSize takes only two: the page sizes can be read
	// but have no setter here. The unit size can be set or reset as a pair or for one direction at
	// a time, and each of the three setters has its reset three numbers higher, as with
	// SetUnitWidth (1683) and ResetUnitWidth (1686).
	static const std::vector<MiniGameNative> natives = {
		{ "SetChildPosition", 1680, { In("Int", "x"), In("Int", "y") } },
		{ "GetChildPosition", 1681, { Out("Int", "x"), Out("Int", "y") } },
		{ "SetUnitSize", 1682, { In("Int", "horizontal"), In("Int", "vertical") } },
		{ "SetUnitWidth", 1683, { In("Int", "horizontal") } },
		{ "SetUnitHeight", 1684, { In("Int", "vertical") } },
		{ "ResetUnitSize", 1685 },
		{ "ResetUnitWidth", 1686 },
		{ "ResetUnitHeight", 1687 },
		{ "GetUnitSize", 1688, { Out("Int", "horizontal"), Out("Int", "vertical"), Out("Int", "horizontalPage"), Out("Int", "verticalPage") } },
		{ "ForceChildSize", 1689, { Optional("Bool", "width"), Optional("Bool", "height") } },
		{ "EnableSnapToUnits", 1690, { Optional("Bool", "snap") } },
		{ "GetChild", 1691, { Returns("Object") } },
	};
	return natives;
}

// Numbers 1700 to 1703, in order, placed between the clip window's and the list's.
const std::vector<MiniGameNative>& ScrollAreaWindowKitNatives()
{
	// EnableScrolling has one optional flag for each direction, horizontal first, so the two can
	// be given separately. Distance and margins are required Floats. No row here reads a setting
	// back, so a test has to check the effect in some other way.
	static const std::vector<MiniGameNative> natives = {
		{ "EnableScrolling", 1700, { Optional("Bool", "horizontal"), Optional("Bool", "vertical") } },
		{ "SetScrollbarDistance", 1701, { In("Float", "distance") } },
		{ "SetAreaMargins", 1702, { In("Float", "width"), In("Float", "height") } },
		{ "AutoHideScrollbars", 1703, { Optional("Bool", "hide") } },
	};
	return natives;
}

// Numbers 1530 to 1534, in order. The margins come as left, right, top, bottom, the order that
// DrawBorders in the GC table uses too, but SetWindowAlignments has left, top, right, bottom. All
// of these are Floats, so an argument list carried over from one to the other would fit the kinds
// and still mix up the sides.
const std::vector<MiniGameNative>& BorderWindowKitNatives()
{
	// SetBorders takes nine optional textures, 0 to 8, and SetMoveCursors five optional cursors, 0
	// to 4. They are told apart by position only, so the order of the list is part of the
	// declaration.
	static const std::vector<MiniGameNative> natives = {
		{ "SetBorders", 1530, { Optional("Object", "texture0"), Optional("Object", "texture1"), Optional("Object", "texture2"), Optional("Object", "texture3"), Optional("Object", "texture4"), Optional("Object", "texture5"), Optional("Object", "texture6"), Optional("Object", "texture7"), Optional("Object", "texture8") } },
		{ "SetBorderMargins", 1531, { Optional("Float", "left"), Optional("Float", "right"), Optional("Float", "top"), Optional("Float", "bottom") } },
		{ "BaseMarginsFromBorder", 1532, { Optional("Bool", "enable") } },
		{ "EnableResizing", 1533, { Optional("Bool", "enable") } },
		{ "SetMoveCursors", 1534, { Optional("Object", "cursor0"), Optional("Object", "cursor1"), Optional("Object", "cursor2"), Optional("Object", "cursor3"), Optional("Object", "cursor4") } },
	};
	return natives;
}

// The numbers 1620 to 1653 are each used once. The table begins with the rows for ticks and
// values, 1636 to 1651, then goes back to 1620 for the looks, and ends with the two sound rows.
const std::vector<MiniGameNative>& ScaleWindowKitNatives()
{
	// A position on the scale can be given as a tick (Int) or as a value (Float), each with its
	// own setter and getter. SetValueRange takes the two ends, and GetValues hands a pair of the
	// same names back through Out parameters. SetTickTexture has its drawEndTicks flag between the
	// texture and the size, while SetThumbTexture goes straight on to width and height, so the two
	// lists are not interchangeable.
	static const std::vector<MiniGameNative> natives = {
		{ "SetNumTicks", 1636, { In("Int", "count") } },
		{ "GetNumTicks", 1637, { Returns("Int") } },
		{ "SetThumbSpan", 1638, { Optional("Int", "span") } },
		{ "GetThumbSpan", 1639, { Returns("Int") } },
		{ "SetTickPosition", 1640, { In("Int", "tick") } },
		{ "GetTickPosition", 1641, { Returns("Int") } },
		{ "SetValueRange", 1642, { In("Float", "from"), In("Float", "to") } },
		{ "SetValue", 1643, { In("Float", "value") } },
		{ "GetValue", 1644, { Returns("Float") } },
		{ "GetValues", 1645, { Out("Float", "from"), Out("Float", "to") } },
		{ "SetValueFormat", 1646, { In("Str", "format") } },
		{ "GetValueString", 1647, { Returns("Str") } },
		{ "SetEnumeration", 1648, { In("Int", "tick"), In("Str", "text") } },
		{ "ClearAllEnumerations", 1649 },
		{ "MoveThumb", 1650, { In("Byte", "move") } },
		{ "SetThumbStep", 1651, { In("Int", "step") } },
		{ "SetScaleOrientation", 1620, { In("Byte", "orientation") } },
		{ "SetScaleTexture", 1621, { In("Object", "texture"), Optional("Float", "width"), Optional("Float", "height"), Optional("Float", "start"), Optional("Float", "end") } },
		{ "SetThumbTexture", 1622, { In("Object", "texture"), Optional("Float", "width"), Optional("Float", "height") } },
		{ "SetTickTexture", 1623, { In("Object", "texture"), Optional("Bool", "drawEndTicks"), Optional("Float", "width"), Optional("Float", "height") } },
		{ "SetThumbCaps", 1624, { In("Object", "preCap"), In("Object", "postCap"), Optional("Float", "preWidth"), Optional("Float", "preHeight"), Optional("Float", "postWidth"), Optional("Float", "postHeight") } },
		{ "EnableStretchedScale", 1625, { Optional("Bool", "stretch") } },
		{ "SetBorderPattern", 1626, { In("Object", "texture") } },
		{ "SetScaleBorder", 1627, { Optional("Float", "size"), Optional("Color", "color") } },
		{ "SetThumbBorder", 1628, { Optional("Float", "size"), Optional("Color", "color") } },
		{ "SetScaleStyle", 1629, { In("Byte", "style") } },
		{ "SetThumbStyle", 1630, { In("Byte", "style") } },
		{ "SetTickStyle", 1631, { In("Byte", "style") } },
		{ "SetScaleColor", 1632, { In("Color", "color") } },
		{ "SetThumbColor", 1633, { In("Color", "color") } },
		{ "SetTickColor", 1634, { In("Color", "color") } },
		{ "SetScaleMargins", 1635, { Optional("Float", "width"), Optional("Float", "height") } },
		{ "SetScaleSounds", 1652, { Optional("Object", "setSound"), Optional("Object", "clickSound"), Optional("Object", "dragSound") } },
		{ "PlayScaleSound", 1653, { In("Object", "sound"), Optional("Float", "volume"), Optional("Float", "pitch") } },
	};
	// SetThumbCaps requires both caps before any of its four optional sizes, which come as width
	// and height of the first cap, then of the second.
	return natives;
}

// Nine rows in number order, 1660 to 1668, a few numbers above the last row of the scale table.
const std::vector<MiniGameNative>& ScaleManagerWindowKitNatives()
{
	// The parts are joined by separate calls: SetScale takes the scale, SetValueField the field,
	// and SetScaleButtons both buttons at once, the decreasing one first. All are plain Objects,
	// so the declaration does not notice when two of them are swapped. The stretch flags, margins
	// and spacing are optional, while the orientation and the two alignments have to be given.
	static const std::vector<MiniGameNative> natives = {
		{ "SetScaleButtons", 1660, { In("Object", "decrease"), In("Object", "increase") } },
		{ "SetValueField", 1661, { In("Object", "field") } },
		{ "SetScale", 1662, { In("Object", "scale") } },
		{ "SetManagerOrientation", 1663, { In("Byte", "orientation") } },
		{ "StretchScaleField", 1664, { Optional("Bool", "stretch") } },
		{ "StretchValueField", 1665, { Optional("Bool", "stretch") } },
		{ "SetManagerMargins", 1666, { Optional("Float", "width"), Optional("Float", "height") } },
		{ "SetMarginSpacing", 1667, { Optional("Float", "spacing") } },
		{ "SetManagerAlignments", 1668, { In("Byte", "horizontal"), In("Byte", "vertical") } },
	};
	return natives;
}
