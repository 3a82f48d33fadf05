/*
 * Writes a small but complete game folder for tests: ini files, an executable stub, script
 * packages and maps. A table of classes and a table of objects drive the packages, and entries are
 * filtered by the games and options they belong to. The constructors fill the folder through
 * Build. WritePackages declares the classes in table order and afterwards fills in references to
 * classes that come later, while WriteMap runs a map's callbacks in a fixed order. References are
 * one-based export numbers, several of them computed before the export exists, so the order in
 * which exports are added matters throughout.
 */
#include "Support/MiniGame.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/PackageManager.h"
#include "Support/BspBuilder.h"
#include "Support/MapPackageBuilder.h"
#include "Support/BytecodeAssembler.h"
#include "Support/MiniGameConversationNatives.h"
#include "Support/MiniGameDemo.h"
#include "Support/MiniGameScripts.h"
#include "Support/MiniGameWindowNatives.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/UFunction.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/GC.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

namespace
{
	// The parameters of a native function: in, out and the return value.
	MiniGameProperty In(const std::string& kind, const std::string& name, const std::string& of = {})
	{
		// A property entry lists kind, name, held type, array dimension, flags and games. For the
		// Object and Class kinds, of names the class that is held; left empty, the property is
		// written with class reference 0.
		return { kind, name, of, 1, MiniGameParm };
	}
	MiniGameProperty Out(const std::string& kind, const std::string& name)
	{
		return { kind, name, {}, 1, MiniGameOutParm };
	}
	MiniGameProperty Optional(const std::string& kind, const std::string& name)
	{
		return { kind, name, {}, 1, MiniGameOptionalParm };
	}
	// The held type stays empty, so Returns("Object") declares a return value without a class:
	// HeldClassRef turns the empty path into 0.
	MiniGameProperty Returns(const std::string& kind)
	{
		return { kind, "ReturnValue", {}, 1, MiniGameReturnParm };
	}

	// Property flag for values that travel with a player from map to map. It goes in the flags
	// slot behind the array dimension, as in Health with dimension 1 and this flag.
	constexpr uint32_t Travel = 0x10000;

	// The begin-play events every actor class of the maps handles, then the class's own.
	std::vector<MiniGameNative> WithBeginPlay(std::vector<MiniGameNative> natives)
	{
		// The shared events have no native index, no parameters and no game restriction of their
		// own. Classes that derive from one that already has them, such as MiniViewer or
		// MiniSpawner, list just their own events without this helper.
		std::vector<MiniGameNative> all = { { "PreBeginPlay" }, { "BeginPlay" }, { "PostBeginPlay" }, { "SetInitialState" }, { "PostPostBeginPlay" } };
		all.insert(all.end(), natives.begin(), natives.end());
		return all;
	}
}

