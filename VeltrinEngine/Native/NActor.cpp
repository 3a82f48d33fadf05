/*
 * Binds the script names and numbers of Actor's natives to the static functions of NActor, and
 * gives those functions a checked way from the calling object to an actor. The running game's
 * launch information is read once and reduced to a few flags, which decide the overload, the
 * number or the whole group that enters the registry. The flags are local and not looked at again,
 * so the launch information has to be settled before registration. Functions with several
 * overloads have their parameter types spelled out, since their name alone does not say which one
 * is meant.
 */
#include "Native/NActor.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/World/UActor.h"
#include "VM/NativeFuncBinders.h"

// A None self comes out of the cast as null and is turned into the script error here, while an
// object of another class already fails inside the cast. Callers can therefore use the returned
// pointer without a null test.
UActor* NActor::SelfActor(UObject* self)
{
	UActor* actor = UObject::Cast<UActor>(self);
	if (!actor)
		Exception::Throw("Accessed None");
	return actor;
}

// The natives of Actor differ most between the games: some exist in one game only, some take other
// arguments or another index per game. They are registered in one table, in the games' own order.
void NActor::RegisterFunctions()
{
	const GameLaunchInfo& game = GameLaunchInfo::Running();
	const bool u227 = IsUnreal227(game);
	const bool u227k = IsUnreal227k(game);
	const bool deusEx = IsDeusEx(game);
	const bool harryPotter = IsHarryPotter(game);
	// Version 219 counts as old and 220 does not. The flag picks the shorter forms of GetNextSkin
	// and VisibleCollidingActors.
	const bool old = game.EngineVersion < 220;
	using OptVec = std::optional<vec3>;
	using OptName = std::optional<NameString>;
	using OptBool = std::optional<bool>;
	using OptObject = std::optional<UObject*>;
	using OptByte = std::optional<uint8_t>;
	using OptFloat = std::optional<float>;
	using Str = const std::string&;

	// The 227k test has to come first: a game for which both flags hold would otherwise get the
	// form without the trailing bool. All three forms share 304, so exactly one may be registered.
	if (u227k)
		RegisterVMNativeFunc_5<UObject*, UObject*&, OptName, OptName, bool>("Actor", "AllActors", &NActor::AllActors, 304);
	else if (u227)
		RegisterVMNativeFunc_4<UObject*, UObject*&, OptName, OptName>("Actor", "AllActors", &NActor::AllActors, 304);
	else
		RegisterVMNativeFunc_3<UObject*, UObject*&, OptName>("Actor", "AllActors", &NActor::AllActors, 304);
	RegisterVMNativeFunc_1("Actor", "AutonomousPhysics", &NActor::AutonomousPhysics, 3971);
	RegisterVMNativeFunc_2("Actor", "BasedActors", &NActor::BasedActors, 306);
	RegisterVMNativeFunc_2("Actor", "ChildActors", &NActor::ChildActors, 305);
	// Several natives here are registered with 0, among them GetCacheEntry and GetNextInt, so that
	// number does not identify a function; the class and function names have to tell them apart.
	RegisterVMNativeFunc_2("Actor", "ConsoleCommand", &NActor::ConsoleCommand, 0);
	RegisterVMNativeFunc_3("Actor", "CycleActors", &NActor::CycleActors, 1002);
	// Uses the six-parameter PlaySound in every game. Even in Deus Ex, where PlaySound itself
	// returns an id, DemoPlaySound and PlayOwnedSound return nothing.
	RegisterVMNativeFunc_6<UObject*, OptByte, OptFloat, OptBool, OptFloat, OptFloat>("Actor", "DemoPlaySound", &NActor::PlaySound, 0);
	// The digit in the registration function's name counts the parameters after self, with the
	// result included. Destroy takes nothing from script but is registered with 1 for its result;
	// Spawn has five arguments and a result, hence 6.
	RegisterVMNativeFunc_1("Actor", "Destroy", &NActor::Destroy, 279);
	RegisterVMNativeFunc_1("Actor", "Error", &NActor::Error, 233);
	RegisterVMNativeFunc_3("Actor", "FastTrace", &NActor::FastTrace, 548);
	RegisterVMNativeFunc_0("Actor", "FinishInterpolation", &NActor::FinishInterpolation, 301);
	// The action's number is one above that of the latent function before it: FinishInterpolation
	// is 301, its action 302. Sleep (256 and 257) and FinishAnim (261 and 262) follow the same
	// pattern.
	NativeFunctions::RegisterLatentAction(302, 4);
	RegisterVMNativeFunc_2("Actor", "GetAnimGroup", &NActor::GetAnimGroup, 293);
	RegisterVMNativeFunc_6("Actor", "GetBoundingBox", &NActor::GetBoundingBox, 724);
	RegisterVMNativeFunc_4("Actor", "GetCacheEntry", &NActor::GetCacheEntry, 0);
	RegisterVMNativeFunc_4("Actor", "GetMapName", &NActor::GetMapName, 539);
	RegisterVMNativeFunc_2("Actor", "GetMeshTexture", &NActor::GetMeshTexture, 1013);
	RegisterVMNativeFunc_3("Actor", "GetNextInt", &NActor::GetNextInt, 0);
	RegisterVMNativeFunc_4("Actor", "GetNextIntDesc", &NActor::GetNextIntDesc, 0);
	// The old form returns the skin name as its single string; the newer one has a second output
	// string for the description. The list must match the script declaration, because both forms
	// use number 545.
	if (old)
		RegisterVMNativeFunc_4<Str, Str, int32_t, std::string&>("Actor", "GetNextSkin", &NActor::GetNextSkin, 545);
	else
		RegisterVMNativeFunc_5<Str, Str, int32_t, std::string&, std::string&>("Actor", "GetNextSkin", &NActor::GetNextSkin, 545);
	RegisterVMNativeFunc_2("Actor", "GetSoundDuration", &NActor::GetSoundDuration, 0);
	RegisterVMNativeFunc_1("Actor", "GetURLMap", &NActor::GetURLMap, 547);
	RegisterVMNativeFunc_2("Actor", "HasAnim", &NActor::HasAnim, 263);
	if (u227)
		RegisterVMNativeFunc_4("Actor", "IntDescIterator", &NActor::IntDescIterator, 313);
	RegisterVMNativeFunc_2("Actor", "IsOverlapping", &NActor::IsOverlapping, 718);
	RegisterVMNativeFunc_1("Actor", "LastRendered", &NActor::LastRendered, 723);
	RegisterVMNativeFunc_1("Actor", "LinkSkelAnim", &NActor::LinkSkelAnim, 0);
	RegisterVMNativeFunc_1("Actor", "MakeNoise", &NActor::MakeNoise, 512);
	RegisterVMNativeFunc_2("Actor", "Move", &NActor::Move, 266);
	RegisterVMNativeFunc_3("Actor", "MoveCacheEntry", &NActor::MoveCacheEntry, 0);
	RegisterVMNativeFunc_2("Actor", "MoveSmooth", &NActor::MoveSmooth, 3969);
	RegisterVMNativeFunc_6<UObject*, OptByte, OptFloat, OptBool, OptFloat, OptFloat>("Actor", "PlayOwnedSound", &NActor::PlaySound, 0);
	// Deus Ex script expects a sound id back, so its form has an extra int32_t& at the end.
	if (deusEx)
		RegisterVMNativeFunc_7<UObject*, OptByte, OptFloat, OptBool, OptFloat, OptFloat, int32_t&>("Actor", "PlaySound", &NActor::PlaySound, 264);
	else
		RegisterVMNativeFunc_6<UObject*, OptByte, OptFloat, OptBool, OptFloat, OptFloat>("Actor", "PlaySound", &NActor::PlaySound, 264);
	RegisterVMNativeFunc_1("Actor", "PlayerCanSeeMe", &NActor::PlayerCanSeeMe, 532);
	RegisterVMNativeFunc_4("Actor", "RadiusActors", &NActor::RadiusActors, 310);
	RegisterVMNativeFunc_1("Actor", "SetBase", &NActor::SetBase, 298);
	RegisterVMNativeFunc_3("Actor", "SetCollision", &NActor::SetCollision, 262);
	RegisterVMNativeFunc_3("Actor", "SetCollisionSize", &NActor::SetCollisionSize, 283);
	RegisterVMNativeFunc_2("Actor", "SetLocation", &NActor::SetLocation, 267);
	RegisterVMNativeFunc_1("Actor", "SetOwner", &NActor::SetOwner, 272);
	// Deus Ex passes a second argument that the native ignores. It still has to be in the
	// parameter list so that the registered form matches the call.
	if (deusEx)
		RegisterVMNativeFunc_2<uint8_t, OptObject>("Actor", "SetPhysics", &NActor::SetPhysics, 3970);
	else
		RegisterVMNativeFunc_1<uint8_t>("Actor", "SetPhysics", &NActor::SetPhysics, 3970);
	RegisterVMNativeFunc_2("Actor", "SetRotation", &NActor::SetRotation, 299);
	RegisterVMNativeFunc_2("Actor", "SetTimer", &NActor::SetTimer, 280);
	RegisterVMNativeFunc_1("Actor", "Sleep", &NActor::Sleep, 256);
	NativeFunctions::RegisterLatentAction(257, 2);
	RegisterVMNativeFunc_6("Actor", "Spawn", &NActor::Spawn, 278);
	RegisterVMNativeFunc_2("Actor", "TouchingActors", &NActor::TouchingActors, 307);
	// The 227 form puts its two extra options between extent and the result, so the result moves
	// from seventh to ninth place. Both forms keep number 277.
	if (u227)
		RegisterVMNativeFunc_9<vec3&, vec3&, const vec3&, OptVec, OptBool, OptVec, OptBool, OptByte, UObject*&>(
			"Actor", "Trace", &NActor::Trace, 277);
	else
		RegisterVMNativeFunc_7<vec3&, vec3&, const vec3&, OptVec, OptBool, OptVec, UObject*&>("Actor", "Trace", &NActor::Trace, 277);
	RegisterVMNativeFunc_7("Actor", "TraceActors", &NActor::TraceActors, 309);
	RegisterVMNativeFunc_2("Actor", "TweenAnim", &NActor::TweenAnim, 294);
	RegisterVMNativeFunc_4("Actor", "VisibleActors", &NActor::VisibleActors, 311);
	if (old)
		RegisterVMNativeFunc_4<UObject*, UObject*&, OptFloat, OptVec>("Actor", "VisibleCollidingActors", &NActor::VisibleCollidingActors, 312);
	else
		RegisterVMNativeFunc_5<UObject*, UObject*&, OptFloat, OptVec, OptBool>("Actor", "VisibleCollidingActors", &NActor::VisibleCollidingActors, 312);
	RegisterVMNativeFunc_1("Actor", "GetPlayerPawn", &NActor::GetPlayerPawn, 720);

	// The Deus Ex AI lists: every game's Actor declares them.
	RegisterVMNativeFunc_1("Actor", "AIClearEvent", &NActor::AIClearEvent, 716);
	RegisterVMNativeFunc_1("Actor", "AIClearEventCallback", &NActor::AIClearEventCallback, 711);
	RegisterVMNativeFunc_2("Actor", "AIEndEvent", &NActor::AIEndEvent, 715);
	RegisterVMNativeFunc_2("Actor", "AIGetLightLevel", &NActor::AIGetLightLevel, 700);
	RegisterVMNativeFunc_4("Actor", "AISendEvent", &NActor::AISendEvent, 713);
	RegisterVMNativeFunc_7("Actor", "AISetEventCallback", &NActor::AISetEventCallback, 710);
	RegisterVMNativeFunc_4("Actor", "AIStartEvent", &NActor::AIStartEvent, 714);
	RegisterVMNativeFunc_2("Actor", "AIVisibility", &NActor::AIVisibility, 701);
	RegisterVMNativeFunc_10("Actor", "TraceTexture", &NActor::TraceTexture, 1000);
	RegisterVMNativeFunc_7("Actor", "TraceVisibleActors", &NActor::TraceVisibleActors, 1003);

	// The colour operators: every game but Unreal has them, and Unreal 227k has them one index on.
	if (!IsUnreal(game) || u227k)
	{
		// With the shift the four operators take 550 to 553 instead of 549 to 552, so the ranges
		// overlap with other meanings: 550 is Multiply_FloatColor without the shift and
		// Subtract_ColorColor (549 + 1) with it.
		const int shift = u227k ? 1 : 0;
		// The colour operators have no self parameter, so the 3 stands for two operands and the
		// result.
		RegisterVMNativeFunc_3("Actor", "Add_ColorColor", &NActor::Add_ColorColor, 551 + shift);
		RegisterVMNativeFunc_3("Actor", "Subtract_ColorColor", &NActor::Subtract_ColorColor, 549 + shift);
		RegisterVMNativeFunc_3("Actor", "Multiply_ColorFloat", &NActor::Multiply_ColorFloat, 552 + shift);
		RegisterVMNativeFunc_3("Actor", "Multiply_FloatColor", &NActor::Multiply_FloatColor, 550 + shift);
	}
	if (u227)
	{
		// TraceSurfHitInfo takes the trace start before the end, while TraceThisActor takes the
		// end first. Both are vec3 pointers, so the compiler would not notice a swap.
		RegisterVMNativeFunc_7("Actor", "TraceSurfHitInfo", &NActor::TraceSurfHitInfo, 1736);
		RegisterVMNativeFunc_6("Actor", "TraceThisActor", &NActor::TraceThisActor, 1739);
	}
	if (deusEx)
	{
		// Some numbers in this group return in the Harry Potter block for other functions: 265 is
		// StopSound here and CreateAnimChannel there, 268 SetInstantSoundVolume here and
		// BoneNumber there. The game tests keep them from meeting in one registry.
		RegisterVMNativeFunc_1("Actor", "InStasis", &NActor::InStasis, 721);
		RegisterVMNativeFunc_11("Actor", "ParabolicTrace", &NActor::ParabolicTrace, 722);
		RegisterVMNativeFunc_5("Actor", "RandomBiasedRotation", &NActor::RandomBiasedRotation, 717);
		RegisterVMNativeFunc_1("Actor", "SetInstantMusicVolume", &NActor::SetInstantMusicVolume, 270);
		RegisterVMNativeFunc_1("Actor", "SetInstantSoundVolume", &NActor::SetInstantSoundVolume, 268);
		RegisterVMNativeFunc_1("Actor", "SetInstantSpeechVolume", &NActor::SetInstantSpeechVolume, 269);
		RegisterVMNativeFunc_1("Actor", "StopSound", &NActor::StopSound, 265);
		RegisterVMNativeFunc_4("Actor", "PlayBlendAnim", &NActor::PlayBlendAnim, 1010);
		RegisterVMNativeFunc_3("Actor", "TweenBlendAnim", &NActor::TweenBlendAnim, 1012);
	}

	// The animation block: Harry Potter declares its own forms, with natives of its own between them.
	if (!harryPotter)
	{
		RegisterVMNativeFunc_3("Actor", "PlayAnim", &NActor::PlayAnim, 259);
		RegisterVMNativeFunc_4("Actor", "LoopAnim", &NActor::LoopAnim, 260);
		RegisterVMNativeFunc_1("Actor", "IsAnimating", &NActor::IsAnimating, 282);
		RegisterVMNativeFunc_0("Actor", "FinishAnim", &NActor::FinishAnim, 261);
	}
	else
	{
		// The script names and numbers stay those of the standard block, PlayAnim at 259 and
		// LoopAnim at 260, but the forms add a channel and a channel name. The _HP suffix makes
		// them separate functions instead of overloads, so no type list is needed.
		RegisterVMNativeFunc_5("Actor", "PlayAnim", &NActor::PlayAnim_HP, 259);
		RegisterVMNativeFunc_6("Actor", "LoopAnim", &NActor::LoopAnim_HP, 260);
		RegisterVMNativeFunc_2("Actor", "GetWorldCollisionBox", &NActor::GetWorldCollisionBox, 286);
		RegisterVMNativeFunc_1("Actor", "GetRenderExtent", &NActor::GetRenderExtent, 274);
		RegisterVMNativeFunc_5("Actor", "CreateAnimChannel", &NActor::CreateAnimChannel, 265);
		RegisterVMNativeFunc_2("Actor", "BoneNumber", &NActor::BoneNumber, 268);
		RegisterVMNativeFunc_2("Actor", "BoneName", &NActor::BoneName, 269);
		RegisterVMNativeFunc_2("Actor", "BonePos", &NActor::BonePos, 257);
		RegisterVMNativeFunc_2("Actor", "CreateTextureFromScreenShot", &NActor::CreateTextureFromScreenShot, 322);
		RegisterVMNativeFunc_3("Actor", "CreateTextureFromBMP", &NActor::CreateTextureFromBMP, 321);
		RegisterVMNativeFunc_3("Actor", "SaveObjectAsFile", &NActor::SaveObjectAsFile, 323);
		RegisterVMNativeFunc_3("Actor", "LoadObjectAsFile", &NActor::LoadObjectAsFile, 324);
		RegisterVMNativeFunc_3("Actor", "SaveGameSaveInfo", &NActor::SaveGameSaveInfo, 325);
		RegisterVMNativeFunc_3("Actor", "LoadGameSaveInfo", &NActor::LoadGameSaveInfo, 326);
		RegisterVMNativeFunc_1("Actor", "IsOSVer2kOrXP", &NActor::IsOSVer2kOrXP, 327);
		// Takes an optional sound and slot instead of the id that the Deus Ex StopSound uses, and
		// has its own number because 265 belongs to CreateAnimChannel in this block.
		RegisterVMNativeFunc_2("Actor", "StopSound", &NActor::StopSound_HP, 568);
		RegisterVMNativeFunc_2("Actor", "IsAnimating", &NActor::IsAnimating_HP, 282);
		RegisterVMNativeFunc_1("Actor", "FinishAnim", &NActor::FinishAnim_HP, 261);
	}
	// Stands after both branches because each registers FinishAnim at 261, so every game needs the
	// action that goes with it.
	NativeFunctions::RegisterLatentAction(262, 3);
}
