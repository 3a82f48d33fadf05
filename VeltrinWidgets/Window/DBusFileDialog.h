#pragma once

#include "VeltrinWidgets/Window/FileDialog.h"

// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on the session bus). Show
// blocks until the portal answers; the parent is "x11:" and the owner's X window id in hex, or empty.
// The settings are kept as the stubs keep them; Show and the results are the portal's.
class DBusOpenFileDialog : public StubOpenFileDialog
{
public:
	explicit DBusOpenFileDialog(const std::string& parentWindow) : ParentWindow(parentWindow) {}

	std::string Filename() const override { return Files.empty() ? std::string() : Files.front(); }
	std::vector<std::string> Filenames() const override { return Files; }
	bool Show() override;
	// Whether the last Show found no portal to ask (no libdbus, no session bus, no answer to the request).
	bool Unavailable() const override { return NoPortal; }
	bool NoPortal = false;

	std::string ParentWindow;
	std::vector<std::string> Files;
};

class DBusSaveFileDialog : public StubSaveFileDialog
{
public:
	explicit DBusSaveFileDialog(const std::string& parentWindow) : ParentWindow(parentWindow) {}

	std::string Filename() const override { return File; }
	bool Show() override;
	// Whether the last Show found no portal to ask (no libdbus, no session bus, no answer to the request).
	bool Unavailable() const override { return NoPortal; }
	bool NoPortal = false;

	std::string ParentWindow;
	std::string File;
};

class DBusOpenFolderDialog : public StubOpenFolderDialog
{
public:
	explicit DBusOpenFolderDialog(const std::string& parentWindow) : ParentWindow(parentWindow) {}

	std::string SelectedPath() const override { return Folder; }
	bool Show() override;
	// Whether the last Show found no portal to ask (no libdbus, no session bus, no answer to the request).
	bool Unavailable() const override { return NoPortal; }
	bool NoPortal = false;

	std::string ParentWindow;
	std::string Folder;
};

// The local path of a file URI's part after "file://": %XX escapes become their byte, an incomplete
// escape is kept as it is.
std::string UnescapeUriPath(const std::string& path);
