#pragma once

#include <optional>

class UObject;

// The native function of script class LargeTextWindow (Deus Ex).
class NLargeTextWindow
{
public:
	// Adds the natives of LargeTextWindow to the native function registry.
	static void RegisterFunctions();

	static void SetVerticalSpacing(UObject* self, std::optional<float> spacing);
};
