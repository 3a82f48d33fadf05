#pragma once

// The sound output device chosen at start (OpenAL, the software mixer on ALSA, or silence).
// Its operations come with the audio subsystem.
class AudioDevice
{
public:
	virtual ~AudioDevice() = default;
};
