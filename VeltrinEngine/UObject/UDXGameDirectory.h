#pragma once

#include "UObject/UObject.h"

#include <filesystem>

// Lists the files of one of the game's folders for scripts.
class UDXGameDirectory : public UObject
{
public:
	using UObject::UObject;

	std::filesystem::path CurrentDirectory;
};
