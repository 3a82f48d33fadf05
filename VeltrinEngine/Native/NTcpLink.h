#pragma once

// The native functions of script class TcpLink.
class NTcpLink
{
public:
	// Adds the natives of TcpLink to the native function registry.
	static void RegisterFunctions();
};
