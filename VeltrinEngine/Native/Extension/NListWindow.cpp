/*
 * Connects script class ListWindow to UListWindow. RegisterFunctions ties each script function
 * name and number to a static function, which casts Self to UListWindow, passes its arguments on
 * unchanged and, where script expects an answer, delivers it through reference parameters. No list
 * state is kept here: rows, columns, selection, focus and sort settings are all reached through
 * the window object, and range checks or defaults for omitted arguments are not applied at this
 * layer. Rows are addressed by row id, except in IndexToRowId, which starts from a position.
 */
#include "Native/Extension/NListWindow.h"

#include "UObject/Extension/UListWindow.h"
#include "VM/NativeFuncBinders.h"

// The suffix of each call is the number of parameters after self, with result references counted
// too. AddRow takes rowText, clientInt and result, so it uses _3; GetFieldMargins has two outputs
// and no input, so it uses _2. Adding or removing a parameter therefore means changing the suffix
// as well.
void NListWindow::RegisterFunctions()
{
	// The numbers do not follow the order of the list (1730, 1732, 1731 come first) and none
	// appears twice, so a new entry needs one that is still free. The name strings are plain text
	// to the compiler, which cannot notice a misspelled one.
	RegisterVMNativeFunc_3("ListWindow", "AddRow", &NListWindow::AddRow, 1730);
	RegisterVMNativeFunc_2("ListWindow", "ModifyRow", &NListWindow::ModifyRow, 1732);
	RegisterVMNativeFunc_1("ListWindow", "DeleteRow", &NListWindow::DeleteRow, 1731);
	RegisterVMNativeFunc_0("ListWindow", "DeleteAllRows", &NListWindow::DeleteAllRows, 1733);
	RegisterVMNativeFunc_4("ListWindow", "MoveRow", &NListWindow::MoveRow, 1750);
	RegisterVMNativeFunc_1("ListWindow", "GetNumRows", &NListWindow::GetNumRows, 1740);
	RegisterVMNativeFunc_2("ListWindow", "IndexToRowId", &NListWindow::IndexToRowId, 1720);
	RegisterVMNativeFunc_2("ListWindow", "RowIdToIndex", &NListWindow::RowIdToIndex, 1721);
	RegisterVMNativeFunc_2("ListWindow", "SetRowClientInt", &NListWindow::SetRowClientInt, 1722);
	RegisterVMNativeFunc_2("ListWindow", "GetRowClientInt", &NListWindow::GetRowClientInt, 1723);
	RegisterVMNativeFunc_2("ListWindow", "SetRowClientObject", &NListWindow::SetRowClientObject, 1724);
	RegisterVMNativeFunc_2("ListWindow", "GetRowClientObject", &NListWindow::GetRowClientObject, 1725);
	RegisterVMNativeFunc_3("ListWindow", "SetField", &NListWindow::SetField, 1734);
	RegisterVMNativeFunc_3("ListWindow", "GetField", &NListWindow::GetField, 1735);
	RegisterVMNativeFunc_3("ListWindow", "SetFieldValue", &NListWindow::SetFieldValue, 1736);
	RegisterVMNativeFunc_3("ListWindow", "GetFieldValue", &NListWindow::GetFieldValue, 1737);
	RegisterVMNativeFunc_1("ListWindow", "SetDelimiter", &NListWindow::SetDelimiter, 1803);
	RegisterVMNativeFunc_2("ListWindow", "SelectRow", &NListWindow::SelectRow, 1742);
	RegisterVMNativeFunc_1("ListWindow", "SelectAllRows", &NListWindow::SelectAllRows, 1743);
	RegisterVMNativeFunc_1("ListWindow", "ToggleRowSelection", &NListWindow::ToggleRowSelection, 1745);
	RegisterVMNativeFunc_4("ListWindow", "SetRow", &NListWindow::SetRow, 1751);
	RegisterVMNativeFunc_4("ListWindow", "SelectToRow", &NListWindow::SelectToRow, 1744);
	RegisterVMNativeFunc_2("ListWindow", "IsRowSelected", &NListWindow::IsRowSelected, 1746);
	RegisterVMNativeFunc_1("ListWindow", "GetNumSelectedRows", &NListWindow::GetNumSelectedRows, 1741);
	RegisterVMNativeFunc_1("ListWindow", "GetSelectedRow", &NListWindow::GetSelectedRow, 1747);
	RegisterVMNativeFunc_1("ListWindow", "EnableMultiSelect", &NListWindow::EnableMultiSelect, 1794);
	RegisterVMNativeFunc_1("ListWindow", "IsMultiSelectEnabled", &NListWindow::IsMultiSelectEnabled, 1795);
	RegisterVMNativeFunc_3("ListWindow", "SetFocusRow", &NListWindow::SetFocusRow, 1755);
	RegisterVMNativeFunc_1("ListWindow", "GetFocusRow", &NListWindow::GetFocusRow, 1756);
	RegisterVMNativeFunc_0("ListWindow", "ShowFocusRow", &NListWindow::ShowFocusRow, 1810);
	RegisterVMNativeFunc_1("ListWindow", "GetPageSize", &NListWindow::GetPageSize, 1802);
	RegisterVMNativeFunc_1("ListWindow", "EnableHotKeys", &NListWindow::EnableHotKeys, 1785);
	RegisterVMNativeFunc_1("ListWindow", "SetHotKeyColumn", &NListWindow::SetHotKeyColumn, 1786);
	RegisterVMNativeFunc_1("ListWindow", "SetNumColumns", &NListWindow::SetNumColumns, 1760);
	RegisterVMNativeFunc_1("ListWindow", "GetNumColumns", &NListWindow::GetNumColumns, 1761);
	RegisterVMNativeFunc_2("ListWindow", "SetColumnTitle", &NListWindow::SetColumnTitle, 1765);
	RegisterVMNativeFunc_2("ListWindow", "GetColumnTitle", &NListWindow::GetColumnTitle, 1766);
	RegisterVMNativeFunc_2("ListWindow", "SetColumnWidth", &NListWindow::SetColumnWidth, 1767);
	RegisterVMNativeFunc_2("ListWindow", "GetColumnWidth", &NListWindow::GetColumnWidth, 1768);
	RegisterVMNativeFunc_2("ListWindow", "SetColumnAlignment", &NListWindow::SetColumnAlignment, 1769);
	RegisterVMNativeFunc_2("ListWindow", "GetColumnAlignment", &NListWindow::GetColumnAlignment, 1770);
	RegisterVMNativeFunc_2("ListWindow", "SetColumnColor", &NListWindow::SetColumnColor, 1771);
	RegisterVMNativeFunc_2("ListWindow", "GetColumnColor", &NListWindow::GetColumnColor, 1772);
	RegisterVMNativeFunc_2("ListWindow", "SetColumnFont", &NListWindow::SetColumnFont, 1773);
	RegisterVMNativeFunc_2("ListWindow", "GetColumnFont", &NListWindow::GetColumnFont, 1774);
	// Optional parameters count toward the suffix even though script may omit them: colIndex, type
	// and format make 3.
	RegisterVMNativeFunc_3("ListWindow", "SetColumnType", &NListWindow::SetColumnType, 1775);
	RegisterVMNativeFunc_2("ListWindow", "GetColumnType", &NListWindow::GetColumnType, 1776);
	RegisterVMNativeFunc_2("ListWindow", "HideColumn", &NListWindow::HideColumn, 1777);
	RegisterVMNativeFunc_2("ListWindow", "IsColumnHidden", &NListWindow::IsColumnHidden, 1778);
	RegisterVMNativeFunc_1("ListWindow", "ResizeColumns", &NListWindow::ResizeColumns, 1762);
	RegisterVMNativeFunc_1("ListWindow", "EnableAutoExpandColumns", &NListWindow::EnableAutoExpandColumns, 1792);
	RegisterVMNativeFunc_1("ListWindow", "IsAutoExpandColumnsEnabled", &NListWindow::IsAutoExpandColumnsEnabled, 1793);
	RegisterVMNativeFunc_3("ListWindow", "SetSortColumn", &NListWindow::SetSortColumn, 1780);
	RegisterVMNativeFunc_3("ListWindow", "AddSortColumn", &NListWindow::AddSortColumn, 1781);
	RegisterVMNativeFunc_1("ListWindow", "RemoveSortColumn", &NListWindow::RemoveSortColumn, 1782);
	RegisterVMNativeFunc_1("ListWindow", "ResetSortColumns", &NListWindow::ResetSortColumns, 1783);
	RegisterVMNativeFunc_0("ListWindow", "Sort", &NListWindow::Sort, 1784);
	RegisterVMNativeFunc_1("ListWindow", "EnableAutoSort", &NListWindow::EnableAutoSort, 1790);
	RegisterVMNativeFunc_1("ListWindow", "IsAutoSortEnabled", &NListWindow::IsAutoSortEnabled, 1791);
	RegisterVMNativeFunc_2("ListWindow", "SetFieldMargins", &NListWindow::SetFieldMargins, 1800);
	RegisterVMNativeFunc_2("ListWindow", "GetFieldMargins", &NListWindow::GetFieldMargins, 1801);
	RegisterVMNativeFunc_1("ListWindow", "SetHighlightTextColor", &NListWindow::SetHighlightTextColor, 1804);
	RegisterVMNativeFunc_1("ListWindow", "SetHighlightTexture", &NListWindow::SetHighlightTexture, 1805);
	RegisterVMNativeFunc_1("ListWindow", "SetHighlightColor", &NListWindow::SetHighlightColor, 1806);
	RegisterVMNativeFunc_1("ListWindow", "SetFocusTexture", &NListWindow::SetFocusTexture, 1807);
	RegisterVMNativeFunc_1("ListWindow", "SetFocusColor", &NListWindow::SetFocusColor, 1808);
	RegisterVMNativeFunc_1("ListWindow", "SetFocusThickness", &NListWindow::SetFocusThickness, 1809);
	RegisterVMNativeFunc_2("ListWindow", "SetListSounds", &NListWindow::SetListSounds, 1811);
	RegisterVMNativeFunc_3("ListWindow", "PlayListSound", &NListWindow::PlayListSound, 1812);
}

