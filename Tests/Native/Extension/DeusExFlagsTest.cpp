#include "Native/Extension/NFlagBase.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/ErrorText.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UFlag.h"
#include "Utils/GC.h"
#include "VM/RunningPackages.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// A flag store of the kit in Transient, with the kit as the running packages.
	struct DeusExFlags : testing::Test
	{
		void SetUp() override
		{
			Packages = std::make_unique<PackageManager>(Game.Info);
			Running = std::make_unique<RunningPackagesScope>(Packages.get());
			Store = NewStore();
		}

		UFlagBase* NewStore()
		{
			UClass* cls = Packages->GetPackage(NameString("Extension"))->GetClass(NameString("FlagBase"));
			return UObject::Cast<UFlagBase>(Packages->GetPackage(NameString("Transient"))->NewObject(NameString("FlagBase"), cls, ObjectFlags(0x4000), true));
		}

		// The names an iteration gives, in order, as "Name/type".
		std::vector<std::string> Iterate(std::optional<uint8_t> filter = {})
		{
			std::vector<std::string> seen;
			int id = Store->CreateIterator(filter);
			NameString name;
			uint8_t type = 99;
			while (Store->GetNextFlag(id, name, &type))
				seen.push_back(name.ToString() + "/" + std::to_string(type));
			Store->DestroyIterator(id);
			return seen;
		}

		// Two names of one bucket, interned now.
		std::pair<NameString, NameString> SameBucket(const std::string& prefix)
		{
			NameString first(prefix + "0");
			for (int i = 1;; i++)
			{
				NameString other(prefix + std::to_string(i));
				if (UFlagBase::BucketOf(other) == UFlagBase::BucketOf(first))
					return { first, other };
			}
		}

		MiniGame Game{ MiniGameOptions{ "DeusEx", 500, 1112 } };
		std::unique_ptr<PackageManager> Packages;
		std::unique_ptr<RunningPackagesScope> Running;
		UFlagBase* Store = nullptr;
	};
}

TEST_F(DeusExFlags, AnEmptyStoreAnswersZeroValues)
{
	NameString name("Nothing");
	EXPECT_FALSE(Store->GetBool(name));
	EXPECT_EQ(Store->GetByte(name), 0);
	EXPECT_EQ(Store->GetInt(name), 0);
	EXPECT_EQ(Store->GetFloat(name), 0.0f);
	EXPECT_EQ(Store->GetName(name), NameString());
	EXPECT_EQ(Store->GetVector(name).x, 0.0f);
	EXPECT_EQ(Store->GetRotator(name).Yaw, 0);
	EXPECT_EQ(Store->GetExpiration(name, 2), 0);
	for (uint8_t type = 0; type < 7; type++)
	{
		EXPECT_FALSE(Store->CheckFlag(name, type));
		EXPECT_FALSE(Store->DeleteFlag(name, type));
	}
	int id = Store->CreateIterator({});
	NameString out("Old");
	uint8_t type = 42;
	EXPECT_FALSE(Store->GetNextFlag(id, out, &type));
	EXPECT_EQ(out, NameString());
	EXPECT_EQ(type, 42);
}

