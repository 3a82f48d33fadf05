/*
 * Calls window natives by class and function name with script values, then checks returned values,
 * the windows' own fields and the recorded log and events. Windows are made under P, a child of
 * Root, so a notification can be followed as it climbs to the parents. TakeLog and TakeEvents hand
 * over what was recorded so far, so tests call them before a step to judge that step alone.
 * OneScriptError takes the one error a bad call must raise, and an empty TakeLog at the end of a
 * test shows that nothing else was reported.
 */
#include "WindowNativeCalls.h"

#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UListWindow.h"
#include "UObject/Extension/UScaleWindow.h"
#include "UObject/Extension/UTextWindow.h"
#include "UObject/Resources/UTexture.h"

#include "Native/NativeTestSupport.h"
#include "UObject/Resources/USound.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

// The natives of the list, computer, viewport, layout (tile, clip, scroll-area, border), scale and
// scale-manager windows, called as script code calls them.

namespace
{
	// The aliases below all name this one fixture; GoogleTest groups tests by the name written in
	// TEST_F, so each window kind gets a suite of its own without a separate class.
	struct WidgetNatives : WindowNativeCalls
	{
		UWindow* P = New("P", Root);
		// Serves as a valid texture and also as an object of the wrong class where a Font, Actor
		// or Sound is expected.
		UTexture* Tex = MakeWindowTestTexture("T", 8, 8);
	};

	using DeusExListWindowNatives = WidgetNatives;
	using DeusExComputerWindowNatives = WidgetNatives;
	using DeusExViewportWindowNatives = WidgetNatives;
	using DeusExLayoutWindowNatives = WidgetNatives;
	using DeusExScaleWindowNatives = WidgetNatives;
}

// Row ids count from 1 and are not reused until the list is emptied; indices follow the rows.
TEST_F(DeusExListWindowNatives, RowIdsCountUpUntilTheListIsEmptied)
{
	auto* l = UObject::Cast<UListWindow>(New("L", P, "Extension.ListWindow"));
	// Returns the id of the new row, which is how script code refers to it afterwards.
	auto add = [&](const char* text) { return Native(l, "ListWindow", "AddRow", { Str(text) }).ToInt(); };
	EXPECT_EQ(add("a"), 1);
	EXPECT_EQ(add("b"), 2);
	Native(l, "ListWindow", "DeleteRow", { Int(1) });
	// Id 1 is free again but is not given out. The rows are now ids 2 and 3 at indices 0 and 1,
	// which the next four checks read in both directions.
	EXPECT_EQ(add("c"), 3);
	EXPECT_EQ(Native(l, "ListWindow", "GetNumRows").ToInt(), 2);
	EXPECT_EQ(Native(l, "ListWindow", "IndexToRowId", { Int(0) }).ToInt(), 2);
	EXPECT_EQ(Native(l, "ListWindow", "RowIdToIndex", { Int(3) }).ToInt(), 1);
	EXPECT_EQ(Native(l, "ListWindow", "RowIdToIndex", { Int(1) }).ToInt(), -1);
	// With two rows, 2 is the first index past the end; a bad index gives -1, which can never be
	// an id.
	for (int32_t index : { -1, 2, INT_MAX })
		EXPECT_EQ(Native(l, "ListWindow", "IndexToRowId", { Int(index) }).ToInt(), -1) << index;
	// Emptying the list, unlike deleting one row, restarts the ids at 1.
	Native(l, "ListWindow", "DeleteAllRows");
	EXPECT_EQ(add("d"), 1);

	// The optional second argument is the row's client number; row 1, added without it, reads 0.
	EXPECT_EQ(Native(l, "ListWindow", "AddRow", { Str("e"), Int(7) }).ToInt(), 2);
	EXPECT_EQ(Native(l, "ListWindow", "GetRowClientInt", { Int(2) }).ToInt(), 7);
	EXPECT_EQ(Native(l, "ListWindow", "GetRowClientInt", { Int(1) }).ToInt(), 0);
	Native(l, "ListWindow", "SetRowClientObject", { Int(1), Obj(Tex) });
	// There is no row 9: the setter is ignored and the getter below gives null, both without a log
	// line.
	Native(l, "ListWindow", "SetRowClientInt", { Int(9), Int(5) });
	EXPECT_EQ(Native(l, "ListWindow", "GetRowClientObject", { Int(1) }).ToObject(), Tex);
	EXPECT_EQ(Native(l, "ListWindow", "GetRowClientObject", { Int(9) }).ToObject(), nullptr);
	EXPECT_EQ(TakeLog(), Lines{});
}

// Row texts split at each semicolon; fields are set within the columns and read within the row's fields.
TEST_F(DeusExListWindowNatives, FieldsSplitAtSemicolonsAndStayWithinColumns)
{
	auto* l = UObject::Cast<UListWindow>(New("L", P, "Extension.ListWindow"));
	// Two columns allow setting fields 0 and 1 only; they do not limit how many fields a row text
	// makes.
	Native(l, "ListWindow", "SetNumColumns", { Int(2) });
	int32_t row = Native(l, "ListWindow", "AddRow", { Str("a;;b;c") }).ToInt();
	auto field = [&](int32_t r, int32_t f) { return Native(l, "ListWindow", "GetField", { Int(r), Int(f) }).ToString(); };
	// Two semicolons in a row make an empty field, so the text gives four fields, more than there
	// are columns.
	EXPECT_EQ(l->Rows[0].Fields, (std::vector<std::string>{ "a", "", "b", "c" }));
	EXPECT_EQ(field(row, 1), "");
	EXPECT_EQ(field(row, 3), "c") << "fields past the column count are read";
	// Field 4 is past the row's last field and -1 is before the first; both read as empty text.
	EXPECT_EQ(field(row, 4), "");
	EXPECT_EQ(field(row, -1), "");
	Native(l, "ListWindow", "SetField", { Int(row), Int(2), Str("x") });
	EXPECT_EQ(field(row, 2), "b") << "but not set";

	// A semicolon at the end opens no further field, so p; has one field, not two.
	int32_t second = Native(l, "ListWindow", "AddRow", { Str("p;") }).ToInt();
	EXPECT_EQ(l->Rows[1].Fields, std::vector<std::string>{ "p" });
	// An empty text leaves the row with no fields at all, not with one empty field.
	Native(l, "ListWindow", "ModifyRow", { Int(second), Str("") });
	EXPECT_TRUE(l->Rows[1].Fields.empty());
	// Field 1 is set while the row has none, so field 0 is filled with empty text to reach it.
	Native(l, "ListWindow", "SetField", { Int(second), Int(1), Str("q") });
	EXPECT_EQ(l->Rows[1].Fields, (std::vector<std::string>{ "", "q" }));
	// The number is stored as text with six decimals, so 2 reads back as 2.000000.
	Native(l, "ListWindow", "SetFieldValue", { Int(second), Int(0), Float(2) });
	EXPECT_EQ(field(second, 0), "2.000000");
	Native(l, "ListWindow", "SetField", { Int(second), Int(0), Str("12abc") });
	// The number at the start of the text is read and the letters after it are ignored; a missing
	// field, as in the next check, reads 0.
	EXPECT_EQ(Native(l, "ListWindow", "GetFieldValue", { Int(second), Int(0) }).ToFloat(), 12.0f);
	EXPECT_EQ(Native(l, "ListWindow", "GetFieldValue", { Int(second), Int(5) }).ToFloat(), 0.0f);
	Native(l, "ListWindow", "SetDelimiter", { Str(",") });
	// Had the new delimiter been used, the fields would be u and v;w; the split still happens at
	// the semicolon.
	Native(l, "ListWindow", "ModifyRow", { Int(second), Str("u,v;w") });
	EXPECT_EQ(l->Rows[1].Fields, (std::vector<std::string>{ "u,v", "w" })) << "the delimiter is only stored";
	EXPECT_EQ(l->Delimiter(), ",");
	EXPECT_EQ(TakeLog(), Lines{});
}

