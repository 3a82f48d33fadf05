/*
 * Connects script calls on an edit window to the C++ object behind them. RegisterFunctions enters
 * the handlers under class name, function name and number; from then on a handler runs with the
 * script object as self and the script arguments in their declared order. The handlers are static
 * and keep no state, so text, selection and undo history have to live on the UEditWindow that self
 * is cast to. Since the handlers return void, an answer travels back through a reference
 * parameter.
 */
#include "Native/Extension/NEditWindow.h"

#include "UObject/Extension/UTextWindow.h"
#include "VM/NativeFuncBinders.h"

// Each line carries its own number, so the order of the lines has no effect and 1915 can stand
// before 1910. The numbers have to agree with those the script class declares for its natives, and
// a number may not be used twice.
void NEditWindow::RegisterFunctions()
{
	// The suffix of the binder counts the parameters after self, the result included: text, two
	// flags and result make 4. A change to a handler's parameter list needs the matching suffix
	// here.
	RegisterVMNativeFunc_4("EditWindow", "InsertText", &NEditWindow::InsertText, 1900);
	RegisterVMNativeFunc_2("EditWindow", "DeleteChar", &NEditWindow::DeleteChar, 1901);
	RegisterVMNativeFunc_0("EditWindow", "Copy", &NEditWindow::Copy, 1915);
	RegisterVMNativeFunc_0("EditWindow", "Cut", &NEditWindow::Cut, 1916);
	RegisterVMNativeFunc_0("EditWindow", "Paste", &NEditWindow::Paste, 1917);
	RegisterVMNativeFunc_0("EditWindow", "ClearUndo", &NEditWindow::ClearUndo, 1912);
	RegisterVMNativeFunc_0("EditWindow", "Undo", &NEditWindow::Undo, 1910);
	RegisterVMNativeFunc_0("EditWindow", "Redo", &NEditWindow::Redo, 1911);
	RegisterVMNativeFunc_1("EditWindow", "SetMaxUndos", &NEditWindow::SetMaxUndos, 1896);
	RegisterVMNativeFunc_1("EditWindow", "SetMaxSize", &NEditWindow::SetMaxSize, 1895);
	RegisterVMNativeFunc_2("EditWindow", "MoveInsertionPoint", &NEditWindow::MoveInsertionPoint, 1880);
	RegisterVMNativeFunc_2("EditWindow", "SetInsertionPoint", &NEditWindow::SetInsertionPoint, 1881);
	RegisterVMNativeFunc_1("EditWindow", "GetInsertionPoint", &NEditWindow::GetInsertionPoint, 1882);
	RegisterVMNativeFunc_2("EditWindow", "SetSelectedArea", &NEditWindow::SetSelectedArea, 1883);
	// Both parameters are outputs, and they count like inputs, hence the suffix 2 although script
	// passes no value in.
	RegisterVMNativeFunc_2("EditWindow", "GetSelectedArea", &NEditWindow::GetSelectedArea, 1884);
	RegisterVMNativeFunc_1("EditWindow", "EnableEditing", &NEditWindow::EnableEditing, 1885);
	RegisterVMNativeFunc_1("EditWindow", "IsEditingEnabled", &NEditWindow::IsEditingEnabled, 1886);
	RegisterVMNativeFunc_1("EditWindow", "EnableSingleLineEditing", &NEditWindow::EnableSingleLineEditing, 1887);
	RegisterVMNativeFunc_1("EditWindow", "IsSingleLineEditingEnabled", &NEditWindow::IsSingleLineEditingEnabled, 1888);
	RegisterVMNativeFunc_1("EditWindow", "EnableUppercaseOnly", &NEditWindow::EnableUppercaseOnly, 1889);
	RegisterVMNativeFunc_0("EditWindow", "ClearTextChangedFlag", &NEditWindow::ClearTextChangedFlag, 1890);
	RegisterVMNativeFunc_1("EditWindow", "SetTextChangedFlag", &NEditWindow::SetTextChangedFlag, 1891);
	RegisterVMNativeFunc_1("EditWindow", "HasTextChanged", &NEditWindow::HasTextChanged, 1892);
	RegisterVMNativeFunc_2("EditWindow", "SetInsertionPointBlinkRate", &NEditWindow::SetInsertionPointBlinkRate, 1902);
	RegisterVMNativeFunc_2("EditWindow", "SetInsertionPointTexture", &NEditWindow::SetInsertionPointTexture, 1905);
	RegisterVMNativeFunc_3("EditWindow", "SetInsertionPointType", &NEditWindow::SetInsertionPointType, 1906);
	RegisterVMNativeFunc_2("EditWindow", "SetSelectedAreaTexture", &NEditWindow::SetSelectedAreaTexture, 1907);
	RegisterVMNativeFunc_1("EditWindow", "SetSelectedAreaTextColor", &NEditWindow::SetSelectedAreaTextColor, 1908);
	RegisterVMNativeFunc_3("EditWindow", "SetEditCursor", &NEditWindow::SetEditCursor, 1909);
	RegisterVMNativeFunc_4("EditWindow", "SetEditSounds", &NEditWindow::SetEditSounds, 1920);
	RegisterVMNativeFunc_3("EditWindow", "PlayEditSound", &NEditWindow::PlayEditSound, 1921);
}

