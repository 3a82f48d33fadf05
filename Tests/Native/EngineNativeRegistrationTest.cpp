/*
 * Turns the native registrations of a game into text lines and compares them with the rows of a
 * table that apply to that game. The parameterised test starts a child process for each entry of
 * Games; there CheckRegistration registers the natives, picks rows with Holds and formats
 * registrations with Line. Registration has to come first, since the running game's launch info
 * and the registry are read after it. The result travels back as text: an empty string means a
 * match, and the parent process sees only the exit code and what the child wrote to the error
 * stream.
 */
#include "Utils/GameLaunchInfo.h"
#include "VM/NativeFunc.h"

#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

// Registers every native group of one game in a process of its own, in the package manager's order, and
// compares the registrations of the engine classes below with their table: names, indices, argument slots
// (the result included), form and order, and which by-name native replaces an earlier one.

namespace
{
	// Says in which games a row applies. Conditions overlap: an Unreal 227k game also meets
	// Unreal227, Unreal and NewEngine. Rows for variants of one native therefore need conditions
	// that exclude each other, or two of them are expected at once.
	enum Condition
	{
		All,
		// Holds for other games as well as for Unreal with another build.
		NotUnreal227,
		Unreal,    // the game Unreal, any build
		Unreal227, // Unreal with build version 227
		// Sub version 11; the 227 builds with any other sub version meet Unreal227NotK instead.
		Unreal227k,
		Unreal227NotK,
		OldEngine, // engine version below 220
		// The exact opposite of OldEngine, so version 220 itself belongs here.
		NewEngine,
		DeusEx,
		NotDeusEx,
		NotUnrealGame, // every game but the game Unreal
		HarryPotter,
		NotHarryPotter,
	};

	// One expected registration. Actor.AllActors shows how variants are split: 5 slots in Unreal
	// 227k, 4 in other 227 builds, 3 everywhere else, with one of the three rows holding in each
	// game. A native without a row for a game must not be registered there: Unreal 227j has no row
	// for Actor.Add_ColorColor, so registering it would fail the test.
	struct Row
	{
		Condition When;
		// Compared as plain text, so spacing and letter case count, as in Pawn.actorReachable.
		// Numbers are not tied to one native across games: 552 is Multiply_ColorFloat in most
		// games here but Add_ColorColor in Unreal 227k.
		const char* Line; // CLASS.FUNCTION INDEX SLOTS self|static[ replaces]
	};

