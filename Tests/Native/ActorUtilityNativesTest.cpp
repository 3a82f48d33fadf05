/*
 * Checks Actor's utility natives: colour arithmetic, random rotation, stepping through map files
 * and skin entries, and the lookups of URL map, player and cache entry. The natives answer through
 * out parameters, and several tests fill these with a marker first so that an untouched result is
 * noticed. The map and skin tests work on the package manager shared by the collision worlds, so
 * they hold a BrowsingPackages object that swaps its lists in and restores them at the end of the
 * test.
 */
#include "Native/NActor.h"

#include "NativeTestSupport.h"
#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "Support/WorldEvents.h"
#include "UObject/World/UActor.h"
#include "UObject/World/ULevelInfo.h"
#include "VM/RunningPackages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
	// The world's package manager as the running one, with the map files and skin entries a test gives it
	// and its own put back afterwards.
	class BrowsingPackages
	{
	public:
		BrowsingPackages(const std::vector<std::string>& maps, const std::vector<IntDesc>& skins)
			: Packages(CollisionWorld::Packages()), Scope(&Packages), SavedMaps(Packages.Files().MapFileNames),
			  SavedSkins(Packages.Config().GetIntDescs(NameString("Texture")))
		{
			// The initialiser list has already copied both old lists, so clearing here loses
			// nothing.
			Packages.Files().MapFileNames.clear();
			for (const std::string& map : maps)
				Packages.Files().MapFileNames.push_back(map);
			// A reference into the configuration itself: a copy would be filled here and never
			// seen by the natives.
			Array<IntDesc>& entries = Packages.Config().GetIntDescs(NameString("Texture"));
			entries.clear();
			for (const IntDesc& skin : skins)
				entries.push_back(skin);
		}
		~BrowsingPackages()
		{
			// The destructor body runs before the members are destroyed, so the saved lists are
			// still there to copy back.
			Packages.Files().MapFileNames = SavedMaps;
			Packages.Config().GetIntDescs(NameString("Texture")) = SavedSkins;
		}

		// Members are initialised in this order, whatever the initialiser list says. Packages must
		// stay first, as Scope and both saved copies are made from it.
		PackageManager& Packages;
		RunningPackagesScope Scope;
		Array<std::string> SavedMaps;
		Array<IntDesc> SavedSkins;
	};

	IntDesc Skin(const std::string& name, const std::string& description)
	{
		// The second field repeats the key under which BrowsingPackages stores the entries.
		return IntDesc{ NameString(name), NameString("Texture"), NameString(), description };
	}

	std::string ColorText(const Color& c)
	{
		return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + "," + std::to_string(c.A);
	}
}

TEST(ActorUtilityNatives, ColourOperatorsLimitEachByteAndMultiplyKeepsAlpha)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case
	{
		// The tag '/' does not divide; it only selects the overload that takes the float first.
		char Op; // + - * (colour times float) / (float times colour)
		Color A;
		Color B;
		float Factor;
		const char* Expected;
	};
	// Addition and subtraction limit alpha like the other bytes: 200 + 100 gives 255, and 40 - 50
	// gives 0. Multiplication leaves it alone: 200 * 1.5 is limited to 255 while alpha stays 7. In
	// the row of halves 1.5, 2.5 and 0.5 become 2, 3 and 1, where rounding to even would give 2, 2
	// and 0.
	const Case cases[] = {
		{ '+', Color(200, 100, 0, 255), Color(100, 100, 10, 10), 0, "255,200,10,255" },
		{ '-', Color(10, 20, 30, 40), Color(20, 10, 30, 50), 0, "0,10,0,0" },
		{ '*', Color(100, 200, 50, 7), {}, 1.5f, "150,255,75,7" },
		{ '*', Color(100, 200, 50, 7), {}, -1.0f, "0,0,0,7" },
		// Halves round away from zero.
		{ '*', Color(3, 5, 1, 9), {}, 0.5f, "2,3,1,9" },
		{ '*', Color(100, 200, 50, 7), {}, nan, "0,0,0,7" },
		{ '/', Color(100, 200, 50, 7), {}, 1.5f, "150,255,75,7" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Op << " " << ColorText(c.A) << " " << c.Factor);
		// No row expects four ones, so a native that writes nothing fails every case.
		Color result(1, 1, 1, 1);
		switch (c.Op)
		{
		case '+': NActor::Add_ColorColor(c.A, c.B, result); break;
		case '-': NActor::Subtract_ColorColor(c.A, c.B, result); break;
		case '*': NActor::Multiply_ColorFloat(c.A, c.Factor, result); break;
		default: NActor::Multiply_FloatColor(c.Factor, c.A, result); break;
		}
		EXPECT_EQ(ColorText(result), c.Expected);
	}
}

