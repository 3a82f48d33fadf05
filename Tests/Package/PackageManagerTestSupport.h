#pragma once

#include "Support/ScriptPackageBuilder.h"
#include "Package/PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "Support/FakeGameFolder.h"
#include "Utils/IniFile.h"
#include "Utils/Logger.h"

#include <memory>
#include <string>

inline std::unique_ptr<PackageManager> BuildManager(const FakeGameFolder& game)
{
	return std::make_unique<PackageManager>(game.Info);
}

// Whether a log line added since the line count `from` contains the text.
inline bool LoggedSince(size_t from, const std::string& text)
{
	const auto& lines = Logger::Get().Lines;
	for (size_t i = from; i < lines.size(); i++)
	{
		if (lines[i].Text.find(text) != std::string::npos)
			return true;
	}
	return false;
}