	// In registration order.
	const Row Rows[] = {
		{ Unreal227k, "Actor.AllActors 304 5 self" },
		{ Unreal227NotK, "Actor.AllActors 304 4 self" },
		{ NotUnreal227, "Actor.AllActors 304 3 self" },
		{ All, "Actor.AutonomousPhysics 3971 1 self" },
		{ All, "Actor.BasedActors 306 2 self" },
		{ All, "Actor.ChildActors 305 2 self" },
		{ All, "Actor.ConsoleCommand 0 2 self" },
		{ All, "Actor.CycleActors 1002 3 self" },
		{ All, "Actor.DemoPlaySound 0 6 self" },
		{ All, "Actor.Destroy 279 1 self" },
		{ All, "Actor.Error 233 1 self" },
		{ All, "Actor.FastTrace 548 3 self" },
		{ All, "Actor.FinishInterpolation 301 0 self" },
		{ All, "Actor.GetAnimGroup 293 2 self" },
		{ All, "Actor.GetBoundingBox 724 6 self" },
		{ All, "Actor.GetCacheEntry 0 4 self" },
		{ All, "Actor.GetMapName 539 4 self" },
		{ All, "Actor.GetMeshTexture 1013 2 self" },
		{ All, "Actor.GetNextInt 0 3 self" },
		{ All, "Actor.GetNextIntDesc 0 4 self" },
		{ OldEngine, "Actor.GetNextSkin 545 4 self" },
		{ NewEngine, "Actor.GetNextSkin 545 5 self" },
		{ All, "Actor.GetSoundDuration 0 2 self" },
		{ All, "Actor.GetURLMap 547 1 self" },
		{ All, "Actor.HasAnim 263 2 self" },
		{ Unreal227, "Actor.IntDescIterator 313 4 self" },
		{ All, "Actor.IsOverlapping 718 2 self" },
		{ All, "Actor.LastRendered 723 1 self" },
		{ All, "Actor.LinkSkelAnim 0 1 self" },
		{ All, "Actor.MakeNoise 512 1 self" },
		{ All, "Actor.Move 266 2 self" },
		{ All, "Actor.MoveCacheEntry 0 3 self" },
		{ All, "Actor.MoveSmooth 3969 2 self" },
		{ All, "Actor.PlayOwnedSound 0 6 self" },
		{ NotDeusEx, "Actor.PlaySound 264 6 self" },
		{ DeusEx, "Actor.PlaySound 264 7 self" },
		{ All, "Actor.PlayerCanSeeMe 532 1 self" },
		{ All, "Actor.RadiusActors 310 4 self" },
		{ All, "Actor.SetBase 298 1 self" },
		{ All, "Actor.SetCollision 262 3 self" },
		{ All, "Actor.SetCollisionSize 283 3 self" },
		{ All, "Actor.SetLocation 267 2 self" },
		{ All, "Actor.SetOwner 272 1 self" },
		{ NotDeusEx, "Actor.SetPhysics 3970 1 self" },
		{ DeusEx, "Actor.SetPhysics 3970 2 self" },
		{ All, "Actor.SetRotation 299 2 self" },
		{ All, "Actor.SetTimer 280 2 self" },
		{ All, "Actor.Sleep 256 1 self" },
		{ All, "Actor.Spawn 278 6 self" },
		{ All, "Actor.TouchingActors 307 2 self" },
		{ Unreal227, "Actor.Trace 277 9 self" },
		{ NotUnreal227, "Actor.Trace 277 7 self" },
		{ All, "Actor.TraceActors 309 7 self" },
		{ All, "Actor.TweenAnim 294 2 self" },
		{ All, "Actor.VisibleActors 311 4 self" },
		{ OldEngine, "Actor.VisibleCollidingActors 312 4 self" },
		{ NewEngine, "Actor.VisibleCollidingActors 312 5 self" },
		{ All, "Actor.GetPlayerPawn 720 1 self" },
		{ All, "Actor.AIClearEvent 716 1 self" },
		{ All, "Actor.AIClearEventCallback 711 1 self" },
		{ All, "Actor.AIEndEvent 715 2 self" },
		{ All, "Actor.AIGetLightLevel 700 2 self" },
		{ All, "Actor.AISendEvent 713 4 self" },
		{ All, "Actor.AISetEventCallback 710 7 self" },
		{ All, "Actor.AIStartEvent 714 4 self" },
		{ All, "Actor.AIVisibility 701 2 self" },
		{ All, "Actor.TraceTexture 1000 10 self" },
		{ All, "Actor.TraceVisibleActors 1003 7 self" },
		{ NotUnrealGame, "Actor.Add_ColorColor 551 3 static" },
		{ NotUnrealGame, "Actor.Subtract_ColorColor 549 3 static" },
		{ NotUnrealGame, "Actor.Multiply_ColorFloat 552 3 static" },
		{ NotUnrealGame, "Actor.Multiply_FloatColor 550 3 static" },
		{ Unreal227k, "Actor.Add_ColorColor 552 3 static" },
		{ Unreal227k, "Actor.Subtract_ColorColor 550 3 static" },
		{ Unreal227k, "Actor.Multiply_ColorFloat 553 3 static" },
		{ Unreal227k, "Actor.Multiply_FloatColor 551 3 static" },
		{ Unreal227, "Actor.TraceSurfHitInfo 1736 7 self" },
		{ Unreal227, "Actor.TraceThisActor 1739 6 self" },
		{ DeusEx, "Actor.InStasis 721 1 self" },
		{ DeusEx, "Actor.ParabolicTrace 722 11 self" },
		{ DeusEx, "Actor.RandomBiasedRotation 717 5 self" },
		{ DeusEx, "Actor.SetInstantMusicVolume 270 1 self" },
		{ DeusEx, "Actor.SetInstantSoundVolume 268 1 self" },
		{ DeusEx, "Actor.SetInstantSpeechVolume 269 1 self" },
		{ DeusEx, "Actor.StopSound 265 1 self" },
		{ DeusEx, "Actor.PlayBlendAnim 1010 4 self" },
		{ DeusEx, "Actor.TweenBlendAnim 1012 3 self" },
		{ NotHarryPotter, "Actor.PlayAnim 259 3 self" },
		{ NotHarryPotter, "Actor.LoopAnim 260 4 self" },
		{ NotHarryPotter, "Actor.IsAnimating 282 1 self" },
		{ NotHarryPotter, "Actor.FinishAnim 261 0 self" },
		{ HarryPotter, "Actor.PlayAnim 259 5 self" },
		{ HarryPotter, "Actor.LoopAnim 260 6 self" },
		{ HarryPotter, "Actor.GetWorldCollisionBox 286 2 self" },
		{ HarryPotter, "Actor.GetRenderExtent 274 1 self" },
		{ HarryPotter, "Actor.CreateAnimChannel 265 5 self" },
		{ HarryPotter, "Actor.BoneNumber 268 2 self" },
		{ HarryPotter, "Actor.BoneName 269 2 self" },
		{ HarryPotter, "Actor.BonePos 257 2 self" },
		{ HarryPotter, "Actor.CreateTextureFromScreenShot 322 2 self" },
		{ HarryPotter, "Actor.CreateTextureFromBMP 321 3 self" },
		{ HarryPotter, "Actor.SaveObjectAsFile 323 3 self" },
		{ HarryPotter, "Actor.LoadObjectAsFile 324 3 self" },
		{ HarryPotter, "Actor.SaveGameSaveInfo 325 3 self" },
		{ HarryPotter, "Actor.LoadGameSaveInfo 326 3 self" },
		{ HarryPotter, "Actor.IsOSVer2kOrXP 327 1 self" },
		{ HarryPotter, "Actor.StopSound 568 2 self" },
		{ HarryPotter, "Actor.IsAnimating 282 2 self" },
		{ HarryPotter, "Actor.FinishAnim 261 1 self" },
		{ All, "Commandlet.Main 0 2 self" },
		{ All, "Console.ConsoleCommand 0 2 self" },
		{ All, "Console.SaveTimeDemo 0 1 self" },
		{ All, "GameInfo.GetNetworkNumber 0 1 self" },
		{ NotUnreal227, "GameInfo.ParseKillMessage 0 5 static" },
		{ Unreal227, "GameInfo.ParseKillMessage 0 6 static" },
		{ Unreal227, "GameInfo.GetNetworkNumber 0 2 static replaces" },
		{ Unreal227, "GameInfo.LoadTravelInventory 920 2 static" },
		{ Unreal227, "GameInfo.MakeColorCode 0 2 static" },
		{ Unreal227, "GameInfo.StripColorCodes 0 1 static" },
		{ All, "LevelInfo.GetAddressURL 0 1 self" },
		{ All, "LevelInfo.GetLocalURL 0 1 self" },
		{ All, "LevelInfo.InitEventManager 650 0 self" },
		{ Unreal227k, "LevelInfo.GetLocZone 1709 4 static" },
		{ Unreal227NotK, "LevelInfo.GetLocZone 1709 3 static" },
		{ Unreal227, "LevelInfo.AllocateObj 1710 3 static" },
		{ Unreal227, "LevelInfo.FreeObject 1711 2 static" },
		{ All, "NavigationPoint.describeSpec 519 5 self" },
		{ All, "Pawn.AddPawn 529 0 self" },
		{ NotDeusEx, "Pawn.AIPickRandomDestination 709 9 self" },
		{ DeusEx, "Pawn.AIPickRandomDestination 709 10 self" },
		{ All, "Pawn.CanSee 533 2 self" },
		{ All, "Pawn.CheckValidSkinPackage 0 3 static" },
		{ All, "Pawn.ClearPaths 522 0 self" },
		{ All, "Pawn.ClientHearSound 0 5 self" },
		{ All, "Pawn.EAdjustJump 523 1 self" },
		{ All, "Pawn.FindBestInventoryPath 540 3 self" },
		{ All, "Pawn.FindPathTo 518 4 self" },
		{ All, "Pawn.FindPathToward 517 4 self" },
		{ All, "Pawn.FindRandomDest 525 2 self" },
		{ All, "Pawn.FindStairRotation 524 2 self" },
		{ NotDeusEx, "Pawn.LineOfSightTo 514 2 self" },
		{ DeusEx, "Pawn.LineOfSightTo 514 3 self" },
		{ All, "Pawn.MoveTo 500 2 self" },
		{ All, "Pawn.MoveToward 502 2 self" },
		{ All, "Pawn.PickAnyTarget 534 5 self" },
		{ All, "Pawn.PickTarget 531 5 self" },
		{ All, "Pawn.PickWallAdjust 526 1 self" },
		{ All, "Pawn.RemovePawn 530 0 self" },
		{ All, "Pawn.StopWaiting 0 0 self" },
		{ NotDeusEx, "Pawn.StrafeFacing 506 2 self" },
		{ DeusEx, "Pawn.StrafeFacing 506 3 self" },
		{ NotDeusEx, "Pawn.StrafeTo 504 2 self" },
		{ DeusEx, "Pawn.StrafeTo 504 3 self" },
		{ All, "Pawn.TurnTo 508 1 self" },
		{ All, "Pawn.TurnToward 510 1 self" },
		{ All, "Pawn.WaitForLanding 527 0 self" },
		{ All, "Pawn.actorReachable 520 2 self" },
		{ All, "Pawn.pointReachable 521 2 self" },
		{ DeusEx, "Pawn.AICanHear 706 4 self" },
		{ DeusEx, "Pawn.AICanSee 705 7 self" },
		{ DeusEx, "Pawn.AICanSmell 707 3 self" },
		{ DeusEx, "Pawn.AIDirectionReachable 708 7 self" },
		{ DeusEx, "Pawn.ComputePathnodeDistances 1020 1 self" },
		{ DeusEx, "Pawn.ReachablePathnodes 1004 5 self" },
		{ All, "PlayerPawn.ClientTravel 0 3 self" },
		{ OldEngine, "PlayerPawn.ClientMessage 0 1 self" },
		{ OldEngine, "PlayerPawn.ConsoleCommand 537 1 self" },
		{ OldEngine, "PlayerPawn.ConsoleCommandResult 542 2 self" },
		{ NewEngine, "PlayerPawn.ConsoleCommand 0 2 self" },
		{ All, "PlayerPawn.CopyToClipboard 0 1 self" },
		{ All, "PlayerPawn.GetDefaultURL 0 2 self" },
		{ All, "PlayerPawn.GetEntryLevel 0 1 self" },
		{ All, "PlayerPawn.GetPlayerNetworkAddress 0 1 self" },
		{ All, "PlayerPawn.PasteFromClipboard 0 1 self" },
		{ All, "PlayerPawn.ResetKeyboard 544 0 self" },
		{ OldEngine, "PlayerPawn.UpdateURL 546 1 self" },
		{ NewEngine, "PlayerPawn.UpdateURL 546 3 self" },
		{ Unreal227, "PlayerPawn.IsPressing 549 2 self" },
		{ All, "StatLog.BatchLocal 0 0 static" },
		{ All, "StatLog.BrowseRelativeLocalURL 0 1 static" },
		{ All, "StatLog.ExecuteLocalLogBatcher 0 0 self" },
		{ All, "StatLog.ExecuteSilentLogBatcher 0 0 self" },
		{ All, "StatLog.ExecuteWorldLogBatcher 0 0 self" },
		{ All, "StatLog.GetGMTRef 0 1 self" },
		{ All, "StatLog.GetMapFileName 0 1 self" },
		{ All, "StatLog.GetPlayerChecksum 0 2 self" },
		{ All, "StatLog.InitialCheck 0 1 self" },
		{ All, "StatLog.LogMutator 0 1 self" },
		{ All, "StatLogFile.CloseLog 0 0 self" },
		{ All, "StatLogFile.FileFlush 0 0 self" },
		{ All, "StatLogFile.FileLog 0 1 self" },
		{ All, "StatLogFile.GetChecksum 0 1 self" },
		{ All, "StatLogFile.OpenLog 0 0 self" },
		{ All, "StatLogFile.Watermark 0 1 self" },
		{ All, "WarpZoneInfo.UnWarp 315 3 self" },
		{ All, "WarpZoneInfo.Warp 314 3 self" },
		{ All, "ZoneInfo.ZoneActors 308 2 self" },
		{ Unreal, "PathNodeIterator.BuildPath 0 2 self" },
		{ Unreal, "PathNodeIterator.CheckUPak 0 0 self" },
		{ Unreal, "PathNodeIterator.GetFirst 0 1 self" },
		{ Unreal, "PathNodeIterator.GetPrevious 0 1 self" },
		{ Unreal, "PathNodeIterator.GetCurrent 0 1 self" },
		{ Unreal, "PathNodeIterator.GetNext 0 1 self" },
		{ Unreal, "PathNodeIterator.GetLast 0 1 self" },
		{ Unreal, "PathNodeIterator.GetLastVisible 0 1 self" },
		{ Unreal, "PawnPathNodeIterator.SetPawn 0 1 self" },
		{ Unreal227, "XParticleEmitter.SetParticlesProps 1770 3 static" },
		{ Unreal227, "XParticleEmitter.AllParticles 1771 2 static" },
		{ Unreal227, "XEmitter.SpawnParticles 1766 2 static" },
		{ Unreal227, "XEmitter.SetMaxParticles 1767 2 static" },
		{ Unreal227, "XEmitter.Kill 1768 1 static" },
		{ Unreal227, "XEmitter.EmTrigger 1769 1 static" },
		{ Unreal227, "Projector.AttachPrjDecal 350 0 self" },
		{ Unreal227, "Projector.DeattachPrjDecal 351 0 self" },
		{ Unreal227, "Projector.AttachActor 352 1 self" },
		{ Unreal227, "Projector.DeattachActor 353 1 self" },
		{ Unreal227, "Projector.DeattachAllActors 354 0 self" },
	};