// An omitted clientInt stays an empty optional instead of turning into 0, so UListWindow can tell
// a row added without a number from one added with 0.
void NListWindow::AddRow(UObject* self, const std::string& rowText, std::optional<int> clientInt, int& result)
{
	result = UObject::Cast<UListWindow>(self)->AddRow(rowText, clientInt);
}

// rowText is handed over as one string for the whole row; nothing is split into fields here.
// SetField is the call that addresses a single column.
void NListWindow::ModifyRow(UObject* self, int rowId, const std::string& rowText)
{
	UObject::Cast<UListWindow>(self)->ModifyRow(rowId, rowText);
}

void NListWindow::DeleteRow(UObject* self, int rowId)
{
	UObject::Cast<UListWindow>(self)->DeleteRow(rowId);
}

void NListWindow::DeleteAllRows(UObject* self)
{
	UObject::Cast<UListWindow>(self)->DeleteAllRows();
}

// move is a raw script byte and is not checked here. The three flags share one type, so they are
// matched by position alone, and swapping two of them would still compile.
void NListWindow::MoveRow(UObject* self, uint8_t move, std::optional<bool> select, std::optional<bool> clearOthers, std::optional<bool> third)
{
	UObject::Cast<UListWindow>(self)->MoveRow(move, select, clearOthers, third);
}

