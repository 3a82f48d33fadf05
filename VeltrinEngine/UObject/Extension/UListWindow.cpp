/*
 * Stores text rows and column settings, paints them as a table and turns mouse presses into a
 * selection. Callers name rows by id, which a linear search resolves to a position in Rows; the
 * focus is kept as such a position, not as an id. Changes to row contents raise
 * ColumnsNeedExpanding, and the next DrawWindow lets ExpandColumns measure the fields before it
 * paints. DrawWindow also records the row height in lineSize, which MouseButtonPressed divides by
 * to find the row hit, so presses select nothing until a drawing pass with a font has run. A press
 * that selects a row then reports through NotifySelectionChanged.
 */
#include "UObject/Extension/UListWindow.h"

#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Resources/USound.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Exception.h"
#include "Utils/GC.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
	// Fields are measured as one line: no realistic text wraps at this width.
	constexpr float UnwrappedWidth = 100000.0f;
	// The vertically centred alignment of the graphics context.
	constexpr uint8_t CentredVertically = 1;
}

// The base class marks first, then each call takes the list the previous one returned. Dropping a
// returned value would lose what that call put on the list. A new object pointer in ListRow or
// ListColumn needs marking here too, since plain struct members are not script properties.
GCHeader* UListWindow::MarkReferences(GCHeader* markList)
{
	markList = UWindow::MarkReferences(markList);
	for (const ListRow& row : Rows)
		markList = GC::Mark(row.ClientObject, markList);
	for (const ListColumn& column : Columns)
		markList = GC::Mark(column.ColumnFont, markList);
	return markList;
}

/////////////////////////////////////////////////////////////////////////////
// Rows