	// Registrations of classes not named here are ignored. A class with rows in the table must be
	// listed, or its expected lines find no counterpart. Listing a class also guards the games
	// without rows for it: an XEmitter native registered for Unreal Tournament would show up as a
	// difference. The order here has no effect.
	const char* const Classes[] = { "Actor", "Console", "PlayerPawn", "ZoneInfo", "Commandlet", "GameInfo", "LevelInfo", "NavigationPoint", "Pawn", "StatLog", "StatLogFile", "WarpZoneInfo",
		"PathNodeIterator", "PawnPathNodeIterator", "XParticleEmitter", "XEmitter", "Projector" };

	// A game to register, given by the four values RegisterGameNatives takes, plus a label for the
	// test.
	struct GameCase
	{
		// Becomes part of the test's name, so it must be unique and consist of letters, digits and
		// underscores.
		const char* Label;
		// Harry Potter goes by the name HP, which is also what Holds compares with.
		const char* GameName;
		// Separates OldEngine from NewEngine. It can differ from the build version: one case pairs
		// engine version 226 with build 227.
		int32_t EngineVersion;
		int32_t BuildVersion;
		int32_t SubVersion;
	};

	// Decides from the launch info in force after registration, not from the GameCase. The
	// conditions starting with Not negate their partners, so a native with a row for each side of
	// such a pair is expected exactly once.
	bool Holds(Condition condition, const GameLaunchInfo& info)
	{
		switch (condition)
		{
		case All: return true;
		case NotUnreal227: return !IsUnreal227(info);
		case Unreal: return info.GameName == "Unreal";
		case Unreal227: return IsUnreal227(info);
		// Sub version 11 alone counts as k; the cases with 10 and 9 take the NotK rows.
		case Unreal227k: return IsUnreal227(info) && info.SubVersion == 11;
		case Unreal227NotK: return IsUnreal227(info) && info.SubVersion != 11;
		// Klingons with 219 and Unreal with 200 are on this side, Unreal with 226 is on the other.
		case OldEngine: return info.EngineVersion < 220;
		case NewEngine: return info.EngineVersion >= 220;
		case DeusEx: return info.GameName == "DeusEx";
		case NotDeusEx: return info.GameName != "DeusEx";
		case NotUnrealGame: return info.GameName != "Unreal";
		case HarryPotter: return info.GameName == "HP";
		case NotHarryPotter: return info.GameName != "HP";
		}
		// Reached only by a value without a case. Its rows would then be left out, and their
		// natives reported as registered but not expected.
		return false;
	}

