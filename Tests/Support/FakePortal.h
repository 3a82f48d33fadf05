#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DBusConnection;

// A stand-in for the desktop portal's file chooser on the session bus (DBUS_SESSION_BUS_ADDRESS): owns
// "org.freedesktop.portal.Desktop", writes down each OpenFile or SaveFile request as lines ("request
// OpenFile", "parent x11:1a", "title Maps", "option current_folder /home/u", "option multiple false"),
// and answers with the request path (from "handle_token" when given). Its Response, with the scripted
// code and "uris", goes out before the method reply, as a quick portal may send it. With forged URIs a
// second connection first sends a Response of its own for the same request.
class FakePortal
{
public:
	struct Script
	{
		uint32_t Code = 0;
		std::vector<std::string> Uris;
		std::vector<std::string> Forged;
	};

	// Throws when the bus or the name cannot be had.
	explicit FakePortal(Script script);
	~FakePortal();
	FakePortal(const FakePortal&) = delete;
	FakePortal& operator=(const FakePortal&) = delete;

	// Answers requests until stop is set; each line also goes to OnLine when set.
	void Serve(const std::atomic<bool>& stop);

	std::vector<std::string> Lines;
	std::function<void(const std::string&)> OnLine;

private:
	void Write(const std::string& line);
	void Answer(struct DBusMessage* call);

	Script Answers;
	DBusConnection* Connection = nullptr;
	DBusConnection* Forger = nullptr;
	int Requests = 0;
};
