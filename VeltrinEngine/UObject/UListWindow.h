#pragma once

#include "UObject/UWindow.h"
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

class UListWindow : public UWindow
{
public:
	using UWindow::UWindow;

	std::vector<ListColumn> Columns;
	// In display order, which is insertion order.
	std::vector<ListRow> Rows;
	// Row ids start at 1; deleting all rows starts them at 1 again.
	int32_t NextRowId = 1;
	// The column widths must be recomputed before they are next used.
	bool ColumnsNeedExpanding = true;
	Color HighlightTextColor = Color(255, 255, 255, 255);
};
