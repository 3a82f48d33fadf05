/*
 * Declares the entry points through which script drives a list window and holds no state of its
 * own. Each handler is static and gets the window as self, so whatever one call sets and another
 * reads has to live with that object. The handlers return void, and answers go back through
 * trailing reference parameters. Calls that change or read one particular row take a row id, which
 * is a different number from the row's position in the list, while columns go by index. An
 * optional parameter lets a handler tell an omitted argument from one that was passed.
 */
#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"

#include <cstdint>
#include <optional>
#include <string>

// The signatures use UObject only through pointers, so this forward declaration is enough and the
// header need not pull in the full class.
class UObject;

// The native functions of script class ListWindow (Deus Ex): rows, fields, selection, focus, columns,
// sorting (reported only) and the list's look.
class NListWindow
{
public:
	// Adds the natives of ListWindow to the native function registry.
	static void RegisterFunctions();

	// The text arrives as one string for the whole row; SetField is the call that addresses a
	// single column. An omitted clientInt can still be told from a passed 0.
	static void AddRow(UObject* self, const std::string& rowText, std::optional<int> clientInt, int& result);
	static void ModifyRow(UObject* self, int rowId, const std::string& rowText);
	static void DeleteRow(UObject* self, int rowId);
	static void DeleteAllRows(UObject* self);
	// No row id is passed here, unlike in SelectToRow, so the target row has to come from the move
	// byte and the window's own state.
	static void MoveRow(UObject* self, uint8_t move, std::optional<bool> select, std::optional<bool> clearOthers, std::optional<bool> third);
	static void GetNumRows(UObject* self, int& result);
	// This and RowIdToIndex convert in opposite directions. Both numbers are plain ints, so the
	// compiler does not notice when one is used for the other.
	static void IndexToRowId(UObject* self, int index, int& result);
	static void RowIdToIndex(UObject* self, int rowId, int& result);
	static void SetRowClientInt(UObject* self, int rowId, int value);
	static void GetRowClientInt(UObject* self, int rowId, int& result);
	static void SetRowClientObject(UObject* self, int rowId, UObject* object);
	static void GetRowClientObject(UObject* self, int rowId, UObject*& result);
	static void SetField(UObject* self, int rowId, int colIndex, const std::string& text);
	static void GetField(UObject* self, int rowId, int colIndex, std::string& result);
	static void SetFieldValue(UObject* self, int rowId, int colIndex, float value);
	static void GetFieldValue(UObject* self, int rowId, int colIndex, float& result);
	static void SetDelimiter(UObject* self, const std::string& delimiter);
	static void SelectRow(UObject* self, int rowId, std::optional<bool> select);
	static void SelectAllRows(UObject* self, std::optional<bool> select);
	static void ToggleRowSelection(UObject* self, int rowId);
	static void SetRow(UObject* self, int rowId, std::optional<bool> select, std::optional<bool> clearOthers, std::optional<bool> unused);
	static void SelectToRow(UObject* self, int rowId, std::optional<bool> select, std::optional<bool> clearOthers, std::optional<bool> third);
	// Unreal script packs booleans as single bits in a shared word. A bool& cannot refer to one
	// bit, so boolean results go through BitfieldBool.
	static void IsRowSelected(UObject* self, int rowId, BitfieldBool& result);
	static void GetNumSelectedRows(UObject* self, int& result);
	// One int can name one row at most, so a multiple selection has to be read with IsRowSelected,
	// row by row.
	static void GetSelectedRow(UObject* self, int& result);
	static void EnableMultiSelect(UObject* self, std::optional<bool> enable);
	static void IsMultiSelectEnabled(UObject* self, BitfieldBool& result);
	static void SetFocusRow(UObject* self, int rowId, std::optional<bool> unused1, std::optional<bool> unused2);
	static void GetFocusRow(UObject* self, int& result);
	static void ShowFocusRow(UObject* self);
	static void GetPageSize(UObject* self, int& result);
	static void EnableHotKeys(UObject* self, std::optional<bool> enable);
	static void SetHotKeyColumn(UObject* self, int column);
	static void SetNumColumns(UObject* self, int count);
	static void GetNumColumns(UObject* self, int& result);
	static void SetColumnTitle(UObject* self, int colIndex, const std::string& title);
	static void GetColumnTitle(UObject* self, int colIndex, std::string& result);
	static void SetColumnWidth(UObject* self, int colIndex, float width);
	static void GetColumnWidth(UObject* self, int colIndex, float& result);
	static void SetColumnAlignment(UObject* self, int colIndex, uint8_t alignment);
	static void GetColumnAlignment(UObject* self, int colIndex, uint8_t& result);
	static void SetColumnColor(UObject* self, int colIndex, const Color& color);
	static void GetColumnColor(UObject* self, int colIndex, Color& result);
	static void SetColumnFont(UObject* self, int colIndex, UObject* font);
	static void GetColumnFont(UObject* self, int colIndex, UObject*& result);
	// An omitted format and an empty format string are separate cases.
	static void SetColumnType(UObject* self, int colIndex, uint8_t type, std::optional<std::string> format);
	static void GetColumnType(UObject* self, int colIndex, uint8_t& result);
	static void HideColumn(UObject* self, int colIndex, std::optional<bool> hide);
	static void IsColumnHidden(UObject* self, int colIndex, BitfieldBool& result);
	static void ResizeColumns(UObject* self, std::optional<bool> fill);
	static void EnableAutoExpandColumns(UObject* self, std::optional<bool> enable);
	static void IsAutoExpandColumnsEnabled(UObject* self, BitfieldBool& result);
	static void SetSortColumn(UObject* self, int column, std::optional<bool> reverse, std::optional<bool> caseSensitive);
	static void AddSortColumn(UObject* self, int column, std::optional<bool> reverse, std::optional<bool> caseSensitive);
	static void RemoveSortColumn(UObject* self, int column);
	static void ResetSortColumns(UObject* self, std::optional<bool> sort);
	static void Sort(UObject* self);
	static void EnableAutoSort(UObject* self, std::optional<bool> enable);
	static void IsAutoSortEnabled(UObject* self, BitfieldBool& result);
	static void SetFieldMargins(UObject* self, float columnMargin, float rowMargin);
	// Both margins are outputs, in the order in which SetFieldMargins takes them.
	static void GetFieldMargins(UObject* self, float& columnMargin, float& rowMargin);
	static void SetHighlightTextColor(UObject* self, const Color& color);
	static void SetHighlightTexture(UObject* self, UObject* texture);
	static void SetHighlightColor(UObject* self, const Color& color);
	static void SetFocusTexture(UObject* self, UObject* texture);
	static void SetFocusColor(UObject* self, const Color& color);
	static void SetFocusThickness(UObject* self, float thickness);
	// Each sound has three cases: omitted, passed as null, or passed as an object. A set optional
	// therefore does not prove that there is a sound to play.
	static void SetListSounds(UObject* self, std::optional<UObject*> activateSound, std::optional<UObject*> moveSound);
	static void PlayListSound(UObject* self, UObject* sound, std::optional<float> volume, std::optional<float> pitch);
};
