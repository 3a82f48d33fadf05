#pragma once

// The native functions of script class WebResponse.
class NWebResponse
{
public:
	// Adds the natives of WebResponse to the native function registry.
	static void RegisterFunctions();
};
