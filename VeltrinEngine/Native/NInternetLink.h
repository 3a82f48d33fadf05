#pragma once

// The native functions of script class InternetLink.
class NInternetLink
{
public:
	// Adds the natives of InternetLink to the native function registry.
	static void RegisterFunctions();
};
