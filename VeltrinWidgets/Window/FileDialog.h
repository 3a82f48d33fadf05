#pragma once

#include <memory>
#include <string>
#include <vector>

class Widget;

// One entry of a file chooser's kind list: a display name and a glob pattern ("*.*" matches all files).
struct FileDialogFilter
{
	std::string Name;
	std::string Pattern;
};

// The platform's file choosers. Create, configure, Show, and read the result only when Show returned
// true; false means nothing was chosen (cancelled, no chooser, or an error on the way). Unavailable then
// tells a chooser that could not be shown at all (none on this platform, no desktop portal) from one the
// user cancelled, so that a caller can say so.
class OpenFileDialog
{
public:
	virtual ~OpenFileDialog() = default;
	// The first chosen file, empty when none.
	virtual std::string Filename() const = 0;
	virtual std::vector<std::string> Filenames() const = 0;
	virtual void SetMultiSelect(bool multiSelect) = 0;
	virtual void SetFilename(const std::string& filename) = 0;
	virtual void SetDefaultExtension(const std::string& extension) = 0;
	virtual void AddFilter(const std::string& name, const std::string& pattern) = 0;
	virtual void ClearFilters() = 0;
	virtual void SetFilterIndex(int index) = 0;
	virtual void SetInitialDirectory(const std::string& path) = 0;
	virtual void SetTitle(const std::string& title) = 0;
	// Runs the chooser modally on the calling thread.
	virtual bool Show() = 0;
	virtual bool Unavailable() const = 0;

	// A chooser of the installed backend for the nearest native window at or above owner (may be null).
	static std::unique_ptr<OpenFileDialog> Create(Widget* owner);
};

class SaveFileDialog
{
public:
	virtual ~SaveFileDialog() = default;
	virtual std::string Filename() const = 0;
	virtual void SetFilename(const std::string& filename) = 0;
	virtual void SetDefaultExtension(const std::string& extension) = 0;
	virtual void AddFilter(const std::string& name, const std::string& pattern) = 0;
	virtual void ClearFilters() = 0;
	virtual void SetFilterIndex(int index) = 0;
	virtual void SetInitialDirectory(const std::string& path) = 0;
	virtual void SetTitle(const std::string& title) = 0;
	virtual bool Show() = 0;
	virtual bool Unavailable() const = 0;

	static std::unique_ptr<SaveFileDialog> Create(Widget* owner);
};

class OpenFolderDialog
{
public:
	virtual ~OpenFolderDialog() = default;
	virtual std::string SelectedPath() const = 0;
	virtual void SetInitialDirectory(const std::string& path) = 0;
	virtual void SetTitle(const std::string& title) = 0;
	virtual bool Show() = 0;
	virtual bool Unavailable() const = 0;

	static std::unique_ptr<OpenFolderDialog> Create(Widget* owner);
};

// The settings every chooser keeps, whether or not its platform uses them.
struct FileDialogSettings
{
	std::string Title;
	std::string InitialDirectory;
	std::string Filename;
	std::string DefaultExtension;
	std::vector<FileDialogFilter> Filters;
	int FilterIndex = 0;
	bool MultiSelect = false;
};

// Choosers that keep their settings and never choose anything: the SDL2 backend's, and the default of
// backends without a platform chooser.
class StubOpenFileDialog : public OpenFileDialog
{
public:
	std::string Filename() const override { return {}; }
	std::vector<std::string> Filenames() const override { return {}; }
	void SetMultiSelect(bool multiSelect) override { Settings.MultiSelect = multiSelect; }
	void SetFilename(const std::string& filename) override { Settings.Filename = filename; }
	void SetDefaultExtension(const std::string& extension) override { Settings.DefaultExtension = extension; }
	void AddFilter(const std::string& name, const std::string& pattern) override { Settings.Filters.push_back({ name, pattern }); }
	void ClearFilters() override { Settings.Filters.clear(); }
	void SetFilterIndex(int index) override { Settings.FilterIndex = index; }
	void SetInitialDirectory(const std::string& path) override { Settings.InitialDirectory = path; }
	void SetTitle(const std::string& title) override { Settings.Title = title; }
	bool Show() override { return false; }
	bool Unavailable() const override { return true; }

	FileDialogSettings Settings;
};

class StubSaveFileDialog : public SaveFileDialog
{
public:
	std::string Filename() const override { return {}; }
	void SetFilename(const std::string& filename) override { Settings.Filename = filename; }
	void SetDefaultExtension(const std::string& extension) override { Settings.DefaultExtension = extension; }
	void AddFilter(const std::string& name, const std::string& pattern) override { Settings.Filters.push_back({ name, pattern }); }
	void ClearFilters() override { Settings.Filters.clear(); }
	void SetFilterIndex(int index) override { Settings.FilterIndex = index; }
	void SetInitialDirectory(const std::string& path) override { Settings.InitialDirectory = path; }
	void SetTitle(const std::string& title) override { Settings.Title = title; }
	bool Show() override { return false; }
	bool Unavailable() const override { return true; }

	FileDialogSettings Settings;
};

class StubOpenFolderDialog : public OpenFolderDialog
{
public:
	std::string SelectedPath() const override { return {}; }
	void SetInitialDirectory(const std::string& path) override { Settings.InitialDirectory = path; }
	void SetTitle(const std::string& title) override { Settings.Title = title; }
	bool Show() override { return false; }
	bool Unavailable() const override { return true; }

	FileDialogSettings Settings;
};
