/*
 * Holds the table of native classes for the supported games and feeds the parts that fit the
 * running game into a registry. The tables are constant arrays grouped by the condition under
 * which they apply, and a step value selects one of them. RegisterGameNativeClasses decides from
 * the launch info which steps apply, walks them in a fixed order and hands the rows to the
 * registry one at a time. RegisterNativeClassRows does the plain form of the same hand-over for
 * rows the caller has chosen. No state is kept here between calls; the result lives in the
 * registry.
 */
#include "UObject/NativeClassList.h"

#include "Utils/GameLaunchInfo.h"

#include "UObject/World/U227Projector.h"
#include "UObject/World/UActor.h"
#include "UObject/Resources/UAnimation.h"
#include "UObject/UArrayProperty.h"
#include "UObject/World/UBrush.h"
#include "UObject/World/UCanvas.h"
#include "UObject/Network/UChannel.h"
#include "UObject/UClass.h"
#include "UObject/World/UClient.h"
#include "UObject/UCommandlet.h"
#include "UObject/Extension/UConEvent.h"
#include "UObject/World/UConsole.h"
#include "UObject/UConst.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/Extension/UDXExtString.h"
#include "UObject/Extension/UDXGameDirectory.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "UObject/Extension/UDXTextParser.h"
#include "UObject/World/UDecal.h"
#include "UObject/World/UDecoration.h"
#include "UObject/World/UDeusExPlayer.h"
#include "UObject/UEnum.h"
#include "UObject/Extension/UExtensionObject.h"
#include "UObject/UField.h"
#include "UObject/UFixedArrayProperty.h"
#include "UObject/Extension/UFlag.h"
#include "UObject/Resources/UFont.h"
#include "UObject/UFunction.h"
#include "UObject/Extension/UGC.h"
#include "UObject/World/UHUD.h"
#include "UObject/World/UInfo.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/World/UInventory.h"
#include "UObject/World/UKeypoint.h"
#include "UObject/ULanguage.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/ULight.h"
#include "UObject/Extension/UListWindow.h"
#include "UObject/UMapProperty.h"
#include "UObject/World/UMenu.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Level/UModel.h"
#include "UObject/Resources/UMusic.h"
#include "UObject/World/UNavigationPoint.h"
#include "UObject/UObject.h"
#include "UObject/UPackage.h"
#include "UObject/World/UPakPathNodeIterator.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/World/UPawn.h"
#include "UObject/Level/UPendingLevel.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Level/UPrimitive.h"
#include "UObject/World/UProjectile.h"
#include "UObject/UProperty.h"
#include "UObject/World/URMusic_Player.h"
#include "UObject/World/URenderIterator.h"
#include "UObject/Extension/UScaleWindow.h"
#include "UObject/Resources/USound.h"
#include "UObject/World/USpawnNotify.h"
#include "UObject/UState.h"
#include "UObject/World/UStaticMeshActor.h"
#include "UObject/UStruct.h"
#include "UObject/UStructProperty.h"
#include "UObject/USubsystem.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/UTextBuffer.h"
#include "UObject/Extension/UTextWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UTriggers.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/Network/UVeltrinNetworkDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"
#include "UObject/Extension/UWindow.h"
#include "UObject/World/UXParticleEmitter.h"
#include "UObject/World/UZoneInfo.h"

#include <cstring>
#include <filesystem>

namespace
{
	// every game
	const NativeClassRow CoreRows[] = {
		{ "Core", "Object", nullptr, &NativeClassFactory<UObject> },
		{ "Core", "Package", nullptr, &NativeClassFactory<UPackage> },
		{ "Core", "Field", "Object", &NativeClassFactory<UField> },
		{ "Core", "Const", "Field", &NativeClassFactory<UConst> },
		{ "Core", "Enum", "Field", &NativeClassFactory<UEnum> },
		{ "Core", "Struct", "Field", &NativeClassFactory<UStruct> },
		{ "Core", "Function", "Struct", &NativeClassFactory<UFunction> },
		{ "Core", "State", "Struct", &NativeClassFactory<UState> },
		{ "Core", "Class", "State", &NativeClassFactory<UClass> },
		{ "Core", "Property", "Field", &NativeClassFactory<UPropertyT<int>> },
		{ "Core", "PointerProperty", "Property", &NativeClassFactory<UPointerProperty> },
		{ "Core", "ByteProperty", "Property", &NativeClassFactory<UByteProperty> },
		{ "Core", "ObjectProperty", "Property", &NativeClassFactory<UObjectProperty> },
		{ "Core", "ClassProperty", "ObjectProperty", &NativeClassFactory<UClassProperty> },
		{ "Core", "FixedArrayProperty", "Property", &NativeClassFactory<UFixedArrayProperty> },
		{ "Core", "ArrayProperty", "Property", &NativeClassFactory<UArrayProperty> },
		{ "Core", "MapProperty", "Property", &NativeClassFactory<UMapProperty> },
		{ "Core", "StructProperty", "Property", &NativeClassFactory<UStructProperty> },
		{ "Core", "IntProperty", "Property", &NativeClassFactory<UIntProperty> },
		{ "Core", "BoolProperty", "Property", &NativeClassFactory<UBoolProperty> },
		{ "Core", "FloatProperty", "Property", &NativeClassFactory<UFloatProperty> },
		{ "Core", "NameProperty", "Property", &NativeClassFactory<UNameProperty> },
		{ "Core", "StrProperty", "Property", &NativeClassFactory<UStrProperty> },
		{ "Core", "StringProperty", "Property", &NativeClassFactory<UStringProperty> },
		{ "Core", "TextBuffer", "Object", &NativeClassFactory<UTextBuffer> },
	};