// Selection by id and the focus row, which is kept as an index.
TEST_F(DeusExListWindowNatives, SelectionAndFocus)
{
	auto* l = UObject::Cast<UListWindow>(New("L", P, "Extension.ListWindow"));
	for (const char* text : { "a", "b", "c", "d", "e" })
		Native(l, "ListWindow", "AddRow", { Str(text) });
	// Joins the ids of the selected rows in row order, so 34 means rows 3 and 4, not one row
	// numbered 34. This works only while ids have one digit.
	auto selected = [&] {
		std::string ids;
		for (const ListRow& row : l->Rows)
			ids += row.Selected ? std::to_string(row.Id) : "";
		return ids;
	};
	Native(l, "ListWindow", "SelectRow", { Int(2) });
	Native(l, "ListWindow", "SelectRow", { Int(5) });
	// The first selected row in list order is returned: 2, although 5 was selected later.
	EXPECT_EQ(Native(l, "ListWindow", "GetSelectedRow").ToInt(), 2);
	EXPECT_EQ(Native(l, "ListWindow", "GetNumSelectedRows").ToInt(), 2);
	// With only the row given, it is selected and the other selections are cleared.
	Native(l, "ListWindow", "SetRow", { Int(3) });
	EXPECT_EQ(selected(), "3");
	// The third argument says whether the others are cleared; false keeps row 3 selected beside
	// row 4.
	Native(l, "ListWindow", "SetRow", { Int(4), Bool(true), Bool(false) });
	EXPECT_EQ(selected(), "34");
	// The row is deselected while the default still clears the others, so row 3 loses its
	// selection too.
	Native(l, "ListWindow", "SetRow", { Int(4), Bool(false) });
	EXPECT_EQ(selected(), "");
	// Row 1 was unselected, so the toggle selects it; asking about the unknown row 9 gives false.
	Native(l, "ListWindow", "ToggleRowSelection", { Int(1) });
	EXPECT_TRUE(Native(l, "ListWindow", "IsRowSelected", { Int(1) }).ToBool());
	EXPECT_FALSE(Native(l, "ListWindow", "IsRowSelected", { Int(9) }).ToBool());
	Native(l, "ListWindow", "SelectAllRows");
	EXPECT_EQ(selected(), "12345");
	Native(l, "ListWindow", "SelectAllRows", { Bool(false) });
	// 0 means that no row is selected, which cannot be mistaken for a row because ids start at 1.
	EXPECT_EQ(Native(l, "ListWindow", "GetSelectedRow").ToInt(), 0);

	Native(l, "ListWindow", "SetFocusRow", { Int(4) });
	// Id 4 is turned into its index, 3, and only the index is kept, so deleting rows changes which
	// row has the focus.
	EXPECT_EQ(l->focusLine(), 3);
	Native(l, "ListWindow", "DeleteRow", { Int(4) });
	EXPECT_EQ(Native(l, "ListWindow", "GetFocusRow").ToInt(), 5) << "the row that moved into the focused index";
	Native(l, "ListWindow", "DeleteRow", { Int(5) });
	// Three rows remain and the kept index 3 is past the last of them, so there is no focus row
	// and the answer is 0.
	EXPECT_EQ(Native(l, "ListWindow", "GetFocusRow").ToInt(), 0);
	// An id that is not in the list clears the focus to -1 instead of leaving the old one.
	Native(l, "ListWindow", "SetFocusRow", { Int(99) });
	EXPECT_EQ(l->focusLine(), -1);
	EXPECT_EQ(TakeLog(), Lines{});
}

// Columns answer fixed defaults out of range; a negative column count is a script error that changes nothing.
TEST_F(DeusExListWindowNatives, ColumnsAndTheirCount)
{
	auto* l = UObject::Cast<UListWindow>(New("L", P, "Extension.ListWindow"));
	Native(l, "ListWindow", "SetNumColumns", { Int(2) });
	Native(l, "ListWindow", "SetColumnTitle", { Int(1), Str("Name") });
	Native(l, "ListWindow", "SetColumnTitle", { Int(2), Str("None") });
	EXPECT_EQ(Native(l, "ListWindow", "GetColumnTitle", { Int(1) }).ToString(), "Name");
	// The second argument is optional and defaults to hiding; false shows the column again.
	Native(l, "ListWindow", "HideColumn", { Int(0) });
	EXPECT_TRUE(Native(l, "ListWindow", "IsColumnHidden", { Int(0) }).ToBool());
	Native(l, "ListWindow", "HideColumn", { Int(0), Bool(false) });
	EXPECT_FALSE(Native(l, "ListWindow", "IsColumnHidden", { Int(0) }).ToBool());
	// Column 7 does not exist: it counts as not hidden, its colour is opaque white, and the width
	// of column -1 is 0.
	EXPECT_FALSE(Native(l, "ListWindow", "IsColumnHidden", { Int(7) }).ToBool());
	EXPECT_EQ(Native(l, "ListWindow", "GetColumnColor", { Int(7) }).ToColor(), Color(255, 255, 255, 255));
	EXPECT_EQ(Native(l, "ListWindow", "GetColumnWidth", { Int(-1) }).ToFloat(), 0.0f);
	Native(l, "ListWindow", "SetColumnType", { Int(0), Byte(2), Str("%d") });
	EXPECT_EQ(l->Columns[0].Format, std::optional<std::string>("%d"));
	// Leaving out the format removes the one stored before, so the column does not keep %d from
	// its previous type.
	Native(l, "ListWindow", "SetColumnType", { Int(0), Byte(3) });
	EXPECT_EQ(Native(l, "ListWindow", "GetColumnType", { Int(0) }).ToByte(), 3);
	EXPECT_EQ(l->Columns[0].Format, std::nullopt);
	Native(l, "ListWindow", "SetColumnFont", { Int(0), Obj(Tex) });
	EXPECT_EQ(OneScriptError(), CastError(Tex, "Font"));

	// INT_MAX is tried beside the negative counts so that an oversized request is refused before
	// it allocates. Each failure must leave the two columns in place.
	for (int32_t count : { -1, INT_MIN, INT_MAX })
	{
		SCOPED_TRACE(count);
		Native(l, "ListWindow", "SetNumColumns", { Int(count) });
		EXPECT_TRUE(OneScriptError().starts_with("Script error: ")) << "a count outside 0 and the limit";
		EXPECT_EQ(Native(l, "ListWindow", "GetNumColumns").ToInt(), 2);
	}
	// Shrinking drops column 1 with its title, so the title reads as empty text, like that of a
	// column that never existed.
	Native(l, "ListWindow", "SetNumColumns", { Int(1) });
	EXPECT_EQ(Native(l, "ListWindow", "GetColumnTitle", { Int(1) }).ToString(), "");
}

