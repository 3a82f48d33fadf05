/*
 * Connects the player's script calls to the window system: one call creates the root window from a
 * configured class name, and two others hand over to WindowDrawing to prepare and to draw the
 * windows.
 */
#include "Native/Extension/NPlayerPawnExt.h"

#include "Package/PackageManager.h"
#include "UObject/World/UCanvas.h"
#include "UObject/World/UDeusExPlayer.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/WindowDrawing.h"
#include "Utils/IniFile.h"
#include "VM/NativeFuncBinders.h"
#include "VM/RunningPackages.h"

void NPlayerPawnExt::RegisterFunctions()
{
	RegisterVMNativeFunc_1("PlayerPawnExt", "PreRenderWindows", &NPlayerPawnExt::PreRenderWindows, 1050);
	RegisterVMNativeFunc_1("PlayerPawnExt", "PostRenderWindows", &NPlayerPawnExt::PostRenderWindows, 1051);
	RegisterVMNativeFunc_0("PlayerPawnExt", "InitRootWindow", &NPlayerPawnExt::InitRootWindow, 1052);
}

void NPlayerPawnExt::PreRenderWindows(UObject* self, UObject* canvas)
{
	// Both cast results are dropped, and PrepareWindows receives neither object.
	UObject::Cast<UPlayerPawnExt>(self);
	UObject::Cast<UCanvas>(canvas);
	WindowDrawing::PrepareWindows();
}

void NPlayerPawnExt::PostRenderWindows(UObject* self, UObject* canvas)
{
	UObject::Cast<UPlayerPawnExt>(self);
	UObject::Cast<UCanvas>(canvas);
	WindowDrawing::DrawWindows();
}

void NPlayerPawnExt::InitRootWindow(UObject* self)
{
	UPlayerPawnExt* player = UObject::Cast<UPlayerPawnExt>(self);
	PackageManager& packages = RequireRunningPackages();
	std::string className = packages.Config().CloneIniFile(NameString("System"))->GetValue(NameString("Engine.Engine"), NameString("Root"), std::string());
	// The name needs a package part: "Pkg.Root" goes on to the class lookup, while "Root", or the
	// empty default used when the setting is missing, ends here with no window created.
	if (className.find('.') == std::string::npos)
		return;
	// A class that is not found also leaves the player without a new root window.
	if (UClass* cls = packages.FindClass(NameString(className)))
		URootWindow::Create(cls, player);
}