// The two unnamed flags belong to the script signature and count towards the four bound
// parameters, so they stay in the list even though only the text goes on to the window.
void NEditWindow::InsertText(UObject* self, std::optional<std::string> text, std::optional<bool>, std::optional<bool>, BitfieldBool& result)
{
	// An omitted text arrives as an empty optional, which is distinct from a text of length zero;
	// the distinction is handed on intact.
	result = UObject::Cast<UEditWindow>(self)->InsertText(text);
}

// The second flag is there for the script signature alone. The first stays optional on its way to
// the window, so leaving it out is not turned into false here.
void NEditWindow::DeleteChar(UObject* self, std::optional<bool> before, std::optional<bool>)
{
	UObject::Cast<UEditWindow>(self)->DeleteChar(before);
}

void NEditWindow::Copy(UObject* self)
{
	UObject::Cast<UEditWindow>(self)->Copy();
}

void NEditWindow::Cut(UObject* self)
{
	UObject::Cast<UEditWindow>(self)->Cut();
}

void NEditWindow::Paste(UObject* self)
{
	UObject::Cast<UEditWindow>(self)->Paste();
}

void NEditWindow::ClearUndo(UObject* self)
{
	UObject::Cast<UEditWindow>(self)->ClearUndo();
}

void NEditWindow::Undo(UObject* self)
{
	UObject::Cast<UEditWindow>(self)->Undo();
}

void NEditWindow::Redo(UObject* self)
{
	UObject::Cast<UEditWindow>(self)->Redo();
}

void NEditWindow::SetMaxUndos(UObject* self, int count)
{
	UObject::Cast<UEditWindow>(self)->SetMaxUndos(count);
}

void NEditWindow::SetMaxSize(UObject* self, int size)
{
	UObject::Cast<UEditWindow>(self)->SetMaxSize(size);
}

// The kind of move is a raw byte that this layer neither names nor limits; its meaning is settled
// in UEditWindow.
void NEditWindow::MoveInsertionPoint(UObject* self, uint8_t move, std::optional<bool> extend)
{
	UObject::Cast<UEditWindow>(self)->MoveInsertionPoint(move, extend);
}

// Takes a position of type int where MoveInsertionPoint takes a byte for the kind of move.
// Negative or too large positions pass through unchanged.
void NEditWindow::SetInsertionPoint(UObject* self, int position, std::optional<bool> extend)
{
	UObject::Cast<UEditWindow>(self)->SetInsertionPoint(position, extend);
}

void NEditWindow::GetInsertionPoint(UObject* self, int& result)
{
	result = UObject::Cast<UEditWindow>(self)->GetInsertionPoint();
}

// Two neighbouring ints: the second is a count, not an end position, and the compiler would not
// notice if they were swapped.
void NEditWindow::SetSelectedArea(UObject* self, int startPos, int count)
{
	UObject::Cast<UEditWindow>(self)->SetSelectedArea(startPos, count);
}