// Sorting is only reported, once per text; EnableAutoSort stores its flag first.
TEST_F(DeusExListWindowNatives, SortingIsReportedAndTheFlagsStored)
{
	auto* l = UObject::Cast<UListWindow>(New("L", P, "Extension.ListWindow"));
	// A second list window whose properties serve as variables for the out parameters. Var passes
	// a reference to the named property, so a native that wrote its result would change it.
	auto* vars = UObject::Cast<UListWindow>(New("V", P, "Extension.ListWindow"));
	for (const char* text : { "b", "a" })
		Native(l, "ListWindow", "AddRow", { Str(text) });
	vars->colMargin() = 3.0f;
	vars->rowMargin() = 4.0f;
	// Everything is called twice, so the counts of 1 below prove that a repeated call adds no
	// second line.
	for (int i = 0; i < 2; i++)
	{
		Native(l, "ListWindow", "EnableAutoSort", { Bool(true) });
		Native(l, "ListWindow", "Sort");
		Native(l, "ListWindow", "SetSortColumn", { Int(0) });
		Native(l, "ListWindow", "ResizeColumns");
		Native(l, "ListWindow", "MoveRow", { Byte(1) });
		EXPECT_EQ(Native(l, "ListWindow", "GetPageSize").ToInt(), 0);
		Native(l, "ListWindow", "GetFieldMargins", { Var(vars, "colMargin"), Var(vars, "rowMargin") });
		Native(l, "ListWindow", "PlayListSound", { Obj(nullptr) });
	}
	EXPECT_TRUE(Native(l, "ListWindow", "IsAutoSortEnabled").ToBool());
	EXPECT_EQ(l->Rows[0].Fields[0], "b") << "rows keep their order";
	// GetFieldMargins is a stub: the values set before the loop must survive, so scripts keep
	// whatever their variables held.
	EXPECT_EQ(vars->colMargin(), 3.0f);
	EXPECT_EQ(vars->rowMargin(), 4.0f);
	for (const char* stub : { "EnableAutoSort", "Sort", "SetSortColumn", "ResizeColumns", "MoveRow", "GetPageSize", "GetFieldMargins", "PlayListSound" })
		EXPECT_EQ(LogCount(std::string("Unimplemented: ListWindow.") + stub), 1u) << stub;
	TakeLog();

	// Turned off first so that the call without an argument has something to change.
	l->bMultiSelect() = false;
	Native(l, "ListWindow", "EnableMultiSelect");
	Native(l, "ListWindow", "EnableAutoExpandColumns", { Bool(false) });
	Native(l, "ListWindow", "EnableHotKeys");
	EXPECT_TRUE(Native(l, "ListWindow", "IsMultiSelectEnabled").ToBool());
	EXPECT_FALSE(Native(l, "ListWindow", "IsAutoExpandColumnsEnabled").ToBool());
	EXPECT_TRUE(l->bHotKeys());
	Native(l, "ListWindow", "SetHotKeyColumn", { Int(12) });
	EXPECT_EQ(l->hotKeyCol(), 12);
	Native(l, "ListWindow", "SetHighlightTextColor", { Col(Color(1, 2, 3, 4)) });
	EXPECT_EQ(l->HighlightTextColor, Color(1, 2, 3, 4));
	Native(l, "ListWindow", "SetFocusTexture", { Obj(Tex) });
	// P is a window, not a texture, so the cast fails before the store: the highlight texture
	// stays null and the focus texture set just before is kept.
	Native(l, "ListWindow", "SetHighlightTexture", { Obj(P) });
	EXPECT_EQ(OneScriptError(), CastError(P, "Texture"));
	EXPECT_EQ(l->focusTexture(), Tex);
	EXPECT_EQ(l->highlightTexture(), nullptr);
	l->moveSound() = nullptr;
	Native(l, "ListWindow", "SetListSounds", { Obj(nullptr) });
	EXPECT_EQ(l->ActivateSound(), nullptr);
	// The native is called on a plain window; the object it runs on is cast too, so this is a
	// script error and not a read of fields that are not there.
	Native(P, "ListWindow", "GetNumRows");
	EXPECT_EQ(OneScriptError(), CastError(P, "ListWindow"));
}

// Print appends, with a line break only when asked; the terminal's other natives only report themselves.
TEST_F(DeusExComputerWindowNatives, PrintAppendsAndTheRestReports)
{
	auto* c = UObject::Cast<UComputerWindow>(New("C", P, "Extension.ComputerWindow"));
	Native(c, "ComputerWindow", "Print", { Str("one") });
	// The break follows the text: two ends its line and three starts the next. Without the flag,
	// one and two run together.
	Native(c, "ComputerWindow", "Print", { Str("two"), Bool(true) });
	Native(c, "ComputerWindow", "Print", { Str("three"), Bool(false) });
	EXPECT_EQ(c->ScreenText, "onetwo\nthree");
	// Only reported, so the screen text must stay as it is, without an added line break.
	Native(c, "ComputerWindow", "PrintLn");
	EXPECT_EQ(c->ScreenText, "onetwo\nthree");
	EXPECT_EQ(LogCount("Unimplemented: ComputerWindow.PrintLn"), 1u);
	TakeLog();
	Native(c, "ComputerWindow", "ClearScreen");
	// Clearing a screen that is already empty is accepted. The print that follows has empty text,
	// so the line break alone remains.
	Native(c, "ComputerWindow", "ClearScreen");
	Native(c, "ComputerWindow", "Print", { Str(""), Bool(true) });
	EXPECT_EQ(c->ScreenText, "\n");

	UObject* font = MakeWindowTestFont("F");
	Native(c, "ComputerWindow", "SetTextFont", { Obj(font), Int(8), Int(9), Col(Color(1, 2, 3, 4)) });
	EXPECT_EQ(c->Value<UObject*>(PropOffsets_ComputerWindow.textFont), font);
	// Remembered before two more SetTextFont calls, which pass a different colour that must not
	// end up in the property.
	Color fontColor = c->Value<Color>(PropOffsets_ComputerWindow.FontColor);
	// An object of the wrong class raises an error and leaves the font, while the null further
	// down is a valid argument that clears it.
	Native(c, "ComputerWindow", "SetTextFont", { Obj(P), Int(8), Int(9), Col(Color(1, 2, 3, 4)) });
	EXPECT_EQ(OneScriptError(), CastError(P, "Font"));
	EXPECT_EQ(c->Value<UObject*>(PropOffsets_ComputerWindow.textFont), font);
	Native(c, "ComputerWindow", "SetTextFont", { Obj(nullptr), Int(8), Int(9), Col(Color(1, 2, 3, 4)) });
	EXPECT_EQ(c->Value<UObject*>(PropOffsets_ComputerWindow.textFont), nullptr);
	EXPECT_EQ(c->Value<Color>(PropOffsets_ComputerWindow.FontColor), fontColor) << "the colour argument is not used";

	Native(c, "ComputerWindow", "SetTextSize", { Int(80), Int(24) });
	Native(c, "ComputerWindow", "SetFontColor", { Col(Color(5, 6, 7, 8)) });
	Native(c, "ComputerWindow", "SetTextTiming", { Float(0.5f) });
	Native(c, "ComputerWindow", "ShowTextCursor", { Bool(false) });
	EXPECT_EQ(c->Value<int32_t>(PropOffsets_ComputerWindow.textCols), 80);
	EXPECT_EQ(c->Value<int32_t>(PropOffsets_ComputerWindow.textRows), 24);
	EXPECT_EQ(c->Value<Color>(PropOffsets_ComputerWindow.FontColor), Color(5, 6, 7, 8));
	EXPECT_EQ(c->Value<float>(PropOffsets_ComputerWindow.eventTimeInterval), 0.5f);
	EXPECT_FALSE(c->BoolValue(PropOffsets_ComputerWindow.bShowCursor));
	// Without an argument the cursor is shown, which undoes the false stored above.
	Native(c, "ComputerWindow", "ShowTextCursor");
	EXPECT_TRUE(c->BoolValue(PropOffsets_ComputerWindow.bShowCursor));
	EXPECT_EQ(TakeLog(), Lines{});

	for (int i = 0; i < 2; i++)
	{
		EXPECT_FALSE(Native(c, "ComputerWindow", "IsPaused").ToBool());
		EXPECT_FALSE(Native(c, "ComputerWindow", "IsBufferFlushed").ToBool());
		EXPECT_EQ(Native(c, "ComputerWindow", "GetThrottle").ToFloat(), 0.0f);
		Native(c, "ComputerWindow", "GetInput", { Int(4), Str("x") });
		Native(c, "ComputerWindow", "EnableWordWrap", { Bool(false) });
	}
	for (const char* stub : { "IsPaused", "IsBufferFlushed", "GetThrottle", "GetInput" })
		EXPECT_EQ(LogCount(std::string("Unimplemented: ComputerWindow.") + stub), 1u) << stub;
	// Word wrap is not logged as unimplemented, unlike the four stubs checked above.
	EXPECT_EQ(LogCount("Unimplemented: ComputerWindow.EnableWordWrap"), 0u);
	TakeLog();
	Native(P, "ComputerWindow", "PrintLn");
	EXPECT_EQ(OneScriptError(), CastError(P, "ComputerWindow"));
}