	// Unreal 227 only
	const NativeClassRow Unreal227CoreRows[] = {
		{ "Core", "AnyProperty", "Property", &NativeClassFactory<UAnyProperty> },
	};

	// engine versions below 400 only
	const NativeClassRow OldEngineRows[] = {
		{ "Core", "Commandlet", "Object", &NativeClassFactory<UCommandlet> },
		{ "Core", "SimpleCommandlet", "Commandlet", &NativeClassFactory<USimpleCommandlet> },
		{ "Engine", "RenderIterator", "Object", &NativeClassFactory<URenderIterator> },
	};

	// every game
	const NativeClassRow EngineRows[] = {
		{ "Core", "Subsystem", "Object", &NativeClassFactory<USubsystem> },
		{ "Core", "Language", "Object", &NativeClassFactory<ULanguage> },
		{ "Engine", "Engine", "Subsystem", &NativeClassFactory<UEngine> },
		{ "Engine", "GameEngine", "Engine", &NativeClassFactory<UGameEngine> },
		{ "Engine", "EditorEngine", "Engine", &NativeClassFactory<UEditorEngine> },
		{ "Engine", "RenderBase", "Subsystem", &NativeClassFactory<URenderBase> },
		{ "Engine", "RenderDevice", "Subsystem", &NativeClassFactory<URenderDevice> },
		{ "Engine", "AudioSubsystem", "Subsystem", &NativeClassFactory<UAudioSubsystem> },
		{ "Engine", "NetDriver", "Subsystem", &NativeClassFactory<UNetDriver> },
		{ "Engine", "Palette", "Object", &NativeClassFactory<UPalette> },
		{ "Engine", "Sound", "Object", &NativeClassFactory<USound> },
		{ "Engine", "Music", "Object", &NativeClassFactory<UMusic> },
		{ "Engine", "Primitive", "Object", &NativeClassFactory<UPrimitive> },
		{ "Engine", "Mesh", "Primitive", &NativeClassFactory<UMesh> },
		{ "Engine", "LodMesh", "Mesh", &NativeClassFactory<ULodMesh> },
		{ "Engine", "SkeletalMesh", "LodMesh", &NativeClassFactory<USkeletalMesh> },
		{ "Engine", "Animation", "Object", &NativeClassFactory<UAnimation> },
		{ "Engine", "Model", "Primitive", &NativeClassFactory<UModel> },
		{ "Engine", "LevelBase", "Object", &NativeClassFactory<ULevelBase> },
		{ "Engine", "Level", "LevelBase", &NativeClassFactory<ULevel> },
		{ "Engine", "LevelSummary", "Object", &NativeClassFactory<ULevelSummary> },
		{ "Engine", "Polys", "Object", &NativeClassFactory<UPolys> },
		{ "Engine", "BspNodes", "Object", &NativeClassFactory<UBspNodes> },
		{ "Engine", "BspSurfs", "Object", &NativeClassFactory<UBspSurfs> },
		{ "Engine", "Vectors", "Object", &NativeClassFactory<UVectors> },
		{ "Engine", "Verts", "Object", &NativeClassFactory<UVerts> },
		{ "Engine", "Bitmap", "Object", &NativeClassFactory<UBitmap> },
		{ "Engine", "Texture", "Bitmap", &NativeClassFactory<UTexture> },
		{ "Engine", "FractalTexture", "Texture", &NativeClassFactory<UFractalTexture> },
		{ "Engine", "FireTexture", "FractalTexture", &NativeClassFactory<UFireTexture> },
		{ "Engine", "IceTexture", "FractalTexture", &NativeClassFactory<UIceTexture> },
		{ "Engine", "WaterTexture", "FractalTexture", &NativeClassFactory<UWaterTexture> },
		{ "Engine", "WaveTexture", "WaterTexture", &NativeClassFactory<UWaveTexture> },
		{ "Engine", "WetTexture", "WaterTexture", &NativeClassFactory<UWetTexture> },
		{ "Engine", "ScriptedTexture", "Texture", &NativeClassFactory<UScriptedTexture> },
		{ "Engine", "Font", "Object", &NativeClassFactory<UFont> }, // base Texture for engine versions up to 220
		{ "Engine", "Client", "Object", &NativeClassFactory<UClient> },
		{ "Engine", "Viewport", "Player", &NativeClassFactory<UViewport> },
		{ "Engine", "Canvas", "Object", &NativeClassFactory<UCanvas> },
		{ "Engine", "Console", "Object", &NativeClassFactory<UConsole> },
		{ "Engine", "Player", "Object", &NativeClassFactory<UPlayer> },
		{ "Engine", "NetConnection", "Player", &NativeClassFactory<UNetConnection> },
		{ "Engine", "DemoRecConnection", "NetConnection", &NativeClassFactory<UDemoRecConnection> },
		{ "Engine", "PendingLevel", "Object", &NativeClassFactory<UPendingLevel> },
		{ "Engine", "NetPendingLevel", "PendingLevel", &NativeClassFactory<UNetPendingLevel> },
		{ "Engine", "DemoPlayPendingLevel", "PendingLevel", &NativeClassFactory<UDemoPlayPendingLevel> },
		{ "Engine", "Channel", "Object", &NativeClassFactory<UChannel> },
		{ "Engine", "ControlChannel", "Channel", &NativeClassFactory<UControlChannel> },
		{ "Engine", "ActorChannel", "Channel", &NativeClassFactory<UActorChannel> },
		{ "Engine", "FileChannel", "Channel", &NativeClassFactory<UFileChannel> },
		{ "Engine", "VeltrinRenderDevice", "RenderDevice", &NativeClassFactory<UVeltrinRenderDevice> },
		{ "Engine", "VeltrinAudioDevice", "AudioSubsystem", &NativeClassFactory<UVeltrinAudioDevice> },
		{ "Engine", "VeltrinNetworkDevice", "NetDriver", &NativeClassFactory<UVeltrinNetworkDevice> },
		{ "Engine", "VeltrinClient", "Client", &NativeClassFactory<UVeltrinClient> },
		{ "Engine", "Actor", "Object", &NativeClassFactory<UActor> },
		{ "Engine", "Light", "Actor", &NativeClassFactory<ULight> },
		{ "Engine", "Inventory", "Actor", &NativeClassFactory<UInventory> },
		{ "Engine", "Weapon", "Inventory", &NativeClassFactory<UWeapon> },
		{ "Engine", "NavigationPoint", "Actor", &NativeClassFactory<UNavigationPoint> },
		{ "Engine", "LiftExit", "NavigationPoint", &NativeClassFactory<ULiftExit> },
		{ "Engine", "LiftCenter", "NavigationPoint", &NativeClassFactory<ULiftCenter> },
		{ "Engine", "WarpZoneMarker", "NavigationPoint", &NativeClassFactory<UWarpZoneMarker> },
		{ "Engine", "InventorySpot", "NavigationPoint", &NativeClassFactory<UInventorySpot> },
		{ "Engine", "TriggerMarker", "NavigationPoint", &NativeClassFactory<UTriggerMarker> },
		{ "Engine", "ButtonMarker", "NavigationPoint", &NativeClassFactory<UButtonMarker> },
		{ "Engine", "PlayerStart", "NavigationPoint", &NativeClassFactory<UPlayerStart> },
		{ "Engine", "Teleporter", "NavigationPoint", &NativeClassFactory<UTeleporter> },
		{ "Engine", "PathNode", "NavigationPoint", &NativeClassFactory<UPathNode> },
		{ "Engine", "Decoration", "Actor", &NativeClassFactory<UDecoration> },
		{ "Engine", "Carcass", "Decoration", &NativeClassFactory<UCarcass> },
		{ "Engine", "Projectile", "Actor", &NativeClassFactory<UProjectile> },
		{ "Engine", "Keypoint", "Actor", &NativeClassFactory<UKeypoint> },
		{ "Engine", "locationid", "Keypoint", &NativeClassFactory<Ulocationid> },
		{ "Engine", "InterpolationPoint", "Keypoint", &NativeClassFactory<UInterpolationPoint> },
		{ "Engine", "Triggers", "Actor", &NativeClassFactory<UTriggers> },
		{ "Engine", "Trigger", "Triggers", &NativeClassFactory<UTrigger> },
		{ "Engine", "HUD", "Actor", &NativeClassFactory<UHUD> },
		{ "Engine", "Menu", "Actor", &NativeClassFactory<UMenu> },
		{ "Engine", "Info", "Actor", &NativeClassFactory<UInfo> },
		{ "Engine", "Mutator", "Info", &NativeClassFactory<UMutator> },
		{ "Engine", "GameInfo", "Info", &NativeClassFactory<UGameInfo> },
		{ "Engine", "ZoneInfo", "Info", &NativeClassFactory<UZoneInfo> },
		{ "Engine", "LevelInfo", "ZoneInfo", &NativeClassFactory<ULevelInfo> },
		{ "Engine", "WarpZoneInfo", "ZoneInfo", &NativeClassFactory<UWarpZoneInfo> },
		{ "Engine", "SkyZoneInfo", "ZoneInfo", &NativeClassFactory<USkyZoneInfo> },
		{ "Engine", "SavedMove", "Info", &NativeClassFactory<USavedMove> },
		{ "Engine", "ReplicationInfo", "Info", &NativeClassFactory<UReplicationInfo> },
		{ "Engine", "PlayerReplicationInfo", "ReplicationInfo", &NativeClassFactory<UPlayerReplicationInfo> },
		{ "Engine", "GameReplicationInfo", "ReplicationInfo", &NativeClassFactory<UGameReplicationInfo> },
		{ "Engine", "InternetInfo", "Info", &NativeClassFactory<UInternetInfo> },
		{ "Engine", "StatLog", "Info", &NativeClassFactory<UStatLog> },
		{ "Engine", "StatLogFile", "StatLog", &NativeClassFactory<UStatLogFile> },
		{ "Engine", "Decal", "Actor", &NativeClassFactory<UDecal> },
		{ "Engine", "SpawnNotify", "Actor", &NativeClassFactory<USpawnNotify> },
		{ "Engine", "Brush", "Actor", &NativeClassFactory<UBrush> },
		{ "Engine", "Mover", "Brush", &NativeClassFactory<UMover> },
		{ "Engine", "Pawn", "Actor", &NativeClassFactory<UPawn> },
		{ "Engine", "Scout", "Pawn", &NativeClassFactory<UScout> },
		{ "Engine", "PlayerPawn", "Pawn", &NativeClassFactory<UPlayerPawn> },
		{ "Engine", "Camera", "PlayerPawn", &NativeClassFactory<UCamera> },
		{ "IpDrv", "InternetLink", "InternetInfo", &NativeClassFactory<UInternetLink> },
		{ "IpDrv", "TcpLink", "InternetLink", &NativeClassFactory<UTcpLink> },
		{ "IpDrv", "UdpLink", "InternetLink", &NativeClassFactory<UUdpLink> },
	};

