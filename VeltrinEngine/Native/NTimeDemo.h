#pragma once

// The native functions of script class TimeDemo.
class NTimeDemo
{
public:
	// Adds the natives of TimeDemo to the native function registry.
	static void RegisterFunctions();
};
