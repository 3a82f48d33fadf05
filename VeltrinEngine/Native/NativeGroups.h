#pragma once

#include "Package/PackageManager.h"

#include <filesystem>

// The native function groups of a game, in registration order; the music player group depends on the
// system folder's content. Programs hand this table to the package manager (PackageManager::UseNativeGroups).
Array<NativeGroup> GameNativeGroups(const GameLaunchInfo& info, const std::filesystem::path& systemFolder);
