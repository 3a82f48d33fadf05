/*
 * Calls the animation and texture natives of NActor directly and checks what they leave on the
 * actor or in their result. The texture test runs on an engine over the mini game, the animation
 * tests on AnimationActorFixture. Omitted arguments are checked by playing the same sequence
 * twice, once through the native and once through the actor's own method with every argument
 * written out, and comparing snapshots of the two actors.
 */
#include "Native/NActor.h"

#include "Engine.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/AnimationActorFixture.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/GC.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"

#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace
{
	// A mesh with a 10-frame "Run" at 10 frames per second.
	UMesh* RunMesh()
	{
		UMesh* mesh = GC::New<UMesh>(NameString("RunMesh"), nullptr, ObjectFlags::NoFlags);
		mesh->FrameVertexCount = 3;
		MeshAnimSequence run;
		run.Name = NameString("Run");
		run.FrameCount = 10;
		run.Rate = 10.0f;
		mesh->AnimSequences.push_back(run);
		return mesh;
	}

	// What a play call may change on an actor. The floats are compared exactly, which works
	// because both actors should go through the same arithmetic; a NaN in any of them would make
	// two equal states differ.
	struct AnimationState
	{
		NameString Sequence;
		float Rate, TweenRate, MinRate, BlendRate;
		NameString BlendSequence;
		bool Loop;
		bool operator==(const AnimationState&) const = default;
	};

	AnimationState StateOf(UActor* a)
	{
		// The values fill the fields by position, and four of them are floats in a row, so a swap
		// here would compile unnoticed. Of the blend slots only slot 0 is looked at, the one an
		// omitted slot stands for.
		return { a->AnimSequence(), a->AnimRate(), a->TweenRate(), a->AnimMinRate(), a->BlendAnimRate(0), a->BlendAnimSequence(0), a->bAnimLoop() };
	}

	// An engine over the mini game, whose DefaultTexture ends the chain of GetMeshTexture.
	class ActorAnimationNatives : public testing::Test
	{
	protected:
		void SetUp() override
		{
			E = std::make_unique<Engine>(Game.Info);
			E->Objects.DefaultTexture = Texture("DefaultTexture");
		}

		// Makes an actor in the Transient package. The class is loaded first, and the running
		// number gives each actor a name of its own, such as Actor0 and then Actor1.
		UActor* NewActor()
		{
			UClass* cls = E->Packages()->FindClass(NameString("Engine.Actor"));
			cls->LoadNow();
			Package* transient = E->Packages()->GetPackage(NameString("Transient"));
			return UObject::Cast<UActor>(transient->NewObject(NameString("Actor" + std::to_string(Counter++)), cls, ObjectFlags::NoFlags, true));
		}

		static UTexture* Texture(const std::string& name) { return GC::New<UTexture>(NameString(name), nullptr, ObjectFlags::NoFlags); }

		static inline int Counter = 0;
		// Members are destroyed in reverse order, so the engine goes before the game it was built
		// over, and the home scope goes last.
		HomeScope Home;
		MiniGame Game;
		std::unique_ptr<Engine> E;
	};
}

TEST_F(ActorAnimationNatives, GetMeshTextureTakesTheFirstTextureOfTheChainAndEndsAtTheDefaultTexture)
{
	UTexture* multiSkin = Texture("MultiSkin");
	UTexture* skin = Texture("Skin");
	UTexture* own0 = Texture("Own0");
	UTexture* own1 = Texture("Own1");
	UTexture* actorTexture = Texture("ActorTexture");
	UMesh* mesh = GC::New<UMesh>(NameString("Mesh"), nullptr, ObjectFlags::NoFlags);
	// Slot 2 exists but holds no texture, so the search goes on past the mesh; slot 3 does not
	// exist at all.
	mesh->Textures = { own0, own1, nullptr };

	struct Case
	{
		const char* Label;
		bool WithMesh;
		std::optional<int32_t> Slot;
		UTexture* MultiSkin;
		UTexture* Skin;
		UTexture* ActorTexture;
		UTexture* Expected;
	};
	UTexture* const fallback = E->Objects.DefaultTexture;
	// With no multi skin but both a Skin and a mesh texture to choose from, slot 0 gives Skin
	// while slot 1 gives own1. The first three rows offer every other texture and still expect the
	// default one, as the slot itself is not valid there.
	const Case cases[] = {
		{ "no mesh", false, 0, multiSkin, skin, actorTexture, fallback },
		{ "a negative slot", true, -1, multiSkin, skin, actorTexture, fallback },
		{ "a slot past the mesh's textures", true, 3, multiSkin, skin, actorTexture, fallback },
		{ "the slot's skin first", true, 1, multiSkin, skin, actorTexture, multiSkin },
		{ "slot 0 prefers Skin to the mesh's texture", true, 0, nullptr, skin, actorTexture, skin },
		{ "an omitted slot is slot 0", true, std::nullopt, nullptr, nullptr, actorTexture, own0 },
		{ "another slot prefers the mesh's texture to Skin", true, 1, nullptr, skin, actorTexture, own1 },
		{ "then the actor's Texture", true, 2, nullptr, nullptr, actorTexture, actorTexture },
		{ "then the default texture", true, 2, nullptr, nullptr, nullptr, fallback },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		UActor* actor = NewActor();
		actor->Mesh() = c.WithMesh ? mesh : nullptr;
		// MultiSkins is written only for slots 0 to 7, so -1 is skipped. Slot 3 passes this test
		// and gets its multi skin, yet its row expects the default texture: the mesh's count of
		// textures decides before the multi skin does.
		if (c.Slot && *c.Slot >= 0 && *c.Slot < 8)
			actor->MultiSkins(*c.Slot) = c.MultiSkin;
		actor->Skin() = c.Skin;
		actor->Texture() = c.ActorTexture;
		UObject* result = nullptr;
		NActor::GetMeshTexture(actor, c.Slot, result);
		EXPECT_EQ(result, c.Expected) << (result ? result->Name.ToString() : "None");
	}
}

