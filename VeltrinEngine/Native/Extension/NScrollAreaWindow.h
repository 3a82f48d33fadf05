#pragma once

#include <optional>

class UObject;

// The native functions of script class ScrollAreaWindow (Deus Ex): its scroll bars and margins.
class NScrollAreaWindow
{
public:
	// Adds the natives of ScrollAreaWindow to the native function registry.
	static void RegisterFunctions();

	static void EnableScrolling(UObject* self, std::optional<bool> horizontal, std::optional<bool> vertical);
	static void SetScrollbarDistance(UObject* self, float distance);
	static void SetAreaMargins(UObject* self, float width, float height);
	static void AutoHideScrollbars(UObject* self, std::optional<bool> hide);
};