std::vector<std::string> UListWindow::SplitRowText(const std::string& text)
{
	// The separator is ';' whatever the Delimiter property holds; a trailing ';' ends the last field
	// without starting an empty one.
	std::vector<std::string> fields;
	size_t start = 0;
	// "a;b;" gives "a" and "b", "a;;b" gives three fields with the middle one empty, and an empty
	// text gives no fields at all.
	while (start < text.size())
	{
		size_t end = text.find(';', start);
		if (end == std::string::npos)
		{
			fields.push_back(text.substr(start));
			break;
		}
		fields.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return fields;
}

// The pointer leads into the vector, so it holds only until rows are added or deleted.
ListRow* UListWindow::FindRow(int32_t rowId)
{
	for (ListRow& row : Rows)
	{
		if (row.Id == rowId)
			return &row;
	}
	return nullptr;
}

int32_t UListWindow::AddRow(const std::string& rowText, std::optional<int32_t> clientInt)
{
	ListRow row;
	row.Id = NextRowId;
	// Ids wrap like script ints rather than overflowing.
	NextRowId = int32_t(uint32_t(NextRowId) + 1u);
	row.Fields = SplitRowText(rowText);
	row.ClientInt = clientInt.value_or(0);
	Rows.push_back(std::move(row));
	ColumnsNeedExpanding = true;
	return Rows.back().Id;
}

void UListWindow::ModifyRow(int32_t rowId, const std::string& rowText)
{
	if (ListRow* row = FindRow(rowId))
	{
		// The field list is replaced as a whole; id, client data and selection stay as they were.
		row->Fields = SplitRowText(rowText);
		ColumnsNeedExpanding = true;
	}
}

// Later rows move up one position but keep their ids: after deleting id 2 from 1, 2, 3, id 3 is at
// index 1. An id is therefore not a usable index.
void UListWindow::DeleteRow(int32_t rowId)
{
	int32_t index = RowIdToIndex(rowId);
	if (index < 0)
		return;
	Rows.erase(Rows.begin() + index);
	ColumnsNeedExpanding = true;
}

void UListWindow::DeleteAllRows()
{
	Rows.clear();
	NextRowId = 1;
	ColumnsNeedExpanding = true;
}

int32_t UListWindow::RowIdToIndex(int32_t rowId)
{
	for (size_t i = 0; i < Rows.size(); i++)
	{
		if (Rows[i].Id == rowId)
			return int32_t(i);
	}
	return -1;
}

int32_t UListWindow::IndexToRowId(int32_t index)
{
	if (index < 0 || size_t(index) >= Rows.size())
		return -1;
	return Rows[size_t(index)].Id;
}

/////////////////////////////////////////////////////////////////////////////
// Fields and client data

void UListWindow::SetField(int32_t rowId, int32_t colIndex, const std::string& text)
{
	ListRow* row = FindRow(rowId);
	if (!row || !FindColumn(colIndex))
		return;
	// Fields in between are filled with empty strings: setting column 3 of a row holding one field
	// grows it to four, with 1 and 2 empty.
	if (row->Fields.size() <= size_t(colIndex))
		row->Fields.resize(size_t(colIndex) + 1);
	row->Fields[size_t(colIndex)] = text;
	ColumnsNeedExpanding = true;
}

void UListWindow::SetFieldValue(int32_t rowId, int32_t colIndex, float value)
{
	char text[64];
	// "%f" writes six decimals, so 1.5 is stored as "1.500000". The returned length leaves out the
	// terminating zero, hence the strict comparison with the buffer size below.
	int length = std::snprintf(text, sizeof(text), "%f", double(value));
	if (length >= 0 && size_t(length) < sizeof(text))
	{
		SetField(rowId, colIndex, text);
		return;
	}
	// Values beyond 10^50 need more room.
	std::string longText(size_t(std::max(length, 0)) + 1, '\0');
	std::snprintf(longText.data(), longText.size(), "%f", double(value));
	// snprintf wrote its terminating zero into the extra character; it must not stay part of the
	// field.
	longText.pop_back();
	SetField(rowId, colIndex, longText);
}

// The limit is the row's own field count, not the number of columns, so a field beyond the last
// column can still be read.
std::string UListWindow::GetField(int32_t rowId, int32_t colIndex)
{
	ListRow* row = FindRow(rowId);
	if (!row || colIndex < 0 || size_t(colIndex) >= row->Fields.size())
		return {};
	return row->Fields[size_t(colIndex)];
}

float UListWindow::GetFieldValue(int32_t rowId, int32_t colIndex)
{
	std::string text = GetField(rowId, colIndex);
	// strtod reads a leading number and ignores the rest: "12abc" gives 12, while text without a
	// number gives 0. A NaN passes both range checks and is returned as NaN.
	double value = std::strtod(text.c_str(), nullptr);
	// Narrowing a double beyond the float range is undefined; it becomes the infinity it rounds to.
	if (value > double(FLT_MAX))
		return INFINITY;
	if (value < -double(FLT_MAX))
		return -INFINITY;
	return float(value);
}

void UListWindow::SetRowClientInt(int32_t rowId, int32_t value)
{
	if (ListRow* row = FindRow(rowId))
	{
		row->ClientInt = value;
		ColumnsNeedExpanding = true;
	}
}

void UListWindow::SetRowClientObject(int32_t rowId, UObject* object)
{
	if (ListRow* row = FindRow(rowId))
	{
		row->ClientObject = object;
		ColumnsNeedExpanding = true;
	}
}

// A stored 0 and an unknown id give the same answer.
int32_t UListWindow::GetRowClientInt(int32_t rowId)
{
	ListRow* row = FindRow(rowId);
	return row ? row->ClientInt : 0;
}

UObject* UListWindow::GetRowClientObject(int32_t rowId)
{
	ListRow* row = FindRow(rowId);
	return row ? row->ClientObject : nullptr;
}

/////////////////////////////////////////////////////////////////////////////
// Selection and focus

void UListWindow::SelectRow(int32_t rowId, std::optional<bool> select)
{
	if (ListRow* row = FindRow(rowId))
		row->Selected = select.value_or(true);
}

void UListWindow::SelectAllRows(std::optional<bool> select)
{
	for (ListRow& row : Rows)
		row.Selected = select.value_or(true);
}

void UListWindow::ToggleRowSelection(int32_t rowId)
{
	if (ListRow* row = FindRow(rowId))
	{
		row->Selected = !row->Selected;
		ColumnsNeedExpanding = true;
	}
}

// Clearing comes before selecting, otherwise the requested row would be cleared as well. With
// select false and the default clearOthers nothing stays selected; with both false nothing
// changes. The focus row is not moved.
void UListWindow::SetRow(int32_t rowId, std::optional<bool> select, std::optional<bool> clearOthers, std::optional<bool>)
{
	if (Rows.empty())
		return;
	if (clearOthers.value_or(true))
		SelectAllRows(false);
	if (select.value_or(true))
		SelectRow(rowId, true);
}

bool UListWindow::IsRowSelected(int32_t rowId)
{
	ListRow* row = FindRow(rowId);
	return row && row->Selected;
}

// With several rows selected the topmost one answers. 0 stands for no selection, as ids count up
// from 1.
int32_t UListWindow::GetSelectedRow()
{
	for (const ListRow& row : Rows)
	{
		if (row.Selected)
			return row.Id;
	}
	return 0;
}

int32_t UListWindow::GetNumSelectedRows()
{
	return int32_t(std::count_if(Rows.begin(), Rows.end(), [](const ListRow& row) { return row.Selected; }));
}

void UListWindow::SetFocusRow(int32_t rowId, std::optional<bool>, std::optional<bool>)
{
	// An unknown id stores -1, which matches no row when drawing and makes GetFocusRow answer 0.
	focusLine() = RowIdToIndex(rowId);
}

int32_t UListWindow::GetFocusRow()
{
	// The stored position can lie past the end once rows have been deleted, so it is checked
	// before use.
	int32_t line = focusLine();
	if (line < 0 || size_t(line) >= Rows.size())
		return 0;
	return Rows[size_t(line)].Id;
}

/////////////////////////////////////////////////////////////////////////////
// Columns

ListColumn* UListWindow::FindColumn(int32_t colIndex)
{
	if (colIndex < 0 || size_t(colIndex) >= Columns.size())
		return nullptr;
	return &Columns[size_t(colIndex)];
}

// The check throws before the resize, so a rejected count leaves the columns untouched. Shrinking
// drops the settings of the removed columns but not the rows' fields, which show again when the
// columns return. New columns are visible but have width 0.
void UListWindow::SetNumColumns(int32_t count)
{
	if (count < 0 || count > MaxColumns)
		Exception::Throw("ListWindow.SetNumColumns: the column count " + std::to_string(count) + " is not between 0 and " + std::to_string(MaxColumns));
	Columns.resize(size_t(count));
}

// These accessors pass a pointer to the ListColumn member to SetColumnField or GetColumnField, so
// the index check sits in FindColumn alone.
void UListWindow::SetColumnTitle(int32_t colIndex, const std::string& title) { SetColumnField(colIndex, &ListColumn::Title, title); }
std::string UListWindow::GetColumnTitle(int32_t colIndex) { return GetColumnField(colIndex, &ListColumn::Title, std::string()); }
void UListWindow::SetColumnWidth(int32_t colIndex, float width) { SetColumnField(colIndex, &ListColumn::ColumnWidth, width); }
float UListWindow::GetColumnWidth(int32_t colIndex) { return GetColumnField(colIndex, &ListColumn::ColumnWidth, 0.0f); }
void UListWindow::SetColumnAlignment(int32_t colIndex, uint8_t alignment) { SetColumnField(colIndex, &ListColumn::Alignment, alignment); }
uint8_t UListWindow::GetColumnAlignment(int32_t colIndex) { return GetColumnField(colIndex, &ListColumn::Alignment, uint8_t(0)); }
void UListWindow::SetColumnColor(int32_t colIndex, const Color& color) { SetColumnField(colIndex, &ListColumn::ColumnColor, color); }

Color UListWindow::GetColumnColor(int32_t colIndex)
{
	return GetColumnField(colIndex, &ListColumn::ColumnColor, Color(255, 255, 255, 255));
}

void UListWindow::SetColumnFont(int32_t colIndex, UObject* font)
{
	// The argument is a plain UObject while the column holds a UFont pointer. A null result stored
	// here makes DrawWindow use the normal font for this column.
	UFont* cast = UObject::Cast<UFont>(font);
	if (ListColumn* column = FindColumn(colIndex))
		column->ColumnFont = cast;
}

UObject* UListWindow::GetColumnFont(int32_t colIndex) { return GetColumnField(colIndex, &ListColumn::ColumnFont, static_cast<UFont*>(nullptr)); }

void UListWindow::SetColumnType(int32_t colIndex, uint8_t type, std::optional<std::string> format)
{
	if (ListColumn* column = FindColumn(colIndex))
	{
		column->ColumnType = type;
		// Leaving out the format clears an earlier one; the old value is not kept.
		column->Format = std::move(format);
	}
}

uint8_t UListWindow::GetColumnType(int32_t colIndex) { return GetColumnField(colIndex, &ListColumn::ColumnType, uint8_t(0)); }
void UListWindow::HideColumn(int32_t colIndex, std::optional<bool> hide) { SetColumnField(colIndex, &ListColumn::Hidden, hide.value_or(true)); }
bool UListWindow::IsColumnHidden(int32_t colIndex) { return GetColumnField(colIndex, &ListColumn::Hidden, false); }

/////////////////////////////////////////////////////////////////////////////
// Settings

void UListWindow::EnableAutoSort(std::optional<bool> enable)
{
	bAutoSort() = enable.value_or(true);
	LogUnimplemented("ListWindow.EnableAutoSort");
}

void UListWindow::SetFieldMargins(float columnMargin, float rowMarginValue)
{
	colMargin() = columnMargin;
	rowMargin() = rowMarginValue;
}

void UListWindow::SetFocusTexture(UObject* texture)
{
	focusTexture() = UObject::Cast<UTexture>(texture);
}

void UListWindow::SetHighlightTexture(UObject* texture)
{
	highlightTexture() = UObject::Cast<UTexture>(texture);
}

void UListWindow::SetListSounds(std::optional<UObject*> activate, std::optional<UObject*> move)
{
	// An omitted argument keeps the current sound, unlike one that is passed, which replaces it.
	if (activate)
		ActivateSound() = UObject::Cast<USound>(*activate);
	if (move)
		moveSound() = UObject::Cast<USound>(*move);
}

/////////////////////////////////////////////////////////////////////////////
// Natives that only report themselves

void UListWindow::AddSortColumn(int32_t, std::optional<bool>, std::optional<bool>) { LogUnimplemented("ListWindow.AddSortColumn"); }
void UListWindow::GetFieldMargins(float&, float&) { LogUnimplemented("ListWindow.GetFieldMargins"); }

int32_t UListWindow::GetPageSize()
{
	LogUnimplemented("ListWindow.GetPageSize");
	return 0;
}

void UListWindow::MoveRow(uint8_t, std::optional<bool>, std::optional<bool>, std::optional<bool>) { LogUnimplemented("ListWindow.MoveRow"); }
void UListWindow::PlayListSound(UObject*, std::optional<float>, std::optional<float>) { LogUnimplemented("ListWindow.PlayListSound"); }
void UListWindow::RemoveSortColumn(int32_t) { LogUnimplemented("ListWindow.RemoveSortColumn"); }
void UListWindow::ResetSortColumns(std::optional<bool>) { LogUnimplemented("ListWindow.ResetSortColumns"); }
void UListWindow::ResizeColumns(std::optional<bool>) { LogUnimplemented("ListWindow.ResizeColumns"); }
void UListWindow::SelectToRow(int32_t, std::optional<bool>, std::optional<bool>, std::optional<bool>) { LogUnimplemented("ListWindow.SelectToRow"); }
void UListWindow::SetSortColumn(int32_t, std::optional<bool>, std::optional<bool>) { LogUnimplemented("ListWindow.SetSortColumn"); }
void UListWindow::ShowFocusRow() { LogUnimplemented("ListWindow.ShowFocusRow"); }
void UListWindow::Sort() { LogUnimplemented("ListWindow.Sort"); }

/////////////////////////////////////////////////////////////////////////////
// The window operations

void UListWindow::InitWindow()
{
	// The values are in place before the base class initialises, so whatever it triggers already
	// sees them. -1 means no row.
	bIsSelectable() = true;
	focusLine() = -1;
	anchorLine() = -1;
	lastIndex() = -1;
	bMultiSelect() = true;
	focusThickness() = 1.0f;
	UWindow::InitWindow();
}

float UListWindow::RowHeight()
{
	UFont* font = normalFont();
	// The same height serves every row, whatever fonts the columns use: an 'X' 12 high gives rows
	// of 14.
	return font ? float(font->GetGlyph('X').second.VSize) + 2.0f : 0.0f;
}

// Only a dimension the parent left open is computed, for example 20 rows of 14 give a height of
// 280. Both values then go to the base class by reference, so it can still adjust them.
void UListWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	if (!widthGiven)
	{
		width = 0.0f;
		for (const ListColumn& column : Columns)
			width += column.ColumnWidth;
	}
	if (!heightGiven)
		height = float(Rows.size()) * RowHeight();
	UWindow::ParentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

bool UListWindow::MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount)
{
	SetFocusWindow(this);
	if (UWindow::MouseButtonPressed(x, y, key, clickCount))
		return true;
	float h = lineSize();
	// Written as a negated comparison so that a NaN height is turned away along with zero and
	// negative ones before the division. The press still counts as handled.
	if (!(h > 0.0f))
		return true;
	float line = std::floor(y / h);
	// A NaN or a line beyond the int range names no row.
	if (!(line >= 0.0f && line < float(Rows.size())))
		return true;
	size_t index = size_t(line);
	int32_t rowId = Rows[index].Id;
	if (rowId <= 0)
		return true;
	SelectAllRows(false);
	Rows[index].Selected = true;
	focusLine() = int32_t(index);
	// Selection and focus are updated first, so handlers see the new state. The index is not used
	// afterwards, so a handler may delete rows without upsetting this method.
	NotifySelectionChanged();
	return true;
}

