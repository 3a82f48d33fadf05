#pragma once

#include "UObject/Extension/UWindow.h"
#include "Utils/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UFont;

struct ListColumn
{
	uint8_t Alignment = 0;
	Color ColumnColor;
	// Null: the window's normal font.
	UFont* ColumnFont = nullptr;
	std::string Title;
	uint8_t ColumnType = 0;
	std::optional<std::string> Format;
	float ColumnWidth = 0.0f;
	bool Hidden = false;
};

struct ListRow
{
	int32_t Id = 0;
	// Field j belongs to column j; a row may hold fewer or more fields than there are columns.
	std::vector<std::string> Fields;
	int32_t ClientInt = 0;
	UObject* ClientObject = nullptr;
	bool Selected = false;
};

// A multi-column list of text rows with a selection and a focus row. Rows and columns live in native
// members; the settings scripts see are script properties. Ids that match no row and indices out of
// range are not errors: setters do nothing and getters answer a fixed default.
class UListWindow : public UWindow
{
public:
	VE_PROPERTY_ACCESSORS_UListWindow

	using UWindow::UWindow;

	// More columns than this would only exhaust memory.
	static constexpr int32_t MaxColumns = 65536;

	std::vector<ListColumn> Columns;
	// In display order, which is insertion order.
	std::vector<ListRow> Rows;
	// Row ids start at 1 and are never reused; deleting all rows starts them at 1 again.
	int32_t NextRowId = 1;
	// The rows changed since the columns were last expanded.
	bool ColumnsNeedExpanding = true;
	Color HighlightTextColor = Color(255, 255, 255, 255);

	// The rows' client objects and the columns' fonts are held here only.
	GCHeader* MarkReferences(GCHeader* markList) override;

	// Rows. Row texts are split into fields at ';'.
	int32_t AddRow(const std::string& rowText, std::optional<int32_t> clientInt = {});
	void ModifyRow(int32_t rowId, const std::string& rowText);
	void DeleteRow(int32_t rowId);
	void DeleteAllRows();
	int32_t GetNumRows() { return int32_t(Rows.size()); }
	int32_t RowIdToIndex(int32_t rowId);
	int32_t IndexToRowId(int32_t index);
	static std::vector<std::string> SplitRowText(const std::string& text);

	// Fields and client data.
	void SetField(int32_t rowId, int32_t colIndex, const std::string& text);
	void SetFieldValue(int32_t rowId, int32_t colIndex, float value);
	std::string GetField(int32_t rowId, int32_t colIndex);
	float GetFieldValue(int32_t rowId, int32_t colIndex);
	void SetRowClientInt(int32_t rowId, int32_t value);
	void SetRowClientObject(int32_t rowId, UObject* object);
	int32_t GetRowClientInt(int32_t rowId);
	UObject* GetRowClientObject(int32_t rowId);

	// Selection and focus; none of these notifies anyone.
	void SelectRow(int32_t rowId, std::optional<bool> select = {});
	void SelectAllRows(std::optional<bool> select = {});
	void ToggleRowSelection(int32_t rowId);
	void SetRow(int32_t rowId, std::optional<bool> select = {}, std::optional<bool> clearOthers = {}, std::optional<bool> unused = {});
	bool IsRowSelected(int32_t rowId);
	int32_t GetSelectedRow();
	int32_t GetNumSelectedRows();
	void SetFocusRow(int32_t rowId, std::optional<bool> unused1 = {}, std::optional<bool> unused2 = {});
	int32_t GetFocusRow();

	// Columns.
	void SetNumColumns(int32_t count);
	int32_t GetNumColumns() { return int32_t(Columns.size()); }
	void SetColumnTitle(int32_t colIndex, const std::string& title);
	std::string GetColumnTitle(int32_t colIndex);
	void SetColumnWidth(int32_t colIndex, float width);
	float GetColumnWidth(int32_t colIndex);
	void SetColumnAlignment(int32_t colIndex, uint8_t alignment);
	uint8_t GetColumnAlignment(int32_t colIndex);
	void SetColumnColor(int32_t colIndex, const Color& color);
	Color GetColumnColor(int32_t colIndex);
	void SetColumnFont(int32_t colIndex, UObject* font);
	UObject* GetColumnFont(int32_t colIndex);
	void SetColumnType(int32_t colIndex, uint8_t type, std::optional<std::string> format = {});
	uint8_t GetColumnType(int32_t colIndex);
	void HideColumn(int32_t colIndex, std::optional<bool> hide = {});
	bool IsColumnHidden(int32_t colIndex);