void NListWindow::GetNumRows(UObject* self, int& result)
{
	result = UObject::Cast<UListWindow>(self)->GetNumRows();
}

// Ids and positions are both plain ints, so the compiler cannot catch one used for the other. A
// loop over positions has to convert each one here before it calls a function that takes a rowId.
void NListWindow::IndexToRowId(UObject* self, int index, int& result)
{
	result = UObject::Cast<UListWindow>(self)->IndexToRowId(index);
}

// The opposite conversion to IndexToRowId. Whatever UListWindow answers for an id it does not know
// goes to script unchanged, so a caller must test for that value itself.
void NListWindow::RowIdToIndex(UObject* self, int rowId, int& result)
{
	result = UObject::Cast<UListWindow>(self)->RowIdToIndex(rowId);
}

void NListWindow::SetRowClientInt(UObject* self, int rowId, int value)
{
	UObject::Cast<UListWindow>(self)->SetRowClientInt(rowId, value);
}

void NListWindow::GetRowClientInt(UObject* self, int rowId, int& result)
{
	result = UObject::Cast<UListWindow>(self)->GetRowClientInt(rowId);
}

// The object is passed on as a plain UObject with no cast, so this layer accepts any class; code
// that reads it back through GetRowClientObject has to cast it to the class it expects.
void NListWindow::SetRowClientObject(UObject* self, int rowId, UObject* object)
{
	UObject::Cast<UListWindow>(self)->SetRowClientObject(rowId, object);
}

