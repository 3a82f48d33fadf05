/*
 * Builds the list of native function groups that a game needs, each a class name paired with its
 * registration function. Constant tables hold the groups by game family, and GameNativeGroups
 * joins the tables that the launch info and the system folder select into one array. Nothing is
 * registered here: the functions are only pointed to, and run when the receiver of the array calls
 * them. The order inside the tables, and the order in which they are added, carries over to the
 * result.
 */
#include "Native/NativeGroups.h"

#include "Native/NActor.h"
#include "Native/Extension/NBorderWindow.h"
#include "Native/Extension/NButtonWindow.h"
#include "Native/NCanvas.h"
#include "Native/Extension/NCheckboxWindow.h"
#include "Native/Extension/NClipWindow.h"
#include "Native/NCommandlet.h"
#include "Native/Extension/NComputerWindow.h"
#include "Native/Extension/NConEvent.h"
#include "Native/Extension/NConEventRandomLabel.h"
#include "Native/NConsole.h"
#include "Native/Extension/NConversation.h"
#include "Native/Extension/NDebugInfo.h"
#include "Native/NDecal.h"
#include "Native/Extension/NDeusExDecoration.h"
#include "Native/Extension/NDeusExPlayer.h"
#include "Native/Extension/NDeusExSaveInfo.h"
#include "Native/Extension/NDeusExTextParser.h"
#include "Native/Extension/NDumpLocation.h"
#include "Native/Extension/NEditWindow.h"
#include "Native/Extension/NExtString.h"
#include "Native/Extension/NExtensionObject.h"
#include "Native/Extension/NFlagBase.h"
#include "Native/Extension/NGC.h"
#include "Native/Extension/NGameDirectory.h"
#include "Native/NGameInfo.h"
#include "Native/Network/NInternetLink.h"
#include "Native/Extension/NLargeTextWindow.h"
#include "Native/NLevelInfo.h"
#include "Native/Extension/NListWindow.h"
#include "Native/Extension/NModalWindow.h"
#include "Native/NNavigationPoint.h"
#include "Native/NObject.h"
#include "Native/Extension/NParticleIterator.h"
#include "Native/NPathNodeIterator.h"
#include "Native/NPawn.h"
#include "Native/NPawnPathNodeIterator.h"
#include "Native/NPlayerPawn.h"
#include "Native/Extension/NPlayerPawnExt.h"
#include "Native/NProjector.h"
#include "Native/NRMusic_Player.h"
#include "Native/Extension/NRadioBoxWindow.h"
#include "Native/Extension/NRootWindow.h"
#include "Native/Extension/NScaleManagerWindow.h"
#include "Native/Extension/NScaleWindow.h"
#include "Native/Extension/NScriptedPawn.h"
#include "Native/NScriptedTexture.h"
#include "Native/Extension/NScrollAreaWindow.h"
#include "Native/NStatLog.h"
#include "Native/NStatLogFile.h"
#include "Native/Network/NTcpLink.h"
#include "Native/Extension/NTextLogWindow.h"
#include "Native/Extension/NTextWindow.h"
#include "Native/Extension/NTileWindow.h"
#include "Native/Extension/NTimeDemo.h"
#include "Native/Extension/NToggleWindow.h"
#include "Native/Network/NUdpLink.h"
#include "Native/Extension/NViewportWindow.h"
#include "Native/NWarpZoneInfo.h"
#include "Native/Network/NWebRequest.h"
#include "Native/Network/NWebResponse.h"
#include "Native/Extension/NWindow.h"
#include "Native/NXEmitter.h"
#include "Native/NXParticleEmitter.h"
#include "Native/NZoneInfo.h"
#include "Utils/GameLaunchInfo.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// The native classes of each game, in the order they register: the package manager registers the groups
// the running game and its folder call for when it starts.
#define VE_NATIVE_GROUP(name) { #name, &N##name::RegisterFunctions }

