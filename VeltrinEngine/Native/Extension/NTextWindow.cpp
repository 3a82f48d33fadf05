/*
 * Gives scripts access to the text and layout settings of a UTextWindow. RegisterFunctions binds
 * the functions by class name, function name and number; after that, each call casts self to
 * UTextWindow and runs the method of the same name. Setters forward their values without checking
 * them, and getters store what the method returns in the script's result. The text, line limits
 * and margins therefore belong to the window and not to this class.
 */
#include "Native/Extension/NTextWindow.h"

#include "UObject/Extension/UTextWindow.h"
#include "VM/NativeFuncBinders.h"

// The suffix of each call counts the parameters after self, results included. GetTextPart has
// startPos, count, part and result, so it uses the form ending in 4. A change to a signature needs
// a matching change of suffix here.
void NTextWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_1("TextWindow", "SetText", &NTextWindow::SetText, 1550);
	RegisterVMNativeFunc_1("TextWindow", "AppendText", &NTextWindow::AppendText, 1551);
	RegisterVMNativeFunc_1("TextWindow", "GetText", &NTextWindow::GetText, 1552);
	RegisterVMNativeFunc_1("TextWindow", "GetTextLength", &NTextWindow::GetTextLength, 1553);
	RegisterVMNativeFunc_4("TextWindow", "GetTextPart", &NTextWindow::GetTextPart, 1554);
	RegisterVMNativeFunc_1("TextWindow", "SetWordWrap", &NTextWindow::SetWordWrap, 1555);
	RegisterVMNativeFunc_2("TextWindow", "SetTextAlignments", &NTextWindow::SetTextAlignments, 1556);
	RegisterVMNativeFunc_2("TextWindow", "SetTextMargins", &NTextWindow::SetTextMargins, 1557);
	RegisterVMNativeFunc_2("TextWindow", "SetLines", &NTextWindow::SetLines, 1558);
	RegisterVMNativeFunc_1("TextWindow", "SetMinLines", &NTextWindow::SetMinLines, 1559);
	RegisterVMNativeFunc_1("TextWindow", "SetMaxLines", &NTextWindow::SetMaxLines, 1560);
	RegisterVMNativeFunc_0("TextWindow", "ResetLines", &NTextWindow::ResetLines, 1561);
	RegisterVMNativeFunc_1("TextWindow", "SetMinWidth", &NTextWindow::SetMinWidth, 1562);
	RegisterVMNativeFunc_0("TextWindow", "ResetMinWidth", &NTextWindow::ResetMinWidth, 1563);
	RegisterVMNativeFunc_1("TextWindow", "EnableTextAsAccelerator", &NTextWindow::EnableTextAsAccelerator, 1564);
}

void NTextWindow::SetText(UObject* self, const std::string& text)
{
	UObject::Cast<UTextWindow>(self)->SetText(text);
}

void NTextWindow::AppendText(UObject* self, const std::string& text)
{
	UObject::Cast<UTextWindow>(self)->AppendText(text);
}

// The text is assigned to the script's own string, so a script that later edits its result does
// not alter the window.
void NTextWindow::GetText(UObject* self, std::string& result)
{
	result = UObject::Cast<UTextWindow>(self)->GetText();
}

void NTextWindow::GetTextLength(UObject* self, int& result)
{
	result = UObject::Cast<UTextWindow>(self)->GetTextLength();
}

// There are two outputs: the window method fills part through the reference, and its int return
// value goes to result. Neither startPos nor count is checked here, so a range outside the text
// reaches the window method as it is.
void NTextWindow::GetTextPart(UObject* self, int startPos, int count, std::string& part, int& result)
{
	result = UObject::Cast<UTextWindow>(self)->GetTextPart(startPos, count, part);
}

void NTextWindow::SetWordWrap(UObject* self, bool wrap)
{
	UObject::Cast<UTextWindow>(self)->SetWordWrap(wrap);
}

void NTextWindow::SetTextAlignments(UObject* self, uint8_t hAlign, uint8_t vAlign)
{
	UObject::Cast<UTextWindow>(self)->SetTextAlignments(hAlign, vAlign);
}

void NTextWindow::SetTextMargins(UObject* self, float hMargin, float vMargin)
{
	UObject::Cast<UTextWindow>(self)->SetTextMargins(hMargin, vMargin);
}

// Passes both limits in one call and does not compare them, so a minLines above maxLines goes
// through to the window.
void NTextWindow::SetLines(UObject* self, int minLines, int maxLines)
{
	UObject::Cast<UTextWindow>(self)->SetLines(minLines, maxLines);
}

void NTextWindow::SetMinLines(UObject* self, int minLines)
{
	UObject::Cast<UTextWindow>(self)->SetMinLines(minLines);
}

void NTextWindow::SetMaxLines(UObject* self, int maxLines)
{
	UObject::Cast<UTextWindow>(self)->SetMaxLines(maxLines);
}

void NTextWindow::ResetLines(UObject* self)
{
	UObject::Cast<UTextWindow>(self)->ResetLines();
}

void NTextWindow::SetMinWidth(UObject* self, float width)
{
	UObject::Cast<UTextWindow>(self)->SetMinWidth(width);
}

void NTextWindow::ResetMinWidth(UObject* self)
{
	UObject::Cast<UTextWindow>(self)->ResetMinWidth();
}

void NTextWindow::EnableTextAsAccelerator(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UTextWindow>(self)->EnableTextAsAccelerator(enable);
}