	// the game Unreal only, any version
	const NativeClassRow UPakRows[] = {
		{ "UPak", "PathNodeIterator", "Actor", &NativeClassFactory<UPakPathNodeIterator> },
		{ "UPak", "PawnPathNodeIterator", "PathNodeIterator", &NativeClassFactory<UPakPawnPathNodeIterator> },
	};

	// Unreal 227 only
	const NativeClassRow Unreal227Rows[] = {
		{ "Engine", "SkeletalMeshInstance", "Object", &NativeClassFactory<U227SkeletalMeshInstance> },
		{ "Engine", "AnimationNotify", "Object", &NativeClassFactory<U227AnimationNotify> },
		{ "Engine", "StaticLightData", "Object", &NativeClassFactory<UStaticLightData> },
		{ "Engine", "StaticMeshActor", "Actor", &NativeClassFactory<UStaticMeshActor> },
		{ "Engine", "InventoryAttachment", "Actor", &NativeClassFactory<UInventoryAttachment> },
		{ "Engine", "WeaponAttachment", "InventoryAttachment", &NativeClassFactory<UWeaponAttachment> },
		{ "Engine", "WeaponMuzzleFlash", "InventoryAttachment", &NativeClassFactory<UWeaponMuzzleFlash> },
		{ "Engine", "Projector", "Actor", &NativeClassFactory<U227Projector> },
		{ "Engine", "DynamicZoneInfo", "ZoneInfo", &NativeClassFactory<UDynamicZoneInfo> },
		{ "Emitter", "DistantLightActor", "Light", &NativeClassFactory<UDistantLightActor> },
		{ "Engine", "StaticMesh", "Mesh", &NativeClassFactory<UStaticMesh> },
		{ "Emitter", "EmitterRC", "Actor", &NativeClassFactory<UEmitterRC> },
		{ "Emitter", "XParticleEmitter", "Actor", &NativeClassFactory<UXParticleEmitter> },
		{ "Emitter", "XParticleForces", "Actor", &NativeClassFactory<UXParticleForces> },
		{ "Emitter", "VelocityForce", "XParticleForces", &NativeClassFactory<UVelocityForce> },
		{ "Emitter", "KillParticleForce", "XParticleForces", &NativeClassFactory<UKillParticleForce> },
		{ "Emitter", "ParticleConcentrateForce", "XParticleForces", &NativeClassFactory<UParticleConcentrateForce> },
		{ "Emitter", "XEmitter", "XParticleEmitter", &NativeClassFactory<UXEmitter> },
		{ "Emitter", "EmitterGarbageCollector", "Info", &NativeClassFactory<UEmitterGarbageCollector> },
		{ "Emitter", "XTrailParticle", "Actor", &NativeClassFactory<UXTrailParticle> },
		{ "Emitter", "XBeamEmitter", "XEmitter", &NativeClassFactory<UXBeamEmitter> },
		{ "Emitter", "XMeshEmitter", "XEmitter", &NativeClassFactory<UXMeshEmitter> },
		{ "Emitter", "XSpriteEmitter", "XEmitter", &NativeClassFactory<UXSpriteEmitter> },
		{ "Emitter", "XWeatherEmitter", "XParticleEmitter", &NativeClassFactory<UXWeatherEmitter> },
		{ "Emitter", "XTrailEmitter", "XEmitter", &NativeClassFactory<UXTrailEmitter> },
		{ "Emitter", "XRainRestrictionVolume", "Actor", &NativeClassFactory<UXRainRestrictionVolume> },
	};