// Only present arguments are stored; an actor or texture argument of another class changes nothing.
TEST_F(DeusExViewportWindowNatives, StoreOnlyWhatIsPresent)
{
	UWindow* v = New("V", P, "Extension.ViewportWindow");
	// The test windows have no C++ class of their own here, so their properties are read through
	// these offsets.
	const PropertyOffsets_ViewportWindow& o = PropOffsets_ViewportWindow;
	UObject* actor = NewObject("Engine.Actor", "Cam");
	EXPECT_TRUE(v->BoolValue(o.bClearZ)) << "a new viewport clears the depth buffer";
	// Both flags start true, so a call that wrongly stored a default of false for a missing
	// argument would be seen.
	v->BoolValue(o.bUseEyeHeight) = true;
	v->BoolValue(o.bEnableViewport) = true;
	Native(v, "ViewportWindow", "SetViewportActor");
	Native(v, "ViewportWindow", "SetViewportActor", { Obj(actor) });
	EXPECT_EQ(v->Value<UObject*>(o.originActor), actor);
	EXPECT_TRUE(v->BoolValue(o.bUseEyeHeight));
	EXPECT_TRUE(v->BoolValue(o.bEnableViewport));
	// The actor is cast before anything is stored: with a texture in its place, the two false
	// flags are not taken either, and the old actor stays.
	Native(v, "ViewportWindow", "SetViewportActor", { Obj(Tex), Bool(false), Bool(false) });
	EXPECT_EQ(OneScriptError(), CastError(Tex, "Actor"));
	EXPECT_EQ(v->Value<UObject*>(o.originActor), actor);
	EXPECT_TRUE(v->BoolValue(o.bUseEyeHeight));
	// Null is a present argument and clears the actor; the flag given with it is stored too.
	Native(v, "ViewportWindow", "SetViewportActor", { Obj(nullptr), Bool(false) });
	EXPECT_EQ(v->Value<UObject*>(o.originActor), nullptr);
	EXPECT_FALSE(v->BoolValue(o.bUseEyeHeight));

	// The location alone leaves the viewport enabled; only the second call passes the flag that
	// turns it off.
	Native(v, "ViewportWindow", "SetViewportLocation", { ExpressionValue::VectorValue(vec3(1, 2, 3)) });
	EXPECT_TRUE(v->BoolValue(o.bEnableViewport));
	Native(v, "ViewportWindow", "SetViewportLocation", { ExpressionValue::VectorValue(vec3(4, 5, 6)), Bool(false) });
	EXPECT_EQ(v->Value<vec3>(o.Location), vec3(4, 5, 6));
	EXPECT_FALSE(v->BoolValue(o.bEnableViewport));

	// Known values are set first, so the calls without arguments that follow can be seen to change
	// nothing.
	v->Value<Rotator>(o.Rotation) = Rotator(1, 2, 3);
	v->Value<float>(o.FOV) = 90.0f;
	for (const char* name : { "SetRotation", "SetRelativeLocation", "SetRelativeRotation", "SetFOVAngle", "SetWatchActor", "SetDefaultTexture" })
		Native(v, "ViewportWindow", name);
	EXPECT_EQ(v->Value<Rotator>(o.Rotation), Rotator(1, 2, 3));
	EXPECT_EQ(v->Value<float>(o.FOV), 90.0f);
	Native(v, "ViewportWindow", "SetRelativeRotation", { ExpressionValue::RotatorValue(Rotator(7, 8, 9)) });
	Native(v, "ViewportWindow", "SetFOVAngle", { Float(60) });
	EXPECT_EQ(v->Value<Rotator>(o.relRotation), Rotator(7, 8, 9));
	EXPECT_EQ(v->Value<float>(o.FOV), 60.0f);
	Native(v, "ViewportWindow", "SetWatchActor", { Obj(actor), Bool(true) });
	EXPECT_EQ(v->Value<UObject*>(o.watchActor), actor);
	EXPECT_TRUE(v->BoolValue(o.bWatchEyeHeight));

	Native(v, "ViewportWindow", "SetDefaultTexture", { Obj(Tex) });
	// The empty braces stand for an argument that was left out: the texture set by the previous
	// call stays, and only the colour changes.
	Native(v, "ViewportWindow", "SetDefaultTexture", { {}, Col(Color(3, 3, 3, 3)) });
	EXPECT_EQ(v->Value<UObject*>(o.DefaultTexture), Tex);
	EXPECT_EQ(v->Value<Color>(o.DefaultColor), Color(3, 3, 3, 3));
	// Pairs each switch with the property it controls. Offset is a reference into the offsets
	// table, so nothing is copied.
	struct Flag
	{
		const char* Native;
		const PropertyDataOffset& Offset;
	} flags[] = { { "EnableViewport", o.bEnableViewport }, { "ShowViewportActor", o.bShowActor }, { "ShowWeapons", o.bShowWeapons },
		{ "ClearZBuffer", o.bClearZ } };
	for (const Flag& flag : flags)
	{
		SCOPED_TRACE(flag.Native);
		// False is stored first because the call without an argument must then turn the flag on,
		// its default being true.
		Native(v, "ViewportWindow", flag.Native, { Bool(false) });
		EXPECT_FALSE(v->BoolValue(flag.Offset));
		Native(v, "ViewportWindow", flag.Native);
		EXPECT_TRUE(v->BoolValue(flag.Offset));
	}
	EXPECT_EQ(TakeLog(), Lines{});
}