void UListWindow::NotifySelectionChanged()
{
	// Both values are taken before the event bubbles, so every window asked gets the same ones
	// even if an earlier handler changes the selection.
	int32_t selected = GetNumSelectedRows();
	int32_t focusRow = GetFocusRow();
	BubbleEvent([&](UWindow* window) { return window->ListSelectionChanged(this, selected, focusRow); });
}

void UListWindow::ExpandColumns()
{
	UFont* font = normalFont();
	UGC* gc = GetGC();
	// Returning before the flag is cleared keeps the work pending, so a list without a font or
	// context yet is measured on a later pass.
	if (!bAutoExpandColumns() || !ColumnsNeedExpanding || !font || !gc)
		return;
	gc->SetFont(font);
	ColumnsNeedExpanding = false;
	float margins = 2.0f * colMargin();
	for (size_t j = 0; j < Columns.size(); j++)
	{
		float widest = 0.0f;
		for (const ListRow& row : Rows)
		{
			if (j >= row.Fields.size())
				continue;
			float w = 0.0f, h = 0.0f;
			gc->GetTextExtent(UnwrappedWidth, w, h, row.Fields[j]);
			widest = std::max(widest, w);
		}
		// A widest field of 80 with a margin of 5 gives 90. This replaces a width set through
		// SetColumnWidth. A column without text gets just the two margins, which DrawWindow treats
		// as too narrow for text.
		Columns[j].ColumnWidth = widest + margins;
	}
}