void NListWindow::GetRowClientObject(UObject* self, int rowId, UObject*& result)
{
	result = UObject::Cast<UListWindow>(self)->GetRowClientObject(rowId);
}

void NListWindow::SetField(UObject* self, int rowId, int colIndex, const std::string& text)
{
	UObject::Cast<UListWindow>(self)->SetField(rowId, colIndex, text);
}

// result is assigned as a whole, so text left in it from an earlier call does not survive.
void NListWindow::GetField(UObject* self, int rowId, int colIndex, std::string& result)
{
	result = UObject::Cast<UListWindow>(self)->GetField(rowId, colIndex);
}

// Numeric counterpart of SetField: the value goes on as a float and is not turned into text here.
// A float holds whole numbers exactly up to 16777216; 16777217 would already arrive as 16777216.
void NListWindow::SetFieldValue(UObject* self, int rowId, int colIndex, float value)
{
	UObject::Cast<UListWindow>(self)->SetFieldValue(rowId, colIndex, value);
}

void NListWindow::GetFieldValue(UObject* self, int rowId, int colIndex, float& result)
{
	result = UObject::Cast<UListWindow>(self)->GetFieldValue(rowId, colIndex);
}

// The delimiter is a whole string, and this layer does not limit it to one character.
void NListWindow::SetDelimiter(UObject* self, const std::string& delimiter)
{
	UObject::Cast<UListWindow>(self)->SetDelimiter(delimiter);
}

// select has three states: omitted, false and true. Using the optional itself as a condition tells
// just whether it was given, so an explicit false would count as true; the value has to be read
// with value_or() or after has_value().
void NListWindow::SelectRow(UObject* self, int rowId, std::optional<bool> select)
{
	UObject::Cast<UListWindow>(self)->SelectRow(rowId, select);
}

void NListWindow::SelectAllRows(UObject* self, std::optional<bool> select)
{
	UObject::Cast<UListWindow>(self)->SelectAllRows(select);
}

// Script gets no answer about the new state; it has to ask IsRowSelected with the same rowId
// afterwards.
void NListWindow::ToggleRowSelection(UObject* self, int rowId)
{
	UObject::Cast<UListWindow>(self)->ToggleRowSelection(rowId);
}

// The last flag is named unused yet still forwarded, which keeps the parameter list in step with
// the _4 registration and the call to UListWindow.
void NListWindow::SetRow(UObject* self, int rowId, std::optional<bool> select, std::optional<bool> clearOthers, std::optional<bool> unused)
{
	UObject::Cast<UListWindow>(self)->SetRow(rowId, select, clearOthers, unused);
}

// Has the same signature as SetRow and MoveRow differs from both just in its first type, so
// registering SetRow's pointer under this name would compile without complaint.
void NListWindow::SelectToRow(UObject* self, int rowId, std::optional<bool> select, std::optional<bool> clearOthers, std::optional<bool> third)
{
	UObject::Cast<UListWindow>(self)->SelectToRow(rowId, select, clearOthers, third);
}

void NListWindow::IsRowSelected(UObject* self, int rowId, BitfieldBool& result)
{
	// The assignment goes through BitfieldBool, which sets one bit of a script bool; a plain bool&
	// could not refer to it.
	result = UObject::Cast<UListWindow>(self)->IsRowSelected(rowId);
}

void NListWindow::GetNumSelectedRows(UObject* self, int& result)
{
	result = UObject::Cast<UListWindow>(self)->GetNumSelectedRows();
}

// Returns a single int, so it cannot describe a selection of several rows. GetNumSelectedRows
// gives the count, and IsRowSelected answers for one row at a time.
void NListWindow::GetSelectedRow(UObject* self, int& result)
{
	result = UObject::Cast<UListWindow>(self)->GetSelectedRow();
}

void NListWindow::EnableMultiSelect(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UListWindow>(self)->EnableMultiSelect(enable);
}

void NListWindow::IsMultiSelectEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UListWindow>(self)->IsMultiSelectEnabled();
}

// Both optional flags are passed on in order despite their names, so whether they have an effect
// is decided by UListWindow::SetFocusRow and not here.
void NListWindow::SetFocusRow(UObject* self, int rowId, std::optional<bool> unused1, std::optional<bool> unused2)
{
	UObject::Cast<UListWindow>(self)->SetFocusRow(rowId, unused1, unused2);
}