	// Deus Ex only
	const NativeClassRow DeusExRows[] = {
		{ "Extension", "PlayerPawnExt", "PlayerPawn", &NativeClassFactory<UPlayerPawnExt> },
		{ "Extension", "ExtensionObject", "Object", &NativeClassFactory<UExtensionObject> },
		{ "Extension", "FlagBase", "ExtensionObject", &NativeClassFactory<UFlagBase> },
		{ "Extension", "Flag", "ExtensionObject", &NativeClassFactory<UFlag> },
		{ "Extension", "FlagBool", "Flag", &NativeClassFactory<UFlagBool> },
		{ "Extension", "FlagByte", "Flag", &NativeClassFactory<UFlagByte> },
		{ "Extension", "FlagFloat", "Flag", &NativeClassFactory<UFlagFloat> },
		{ "Extension", "FlagInt", "Flag", &NativeClassFactory<UFlagInt> },
		{ "Extension", "FlagName", "Flag", &NativeClassFactory<UFlagName> },
		{ "Extension", "FlagRotator", "Flag", &NativeClassFactory<UFlagRotator> },
		{ "Extension", "FlagVector", "Flag", &NativeClassFactory<UFlagVector> },
		{ "Extension", "ExtString", "Object", &NativeClassFactory<UDXExtString> },
		{ "DeusEx", "GameDirectory", "Object", &NativeClassFactory<UDXGameDirectory> },
		{ "DeusEx", "DeusExLevelInfo", "Info", &NativeClassFactory<UDeusExLevelInfo> },
		{ "DeusExText", "DeusExTextParser", "Object", &NativeClassFactory<UDXTextParser> },
		{ "DeusEx", "DeusExSaveInfo", "Object", &NativeClassFactory<UDXSaveInfo> },
		{ "Extension", "GC", "ExtensionObject", &NativeClassFactory<UGC> },
		{ "Extension", "Window", "ExtensionObject", &NativeClassFactory<UWindow> },
		{ "Extension", "ViewportWindow", "Window", &NativeClassFactory<UViewportWindow> },
		{ "Extension", "ToggleWindow", "ButtonWindow", &NativeClassFactory<UToggleWindow> },
		{ "Extension", "CheckboxWindow", "ToggleWindow", &NativeClassFactory<UCheckboxWindow> },
		{ "Extension", "TileWindow", "Window", &NativeClassFactory<UTileWindow> },
		{ "Extension", "TextWindow", "Window", &NativeClassFactory<UTextWindow> },
		{ "Extension", "ButtonWindow", "TextWindow", &NativeClassFactory<UButtonWindow> },
		{ "Extension", "TextLogWindow", "TextWindow", &NativeClassFactory<UTextLogWindow> },
		{ "Extension", "LargeTextWindow", "TextWindow", &NativeClassFactory<ULargeTextWindow> },
		{ "Extension", "EditWindow", "LargeTextWindow", &NativeClassFactory<UEditWindow> },
		{ "Extension", "TabGroupWindow", "Window", &NativeClassFactory<UTabGroupWindow> },
		{ "Extension", "ModalWindow", "TabGroupWindow", &NativeClassFactory<UModalWindow> },
		{ "Extension", "RootWindow", "ModalWindow", &NativeClassFactory<URootWindow> },
		{ "Extension", "RadioBoxWindow", "TabGroupWindow", &NativeClassFactory<URadioBoxWindow> },
		{ "Extension", "ClipWindow", "TabGroupWindow", &NativeClassFactory<UClipWindow> },
		{ "Extension", "ScrollAreaWindow", "Window", &NativeClassFactory<UScrollAreaWindow> },
		{ "Extension", "ScaleWindow", "Window", &NativeClassFactory<UScaleWindow> },
		{ "Extension", "ScaleManagerWindow", "Window", &NativeClassFactory<UScaleManagerWindow> },
		{ "Extension", "ListWindow", "Window", &NativeClassFactory<UListWindow> },
		{ "Extension", "ComputerWindow", "Window", &NativeClassFactory<UComputerWindow> },
		{ "Extension", "BorderWindow", "Window", &NativeClassFactory<UBorderWindow> },
		{ "DeusEx", "DeusExPlayer", "PlayerPawnExt", &NativeClassFactory<UDeusExPlayer> },
		{ "DeusEx", "ScriptedPawn", "Pawn", &NativeClassFactory<UScriptedPawn> },
		{ "DeusEx", "DeusExDecoration", "Decoration", &NativeClassFactory<UDeusExDecoration> },
		{ "ConSys", "ConLight", "Light", &NativeClassFactory<UConLight> },
		{ "ConSys", "ConObject", "Object", &NativeClassFactory<UConObject> },
		{ "ConSys", "ConAudioList", "ConObject", &NativeClassFactory<UConAudioList> },
		{ "ConSys", "ConCamera", "ConObject", &NativeClassFactory<UConCamera> },
		{ "ConSys", "ConChoice", "ConObject", &NativeClassFactory<UConChoice> },
		{ "ConSys", "ConEvent", "ConObject", &NativeClassFactory<UConEvent> },
		{ "ConSys", "ConEventAddCredits", "ConEvent", &NativeClassFactory<UConEventAddCredits> },
		{ "ConSys", "ConEventAddGoal", "ConEvent", &NativeClassFactory<UConEventAddGoal> },
		{ "ConSys", "ConEventAddNote", "ConEvent", &NativeClassFactory<UConEventAddNote> },
		{ "ConSys", "ConEventAddSkillPoints", "ConEvent", &NativeClassFactory<UConEventAddSkillPoints> },
		{ "ConSys", "ConEventAnimation", "ConEvent", &NativeClassFactory<UConEventAnimation> },
		{ "ConSys", "ConEventCheckFlag", "ConEvent", &NativeClassFactory<UConEventCheckFlag> },
		{ "ConSys", "ConEventCheckObject", "ConEvent", &NativeClassFactory<UConEventCheckObject> },
		{ "ConSys", "ConEventCheckPersona", "ConEvent", &NativeClassFactory<UConEventCheckPersona> },
		{ "ConSys", "ConEventChoice", "ConEvent", &NativeClassFactory<UConEventChoice> },
		{ "ConSys", "ConEventComment", "ConEvent", &NativeClassFactory<UConEventComment> },
		{ "ConSys", "ConEventEnd", "ConEvent", &NativeClassFactory<UConEventEnd> },
		{ "ConSys", "ConEventJump", "ConEvent", &NativeClassFactory<UConEventJump> },
		{ "ConSys", "ConEventMoveCamera", "ConEvent", &NativeClassFactory<UConEventMoveCamera> },
		{ "ConSys", "ConEventRandomLabel", "ConEvent", &NativeClassFactory<UConEventRandomLabel> },
		{ "ConSys", "ConEventSetFlag", "ConEvent", &NativeClassFactory<UConEventSetFlag> },
		{ "ConSys", "ConEventSpeech", "ConEvent", &NativeClassFactory<UConEventSpeech> },
		{ "ConSys", "ConEventTrade", "ConEvent", &NativeClassFactory<UConEventTrade> },
		{ "ConSys", "ConEventTransferObject", "ConEvent", &NativeClassFactory<UConEventTransferObject> },
		{ "ConSys", "ConEventTrigger", "ConEvent", &NativeClassFactory<UConEventTrigger> },
		{ "ConSys", "ConFlagRef", "ConObject", &NativeClassFactory<UConFlagRef> },
		{ "ConSys", "ConHistory", "ConObject", &NativeClassFactory<UConHistory> },
		{ "ConSys", "ConHistoryEvent", "ConObject", &NativeClassFactory<UConHistoryEvent> },
		{ "ConSys", "ConItem", "ConObject", &NativeClassFactory<UConItem> },
		{ "ConSys", "ConListItem", "ConObject", &NativeClassFactory<UConListItem> },
		{ "ConSys", "ConSpeech", "ConObject", &NativeClassFactory<UConSpeech> },
		{ "ConSys", "Conversation", "ConObject", &NativeClassFactory<UConversation> },
		{ "ConSys", "ConversationList", "ConObject", &NativeClassFactory<UConversationList> },
		{ "ConSys", "ConversationMissionList", "ConObject", &NativeClassFactory<UConversationMissionList> },
	};

