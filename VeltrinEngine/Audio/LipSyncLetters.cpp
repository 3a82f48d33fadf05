#include "Audio/LipSyncLetters.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <numbers>
#include <system_error>

namespace
{
	// What one window's spectrum says about the mouth.
	struct WindowFeatures
	{
		double Rms = 0.0;
		// Shares of the power from 80 Hz up: above 3 kHz (hiss) and above 500 Hz (anything but a hum).
		double HighShare = 0.0;
		double AboveHumShare = 0.0;
		// How noise-like the spectrum from 1 kHz up is: near 0.56 for white noise, near 0 for a few peaks.
		double Flatness = 0.0;
		// The first two formants in Hz, the strongest peak from 250 Hz to 1 kHz and the first clear peak
		// above it up to 3 kHz.
		double F1 = 0.0;
		double F2 = 0.0;
	};

	// The real 2048-point transform of the letters; a configuration holds its own scratch buffer, so each
	// computation has its own.
	struct RealFft
	{
		kiss_fftr_cfg Config = kiss_fftr_alloc(static_cast<int>(LipSyncLetters::WindowSize), 0, nullptr, nullptr);
		RealFft() = default;
		RealFft(const RealFft&) = delete;
		RealFft& operator=(const RealFft&) = delete;
		~RealFft() { kiss_fftr_free(Config); }
	};

	class WindowAnalyser
	{
	public:
		explicit WindowAnalyser(int rate) : Rate(rate), Hann(LipSyncLetters::WindowSize), Input(LipSyncLetters::WindowSize),
			Spectrum(LipSyncLetters::WindowSize / 2 + 1), Power(Spectrum.size()), Smooth(Spectrum.size()), Emphasised(Spectrum.size())
		{
			for (size_t n = 0; n < Hann.size(); n++)
				Hann[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(Hann.size())));
		}

		bool Ready() const { return Fft.Config != nullptr; }

		// The features of the window of mono samples starting at frame start (may lie partly or wholly
		// outside the sound, where it counts as silence); steps counts the loops' steps.
		WindowFeatures Analyse(const std::vector<float>& mono, int64_t start, uint64_t& steps)
		{
			WindowFeatures features;
			double sum = 0.0;
			const int64_t frames = static_cast<int64_t>(mono.size());
			for (size_t n = 0; n < Input.size(); n++)
			{
				int64_t at = start + static_cast<int64_t>(n);
				float value = at >= 0 && at < frames ? mono[static_cast<size_t>(at)] : 0.0f;
				sum += static_cast<double>(value) * value;
				Input[n] = value * Hann[n];
			}
			features.Rms = std::sqrt(sum / static_cast<double>(Input.size()));
			steps += Input.size();
			if (features.Rms == 0.0)
				return features;

			kiss_fftr(Fft.Config, Input.data(), Spectrum.data());
			// The transform, and the three passes over the bins below before the smoothing.
			steps += Input.size() + 3 * Spectrum.size();
			for (size_t k = 0; k < Spectrum.size(); k++)
				Power[k] = static_cast<double>(Spectrum[k].r) * Spectrum[k].r + static_cast<double>(Spectrum[k].i) * Spectrum[k].i;

			double total = 0.0, high = 0.0, aboveHum = 0.0;
			for (size_t k = Bin(80.0); k < Power.size(); k++)
			{
				total += Power[k];
				if (k >= Bin(3000.0))
					high += Power[k];
				if (k >= Bin(500.0))
					aboveHum += Power[k];
			}
			if (total <= 0.0)
				return features;
			features.HighShare = high / total;
			features.AboveHumShare = aboveHum / total;

			double logSum = 0.0, linearSum = 0.0;
			size_t count = 0;
			for (size_t k = Bin(1000.0); k < Power.size(); k++)
			{
				double value = Power[k] + total * 1e-12;
				logSum += std::log(value);
				linearSum += value;
				count++;
			}
			if (count > 0)
				features.Flatness = std::exp(logSum / static_cast<double>(count)) / (linearSum / static_cast<double>(count));

			// The formants from the spectrum smoothed over the harmonics of the voice; the second from a
			// spectrum tilted up the way the mouth's radiation tilts speech down, so that it is not lost
			// below the first one's slope.
			size_t half = std::max<size_t>(1, Bin(80.0));
			for (size_t k = 0; k < Power.size(); k++)
			{
				size_t from = k >= half ? k - half : 0, to = std::min(Power.size() - 1, k + half);
				double s = 0.0;
				for (size_t j = from; j <= to; j++)
					s += Power[j];
				steps += to - from + 1;
				Smooth[k] = s / static_cast<double>(to - from + 1);
				double omega = 2.0 * std::numbers::pi * Frequency(k) / Rate;
				Emphasised[k] = Smooth[k] * (1.0 + 0.81 - 1.8 * std::cos(omega));
			}
			// The two peak searches look at no more bins than the spectrum has.
			steps += 2 * Power.size();
			size_t f1 = Strongest(Smooth, Bin(250.0), Bin(1000.0));
			features.F1 = Frequency(f1);
			features.F2 = Frequency(FirstClearPeak(Emphasised, Bin(features.F1 + 250.0), Bin(3000.0)));
			return features;
		}

	private:
		size_t Bin(double hz) const
		{
			double bin = std::round(hz * static_cast<double>(LipSyncLetters::WindowSize) / Rate);
			return static_cast<size_t>(std::clamp(bin, 0.0, static_cast<double>(Power.size() - 1)));
		}

		double Frequency(size_t bin) const { return static_cast<double>(bin) * Rate / static_cast<double>(LipSyncLetters::WindowSize); }

