#include "UObject/World/URMusic_Player.h"

#include "Audio/SoundDecoder.h"
#include "Package/PackageManager.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
	// Whether the normalised path names something below the root: the scripts may reach beside the
	// System folder ("../Music"), never out of the game's folder.
	bool IsInside(const fs::path& root, const fs::path& path)
	{
		std::error_code ec;
		fs::path absoluteRoot = fs::absolute(root, ec).lexically_normal();
		fs::path absolutePath = fs::absolute(path, ec).lexically_normal();
		if (ec)
			return false;
		fs::path relative = absolutePath.lexically_relative(absoluteRoot);
		return !relative.empty() && *relative.begin() != "." && *relative.begin() != "..";
	}

	// Why the file may not be played, or nothing when it may. A missing file is left to the reader, which
	// raises its own error.
	std::string Refusal(const fs::path& root, const fs::path& path)
	{
		if (!IsInside(root, path))
			return "it lies outside the game folder";
		std::error_code ec;
		fs::file_status status = fs::status(path, ec);
		if (!fs::exists(status))
			return {};
		if (!fs::is_regular_file(status))
			return "it is not a regular file";
		uintmax_t size = fs::file_size(path, ec);
		if (ec || size > URMusic_Player::MaxFileSize)
			return "it is larger than 256 MiB";
		return {};
	}
}

bool URMusic_Player::Play(const std::string& fileName, bool loop)
{
	PackageManager* packages = GetRunningPackages();
	if (!packages)
		Exception::Throw("The music player plays only in a running game");
	const fs::path path = (packages->SystemFolder / RMusic_Directory() / fileName).lexically_normal();
	if (std::string why = Refusal(packages->RootFolder, path); !why.empty())
	{
		LogMessage("RMusic_Player refuses to play " + path.string() + ": " + why);
		Playing = false;
		return false;
	}
	std::unique_ptr<AudioSource> source = CreateAudioSource(path.string(), loop);
	if (!source)
	{
		Playing = false;
		return false;
	}
	if (UVeltrinAudioDevice* audio = GetRunningWorld().AudioDevice)
		audio->PlayMusic(std::move(source));
	Playing = true;
	return true;
}

void URMusic_Player::SetVolume(int32_t volume)
{
	const int32_t clamped = std::clamp(volume, 0, 255);
	if (UVeltrinAudioDevice* audio = GetRunningWorld().AudioDevice)
		audio->SetMusicVolume(clamped);
	RMusic_Volume() = clamped;
}

void URMusic_Player::Stop()
{
	if (UVeltrinAudioDevice* audio = GetRunningWorld().AudioDevice)
		audio->StopMusic();
	Playing = false;
}