// A new flag is an object of its type's class in Transient, named like the flag and filled before it is
// linked at its bucket's head; the setters find it again by name whatever its case.
TEST_F(DeusExFlags, SettersCreateOnceAndUpdateWithTheDefaultExpiration)
{
	Store->SetDefaultExpiration(7);
	EXPECT_FALSE(Store->SetBool(NameString("Ghost"), true, false, {}));
	EXPECT_FALSE(Store->CheckFlag(NameString("Ghost"), 0));

	EXPECT_TRUE(Store->SetBool(NameString("MetPaul"), true, {}, 3));
	UFlag* flag = Store->FindFlag(NameString("metpaul"), 0);
	ASSERT_NE(flag, nullptr);
	EXPECT_EQ(flag->Class->Name, NameString("FlagBool"));
	EXPECT_EQ(flag->Name.ToString(), "MetPaul");
	EXPECT_EQ(uint32_t(flag->Flags) & 0x4000u, 0x4000u);
	EXPECT_EQ(flag->FlagBase(), Store);
	EXPECT_EQ(flag->FlagHash(), UFlagBase::BucketOf(NameString("MetPaul")));
	EXPECT_EQ(Store->HashTable(flag->FlagHash()), flag);
	EXPECT_EQ(flag->Expiration(), 3);

	// The same name in another case is the same flag, even with add false; no expiration resets it.
	EXPECT_TRUE(Store->SetBool(NameString("METPAUL"), false, false, {}));
	EXPECT_EQ(Store->FindFlag(NameString("MetPaul"), 0), flag);
	EXPECT_FALSE(Store->GetBool(NameString("MetPaul")));
	EXPECT_EQ(flag->Expiration(), 7);
	EXPECT_EQ(Iterate(), std::vector<std::string>{ "MetPaul/0" });

	// One name per type: an Int beside the Bool, deleted on its own.
	EXPECT_TRUE(Store->SetInt(NameString("MetPaul"), 12, {}, 5));
	EXPECT_EQ(Store->GetInt(NameString("MetPaul")), 12);
	EXPECT_EQ(Store->GetExpiration(NameString("MetPaul"), 2), 5);
	EXPECT_EQ(Store->GetExpiration(NameString("MetPaul"), 0), 7);
	EXPECT_TRUE(Store->DeleteFlag(NameString("MetPaul"), 2));
	EXPECT_FALSE(Store->CheckFlag(NameString("MetPaul"), 2));
	EXPECT_TRUE(Store->CheckFlag(NameString("MetPaul"), 0));

	// Every type keeps its value.
	Store->SetByte(NameString("B"), 200, {}, {});
	Store->SetFloat(NameString("F"), 2.5f, {}, {});
	Store->SetName(NameString("N"), NameString("Paris"), {}, {});
	Store->SetVector(NameString("V"), vec3(1, 2, 3), {}, {});
	Store->SetRotator(NameString("R"), Rotator(1, 2, 3), {}, {});
	EXPECT_EQ(Store->GetByte(NameString("B")), 200);
	EXPECT_EQ(Store->GetFloat(NameString("F")), 2.5f);
	EXPECT_EQ(Store->GetName(NameString("N")), NameString("Paris"));
	EXPECT_EQ(Store->GetVector(NameString("V")).z, 3.0f);
	EXPECT_EQ(Store->GetRotator(NameString("R")).Roll, 3);

	// A flag whose type code names another class is a cast error.
	flag->Type() = 2;
	EXPECT_EQ(FirstErrorLine([&] { Store->GetInt(NameString("MetPaul")); }),
		"Could not cast object MetPaul (class FlagBool) to FlagInt");
}

TEST_F(DeusExFlags, IterationWalksBucketsUpwardsNewestFirstAndHonoursItsFilter)
{
	auto [older, newer] = SameBucket("Shared");
	Store->SetBool(older, true, {}, {});
	Store->SetInt(newer, 1, {}, {});
	EXPECT_EQ(Iterate(), (std::vector<std::string>{ newer.ToString() + "/2", older.ToString() + "/0" }));
	EXPECT_EQ(Iterate(uint8_t(0)), std::vector<std::string>{ older.ToString() + "/0" });

	// Buckets ascend.
	Store->DeleteAllFlags();
	std::vector<NameString> names;
	for (int i = 0; names.size() < 3; i++)
	{
		NameString name("Walk" + std::to_string(i));
		bool taken = false;
		for (const NameString& other : names)
			taken = taken || UFlagBase::BucketOf(other) == UFlagBase::BucketOf(name);
		if (!taken)
			names.push_back(name);
	}
	for (const NameString& name : names)
		Store->SetBool(name, true, {}, {});
	std::sort(names.begin(), names.end(), [](const NameString& a, const NameString& b) { return UFlagBase::BucketOf(a) < UFlagBase::BucketOf(b); });
	std::vector<std::string> expected;
	for (const NameString& name : names)
		expected.push_back(name.ToString() + "/0");
	EXPECT_EQ(Iterate(), expected);

	// Ids count up per store and are never reused; an exhausted iteration stays exhausted.
	int first = Store->CreateIterator({});
	int second = Store->CreateIterator({});
	EXPECT_EQ(second, first + 1);
	Store->DestroyIterator(first);
	NameString name;
	EXPECT_FALSE(Store->GetNextFlagName(first, name));
	while (Store->GetNextFlagName(second, name))
		;
	Store->SetBool(NameString("Late"), true, {}, {});
	EXPECT_FALSE(Store->GetNextFlagName(second, name));
	EXPECT_EQ(Store->CreateIterator({}), second + 1);
}