// Omitted arguments play as the defaults given in full: rate 1, no tween, minimum rate 0, blend slot 0.
TEST(ActorAnimationNativeDefaults, OmittedArgumentsAreTheDefaults)
{
	AnimationActorFixture f;
	const NameString run("Run");
	struct Case
	{
		const char* Label;
		std::function<void(UActor*)> Native, Body;
	};
	// An empty pair of braces is an omitted argument. The tween time of TweenBlendAnim is given on
	// both sides, so that row tests the blend slot alone.
	const Case cases[] = {
		{ "PlayAnim", [&](UActor* a) { NActor::PlayAnim(a, run, {}, {}); }, [&](UActor* a) { a->PlayAnim(run, 1.0f, 0.0f); } },
		{ "LoopAnim", [&](UActor* a) { NActor::LoopAnim(a, run, {}, {}, {}); }, [&](UActor* a) { a->LoopAnim(run, 1.0f, 0.0f, 0.0f); } },
		{ "PlayBlendAnim", [&](UActor* a) { NActor::PlayBlendAnim(a, run, {}, {}, {}); }, [&](UActor* a) { a->PlayBlendAnim(run, 0, 1.0f, 0.0f); } },
		{ "TweenBlendAnim", [&](UActor* a) { NActor::TweenBlendAnim(a, run, 0.5f, {}); }, [&](UActor* a) { a->TweenBlendAnim(run, 0, 0.5f); } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		UActor* byNative = f.NewActor("ByNative");
		UActor* byBody = f.NewActor("ByBody");
		// Both actors share one mesh, so a difference between them can come only from the call.
		byNative->Mesh() = byBody->Mesh() = RunMesh();
		c.Native(byNative);
		c.Body(byBody);
		EXPECT_TRUE(StateOf(byNative) == StateOf(byBody));
		// Two actors on which nothing happened would compare equal too, so one of the two
		// sequences must have been set.
		EXPECT_FALSE(StateOf(byNative).Sequence.IsNone() && StateOf(byNative).BlendSequence.IsNone()) << "nothing played";
	}
}

// Harry Potter's forms: PlayAnim changes nothing, IsAnimating answers from AnimRate (a NaN is not 0), and
// FinishAnim waits as the standard one does; each says once that it stands in.
TEST(ActorAnimationNativeDefaults, HarryPottersFormsStandInAndStillWait)
{
	AnimationActorFixture f;
	UActor* a = f.Actor;
	a->Mesh() = RunMesh();
	NActor::PlayAnim_HP(a, NameString("Run"), 2.0f, {}, {}, {});
	NActor::PlayAnim_HP(a, NameString("Run"), 2.0f, {}, {}, {});
	// The mesh does have a "Run" sequence, so the empty name shows that the call did nothing, not
	// that the sequence was not found.
	EXPECT_TRUE(a->AnimSequence().IsNone());
	EXPECT_EQ(LogCount("Unimplemented: Actor.PlayAnim_HP"), 1u);

	uint32_t word = 0;
	BitfieldBool animating(&word, 1);
	// NaN compares unequal to 0, so it counts as animating; a test for a rate above 0 would answer
	// false here.
	a->AnimRate() = std::nanf("");
	NActor::IsAnimating_HP(a, {}, animating);
	EXPECT_TRUE(animating);
	a->AnimRate() = 0.0f;
	// The slot still holds true from the call before, so false must really be written. A channel
	// name makes no difference to the answer.
	NActor::IsAnimating_HP(a, NameString("Channel"), animating);
	EXPECT_FALSE(animating);

	// The wait is recorded in the state frame, so the actor needs one before FinishAnim_HP is
	// called.
	f.GiveStateFrame();
	a->bAnimLoop() = true;
	NActor::FinishAnim_HP(a, {});
	// A looping animation has no end to wait for, so the call turns the loop off as it starts to
	// wait.
	EXPECT_FALSE(a->bAnimLoop());
	EXPECT_EQ(f.LatentAction(), 3);
}