	// Writes a registration in the format of Row::Line, so that one string comparison covers name,
	// index, slots, form and replacement. Class GameInfo, function GetNetworkNumber, index 0, 2
	// slots, no self and Replaces set give "GameInfo.GetNetworkNumber 0 2 static replaces".
	std::string Line(const NativeRegistration& r)
	{
		std::string line = r.ClassName.ToString() + "." + r.FunctionName.ToString() + " " + std::to_string(r.NativeIndex) + " " +
			std::to_string(r.Signature.SlotCount) + (r.Signature.TakesSelf ? " self" : " static");
		return r.Replaces ? line + " replaces" : line;
	}

	// The registrations of the classes above that differ from the table; empty when they match.
	std::string CheckRegistration(const GameCase& c)
	{
		// A failed registration is returned as the problem at once; comparing a partly filled
		// registry would only bury its message.
		if (std::string failure = RegisterGameNatives(c.GameName, c.EngineVersion, c.BuildVersion, c.SubVersion); !failure.empty())
			return failure;
		const GameLaunchInfo& info = GameLaunchInfo::Running();

		// A set of names for the lookup below; it only filters and has no influence on the order
		// of the lines.
		std::set<NameString> classes(std::begin(Classes), std::end(Classes));
		std::vector<std::string> actual;
		// Walks the registrations in the order they were made and keeps it, because the comparison
		// is about order too.
		for (const NativeRegistration& r : NativeFunctions::Registrations())
		{
			if (classes.count(r.ClassName))
				actual.push_back(Line(r));
		}
		std::vector<std::string> expected;
		for (const Row& row : Rows)
		{
			// Rows are taken in table order, so a new row has to stand where its native is
			// registered among the listed classes.
			if (Holds(row.When, info))
				expected.push_back(row.Line);
		}
		// Kept apart from the list comparison, so a wrong latent action is reported even when the
		// lists match. Each poll index is one above its native: Sleep 256 and 257,
		// FinishInterpolation 301 and 302, FinishAnim 261 and 262. The table also has 262 as the
		// index of Actor.SetCollision, and both are expected.
		std::string latent;
		// The polls of Sleep, FinishInterpolation and FinishAnim wait in the actions their natives record.
		if (NativeFunctions::GetLatentAction(257) != 2 || NativeFunctions::GetLatentAction(302) != 4 || NativeFunctions::GetLatentAction(262) != 3)
			latent = "the latent polls 257, 302 and 262 are not actions 2, 4 and 3\n";
		// The Pawn movement commands wait in actions 5 to 11, polled at the index after each command's own.
		const int pawnPolls[] = { 501, 503, 505, 507, 509, 511, 528 };
		// The place in the array gives the action: MoveTo, native 500, is polled at 501 in action
		// 5, and WaitForLanding, native 527, at 528 in action 11. Reordering the array changes
		// what is expected, and the count of 7 has to follow its length.
		for (int i = 0; i < 7; i++)
		{
			// Adds a line for each mismatch instead of stopping at the first.
			if (NativeFunctions::GetLatentAction(pawnPolls[i]) != 5 + i)
				latent += "the latent poll " + std::to_string(pawnPolls[i]) + " is not action " + std::to_string(5 + i) + "\n";
		}
		// Equal means the same lines, equally many and in the same order. What is returned is
		// still a failure if a latent check left text.
		if (actual == expected)
			return latent;
		// Both lists are written out whole, not just the lines that differ, so a shifted or
		// missing entry can be found by comparing them side by side.
		std::string problems = latent + "registered:\n";
		for (const std::string& line : actual)
			problems += "  " + line + "\n";
		problems += "expected:\n";
		for (const std::string& line : expected)
			problems += "  " + line + "\n";
		return problems;
	}