TEST(ActorUtilityNatives, RandomBiasedRotationMovesEachAngleAtMostOneUnitAndNeverRolls)
{
	// A fixed seed makes the 200 passes draw the same numbers on each run.
	RandomStateScope random(12345);
	bool sawUnitOffset = false;
	for (int i = 0; i < 200; i++)
	{
		Rotator none(7, 7, 7), full(7, 7, 7);
		// Spreads of 0 and -3 both leave the angle as given, so a negative spread acts like none.
		NActor::RandomBiasedRotation(nullptr, 1000, 0.0f, -500, -3.0f, none);
		EXPECT_EQ(none.Yaw, 1000);
		EXPECT_EQ(none.Pitch, -500);
		EXPECT_EQ(none.Roll, 0);
		// A full spread pushes every draw to a whole unit, except a draw of exactly 0.
		NActor::RandomBiasedRotation(nullptr, INT_MAX, 1.0f, 0, 5.0f, full);
		EXPECT_LE(std::abs(full.Pitch), 1);
		// One unit up from INT_MAX wraps round to INT_MIN, which is why that value is accepted
		// beside the two near the top.
		EXPECT_TRUE(full.Yaw == INT_MAX || full.Yaw == INT_MAX - 1 || full.Yaw == INT_MIN) << full.Yaw;
		EXPECT_EQ(full.Roll, 0);
		sawUnitOffset = sawUnitOffset || full.Pitch != 0;
	}
	// Guards against a native that never offsets, which would pass all the range checks above.
	EXPECT_TRUE(sawUnitOffset);

	// A state whose next draw is exactly one half, so that r1 = 0: a full spread of 0/0 gives no offset.
	RandomStateScope half(2111515500);
	Rotator zero;
	NActor::RandomBiasedRotation(nullptr, 300, 1.0f, 0, 0.0f, zero);
	// 0/0 is NaN in floating point, and converting that to an integer is undefined in C++, so the
	// native has to treat this draw as no offset.
	EXPECT_EQ(zero.Yaw, 300);
}

TEST(ActorUtilityNatives, GetMapNameStepsThroughTheMapsOfAPrefixAndWrapsAround)
{
	BrowsingPackages packages({ "Entry.unr", "DM-Deck16.unr", "CTF-Face.unr", "dm-Tempest.unr", "DM", "DM-Morpheus.unr" }, {});
	struct Case
	{
		const char* Prefix;
		const char* Current;
		int32_t Direction;
		const char* Expected;
	};
	// The prefix matches in any case, but the current map must match exactly. A step too far lands
	// on the opposite end and is not reduced modulo the count: INT_MAX from the first map gives
	// the first again, and INT_MIN from the last gives the last.
	const Case cases[] = {
		{ "dm", "", 1, "DM-Deck16.unr" },
		{ "DM-", "None", 1, "DM-Deck16.unr" },
		{ "dm", "DM-Deck16.unr", 1, "dm-Tempest.unr" },
		{ "dm", "DM-Morpheus.unr", 1, "DM-Deck16.unr" },
		{ "dm", "DM-Deck16.unr", -1, "DM-Morpheus.unr" },
		// A map not among the candidates, or named in another case, starts over at the first.
		{ "dm", "dm-deck16.unr", 1, "DM-Deck16.unr" },
		{ "dm", "CTF-Face.unr", -1, "DM-Deck16.unr" },
		// The step is taken in 64 bits: INT_MAX past the first runs off the end.
		{ "dm", "DM-Deck16.unr", INT_MAX, "DM-Deck16.unr" },
		{ "dm", "DM-Morpheus.unr", INT_MIN, "DM-Morpheus.unr" },
		{ "DM-Deck16.unrX", "", 1, "" },
		{ "AS-", "", 1, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Prefix << " " << c.Current << " " << c.Direction);
		std::string result = "old";
		NActor::GetMapName(nullptr, c.Prefix, c.Current, c.Direction, result);
		EXPECT_EQ(result, c.Expected);
	}
}