// The twelve orders of a tile window set its orientation, directions and wrapping, each asking for a layout.
TEST_F(DeusExLayoutWindowNatives, TileOrderSetsOrientationDirectionsAndWrapping)
{
	UWindow* t = New("T", P, "Extension.TileWindow");
	const PropertyOffsets_TileWindow& o = PropOffsets_TileWindow;
	// Packs the state into four characters: orientation, horizontal direction, vertical direction,
	// then w for wrapping or a dash. 101w is orientation 1, directions 0 and 1, wrapping on.
	auto state = [&] {
		return std::to_string(t->Value<uint8_t>(o.orientation)) + std::to_string(t->Value<uint8_t>(o.hDirection)) +
			std::to_string(t->Value<uint8_t>(o.vDirection)) + (t->BoolValue(o.bWrap) ? "w" : "-");
	};
	// Indexed by the order number: orders 0 to 3 do not wrap, orders 4 to 11 do.
	const char* expected[] = { "000-", "010-", "100-", "101-", "000w", "001w", "010w", "011w", "100w", "110w", "101w", "111w" };
	TakeEvents();
	for (uint8_t order = 0; order < 12; order++)
	{
		SCOPED_TRACE(int(order));
		// Wrapping is preset on before even orders and off before odd ones. Order 0 therefore has
		// to clear it and order 5 has to set it, so a SetOrder that left the flag alone would
		// fail.
		Native(t, "TileWindow", "EnableWrapping", { Bool(!(order & 1)) });
		Native(t, "TileWindow", "SetOrder", { Byte(order) });
		EXPECT_EQ(state(), expected[order]);
		EXPECT_EQ(Only(TakeEvents(), "event P ChildRequestedReconfiguration T").size(), 1u);
	}
	Native(t, "TileWindow", "SetOrder", { Byte(3) });
	// Order 3 has just given 101-; 12 is past the last order, so the first three characters stay
	// and only the dash becomes w.
	Native(t, "TileWindow", "SetOrder", { Byte(12) });
	EXPECT_EQ(state(), "101w") << "another order only sets the wrapping";
	TakeEvents();
	Native(t, "TileWindow", "EnableWrapping", { Bool(false) });
	Native(t, "TileWindow", "SetDirections", { Byte(1), Byte(0) });
	Native(t, "TileWindow", "SetMargins", { Float(2), Float(3) });
	Native(t, "TileWindow", "SetChildAlignments", { Byte(2), Byte(1) });
	Native(t, "TileWindow", "MakeWidthsEqual", { Bool(true) });
	// These setters only store their values; of the natives tried here, SetOrder alone asks the
	// parent for a new layout.
	EXPECT_EQ(Only(TakeEvents(), "event P ChildRequestedReconfiguration"), Lines{});
	EXPECT_EQ(state(), "110-");
	EXPECT_EQ(t->Value<float>(o.vMargin), 3.0f);
	EXPECT_EQ(t->Value<uint8_t>(o.hChildAlign), 2);
	EXPECT_TRUE(t->BoolValue(o.bEqualWidth));
	EXPECT_EQ(TakeLog(), Lines{});
}

// The clip window's child position, forced sizes and unit stubs.
TEST_F(DeusExLayoutWindowNatives, ClipWindowPositionsItsChild)
{
	auto* c = UObject::Cast<UClipWindow>(New("C", P, "Extension.ClipWindow"));
	// Lends its integer properties as out variables for the natives that return several numbers.
	auto* vars = UObject::Cast<UTextWindow>(New("V", P, "Extension.TextWindow"));
	auto position = [&] {
		// 77 is none of the expected results, so a native that wrote nothing would be noticed.
		vars->minLines() = vars->MaxLines() = 77;
		Native(c, "ClipWindow", "GetChildPosition", { Var(vars, "minLines"), Var(vars, "MaxLines") });
		return std::to_string(vars->minLines()) + "," + std::to_string(vars->MaxLines());
	};
	Native(c, "ClipWindow", "SetChildPosition", { Int(-40), Int(0) });
	EXPECT_EQ(position(), "0,0") << "without a child";
	// The position is kept even though there is no child yet; the getter answers 0,0 until one
	// exists and then gives the stored -40.
	EXPECT_EQ(c->ChildPositionX, -40.0f);
	EXPECT_EQ(Native(c, "ClipWindow", "GetChild").ToObject(), nullptr);
	UWindow* child = New("K", c);
	EXPECT_EQ(position(), "-40,0");
	EXPECT_EQ(Native(c, "ClipWindow", "GetChild").ToObject(), child);
	// Written directly because the native takes whole numbers; 2.5 and -2.5 show the rounding in
	// both directions.
	c->ChildPositionX = 2.5f;
	c->ChildPositionY = -2.5f;
	EXPECT_EQ(position(), "3,-3") << "halves away from zero";

	c->bForceChildWidth() = false;
	c->bForceChildHeight() = true;
	// The width is the first argument, so the height keeps its true. The last call leaves out the
	// width and clears the height alone.
	Native(c, "ClipWindow", "ForceChildSize", { Bool(true) });
	EXPECT_TRUE(c->bForceChildWidth());
	EXPECT_TRUE(c->bForceChildHeight());
	Native(c, "ClipWindow", "ForceChildSize");
	EXPECT_TRUE(c->bForceChildHeight());
	Native(c, "ClipWindow", "ForceChildSize", { {}, Bool(false) });
	EXPECT_FALSE(c->bForceChildHeight());

	vars->minLines() = 1;
	vars->MaxLines() = 2;
	vars->acceleratorKey() = 3;
	for (int i = 0; i < 2; i++)
	{
		// The same variable is passed as first and last out parameter; as the native is a stub,
		// none of the three variables may change.
		Native(c, "ClipWindow", "GetUnitSize", { Var(vars, "minLines"), Var(vars, "MaxLines"), Var(vars, "acceleratorKey"), Var(vars, "minLines") });
		Native(c, "ClipWindow", "SetUnitSize", { Int(4), Int(4) });
		Native(c, "ClipWindow", "EnableSnapToUnits");
	}
	EXPECT_EQ(vars->minLines(), 1);
	EXPECT_EQ(vars->MaxLines(), 2);
	EXPECT_EQ(vars->acceleratorKey(), 3);
	for (const char* stub : { "GetUnitSize", "SetUnitSize", "EnableSnapToUnits" })
		EXPECT_EQ(LogCount(std::string("Unimplemented: ClipWindow.") + stub), 1u) << stub;
	TakeLog();
	// The window's class is checked even for a stub, so a plain window raises the cast error.
	Native(P, "ClipWindow", "GetUnitSize", { Var(vars, "minLines"), Var(vars, "MaxLines"), Var(vars, "acceleratorKey"), Var(vars, "minLines") });
	EXPECT_EQ(OneScriptError(), CastError(P, "ClipWindow"));
}