	// EXPECT_EXIT needs a statement that ends the process; one that returns fails the test. The
	// check's text is handed on to ExitWithProblems, which has to end the process for noreturn to
	// hold.
	[[noreturn]] void ExitWithRegistrationCheck(const GameCase& c)
	{
		ExitWithProblems(CheckRegistration(c));
	}

	// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
	// GameCase. Without it a failure message would show the struct as raw bytes.
	void PrintTo(const GameCase& c, std::ostream* out)
	{
		*out << c.Label;
	}

	// The cases cover both sides of each condition. Unreal226, for example, expects AllActors with
	// 3 slots, GetNextSkin with 5 and the PathNodeIterator natives, but no colour operators, while
	// Klingons expects GetNextSkin with 4 slots and the colour operators.
	const GameCase Games[] = {
		{ "Unreal227k", "Unreal", 227, 227, 11 },
		{ "Unreal227j", "Unreal", 227, 227, 10 },
		{ "Unreal227i", "Unreal", 227, 227, 9 },
		{ "Unreal227AtEngineVersion226", "Unreal", 226, 227, 10 },
		{ "Unreal226", "Unreal", 226, 226, 0 },
		{ "Unreal200", "Unreal", 200, 200, 0 },
		{ "LowerCaseUnreal227", "unreal", 227, 227, 11 },
		{ "UnrealTournament436", "UnrealTournament", 436, 436, 0 },
		{ "UnrealTournament469", "UnrealTournament", 469, 469, 0 },
		{ "DeusEx", "DeusEx", 1100, 1100, 0 },
		{ "HarryPotter", "HP", 500, 500, 0 },
		{ "Klingons", "Klingons", 219, 219, 0 },
	};
}

// Carries only the parameter type and the suite name; it has no setup, as the work happens in the
// child process.
class EngineNativeRegistration : public testing::TestWithParam<GameCase>
{
};

// Each game registers in a child process: the registry is process-wide and keeps what it is given.
TEST_P(EngineNativeRegistration, RegistersTheEngineNativesOfItsGameInOrder)
{
	// Must be set before EXPECT_EXIT. In this style the child runs the test program afresh up to
	// the statement, instead of continuing from a fork with a copy of the parent's memory, so it
	// starts with its own registry.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The statement runs only in the child, so nothing it registers reaches the parent or the next
	// game.
	EXPECT_EXIT(ExitWithRegistrationCheck(GetParam()), testing::ExitedWithCode(0), "");
}

// The function replaces the default numbering, so a failing case is named after its game, with
// DeusEx at the end in place of an index.
INSTANTIATE_TEST_SUITE_P(Games, EngineNativeRegistration, testing::ValuesIn(Games),
	[](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.Label); });
