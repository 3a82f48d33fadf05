#include "Native/NObject.h"

#include "Utils/GameLaunchInfo.h"

ObjectNativeConditions ObjectNativeConditions::For(const GameLaunchInfo& info)
{
	ObjectNativeConditions game;
	game.Old = info.EngineVersion <= 219;
	game.New = info.EngineVersion >= 220;
	game.Unreal227 = IsUnreal227(info);
	game.Unreal227k = IsUnreal227k(info);
	game.DeusEx = IsDeusEx(info);
	game.HP = IsHarryPotter(info);
	game.UT469 = IsUnrealTournament469(info);
	game.Nerf = IsNerf(info);
	return game;
}

void NObject::RegisterFunctions()
{
	ObjectNativeConditions game = ObjectNativeConditions::For(GameLaunchInfo::Running());
	RegisterMathFunctions(game);
	RegisterQuatAndCoordsFunctions(game);
	RegisterQueryAndArrayFunctions(game);
	// Last, so that its old-index string set follows the later builds' natives: for an Unreal 227 build
	// started below engine version 220 both claim index 198, and the registry then refuses Greater_StrStr.
	RegisterTextAndObjectFunctions(game);
}
