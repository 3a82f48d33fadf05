#pragma once

// The native functions of script class WebRequest.
class NWebRequest
{
public:
	// Adds the natives of WebRequest to the native function registry.
	static void RegisterFunctions();
};