	// Settings kept in script properties.
	void EnableMultiSelect(std::optional<bool> enable = {}) { bMultiSelect() = enable.value_or(true); }
	void EnableAutoExpandColumns(std::optional<bool> enable = {}) { bAutoExpandColumns() = enable.value_or(true); }
	void EnableHotKeys(std::optional<bool> enable = {}) { bHotKeys() = enable.value_or(true); }
	void EnableAutoSort(std::optional<bool> enable = {});
	bool IsMultiSelectEnabled() { return bMultiSelect(); }
	bool IsAutoExpandColumnsEnabled() { return bAutoExpandColumns(); }
	bool IsAutoSortEnabled() { return bAutoSort(); }
	void SetHotKeyColumn(int32_t column) { hotKeyCol() = column; }
	void SetDelimiter(const std::string& delimiter) { Delimiter() = delimiter; }
	void SetFieldMargins(float columnMargin, float rowMarginValue);
	void SetFocusColor(const Color& color) { focusColor() = color; }
	void SetHighlightColor(const Color& color) { highlightColor() = color; }
	void SetHighlightTextColor(const Color& color) { HighlightTextColor = color; }
	void SetFocusThickness(float thickness) { focusThickness() = thickness; }
	void SetFocusTexture(UObject* texture);
	void SetHighlightTexture(UObject* texture);
	void SetListSounds(std::optional<UObject*> activate = {}, std::optional<UObject*> move = {});

	// Natives that only report themselves.
	void AddSortColumn(int32_t column, std::optional<bool> reverse = {}, std::optional<bool> caseSensitive = {});
	void GetFieldMargins(float& columnMargin, float& rowMarginValue);
	int32_t GetPageSize();
	void MoveRow(uint8_t move, std::optional<bool> select = {}, std::optional<bool> clearOthers = {}, std::optional<bool> third = {});
	void PlayListSound(UObject* sound, std::optional<float> volume = {}, std::optional<float> pitch = {});
	void RemoveSortColumn(int32_t column);
	void ResetSortColumns(std::optional<bool> sort = {});
	void ResizeColumns(std::optional<bool> fill = {});
	void SelectToRow(int32_t rowId, std::optional<bool> select = {}, std::optional<bool> clearOthers = {}, std::optional<bool> third = {});
	void SetSortColumn(int32_t column, std::optional<bool> reverse = {}, std::optional<bool> caseSensitive = {});
	void ShowFocusRow();
	void Sort();

	// The window operations.
	void InitWindow() override;
	void ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
	bool MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount) override;
	void DrawWindow(UGC* gc) override;

	// Tells the list and then its ancestors, until one answers true, how many rows are selected and
	// which one has the focus.
	void NotifySelectionChanged();
	// With automatic widths, sizes every column to its widest field in the normal font.
	void ExpandColumns();

private:
	ListRow* FindRow(int32_t rowId);
	ListColumn* FindColumn(int32_t colIndex);
	// A field of a column; a missing column ignores the value or answers the fallback.
	template<typename T>
	void SetColumnField(int32_t colIndex, T ListColumn::*field, const T& value)
	{
		if (ListColumn* column = FindColumn(colIndex))
			column->*field = value;
	}
	template<typename T>
	T GetColumnField(int32_t colIndex, T ListColumn::*field, const T& fallback)
	{
		ListColumn* column = FindColumn(colIndex);
		return column ? column->*field : fallback;
	}
	// The height of one row: the normal font's 'X' plus 2; 0 without a font.
	float RowHeight();
};