// Scrolling shows or hides each direction's bar and buttons and makes the child fit where no bar shows;
// parts a script cleared are skipped.
TEST_F(DeusExLayoutWindowNatives, EnableScrollingShowsBarsAndForcesTheChildSize)
{
	UWindow* s = New("S", P, "Extension.ScrollAreaWindow");
	const PropertyOffsets_ScrollAreaWindow& o = PropOffsets_ScrollAreaWindow;
	// Looks the part up anew at each call, so a part that the test has cleared is seen as null.
	auto part = [&](const PropertyDataOffset& offset) { return UObject::Cast<UWindow>(s->Value<UObject*>(offset)); };
	auto* clip = UObject::Cast<UClipWindow>(part(o.ClipWindow));
	ASSERT_NE(clip, nullptr);
	// Gives the clip window a name for the recorded events; the area made it itself, so New never
	// named it.
	Names[clip] = "C";
	// One digit for each part, 1 when visible and a dash when cleared: the horizontal bar and its
	// two buttons, then the vertical three. Capital W or H means that the child is forced to the
	// width or height. 000111 Wh is vertical scrolling only.
	auto visible = [&] {
		std::string text;
		for (const PropertyDataOffset* offset : { &o.hScaleMgr, &o.LeftButton, &o.RightButton, &o.vScaleMgr, &o.UpButton, &o.DownButton })
			text += part(*offset) ? (part(*offset)->bIsVisible() ? "1" : "0") : "-";
		return text + " " + (clip->bForceChildWidth() ? "W" : "w") + (clip->bForceChildHeight() ? "H" : "h");
	};
	// Both are forced beforehand, so the first call has to release them because both bars show.
	clip->bForceChildWidth() = clip->bForceChildHeight() = true;
	TakeEvents();
	Native(s, "ScrollAreaWindow", "EnableScrolling");
	EXPECT_EQ(visible(), "111111 wh");
	EXPECT_EQ(Only(TakeEvents(), "event P ChildRequestedReconfiguration S").size(), 1u);
	// The first argument is the horizontal direction. Hiding its bar forces the child's width,
	// since the child could not be scrolled sideways.
	Native(s, "ScrollAreaWindow", "EnableScrolling", { Bool(false) });
	EXPECT_EQ(visible(), "000111 Wh");
	Lines events = TakeEvents();
	EXPECT_EQ(Only(events, "event P ChildRequestedReconfiguration S").size(), 1u);
	for (const std::string& event : events)
		EXPECT_EQ(event.find("VisibilityChanged"), std::string::npos) << "the bits are written without visibility events: " << event;
	// A direction left out keeps its state: the horizontal parts stay hidden from the call before,
	// so now nothing shows and both sizes are forced.
	Native(s, "ScrollAreaWindow", "EnableScrolling", { {}, Bool(false) });
	EXPECT_EQ(visible(), "000000 WH");

	s->Value<UObject*>(o.vScaleMgr) = nullptr;
	s->Value<UObject*>(o.LeftButton) = nullptr;
	// Up and down buttons appear, but the vertical bar is gone. The bar decides, not the request,
	// so the height stays forced although vertical scrolling was asked for.
	Native(s, "ScrollAreaWindow", "EnableScrolling", { Bool(true), Bool(true) });
	EXPECT_EQ(visible(), "1-1-11 wH") << "no vertical bar: the child fits the height";
	// With no clip window there is no child size to force; the call must still pass without an
	// error.
	s->Value<UObject*>(o.ClipWindow) = nullptr;
	Native(s, "ScrollAreaWindow", "EnableScrolling", { Bool(false) });
	EXPECT_EQ(TakeLog(), Lines{});

	s->BoolValue(o.bHideScrollbars) = false;
	TakeEvents();
	Native(s, "ScrollAreaWindow", "AutoHideScrollbars");
	EXPECT_TRUE(s->BoolValue(o.bHideScrollbars));
	// Hiding the bars automatically asks for one layout, while the margins and the distance set
	// below ask for none.
	EXPECT_EQ(Only(TakeEvents(), "event P ChildRequestedReconfiguration S").size(), 1u);
	Native(s, "ScrollAreaWindow", "SetAreaMargins", { Float(2), Float(3) });
	Native(s, "ScrollAreaWindow", "SetScrollbarDistance", { Float(4) });
	EXPECT_EQ(s->Value<float>(o.marginHeight), 3.0f);
	EXPECT_EQ(s->Value<float>(o.scrollbarDistance), 4.0f);
	EXPECT_EQ(Only(TakeEvents(), "event P ChildRequestedReconfiguration"), Lines{});
}

// Border textures, margins and cursors: present arguments in order, stored up to a failing cast.
TEST_F(DeusExLayoutWindowNatives, BorderSettingsStoreInArgumentOrder)
{
	UWindow* b = New("B", P, "Extension.BorderWindow");
	const PropertyOffsets_BorderWindow& o = PropOffsets_BorderWindow;
	UTexture* other = MakeWindowTestTexture("U", 4, 4);
	// The ninth argument is the centre; the six left out between it and the second are skipped.
	Native(b, "BorderWindow", "SetBorders", { Obj(Tex), Obj(Tex), {}, {}, {}, {}, {}, {}, Obj(other) });
	Native(b, "BorderWindow", "SetBorders");
	EXPECT_EQ(b->Value<UObject*>(o.borderTopRight), Tex);
	EXPECT_EQ(b->Value<UObject*>(o.center), other);
	// Clears the first border only, since a null that is passed is stored and missing arguments
	// are not.
	Native(b, "BorderWindow", "SetBorders", { Obj(nullptr) });
	EXPECT_EQ(b->Value<UObject*>(o.borderTopLeft), nullptr);
	EXPECT_EQ(b->Value<UObject*>(o.borderTopRight), Tex);
	// The second argument is stored before the third fails its cast, and the fourth is never
	// reached. A failed call can therefore leave some of the borders changed.
	Native(b, "BorderWindow", "SetBorders", { {}, Obj(other), Obj(P), Obj(other) });
	EXPECT_EQ(OneScriptError(), CastError(P, "Texture"));
	EXPECT_EQ(b->Value<UObject*>(o.borderTopRight), other);
	EXPECT_EQ(b->Value<UObject*>(o.borderBottomRight), nullptr);

	// Stands for a margin the next call does not mention; it must still be 9 afterwards.
	b->Value<float>(o.childTopMargin) = 9.0f;
	Native(b, "BorderWindow", "SetBorderMargins", { Float(1), Float(2) });
	EXPECT_EQ(b->Value<float>(o.childLeftMargin), 1.0f);
	EXPECT_EQ(b->Value<float>(o.childRightMargin), 2.0f);
	EXPECT_EQ(b->Value<float>(o.childTopMargin), 9.0f);
	Native(b, "BorderWindow", "SetMoveCursors", { {}, {}, {}, {}, Obj(Tex) });
	EXPECT_EQ(b->Value<UObject*>(o.trMoveCursor), Tex);
	Native(b, "BorderWindow", "BaseMarginsFromBorder");
	Native(b, "BorderWindow", "EnableResizing", { Bool(false) });
	EXPECT_TRUE(b->BoolValue(o.bMarginsFromBorder));
	EXPECT_FALSE(b->BoolValue(o.bResizeable));
	EXPECT_EQ(TakeLog(), Lines{});
}

