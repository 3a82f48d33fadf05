#pragma once

#include "Native/NativeGroups.h"
#include "Utils/GameLaunchInfo.h"
#include "Utils/NativeRandom.h"
#include "Package/PackageManager.h"
#include "Utils/Logger.h"
#include "Utils/BitfieldBool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

// A bool result slot that shares its word with other bools, to show that a native writes only its own bit.
struct BoolSlot
{
	uint32_t Word = 0xf0f0f0f0;
	BitfieldBool Ref { &Word, 0x100 };

	// Runs a native of (a, b, BitfieldBool&) and reads its result, checking the neighbouring bits.
	template<typename Native, typename A, typename B>
	bool Call(Native native, A a, B b)
	{
		native(a, b, Ref);
		return Check();
	}

	bool Check() const
	{
		EXPECT_EQ(Word & ~0x100u, 0xf0f0f0f0u) << "a bool native changed the bits next to its own";
		return (Word & 0x100) != 0;
	}
};

// Puts the native random generator into a known state and back as it found it, so that tests hold whether
// they run in one process or one each.
class RandomStateScope
{
public:
	explicit RandomStateScope(uint32_t state) : Saved(NativeRandom::GetState()) { NativeRandom::SetState(state); }
	~RandomStateScope() { NativeRandom::SetState(Saved); }
	RandomStateScope(const RandomStateScope&) = delete;
	RandomStateScope& operator=(const RandomStateScope&) = delete;

private:
	uint32_t Saved;
};

// Ends the child process of a registration check: prints the problems it found (one line each) and exits
// with status 0 when there are none. Each game registers in a process of its own because the registry is
// process-wide and keeps what it is given.
[[noreturn]] inline void ExitWithProblems(const std::string& problems)
{
	std::fputs(problems.c_str(), stderr);
	std::fflush(stderr);
	std::_Exit(problems.empty() ? 0 : 1);
}

// Makes the game the running one and registers every native group it gets, in the package manager's order
// (the music player group, which needs a game folder, aside). The problem line when the registration
// raises; empty otherwise.
inline std::string RegisterGameNatives(const std::string& gameName, int32_t engineVersion, int32_t buildVersion, int32_t subVersion = 0)
{
	GameLaunchInfo info;
	info.GameName = gameName;
	info.EngineVersion = engineVersion;
	info.BuildVersion = buildVersion;
	info.SubVersion = subVersion;
	GameLaunchInfo::SetRunning(info);
	try
	{
		for (const NativeGroup& group : GameNativeGroups(info, std::filesystem::path("/nonexistent/System")))
			group.RegisterFunctions();
	}
	catch (const std::exception& e)
	{
		return std::string("the registration raised: ") + e.what() + "\n";
	}
	return {};
}

// How many lines of the log have exactly this text.
inline size_t LogCount(const std::string& text)
{
	size_t count = 0;
	for (const LogMessageLine& line : Logger::Get().Lines)
		count += line.Text == text;
	return count;
}