void NListWindow::GetFocusRow(UObject* self, int& result)
{
	result = UObject::Cast<UListWindow>(self)->GetFocusRow();
}

void NListWindow::ShowFocusRow(UObject* self)
{
	UObject::Cast<UListWindow>(self)->ShowFocusRow();
}

void NListWindow::GetPageSize(UObject* self, int& result)
{
	result = UObject::Cast<UListWindow>(self)->GetPageSize();
}

void NListWindow::EnableHotKeys(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UListWindow>(self)->EnableHotKeys(enable);
}

// Separate from EnableHotKeys: neither native calls the other, so script sets the column and the
// switch in two calls.
void NListWindow::SetHotKeyColumn(UObject* self, int column)
{
	UObject::Cast<UListWindow>(self)->SetHotKeyColumn(column);
}

// The column functions below take a colIndex that is not compared with this count here; an index
// outside the range reaches UListWindow as given.
void NListWindow::SetNumColumns(UObject* self, int count)
{
	UObject::Cast<UListWindow>(self)->SetNumColumns(count);
}

void NListWindow::GetNumColumns(UObject* self, int& result)
{
	result = UObject::Cast<UListWindow>(self)->GetNumColumns();
}

void NListWindow::SetColumnTitle(UObject* self, int colIndex, const std::string& title)
{
	UObject::Cast<UListWindow>(self)->SetColumnTitle(colIndex, title);
}

void NListWindow::GetColumnTitle(UObject* self, int colIndex, std::string& result)
{
	result = UObject::Cast<UListWindow>(self)->GetColumnTitle(colIndex);
}

void NListWindow::SetColumnWidth(UObject* self, int colIndex, float width)
{
	UObject::Cast<UListWindow>(self)->SetColumnWidth(colIndex, width);
}

void NListWindow::GetColumnWidth(UObject* self, int colIndex, float& result)
{
	result = UObject::Cast<UListWindow>(self)->GetColumnWidth(colIndex);
}

// alignment is passed as a raw byte, so values beyond the members of a script enum are not
// filtered out at this layer.
void NListWindow::SetColumnAlignment(UObject* self, int colIndex, uint8_t alignment)
{
	UObject::Cast<UListWindow>(self)->SetColumnAlignment(colIndex, alignment);
}

void NListWindow::GetColumnAlignment(UObject* self, int colIndex, uint8_t& result)
{
	result = UObject::Cast<UListWindow>(self)->GetColumnAlignment(colIndex);
}

void NListWindow::SetColumnColor(UObject* self, int colIndex, const Color& color)
{
	UObject::Cast<UListWindow>(self)->SetColumnColor(colIndex, color);
}

void NListWindow::GetColumnColor(UObject* self, int colIndex, Color& result)
{
	result = UObject::Cast<UListWindow>(self)->GetColumnColor(colIndex);
}

// Unlike Self, font is not cast here. The signature accepts any UObject, and null is forwarded
// like any other pointer.
void NListWindow::SetColumnFont(UObject* self, int colIndex, UObject* font)
{
	UObject::Cast<UListWindow>(self)->SetColumnFont(colIndex, font);
}

void NListWindow::GetColumnFont(UObject* self, int colIndex, UObject*& result)
{
	result = UObject::Cast<UListWindow>(self)->GetColumnFont(colIndex);
}

// An omitted format is an empty optional, which differs from a given string without characters.
// GetColumnType returns the type alone, so script cannot read the format back through it.
void NListWindow::SetColumnType(UObject* self, int colIndex, uint8_t type, std::optional<std::string> format)
{
	UObject::Cast<UListWindow>(self)->SetColumnType(colIndex, type, format);
}

void NListWindow::GetColumnType(UObject* self, int colIndex, uint8_t& result)
{
	result = UObject::Cast<UListWindow>(self)->GetColumnType(colIndex);
}

// One function covers both directions because hide is optional: script can omit it, pass true or
// pass false, and the three cases stay distinct up to UListWindow.
void NListWindow::HideColumn(UObject* self, int colIndex, std::optional<bool> hide)
{
	UObject::Cast<UListWindow>(self)->HideColumn(colIndex, hide);
}

void NListWindow::IsColumnHidden(UObject* self, int colIndex, BitfieldBool& result)
{
	result = UObject::Cast<UListWindow>(self)->IsColumnHidden(colIndex);
}

void NListWindow::ResizeColumns(UObject* self, std::optional<bool> fill)
{
	UObject::Cast<UListWindow>(self)->ResizeColumns(fill);
}