// Setting the value clamps it to the range and tells the scale, then its parents, with the tick and final
// true, at every call; ticks map to values and back.
TEST_F(DeusExScaleWindowNatives, ValuesClampAndNotifyTheScaleFirst)
{
	// The scale sits in a manager inside P, so a notification that nobody handles passes S, M, P
	// and Root in that order.
	UWindow* m = New("M", P, "Extension.ScaleManagerWindow");
	auto* s = UObject::Cast<UScaleWindow>(New("S", m, "Extension.ScaleWindow"));
	Native(s, "ScaleWindow", "SetValueRange", { Float(0), Float(8) });
	Native(s, "ScaleWindow", "SetNumTicks", { Int(5) });
	TakeEvents();
	// Five ticks divide 0 to 8 into four steps of 2, so tick 3 is the value 6. The events carry
	// the scale, the tick, the value and the final flag.
	Native(s, "ScaleWindow", "SetTickPosition", { Int(3) });
	EXPECT_EQ(s->CurrentValue, 6.0f);
	EXPECT_EQ(Only(TakeEvents(), "event "), (Lines{ "event S ScalePositionChanged S 3 6 true", "event M ScalePositionChanged S 3 6 true",
		"event P ScalePositionChanged S 3 6 true", "event R ScalePositionChanged S 3 6 true" }));
	// Makes the scale's own handler answer true, which ends the climb: from here on only S
	// receives the event.
	Answers[{ s, "ScalePositionChanged" }] = true;
	// Tick 20 is held at the last one, 4, whose value is 8.
	Native(s, "ScaleWindow", "SetTickPosition", { Int(20) });
	EXPECT_EQ(Native(s, "ScaleWindow", "GetValue").ToFloat(), 8.0f);
	EXPECT_EQ(Only(TakeEvents(), "event "), Lines{ "event S ScalePositionChanged S 4 8 true" });
	Native(s, "ScaleWindow", "SetValue", { Float(8) });
	EXPECT_EQ(Only(TakeEvents(), "event ").size(), 1u) << "also when the value stays";

	struct Case
	{
		float From, To;
		int32_t Ticks;
		float Set, Value;
		int32_t Tick;
	} cases[] = {
		{ 0, 10, 11, 4.6f, 4.6f, 5 }, { 0, 10, 11, 12, 10, 10 }, { 0, 10, 11, -3, 0, 0 }, { 10, 0, 11, 5, 0, 10 },
		// One tick, an empty range, no ticks: tick 0, never NaN.
		{ 0, 10, 1, 7, 7, 0 }, { 3, 3, 5, 9, 3, 0 }, { 0, 10, 0, 7, 7, 0 },
	};
	// With 11 ticks over 0 to 10 a step is 1, so 4.6 is nearest to tick 5, yet the value stays 4.6
	// and does not snap. Setting 12 is held at 10. In the reversed range from 10 to 0, setting 5
	// gives 0, which is tick 10.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.From) + ".." + std::to_string(c.To) + " ticks " + std::to_string(c.Ticks) + " set " + std::to_string(c.Set));
		Native(s, "ScaleWindow", "SetValueRange", { Float(c.From), Float(c.To) });
		Native(s, "ScaleWindow", "SetNumTicks", { Int(c.Ticks) });
		Native(s, "ScaleWindow", "SetValue", { Float(c.Set) });
		EXPECT_FLOAT_EQ(s->CurrentValue, c.Value);
		EXPECT_EQ(Native(s, "ScaleWindow", "GetTickPosition").ToInt(), c.Tick);
		// Turning a tick into a value divides by the number of steps, which is zero for one tick;
		// whichever path the call takes, the value must remain a number.
		Native(s, "ScaleWindow", "SetTickPosition", { Int(3) });
		EXPECT_FALSE(std::isnan(s->CurrentValue));
	}
	// In the empty range from 3 to 3 every tick has the value 3, so neither setting a tick nor
	// moving the thumb can leave it, and the position reads 0.
	for (int32_t ticks : { 1, 5 })
	{
		Native(s, "ScaleWindow", "SetValueRange", { Float(3), Float(3) });
		Native(s, "ScaleWindow", "SetNumTicks", { Int(ticks) });
		Native(s, "ScaleWindow", "SetTickPosition", { Int(2) });
		EXPECT_EQ(s->CurrentValue, 3.0f);
		Native(s, "ScaleWindow", "MoveThumb", { Byte(3) });
		EXPECT_EQ(Native(s, "ScaleWindow", "GetTickPosition").ToInt(), 0);
	}

	// A range moved away from the value leaves it until the next SetValue.
	Native(s, "ScaleWindow", "SetValueRange", { Float(0), Float(10) });
	Native(s, "ScaleWindow", "SetNumTicks", { Int(6) });
	// Puts the value at 0 so that the next range, 5 to 10, lies wholly above it.
	Native(s, "ScaleWindow", "SetValue", { Float(0) });
	Native(s, "ScaleWindow", "SetValueRange", { Float(5), Float(10) });
	EXPECT_EQ(s->CurrentValue, 0.0f);
	// The tick is not clamped: six ticks over 5 to 10 give a step of 1, and (0 - 5) / 1 = -5.
	EXPECT_EQ(Native(s, "ScaleWindow", "GetTickPosition").ToInt(), -5);
	Native(s, "ScaleWindow", "SetEnumeration", { Int(0), Str("low") });
	// Tick 0 has a text, but the current tick is -5, so there is no text to return.
	EXPECT_EQ(Native(s, "ScaleWindow", "GetValueString").ToString(), "");

	auto* vars = UObject::Cast<UScaleWindow>(New("V", P, "Extension.ScaleWindow"));
	// Returns the two ends of the range, 5 and 10, through margin properties that serve only as
	// variables.
	Native(s, "ScaleWindow", "GetValues", { Var(vars, "marginWidth"), Var(vars, "marginHeight") });
	EXPECT_EQ(vars->marginWidth(), 5.0f);
	EXPECT_EQ(vars->marginHeight(), 10.0f);
	EXPECT_EQ(TakeLog(), Lines{});
}

// The thumb moves by ticks; direction 8 and above does nothing and tells nobody.
TEST_F(DeusExScaleWindowNatives, MoveThumbStepsByTicks)
{
	auto* s = UObject::Cast<UScaleWindow>(New("S", P, "Extension.ScaleWindow"));
	// Five ticks over 0 to 4 make the value equal to the tick, which keeps the table easy to read.
	Native(s, "ScaleWindow", "SetValueRange", { Float(0), Float(4) });
	Native(s, "ScaleWindow", "SetNumTicks", { Int(5) });
	// Moves 0 and 6 go to the first tick, 1 and 7 to the last, 2 and 4 one tick down, 3 and 5 one
	// tick up. The last two rows push against an end and stay there.
	struct Case
	{
		int32_t From;
		uint8_t Move;
		int32_t To;
	} cases[] = { { 2, 0, 0 }, { 2, 6, 0 }, { 2, 1, 4 }, { 2, 7, 4 }, { 2, 2, 1 }, { 2, 4, 1 }, { 2, 3, 3 }, { 2, 5, 3 }, { 4, 3, 4 }, { 0, 2, 0 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.From) + " move " + std::to_string(c.Move));
		Native(s, "ScaleWindow", "SetTickPosition", { Int(c.From) });
		// Setting the start position notifies as well, so that event is taken away before the move
		// is counted.
		TakeEvents();
		Native(s, "ScaleWindow", "MoveThumb", { Byte(c.Move) });
		EXPECT_EQ(Native(s, "ScaleWindow", "GetTickPosition").ToInt(), c.To);
		// Exactly one event is sent even when the thumb is at its end and cannot move, as from 4
		// with move 3.
		EXPECT_EQ(Only(TakeEvents(), "event S ScalePositionChanged").size(), 1u);
	}
	for (uint8_t move : { 8, 9, 255 })
	{
		Native(s, "ScaleWindow", "MoveThumb", { Byte(move) });
		EXPECT_EQ(Only(TakeEvents(), "event S ScalePositionChanged"), Lines{});
	}
	// Without ticks there is no step to take, so the value stays at the 0 left by the last table
	// row.
	Native(s, "ScaleWindow", "SetNumTicks", { Int(0) });
	Native(s, "ScaleWindow", "MoveThumb", { Byte(3) });
	EXPECT_EQ(s->CurrentValue, 0.0f);
	EXPECT_EQ(TakeLog(), Lines{});
}

