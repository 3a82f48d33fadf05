// Movies: the films a "playavi" line names, played one after another in a loop of their own while the
// game's frames wait, with their sound as the music stream.

#include "Engine.h"

#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "RenderDevice/RenderDevice.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/Clock.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Video/MovieCarve.h"
#include "Video/MovieSequence.h"
#include "Video/VideoPlayer.h"

#include <algorithm>
#include <cstring>

namespace
{
	// The device's description of a movie picture: one mip level of 32-bit pixels under its own cache
	// identity, so the device keeps one texture for the film and one for the background.
	struct MoviePicture
	{
		explicit MoviePicture(uint64_t cacheId)
		{
			Info.CacheID = cacheId;
			Info.Format = TextureFormat::BGRA8;
			Info.NumMips = 1;
			Info.Mips = &Mip;
		}

		void Set(const MovieFrame& frame)
		{
			Info.USize = Mip.USize = frame.Width;
			Info.VSize = Mip.VSize = frame.Height;
			size_t bytes = frame.Pixels.size() * sizeof(uint32_t);
			Mip.Data.resize(bytes);
			if (bytes)
				std::memcpy(Mip.Data.data(), frame.Pixels.data(), bytes);
			Info.bRealtimeChanged = true;
		}

		TextureMip Mip;
		TextureInfo Info;
	};

	// The music stream ends with the film, however the film ends.
	struct MovieMusic
	{
		explicit MovieMusic(UVeltrinAudioDevice* audio) : Audio(audio) {}
		~MovieMusic()
		{
			if (Audio)
				Audio->StopMusic();
		}
		UVeltrinAudioDevice* Audio;
	};

	std::string ErrorText(const std::exception& e)
	{
		if (const EngineError* error = dynamic_cast<const EngineError*>(&e))
			return error->Message();
		return e.what();
	}
}

void Engine::PlayMovie(const Array<std::string>& words)
{
	MovieSequence films = ChooseMovieFilms(std::vector<std::string>(words.begin(), words.end()));
	if (films.Main.empty())
		return;

	Movies.MoviePlaying = true;
	Movies.MovieAborted = false;
	ReleaseHeldInput();
	std::unique_ptr<VideoPlayer> opening, main, closing;
	try
	{
		auto open = [this](const std::string& name) -> std::unique_ptr<VideoPlayer> {
			if (name.empty())
				return nullptr;
			std::string path = Packages()->Files().GetVideoPath(name);
			if (path.empty())
				Exception::Throw("No movie file " + name + " in the game's folders");
			return Movies.MoviePlayerFactory ? Movies.MoviePlayerFactory(path) : VideoPlayer::Create(path);
		};
		opening = open(films.Opening);
		main = open(films.Main);
		closing = open(films.Closing);
		// The time spent opening the films is not the films' time.
		CalcFrameDeltaTime();

		MovieFrame* background = nullptr;
		bool go = true;
		if (opening)
		{
			background = RunMovieLoop(opening.get(), nullptr);
			go = background != nullptr;
			if (background)
				CarveMovieWindow(*background);
		}
		if (go && main)
			go = RunMovieLoop(main.get(), background) != nullptr;
		if (go && closing)
			RunMovieLoop(closing.get(), nullptr);
	}
	catch (const std::exception& e)
	{
		LogMessage("Error playing " + films.Main + ": " + ErrorText(e));
	}
	closing.reset();
	main.reset();
	opening.reset();
	Movies.MoviePlaying = false;
	CalcFrameDeltaTime();
}

MovieFrame* Engine::RunMovieLoop(VideoPlayer* player, MovieFrame* background)
{
	MoviePicture picture(uint64_t(-1));
	MoviePicture over(uint64_t(-2));
	if (background)
		over.Set(*background);
	if (Movies.MovieObserver)
		Movies.MovieObserver(*player, background != nullptr, -1);

	if (Objects.AudioDev)
	{
		Objects.AudioDev->SetViewport(nullptr);
		Objects.AudioDev->PlayMusic(player->CreateAudioSource());
	}
	MovieMusic music(Objects.AudioDev);
	MovieFrame* current = nullptr;
	if (Session.QuitRequested)
		return nullptr;

	double playTime = 0.0;
	int shown = -1;
	bool ended = false;
	while (!Movies.MovieAborted && !ended)
	{
		uint64_t now = Clock::SteadyMicroseconds();
		if (Time.LastFrameTime != 0)
		{
			// A clock that goes back gives no time.
			uint64_t elapsed = now > Time.LastFrameTime ? now - Time.LastFrameTime : 0;
			playTime += std::min(1.0, double(elapsed) / 1000000.0);
		}
		Time.LastFrameTime = now;

		// Pictures that are already overdue are taken and passed over, so the film keeps to its clock.
		bool changed = false;
		int due = player->GetFrameIndexAt(playTime);
		while (shown < due)
		{
			MovieFrame* next = player->TakeNextFrame();
			while (!next && player->DecodeNextChunk())
				next = player->TakeNextFrame();
			if (!next)
			{
				ended = true;
				break;
			}
			current = next;
			changed = true;
			shown++;
		}
		if (ended)
			break;

		if (Objects.AudioDev)
			Objects.AudioDev->Update();
		if (Window())
			Window()->ProcessEvents();

		if (current && Render() && Window())
		{
			if (changed)
				picture.Set(*current);
			if (Objects.Viewport)
			{
				Objects.Viewport->ViewX = 0;
				Objects.Viewport->ViewY = 0;
				Objects.Viewport->SizeX = Window()->GetPixelWidth();
				Objects.Viewport->SizeY = Window()->GetPixelHeight();
			}
			Render()->DrawVideoFrame(picture.Info, background ? &over.Info : nullptr);
			// The device has the pixels now: only new ones go up again.
			picture.Info.bRealtimeChanged = false;
			over.Info.bRealtimeChanged = false;
			if (changed && Movies.MovieObserver)
				Movies.MovieObserver(*player, background != nullptr, shown);
		}
		if (Session.QuitRequested)
			break;
	}
	if (Session.QuitRequested || Movies.MovieAborted)
		return nullptr;
	return current;
}
