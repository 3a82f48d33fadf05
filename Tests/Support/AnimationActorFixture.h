#pragma once

#include "UObject/PropertyOffsets.h"

#include <functional>
#include <string>
#include <vector>

class UActor;
class UClass;
class UMesh;
class ULevelInfo;

// An actor for the animation code: an in-memory actor class (FixtureActor) that declares the animation properties (the
// Deus Ex blend channels included) and takes every event, in a level that has begun play. The property
// offsets of those properties are resolved against it while the fixture lives and restored afterwards.
// Handlers are native functions of the class that record their name in Calls when called.
class AnimationActorFixture
{
public:
	explicit AnimationActorFixture(const std::vector<std::string>& handlers = { "AnimEnd" });
	~AnimationActorFixture();
	AnimationActorFixture(const AnimationActorFixture&) = delete;
	AnimationActorFixture& operator=(const AnimationActorFixture&) = delete;

	// Declares a handler function of that name on the class.
	void AddHandler(const std::string& name);
	// Another actor of the class in the same level.
	UActor* NewActor(const std::string& name);
	// Gives the actor an empty state frame, whose latent action FinishAnim sets.
	void GiveStateFrame();
	int32_t LatentAction() const;

	UActor* Actor = nullptr;
	UClass* ActorClass = nullptr;
	std::vector<std::string> Calls;
	// Runs inside each handler call, after it is recorded.
	std::function<void(const std::string& handler)> OnCall;

private:
	ULevelInfo* Level = nullptr;
	PropertyOffsets_Actor SavedActor;
	PropertyOffsets_LevelInfo SavedLevelInfo;
};
