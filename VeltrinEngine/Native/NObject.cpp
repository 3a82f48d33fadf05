#include "Native/NObject.h"

#include "Utils/GameLaunchInfo.h"

ObjectNativeConditions ObjectNativeConditions::For(const GameLaunchInfo& info)
{
	ObjectNativeConditions game;
	game.Old = info.EngineVersion <= 219;
	game.New = info.EngineVersion >= 220;
	game.Unreal227 = info.GameName == "Unreal" && info.BuildVersion == 227;
	game.Unreal227k = game.Unreal227 && info.SubVersion == 11;
	game.DeusEx = info.GameName == "DeusEx";
	game.HP = info.GameName == "HP";
	game.UT469 = IsUnrealTournamentFamily(info) && info.BuildVersion == 469;
	game.Nerf = info.GameName == "nerf" || info.GameName == "Nerf";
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
