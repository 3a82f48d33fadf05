#pragma once

#include <cstdint>
#include <optional>
#include <string>

class UObject;

// The native functions of script class TextWindow (Deus Ex): each casts Self to UTextWindow, so they serve
// every window of the text family (large-text, log, edit, button, toggle and check-box windows too).
class NTextWindow
{
public:
	// Adds the natives of TextWindow to the native function registry.
	static void RegisterFunctions();

	static void SetText(UObject* self, const std::string& text);
	static void AppendText(UObject* self, const std::string& text);
	static void GetText(UObject* self, std::string& result);
	static void GetTextLength(UObject* self, int& result);
	static void GetTextPart(UObject* self, int startPos, int count, std::string& part, int& result);
	static void SetWordWrap(UObject* self, bool wrap);
	static void SetTextAlignments(UObject* self, uint8_t hAlign, uint8_t vAlign);
	static void SetTextMargins(UObject* self, float hMargin, float vMargin);
	static void SetLines(UObject* self, int minLines, int maxLines);
	static void SetMinLines(UObject* self, int minLines);
	static void SetMaxLines(UObject* self, int maxLines);
	static void ResetLines(UObject* self);
	static void SetMinWidth(UObject* self, float width);
	static void ResetMinWidth(UObject* self);
	static void EnableTextAsAccelerator(UObject* self, std::optional<bool> enable);
};
