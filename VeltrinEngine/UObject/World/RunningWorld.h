#pragma once

class Package;
class UGameInfo;
class ULevel;
class ULevelInfo;
class UPlayer;
class UVeltrinAudioDevice;

// What the running game is showing: the current map's package (new actors are created in it), its
// level, LevelInfo and game info, the local player and the engine's audio device object. Every member
// is null while no map is loaded; the engine keeps it current as maps load.
struct RunningWorld
{
	::Package* MapPackage = nullptr;
	ULevel* Level = nullptr;
	ULevelInfo* LevelInfo = nullptr;
	UGameInfo* GameInfo = nullptr;
	UPlayer* LocalPlayer = nullptr;
	UVeltrinAudioDevice* AudioDevice = nullptr;
};

// The world of the running game; empty when none runs.
const RunningWorld& GetRunningWorld();
void SetRunningWorld(const RunningWorld& world);

// Makes world the running world for the life of the scope, then restores the one before.
class RunningWorldScope
{
public:
	explicit RunningWorldScope(const RunningWorld& world);
	~RunningWorldScope();
	RunningWorldScope(const RunningWorldScope&) = delete;
	RunningWorldScope& operator=(const RunningWorldScope&) = delete;

private:
	RunningWorld Previous;
};