// The flag an iterator holds is returned once more after it was unlinked, and the store keeps it alive.
TEST_F(DeusExFlags, AnIteratorKeepsItsNextFlagAliveAfterItWasUnlinked)
{
	auto [older, newer] = SameBucket("Held");
	Store->SetBool(older, true, {}, {});
	Store->SetBool(newer, true, {}, {});
	int id = Store->CreateIterator({});
	// Walk to the bucket: its head (the newer flag) comes first, the older one is then held as next.
	NameString name;
	while (Store->GetNextFlagName(id, name) && !(name == newer))
		;
	ASSERT_EQ(name, newer);
	UFlag* held = Store->FindFlag(older, 0);
	EXPECT_TRUE(Store->DeleteFlag(older, 0));

	// The store reports it to the collector, which no chain leads to it any more.
	GCHeader* header = GC::HeaderOf(held);
	header->SizeAndMark |= 1; // not yet reached
	bool reported = false;
	for (GCHeader* marked = Store->MarkReferences(nullptr); marked; marked = marked->MarkLink)
		reported = reported || marked == header;
	header->SizeAndMark &= ~uint64_t(1);
	EXPECT_TRUE(reported);

	EXPECT_TRUE(Store->GetNextFlagName(id, name));
	EXPECT_EQ(name, older);
}

TEST_F(DeusExFlags, ExpiredFlagsLeaveTheirChainsWhereverTheyStand)
{
	// Four flags in one bucket, newest first: keep, drop, drop, keep.
	NameString first("Chain0");
	std::vector<NameString> chain{ first };
	for (int i = 1; chain.size() < 4; i++)
	{
		NameString name("Chain" + std::to_string(i));
		if (UFlagBase::BucketOf(name) == UFlagBase::BucketOf(first))
			chain.push_back(name);
	}
	const int expirations[] = { 1, 9, 9, 2 }; // oldest to newest
	for (size_t i = 0; i < chain.size(); i++)
		Store->SetInt(chain[i], int(i), {}, expirations[i]);
	Store->SetBool(NameString("Elsewhere"), true, {}, 9);
	Store->DeleteExpiredFlags(9);
	EXPECT_TRUE(Store->CheckFlag(chain[0], 2));
	EXPECT_FALSE(Store->CheckFlag(chain[1], 2));
	EXPECT_FALSE(Store->CheckFlag(chain[2], 2));
	EXPECT_TRUE(Store->CheckFlag(chain[3], 2));
	EXPECT_FALSE(Store->CheckFlag(NameString("Elsewhere"), 0));
	EXPECT_EQ(Iterate(uint8_t(2)), (std::vector<std::string>{ chain[3].ToString() + "/2", chain[0].ToString() + "/2" }));
}

