#pragma once

#include <filesystem>
#include <string>

// A fresh folder under /tmp that is removed with everything in it when the object goes away.
class TempFolder
{
public:
	TempFolder();
	~TempFolder();
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::filesystem::path& GetPath() const { return Root; }

	// The path of a file named name inside the folder.
	std::string File(const std::string& name) const { return (Root / name).string(); }

	// Writes text to the file named name inside the folder and returns its path.
	std::string Write(const std::string& name, const std::string& text) const;

	// The whole content of the file named name inside the folder.
	std::string Read(const std::string& name) const;

private:
	std::filesystem::path Root;
};
