#include "Package/PackageManager.h"

#include "Native/NActor.h"
#include "Native/NBorderWindow.h"
#include "Native/NButtonWindow.h"
#include "Native/NCanvas.h"
#include "Native/NCheckboxWindow.h"
#include "Native/NClipWindow.h"
#include "Native/NCommandlet.h"
#include "Native/NComputerWindow.h"
#include "Native/NConEvent.h"
#include "Native/NConEventRandomLabel.h"
#include "Native/NConsole.h"
#include "Native/NConversation.h"
#include "Native/NDebugInfo.h"
#include "Native/NDecal.h"
#include "Native/NDeusExDecoration.h"
#include "Native/NDeusExPlayer.h"
#include "Native/NDeusExSaveInfo.h"
#include "Native/NDeusExTextParser.h"
#include "Native/NDumpLocation.h"
#include "Native/NEditWindow.h"
#include "Native/NExtString.h"
#include "Native/NExtensionObject.h"
#include "Native/NFlagBase.h"
#include "Native/NGC.h"
#include "Native/NGameDirectory.h"
#include "Native/NGameInfo.h"
#include "Native/NInternetLink.h"
#include "Native/NLargeTextWindow.h"
#include "Native/NLevelInfo.h"
#include "Native/NListWindow.h"
#include "Native/NModalWindow.h"
#include "Native/NNavigationPoint.h"
#include "Native/NObject.h"
#include "Native/NParticleIterator.h"
#include "Native/NPathNodeIterator.h"
#include "Native/NPawn.h"
#include "Native/NPawnPathNodeIterator.h"
#include "Native/NPlayerPawn.h"
#include "Native/NPlayerPawnExt.h"
#include "Native/NProjector.h"
#include "Native/NRMusic_Player.h"
#include "Native/NRadioBoxWindow.h"
#include "Native/NRootWindow.h"
#include "Native/NScaleManagerWindow.h"
#include "Native/NScaleWindow.h"
#include "Native/NScriptedPawn.h"
#include "Native/NScriptedTexture.h"
#include "Native/NScrollAreaWindow.h"
#include "Native/NStatLog.h"
#include "Native/NStatLogFile.h"
#include "Native/NTcpLink.h"
#include "Native/NTextLogWindow.h"
#include "Native/NTextWindow.h"
#include "Native/NTileWindow.h"
#include "Native/NTimeDemo.h"
#include "Native/NToggleWindow.h"
#include "Native/NUdpLink.h"
#include "Native/NViewportWindow.h"
#include "Native/NWarpZoneInfo.h"
#include "Native/NWebRequest.h"
#include "Native/NWebResponse.h"
#include "Native/NWindow.h"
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
	const NativeGroup EveryGameGroups[] = {
		VE_NATIVE_GROUP(Actor), VE_NATIVE_GROUP(Canvas), VE_NATIVE_GROUP(Commandlet), VE_NATIVE_GROUP(Console),
		VE_NATIVE_GROUP(Decal), VE_NATIVE_GROUP(GameInfo), VE_NATIVE_GROUP(LevelInfo), VE_NATIVE_GROUP(NavigationPoint),
		VE_NATIVE_GROUP(Object), VE_NATIVE_GROUP(Pawn), VE_NATIVE_GROUP(PlayerPawn), VE_NATIVE_GROUP(ScriptedTexture),
		VE_NATIVE_GROUP(StatLog), VE_NATIVE_GROUP(StatLogFile), VE_NATIVE_GROUP(WarpZoneInfo), VE_NATIVE_GROUP(ZoneInfo),
		VE_NATIVE_GROUP(InternetLink), VE_NATIVE_GROUP(TcpLink), VE_NATIVE_GROUP(UdpLink),
	};
	const NativeGroup UnrealGroups[] = { VE_NATIVE_GROUP(PathNodeIterator), VE_NATIVE_GROUP(PawnPathNodeIterator) };
	const NativeGroup Unreal227Groups[] = { VE_NATIVE_GROUP(XParticleEmitter), VE_NATIVE_GROUP(XEmitter), VE_NATIVE_GROUP(Projector) };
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
	const NativeGroup MusicPlayerGroups[] = { VE_NATIVE_GROUP(RMusic_Player) };
}

Array<NativeGroup> PackageManager::GetNativeGroups(const GameLaunchInfo& info, const fs::path& systemFolder)
{
	Array<NativeGroup> groups;
	auto add = [&groups](const auto& block) {
		for (const NativeGroup& group : block)
			groups.push_back(group);
	};
	add(EveryGameGroups);
	if (info.GameName == "Unreal")
	{
		add(UnrealGroups);
		if (IsUnreal227(info))
			add(Unreal227Groups);
	}
	if (info.GameName == "DeusEx")
		add(DeusExGroups);
	std::error_code ec;
	if (fs::exists(fs::symlink_status(systemFolder / "RMusicPlayer.u", ec)))
		add(MusicPlayerGroups);
	return groups;
}