		static size_t Strongest(const std::vector<double>& values, size_t from, size_t to)
		{
			size_t best = from;
			for (size_t k = from; k <= to && k < values.size(); k++)
			{
				if (values[k] > values[best])
					best = k;
			}
			return best;
		}

		// The lowest peak of the range that reaches a tenth of the range's strongest; the strongest when
		// the range only falls or rises.
		static size_t FirstClearPeak(const std::vector<double>& values, size_t from, size_t to)
		{
			to = std::min(to, values.size() - 1);
			if (from >= to)
				return std::min(from, values.size() - 1);
			size_t strongest = Strongest(values, from, to);
			double floor = values[strongest] * 0.1;
			for (size_t k = from + 1; k < to; k++)
			{
				if (values[k] > values[k - 1] && values[k] >= values[k + 1] && values[k] >= floor)
					return k;
			}
			return strongest;
		}

		double Rate;
		RealFft Fft;
		std::vector<float> Hann;
		std::vector<float> Input;
		std::vector<kiss_fft_cpx> Spectrum;
		std::vector<double> Power, Smooth, Emphasised;
	};

	char Classify(const WindowFeatures& w, double loudest)
	{
		using namespace LipSyncLetters;
		// Quiet next to the sound's loudest part, or hardly audible at all: the mouth rests.
		if (w.Rms < 0.002 || w.Rms < 0.05 * loudest)
			return Rest;
		if (w.HighShare >= 0.4)
			return w.Flatness >= 0.35 ? Lip : Teeth;
		// Much quieter than the voice, or a hum with nothing above it: closed lips.
		if (w.Rms < 0.15 * loudest || w.AboveHumShare < 0.01)
			return Closed;
		if (w.F1 >= 600.0)
			return Open;
		if (w.F2 >= 1700.0)
			return Wide;
		if (w.F2 >= 1200.0)
			return Open;
		return w.F1 < 400.0 ? Narrow : Round;
	}
}

std::string LipSyncLetters::Refusal(int channels, int rate)
{
	if (channels <= 0)
		return "it has no channels";
	if (rate < MinimumRate)
		return "its rate of " + std::to_string(rate) + " Hz is below the " + std::to_string(MinimumRate) + " Hz that speech needs";
	return {};
}

std::vector<char> LipSyncLetters::Compute(std::span<const float> samples, int channels, int rate, Work* work, const std::atomic<bool>* cancel)
{
	if (!Refusal(channels, rate).empty())
		return {};
	const size_t channelCount = static_cast<size_t>(channels);
	const size_t frames = samples.size() / channelCount;
	if (frames == 0)
		return {};

	// The channels averaged; a sample that is not a number counts as silence.
	std::vector<float> mono(frames);
	for (size_t f = 0; f < frames; f++)
	{
		double sum = 0.0;
		for (size_t c = 0; c < channelCount; c++)
		{
			float value = samples[f * channelCount + c];
			sum += std::isfinite(value) ? value : 0.0f;
		}
		mono[f] = static_cast<float>(std::clamp(sum / static_cast<double>(channels), -1.0, 1.0));
	}
	if (work)
		work->SamplesMixed += frames * channelCount;

	WindowAnalyser analyser(rate);
	if (!analyser.Ready())
		return {};
	const uint64_t steps = (static_cast<uint64_t>(frames) * LettersPerSecond + static_cast<uint64_t>(rate) - 1) / static_cast<uint64_t>(rate);
	std::vector<WindowFeatures> windows;
	windows.reserve(steps);
	double loudest = 0.0;
	uint64_t letterSteps = 0;
	for (uint64_t i = 0; i < steps; i++)
	{
		if (cancel && cancel->load(std::memory_order_relaxed))
			return {};
		// The window is centred on the middle of the letter's step.
		int64_t centre = static_cast<int64_t>(((2 * i + 1) * static_cast<uint64_t>(rate)) / (2 * LettersPerSecond));
		windows.push_back(analyser.Analyse(mono, centre - static_cast<int64_t>(WindowSize / 2), letterSteps));
		loudest = std::max(loudest, windows.back().Rms);
	}
	if (work)
	{
		work->Letters += steps;
		work->LetterSteps += letterSteps;
	}

	std::vector<char> letters;
	letters.reserve(windows.size());
	for (const WindowFeatures& window : windows)
		letters.push_back(Classify(window, loudest));
	return letters;
}

char LipSyncLetters::At(const std::vector<char>& letters, double seconds)
{
	if (!(seconds >= 0.0))
		return Rest;
	double index = std::floor(seconds * LettersPerSecond);
	if (index >= static_cast<double>(letters.size()))
		return Rest;
	return letters[static_cast<size_t>(index)];
}

LipSyncLetters::Job::Job(std::span<const float> samples, int channels, int rate)
{
	try
	{
		Result = std::async(std::launch::async, [this, samples, channels, rate] { return Compute(samples, channels, rate, nullptr, &Cancel); });
	}
	catch (const std::system_error&)
	{
		std::promise<std::vector<char>> now;
		try
		{
			now.set_value(Compute(samples, channels, rate));
		}
		catch (const std::exception&)
		{
			now.set_exception(std::current_exception());
		}
		Result = now.get_future();
	}
}

LipSyncLetters::Job::~Job()
{
	Cancel = true;
	if (Result.valid())
		Result.wait();
}

bool LipSyncLetters::Job::Ready() const
{
	return Result.valid() && Result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::vector<char> LipSyncLetters::Job::Take()
{
	if (!Result.valid())
		return {};
	return Result.get();
}