TEST(ActorUtilityNatives, GetNextSkinMatchesThePrefixAfterTheLastSlashWithCase)
{
	BrowsingPackages packages({}, { Skin("Soldier.Blue", "Blue team"), Skin("soldierBlack", "lower case"), Skin("Soldier.Red", "Red team"),
		Skin("Soldier.Gold", "Gold team") });
	struct Case
	{
		const char* Prefix;
		const char* Current;
		int32_t Direction;
		const char* Name;
		const char* Description;
	};
	// Here the cases are reversed from the map natives: the prefix is case sensitive, so "Soldier"
	// steps from Blue over soldierBlack to Red, while the current name "soldier.blue" still finds
	// Soldier.Blue.
	const Case cases[] = {
		{ "Soldier", "", 1, "Soldier.Blue", "Blue team" },
		{ "Models/Skins/Soldier.", "soldier.blue", 1, "Soldier.Red", "Red team" },
		{ "Soldier", "Soldier.Gold", 1, "Soldier.Blue", "Blue team" },
		{ "Soldier", "Soldier.Blue", -1, "Soldier.Gold", "Gold team" },
		{ "Soldier", "Nobody", 1, "Soldier.Blue", "Blue team" },
		{ "Commando", "", 1, "", "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Prefix << " " << c.Current << " " << c.Direction);
		std::string name = "old", description = "old", result = "old";
		NActor::GetNextSkin(nullptr, c.Prefix, c.Current, c.Direction, name, description);
		EXPECT_EQ(name, c.Name);
		EXPECT_EQ(description, c.Description);
		// The shorter overload gives the name without the description and must choose the same
		// entry.
		NActor::GetNextSkin(nullptr, c.Prefix, c.Current, c.Direction, result);
		EXPECT_EQ(result, c.Name);
	}

	// The entries of a meta class by number; out of range gives empty texts.
	for (int32_t num : { 0, 3, 4, -1 })
	{
		SCOPED_TRACE(num);
		std::string entry = "old", description = "old", name = "old";
		// The class name is accepted with its package in front or without it; both calls must
		// reach the same list.
		NActor::GetNextIntDesc(nullptr, "Engine.Texture", num, entry, description);
		NActor::GetNextInt(nullptr, "Texture", num, name);
		// Four entries make 0 to 3 valid, so 4 is the first number past the end. No prefix filters
		// here, and soldierBlack counts as number 1.
		bool inRange = num == 0 || num == 3;
		EXPECT_EQ(name, inRange ? (num == 0 ? "Soldier.Blue" : "Soldier.Gold") : "");
		EXPECT_EQ(entry, name);
		EXPECT_EQ(description, inRange ? (num == 0 ? "Blue team" : "Gold team") : "");
	}
}

TEST(ActorUtilityNatives, GetURLMapReadsTheLevelsURLAndTheCacheNativesOnlyReport)
{
	CollisionWorld world;
	UActor* actor = world.Spawn("Actor", "Reader", vec3(), 1, 1);
	world.LevelInfo->LevelURL = URL("DM-Deck16?Name=Bob");
	actor->Level() = world.LevelInfo;
	std::string map;
	NActor::GetURLMap(actor, map);
	EXPECT_EQ(map, world.LevelInfo->LevelURL.Map);
	// rfind from position 0 is a test for a leading text, so whatever the URL adds after the name
	// is allowed.
	EXPECT_EQ(map.rfind("DM-Deck16", 0), 0u);
	actor->Level() = nullptr;
	// map still holds the earlier name, so the empty text shows that the native clears it when the
	// actor has no level.
	NActor::GetURLMap(actor, map);
	EXPECT_EQ(map, "");

	// Without a running engine there is no player.
	UObject* player = actor;
	NActor::GetPlayerPawn(actor, player);
	EXPECT_EQ(player, nullptr);

	std::string guid = "g", file = "f";
	BoolSlot slot;
	NActor::GetCacheEntry(actor, 0, guid, file, slot.Ref);
	NActor::GetCacheEntry(actor, 1, guid, file, slot.Ref);
	EXPECT_FALSE(slot.Check());
	// Both texts keep their old values, and two calls leave a single log line.
	EXPECT_EQ(guid + file, "gf");
	EXPECT_EQ(LogCount("Unimplemented: Actor.GetCacheEntry"), 1u);
}