// Gives the class table that WritePackages walks. Its order is a rule: a base class of the same
// package has to stand before the classes derived from it, or ClassRef throws. Members may name
// classes of their package that come later, because WritePackages fills those references in
// afterwards. The vectors are function-local statics, so they are built at the first call and the
// returned reference stays valid afterwards.
const std::vector<MiniGameClass>& MiniGameClasses()
{
	// An entry lists package, class, base, members, games, natives, structs, states and, further
	// on, script functions. A native lists name, index, parameters, flags and games: { "AICanSee",
	// 705, {}, 0, MiniGameFor::DeusEx } is native 705 without declared parameters, written for
	// Deus Ex alone. Index 0 marks a native that is bound by name. A member that differs between
	// games appears once per form with opposite filters, as Touching does.
	static const std::vector<MiniGameClass> classes = {
		// The settings and device objects the engine creates, with their bases; the engine's own classes
		// (VeltrinClient, VeltrinRenderDevice, ...) are not in any game's files.
		{ "Engine", "Engine", "Core.Subsystem" },
		{ "Engine", "GameEngine", "Engine" },
		{ "Engine", "RenderDevice", "Core.Subsystem" },
		{ "Engine", "AudioSubsystem", "Core.Subsystem" },
		{ "Engine", "NetDriver", "Core.Subsystem" },
		{ "Engine", "Client", "Core.Object" },
		{ "Engine", "Player", "Core.Object", {
			{ "Object", "Actor", "PlayerPawn" }, { "Object", "Console", "Console" },
			{ "Float", "WindowsMouseX" }, { "Float", "WindowsMouseY" },
			{ "Bool", "bWindowsMouseAvailable" }, { "Bool", "bShowWindowsMouse" } } },
		{ "Engine", "Viewport", "Player" },
		{ "Engine", "Console", "Core.Object", { { "Object", "Viewport", "Viewport" }, { "Bool", "bNoDrawWorld" }, { "Float", "FrameX" },
			{ "Float", "FrameY" } } },
		{ "Engine", "Canvas", "Core.Object", { { "Object", "Viewport", "Viewport" }, { "Object", "Font" }, { "Float", "SpaceX" },
			{ "Float", "SpaceY" }, { "Float", "OrgX" }, { "Float", "OrgY" }, { "Float", "ClipX" }, { "Float", "ClipY" }, { "Float", "CurX" },
			{ "Float", "CurY" }, { "Float", "Z" }, { "Byte", "Style" }, { "Float", "CurYL" }, { "Color", "DrawColor" }, { "Bool", "bCenter" },
			{ "Bool", "bNoSmooth" }, { "Int", "SizeX" }, { "Int", "SizeY" }, { "Object", "SmallFont" }, { "Object", "MedFont" } } },
		{ "Engine", "Bitmap", "Core.Object", { { "Byte", "Format" }, { "Object", "Palette", "Palette" }, { "Byte", "UBits" }, { "Byte", "VBits" },
			{ "Int", "USize" }, { "Int", "VSize" }, { "Int", "UClamp" }, { "Int", "VClamp" } } },
		{ "Engine", "Texture", "Bitmap", { { "Bool", "bInvisible" }, { "Bool", "bMasked" }, { "Float", "DrawScale" },
			{ "Object", "AnimNext", "Texture" }, { "Object", "AnimCurrent", "Texture" }, { "Byte", "PrimeCount" }, { "Byte", "PrimeCurrent" },
			{ "Float", "MinFrameRate" }, { "Float", "MaxFrameRate" }, { "Float", "Accumulator" }, { "Bool", "bHasComp" },
			{ "Byte", "CompFormat" }, { "Object", "DetailTexture", "Texture" }, { "Object", "MacroTexture", "Texture" } } },
		{ "Engine", "Palette", "Core.Object" },
		{ "Engine", "Font", "Core.Object" },
		{ "Engine", "ScriptedTexture", "Texture", { { "Object", "NotifyActor" }, { "Object", "SourceTexture", "Texture" } } },
		{ "Engine", "Sound", "Core.Object" },
		{ "Engine", "Music", "Core.Object" },

		// The map's geometry: the level, the BSP model and the array objects of older maps, and meshes.
		{ "Engine", "Primitive", "Core.Object" },
		{ "Engine", "Model", "Primitive" },
		{ "Engine", "Mesh", "Primitive" },
		{ "Engine", "LodMesh", "Mesh" },
		{ "Engine", "LevelBase", "Core.Object" },
		{ "Engine", "Level", "LevelBase" },
		{ "Engine", "Polys", "Core.Object" },
		{ "Engine", "BspNodes", "Core.Object" },
		{ "Engine", "BspSurfs", "Core.Object" },
		{ "Engine", "Vectors", "Core.Object" },
		{ "Engine", "Verts", "Core.Object" },

		// The actors whose script properties the engine core reads.
		{ "Engine", "Actor", "Core.Object", {
			{ "Object", "Level", "LevelInfo" }, { "Object", "XLevel" }, { "Name", "Tag" }, { "Name", "Event" },
			{ "Bool", "bTicked" }, { "Bool", "bDeleteMe" }, { "Bool", "bHidden" },
			{ "Vector", "Location" }, { "Rotator", "Rotation" }, { "Object", "Skin", "Texture" },
			{ "Float", "CollisionRadius" }, { "Float", "CollisionHeight" },
			{ "Object", "Owner", "Actor" }, { "Object", "Base", "Actor" }, { "Byte", "Physics" }, { "Byte", "Role" }, { "Float", "LifeSpan" },
			{ "Bool", "bAlwaysTick" }, { "Bool", "bCollideActors" }, { "Bool", "bCollideWorld" }, { "Bool", "bBlockActors" },
			{ "Bool", "bBlockPlayers" }, { "Object", "Brush", "Model" }, { "Float", "DrawScale" }, { "Vector", "PrePivot" },
			{ "Bool", "bProjTarget" },
			// Spawning, destroying, bases, owners, touching, zones and bounds.
			{ "Bool", "bStatic" }, { "Bool", "bNoDelete" }, { "Bool", "bCollideWhenPlacing" },
			{ "Object", "Touching", "Actor", 4, 0, MiniGameFor::NotUT469 }, { "Array", "Touching", "Object:Actor", 1, 0, MiniGameFor::UT469 },
			{ "Byte", "StandingCount" }, { "Name", "AttachTag" }, { "Object", "PendingTouch", "Actor" },
			{ "Struct", "Region", "PointRegion" }, { "Object", "Instigator", "Pawn" }, { "Vector", "OldLocation" },
			{ "Byte", "DrawType" }, { "Object", "Texture", "Texture" }, { "Object", "Mesh", "Mesh" }, { "Object", "MultiSkins", "Texture", 8 },
			// What the scene renderer reads: the actor tests of its walk and the light list.
			{ "Bool", "bCorona" }, { "Bool", "bOnlyOwnerSee" }, { "Bool", "bOwnerNoSee" }, { "Byte", "LightType" }, { "Byte", "LightEffect" },
			{ "Byte", "LightBrightness" }, { "Byte", "LightHue" }, { "Byte", "LightSaturation" }, { "Byte", "LightRadius" },
			{ "Byte", "LightPeriod" }, { "Byte", "VolumeRadius" },
			// How the scene renderer draws the actor's sprite or mesh.
			{ "Byte", "Style" }, { "Float", "ScaleGlow" }, { "Byte", "Fatness" }, { "Byte", "AmbientGlow" }, { "Bool", "bUnlit" },
			{ "Bool", "bNoSmooth" }, { "Bool", "bSelected" }, { "Bool", "bMeshEnviroMap" }, { "Bool", "bMeshCurvy" }, { "Bool", "bAnimByOwner" },
			{ "Float", "BlendAnimFrame", {}, 4 },
			// What the lighting reads: light effects and colours, fog volumes and special lighting.
			{ "Byte", "LightPhase" }, { "Byte", "LightCone" }, { "Byte", "VolumeBrightness" }, { "Byte", "VolumeFog" }, { "Bool", "bSpecialLit" },
			// Sounds the actor plays and its ambient sound.
			{ "Object", "AmbientSound", "Sound" }, { "Byte", "SoundRadius" }, { "Byte", "SoundVolume" }, { "Byte", "SoundPitch" },
			{ "Float", "TransientSoundVolume" }, { "Float", "TransientSoundRadius" },
			// Ticking and moving: timers, latent waits, the animation a tick advances, physics and rotation.
			{ "Float", "TimerRate" }, { "Float", "TimerCounter" }, { "Bool", "bTimerLoop" }, { "Bool", "bInterpolating" },
			{ "Float", "DistanceFromPlayer" }, { "Name", "AnimSequence" }, { "Float", "AnimFrame" }, { "Float", "AnimRate" },
			{ "Float", "AnimLast" }, { "Float", "AnimMinRate" }, { "Float", "TweenRate" }, { "Bool", "bAnimLoop" }, { "Bool", "bAnimNotify" },
			{ "Name", "BlendAnimSequence", {}, 4 }, { "Vector", "Velocity" }, { "Vector", "Acceleration" }, { "Bool", "bMovable" },
			{ "Bool", "bJustTeleported" }, { "Bool", "bBounce" }, { "Rotator", "DesiredRotation" }, { "Rotator", "RotationRate" },
			{ "Bool", "bRotateToDesired" }, { "Bool", "bFixedRotationDir" }, { "Bool", "bTrailerPrePivot" }, { "Bool", "bTrailerSameRotation" },
			{ "Float", "Mass" }, { "Float", "Buoyancy" }, { "Float", "PhysRate" }, { "Float", "PhysAlpha" }, { "Object", "Target", "Actor" },
			// The names conversations know the actor by, and its own conversations.
			{ "Str", "BindName", {}, 1, 0, MiniGameFor::DeusEx }, { "Str", "BarkBindName", {}, 1, 0, MiniGameFor::DeusEx },
			{ "Object", "ConListItems", "Core.Object", 1, 0, MiniGameFor::DeusEx }, { "Bool", "bBlockSight", {}, 1, 0, MiniGameFor::DeusEx } },
			// The demo game's scripts spawn the player.
			MiniGameFor::EveryGame, { { "Spawn", 278, { In("Class", "SpawnClass", "Actor"), { "Object", "SpawnOwner", "Actor", 1, MiniGameOptionalParm },
				Optional("Name", "SpawnTag"), Optional("Vector", "SpawnLocation"), Optional("Rotator", "SpawnRotation"), Returns("Object") }, 0x1,
				MiniGameFor::Demo } },
			{ { "PointRegion", { { "Object", "Zone", "ZoneInfo" }, { "Int", "iLeaf" }, { "Byte", "ZoneNumber" } } } } },
		{ "Engine", "Info", "Actor" },
		{ "Engine", "ZoneInfo", "Info", { { "Float", "ZoneTimeDilation" }, { "Bool", "bWaterZone" },
			{ "Bool", "bPainZone" }, { "Bool", "bDestructive" }, { "Bool", "bNoInventory" }, { "Vector", "ZoneGravity" }, { "Vector", "ZoneVelocity" }, { "Name", "DamageType" },
			{ "Float", "ZoneGroundFriction" }, { "Float", "ZoneFluidFriction" }, { "Float", "ZoneTerminalVelocity" },
			{ "Float", "TexUPanSpeed" }, { "Float", "TexVPanSpeed" }, { "Object", "SkyZone", "SkyZoneInfo" },
			{ "Object", "EnvironmentMap", "Texture" }, { "Byte", "AmbientBrightness" }, { "Byte", "AmbientHue" }, { "Byte", "AmbientSaturation" },
			{ "Bool", "bFogZone" } } },
		{ "Engine", "SkyZoneInfo", "ZoneInfo" },
		// MainScale is a Scale struct in the games; its scale vector comes first, which is all the engine reads.
		{ "Engine", "Brush", "Actor", { { "Vector", "MainScale" } } },
		{ "Engine", "Mover", "Brush", { { "Byte", "KeyNum" }, { "Byte", "MoverGlideType" }, { "Vector", "KeyPos", {}, 8 },
			{ "Rotator", "KeyRot", {}, 8 }, { "Vector", "BasePos" }, { "Vector", "OldPos" }, { "Rotator", "BaseRot" }, { "Rotator", "OldRot" },
			{ "Byte", "BrushRaytraceKey" }, { "Bool", "bDynamicLightMover" } } },
		{ "Engine", "Keypoint", "Actor" },
		{ "Engine", "InterpolationPoint", "Keypoint", { { "Object", "Prev", "InterpolationPoint" }, { "Object", "Next", "InterpolationPoint" },
			{ "Float", "RateModifier" }, { "Float", "GameSpeedModifier" }, { "Float", "FovModifier" }, { "Float", "ScreenFlashScale" },
			{ "Vector", "ScreenFlashFog" }, { "Bool", "bSkipNextPath" } } },
		{ "Engine", "Light", "Actor" },
		{ "Engine", "LevelInfo", "ZoneInfo", {
			{ "Float", "TimeDilation" }, { "Float", "TimeSeconds" },
			{ "Int", "Year" }, { "Int", "Month" }, { "Int", "Day" }, { "Int", "DayOfWeek" },
			{ "Int", "Hour" }, { "Int", "Minute" }, { "Int", "Second" }, { "Int", "Millisecond" },
			{ "Bool", "bDropDetail" }, { "Bool", "bAggressiveLOD" }, { "Str", "Pauser" }, { "Str", "NextURL" },
			{ "Float", "NextSwitchCountdown" }, { "Bool", "bNextItems" }, { "Str", "ComputerName" },
			{ "Int", "HubStackLevel" }, { "Str", "EngineVersion" }, { "Str", "MinNetVersion" },
			{ "Bool", "bHighDetailMode" }, { "Byte", "NetMode" }, { "Object", "DefaultTexture", "Texture" },
			{ "Class", "DefaultGameType", "GameInfo" }, { "Object", "Game", "GameInfo" },
			{ "Bool", "bBegunPlay" }, { "Bool", "bStartup" }, { "Object", "SpawnNotify", "SpawnNotify" }, { "Bool", "bPlayersOnly" },
			{ "Object", "PawnList", "Pawn" }, { "Object", "NavigationPointList", "NavigationPoint" } } },
		{ "Engine", "GameInfo", "Info", { { "Int", "Difficulty" }, { "Bool", "bTeamGame" } }, MiniGameFor::EveryGame,
			{ { "GetNetworkNumber" }, { "ParseKillMessage" } }, {}, {}, GameInfoOptionFunctions() },
		{ "Engine", "ReplicationInfo", "Info" },
		{ "Engine", "PlayerReplicationInfo", "ReplicationInfo", { { "Object", "PlayerZone", "ZoneInfo" }, { "Str", "PlayerName" },
			{ "Byte", "Team" } } },
		{ "Engine", "Pawn", "Actor", { { "Object", "PlayerReplicationInfo", "PlayerReplicationInfo" }, { "Float", "FovAngle" }, { "Bool", "bIsPlayer" },
			{ "Struct", "FootRegion", "Actor.PointRegion" }, { "Struct", "HeadRegion", "Actor.PointRegion" }, { "Float", "EyeHeight" },
			{ "Float", "PainTime" }, { "Float", "UnderWaterTime" }, { "Rotator", "ViewRotation" }, { "Object", "nextPawn", "Pawn" },
			{ "Float", "BaseEyeHeight" }, { "Bool", "bBehindView" }, { "Object", "Weapon", "Inventory" },
			// What the pawn physics modes read.
			{ "Float", "AccelRate" }, { "Float", "AirControl" }, { "Float", "AirSpeed" }, { "Float", "DesiredSpeed" },
			{ "Float", "GroundSpeed" }, { "Float", "WaterSpeed" }, { "Float", "MaxStepHeight" }, { "Bool", "bCanJump" },
			{ "Bool", "bIsWalking" },
			// The pawn's AI clock, its movement commands, senses and noise slots.
			{ "Int", "Health", {}, 1, Travel }, { "Float", "MoveTimer" }, { "Bool", "bViewTarget" }, { "Bool", "bAdvancedTactics" },
			{ "Float", "SpeechTime" }, { "Float", "SightCounter" }, { "Object", "Enemy", "Pawn" }, { "Vector", "LastSeenPos" },
			{ "Vector", "LastSeeingPos" }, { "Float", "LastSeenTime" }, { "Object", "Weapon", "Weapon" }, { "Vector", "Destination" },
			{ "Vector", "Focus" }, { "Object", "MoveTarget", "Actor" }, { "Object", "FaceTarget", "Actor" }, { "Float", "MaxDesiredSpeed" },
			{ "Bool", "bReducedSpeed" }, { "Float", "JumpZ" }, { "Bool", "bFromWall" }, { "Float", "SightRadius" },
			{ "Float", "PeripheralVision" }, { "Byte", "SightCheckType" }, { "Float", "HearingThreshold" }, { "Float", "Alertness" },
			{ "Float", "Stimulus" }, { "Vector", "noise1spot" }, { "Float", "noise1time" }, { "Float", "noise1loudness" },
			{ "Vector", "noise2spot" }, { "Float", "noise2time" }, { "Float", "noise2loudness" },
			{ "Name", "Alliance", {}, 1, 0, MiniGameFor::DeusEx }, { "Int", "KillCount", {}, 1, 0, MiniGameFor::DeusEx },
			// The talk state that the audio subsystem keeps for the lip-sync scripts.
			{ "Bool", "bIsSpeaking", {}, 1, 0, MiniGameFor::DeusEx }, { "Bool", "bWasSpeaking", {}, 1, 0, MiniGameFor::DeusEx },
			{ "Str", "lastPhoneme", {}, 1, 0, MiniGameFor::DeusEx }, { "Str", "nextPhoneme", {}, 1, 0, MiniGameFor::DeusEx },
			// What reachability and route finding read and write.
			{ "Bool", "bCanSwim" }, { "Bool", "bCanDoSpecial" }, { "Name", "ReducedDamageType" }, { "Object", "RouteCache", "Actor", 16 },
			{ "Object", "SpecialGoal", "Actor" } },
			// The natives of the games' Pawn, by name and index; their parameters are left out.
			MiniGameFor::EveryGame, {
			{ "AddPawn", 529 }, { "AIPickRandomDestination", 709 }, { "CanSee", 533 }, { "CheckValidSkinPackage" }, { "ClearPaths", 522 },
			{ "ClientHearSound" }, { "EAdjustJump", 523 }, { "FindBestInventoryPath", 540 }, { "FindPathTo", 518 }, { "FindPathToward", 517 },
			{ "FindRandomDest", 525 }, { "FindStairRotation", 524 }, { "LineOfSightTo", 514 }, { "MoveTo", 500 }, { "MoveToward", 502 },
			{ "PickAnyTarget", 534 }, { "PickTarget", 531 }, { "PickWallAdjust", 526 }, { "RemovePawn", 530 }, { "StopWaiting" },
			{ "StrafeFacing", 506 }, { "StrafeTo", 504 }, { "TurnTo", 508 }, { "TurnToward", 510 }, { "WaitForLanding", 527 },
			{ "actorReachable", 520 }, { "pointReachable", 521 },
			{ "AICanHear", 706, {}, 0, MiniGameFor::DeusEx }, { "AICanSee", 705, {}, 0, MiniGameFor::DeusEx },
			{ "AICanSmell", 707, {}, 0, MiniGameFor::DeusEx }, { "AIDirectionReachable", 708, {}, 0, MiniGameFor::DeusEx },
			{ "ComputePathnodeDistances", 1020, {}, 0, MiniGameFor::DeusEx }, { "ReachablePathnodes", 1004, {}, 0, MiniGameFor::DeusEx } } },
		{ "Engine", "PlayerPawn", "Pawn", { { "Object", "Player", "Player" }, { "Object", "Song", "Music" }, { "Byte", "SongSection" },
			{ "Float", "DesiredFlashScale" }, { "Vector", "DesiredFlashFog" }, { "Vector", "FlashScale" }, { "Vector", "FlashFog" },
			// The input axes a tick clears and the player settings of the user ini.
			{ "Float", "aForward" }, { "Float", "aTurn" }, { "Float", "aLookUp" }, { "Float", "aStrafe" }, { "Bool", "bInvertMouse" }, { "Float", "MouseSensitivity" },
			{ "Float", "DodgeClickTime" }, { "Float", "Bob" }, { "Float", "MyAutoAim" }, { "Float", "Handedness" }, { "Bool", "bLookUpStairs" },
			{ "Bool", "bSnapToLevel" }, { "Bool", "bAlwaysMouseLook" }, { "Bool", "bKeyboardLook" }, { "Bool", "bMaxMouseSmoothing" },
			{ "Bool", "bNoFlash" }, { "Bool", "bNoVoices" }, { "Bool", "bMessageBeep" }, { "Float", "MouseSmoothThreshold" },
			{ "Str", "ngWorldSecret" }, { "Float", "DefaultFOV" },
			// The heads-up display a player's PostRender draws through.
			{ "Object", "myHUD", "HUD" }, { "Class", "HUDType", "HUD" } } },
		{ "Engine", "Camera", "PlayerPawn" },

		// The classes of the natives that need no level, with the properties and native functions those read.
		{ "Engine", "Decoration", "Actor", { { "Bool", "bPushable" }, { "Bool", "bBobbing" } } },
		{ "Engine", "Decal", "Actor", { { "Float", "LastRenderedTime" } }, MiniGameFor::EveryGame,
			{ { "AttachDecal", 0, { In("Float", "TraceDistance"), Optional("Vector", "DecalDir"), Returns("Object") } }, { "DetachDecal" } } },
		{ "Engine", "Carcass", "Decoration" },
		{ "Engine", "Inventory", "Actor", { { "Object", "myMarker", "InventorySpot" }, { "Object", "ThirdPersonMesh", "Mesh" },
			{ "Float", "ThirdPersonScale" } } },
		{ "Engine", "Weapon", "Inventory" },
		{ "Engine", "Projectile", "Actor", { { "Float", "MaxSpeed" } } },
		// The trace of a ChallengeHUD (Botpack's in the games) also stops at zone infos; only the class's name counts.
		{ "Engine", "HUD", "Actor" },
		{ "Engine", "ChallengeHUD", "HUD" },
		{ "Engine", "SpawnNotify", "Actor", { { "Class", "ActorClass", "Actor" }, { "Object", "Next", "SpawnNotify" } } },
		{ "Engine", "WarpZoneInfo", "ZoneInfo", { { "Coords", "WarpCoords" }, { "Object", "OtherSideActor", "WarpZoneInfo" } }, MiniGameFor::EveryGame, { { "Warp", 314 }, { "UnWarp", 315 } } },
		{ "Engine", "NavigationPoint", "Actor", { { "Int", "upstreamPaths", {}, 16 }, { "Int", "Paths", {}, 16 }, { "Int", "PrunedPaths", {}, 16 },
			{ "Object", "nextNavigationPoint", "NavigationPoint" }, { "Bool", "bEndPoint" }, { "Bool", "bPlayerOnly" }, { "Bool", "bSpecialCost" },
			{ "Int", "ExtraCost" }, { "Int", "cost" } }, MiniGameFor::EveryGame, { { "describeSpec", 519 } } },
		{ "Engine", "InventorySpot", "NavigationPoint", { { "Object", "markedItem", "Inventory" } } },
		{ "Engine", "PathNode", "NavigationPoint" },
		{ "Engine", "PlayerStart", "NavigationPoint" },
		{ "Engine", "StatLog", "Info", {}, MiniGameFor::EveryGame, {
			{ "BatchLocal" }, { "BrowseRelativeLocalURL" }, { "ExecuteLocalLogBatcher" }, { "ExecuteSilentLogBatcher" },
			{ "ExecuteWorldLogBatcher" }, { "GetGMTRef" }, { "GetMapFileName" }, { "GetPlayerChecksum" }, { "InitialCheck" },
			{ "LogMutator" } } },
		{ "Engine", "StatLogFile", "StatLog", {}, MiniGameFor::EveryGame, {
			{ "CloseLog" }, { "FileFlush" }, { "FileLog" }, { "GetChecksum" }, { "OpenLog" }, { "Watermark" } } },
		{ "Engine", "Commandlet", "Core.Object", {}, MiniGameFor::EveryGame, { { "Main" } } },
		{ "UPak", "PathNodeIterator", "Engine.Actor", { { "Int", "NodeIndex" } }, MiniGameFor::Unreal, {
			{ "BuildPath" }, { "CheckUPak" }, { "GetFirst" }, { "GetPrevious" }, { "GetCurrent" }, { "GetNext" }, { "GetLast" },
			{ "GetLastVisible" } } },
		{ "UPak", "PawnPathNodeIterator", "PathNodeIterator", { { "Object", "Pawn", "Engine.Pawn" } }, MiniGameFor::Unreal, { { "SetPawn" } } },
		// The procedural textures of package Fire; a water texture's Drops are 256 records of 8 bytes.
		{ "Fire", "FractalTexture", "Engine.Texture" },
		{ "Fire", "FireTexture", "FractalTexture", { { "Byte", "RenderHeat" }, { "Bool", "bRising" }, { "Int", "SparksLimit" } } },
		{ "Fire", "IceTexture", "FractalTexture", { { "Object", "SourceTexture", "Engine.Texture" } } },
		{ "Fire", "WaterTexture", "FractalTexture", { { "Byte", "Drops", {}, 2048 }, { "Int", "NumDrops" } } },
		{ "Fire", "WaveTexture", "WaterTexture" },
		{ "Fire", "WetTexture", "WaterTexture", { { "Object", "SourceTexture", "Engine.Texture" } } },
		// The music player package with its natives, which a level's scripts call by name.
		{ "RMusicPlayer", "RMusic_Component", "Engine.Actor", {}, MiniGameFor::MusicPlayer },
		{ "RMusicPlayer", "RMusic_Player", "RMusic_Component", { { "Int", "RMusic_Volume" }, { "Str", "RMusic_Directory" } }, MiniGameFor::MusicPlayer,
			{ { "RMusic_Startup", 0, { Returns("Bool") } }, { "RMusic_LoadPlugin", 0, { In("Str", "Plugin"), Returns("Bool") } },
				{ "RMusic_UnloadPlugin", 0, { In("Str", "Plugin") } },
				{ "RMusic_SetDSPParam", 0, { In("Str", "Effect"), In("Int", "Param"), In("Float", "Value") } }, { "RMusic_Update" },
				{ "RMusic_Play", 0, { In("Str", "FileName"), In("Bool", "bLoop"), Returns("Bool") } }, { "RMusic_Pause", 0, { In("Bool", "bPause") } },
				{ "RMusic_IsPlaying", 0, { Returns("Bool") } }, { "RMusic_SetCfgVolume" }, { "RMusic_SetVolume", 0, { In("Int", "Volume") } },
				{ "RMusic_IncVolume" }, { "RMusic_DecVolume" }, { "RMusic_GetVolume", 0, { Returns("Int") } }, { "RMusic_Stop" }, { "RMusic_Close" },
				{ "RMusic_GetTotalTime", 0, { Returns("Int") } }, { "RMusic_GetCurrentTime", 0, { Returns("Int") } } } },

		// The game the maps play: every event handler is a native bound by name (Support/MiniGameEvents.h).
		{ "MiniGame", "MiniGameInfo", "Engine.GameInfo", {}, MiniGameFor::Maps, WithBeginPlay({
			{ "InitGame", 0, { In("Str", "Options"), Out("Str", "Error") } },
			{ "DetailChange" },
			{ "PreLogin", 0, { In("Str", "Options"), Out("Str", "Error"), Out("Str", "FailCode") } },
			{ "Login", 0, { In("Str", "Portal"), In("Str", "Options"), Out("Str", "Error"), In("Class", "SpawnClass", "Engine.PlayerPawn"),
				Returns("Object") } },
			{ "AcceptInventory", 0, { In("Object", "NewPlayer", "Engine.Pawn") } },
			{ "PostLogin", 0, { In("Object", "NewPlayer", "Engine.PlayerPawn") } } }) },
		// A travelling object that is no actor.
		{ "MiniGame", "MiniNote", "Core.Object", { { "Str", "Text", {}, 1, Travel }, { "Object", "Item", "Engine.Inventory", 1, Travel },
			{ "Int", "Counts", {}, 2, Travel } }, MiniGameFor::Maps },
		// The player also holds input: buttons (a bool and, as the games declare theirs, a byte), axes, and exec
		// functions that record their calls (Support/MiniGameEvents.h).
		{ "MiniGame", "MiniPlayer", "Engine.PlayerPawn", { { "Object", "Inventory", "Engine.Inventory" },
			{ "Object", "Notes", "MiniNote", 2, Travel }, { "Bool", "bFire" }, { "Bool", "bZoom" }, { "Bool", "bRun" },
			{ "Bool", "bLook" }, { "Bool", "bDuck" }, { "Bool", "bStrafe" }, { "Bool", "bSnapLevel" }, { "Bool", "bFreeLook" }, { "Bool", "bExtra0" },
			{ "Bool", "bExtra1" }, { "Byte", "bAltFire" }, { "Float", "aBaseX" }, { "Float", "aBaseY" }, { "Float", "aMouseX" }, { "Float", "aMouseY" } },
			MiniGameFor::Maps, WithBeginPlay({ { "Possess" }, { "TravelPreAccept" }, { "TravelPostAccept" },
				{ "Jump", 0, {}, MiniGameExec }, { "Fire", 0, {}, MiniGameExec },
				{ "MiniSay", 0, { In("Str", "Text"), In("Int", "Count") }, MiniGameExec },
				{ "MiniTypes", 0, { In("Bool", "Flag"), In("Byte", "Small"), In("Float", "Real"), In("Name", "Label"), Optional("Int", "Extra") },
					MiniGameExec },
				{ "MiniAim", 0, { Optional("Vector", "Dir") }, MiniGameExec }, { "MiniTurn", 0, { Optional("Rotator", "Turn") }, MiniGameExec },
				{ "MiniBoth", 0, {}, MiniGameExec }, { "MiniHidden" },
				// The games' own forms: a last text takes the rest of the line; classes and objects by name.
				{ "Say", 0, { In("Str", "Msg") }, MiniGameExec }, { "KillAll", 0, { In("Class", "aClass", "Engine.Actor") }, MiniGameExec },
				{ "ViewClass", 0, { In("Class", "aClass", "Engine.Actor"), Optional("Bool", "bQuiet") }, MiniGameExec },
				{ "MiniPick", 0, { In("Object", "Target", "Engine.Actor"), In("Str", "Note") }, MiniGameExec },
				{ "PostRender", 0, { In("Object", "Canvas", "Engine.Canvas") } } }) },
		// Players whose script computes the camera: one with the parameters the engine binds, one without.
		{ "MiniGame", "MiniViewer", "MiniPlayer", {}, MiniGameFor::Maps,
			{ { "PlayerCalcView", 0, { Out("Object", "ViewActor"), Out("Vector", "CameraLocation"), Out("Rotator", "CameraRotation") } } } },
		{ "MiniGame", "MiniOddViewer", "MiniPlayer", {}, MiniGameFor::Maps,
			{ { "PlayerCalcView", 0, { Out("Object", "ViewActor"), Out("Rotator", "CameraRotation"), Out("Vector", "CameraLocation") } } } },
		{ "MiniGame", "MiniItem", "Engine.Inventory", { { "Int", "Charge", {}, 1, Travel }, { "Object", "Inventory", "Engine.Inventory" } },
			MiniGameFor::Maps, WithBeginPlay({ { "TravelPreAccept" }, { "TravelPostAccept" } }) },
		{ "MiniGame", "MiniActor", "Engine.Actor", {}, MiniGameFor::Maps, WithBeginPlay({}) },
		{ "MiniGame", "MiniSpawner", "MiniActor", {}, MiniGameFor::Maps },
		{ "MiniGame", "MiniSpark", "MiniActor", {}, MiniGameFor::Maps },
		// The heads-up display of a player whose Login options name it (?HUD=MiniGame.MiniHUD): an icon and a
		// line of text from package MiniHUD (Support/MiniGameEvents.h).
		{ "MiniGame", "MiniHUD", "Engine.HUD", {}, MiniGameFor::Maps, { { "PostRender", 0, { In("Object", "Canvas", "Engine.Canvas") } } } },
		// A console that sees key events and typed keys, has exec functions of its own and a state Typing.
		{ "MiniGame", "MiniConsole", "Engine.Console", {}, MiniGameFor::Maps, {
			{ "KeyEvent", 0, { In("Byte", "Key"), In("Byte", "Action"), In("Float", "Delta"), Returns("Bool") } },
			{ "KeyType", 0, { In("Byte", "Key") } }, { "MiniBoth", 0, {}, MiniGameExec }, { "MiniHidden", 0, {}, MiniGameExec } }, {},
			{ "Typing" } },

		// Deus Ex: the graphics context, the player's flags, the save information and the conversations.
		{ "Extension", "ExtensionObject", "Core.Object", {}, MiniGameFor::DeusEx,
			{ { "StringToName", 1024, { In("Str", "Text"), Returns("Name") } } } },
		{ "Extension", "GC", "ExtensionObject", { { "Object", "Canvas", "Engine.Canvas" }, { "Byte", "HAlign" }, { "Int", "PolyFlags" },
			{ "Byte", "Style" }, { "Color", "TextColor" }, { "Byte", "VAlign" }, { "Bool", "bDrawEnabled" }, { "Bool", "bMasked" },
			{ "Bool", "bModulated" }, { "Bool", "bSmoothed" }, { "Bool", "bTextTranslucent" }, { "Bool", "bTranslucent" }, { "Bool", "bWordWrap" },
			{ "Float", "baselineOffset" }, { "Object", "boldFont" }, { "Object", "normalFont" }, { "Int", "textPolyFlags" },
			{ "Float", "textVSpacing" }, { "Color", "tileColor" }, { "Float", "underlineHeight" }, { "Bool", "bFree" },
			{ "Bool", "bParseMetachars" }, { "Int", "gcCount" }, { "Object", "gcFree" }, { "Object", "gcOwner" }, { "Object", "gcStack" },
			{ "Float", "hMultiplier" }, { "Float", "vMultiplier" }, { "Object", "underlineTexture", "Engine.Texture" } }, MiniGameFor::DeusEx,
			GCKitNatives() },
		{ "Extension", "FlagBase", "ExtensionObject", { { "Int", "defaultFlagExpiration" }, { "Object", "hashTable", "Flag", 64 } },
			MiniGameFor::DeusEx, {
			{ "SetBool", 1100, { In("Name", "FlagName"), In("Bool", "NewValue"), Optional("Bool", "bAdd"), Optional("Int", "expiration"), Returns("Bool") } },
			{ "SetByte", 1101, { In("Name", "FlagName"), In("Byte", "NewValue"), Optional("Bool", "bAdd"), Optional("Int", "expiration"), Returns("Bool") } },
			{ "SetInt", 1102, { In("Name", "FlagName"), In("Int", "NewValue"), Optional("Bool", "bAdd"), Optional("Int", "expiration"), Returns("Bool") } },
			{ "SetFloat", 1103, { In("Name", "FlagName"), In("Float", "NewValue"), Optional("Bool", "bAdd"), Optional("Int", "expiration"), Returns("Bool") } },
			{ "SetName", 1104, { In("Name", "FlagName"), In("Name", "NewValue"), Optional("Bool", "bAdd"), Optional("Int", "expiration"), Returns("Bool") } },
			{ "SetVector", 1105, { In("Name", "FlagName"), In("Vector", "NewValue"), Optional("Bool", "bAdd"), Optional("Int", "expiration"), Returns("Bool") } },
			{ "SetRotator", 1106, { In("Name", "FlagName"), In("Rotator", "NewValue"), Optional("Bool", "bAdd"), Optional("Int", "expiration"), Returns("Bool") } },
			{ "GetBool", 1110, { In("Name", "FlagName"), Returns("Bool") } },
			{ "GetByte", 1111, { In("Name", "FlagName"), Returns("Byte") } },
			{ "GetInt", 1112, { In("Name", "FlagName"), Returns("Int") } },
			{ "GetFloat", 1113, { In("Name", "FlagName"), Returns("Float") } },
			{ "GetName", 1114, { In("Name", "FlagName"), Returns("Name") } },
			{ "GetVector", 1115, { In("Name", "FlagName"), Returns("Vector") } },
			{ "GetRotator", 1116, { In("Name", "FlagName"), Returns("Rotator") } },
			{ "CheckFlag", 1120, { In("Name", "FlagName"), In("Byte", "FlagType"), Returns("Bool") } },
			{ "DeleteFlag", 1121, { In("Name", "FlagName"), In("Byte", "FlagType"), Returns("Bool") } },
			{ "SetExpiration", 1122, { In("Name", "FlagName"), In("Byte", "FlagType"), In("Int", "newExpiration") } },
			{ "GetExpiration", 1123, { In("Name", "FlagName"), In("Byte", "FlagType"), Returns("Int") } },
			{ "DeleteExpiredFlags", 1124, { In("Int", "criteria") } },
			{ "SetDefaultExpiration", 1125, { In("Int", "newDefaultExpiration") } },
			{ "CreateIterator", 1126, { Optional("Byte", "FlagType"), Returns("Int") } },
			{ "GetNextFlagName", 1127, { In("Int", "iterator"), Out("Name", "FlagName"), Returns("Bool") } },
			{ "GetNextFlag", 1128, { In("Int", "iterator"), Out("Name", "FlagName"), Out("Byte", "FlagType"), Returns("Bool") } },
			{ "DestroyIterator", 1129, { In("Int", "iterator") } },
			{ "DeleteAllFlags", 1130 },
		} },
		{ "Extension", "PlayerPawnExt", "Engine.PlayerPawn", {
			{ "Object", "FlagBase", "FlagBase" }, { "Object", "RootWindow" }, { "Struct", "actorList", "ActorRef", 32 }, { "Int", "actorCount" } },
			MiniGameFor::DeusEx, PlayerPawnExtKitNatives(), { { "ActorRef", { { "Object", "Actor", "Engine.Actor" }, { "Int", "refCount" } } } } },
		{ "DeusEx", "DeusExLevelInfo", "Engine.Info", { { "Int", "missionNumber" }, { "Str", "MissionLocation" } }, MiniGameFor::DeusEx },
		{ "DeusEx", "DeusExSaveInfo", "Core.Object", {
			{ "Int", "DirectoryIndex" }, { "Str", "Description" }, { "Str", "MissionLocation" }, { "Str", "MapName" },
			{ "Int", "Year" }, { "Int", "Month" }, { "Int", "Day" }, { "Int", "Hour" }, { "Int", "Minute" }, { "Int", "Second" },
			{ "Object", "Snapshot", "Engine.Texture" }, { "Int", "saveCount" }, { "Float", "saveTime" }, { "Bool", "bCheatsEnabled" } },
			MiniGameFor::DeusEx, { { "UpdateTimeStamp", 3075 } } },
		{ "ConSys", "ConObject", "Core.Object", {}, MiniGameFor::DeusEx },
		{ "ConSys", "ConItem", "ConObject", { { "Object", "ConObject", "ConObject" }, { "Object", "Next", "ConItem" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConversationList", "ConObject", { { "Int", "missionNumber" }, { "Object", "conversations", "ConItem" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConversationMissionList", "ConObject", { { "Object", "missions", "ConItem" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConEvent", "ConObject", { { "Byte", "eventType" }, { "Object", "nextEvent", "ConEvent" } }, MiniGameFor::DeusEx,
			ConEventKitNatives() },
		{ "ConSys", "Conversation", "ConObject", { { "Object", "eventList", "ConEvent" }, { "Str", "audioPackageName" }, { "Str", "conOwnerName" },
			{ "Bool", "bFirstPerson" } }, MiniGameFor::DeusEx, ConversationKitNatives() },
		{ "ConSys", "ConEventTransferObject", "ConEvent", { { "Str", "ObjectName" }, { "Class", "giveObject", "Engine.Inventory" },
			{ "Str", "fromName" }, { "Object", "fromActor", "Engine.Actor" }, { "Str", "toName" }, { "Object", "toActor", "Engine.Actor" } },
			MiniGameFor::DeusEx },
		// The other event kinds that name actors, and the objects the conversation natives make.
		{ "ConSys", "ConEventSpeech", "ConEvent", { { "Str", "speakerName" }, { "Object", "speaker", "Engine.Actor" }, { "Str", "speakingToName" },
			{ "Object", "speakingTo", "Engine.Actor" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConEventMoveCamera", "ConEvent", { { "Str", "cameraActorName" }, { "Object", "cameraActor", "Engine.Actor" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConEventAnimation", "ConEvent", { { "Str", "eventOwnerName" }, { "Object", "eventOwner", "Engine.Actor" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConEventTrade", "ConEvent", { { "Str", "eventOwnerName" }, { "Object", "eventOwner", "Engine.Actor" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConEventJump", "ConEvent", {}, MiniGameFor::DeusEx },
		{ "ConSys", "ConEventRandomLabel", "ConEvent", { { "Bool", "bCycleEvents" }, { "Bool", "bCycleOnce" }, { "Bool", "bCycleRandom" },
			{ "Bool", "bLabelsCycled" }, { "Int", "cycleIndex" } }, MiniGameFor::DeusEx, ConEventRandomLabelKitNatives() },
		{ "ConSys", "ConFlagRef", "ConObject", { { "Name", "FlagName" }, { "Bool", "Value" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConCamera", "ConObject", {}, MiniGameFor::DeusEx },
		{ "ConSys", "ConListItem", "ConObject", { { "Object", "con", "Conversation" }, { "Object", "Next", "ConListItem" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConHistory", "ConObject", { { "Str", "conOwnerName" } }, MiniGameFor::DeusEx },
		{ "ConSys", "ConHistoryEvent", "ConObject", {}, MiniGameFor::DeusEx },
		{ "ConSys", "ConAudioList", "ConObject", {}, MiniGameFor::DeusEx },
		{ "ConSys", "ConEventCheckObject", "ConEvent", { { "Str", "ObjectName" }, { "Class", "checkObject", "Engine.Inventory" } }, MiniGameFor::DeusEx },

		// The Deus Ex fixture kit: the native classes of the Deus Ex packages on their bases, and the classes
		// of the natives that need no native class. Each native issue adds its classes' properties and natives.
		{ "Extension", "Flag", "ExtensionObject", {
			{ "Object", "FlagBase", "FlagBase" }, { "Name", "FlagName" }, { "Int", "expiration" }, { "Int", "flagHash" },
			{ "Byte", "flagType" }, { "Object", "nextFlag" } }, MiniGameFor::DeusEx },
		{ "Extension", "FlagBool", "Flag", { { "Bool", "bValue" } }, MiniGameFor::DeusEx },
		{ "Extension", "FlagByte", "Flag", { { "Byte", "byteValue" } }, MiniGameFor::DeusEx },
		{ "Extension", "FlagFloat", "Flag", { { "Float", "floatValue" } }, MiniGameFor::DeusEx },
		{ "Extension", "FlagInt", "Flag", { { "Int", "intValue" } }, MiniGameFor::DeusEx },
		{ "Extension", "FlagName", "Flag", { { "Name", "nameValue" } }, MiniGameFor::DeusEx },
		{ "Extension", "FlagRotator", "Flag", { { "Rotator", "rotatorValue" } }, MiniGameFor::DeusEx },
		{ "Extension", "FlagVector", "Flag", { { "Vector", "vectorValue" } }, MiniGameFor::DeusEx },
		{ "Extension", "ExtString", "Core.Object", { { "Str", "Text" }, { "Int", "speechPage" } }, MiniGameFor::DeusEx, {
			{ "SetText", 1140, { In("Str", "NewText") } }, { "AppendText", 1141, { In("Str", "NewText") } },
			{ "GetText", 1142, { Returns("Str") } }, { "GetTextLength", 1143, { Returns("Int") } },
			{ "GetTextPart", 1144, { In("Int", "StartPos"), In("Int", "Count"), Out("Str", "TextPart"), Returns("Int") } },
			{ "GetFirstTextPart", 1145, { Out("Str", "TextPart"), Returns("Int") } },
			{ "GetNextTextPart", 1146, { Out("Str", "TextPart"), Returns("Int") } } } },
		// The window tree: the Window properties that native code reads, and the window classes.
		{ "Extension", "Window", "ExtensionObject", {
			{ "Object", "Background", "Engine.Texture" }, { "Float", "Height" }, { "Float", "SoundVolume" }, { "Color", "TextColor" },
			{ "Float", "Width" }, { "Float", "X" }, { "Float", "Y" }, { "Int", "acceleratorKey" }, { "Bool", "bConfigured" },
			{ "Bool", "bDrawRawBackground" }, { "Bool", "bIsSelectable" }, { "Bool", "bIsSensitive" }, { "Bool", "bIsVisible" },
			{ "Bool", "bNeedsReconfigure" }, { "Bool", "bSmoothBackground" }, { "Bool", "bSpecialText" }, { "Bool", "bStretchBackground" },
			{ "Bool", "bTextTranslucent" }, { "Bool", "bTickEnabled" }, { "Byte", "backgroundStyle" }, { "Object", "boldFont" },
			{ "Object", "clientObject", "Core.Object" }, { "Object", "defaultCursor", "Engine.Texture" }, { "Color", "defaultCursorColor" },
			{ "Object", "defaultCursorShadow", "Engine.Texture" }, { "Float", "defaultHotX" }, { "Float", "defaultHotY" },
			{ "Object", "firstChild" }, { "Object", "focusSound", "Engine.Sound" }, { "Float", "hMargin0" }, { "Float", "hMargin1" },
			{ "Float", "hardcodedHeight" }, { "Float", "hardcodedWidth" }, { "Object", "invisibleSound", "Engine.Sound" },
			{ "Object", "lastChild" }, { "Float", "lastQueryHeight" }, { "Float", "lastQueryWidth" }, { "Object", "nextSibling" },
			{ "Object", "normalFont" }, { "Object", "parentOwner" }, { "Object", "prevSibling" }, { "Float", "textVSpacing" },
			{ "Color", "tileColor" }, { "Object", "unfocusSound", "Engine.Sound" }, { "Float", "vMargin0" }, { "Float", "vMargin1" },
			{ "Object", "visibleSound", "Engine.Sound" }, { "Byte", "winHAlign" }, { "Byte", "winVAlign" } }, MiniGameFor::DeusEx,
			WindowKitNatives() },
		{ "Extension", "TabGroupWindow", "Window", { { "Bool", "bSizeChildrenToParent" }, { "Bool", "bSizeParentToChildren" } },
			MiniGameFor::DeusEx },
		{ "Extension", "ModalWindow", "TabGroupWindow", { { "Object", "preferredFocus", "Window" }, { "Bool", "bDirtyAccelerators" },
			{ "Byte", "focusMode" } }, MiniGameFor::DeusEx, ModalWindowKitNatives() },
		{ "Extension", "RootWindow", "ModalWindow", {
			{ "Object", "FocusWindow", "Window" }, { "Float", "MouseX" }, { "Float", "MouseY" }, { "Bool", "bCursorVisible" },
			{ "Object", "grabbedWindow", "Window" }, { "Object", "lastButtonWindow", "Window" }, { "Object", "lastMouseWindow", "Window" },
			{ "Object", "parentPawn", "Engine.PlayerPawn" }, { "Float", "prevMouseX" }, { "Float", "prevMouseY" }, { "Float", "renderX" },
			{ "Float", "renderY" }, { "Float", "renderWidth" }, { "Float", "renderHeight" }, { "Bool", "bRender" }, { "Bool", "bPositionalSound" },
			{ "Bool", "bStretchRawBackground" }, { "Object", "rawBackground", "Engine.Texture" }, { "Color", "rawColor" },
			{ "Float", "rawBackgroundWidth" }, { "Float", "rawBackgroundHeight" }, { "Object", "defaultEditCursor", "Engine.Texture" },
			{ "Object", "DefaultMoveCursor", "Engine.Texture" }, { "Object", "defaultHorizontalMoveCursor", "Engine.Texture" },
			{ "Object", "defaultVerticalMoveCursor", "Engine.Texture" }, { "Object", "defaultTopLeftMoveCursor", "Engine.Texture" },
			{ "Object", "defaultTopRightMoveCursor", "Engine.Texture" }, { "Float", "snapshotWidth" }, { "Float", "snapshotHeight" },
			{ "Bool", "bMouseMoveLocked" }, { "Bool", "bMouseButtonLocked" } }, MiniGameFor::DeusEx, RootWindowKitNatives() },
		{ "Extension", "ClipWindow", "TabGroupWindow", { { "Bool", "bForceChildWidth" }, { "Bool", "bForceChildHeight" } },
			MiniGameFor::DeusEx, ClipWindowKitNatives() },
		{ "Extension", "RadioBoxWindow", "TabGroupWindow", {}, MiniGameFor::DeusEx, RadioBoxWindowKitNatives() },
		{ "Extension", "TextWindow", "Window", {
			{ "Byte", "HAlign" }, { "Int", "MaxLines" }, { "Float", "MinWidth" }, { "Str", "Text" }, { "Byte", "VAlign" },
			{ "Bool", "bTextIsAccelerator" }, { "Bool", "bWordWrap" }, { "Float", "hMargin" }, { "Int", "minLines" }, { "Float", "vMargin" } },
			MiniGameFor::DeusEx, TextWindowKitNatives() },
		{ "Extension", "LargeTextWindow", "TextWindow", {}, MiniGameFor::DeusEx, LargeTextWindowKitNatives() },
		{ "Extension", "TextLogWindow", "TextWindow", { { "Bool", "bPaused" }, { "Float", "textTimeout" } }, MiniGameFor::DeusEx, TextLogWindowKitNatives() },
		{ "Extension", "EditWindow", "LargeTextWindow", {
			{ "Bool", "bEditable" }, { "Bool", "bSingleLine" }, { "Bool", "bUppercaseOnly" }, { "Float", "blinkDelay" }, { "Float", "blinkPeriod" },
			{ "Float", "blinkStart" }, { "Object", "deleteSound", "Engine.Sound" }, { "Object", "editCursor", "Engine.Texture" },
			{ "Color", "editCursorColor" }, { "Object", "editCursorShadow", "Engine.Texture" }, { "Object", "enterSound", "Engine.Sound" },
			{ "Color", "insertColor" }, { "Int", "insertPos" }, { "Float", "insertPrefHeight" }, { "Float", "insertPrefWidth" },
			{ "Object", "insertTexture", "Engine.Texture" }, { "Byte", "insertType" }, { "Int", "maxSize" }, { "Int", "maxUndos" },
			{ "Object", "moveSound", "Engine.Sound" }, { "Color", "selectColor" }, { "Int", "selectEnd" }, { "Int", "selectStart" },
			{ "Object", "selectTexture", "Engine.Texture" }, { "Object", "typeSound", "Engine.Sound" } }, MiniGameFor::DeusEx, EditWindowKitNatives() },
		{ "Extension", "ButtonWindow", "TextWindow", {
			{ "Float", "activateDelay" }, { "Bool", "bAutoRepeat" }, { "Bool", "bButtonPressed" }, { "Bool", "bEnableRightMouseClick" },
			{ "Bool", "bMousePressed" }, { "Object", "clickSound", "Engine.Sound" }, { "Float", "initialDelay" },
			{ "Object", "pressSound", "Engine.Sound" }, { "Float", "repeatRate" }, { "Float", "repeatTime" } }, MiniGameFor::DeusEx, ButtonWindowKitNatives() },
		{ "Extension", "ToggleWindow", "ButtonWindow", {
			{ "Object", "disableSound", "Engine.Sound" }, { "Object", "enableSound", "Engine.Sound" } }, MiniGameFor::DeusEx, ToggleWindowKitNatives() },
		{ "Extension", "CheckboxWindow", "ToggleWindow", {
			{ "Bool", "bRightSide" }, { "Color", "checkboxColor" }, { "Float", "checkboxSpacing" }, { "Byte", "checkboxStyle" },
			{ "Float", "textureHeight" }, { "Float", "textureWidth" }, { "Object", "toggleOff", "Engine.Texture" },
			{ "Object", "toggleOn", "Engine.Texture" } }, MiniGameFor::DeusEx, CheckboxWindowKitNatives() },
		{ "Extension", "TileWindow", "Window", {
			{ "Byte", "orientation" }, { "Byte", "hDirection" }, { "Byte", "vDirection" }, { "Float", "minorSpacing" },
			{ "Float", "majorSpacing" }, { "Float", "hMargin" }, { "Float", "vMargin" }, { "Bool", "bWrap" }, { "Byte", "hChildAlign" },
			{ "Byte", "vChildAlign" }, { "Bool", "bEqualWidth" }, { "Bool", "bEqualHeight" }, { "Bool", "bFillParent" } }, MiniGameFor::DeusEx, TileWindowKitNatives() },
		{ "Extension", "ScrollAreaWindow", "Window", {
			{ "Object", "ClipWindow", "ClipWindow" }, { "Object", "hScaleMgr", "ScaleManagerWindow" }, { "Object", "vScaleMgr", "ScaleManagerWindow" },
			{ "Object", "hScale", "ScaleWindow" }, { "Object", "vScale", "ScaleWindow" }, { "Object", "LeftButton", "ButtonWindow" },
			{ "Object", "RightButton", "ButtonWindow" }, { "Object", "UpButton", "ButtonWindow" }, { "Object", "DownButton", "ButtonWindow" },
			{ "Float", "marginWidth" }, { "Float", "marginHeight" }, { "Float", "scrollbarDistance" }, { "Bool", "bHideScrollbars" } },
			MiniGameFor::DeusEx, ScrollAreaWindowKitNatives() },
		{ "Extension", "ViewportWindow", "Window", {
			{ "Bool", "bEnableViewport" }, { "Bool", "bClearZ" }, { "Object", "originActor", "Engine.Actor" }, { "Bool", "bUseEyeHeight" },
			{ "Vector", "Location" }, { "Rotator", "Rotation" }, { "Vector", "relLocation" }, { "Rotator", "relRotation" },
			{ "Object", "watchActor", "Engine.Actor" }, { "Bool", "bWatchEyeHeight" }, { "Bool", "bUseViewRotation" }, { "Float", "FOV" },
			{ "Object", "DefaultTexture", "Engine.Texture" }, { "Color", "DefaultColor" }, { "Bool", "bShowActor" }, { "Bool", "bShowWeapons" } },
			MiniGameFor::DeusEx, ViewportWindowKitNatives() },
		{ "Extension", "BorderWindow", "Window", {
			{ "Object", "borderTopLeft", "Engine.Texture" }, { "Object", "borderTopRight", "Engine.Texture" },
			{ "Object", "borderBottomLeft", "Engine.Texture" }, { "Object", "borderBottomRight", "Engine.Texture" },
			{ "Object", "borderLeft", "Engine.Texture" }, { "Object", "borderRight", "Engine.Texture" }, { "Object", "borderTop", "Engine.Texture" },
			{ "Object", "borderBottom", "Engine.Texture" }, { "Object", "center", "Engine.Texture" }, { "Float", "childLeftMargin" },
			{ "Float", "childRightMargin" }, { "Float", "childTopMargin" }, { "Float", "childBottomMargin" }, { "Bool", "bMarginsFromBorder" },
			{ "Bool", "bResizeable" }, { "Object", "MoveCursor", "Engine.Texture" }, { "Object", "hMoveCursor", "Engine.Texture" },
			{ "Object", "vMoveCursor", "Engine.Texture" }, { "Object", "tlMoveCursor", "Engine.Texture" },
			{ "Object", "trMoveCursor", "Engine.Texture" } }, MiniGameFor::DeusEx, BorderWindowKitNatives() },
		{ "Extension", "ComputerWindow", "Window", {
			{ "Object", "textFont", "Engine.Font" }, { "Int", "textCols" }, { "Int", "textRows" }, { "Color", "FontColor" }, { "Color", "cursorColor" },
			{ "Float", "cursorBlinkSpeed" }, { "Float", "fadeSpeed" }, { "Float", "eventTimeInterval" }, { "Bool", "bShowCursor" } },
			MiniGameFor::DeusEx, ComputerWindowKitNatives() },
		{ "Extension", "ListWindow", "Window", {
			{ "Int", "focusLine" }, { "Int", "anchorLine" }, { "Int", "lastIndex" }, { "Float", "lineSize" }, { "Float", "colMargin" },
			{ "Float", "rowMargin" }, { "Color", "focusColor" }, { "Color", "highlightColor" }, { "Object", "focusTexture", "Engine.Texture" },
			{ "Object", "highlightTexture", "Engine.Texture" }, { "Float", "focusThickness" }, { "Bool", "bMultiSelect" },
			{ "Bool", "bAutoExpandColumns" }, { "Bool", "bAutoSort" }, { "Bool", "bHotKeys" }, { "Int", "hotKeyCol" }, { "Str", "Delimiter" },
			{ "Object", "ActivateSound", "Engine.Sound" }, { "Object", "moveSound", "Engine.Sound" } }, MiniGameFor::DeusEx, ListWindowKitNatives() },
		{ "Extension", "ScaleWindow", "Window", {
			{ "Float", "fromValue" }, { "Float", "toValue" }, { "Byte", "orientation" }, { "Object", "scaleTexture", "Engine.Texture" },
			{ "Color", "scaleColor" }, { "Byte", "scaleStyle" }, { "Object", "thumbTexture", "Engine.Texture" }, { "Color", "thumbColor" },
			{ "Byte", "thumbStyle" }, { "Float", "ThumbWidth" }, { "Float", "ThumbHeight" }, { "Float", "startOffset" }, { "Float", "endOffset" },
			{ "Bool", "bSpanThumb" }, { "Int", "spanRange" }, { "Object", "preCapTexture", "Engine.Texture" },
			{ "Object", "postCapTexture", "Engine.Texture" }, { "Float", "preCapWidth" }, { "Float", "preCapHeight" }, { "Float", "postCapWidth" },
			{ "Float", "postCapHeight" }, { "Float", "scaleWidth" }, { "Float", "scaleHeight" }, { "Bool", "bStretchScale" },
			{ "Object", "borderPattern", "Engine.Texture" }, { "Float", "scaleBorderSize" }, { "Color", "scaleBorderColor" },
			{ "Float", "thumbBorderSize" }, { "Color", "thumbBorderColor" }, { "Float", "marginWidth" }, { "Float", "marginHeight" },
			{ "Int", "thumbStep" }, { "Object", "tickTexture", "Engine.Texture" }, { "Float", "tickWidth" }, { "Float", "tickHeight" },
			{ "Bool", "bDrawEndTicks" }, { "Color", "tickColor" }, { "Byte", "tickStyle" }, { "Str", "valueFmt" },
			{ "Object", "setSound", "Engine.Sound" }, { "Object", "clickSound", "Engine.Sound" }, { "Object", "dragSound", "Engine.Sound" } },
			MiniGameFor::DeusEx, ScaleWindowKitNatives() },
		{ "Extension", "ScaleManagerWindow", "Window", {
			{ "Object", "Scale", "ScaleWindow" }, { "Object", "valueField", "TextWindow" }, { "Object", "decButton", "ButtonWindow" },
			{ "Object", "incButton", "ButtonWindow" }, { "Byte", "orientation" }, { "Byte", "childHAlign" }, { "Byte", "childVAlign" },
			{ "Float", "marginWidth" }, { "Float", "marginHeight" }, { "Float", "Spacing" }, { "Bool", "bStretchScaleField" },
			{ "Bool", "bStretchValueField" } }, MiniGameFor::DeusEx, ScaleManagerWindowKitNatives() },
		{ "DeusEx", "DeusExPlayer", "Extension.PlayerPawnExt", {}, MiniGameFor::DeusEx, DeusExPlayerKitNatives() },
		{ "DeusEx", "DeusExLog", "Core.Object", {}, MiniGameFor::DeusEx },
		{ "DeusEx", "DataVaultImageNote", "Core.Object", {}, MiniGameFor::DeusEx },
		{ "DeusEx", "ScriptedPawn", "Engine.Pawn", {
			{ "Struct", "AlliancesEx", "AllianceInfoEx", 16 }, { "Bool", "bLikesNeutral" }, { "Bool", "bReverseAlliances" },
			{ "Name", "Carcasses", {}, 4 }, { "Int", "NumCarcasses" } }, MiniGameFor::DeusEx, ScriptedPawnKitNatives(),
			{ { "AllianceInfoEx", { { "Name", "AllianceName" }, { "Float", "AllianceLevel" }, { "Float", "AgitationLevel" }, { "Bool", "bPermanent" } } } } },
		{ "DeusEx", "DeusExDecoration", "Engine.Decoration", {}, MiniGameFor::DeusEx, DeusExDecorationKitNatives() },
			{ "DeusExText", "DeusExTextParser", "Core.Object", {
				{ "Int", "Text" }, { "Int", "textPos" }, { "Int", "tagEndPos" }, { "Byte", "lastTag" }, { "Color", "DefaultColor" }, { "Color", "lastColor" },
				{ "Name", "lastName" }, { "Bool", "bParagraphStarted" },
				{ "Str", "lastText" }, { "Str", "lastFileName" }, { "Str", "lastFileDescription" }, { "Str", "lastEmailName" }, { "Str", "lastEmailSubject" },
				{ "Str", "lastEmailFrom" }, { "Str", "lastEmailTo" }, { "Str", "lastEmailCC" }, { "Str", "PlayerName" }, { "Str", "playerFirstName" } }, MiniGameFor::DeusEx, {
				{ "OpenText", 2210, { In("Name", "textName"), Optional("Str", "TextPackage"), Returns("Bool") } }, { "CloseText", 2211 },
				{ "ProcessText", 2212, { Returns("Bool") } }, { "IsEOF", 2213, { Returns("Bool") } }, { "GetText", 2214, { Returns("Str") } },
				{ "GotoLabel", 2215, { In("Str", "Label") } }, { "GetTag", 2216, { Returns("Byte") } }, { "GetName", 2217, { Returns("Name") } },
				{ "GetColor", 2218, { Returns("Color") } },
				{ "GetEmailInfo", 2219, { Out("Str", "emailName"), Out("Str", "emailSubject"), Out("Str", "emailFrom"), Out("Str", "emailTo"),
					Out("Str", "emailCC") } },
				{ "GetFileInfo", 2220, { Out("Str", "fileName"), Out("Str", "fileDescription") } },
				{ "SetPlayerName", 2221, { In("Str", "newPlayerName") } } } },
		{ "DeusEx", "GameDirectory", "Core.Object", {
			{ "Byte", "gameDirectoryType" }, { "Str", "currentFilter" }, { "Array", "directoryList", "Str" },
			{ "Array", "loadedSaveInfoPointers", "Object:DeusExSaveInfo" }, { "Object", "tempSaveInfo", "DeusExSaveInfo" } },
			MiniGameFor::DeusEx, {
			{ "GetGameDirectory", 3080 }, { "GetNewSaveFileIndex", 3081, { Returns("Int") } },
			{ "GenerateSaveFilename", 3082, { In("Int", "saveIndex"), Returns("Str") } },
			{ "GenerateNewSaveFilename", 3083, { Optional("Int", "newIndex"), Returns("Str") } },
			{ "GetDirCount", 3084, { Returns("Int") } }, { "GetDirFilename", 3085, { In("Int", "fileIndex"), Returns("Str") } },
			{ "SetDirType", 3086, { In("Byte", "newDirType") } }, { "SetDirFilter", 3087, { In("Str", "strFilter") } },
			{ "GetSaveInfo", 3088, { In("Int", "DirectoryIndex"), Returns("Object") } },
			{ "GetSaveInfoFromDirectoryIndex", 3089, { In("Int", "DirectoryIndex"), Returns("Object") } },
			{ "GetTempSaveInfo", 3090, { Returns("Object") } }, { "DeleteSaveInfo", 3091, { In("Object", "SaveInfo", "DeusExSaveInfo") } },
			{ "PurgeAllSaveInfo", 3092 }, { "GetSaveFreeSpace", 3093, { Returns("Int") } },
			{ "GetSaveDirectorySize", 3094, { In("Int", "saveIndex"), Returns("Int") } } } },
		{ "DeusEx", "DumpLocation", "Core.Object", {}, MiniGameFor::DeusEx, {
			{ "GetFirstDumpFile", 3020, { Returns("Str") } }, { "GetNextDumpFile", 3021, { Returns("Str") } },
			{ "GetDumpFileIndex", 3022, { Returns("Int") } }, { "GetDumpFileCount", 3023, { Returns("Int") } },
			{ "OpenDumpFile", 3024, { In("Str", "FileName"), Returns("Bool") } }, { "CloseDumpFile", 3025 },
			{ "DeleteDumpFile", 3026, { In("Str", "FileName") } }, { "GetFirstDumpFileLocation", 3027, { Returns("Bool") } },
			{ "GetNextDumpFileLocation", 3028, { Returns("Bool") } }, { "GetDumpLocationIndex", 3029, { Returns("Int") } },
			{ "SelectDumpFileLocation", 3030, { In("Int", "LocationIndex"), Returns("Bool") } }, { "GetDumpFileLocationInfo", 3031 },
			{ "DeleteDumpFileLocation", 3032, { In("Int", "LocationIndex") } },
			{ "AddDumpFileLocation", 3033, { In("Str", "FileName"), In("Str", "LocationName"), In("Str", "UserName") } },
			{ "GetNextDumpFileLocationID", 3034, { Returns("Int") } }, { "GetCurrentUser", 3035, { Returns("Str") } },
			{ "SetPlayer", 3036, { In("Object", "Player", "DeusExPlayer") } }, { "SaveLocation", 3037 }, { "LoadLocation", 3038 },
			{ "HasLocationBeenSaved", 3039, { Returns("Bool") } }, { "GetDumpFileLocationCount", 3040, { In("Str", "FileName"), Returns("Int") } },
		} },
		{ "DeusEx", "DebugInfo", "Core.Object", {}, MiniGameFor::DeusEx, {
			{ "AddTimingData", 4000, { In("Str", "ObjectName"), In("Str", "TimingName"), In("Int", "Time") } },
			{ "Command", 4001, { In("Str", "Text") } },
			{ "SetString", 4002, { In("Str", "Key"), In("Str", "Value") } },
			{ "GetString", 4003, { In("Str", "Key"), Returns("Str") } } } },
		{ "DeusEx", "ParticleIterator", "Core.Object", {}, MiniGameFor::DeusEx, { { "UpdateParticles", 3017, { In("Float", "DeltaTime") } } } },
		{ "DeusEx", "TimeDemo", "Core.Object", {}, MiniGameFor::DeusEx,
			{ { "CloseFile" }, { "OpenFile" }, { "WriteToFile", 0, { In("Str", "Text") } } } },

		// The internet links of every game, kept to the Deus Ex kit; the address record is a struct of
		// the link class.
		{ "Engine", "InternetInfo", "Info", {}, MiniGameFor::DeusEx },
		{ "IpDrv", "InternetLink", "Engine.InternetInfo", {
			{ "Byte", "LinkMode" }, { "Byte", "ReceiveMode" }, { "Int", "Socket" }, { "Int", "Port" }, { "Int", "RemoteSocket" },
			{ "Int", "PrivateResolveInfo" }, { "Int", "DataPending" } }, MiniGameFor::DeusEx,
			{ { "Resolved", 0, { { "Struct", "Addr", "IpAddr", 1, MiniGameParm } } }, { "ResolveFailed" } },
			{ { "IpAddr", { { "Int", "Addr" }, { "Int", "Port" } } } } },
		{ "IpDrv", "TcpLink", "InternetLink", {
			{ "Byte", "LinkState" }, { "Struct", "RemoteAddr", "InternetLink.IpAddr" }, { "Class", "AcceptClass", "TcpLink" } },
			MiniGameFor::DeusEx },
		{ "IpDrv", "UdpLink", "InternetLink", { { "Int", "BroadcastAddr" } }, MiniGameFor::DeusEx },
	};
	// The demo game's classes come last: they derive from the engine classes above.
	static const std::vector<MiniGameClass> all = [] {
		// The lambda runs once, when the static is initialised. The two iterators come from
		// separate calls, so DemoGameClasses has to hand out the same container both times.
		std::vector<MiniGameClass> joined = classes;
		joined.insert(joined.end(), DemoGameClasses().begin(), DemoGameClasses().end());
		return joined;
	}();
	return all;
}

// Writes what follows a texture's tagged properties when it has a single mip: mip count, a zero
// skip offset, the texel count, the texels, both sides and their bit counts. texel is called once
// per position, row by row with x running fastest, and returns a palette index. Callers append the
// result behind the property list, which has to state the same size.
std::vector<uint8_t> TextureBody(int32_t width, int32_t height, const std::function<uint8_t(int32_t x, int32_t y)>& texel)
{
	ByteWriter body;
	body.U8(1);
	body.I32(0);
	body.Index(width * height);
	for (int32_t y = 0; y < height; y++)
	{
		for (int32_t x = 0; x < width; x++)
			body.U8(texel(x, y));
	}
	body.I32(width);
	body.I32(height);
	uint8_t ubits = 0, vbits = 0;
	// Finds the smallest power of two that is not below the side: 64 gives 6 and 8 gives 3. A side
	// of 5 rounds up to 3 bits, and a side of 1 gives 0.
	while ((1 << ubits) < width)
		ubits++;
	while ((1 << vbits) < height)
		vbits++;
	body.U8(ubits);
	body.U8(vbits);
	return body.Bytes;
}

namespace
{

	// The HUD palette: 0 clear black, 1 white, 2 red, 3 green, 4 blue, the rest grey.
	std::vector<uint8_t> HudPaletteBody()
	{
		ByteWriter body;
		body.Index(256);
		for (int i = 0; i < 256; i++)
		{
			const uint8_t colors[5][4] = { { 0, 0, 0, 0 }, { 255, 255, 255, 255 }, { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 } };
			const uint8_t grey[4] = { 128, 128, 128, 255 };
			// Entries are four bytes, red, green, blue and alpha. From index 5 on they are the
			// same opaque grey, so a texel with an index beyond the five named colours shows up as
			// grey on screen.
			body.Append(i < 5 ? colors[i] : grey, 4);
		}
		return body.Bytes;
	}

	// The HUD font: one page (the package's second export), every character a 6 x 7 block in an 8 x 8
	// cell, the space an empty cell.
	std::vector<uint8_t> HudFontBody()
	{
		ByteWriter body;
		body.Index(1);
		// Export references count from one, and HUDFontPage is the second MiniHUD object in
		// MiniGameObjects. Putting another object in front of it there would make this number
		// point at the wrong export.
		body.Index(2);
		body.Index(128);
		for (int32_t c = 0; c < 128; c++)
		{
			// The page has eight cells in a row: 0 to 6 hold the block and 7 is blank. Characters
			// share the seven blocks by their code, and the space takes the blank one. 'A' is 65,
			// 65 % 7 is 2, so its cell begins at x = 16.
			int32_t cell = c == ' ' ? 7 : c % 7;
			body.I32(cell * 8);
			body.I32(0);
			body.I32(8);
			body.I32(8);
		}
		body.I32(0);
		return body.Bytes;
	}

	// The layout of TextureBody spelled out for a 4 x 4 mip. The texel at (x, y) holds 4 * y + x,
	// so (1, 2) holds 9, which lets a test tell the sixteen texels apart. Both bit counts are 2
	// because 1 << 2 is 4.
	std::vector<uint8_t> DefaultTextureBody()
	{
		ByteWriter body;
		body.U8(1);  // one mip
		body.I32(0); // its skip offset
		body.Index(16);
		for (uint8_t i = 0; i < 16; i++)
			body.U8(i);
		body.I32(4);
		body.I32(4);
		body.U8(2);
		body.U8(2);
		return body.Bytes;
	}
}

// The length written in front counts the closing zero byte: "abc" is stored as 4, the three
// letters and 0, and an empty text as 1 and 0. The characters are copied as raw bytes, without
// conversion.
std::vector<uint8_t> ExtStringBody(const std::string& text)
{
	ByteWriter body;
	body.Index(int32_t(text.size() + 1));
	body.Append(text.data(), text.size());
	body.U8(0);
	return body.Bytes;
}

// Builds a separate package of Extension.ExtString objects, one for each pair of name and text, in
// the order given. The class is imported, so a reader needs an Extension package that declares it.
// The package builder is copied out of the local script builder on return and holds the whole
// package by itself.
PackageBuilder ExtStringPackage(const std::vector<std::pair<std::string, std::string>>& texts)
{
	ScriptPackageBuilder pkg;
	int32_t extString = pkg.ClassImport("Extension", "ExtString");
	for (const auto& [name, text] : texts)
	{
		// The writer works on the package's own builder, because property names are stored as
		// indices into that package's name table. No values are added, so Finish gives an empty
		// list and the text body follows directly.
		TaggedPropertyWriter tags(pkg.B);
		ByteWriter data;
		data.Append(tags.Finish());
		data.Append(ExtStringBody(text));
		pkg.B.AddExport(extString, 0, 0, name, 0, data.Bytes);
	}
	return pkg.B;
}

// Gives the objects that go into packages beside the classes. An entry lists package, class, name,
// games, tagged values and the body behind them. Within a package the order is part of the data:
// the two HUD textures name their palette as export 1 and the font names its page as export 2, so
// entries cannot be moved or inserted freely.
const std::vector<MiniGameObject>& MiniGameObjects()
{
	static const std::vector<MiniGameObject> objects = {
		// A 4 x 4 texture of palette indices 0 to 15 in one mip, after its tagged properties (no skip offset
		// is needed by readers; the value is not checked).
		{ "Engine", "Engine.Texture", "DefaultTexture", MiniGameFor::EveryGame, [](TaggedPropertyWriter& tags) {
			// The size is stated twice, here as properties and again in the mip of the body, so a
			// change of size has to be made in both places.
			tags.Int("USize", 4);
			tags.Int("VSize", 4);
		}, DefaultTextureBody() },
		// Package MiniHUD, in this order (the font names its page by export number): the palette, the font
		// page, the 16 x 16 icon (a red square in a green frame) and the font.
		{ "MiniHUD", "Engine.Palette", "HUDPalette", MiniGameFor::Maps, {}, HudPaletteBody() },
		{ "MiniHUD", "Engine.Texture", "HUDFontPage", MiniGameFor::Maps, [](TaggedPropertyWriter& tags) {
			// The page is eight cells of 8 x 8 texels. Its texel function sets index 1 where x <
			// 56, x % 8 < 6 and y < 7: seven blocks of 6 x 7, with the eighth cell left at index 0
			// for the space.
			tags.Int("USize", 64);
			tags.Int("VSize", 8);
			tags.Object("Palette", 1);
			// Masked drawing leaves out texels of palette index 0, which is what the gaps between
			// the blocks and the blank cell hold.
			tags.Bool("bMasked", true);
		}, TextureBody(64, 8, [](int32_t x, int32_t y) { return uint8_t(x < 56 && x % 8 < 6 && y < 7 ? 1 : 0); }) },
		{ "MiniHUD", "Engine.Texture", "HUDIcon", MiniGameFor::Maps, [](TaggedPropertyWriter& tags) {
			// The frame is two texels wide, columns and rows 0, 1, 14 and 15, in palette index 3;
			// the 12 x 12 square inside it is index 2. Both come from the palette that is export 1
			// of this package.
			tags.Int("USize", 16);
			tags.Int("VSize", 16);
			tags.Object("Palette", 1);
		}, TextureBody(16, 16, [](int32_t x, int32_t y) { return uint8_t(x < 2 || y < 2 || x > 13 || y > 13 ? 3 : 2); }) },
		{ "MiniHUD", "Engine.Font", "HUDFont", MiniGameFor::Maps, {}, HudFontBody() },
		{ "DeusExConText", "ConSys.ConversationMissionList", "ConMissionList", MiniGameFor::DeusEx },
		// The long texts of books, data cubes and e-mails that the text parser reads.
		{ "DeusExText", "Extension.ExtString", "KitBook", MiniGameFor::DeusEx, {},
			ExtStringBody("<P><B>Kit Book</B>\n<P>Hello, <PLAYERNAME>.\n<DC=255,127,0>Orange text and\ttabs\t \r\n<P>") },
		{ "DeusExText", "Extension.ExtString", "KitEmail", MiniGameFor::DeusEx, {},
			ExtStringBody("<EMAIL=KitMail,Kit subject,JCDenton,Paul,Alex><P>Mail body, with a comma.\n<FILE=notes,Notes, kept><P>") },
	};
	return objects;
}

namespace
{
	// Tells whether the options describe Unreal Tournament at build 469. A negative BuildVersion
	// stands for the engine version, so EngineVersion 469 with BuildVersion -1 counts, while
	// EngineVersion 469 with BuildVersion 436 does not.
	bool IsUT469(const MiniGameOptions& options)
	{
		GameLaunchInfo info;
		info.GameName = options.Game;
		info.BuildVersion = options.BuildVersion < 0 ? options.EngineVersion : options.BuildVersion;
		return IsUnrealTournamentFamily(info) && info.BuildVersion == 469;
	}

	// The filter that WritePackages applies to classes, members, natives and objects. Some values
	// test the game's name, others a switch in the options, so MiniGameFor::Maps says nothing
	// about which game is written. UT469 and NotUT469 are opposites: of two declarations of one
	// member with these filters, exactly one is written.
	bool InGame(MiniGameFor games, const MiniGameOptions& options)
	{
		switch (games)
		{
		case MiniGameFor::EveryGame: return true;
		case MiniGameFor::DeusEx: return options.Game == "DeusEx";
		case MiniGameFor::Unreal: return options.Game == "Unreal";
		case MiniGameFor::MusicPlayer: return options.MusicPlayer;
		case MiniGameFor::UT469: return IsUT469(options);
		case MiniGameFor::NotUT469: return !IsUT469(options);
		case MiniGameFor::Maps: return options.Maps;
		case MiniGameFor::Demo: return options.Demo;
		}
		// Reached for a value without a case above; an entry with such a filter is left out.
		return false;
	}

	// Core with Object, the natives of Object that script functions of the mini game call, and the structs
	// that engine properties are declared with.
	ScriptPackageBuilder BuildCore(const MiniGameOptions& options, const GameLaunchInfo& info)
	{
		// The argument is true for Unreal at build 227 and false otherwise. The build is read from
		// info and not from the options, where it can still be -1.
		std::vector<ScriptPackageBuilder::Function> natives = MiniGameObjectNatives(options.Game == "Unreal" && info.BuildVersion == 227);
		if (options.Demo)
		{
			std::vector<ScriptPackageBuilder::Function> floats = MiniGameFloatNatives();
			natives.insert(natives.end(), floats.begin(), floats.end());
		}
		ScriptPackageBuilder core = BuildMiniCore(natives);
		// Object and Vector have to come out of BuildMiniCore, since they are looked up by name
		// here. The structs are added inside Object because Declaration later imports them from
		// there, as Core.Object.Rotator for example.
		int32_t object = core.ExportRef("Object");
		core.AddStruct(object, "Rotator", { { "IntProperty", "Pitch" }, { "IntProperty", "Yaw" }, { "IntProperty", "Roll" } });
		core.AddStruct(object, "Color", { { "ByteProperty", "R", 1, 0, { 0 } }, { "ByteProperty", "G", 1, 0, { 0 } },
			{ "ByteProperty", "B", 1, 0, { 0 } }, { "ByteProperty", "A", 1, 0, { 0 } } });
		int32_t vector = core.ExportRef("Vector");
		// Coords is four vectors, an origin and three axes. Its members refer to the export of
		// Vector in this same package, while the other packages reach both structs through
		// imports.
		core.AddStruct(object, "Coords", { { "StructProperty", "Origin", 1, 0, { vector } }, { "StructProperty", "XAxis", 1, 0, { vector } },
			{ "StructProperty", "YAxis", 1, 0, { vector } }, { "StructProperty", "ZAxis", 1, 0, { vector } } });
		return core;
	}

	// One package of the mini game being written: its builder and the classes it declares so far.
	struct PackageUnderConstruction
	{
		std::string Name;
		ScriptPackageBuilder Builder;
		// Export reference of each class by its bare name. WritePackages makes the entry after the
		// class has been added, so a class cannot find itself here while it is being declared.
		std::map<std::string, int32_t> Classes;
		std::map<std::string, int32_t> Structs; // by "Class.Struct"

		// A class reference: "Package.Class" imports it unless it is this package's, a bare name is a
		// class declared before in this package.
		int32_t ClassRef(const std::string& path)
		{
			// Three forms lead to two results. In package Engine, "Core.Object" becomes an import,
			// while "Engine.Actor" and "Actor" both look up the local class Actor. An unknown
			// local name throws, which is how a wrong order in the class table shows itself.
			size_t dot = path.find('.');
			if (dot != std::string::npos && path.substr(0, dot) != Name)
				return Builder.ClassImport(path.substr(0, dot), path.substr(dot + 1));
			std::string name = dot == std::string::npos ? path : path.substr(dot + 1);
			auto known = Classes.find(name);
			if (known == Classes.end())
				throw std::logic_error("mini game: class " + name + " of package " + Name + " is used before it is declared");
			return known->second;
		}

		// The class an Object or Class property holds; 0 for one declared later or left open.
		int32_t HeldClassRef(const std::string& path)
		{
			// Unlike ClassRef, this accepts a local class that is not declared yet and answers 0.
			// WritePackages looks for such open references once the classes have their exports and
			// replaces them, so members of one package may name each other in either order.
			if (path.empty())
				return 0;
			// For a bare name find gives npos, and npos + 1 wraps to 0, so the whole path is kept
			// as the name.
			std::string name = path.substr(path.find('.') + 1);
			if (path.find('.') == std::string::npos || path.substr(0, path.find('.')) == Name)
				return Classes.count(name) ? Classes[name] : 0;
			return Builder.ClassImport(path.substr(0, path.find('.')), name);
		}

		// The struct a Struct property names, seen from a class of this package.
		int32_t StructRef(const std::string& path, const std::string& owner)
		{
			// The number of dots tells the form: "PointRegion" is a struct of the owner class,
			// "Actor.PointRegion" one of another class of this package, and
			// "Engine.Actor.PointRegion" names the package as well. The last form is imported
			// unless the package is this one.
			size_t dots = std::count(path.begin(), path.end(), '.');
			if (dots == 2 && path.substr(0, path.find('.')) != Name)
			{
				// For "Engine.Actor.PointRegion" the dots are at 6 and 12, which gives package
				// Engine, group Actor and struct PointRegion.
				size_t first = path.find('.'), second = path.find('.', first + 1);
				return Builder.GroupImport(path.substr(0, first), path.substr(first + 1, second - first - 1), "Struct", path.substr(second + 1));
			}
			// Brings the local forms to the key "Class.Struct". From class Actor, "PointRegion"
			// becomes "Actor.PointRegion"; a path with this package in front loses that first
			// part. Structs have no later fix-up as held classes do, so one that is not declared
			// yet throws.
			std::string key = dots == 0 ? owner + "." + path : dots == 1 ? path : path.substr(path.find('.') + 1);
			auto known = Structs.find(key);
			if (known == Structs.end())
				throw std::logic_error("mini game: struct " + key + " of package " + Name + " is used before it is declared");
			return known->second;
		}

		// The element property of each Array member, by member name, for the class being declared.
		std::map<std::string, int32_t> ArrayElements;

		// An Array member's element as a member of its own kind ("Object:Actor" -> Object of Actor).
		static MiniGameProperty ElementOf(const MiniGameProperty& member)
		{
			// Without a colon, as in "Str", find gives npos, so the whole text is the element's
			// kind and its held type stays empty. The element takes the array's name and leaves
			// dimension, flags and games at their defaults.
			size_t colon = member.Of.find(':');
			MiniGameProperty element{ member.Of.substr(0, colon), member.Name };
			if (colon != std::string::npos)
				element.Of = member.Of.substr(colon + 1);
			return element;
		}

		// Translates a table entry into the form the script package builder writes. The list at
		// the end of each result holds the references behind the common part of the declaration:
		// the element of an array, the struct, or the held class. owner is the class the entry
		// belongs to and matters for struct names without a class in front.
		ScriptPackageBuilder::Property Declaration(const MiniGameProperty& member, const std::string& owner)
		{
			const std::string& kind = member.Kind;
			// The element property has to be in ArrayElements before this runs, otherwise at
			// throws. The dimension is fixed at 1, because the length of a dynamic array is not
			// part of its declaration.
			if (kind == "Array")
				return { "ArrayProperty", member.Name, 1, member.Flags, { ArrayElements.at(member.Name) } };
			if (kind == "Struct")
				return { "StructProperty", member.Name, member.ArrayDim, member.Flags, { StructRef(member.Of, owner) } };
			// These four kinds are structs of Core's Object, so they need no held type and are
			// imported from there, whichever package is being written.
			if (kind == "Vector" || kind == "Rotator" || kind == "Color" || kind == "Coords")
				return { "StructProperty", member.Name, member.ArrayDim, member.Flags, { Builder.GroupImport("Core", "Object", "Struct", kind) } };
			if (kind == "Object")
				return { "ObjectProperty", member.Name, member.ArrayDim, member.Flags, { HeldClassRef(member.Of) } };
			// A class property carries two references, the first left at 0 and the held class
			// last. The later pass in WritePackages replaces the last reference of a declaration,
			// so this order has to stay.
			if (kind == "Class")
				return { "ClassProperty", member.Name, member.ArrayDim, member.Flags, { 0, HeldClassRef(member.Of) } };
			if (kind == "Byte")
				return { "ByteProperty", member.Name, member.ArrayDim, member.Flags, { 0 } };
			// The remaining kinds, such as Int, Float, Bool, Name and Str, form their property
			// class by adding "Property" to the kind. A misspelled kind ends up here too and gives
			// a property class of that wrong name.
			return { kind + "Property", member.Name, member.ArrayDim, member.Flags };
		}
	};
}

namespace
{
	// The export declared in outer under that name; 0 when there is none.
	int32_t FindExport(const PackageBuilder& builder, int32_t outer, const std::string& name)
	{
		// Compares the outer as well as the name, so members of the same name in different classes
		// are kept apart; the first match wins. Export numbers start at 1, which leaves 0 free to
		// mean that nothing was found.
		for (size_t i = 0; i < builder.Exports.size(); i++)
		{
			const BuilderExportEntry& entry = builder.Exports[i];
			if (entry.Outer == outer && builder.Names.at(size_t(entry.ObjectName)).Text == name)
				return int32_t(i) + 1;
		}
		return 0;
	}

	// Appends the class's script functions to its functions. Their code refers to their locals' exports, so
	// the class is laid out once in a copy of the package to learn where those go.
	void AddScriptFunctions(PackageUnderConstruction& target, const MiniGameClass& cls, int32_t classRef, int32_t base,
		const std::vector<ScriptPackageBuilder::Property>& members, std::vector<ScriptPackageBuilder::Function>& functions,
		const std::vector<ScriptPackageBuilder::State>& states)
	{
		// With no script functions there is nothing to append, and the copy of the whole package
		// below is avoided.
		if (cls.Functions.empty())
			return;
		// The list already holds the class's natives. Script function i is therefore at first + i
		// when its code is filled in.
		size_t first = functions.size();
		for (const MiniGameFunction& declared : cls.Functions)
		{
			// The function goes in with its locals but without code. The locals must exist in the
			// trial layout to have export numbers, and the code cannot be written until those are
			// known.
			ScriptPackageBuilder::Function function{ declared.Name, {}, declared.Flags };
			function.Line = declared.Line;
			for (const MiniGameProperty& local : declared.Locals)
				function.Locals.push_back(target.Declaration(local, cls.Name));
			functions.push_back(function);
		}
		// The trial runs on a copy, so the real package stays untouched. It leaves out code and
		// default values and relies on neither of them changing the export numbers. The class's
		// own number is compared here and once more when WritePackages adds the class for real.
		ScriptPackageBuilder layout = target.Builder;
		if (layout.AddClass(cls.Name, base, members, {}, 0, functions, states) != classRef)
			throw std::logic_error("mini game: class " + cls.Name + " is not laid out where its structs say");
		for (size_t i = 0; i < cls.Functions.size(); i++)
		{
			const MiniGameFunction& declared = cls.Functions[i];
			int32_t functionRef = FindExport(layout.B, classRef, declared.Name);
			MiniGameCode refs;
			refs.Local = [&](const std::string& local) {
				// Locals are children of their function's export, so two functions of a class can
				// use the same local name. An unknown name throws instead of putting reference 0
				// into the code.
				int32_t ref = FindExport(layout.B, functionRef, local);
				if (ref == 0)
					throw std::logic_error("mini game: " + cls.Name + "." + declared.Name + " has no local " + local);
				return ref;
			};
			// Names are added to the real package and not to the trial copy, because the code is
			// stored in the real one and its name indices have to be valid there.
			refs.Name = [&](const std::string& text) { return target.Builder.B.Name(text); };
			refs.Member = [&](const std::string& member) {
				// "Level" is looked up in the class being written, "Actor.Level" in class Actor.
				// The search covers exports, so the dotted form reaches classes of this package;
				// members of other packages have to go through Import. A member has to be named
				// with the class that declares it, since inherited ones are not searched.
				size_t dot = member.find('.');
				int32_t owner = dot == std::string::npos ? classRef : target.ClassRef(member.substr(0, dot));
				int32_t ref = FindExport(layout.B, owner, member.substr(dot == std::string::npos ? 0 : dot + 1));
				if (ref == 0)
					throw std::logic_error("mini game: " + cls.Name + " has no member " + member);
				return ref;
			};
			// The class being written is not in target.Classes until it has been added, so its own
			// name is answered from classRef before ClassRef could throw.
			refs.Class = [&](const std::string& path) { return path == cls.Name ? classRef : target.ClassRef(path); };
			refs.Import = [&](const std::string& path, const std::string& kind) {
				// Expects a path of three parts, package, class and member. "Engine.Actor.Spawn"
				// with kind "Function" imports the function Spawn of group Actor in package
				// Engine.
				size_t first = path.find('.'), second = path.find('.', first + 1);
				return target.Builder.GroupImport(path.substr(0, first), path.substr(first + 1, second - first - 1), kind, path.substr(second + 1));
			};
			// The generator runs twice, each time on a fresh assembler, and the second result
			// replaces the first. It therefore has to be repeatable and must not assume that one
			// call is the whole run.
			for (int pass = 0; pass < 2; pass++)
			{
				BytecodeAssembler code(BytecodeAssembler::Form::Package);
				declared.Code(code, refs);
				// The size in memory is kept beside the bytes because it can differ from the
				// length in the file, where names and object references are stored in compact
				// form.
				functions[first + i].Code = { code.Bytes, int32_t(code.MemorySize()) };
			}
		}
	}
}

// The folder and Info come from the base class and Options is copied before the body runs; Build
// and the functions it calls read both, so the call has to stay in the body. When the constructor
// returns, the files are written.
MiniGame::MiniGame(const MiniGameOptions& options)
	: FakeGameFolder(options.Game, options.EngineVersion, options.BuildVersion, options.SubVersion), Options(options)
{
	Build();
}

// The same game in a root that the caller chooses, for tests that need the folder at a given
// place.
MiniGame::MiniGame(const std::filesystem::path& root, const MiniGameOptions& options)
	: FakeGameFolder(root, options.Game, options.EngineVersion, options.BuildVersion, options.SubVersion), Options(options)
{
	Build();
}

// Fills the folder: the ini files, the executable, the packages and then the maps the options ask
// for. The system ini starts as a standard text, and settings are inserted directly behind their
// section headers, so both headers have to occur in that text.
void MiniGame::Build()
{
	// The console class the engine creates, named in the system ini as the games do.
	std::string systemIni = StandardSystemIni();
	const std::string engineSection = "[Engine.Engine]\n";
	systemIni.insert(systemIni.find(engineSection) + engineSection.size(), "Console=" + Options.Console + "\n");
	// Maps wins when Maps and Demo are both set: LocalMap then names a map of the Maps set, and
	// the key binding below is not written. The 6 is the length of "[URL]" with its line end,
	// which puts the setting on the section's first line.
	if (Options.Maps)
		systemIni.insert(systemIni.find("[URL]\n") + 6, Options.RoomMap ? "LocalMap=Room.unr\n" : "LocalMap=Test.unr\n");
	else if (Options.Demo)
	{
		systemIni.insert(systemIni.find("[URL]\n") + 6, Options.Arena ? "LocalMap=DemoArena.unr\n" : "LocalMap=DemoRoom.unr\n");
		// F9 runs the demo's console command that fails on demand.
		for (const char* user : { "DefUser.ini", "User.ini" })
			WriteIni(user, "[DefaultPlayer]\nName=Player\n\n[Engine.Input]\nF9=DemoFail\n");
	}
	// The game's own ini and Default.ini get the same text, so settings read from either one
	// agree.
	WriteIni(GameConfig::SystemIniBaseName(Info) + ".ini", systemIni);
	WriteIni("Default.ini", systemIni);

	// The demo at its own versions carries the demo build's executable, which the table of known builds
	// lists; every other mini game an unknown build.
	bool demoBuild = Options.Demo && Options.Game == "UnrealTournament" && Options.EngineVersion == 436 &&
		(Options.BuildVersion == -1 || Options.BuildVersion == 436) && Options.SubVersion == 0;
	// The ordinary stub contains the game's name, so the stubs of two games differ in content. The
	// demo's text is a shared constant instead, since it has to match byte for byte to be
	// recognised as a known build.
	Write(ExecutablePath(), demoBuild ? std::string(DemoExecutableStub) : "MZ mini game executable stub of " + Options.Game + "\n");
	WritePackages();
	if (Options.Maps)
		WriteMaps();
	if (Options.Demo)
		WriteDemoMaps();
	// The arena is an addition to the demo. Without Options.Demo the Arena option neither writes
	// this map nor changes LocalMap.
	if (Options.Demo && Options.Arena)
		WriteDemoArena();
}

// Describes the geometry of map Room and returns the builder unbuilt, so that the caller decides
// when to build the model. The room measures 2048 x 2048 x 768; a block of 256 x 256 x 384 stands
// on its floor, as both start at z = -256.
BspBuilder RoomMapModel()
{
	BspBuilder builder;
	builder.Room(vec3(-1024.0f, -1024.0f, -256.0f), vec3(1024.0f, 1024.0f, 512.0f));
	builder.Box(vec3(256.0f, -128.0f, -256.0f), vec3(512.0f, 128.0f, 128.0f));
	return builder;
}

// Writes the maps of the Maps option. Entry, Test, Test2 and Floor are written in each case, Room
// and Nav when their own options ask for them. Entry leaves its description at the defaults and
// lists no actors, so the level info is the one actor in it.
void MiniGame::WriteMaps() const
{
	// Test's spawner spawns a spark in BeginPlay; its second actor is one the editor deleted.
	WriteMap({ "Entry" });
	WriteMap({ "Test", { { "MiniGame.MiniSpawner", "MiniSpawner0" }, { "MiniGame.MiniActor", "MiniActor0" },
		{ "MiniGame.MiniActor", "MiniActor1", 0x200000 } } });
	WriteMap({ "Test2", { { "MiniGame.MiniActor", "MiniActor0" } } });
	if (Options.RoomMap)
	{
		// The model is made inside the callback because it has to become an export of the package
		// that WriteMap is building at that moment.
		MiniGameMap room{ "Room" };
		room.Model = [](MapPackageBuilder& builder) { return AddModelToMap(builder, *RoomMapModel().Build(), "Model0"); };
		WriteMap(room);
	}
	WriteFloorMap();
	if (Options.NavMap)
		WriteNavMap();
}

// Floor: two slabs whose top faces form a floor at height 0, x -64..64 (the node under the origin, heading a
// coplanar chain) and 64..192, a wall at x 256..288, textured with a black 64 x 64 texture; Decal0 of that texture
// at (0, 0, 100) looking down (Pitch 16384); a player start at (0, -300, 60) and three actors about the floor.
void MiniGame::WriteFloorMap() const
{
	MiniGameMap map{ "Floor" };
	// Carries the texture's export reference from Contents, where the texture is created, to
	// Model, where the surfaces need it. WriteMap calls Contents first; in the other order Model
	// would read the 0 stored here.
	auto floorTexture = std::make_shared<int32_t>(0);
	map.Contents = [floorTexture](MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors) {
		// One opaque black mip: the scene stays black wherever a view of the floor shows it, so that what is
		// drawn over it (the HUD, a decal) stands out.
		ByteWriter black;
		// A palette of 256 identical entries. With the low byte first, 0xFF000000 is stored as 00
		// 00 00 FF, black with full alpha, so the texel index used in the mip does not affect the
		// picture.
		black.Index(256);
		for (int i = 0; i < 256; i++)
			black.U32(0xFF000000u);
		int32_t palette = builder.AddObject("Palette", "FloorPalette", black.Bytes);
		int32_t texture = *floorTexture = builder.AddTagged("Engine.Texture", "FloorTexture", [&](TaggedPropertyWriter& tags) {
			tags.Object("Palette", palette);
			tags.Int("USize", 64);
			tags.Int("VSize", 64);
		});
		// AddTagged writes the property list alone, so the mip is appended to the export's data by
		// hand. The reference to that data is used before the next export is added, which could
		// move it.
		std::vector<uint8_t> mip = TextureBody(64, 64, [](int32_t, int32_t) { return uint8_t(1); });
		std::vector<uint8_t>& body = builder.B.Export(texture).Data;
		body.insert(body.end(), mip.begin(), mip.end());
		// Adds one actor with its level and location and enters it in the level's actor list; an
		// actor missing from that list would be in the package but not in the level. more writes
		// further properties into the same list and may be empty. A Vector is stored as its three
		// floats x, y and z.
		auto place = [&](const std::string& cls, const std::string& name, const vec3& at, const std::function<void(TaggedPropertyWriter&)>& more) {
			actors.push_back(builder.AddTagged(cls, name, [&](TaggedPropertyWriter& tags) {
				tags.Object("Level", levelInfo);
				ByteWriter location;
				location.Float(at.x);
				location.Float(at.y);
				location.Float(at.z);
				tags.Struct("Location", "Vector", location.Bytes);
				if (more)
					more(tags);
			}));
		};
		place("Engine.Decal", "Decal0", vec3(0, 0, 100), [&](TaggedPropertyWriter& tags) {
			// A Rotator is stored as three integers in the order pitch, yaw, roll. A full turn is
			// 65536 units, so 16384 is 90 degrees.
			ByteWriter rotation;
			rotation.I32(16384);
			rotation.I32(0);
			rotation.I32(0);
			tags.Struct("Rotation", "Rotator", rotation.Bytes);
			tags.Object("Texture", texture);
			tags.Float("DrawScale", 1);
		});
		place("Engine.PlayerStart", "PlayerStart0", vec3(0, -300, 60), {});
		place("MiniGame.MiniActor", "MiniActor0", vec3(100, 0, 40), {});
		place("MiniGame.MiniActor", "MiniActor1", vec3(-300, 200, 40), {});
		place("MiniGame.MiniActor", "MiniActor2", vec3(900, 0, 40), {});
	};
	map.Model = [floorTexture](MapPackageBuilder& builder) {
		int32_t texture = *floorTexture;
		BspBuilder bsp;
		// The two slabs touch at x = 64 and have their top faces in one plane, which is what makes
		// a coplanar link between their nodes possible. The box behind them gives an upright wall
		// 256 units high.
		bsp.Slab(vec3(-64, -64, 0), vec3(64, 64, 0), -16, 0).Slab(vec3(64, -64, 0), vec3(192, 64, 0), -16, 0);
		bsp.Box(vec3(256, -256, 0), vec3(288, 256, 256));
		UModel* model = bsp.Build("Model0");
		// The export step writes the model's nodes as they stand, so the link can be set by hand
		// here. Both stay -1 if no fitting node is found, and then no link is made.
		int32_t head = -1, other = -1;
		for (size_t i = 0; i < model->Nodes.size(); i++)
		{
			const BspNode& node = model->Nodes[i];
			// Keeps nodes that face up, lie at height 0 and have a polygon. The slabs' undersides
			// fail the test of the normal, and the top of the wall, at height 256, fails the test
			// of the distance.
			if (node.Plane.z < 0.99f || std::abs(node.Plane.w) > 0.01f || node.VertexCount == 0)
				continue;
			// The mean x of the polygon tells the slabs apart: it is 0 for the one under the
			// origin and 128 for its neighbour, so 64 lies halfway between them.
			float x = 0;
			for (int32_t v = 0; v < node.VertexCount; v++)
				x += model->Points[size_t(model->Verts[size_t(node.FirstVertex + v)].Point)].x / float(node.VertexCount);
			(x < 64.0f ? head : other) = int32_t(i);
		}
		// Makes the neighbour's node the coplanar child of the node under the origin, in place of
		// the link the builder had set there. A decal or trace that lands on the first slab can
		// then reach the second through the chain.
		if (head >= 0 && other >= 0)
			model->Nodes[size_t(head)].Coplanar = other;
		// Every surface shows the floor texture; a stand-in object marks it for the reference writer.
		UObject* marker = GC::New<UTexture>(NameString("FloorTexture"), nullptr, ObjectFlags::NoFlags);
		for (BspSurface& surface : model->Surfaces)
			surface.Texture = static_cast<UTexture*>(marker);
		// The callback translates the model's object pointers into references of this package: the
		// marker stands for the floor texture's export and other objects become 0. Just the
		// marker's address matters; its contents are not written.
		return AddModelToMap(builder, *model, "Model0", [&](UObject* object) { return object == marker ? texture : 0; });
	};
	WriteMap(map);
}

// Nav: a floor from (-200, -600) to (2400, 600) at height 0 and the walking pawn Bot0 at (0, 0, 40), standing
// on the path node Start; from Start a diamond of paths to the path node Goal at (2200, 0, 40): over Left
// (1100, 400, 40) at 150 + 150 = 300 and over Right (1100, -400, 40) at 100 + 150 = 250. Left and Right lie
// more than 1000 units from the pawn, so Start is its one start node. Paths are reach entries 0 to 3 in that
// order (Start-Left, Left-Goal, Start-Right, Right-Goal); the level info lists the nodes in the order above.
void MiniGame::WriteNavMap() const
{
	struct Node
	{
		const char* Name;
		vec3 At;
		// Numbers of reach entries, not of nodes: Paths lists those that start at the node and
		// Upstream those that end there. Entry 1 runs from Left to Goal, so it stands in Left's
		// Paths and in Goal's Upstream. A change to map.Paths below has to be repeated here.
		std::vector<int32_t> Paths, Upstream;
	};
	static const Node nodes[] = {
		{ "Start", vec3(0, 0, 40), { 0, 2 }, {} },
		{ "Left", vec3(1100, 400, 40), { 1 }, { 0 } },
		{ "Right", vec3(1100, -400, 40), { 3 }, { 2 } },
		{ "Goal", vec3(2200, 0, 40), {}, { 1, 3 } },
	};
	// The export reference of Start, set by Contents and read by LevelInfoValues and Paths.
	// WriteMap also calls LevelInfoValues before Contents, when this is still 0, and calls it
	// again afterwards, so the second result is the one that counts.
	auto first = std::make_shared<int32_t>(0);
	MiniGameMap map{ "Nav" };
	map.Contents = [first](MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors) {
		auto location = [](TaggedPropertyWriter& tags, const vec3& at) {
			ByteWriter out;
			out.Float(at.x);
			out.Float(at.y);
			out.Float(at.z);
			tags.Struct("Location", "Vector", out.Bytes);
		};
		// The pawn is added before the nodes, which keeps the nodes' export numbers in one
		// unbroken run. The collision height is measured from the centre, so 39 at z = 40 leaves
		// the pawn one unit above the floor.
		actors.push_back(builder.AddTagged("Engine.Pawn", "Bot0", [&](TaggedPropertyWriter& tags) {
			tags.Object("Level", levelInfo);
			location(tags, vec3(0, 0, 40));
			tags.Float("CollisionRadius", 17);
			tags.Float("CollisionHeight", 39);
			tags.Byte("Physics", 1);
			tags.Bool("bCollideWorld", true);
			tags.Bool("bMovable", true);
			tags.Float("MaxStepHeight", 25);
		}));
		// Exports are numbered in the order they are added: each node names the one after it.
		*first = int32_t(builder.B.Exports.size()) + 1;
		for (size_t i = 0; i < std::size(nodes); i++)
		{
			const Node& node = nodes[i];
			actors.push_back(builder.AddTagged("Engine.PathNode", node.Name, [&](TaggedPropertyWriter& tags) {
				tags.Object("Level", levelInfo);
				location(tags, node.At);
				// With Start as export 3, the nodes are 3, 4, 5 and 6, and each names the next
				// number. Goal is last and gets no such property, which ends the list.
				if (i + 1 < std::size(nodes))
					tags.Object("nextNavigationPoint", *first + int32_t(i) + 1);
				// Unused slots hold -1, as the games' path builder leaves them.
				for (int slot = 0; slot < 16; slot++)
				{
					// The slot is the array index of the property. Start has paths 0 and 2, so its
					// slots 0 and 1 hold 0 and 2, and the remaining fourteen hold -1. Zero could
					// not mark an empty slot because it is a valid entry number.
					tags.Int("Paths", size_t(slot) < node.Paths.size() ? node.Paths[size_t(slot)] : -1, slot);
					tags.Int("upstreamPaths", size_t(slot) < node.Upstream.size() ? node.Upstream[size_t(slot)] : -1, slot);
					tags.Int("PrunedPaths", -1, slot);
				}
			}));
		}
	};
	map.LevelInfoValues = [first](TaggedPropertyWriter& tags) { tags.Object("NavigationPointList", *first); };
	map.Paths = [first] {
		// The offsets repeat the order of the nodes array, so both have to change together. The
		// entries give distance, start and end; radius and height keep their defaults of 40 and
		// 60, large enough for the pawn's 17 and 39.
		const int32_t start = *first, left = start + 1, right = start + 2, goal = start + 3;
		return std::vector<MapReach>{ { 150, start, left }, { 150, left, goal }, { 100, start, right }, { 150, right, goal } };
	};
	map.Model = [](MapPackageBuilder& builder) {
		BspBuilder bsp;
		bsp.Slab(vec3(-200, -600, 0), vec3(2400, 600, 0), -64, 0);
		return AddModelToMap(builder, *bsp.Build("Model0"), "Model0");
	};
	WriteMap(map);
}

// Describes a map of plain Engine.Actor objects named Actor0 to Actor(count - 1), for tests in
// which the number of actors matters and their class does not. A count of 0 leaves the level info
// as the sole actor. The map is returned and not written; the caller passes it to WriteMap.
MiniGameMap PlainActorsMap(const std::string& name, int count)
{
	MiniGameMap map{ name };
	for (int i = 0; i < count; i++)
		map.Actors.push_back({ "Engine.Actor", "Actor" + std::to_string(i) });
	return map;
}

// Writes one map package under Maps. The order is part of the contract with the callbacks: level
// info, listed actors, Contents, the level info once more, then Model and Paths, and the level
// last. Contents can therefore create exports that the later callbacks refer to, and the level can
// name everything added before it.
void MiniGame::WriteMap(const MiniGameMap& map) const
{
	MapPackageBuilder builder;
	// GameType is a path of the form "Package.Class". The class is imported even if the map does
	// not name it as its default game.
	size_t dot = map.GameType.find('.');
	int32_t gameClass = builder.ClassImport(map.GameType.substr(0, dot), map.GameType.substr(dot + 1));
	// The level info is its own Level, as every actor's.
	int32_t levelInfo = int32_t(builder.B.Exports.size()) + 1;
	// Kept as a lambda because the list is written twice. It reads the map's settings anew each
	// time, so the second run picks up the references that Contents has made in between.
	auto levelInfoValues = [&](TaggedPropertyWriter& tags) {
		tags.Object("Level", levelInfo);
		if (map.DefaultGame)
			tags.Object("DefaultGameType", gameClass);
		if (map.BegunPlay)
			tags.Bool("bBegunPlay", true);
		if (map.LevelInfoValues)
			map.LevelInfoValues(tags);
	};
	builder.AddTagged("Engine.LevelInfo", map.LevelInfoName, levelInfoValues);
	// The level info takes the first place in the actor list, where an Unreal level expects it;
	// the listed actors follow and then those that Contents appends.
	std::vector<int32_t> actors = { levelInfo };
	for (const MiniGameMapActor& actor : map.Actors)
		actors.push_back(builder.AddTagged(actor.Class, actor.Name, [&](TaggedPropertyWriter& tags) { tags.Object("Level", levelInfo); }, actor.Flags));
	// Contents gets the actor list by reference and has to append what belongs in the level.
	// Exports that are not actors, such as textures, are added to the builder and left out of the
	// list.
	if (map.Contents)
		map.Contents(builder, levelInfo, actors);
	if (map.LevelInfoValues)
	{
		// Written again, now that what it names exists.
		TaggedPropertyWriter tags(builder.B);
		levelInfoValues(tags);
		// Replaces the export's data as a whole. In Nav the first version holds 0 for
		// NavigationPointList and this one the real node. Data that Contents might have appended
		// to the level info would be lost here.
		builder.B.Export(levelInfo).Data = tags.Finish();
	}
	// A map without a level still gets its level info, actors and contents, but the package then
	// has no level export, and Model and Paths are not called.
	if (map.Level)
	{
		MapLevelTrailer trailer;
		if (Options.LevelTrailer)
		{
			// The body of an empty text buffer: two zero integers and an empty string. It becomes
			// the first of the trailer's sixteen text blocks, which gives a reader one real
			// reference among the zeros.
			ByteWriter text;
			text.I32(0);
			text.I32(0);
			text.Index(0);
			int32_t buffer = builder.B.AddExport(builder.ClassImport("Core", "TextBuffer"), 0, 0, "TextBuffer0", 0);
			builder.SetBody(buffer, text.Bytes);
			trailer.TextBlocks[0] = buffer;
		}
		// Both callbacks run after Contents, as they may depend on references that it stores. A
		// map without them gets model 0 and an empty reach table.
		int32_t model = map.Model ? map.Model(builder) : 0;
		builder.AddLevel(actors, map.Name, model, map.Paths ? map.Paths() : std::vector<MapReach>(), Options.LevelTrailer ? &trailer : nullptr);
	}
	WritePackage("Maps/" + map.Name + ".unr", builder.B);
}

// Writes Core and the packages of both tables. It declares the classes in table order, fills in
// references to classes that came later, adds the objects and then writes the files. A class table
// in the wrong order raises std::logic_error, and a LeaveOut option that matches no property
// std::invalid_argument. Files are written at the very end, so an error in the tables leaves no
// half-written set of packages.
void MiniGame::WritePackages()
{
	std::map<std::string, PackageUnderConstruction> packages;
	std::vector<std::string> order;
	// Finds a package or starts it at its first use, and remembers the order of first use. The
	// reference stays valid while further packages are added, because a std::map does not move its
	// elements.
	auto package = [&](const std::string& name) -> PackageUnderConstruction& {
		auto found = packages.find(name);
		if (found == packages.end())
		{
			order.push_back(name);
			found = packages.emplace(name, PackageUnderConstruction{ name, ScriptPackageBuilder(), {}, {}, {} }).first;
		}
		return found->second;
	};

	bool leftOut = false;
	for (const MiniGameClass& cls : MiniGameClasses())
	{
		if (!InGame(cls.Games, Options))
			continue;
		PackageUnderConstruction& target = package(cls.Package);
		// Resolved before anything is added for the class. A base from another package becomes an
		// import, which does not use up an export number, so the count taken below is not
		// disturbed.
		int32_t base = target.ClassRef(cls.Base);

		std::vector<MiniGameProperty> declaredMembers;
		for (const MiniGameProperty& member : cls.Members)
		{
			if (!InGame(member.Games, Options))
				continue;
			// LeaveOut has the form "Class.Member", for example "Pawn.Health", without the
			// package. It lets a test build a game that lacks one property. It applies to class
			// members, not to the members of structs.
			if (Options.LeaveOut == cls.Name + "." + member.Name)
				leftOut = true;
			else
				declaredMembers.push_back(member);
		}
		// The structs come first, so that the class's members can hold them, then the element properties of
		// its dynamic arrays; their outer is the class, whose export follows them and their members.
		int32_t classRef = int32_t(target.Builder.B.Exports.size()) + 1;
		// Predicts the class's export number. A struct takes one export and one more for each
		// member, and each dynamic array takes one for its element. With 40 exports so far, a
		// class with one struct of two members and no arrays becomes 41 + 3 = 44.
		for (const MiniGameStruct& declared : cls.Structs)
			classRef += 1 + int32_t(declared.Members.size());
		classRef += int32_t(std::count_if(declaredMembers.begin(), declaredMembers.end(), [](const MiniGameProperty& m) { return m.Kind == "Array"; }));
		for (const MiniGameStruct& declared : cls.Structs)
		{
			std::vector<ScriptPackageBuilder::Property> members;
			for (const MiniGameProperty& member : declared.Members)
				members.push_back(target.Declaration(member, cls.Name));
			// Entered at once under "Class.Struct", so that a later struct of this class, its
			// members and classes further down the package can find it.
			target.Structs[cls.Name + "." + declared.Name] = target.Builder.AddStruct(classRef, declared.Name, members);
		}
		// The elements are looked up by member name alone. Without clearing, an array could pick
		// up the element of a member with the same name in the class before. The loop then adds
		// one element property for each array, under the class's predicted number.
		target.ArrayElements.clear();
		for (const MiniGameProperty& member : declaredMembers)
		{
			if (member.Kind == "Array")
				target.ArrayElements[member.Name] = target.Builder.AddLooseProperty(classRef, target.Declaration(PackageUnderConstruction::ElementOf(member), cls.Name));
		}

		// The members come after structs and elements because Declaration looks both up; declared
		// sooner, a Struct or Array member would throw.
		std::vector<ScriptPackageBuilder::Property> members;
		for (const MiniGameProperty& member : declaredMembers)
			members.push_back(target.Declaration(member, cls.Name));
		std::vector<ScriptPackageBuilder::Function> natives; // and then the script functions
		for (const MiniGameNative& native : cls.Natives)
		{
			if (!InGame(native.Games, Options))
				continue;
			// The parameters go into the function's locals in the order of the call, and their
			// flags tell input, output, optional and return values apart. The native flag is added
			// here, so the table gives just the extra flags, such as the one for exec functions.
			ScriptPackageBuilder::Function function{ native.Name, {}, UFunction::FunctionNative | native.Flags, native.Index };
			for (const MiniGameProperty& parm : native.Parms)
				function.Locals.push_back(target.Declaration(parm, cls.Name));
			natives.push_back(function);
		}
		std::vector<ScriptPackageBuilder::State> states;
		for (const std::string& state : cls.States)
			states.push_back({ state, {} });
		// Classes that belong to the Maps or Demo games get a mask with all 64 bits set and the
		// others an empty one. The mask says which probe events a class takes, and the event
		// handlers of these maps have to be reached.
		target.Builder.ClassProbeMask = cls.Games == MiniGameFor::Maps || cls.Games == MiniGameFor::Demo ? ~uint64_t(0) : 0;
		target.Builder.ClassScriptText = cls.Source;
		// Mask and source text are settings of the builder that AddClass picks up. They are set
		// before this call because the trial layout inside it copies the builder and should lay
		// the class out as the real one will be.
		AddScriptFunctions(target, cls, classRef, base, members, natives, states);
		// Adds the class for real, now with its default values and the finished code. The structs
		// and array elements written above already name classRef as their outer, so a different
		// number would leave them attached to the wrong export; the check stops that.
		if (target.Builder.AddClass(cls.Name, base, members, cls.Defaults, 0, natives, states) != classRef)
			throw std::logic_error("mini game: class " + cls.Name + " is not the export its structs name as their outer");
		target.Builder.ClassScriptText.clear();
		// From here on, the bare name resolves for the classes that follow, as a base and as a
		// held class.
		target.Classes[cls.Name] = classRef;
	}
	// Catches a misspelled option, or a property that the chosen game does not have; otherwise the
	// test would run on a complete game without noticing.
	if (!Options.LeaveOut.empty() && !leftOut)
		throw std::invalid_argument("mini game: no property " + Options.LeaveOut + " to leave out");
	// An object or class property that names a class its package declares later was written open (0); now
	// that every class has its export it names that class, as the forward references of a package file do.
	for (const MiniGameClass& cls : MiniGameClasses())
	{
		if (!InGame(cls.Games, Options))
			continue;
		PackageUnderConstruction& target = package(cls.Package);
		// Completes one member's declaration if its class reference is still open. outer is the
		// class or struct that holds the member. Object and Class members alone can be open, since
		// Declaration throws for structs it does not know.
		auto nameLater = [&](int32_t outer, const MiniGameProperty& member) {
			if ((member.Kind != "Object" && member.Kind != "Class") || member.Of.empty() || !InGame(member.Games, Options))
				return;
			size_t dot = member.Of.find('.');
			// A class of another package was imported when the member was declared, so its
			// reference is already complete.
			if (dot != std::string::npos && member.Of.substr(0, dot) != target.Name)
				return;
			auto held = target.Classes.find(dot == std::string::npos ? member.Of : member.Of.substr(dot + 1));
			// The named class may be absent because its games filter left it out; the reference
			// then stays 0.
			if (held == target.Classes.end())
				return;
			int32_t name = target.Builder.B.Name(member.Name);
			for (BuilderExportEntry& entry : target.Builder.B.Exports)
			{
				// An open reference is a single zero byte at the end of the declaration. A compact
				// index other than 0 ends in a non-zero byte, so declarations that were complete
				// from the start are passed over and not patched twice.
				if (entry.Outer != outer || entry.ObjectName != name || entry.Data.empty() || entry.Data.back() != 0)
					continue;
				// The held class is the declaration's last reference.
				entry.Data.pop_back();
				// The zero byte gives way to the class's compact index, which may be longer:
				// export 100 takes two bytes, 64 01 in hexadecimal. The data may grow because the
				// packages are not laid out until they are written.
				ByteWriter ref;
				ref.Index(held->second);
				entry.Data.insert(entry.Data.end(), ref.Bytes.begin(), ref.Bytes.end());
			}
		};
		int32_t classRef = target.Classes.at(cls.Name);
		// Members of the class and of its structs are completed. Parameters of natives are not
		// visited, so one that names a later class keeps reference 0.
		for (const MiniGameProperty& member : cls.Members)
			nameLater(classRef, member);
		for (const MiniGameStruct& declared : cls.Structs)
		{
			for (const MiniGameProperty& member : declared.Members)
				nameLater(target.Structs.at(cls.Name + "." + declared.Name), member);
		}
	}
	for (const MiniGameObject& object : MiniGameObjects())
	{
		if (!InGame(object.Games, Options))
			continue;
		// An object can be the first thing in its package, as in MiniHUD, which is started here.
		// Objects come after the classes, so in packages that have both, the exports of the
		// classes keep the lower numbers.
		PackageUnderConstruction& target = package(object.Package);
		// The object's class is imported when it lives in another package, as Engine.Palette does
		// for MiniHUD; one of the same package must be in the class table for this game.
		int32_t ref = target.Builder.AddObject(target.ClassRef(object.Class), object.Name, object.Values);
		std::vector<uint8_t>& data = target.Builder.B.Export(ref).Data;
		// The body follows directly behind the None that ends the property list, where a reader
		// expects the object's own data. An entry without a body keeps the list alone.
		data.insert(data.end(), object.Body.begin(), object.Body.end());
	}

	// Core has no entries in the class table and is built separately. The other packages refer to
	// it by imported names, so it does not have to exist before them.
	WritePackage("System/Core.u", BuildCore(Options, Info).B);
	// Follows the order of first use and not the alphabetical order of the map.
	for (const std::string& name : order)
		WritePackage("System/" + name + ".u", packages.at(name).Builder.B);
}

// Makes the arguments for running a command on this folder: the command, the root, then game,
// engine and build as options. The build comes from Info, because in the options -1 can stand for
// the engine version. The extra arguments go last and in their given order.
std::vector<std::string> MiniGame::ProbeArgs(const std::string& command, const std::vector<std::string>& more) const
{
	std::vector<std::string> args = { command, Root.string(), "--game", Options.Game, "--engine", std::to_string(Options.EngineVersion), "--build",
		std::to_string(Info.BuildVersion) };
	args.insert(args.end(), more.begin(), more.end());
	return args;
}
