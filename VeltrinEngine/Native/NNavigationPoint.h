#pragma once

// The native functions of script class NavigationPoint.
class NNavigationPoint
{
public:
	// Adds the natives of NavigationPoint to the native function registry.
	static void RegisterFunctions();
};