namespace
{
	// The macro uses its argument both as text and as part of a class name: VE_NATIVE_GROUP(Actor)
	// becomes { "Actor", &NActor::RegisterFunctions }. A new entry therefore needs an N-prefixed
	// class with a static RegisterFunctions, and its header included above.
	const NativeGroup EveryGameGroups[] = {
		VE_NATIVE_GROUP(Actor), VE_NATIVE_GROUP(Canvas), VE_NATIVE_GROUP(Commandlet), VE_NATIVE_GROUP(Console),
		VE_NATIVE_GROUP(Decal), VE_NATIVE_GROUP(GameInfo), VE_NATIVE_GROUP(LevelInfo), VE_NATIVE_GROUP(NavigationPoint),
		VE_NATIVE_GROUP(Object), VE_NATIVE_GROUP(Pawn), VE_NATIVE_GROUP(PlayerPawn), VE_NATIVE_GROUP(ScriptedTexture),
		VE_NATIVE_GROUP(StatLog), VE_NATIVE_GROUP(StatLogFile), VE_NATIVE_GROUP(WarpZoneInfo), VE_NATIVE_GROUP(ZoneInfo),
		VE_NATIVE_GROUP(InternetLink), VE_NATIVE_GROUP(TcpLink), VE_NATIVE_GROUP(UdpLink),
	};
	// Added for each game that IsUnreal accepts, 227 or not.
	const NativeGroup UnrealGroups[] = { VE_NATIVE_GROUP(PathNodeIterator), VE_NATIVE_GROUP(PawnPathNodeIterator) };
	// Added only on top of UnrealGroups, directly after them.
	const NativeGroup Unreal227Groups[] = { VE_NATIVE_GROUP(XParticleEmitter), VE_NATIVE_GROUP(XEmitter), VE_NATIVE_GROUP(Projector) };
	// Holds the WebRequest and WebResponse groups too, so other games do not get those, while the
	// three link classes are in the table for every game.
	const NativeGroup DeusExGroups[] = {
		VE_NATIVE_GROUP(DebugInfo), VE_NATIVE_GROUP(DeusExDecoration), VE_NATIVE_GROUP(DeusExPlayer), VE_NATIVE_GROUP(DeusExSaveInfo),
		VE_NATIVE_GROUP(DumpLocation), VE_NATIVE_GROUP(GameDirectory), VE_NATIVE_GROUP(ParticleIterator), VE_NATIVE_GROUP(ScriptedPawn),
		VE_NATIVE_GROUP(PlayerPawnExt), VE_NATIVE_GROUP(BorderWindow), VE_NATIVE_GROUP(ButtonWindow), VE_NATIVE_GROUP(CheckboxWindow),
		VE_NATIVE_GROUP(ClipWindow), VE_NATIVE_GROUP(ComputerWindow), VE_NATIVE_GROUP(ConEvent), VE_NATIVE_GROUP(ConEventRandomLabel),
		VE_NATIVE_GROUP(Conversation), VE_NATIVE_GROUP(DeusExTextParser), VE_NATIVE_GROUP(EditWindow), VE_NATIVE_GROUP(ExtensionObject),
		VE_NATIVE_GROUP(ExtString), VE_NATIVE_GROUP(FlagBase), VE_NATIVE_GROUP(GC), VE_NATIVE_GROUP(LargeTextWindow),
		VE_NATIVE_GROUP(ListWindow), VE_NATIVE_GROUP(ModalWindow), VE_NATIVE_GROUP(RadioBoxWindow), VE_NATIVE_GROUP(RootWindow),
		VE_NATIVE_GROUP(ScaleManagerWindow), VE_NATIVE_GROUP(ScaleWindow), VE_NATIVE_GROUP(ScrollAreaWindow), VE_NATIVE_GROUP(TextLogWindow),
		VE_NATIVE_GROUP(TextWindow), VE_NATIVE_GROUP(TileWindow), VE_NATIVE_GROUP(TimeDemo), VE_NATIVE_GROUP(ToggleWindow),
		VE_NATIVE_GROUP(ViewportWindow), VE_NATIVE_GROUP(WebRequest), VE_NATIVE_GROUP(WebResponse), VE_NATIVE_GROUP(Window),
	};
	// The one group chosen by a file on disk and not by the game.
	const NativeGroup MusicPlayerGroups[] = { VE_NATIVE_GROUP(RMusic_Player) };
}

// The array is built anew on each call, so a changed folder shows up only in a later call. For
// example, a game that passes both Unreal tests, without the music package, gets 19 + 2 + 3 = 24
// groups.
Array<NativeGroup> GameNativeGroups(const GameLaunchInfo& info, const fs::path& systemFolder)
{
	Array<NativeGroup> groups;
	// The tables are arrays of different lengths, hence of different types, so the lambda is
	// generic. Taking the block by reference keeps its length; by value it would decay to a
	// pointer, which a range-for cannot walk.
	auto add = [&groups](const auto& block) {
		for (const NativeGroup& group : block)
			groups.push_back(group);
	};
	add(EveryGameGroups);
	if (IsUnreal(info))
	{
		add(UnrealGroups);
		// Nested on purpose: the 227 groups depend on both tests being true.
		if (IsUnreal227(info))
			add(Unreal227Groups);
	}
	if (IsDeusEx(info))
		add(DeusExGroups);
	// With an error_code the file query reports a failure there and does not throw, so a missing
	// package just leaves the group out. The code is not looked at afterwards.
	std::error_code ec;
	// symlink_status looks at the entry itself and does not follow it, so even a link whose target
	// is gone counts as present. On a case-sensitive file system the name must match as spelled.
	if (fs::exists(fs::symlink_status(systemFolder / "RMusicPlayer.u", ec)))
		add(MusicPlayerGroups);
	return groups;
}
