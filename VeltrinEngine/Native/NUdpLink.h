#pragma once

// The native functions of script class UdpLink.
class NUdpLink
{
public:
	// Adds the natives of UdpLink to the native function registry.
	static void RegisterFunctions();
};