	// only when RMusicPlayer.u is in the game's System folder
	const NativeClassRow RMusicPlayerRows[] = {
		{ "RMusicPlayer", "RMusic_Component", "Actor", &NativeClassFactory<URMusic_Component> },
		{ "RMusicPlayer", "RMusic_Player", "RMusic_Component", &NativeClassFactory<URMusic_Player> },
	};
}

// Maps a step to its table without testing whether the step suits the running game; that decision
// is made in RegisterGameNativeClasses. The view points into an array with static storage, so it
// stays valid after the call and nothing has to be freed. Rows are read-only through it, which is
// why a base that depends on the engine version is replaced during registration and not in the
// table.
ArrayView<const NativeClassRow> GetNativeClassRows(NativeClassStep step)
{
	// A new step needs its table above, a case here and an entry in the list in
	// RegisterGameNativeClasses. Without the case its rows are not found, and without the entry
	// they are not asked for. The length comes from std::size on the array itself, so rows can be
	// added to a table without touching a count.
	switch (step)
	{
	// These rows name bases from this table only, so the step can go first. Object and Package are
	// the two rows with a null base. The class name and the C++ type need not match: the row named
	// Property creates a UPropertyT<int>.
	case NativeClassStep::Core: return { CoreRows, std::size(CoreRows) };
	// One row, AnyProperty, whose base Property comes from CoreRows. It is a table apart from the
	// other Unreal 227 rows so that it can be registered before the engine classes, while those
	// have to come after them.
	case NativeClassStep::Unreal227Core: return { Unreal227CoreRows, std::size(Unreal227CoreRows) };
	// A step does not stand for one package: this table has two Core classes and one Engine class,
	// held together only by their engine version limit. No row of another table uses one of them
	// as its base, so leaving the step out breaks no chain of bases.
	case NativeClassStep::OldEngine: return { OldEngineRows, std::size(OldEngineRows) };
	// The optional tables after this one take their outside bases from here or from CoreRows, for
	// example Actor, Mesh and PlayerPawn. Despite its name the table also holds Core's Subsystem
	// and Language and the three IpDrv link classes. The Viewport row stands before the row of its
	// base, Player, so a base can be named before it has been registered.
	case NativeClassStep::Engine: return { EngineRows, std::size(EngineRows) };
	// PathNodeIterator hangs from Actor in EngineRows, and PawnPathNodeIterator from
	// PathNodeIterator, so the two rows belong together and after the engine step.
	case NativeClassStep::UPak: return { UPakRows, std::size(UPakRows) };
	// Covers the packages Engine and Emitter. Bases from outside the table, such as Mesh for
	// StaticMesh, ZoneInfo for DynamicZoneInfo and Light for DistantLightActor, are all in
	// EngineRows or CoreRows.
	case NativeClassStep::Unreal227: return { Unreal227Rows, std::size(Unreal227Rows) };
	// Rows from several packages in one table, since they share one condition. Order inside it is
	// not strictly base first: ToggleWindow names ButtonWindow, whose row follows a few lines
	// later. Bases are given without a package, so PlayerPawnExt of Extension refers to Engine's
	// PlayerPawn by the class name alone.
	case NativeClassStep::DeusEx: return { DeusExRows, std::size(DeusExRows) };
	// The only table chosen by the presence of a package file and not by the game or its version.
	// RMusic_Component builds on Actor from EngineRows, and RMusic_Player on RMusic_Component.
	case NativeClassStep::RMusicPlayer: return { RMusicPlayerRows, std::size(RMusicPlayerRows) };
	}
	// Reached only by a step value that has no case above, such as an integer cast to the enum.
	// The caller then gets a default view and not a null pointer to test. Leaving out a default
	// label lets a compiler warn when a new enum value has no case.
	return {};
}