// The tick texts are the ticks: texts grow the count, a shorter count drops them, a negative tick is logged
// at every call, and counts beyond the limit are script errors that change nothing.
TEST_F(DeusExScaleWindowNatives, TickTextsAreTheTicks)
{
	auto* s = UObject::Cast<UScaleWindow>(New("S", P, "Extension.ScaleWindow"));
	// A new scale has no tick texts yet: its position is 0 and its text is empty, not an error.
	EXPECT_EQ(Native(s, "ScaleWindow", "GetTickPosition").ToInt(), 0);
	EXPECT_EQ(Native(s, "ScaleWindow", "GetValueString").ToString(), "");
	Native(s, "ScaleWindow", "SetNumTicks", { Int(2) });
	// Tick 4 is past the two ticks present, so the count grows to 5, and ticks 2 and 3 are created
	// with empty texts.
	Native(s, "ScaleWindow", "SetEnumeration", { Int(4), Str("four") });
	EXPECT_EQ(Native(s, "ScaleWindow", "GetNumTicks").ToInt(), 5);
	EXPECT_EQ(s->TickLabels[2], "");
	for (int32_t tick = 0; tick < 5; tick++)
		Native(s, "ScaleWindow", "SetEnumeration", { Int(tick), Str("t" + std::to_string(tick)) });
	Native(s, "ScaleWindow", "SetValueRange", { Float(0), Float(4) });
	// 3.4 is nearest to tick 3, so its text t3 is returned although the value lies between two
	// ticks.
	Native(s, "ScaleWindow", "SetValue", { Float(3.4f) });
	EXPECT_EQ(Native(s, "ScaleWindow", "GetValueString").ToString(), "t3");
	// The first three texts are kept and t3 and t4 are dropped. The value is not clamped to the
	// new count and stays 3.4.
	Native(s, "ScaleWindow", "SetNumTicks", { Int(3) });
	EXPECT_EQ(s->TickLabels.size(), 3u);
	EXPECT_EQ(s->TickLabels[2], "t2");
	EXPECT_EQ(s->CurrentValue, 3.4f) << "the count leaves the value";

	// Lines may have been counted before this point, so the test compares with this start value
	// instead of a fixed number.
	size_t negative = LogCount("Negative tickPos value passed to ScaleWindow.SetEnumeration");
	Native(s, "ScaleWindow", "SetEnumeration", { Int(-1), Str("x") });
	Native(s, "ScaleWindow", "SetEnumeration", { Int(-1), Str("x") });
	EXPECT_EQ(LogCount("Negative tickPos value passed to ScaleWindow.SetEnumeration"), negative + 2);
	EXPECT_EQ(TakeLog(), Lines{});
	// Tick numbers start at 0, so tick MaxTicks would need one tick more than the limit. For
	// INT_MAX the needed count would not even fit an int32_t.
	for (int32_t tick : { INT_MAX, UScaleWindow::MaxTicks })
	{
		Native(s, "ScaleWindow", "SetEnumeration", { Int(tick), Str("x") });
		EXPECT_TRUE(OneScriptError().starts_with("Script error: "));
	}
	for (int32_t count : { -1, INT_MIN, INT_MAX })
	{
		Native(s, "ScaleWindow", "SetNumTicks", { Int(count) });
		EXPECT_TRUE(OneScriptError().starts_with("Script error: "));
	}
	// None of the refused calls changed the ticks; the three from before are still there.
	EXPECT_EQ(s->TickLabels.size(), 3u);
	// Removing the texts removes the ticks with them, so the count falls to 0.
	Native(s, "ScaleWindow", "ClearAllEnumerations");
	EXPECT_EQ(Native(s, "ScaleWindow", "GetNumTicks").ToInt(), 0);
}

// Appearance and the manager: present arguments only, textures always, casts before stores.
TEST_F(DeusExScaleWindowNatives, AppearanceAndManagerSettings)
{
	auto* s = UObject::Cast<UScaleWindow>(New("S", P, "Extension.ScaleWindow"));
	// Values set beforehand to show that a call with the texture alone leaves the width and the
	// end tick flag as they were.
	s->tickWidth() = 5.0f;
	s->bDrawEndTicks() = true;
	Native(s, "ScaleWindow", "SetTickTexture", { Obj(Tex) });
	EXPECT_EQ(s->tickTexture(), Tex);
	EXPECT_EQ(s->tickWidth(), 5.0f);
	EXPECT_TRUE(s->bDrawEndTicks());
	Native(s, "ScaleWindow", "SetThumbSpan", { Int(0) });
	EXPECT_FALSE(s->bSpanThumb());
	// The flag only tells zero from non-zero, while GetThumbSpan gives back the number itself, 2.
	// The call without an argument changes neither.
	Native(s, "ScaleWindow", "SetThumbSpan", { Int(2) });
	Native(s, "ScaleWindow", "SetThumbSpan");
	EXPECT_TRUE(s->bSpanThumb());
	EXPECT_EQ(Native(s, "ScaleWindow", "GetThumbSpan").ToInt(), 2);
	// The null and the omitted third argument come before the height, so this shows that 3 still
	// reaches the cap height in fourth place.
	Native(s, "ScaleWindow", "SetThumbCaps", { Obj(Tex), Obj(nullptr), {}, Float(3) });
	EXPECT_EQ(s->preCapTexture(), Tex);
	EXPECT_EQ(s->preCapHeight(), 3.0f);
	Native(s, "ScaleWindow", "SetScaleBorder", { {}, Col(Color(1, 1, 1, 1)) });
	EXPECT_EQ(s->scaleBorderColor(), Color(1, 1, 1, 1));
	// The null passes as a sound, but the texture in second place fails the cast to Sound.
	Native(s, "ScaleWindow", "SetScaleSounds", { Obj(nullptr), Obj(Tex) });
	EXPECT_EQ(OneScriptError(), CastError(Tex, "Sound"));
	Native(s, "ScaleWindow", "EnableStretchedScale", { Bool(false) });
	Native(s, "ScaleWindow", "SetValueFormat", { Str("%d%%") });
	EXPECT_FALSE(s->bStretchScale());
	EXPECT_EQ(s->valueFmt(), "%d%%");

	auto* m = UObject::Cast<UScaleManagerWindow>(New("M", P, "Extension.ScaleManagerWindow"));
	UWindow* button = New("B", P, "Extension.ButtonWindow");
	UWindow* text = New("X", P, "Extension.TextWindow");
	Native(m, "ScaleManagerWindow", "SetScaleButtons", { Obj(button), Obj(button) });
	// Null does not clear the buttons, so both stay; this differs from SetScale, where null
	// further down removes the scale.
	Native(m, "ScaleManagerWindow", "SetScaleButtons", { Obj(nullptr), Obj(nullptr) });
	EXPECT_EQ(m->decButton(), button);
	EXPECT_EQ(m->incButton(), button);
	// A text window is not a button window and is refused, while the reverse, a button as value
	// field, is accepted below.
	Native(m, "ScaleManagerWindow", "SetScaleButtons", { Obj(text), Obj(nullptr) });
	EXPECT_EQ(OneScriptError(), CastError(text, "ButtonWindow"));
	Native(m, "ScaleManagerWindow", "SetScale", { Obj(s) });
	Native(m, "ScaleManagerWindow", "SetValueField", { Obj(button) });
	EXPECT_EQ(m->Scale(), s);
	EXPECT_EQ(m->valueField(), button) << "a button is a text window";
	Native(m, "ScaleManagerWindow", "SetScale", { Obj(nullptr) });
	EXPECT_EQ(m->Scale(), nullptr);
	m->marginWidth() = 4.0f;
	// The width is left out and keeps its 4; only the height is stored.
	Native(m, "ScaleManagerWindow", "SetManagerMargins", { {}, Float(6) });
	Native(m, "ScaleManagerWindow", "SetMarginSpacing");
	// Without an argument the stretching is turned on.
	Native(m, "ScaleManagerWindow", "StretchScaleField");
	Native(m, "ScaleManagerWindow", "SetManagerAlignments", { Byte(2), Byte(3) });
	EXPECT_EQ(m->marginWidth(), 4.0f);
	EXPECT_EQ(m->marginHeight(), 6.0f);
	EXPECT_TRUE(m->bStretchScaleField());
	EXPECT_EQ(m->childVAlign(), 3);
	Native(P, "ScaleManagerWindow", "SetScale", { Obj(nullptr) });
	EXPECT_EQ(OneScriptError(), CastError(P, "ScaleManagerWindow"));
	EXPECT_EQ(TakeLog(), Lines{});
}
