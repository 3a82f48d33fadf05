/*
 * Exposes the root window's cursors, rendering, raw background, positional sound, mouse locking
 * and snapshots to script. RegisterFunctions ties each script name to a static handler and a
 * native index. A call then arrives with the window as self, which is cast to URootWindow, and the
 * arguments are passed on unaltered. Getters assign the method's return value to their trailing
 * reference. Nothing is stored or checked here, so limits and the meaning of an omitted argument
 * are settled in URootWindow.
 */
#include "Native/Extension/NRootWindow.h"

#include "UObject/Extension/UTabGroupWindow.h"
#include "VM/NativeFuncBinders.h"

void NRootWindow::RegisterFunctions()
{
	// The digit in the binder's name counts the parameters after self, result included:
	// GenerateSnapshot has a flag and a result, hence _2, although script passes one argument at
	// most. Compiled script calls these natives by index, so the last argument has to agree with
	// the number in the script's declaration.
	RegisterVMNativeFunc_1("RootWindow", "SetDefaultEditCursor", &NRootWindow::SetDefaultEditCursor, 1510);
	RegisterVMNativeFunc_5("RootWindow", "SetDefaultMovementCursors", &NRootWindow::SetDefaultMovementCursors, 1511);
	RegisterVMNativeFunc_1("RootWindow", "EnableRendering", &NRootWindow::EnableRendering, 1512);
	RegisterVMNativeFunc_1("RootWindow", "IsRenderingEnabled", &NRootWindow::IsRenderingEnabled, 1513);
	RegisterVMNativeFunc_4("RootWindow", "SetRenderViewport", &NRootWindow::SetRenderViewport, 1514);
	RegisterVMNativeFunc_0("RootWindow", "ResetRenderViewport", &NRootWindow::ResetRenderViewport, 1515);
	RegisterVMNativeFunc_2("RootWindow", "SetRawBackground", &NRootWindow::SetRawBackground, 1516);
	RegisterVMNativeFunc_2("RootWindow", "SetRawBackgroundSize", &NRootWindow::SetRawBackgroundSize, 1517);
	RegisterVMNativeFunc_1("RootWindow", "StretchRawBackground", &NRootWindow::StretchRawBackground, 1518);
	RegisterVMNativeFunc_1("RootWindow", "EnablePositionalSound", &NRootWindow::EnablePositionalSound, 1519);
	RegisterVMNativeFunc_1("RootWindow", "IsPositionalSoundEnabled", &NRootWindow::IsPositionalSoundEnabled, 1520);
	RegisterVMNativeFunc_2("RootWindow", "LockMouse", &NRootWindow::LockMouse, 1521);
	RegisterVMNativeFunc_1("RootWindow", "ShowCursor", &NRootWindow::ShowCursor, 1522);
	RegisterVMNativeFunc_2("RootWindow", "SetSnapshotSize", &NRootWindow::SetSnapshotSize, 1523);
	RegisterVMNativeFunc_2("RootWindow", "GenerateSnapshot", &NRootWindow::GenerateSnapshot, 1524);
}

void NRootWindow::SetDefaultEditCursor(UObject* self, std::optional<UObject*> cursor)
{
	// The optional is passed on unopened, so an omitted cursor and an explicit null stay different
	// cases for URootWindow.
	UObject::Cast<URootWindow>(self)->SetDefaultEditCursor(cursor);
}

void NRootWindow::SetDefaultMovementCursors(UObject* self, std::optional<UObject*> move, std::optional<UObject*> horizontal, std::optional<UObject*> vertical, std::optional<UObject*> topLeft, std::optional<UObject*> topRight)
{
	// All five cursors have the same type, so a swapped pair would still compile; the order has to
	// match the method's parameters.
	UObject::Cast<URootWindow>(self)->SetDefaultMovementCursors(move, horizontal, vertical, topLeft, topRight);
}

void NRootWindow::EnableRendering(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<URootWindow>(self)->EnableRendering(enable);
}

void NRootWindow::IsRenderingEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<URootWindow>(self)->IsRenderingEnabled();
}

void NRootWindow::SetRenderViewport(UObject* self, float x, float y, float width, float height)
{
	UObject::Cast<URootWindow>(self)->SetRenderViewport(x, y, width, height);
}

void NRootWindow::ResetRenderViewport(UObject* self)
{
	UObject::Cast<URootWindow>(self)->ResetRenderViewport();
}

void NRootWindow::SetRawBackground(UObject* self, std::optional<UObject*> texture, std::optional<Color> color)
{
	// Texture and color are optional independently of each other, so four combinations can reach
	// URootWindow.
	UObject::Cast<URootWindow>(self)->SetRawBackground(texture, color);
}

void NRootWindow::SetRawBackgroundSize(UObject* self, float width, float height)
{
	UObject::Cast<URootWindow>(self)->SetRawBackgroundSize(width, height);
}

void NRootWindow::StretchRawBackground(UObject* self, std::optional<bool> stretch)
{
	UObject::Cast<URootWindow>(self)->StretchRawBackground(stretch);
}

void NRootWindow::EnablePositionalSound(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<URootWindow>(self)->EnablePositionalSound(enable);
}

void NRootWindow::IsPositionalSoundEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<URootWindow>(self)->IsPositionalSoundEnabled();
}

void NRootWindow::LockMouse(UObject* self, std::optional<bool> lockMove, std::optional<bool> lockButtons)
{
	UObject::Cast<URootWindow>(self)->LockMouse(lockMove, lockButtons);
}

void NRootWindow::ShowCursor(UObject* self, std::optional<bool> show)
{
	UObject::Cast<URootWindow>(self)->ShowCursor(show);
}

void NRootWindow::SetSnapshotSize(UObject* self, float width, float height)
{
	UObject::Cast<URootWindow>(self)->SetSnapshotSize(width, height);
}

void NRootWindow::GenerateSnapshot(UObject* self, std::optional<bool> flag, UObject*& result)
{
	// The caller's variable is overwritten in any case, also when the method returns null.
	result = UObject::Cast<URootWindow>(self)->GenerateSnapshot(flag);
}