// Registers the given rows in table order, with no test of game, version or installed files, so
// the caller answers for the choice. Bases are passed exactly as the table has them: Font always
// goes in under Object here, and the change for engine versions up to 220 is made only in
// RegisterGameNativeClasses. Rows are not collected or checked first; each goes straight to the
// registry, and an empty view registers nothing.
void RegisterNativeClassRows(NativeClasses& registry, ArrayView<const NativeClassRow> rows)
{
	// A null base marks a class without a parent, as with Object and Package. It is turned into a
	// default NameString, so that no NameString is built from a null pointer. For Field the call
	// receives the names Core, Field and Object together with the factory for UField; the object
	// itself is not created at this point.
	for (const NativeClassRow& row : rows)
		registry.Register(row.Package, row.Class, row.Base ? NameString(row.Base) : NameString(), row.Factory);
}

// Registers the native classes for one game, step by step, in the order of the list below. Core
// comes first and Engine before the game's own tables, so a step's bases from other tables have
// been handed over before it starts. With EngineVersion 436 and only IsDeusEx true, the steps
// taken are Core, Engine and DeusEx, plus RMusicPlayer if its file is present. Nothing is cleared
// beforehand, so a second call on the same registry passes its rows to Register again.
void RegisterGameNativeClasses(NativeClasses& registry, const GameLaunchInfo& info)
{
	// Asked once and used for two steps, so that AnyProperty and the later Unreal 227 tables are
	// always taken or left out together.
	bool unreal227 = IsUnreal227(info);
	// The order of the entries is the order of registration, so moving one changes which bases are
	// already known to the registry. Unreal227Core sits right after Core because it needs only
	// Property, while Unreal227 has to wait for Engine. The version limit is exclusive: 399 takes
	// the OldEngine rows and 400 does not. The conditions are independent, so several optional
	// steps can apply to one game. The false for RMusicPlayer is no decision; the loop replaces it
	// with a look at the disk.
	const std::pair<NativeClassStep, bool> steps[] = {
		{ NativeClassStep::Core, true },
		{ NativeClassStep::Unreal227Core, unreal227 },
		{ NativeClassStep::OldEngine, info.EngineVersion < 400 },
		{ NativeClassStep::Engine, true },
		{ NativeClassStep::UPak, IsUnreal(info) },
		{ NativeClassStep::Unreal227, unreal227 },
		{ NativeClassStep::DeusEx, IsDeusEx(info) },
		{ NativeClassStep::RMusicPlayer, false },
	};
	// Both names refer to the const pair in the list, so a step's outcome cannot be written back
	// to it. Steps do not influence each other: one that is left out does not stop those after it.
	for (const auto& [step, enabled] : steps)
	{
		// A copy that can be changed, since the pair is const. For RMusicPlayer the value from the
		// list is overwritten below. The root folder is tested for emptiness first: joining an
		// empty root with System and RMusicPlayer.u would give a relative path, and the look-up
		// would then depend on the process's working directory. A missing file gives false and the
		// step is left out. On a case-sensitive file system the folder and file names must match
		// this spelling.
		bool take = enabled;
		// Tested when the step is reached, like every condition.
		if (step == NativeClassStep::RMusicPlayer)
			take = !info.RootFolderText.empty() && std::filesystem::exists(std::filesystem::path(info.RootFolderText) / "System" / "RMusicPlayer.u");
		// Leaves the registry untouched for this step, so classes that do not belong to the
		// running game get no native entry from here.
		if (!take)
			continue;
		// Does the work of RegisterNativeClassRows in place, because one row may need a base other
		// than the one in its table and that function passes the rows on unchanged. The view is a
		// temporary, but the range-based loop keeps it alive until the last row.
		for (const NativeClassRow& row : GetNativeClassRows(step))
		{
			// Fonts were textures up to engine version 220.
			const char* base = row.Base;
			// The step is compared first, so names are compared only for rows of the Engine table.
			// strcmp is needed because the class name is a C string, and == would compare
			// addresses and not text. The limit is inclusive: version 220 gives Font the base
			// Texture, 221 leaves it at Object. Only the name of the base changes; package, class
			// name and the UFont factory stay as in the row. Texture's own row stands earlier in
			// the same table, so the replaced base has already been registered too.
			if (step == NativeClassStep::Engine && std::strcmp(row.Class, "Font") == 0 && info.EngineVersion <= 220)
				base = "Texture";
			// Uses the local base and not row.Base, or the change for Font would be lost. A null
			// base, found only in the Core step, becomes a default NameString as in
			// RegisterNativeClassRows; the two calls should be kept alike when the arguments of
			// Register change.
			registry.Register(row.Package, row.Class, base ? NameString(base) : NameString(), row.Factory);
		}
	}
}
