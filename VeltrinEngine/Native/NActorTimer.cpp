// The timer, the latent waits that are not animation, the colour operators, random rotations, the map,
// skin and localisation-entry browsing, the search for the local player, and the natives of some games
// that have no behaviour here.

#include "Native/NActor.h"

#include "NativeHost.h"
#include "UObject/GameHost.h"
#include "Native/NPlayerPawn.h"
#include "Utils/NativeRandom.h"
#include "Package/PackageManager.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"
#include "VM/Frame.h"
#include "VM/RunningPackages.h"
#include "VM/ScriptMath.h"

#include <algorithm>
#include <cmath>

namespace
{
	constexpr int32_t SleepLatentAction = 2;
	constexpr int32_t FinishInterpolationLatentAction = 4;

	void WaitIn(UActor* actor, int32_t latentAction)
	{
		if (actor->StateFrame)
			actor->StateFrame->LatentState = latentAction;
	}

	// The candidate after (direction > 0) or before the one at index, running past either end onto the
	// other; the step is taken in 64 bits, as a script's direction may be any int.
	size_t StepCandidate(size_t index, int32_t direction, size_t count)
	{
		int64_t next = int64_t(index) + int64_t(direction);
		if (next < 0)
			return count - 1;
		if (next >= int64_t(count))
			return 0;
		return size_t(next);
	}

	uint8_t ScaleColorByte(uint8_t value, float factor)
	{
		float v = float(value) * factor;
		if (v > 255.0f)
			return 255;
		// A NaN factor scales to nothing rather than to an undefined conversion.
		if (!(v >= 0.0f))
			return 0;
		return uint8_t(std::round(v));
	}

	// The biased offset of one angle: r in -1 .. 1 pushed outward by the spread (0: r itself, 1: always a
	// whole unit). The formula gives at most one unit either way.
	float BiasedOffset(float r, float spread)
	{
		float magnitude = std::fabs(r);
		float denominator = spread * magnitude + (1.0f - spread);
		// A full spread with r = 0 is 0/0: no offset.
		if (denominator == 0.0f)
			return 0.0f;
		return (r < 0.0f ? -1.0f : 1.0f) * magnitude / denominator;
	}

	float SpreadIn01(float spread)
	{
		return std::clamp(spread, 0.0f, 1.0f);
	}

	// The localisation entries of a meta class; none without a running game.
	const Array<IntDesc>* IntDescsOf(const std::string& metaClass)
	{
		PackageManager* packages = GetRunningPackages();
		return packages ? &packages->Config().GetIntDescs(NameString(metaClass)) : nullptr;
	}

	const IntDesc* IntDescAt(const std::string& metaClass, int32_t num)
	{
		const Array<IntDesc>* entries = IntDescsOf(metaClass);
		if (!entries || num < 0 || uint64_t(num) >= entries->size())
			return nullptr;
		return &(*entries)[size_t(num)];
	}

	// The skin entry GetNextSkin picks: null when no entry matches.
	const IntDesc* NextSkin(const std::string& prefixArgument, const std::string& currentSkin, int32_t direction)
	{
		size_t slash = prefixArgument.rfind('/');
		std::string prefix = slash == std::string::npos ? prefixArgument : prefixArgument.substr(slash + 1);
		const Array<IntDesc>* entries = IntDescsOf("Texture");
		if (!entries)
			return nullptr;
		std::vector<const IntDesc*> candidates;
		for (const IntDesc& entry : *entries)
		{
			if (StartsWith(entry.Name.ToString(), prefix))
				candidates.push_back(&entry);
		}
		if (candidates.empty())
			return nullptr;
		if (!currentSkin.empty() && currentSkin != "None")
		{
			NameString current(currentSkin);
			for (size_t i = 0; i < candidates.size(); i++)
			{
				if (candidates[i]->Name == current)
					return candidates[StepCandidate(i, direction, candidates.size())];
			}
		}
		return candidates[0];
	}
}

void NActor::SetTimer(UObject* self, float rate, bool loop)
{
	UActor* actor = SelfActor(self);
	actor->TimerCounter() = 0.0f;
	// A NaN rate fails the test as well and stops the timer.
	actor->TimerRate() = rate > 0.0f ? rate : 0.0f;
	actor->bTimerLoop() = loop;
}

void NActor::Sleep(UObject* self, float seconds)
{
	UActor* actor = SelfActor(self);
	// A time that can never run out (NaN, infinite) or is already over (negative) is no wait: the state
	// code goes on at once instead of sleeping for good.
	if (!std::isfinite(seconds) || seconds < 0.0f)
	{
		actor->SleepTimeLeft = 0.0f;
		return;
	}
	actor->SleepTimeLeft = seconds;
	WaitIn(actor, SleepLatentAction);
}

void NActor::FinishInterpolation(UObject* self)
{
	WaitIn(SelfActor(self), FinishInterpolationLatentAction);
}

void NActor::ConsoleCommand(UObject* self, const std::string& command, std::string& result)
{
	NPlayerPawn::ConsoleCommand(self, command, result);
}

void NActor::Add_ColorColor(const Color& a, const Color& b, Color& result)
{
	auto add = [](uint8_t x, uint8_t y) { return uint8_t(std::min(int(x) + int(y), 255)); };
	result = Color(add(a.R, b.R), add(a.G, b.G), add(a.B, b.B), add(a.A, b.A));
}

void NActor::Subtract_ColorColor(const Color& a, const Color& b, Color& result)
{
	auto subtract = [](uint8_t x, uint8_t y) { return uint8_t(std::max(int(x) - int(y), 0)); };
	result = Color(subtract(a.R, b.R), subtract(a.G, b.G), subtract(a.B, b.B), subtract(a.A, b.A));
}