// Chains are script and package data: a loop is a script error, not a hang.
TEST_F(DeusExFlags, ALoopedChainIsAnError)
{
	Store->SetBool(NameString("Loop"), true, {}, {});
	UFlag* flag = Store->FindFlag(NameString("Loop"), 0);
	flag->NextFlagRef() = flag;
	EXPECT_EQ(FirstErrorLine([&] { Store->CheckFlag(NameString("Loop"), 1); }),
		"The flag chain of bucket " + std::to_string(flag->FlagHash()) + " does not end");
	EXPECT_EQ(FirstErrorLine([&] { Store->DeleteExpiredFlags(-5); }),
		"The flag chain of bucket " + std::to_string(flag->FlagHash()) + " does not end");
}

TEST_F(DeusExFlags, NativesCastSelfAndTakeOptionalArguments)
{
	BoolSlot result;
	NFlagBase::SetInt(Store, NameString("Count"), 4, {}, {}, result.Ref);
	EXPECT_TRUE(result.Check());
	int value = 0;
	NFlagBase::GetInt(Store, NameString("Count"), value);
	EXPECT_EQ(value, 4);
	int id = 0;
	NFlagBase::CreateIterator(Store, {}, id);
	NameString name;
	uint8_t type = 0;
	NFlagBase::GetNextFlag(Store, id, name, type, result.Ref);
	EXPECT_TRUE(result.Check());
	EXPECT_EQ(type, 2);
	UFlag* flag = Store->FindFlag(NameString("Count"), 2);
	EXPECT_EQ(FirstErrorLine([&] { NFlagBase::DeleteAllFlags(flag); }), "Could not cast object Count (class FlagInt) to FlagBase");
}

namespace
{
	// In a process whose names were interned in another order than the writer's: a store read from a
	// package with its flags in the writer's buckets finds them, and setting them adds nothing.
	std::string CheckLoadedStoreRelinks()
	{
		for (int i = 0; i < 100; i++)
			NameString("Earlier" + std::to_string(i));
		MiniGame game(MiniGameOptions{ "DeusEx", 500, 1112 });
		const char* names[] = { "SavedA", "SavedB", "SavedC" };
		{
			ScriptPackageBuilder pkg;
			int32_t flagBool = pkg.ClassImport("Extension", "FlagBool");
			int32_t flagBase = pkg.ClassImport("Extension", "FlagBase");
			// Exports 1 to 3 are the flags, chained in bucket 5 whatever their names; 4 is the store.
			for (int i = 0; i < 3; i++)
			{
				pkg.AddObject(flagBool, names[i], [&](TaggedPropertyWriter& tags) {
					tags.NameValue("FlagName", names[i]);
					tags.Int("flagHash", 5);
					tags.Bool("bValue", true);
					tags.Object("FlagBase", 4);
					if (i < 2)
						tags.Object("nextFlag", i + 2);
				});
			}
			pkg.AddObject(flagBase, "SavedStore", [](TaggedPropertyWriter& tags) { tags.Object("hashTable", 1, 5); });
			game.WritePackage("System/SavedFlags.u", pkg.B);
		}
		PackageManager packages(game.Info);
		RunningPackagesScope running(&packages);
		auto* store = UObject::Cast<UFlagBase>(packages.GetPackage(NameString("SavedFlags"))->GetUObject(NameString("FlagBase"), NameString("SavedStore")));
		std::ostringstream problems;
		for (const char* name : names)
		{
			if (!store->GetBool(NameString(name)))
				problems << name << " not found\n";
			store->SetBool(NameString(name), true, {}, {});
			UFlag* flag = store->FindFlag(NameString(name), 0);
			if (flag && flag->FlagHash() != UFlagBase::BucketOf(NameString(name)))
				problems << name << " is not in its name's bucket\n";
		}
		int id = store->CreateIterator({});
		NameString name;
		int count = 0;
		while (store->GetNextFlagName(id, name))
			count++;
		if (count != 3)
			problems << count << " flags after setting the three again\n";
		return problems.str();
	}
}

TEST(DeusExFlagsLoaded, AStoreReadBackRelinksItsFlagsIntoThisProcesssBuckets)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(ExitWithProblems(CheckLoadedStoreRelinks()), testing::ExitedWithCode(0), "");
}