void UListWindow::DrawWindow(UGC* gc)
{
	// Must come before the layout below, which places the columns by their widths. It may also
	// change the context's font, so fonts are set again for each field.
	ExpandColumns();
	UFont* font = normalFont();
	if (!font)
		return;
	float h = RowHeight();
	lineSize() = h;
	gc->EnableWordWrap(false);

	float margin = colMargin();
	float width = Width();
	int32_t focus = focusLine();
	for (size_t i = 0; i < Rows.size(); i++)
	{
		const ListRow& row = Rows[i];
		float y = float(i) * h;
		// Widening to a signed type keeps a focus of -1 from matching; compared with an unsigned
		// index it would turn into a huge number.
		if (int64_t(i) == focus)
		{
			gc->SetTextColor(HighlightTextColor);
			gc->SetTileColor(focusColor());
			if (UTexture* texture = focusTexture())
				gc->DrawTexture(0.0f, y, width, h, 0.0f, 0.0f, texture);
		}
		if (row.Selected)
		{
			float t = focusThickness();
			gc->SetTextColor(HighlightTextColor);
			gc->SetTileColor(highlightColor());
			// The highlight is inset by the focus thickness on each side, leaving a focus texture
			// beneath visible as a frame: 200 by 14 with thickness 1 gives 198 by 12. The clamps
			// keep tiny rows from getting negative sizes.
			if (UTexture* texture = highlightTexture())
				gc->DrawTexture(t, y + t, std::max(0.0f, width - 2.0f * t), std::max(0.0f, h - 2.0f * t), 0.0f, 0.0f, texture);
		}
		else
		{
			// The context keeps its colours between calls, so without this an unselected row would
			// take over those of a selected row above it.
			gc->SetTextColor(TextColor());
			gc->SetTileColor(tileColor());
		}

		float x = margin;
		for (size_t j = 0; j < Columns.size(); j++)
		{
			const ListColumn& column = Columns[j];
			if (column.Hidden)
				continue;
			if (j < row.Fields.size())
			{
				gc->SetFont(column.ColumnFont ? column.ColumnFont : font);
				gc->SetAlignments(column.Alignment, CentredVertically);
				// With margin 5 and width 90 the first text starts at 5 and has 85 units, ending
				// at 90; the next column starts at 95. Columns no wider than both margins draw no
				// text.
				if (column.ColumnWidth > 2.0f * margin)
					gc->DrawText(x, y, column.ColumnWidth - margin, h, row.Fields[j]);
			}
			// Advances even when the row has no field here, so later columns stay aligned across
			// rows. Hidden columns were skipped above and take no space.
			x += column.ColumnWidth;
		}
	}
}
