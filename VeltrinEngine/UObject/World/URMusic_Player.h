#pragma once

#include "UObject/World/UActor.h"

#include <cstdint>
#include <string>

class URMusic_Component : public UActor
{
public:
	using UActor::UActor;
};

// The music player of the RMusicPlayer package: plays files from a folder of the game's through the audio
// device's music stream, in place of the level's music.
class URMusic_Player : public URMusic_Component
{
public:
	using URMusic_Component::URMusic_Component;

	std::string& RMusic_Directory() { return Value<std::string>(PropOffsets_RMusic_Player.RMusic_Directory); }
	int32_t& RMusic_Volume() { return Value<int32_t>(PropOffsets_RMusic_Player.RMusic_Volume); }

	// Plays System/RMusic_Directory/fileName as the music. False, with Playing cleared, for an extension
	// no decoder takes and for a file the player refuses: one outside the game's folder, one that is not a
	// regular file, or one larger than MaxFileSize. A file that does not read or decode raises its error
	// and leaves Playing as it was.
	bool Play(const std::string& fileName, bool loop);
	// Clamps the volume to 0 to 255, sets the music volume and keeps it in RMusic_Volume.
	void SetVolume(int32_t volume);
	// Stops the music, whoever started it.
	void Stop();

	// A file is read whole into memory before it plays.
	static constexpr uintmax_t MaxFileSize = uintmax_t(256) << 20;

	// An RMusic file has been handed to the audio device and not stopped since.
	bool Playing = false;
};
