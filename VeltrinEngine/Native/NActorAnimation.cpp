// The animation natives: playing, looping, tweening and blending sequences, the wait for their end, the
// sequence queries and the texture a mesh shows, and the Harry Potter forms that only stand in.

#include "Native/NActor.h"

#include "NativeHost.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"

// Each native turns the object a script called it on into an actor through SelfActor, hands the
// call to that actor and writes any answer to the trailing result reference. Numbers the script
// leaves out are filled in here, so the actor gets plain values: 1 for a rate, 0 for a tween time,
// minimum rate or slot. GetMeshTexture does its own work, choosing one texture from several
// candidates.
void NActor::PlayAnim(UObject* self, const NameString& sequence, std::optional<float> rate, std::optional<float> tweenTime)
{
	SelfActor(self)->PlayAnim(sequence, rate.value_or(1.0f), tweenTime.value_or(0.0f));
}

void NActor::LoopAnim(UObject* self, const NameString& sequence, std::optional<float> rate, std::optional<float> tweenTime,
	std::optional<float> minRate)
{
	SelfActor(self)->LoopAnim(sequence, rate.value_or(1.0f), tweenTime.value_or(0.0f), minRate.value_or(0.0f));
}

void NActor::TweenAnim(UObject* self, const NameString& sequence, float time)
{
	SelfActor(self)->TweenAnim(sequence, time);
}

void NActor::IsAnimating(UObject* self, BitfieldBool& result)
{
	result = SelfActor(self)->IsAnimating();
}

void NActor::FinishAnim(UObject* self)
{
	SelfActor(self)->FinishAnim();
}

void NActor::HasAnim(UObject* self, const NameString& sequence, BitfieldBool& result)
{
	result = SelfActor(self)->HasAnim(sequence);
}

void NActor::GetAnimGroup(UObject* self, const NameString& sequence, NameString& result)
{
	result = SelfActor(self)->GetAnimGroup(sequence);
}

void NActor::PlayBlendAnim(UObject* self, const NameString& sequence, std::optional<float> rate, std::optional<float> tweenTime,
	std::optional<uint8_t> slot)
{
	// The actor takes the slot right after the sequence, while the script gives it last. Number
	// types convert into one another, so a swapped order could compile unnoticed.
	SelfActor(self)->PlayBlendAnim(sequence, slot.value_or(0), rate.value_or(1.0f), tweenTime.value_or(0.0f));
}

void NActor::TweenBlendAnim(UObject* self, const NameString& sequence, float time, std::optional<int32_t> slot)
{
	SelfActor(self)->TweenBlendAnim(sequence, slot.value_or(0), time);
}

void NActor::GetMeshTexture(UObject* self, std::optional<int32_t> textureNum, UObject*& result)
{
	UActor* actor = SelfActor(self);
	// Without a current host there is no default texture, and the fallback is None.
	UTexture* fallback = NativeHost::Current() ? NativeHost::Current()->GetDefaultTexture() : nullptr;
	const int32_t n = textureNum.value_or(0);
	UMesh* mesh = actor->Mesh();
	// With 3 textures in the mesh, slots 0 to 2 pass; 3, -1 or a missing mesh give the default
	// texture, even if the actor has a Skin. This also guards the index into Textures below.
	if (!mesh || n < 0 || size_t(n) >= mesh->Textures.size())
	{
		result = fallback;
		return;
	}
	// The skin of the slot wins; a slot other than 0 prefers the mesh's own texture to the actor's Skin.
	UTexture* own = mesh->Textures[size_t(n)];
	// For slot 0 the second entry is null, so Skin comes before the mesh's own texture; for slot 2
	// own is tried ahead of Skin.
	UTexture* chain[] = { actor->GetMeshTexture(n), n != 0 ? own : nullptr, actor->Skin(), own, actor->Texture() };
	// Set before the loop, so a chain of nulls leaves the default texture.
	result = fallback;
	for (UTexture* texture : chain)
	{
		if (texture)
		{
			result = texture;
			return;
		}
	}
}

void NActor::LinkSkelAnim(UObject* self, UObject*)
{
	SelfActor(self);
	LogUnimplemented("Actor.LinkSkelAnim");
}

// The unnamed arguments go no further: the actor's method takes none of them.
void NActor::PlayAnim_HP(UObject* self, const NameString&, std::optional<float>, std::optional<float>, std::optional<uint8_t>,
	std::optional<NameString>)
{
	SelfActor(self)->PlayAnim_HP();
}

void NActor::LoopAnim_HP(UObject* self, const NameString&, std::optional<float>, std::optional<float>, std::optional<float>,
	std::optional<uint8_t>, std::optional<NameString>)
{
	SelfActor(self)->LoopAnim_HP();
}

void NActor::IsAnimating_HP(UObject* self, std::optional<NameString>, BitfieldBool& result)
{
	result = SelfActor(self)->IsAnimating_HP();
}

void NActor::FinishAnim_HP(UObject* self, std::optional<NameString>)
{
	SelfActor(self)->FinishAnim_HP();
}

void NActor::CreateAnimChannel(UObject* self, UObject* cls, uint8_t, const NameString&, std::optional<bool>, UObject*& result)
{
	UActor* actor = SelfActor(self);
	result = actor->CreateAnimChannel(UObject::Cast<UClass>(cls));
}

// The bone asked for is not passed on, so the actor answers without knowing which one the script
// named; BoneName and BonePos work the same way.
void NActor::BoneNumber(UObject* self, const NameString&, int32_t& result)
{
	result = SelfActor(self)->BoneNumber();
}

void NActor::BoneName(UObject* self, int32_t, NameString& result)
{
	result = SelfActor(self)->BoneName();
}

void NActor::BonePos(UObject* self, const NameString&, vec3& result)
{
	result = SelfActor(self)->BonePos();
}