void NListWindow::EnableAutoExpandColumns(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UListWindow>(self)->EnableAutoExpandColumns(enable);
}

void NListWindow::IsAutoExpandColumnsEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UListWindow>(self)->IsAutoExpandColumnsEnabled();
}

// Each flag can be left out on its own, since UnrealScript lets a call skip an optional argument
// between commas. caseSensitive may therefore be set while reverse is empty, and the presence of
// one says nothing about the other.
void NListWindow::SetSortColumn(UObject* self, int column, std::optional<bool> reverse, std::optional<bool> caseSensitive)
{
	UObject::Cast<UListWindow>(self)->SetSortColumn(column, reverse, caseSensitive);
}

void NListWindow::AddSortColumn(UObject* self, int column, std::optional<bool> reverse, std::optional<bool> caseSensitive)
{
	// Takes the same arguments as SetSortColumn, so nothing but the method name here separates the
	// two operations; both names must stay paired with their own registration.
	UObject::Cast<UListWindow>(self)->AddSortColumn(column, reverse, caseSensitive);
}

void NListWindow::RemoveSortColumn(UObject* self, int column)
{
	UObject::Cast<UListWindow>(self)->RemoveSortColumn(column);
}

void NListWindow::ResetSortColumns(UObject* self, std::optional<bool> sort)
{
	UObject::Cast<UListWindow>(self)->ResetSortColumns(sort);
}

// Takes no arguments, so the sort columns have to come from earlier calls on the same window.
void NListWindow::Sort(UObject* self)
{
	UObject::Cast<UListWindow>(self)->Sort();
}

void NListWindow::EnableAutoSort(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UListWindow>(self)->EnableAutoSort(enable);
}

void NListWindow::IsAutoSortEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UListWindow>(self)->IsAutoSortEnabled();
}

// Both margins are floats, so their order is the one safeguard against a mix-up: column first, row
// second, the same as in GetFieldMargins.
void NListWindow::SetFieldMargins(UObject* self, float columnMargin, float rowMargin)
{
	UObject::Cast<UListWindow>(self)->SetFieldMargins(columnMargin, rowMargin);
}

void NListWindow::GetFieldMargins(UObject* self, float& columnMargin, float& rowMargin)
{
	// With two answers there is no return value to assign. The references go straight through, and
	// UListWindow writes into the script's variables itself.
	UObject::Cast<UListWindow>(self)->GetFieldMargins(columnMargin, rowMargin);
}

void NListWindow::SetHighlightTextColor(UObject* self, const Color& color)
{
	UObject::Cast<UListWindow>(self)->SetHighlightTextColor(color);
}

// The texture and the highlight color are set by independent calls; setting one here does not
// touch the other.
void NListWindow::SetHighlightTexture(UObject* self, UObject* texture)
{
	UObject::Cast<UListWindow>(self)->SetHighlightTexture(texture);
}

void NListWindow::SetHighlightColor(UObject* self, const Color& color)
{
	UObject::Cast<UListWindow>(self)->SetHighlightColor(color);
}

void NListWindow::SetFocusTexture(UObject* self, UObject* texture)
{
	UObject::Cast<UListWindow>(self)->SetFocusTexture(texture);
}

void NListWindow::SetFocusColor(UObject* self, const Color& color)
{
	UObject::Cast<UListWindow>(self)->SetFocusColor(color);
}

// No lower limit is applied here, so zero and negative thicknesses are passed on as given.
void NListWindow::SetFocusThickness(UObject* self, float thickness)
{
	UObject::Cast<UListWindow>(self)->SetFocusThickness(thickness);
}

// Each sound has three states: omitted, given as null and given as an object. An optional that
// holds null still has a value, so testing has_value() alone does not show that there is a sound
// to play.
void NListWindow::SetListSounds(UObject* self, std::optional<UObject*> activateSound, std::optional<UObject*> moveSound)
{
	UObject::Cast<UListWindow>(self)->SetListSounds(activateSound, moveSound);
}

// The sound is required while volume and pitch may be missing. They stay empty optionals, so an
// omitted volume is not confused with an explicit 0.0.
void NListWindow::PlayListSound(UObject* self, UObject* sound, std::optional<float> volume, std::optional<float> pitch)
{
	UObject::Cast<UListWindow>(self)->PlayListSound(sound, volume, pitch);
}