void NActor::Multiply_ColorFloat(const Color& color, float factor, Color& result)
{
	// The alpha byte is not a brightness: it stays.
	result = Color(ScaleColorByte(color.R, factor), ScaleColorByte(color.G, factor), ScaleColorByte(color.B, factor), color.A);
}

void NActor::Multiply_FloatColor(float factor, const Color& color, Color& result)
{
	Multiply_ColorFloat(color, factor, result);
}

void NActor::RandomBiasedRotation(UObject*, int32_t yawCentre, float yawSpread, int32_t pitchCentre, float pitchSpread, Rotator& result)
{
	float r1 = NativeRandom::UniformFloat() * 2.0f - 1.0f;
	float r2 = NativeRandom::UniformFloat() * 2.0f - 1.0f;
	float yaw = BiasedOffset(r1, SpreadIn01(yawSpread));
	float pitch = BiasedOffset(r2, SpreadIn01(pitchSpread));
	result = Rotator(WrapAdd(pitchCentre, TruncateToScriptInt(pitch)), WrapAdd(yawCentre, TruncateToScriptInt(yaw)), 0);
}

void NActor::GetMapName(UObject*, const std::string& prefix, const std::string& mapName, int32_t direction, std::string& result)
{
	result.clear();
	PackageManager* packages = GetRunningPackages();
	if (!packages)
		return;
	std::vector<const std::string*> candidates;
	for (const std::string& name : packages->Files().MapFileNames)
	{
		if (StartsWith(name, prefix, true))
			candidates.push_back(&name);
	}
	if (candidates.empty())
		return;
	result = *candidates[0];
	if (mapName.empty() || mapName == "None")
		return;
	for (size_t i = 0; i < candidates.size(); i++)
	{
		if (*candidates[i] == mapName)
		{
			result = *candidates[StepCandidate(i, direction, candidates.size())];
			return;
		}
	}
}

void NActor::GetURLMap(UObject* self, std::string& result)
{
	UActor* actor = SelfActor(self);
	ULevelInfo* level = UObject::TryCast<ULevelInfo>(actor->Value<UObject*>(PropOffsets_Actor.Level));
	result = level ? level->LevelURL.Map : std::string();
}

void NActor::GetNextSkin(UObject*, const std::string& prefix, const std::string& currentSkin, int32_t direction, std::string& result)
{
	const IntDesc* skin = NextSkin(prefix, currentSkin, direction);
	result = skin ? skin->Name.ToString() : std::string();
}

void NActor::GetNextSkin(UObject*, const std::string& prefix, const std::string& currentSkin, int32_t direction, std::string& skinName,
	std::string& skinDesc)
{
	const IntDesc* skin = NextSkin(prefix, currentSkin, direction);
	skinName = skin ? skin->Name.ToString() : std::string();
	skinDesc = skin ? skin->Description : std::string();
}

void NActor::GetNextInt(UObject*, const std::string& className, int32_t num, std::string& result)
{
	const IntDesc* entry = IntDescAt(className, num);
	result = entry ? entry->Name.ToString() : std::string();
}

void NActor::GetNextIntDesc(UObject*, const std::string& className, int32_t num, std::string& entryName, std::string& description)
{
	const IntDesc* entry = IntDescAt(className, num);
	entryName = entry ? entry->Name.ToString() : std::string();
	description = entry ? entry->Description : std::string();
}

void NActor::GetPlayerPawn(UObject*, UObject*& result)
{
	result = nullptr;
	NativeHost* host = NativeHost::Current();
	if (!host)
		return;
	GameHost* game = GameHost::Current();
	UViewport* viewport = game ? game->GetViewport() : nullptr;
	if (viewport && viewport->Actor())
	{
		result = viewport->Actor();
		return;
	}
	ULevel* level = host->GetLevel();
	if (!level)
		return;
	for (UActor* actor : level->Actors)
	{
		UPlayerPawn* pawn = UObject::TryCast<UPlayerPawn>(actor);
		if (pawn && pawn->Player())
		{
			result = pawn;
			return;
		}
	}
}

void NActor::GetCacheEntry(UObject*, int32_t, std::string&, std::string&, BitfieldBool& result)
{
	LogUnimplemented("Actor.GetCacheEntry");
	result = false;
}

void NActor::MoveCacheEntry(UObject*, const std::string&, std::optional<std::string>, BitfieldBool& result)
{
	LogUnimplemented("Actor.MoveCacheEntry");
	result = false;
}

void NActor::CreateTextureFromScreenShot(UObject* self, UObject* viewport, UObject*& result)
{
	UActor* actor = SelfActor(self);
	UObject::Cast<UViewport>(viewport);
	result = actor->CreateTextureFromScreenShot();
}

void NActor::CreateTextureFromBMP(UObject* self, const std::string&, const std::string&, UObject*& result)
{
	result = SelfActor(self)->CreateTextureFromBMP();
}

void NActor::SaveObjectAsFile(UObject* self, const std::string&, UObject*, BitfieldBool& result)
{
	result = SelfActor(self)->SaveObjectAsFile();
}

void NActor::LoadObjectAsFile(UObject* self, const std::string&, UObject*, BitfieldBool& result)
{
	result = SelfActor(self)->LoadObjectAsFile();
}

void NActor::SaveGameSaveInfo(UObject* self, const std::string&, UObject*, BitfieldBool& result)
{
	result = SelfActor(self)->SaveGameSaveInfo();
}

void NActor::LoadGameSaveInfo(UObject* self, const std::string&, UObject*, BitfieldBool& result)
{
	result = SelfActor(self)->LoadGameSaveInfo();
}

void NActor::IsOSVer2kOrXP(UObject* self, BitfieldBool& result)
{
	result = SelfActor(self)->IsOSVer2kOrXP();
}
