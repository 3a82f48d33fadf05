#pragma once

#include "Utils/Color.h"

#include <string>

class UObject;

// The native functions of script class TextLogWindow (Deus Ex): a list of timed, coloured lines.
class NTextLogWindow
{
public:
	// Adds the natives of TextLogWindow to the native function registry.
	static void RegisterFunctions();

	static void AddLog(UObject* self, const std::string& text, const Color& color);
	static void ClearLog(UObject* self);
	static void SetTextTimeout(UObject* self, float timeout);
	static void PauseLog(UObject* self, bool pause);
};