// Gives two answers, so neither is a return value: the window writes straight into the caller's
// two variables through the references.
void NEditWindow::GetSelectedArea(UObject* self, int& startPos, int& count)
{
	UObject::Cast<UEditWindow>(self)->GetSelectedArea(startPos, count);
}

// An omitted argument is not the same as false. The empty optional goes on as it is, and the
// window picks the value that stands for it.
void NEditWindow::EnableEditing(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UEditWindow>(self)->EnableEditing(enable);
}

void NEditWindow::IsEditingEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UEditWindow>(self)->IsEditingEnabled();
}

void NEditWindow::EnableSingleLineEditing(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UEditWindow>(self)->EnableSingleLineEditing(enable);
}

void NEditWindow::IsSingleLineEditingEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UEditWindow>(self)->IsSingleLineEditingEnabled();
}

void NEditWindow::EnableUppercaseOnly(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UEditWindow>(self)->EnableUppercaseOnly(enable);
}

void NEditWindow::ClearTextChangedFlag(UObject* self)
{
	UObject::Cast<UEditWindow>(self)->ClearTextChangedFlag();
}

// Unlike ClearTextChangedFlag, which has no argument, this one can carry true, false or nothing,
// and all three reach the window as distinct cases.
void NEditWindow::SetTextChangedFlag(UObject* self, std::optional<bool> changed)
{
	UObject::Cast<UEditWindow>(self)->SetTextChangedFlag(changed);
}

void NEditWindow::HasTextChanged(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UEditWindow>(self)->HasTextChanged();
}

void NEditWindow::SetInsertionPointBlinkRate(UObject* self, std::optional<float> start, std::optional<float> period)
{
	UObject::Cast<UEditWindow>(self)->SetInsertionPointBlinkRate(start, period);
}

// The optional around a pointer has three cases: omitted, given as null, and given as an object.
// Testing the optional alone is true for a given null, so code that uses the texture has to look
// at the pointer as well.
void NEditWindow::SetInsertionPointTexture(UObject* self, std::optional<UObject*> texture, std::optional<Color> color)
{
	UObject::Cast<UEditWindow>(self)->SetInsertionPointTexture(texture, color);
}

void NEditWindow::SetInsertionPointType(UObject* self, uint8_t type, std::optional<float> width, std::optional<float> height)
{
	UObject::Cast<UEditWindow>(self)->SetInsertionPointType(type, width, height);
}

void NEditWindow::SetSelectedAreaTexture(UObject* self, std::optional<UObject*> texture, std::optional<Color> color)
{
	UObject::Cast<UEditWindow>(self)->SetSelectedAreaTexture(texture, color);
}

void NEditWindow::SetSelectedAreaTextColor(UObject* self, std::optional<Color> color)
{
	UObject::Cast<UEditWindow>(self)->SetSelectedAreaTextColor(color);
}

// Cursor and shadow have the same type, so their order is guarded only by position; both can be
// omitted independently of each other.
void NEditWindow::SetEditCursor(UObject* self, std::optional<UObject*> cursor, std::optional<UObject*> shadow, std::optional<Color> color)
{
	UObject::Cast<UEditWindow>(self)->SetEditCursor(cursor, shadow, color);
}

// Four parameters of one type in a row: type, delete, enter, move. The order must match the script
// declaration, because a mix-up still compiles and merely assigns the wrong sounds.
void NEditWindow::SetEditSounds(UObject* self, std::optional<UObject*> typeSound, std::optional<UObject*> deleteSound, std::optional<UObject*> enterSound, std::optional<UObject*> moveSound)
{
	UObject::Cast<UEditWindow>(self)->SetEditSounds(typeSound, deleteSound, enterSound, moveSound);
}

// Here the sound is a plain pointer, not an optional as in SetEditSounds, so script has to name
// it, and a null goes on as null. Only volume and pitch can be left out.
void NEditWindow::PlayEditSound(UObject* self, UObject* sound, std::optional<float> volume, std::optional<float> pitch)
{
	UObject::Cast<UEditWindow>(self)->PlayEditSound(sound, volume, pitch);
}
