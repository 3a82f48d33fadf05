#include "Engine.h"
#include "HeadlessGameWindow.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "Support/ProbeRun.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "Utils/Clock.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The player's SaveGame native through the game loop: the request waits for the end of the frame, and
// the last request of a frame is the one saved.
TEST(DeusExPlayerSave, TwoRequestsInOneFrameSaveOnlyTheLast)
{
	HomeScope home;
	MiniGameOptions options{ "DeusEx", 500, 1112 };
	options.Maps = true;
	MiniGame game(options);
	uint64_t reading = 1000000;
	Clock::SteadyOverride = [&] { return reading += 20000; };
	GameWindow::WindowFactory = [](GameWindowHost* host) { return std::make_unique<HeadlessGameWindow>(host); };
	{
		Engine engine(game.Info);
		MiniGameEvents events;
		UClass* playerClass = engine.Packages()->FindClass(NameString("DeusEx.DeusExPlayer"));
		ASSERT_NE(playerClass, nullptr);
		UObject* player = engine.Packages()->GetPackage(NameString("Transient"))->NewObject(NameString("Player"), playerClass, ObjectFlags::NoFlags, true);
		UFunction* saveGame = FindEventFunction(player, NameString("SaveGame"));
		ASSERT_NE(saveGame, nullptr);
		bool asked = false;
		engine.Hooks.FrameObserver = [&](const FrameReport& report) {
			if (!asked)
			{
				// Both within one frame: after this frame's save point, before the next one's.
				for (auto [slot, description] : { std::pair{ 5, "first" }, std::pair{ 6, "second" } })
				{
					std::vector<ExpressionValue> args = { ExpressionValue::IntValue(slot), ExpressionValue::StringValue(description) };
					Frame::Call(saveGame, player, ArrayView<ExpressionValue>(args.data(), args.size()));
				}
				asked = true;
			}
			if (report.Frame >= 2)
				engine.Session.QuitRequested = true;
		};
		engine.Run();
		EXPECT_EQ(engine.Pending.PendingSaveSlot, -2);
		EXPECT_EQ(engine.Pending.PendingSaveDescription, "");
	}
	Clock::SteadyOverride = nullptr;
	GameWindow::WindowFactory = nullptr;

	const std::filesystem::path saves = game.Root / "Save";
	EXPECT_FALSE(std::filesystem::exists(saves / "Save0005"));
	ASSERT_TRUE(std::filesystem::is_directory(saves / "Save0006"));
	Engine reader(game.Info);
	Package* info = reader.Packages()->Files().RegisterSaveInfo(NameString("Save0006"));
	ASSERT_NE(info, nullptr);
	UObject* saveInfo = info->GetUObject(NameString("DeusExSaveInfo"), NameString("DeusExSaveInfo"));
	ASSERT_NE(saveInfo, nullptr);
	EXPECT_EQ(saveInfo->Value<std::string>(PropOffsets_DeusExSaveInfo.Description), "second");
	EXPECT_EQ(saveInfo->Value<int32_t>(PropOffsets_DeusExSaveInfo.DirectoryIndex), 6);
}

// The conversation probe loads a map of the game through the engine and binds what its actors own; the
// mini game's actors own no conversations.
TEST(DeusExConversationProbe, LoadsTheMapAndCountsTheBindings)
{
	HomeScope home;
	MiniGameOptions options{ "DeusEx", 500, 1112 };
	options.Maps = true;
	MiniGame game(options);
	std::vector<std::string> args = { "dx-conversations", game.Root.string(), "--game", "DeusEx", "--engine", "500", "--build", "1112" };
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, args).ExitCode, 1) << "no map";
	args.push_back("Test");
	ProbeResult result = RunProbe(VE_PROBE_PATH, args);
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out, "bound 0 unbound 0\nscript-errors 0\n");
}
