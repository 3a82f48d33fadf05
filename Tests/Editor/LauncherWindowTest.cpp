#include "Editor/EditorTestSupport.h"
#include "Launcher/CommandLine.h"
#include "Launcher/GameFolder.h"
#include "Launcher/LauncherSettings.h"
#include "Launcher/LauncherWindow.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/XPeerSession.h"
#include "Support/TestFiles.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Widgets/CheckboxLabel.h"
#include "VeltrinWidgets/Widgets/Dropdown.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/ListView.h"
#include "VeltrinWidgets/Widgets/PushButton.h"
#include "VeltrinWidgets/Widgets/TabWidget.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace
{
	// The detected games of a command line, for the life of the fixture; the process-wide settings and
	// the display loop come back as they were.
	class LauncherFixture
	{
	public:
		explicit LauncherFixture(const std::vector<std::string>& folders)
		{
			UseEditorDisplay();
			Array<std::string> args;
			for (const std::string& folder : folders)
				args.push_back(folder);
			Line = CommandLine::Parse(args);
			Current = std::make_unique<CurrentCommandLineScope>(Line);
			FindGameFolders();
		}
		~LauncherFixture()
		{
			LauncherSettings::Get() = SavedSettings;
			// A window finished outside its loop (Play without Exec) leaves the end of the display loop
			// asked for: taken here, so that the next test's loop does not end at once.
			DisplayWindow::ExitLoop();
			DisplayWindow::RunLoop();
		}

		HomeScope Home;
		CommandLine Line;
		std::unique_ptr<CurrentCommandLineScope> Current;
		LauncherSettings SavedSettings = LauncherSettings::Get();
	};

	// Runs the window's loop until it ends, ending it with -5 after five seconds so that a missed click
	// fails the check instead of hanging.
	int ExecWithTimeout(LauncherWindow& window)
	{
		void* timer = DisplayWindow::StartTimer(5000, [&] { window.Finish(-5); });
		int result = window.Exec();
		DisplayWindow::StopTimer(timer);
		return result;
	}

	bool IsSelectionColor(const WindowPixels& pixels, Widget* window)
	{
		auto* launcher = static_cast<LauncherWindow*>(window);
		ListViewBody* body = launcher->GetGameList()->GetBody();
		return pixels.At(body, Point(300.0, 10.0)) != pixels.At(body, Point(300.0, 70.0));
	}
}

TEST(LauncherWindowTest, ListsTheGamesAndPlaysTheOneClicked)
{
	MiniGame first({ .Game = "UnrealTournament" });
	MiniGame second({ .Game = "DeusEx" });
	LauncherFixture fixture({ first.Root.string(), second.Root.string() });
	ASSERT_EQ(GetGameFolders().size(), 2u);

	LauncherWindow window;
	ListView* list = window.GetGameList();
	ASSERT_EQ(list->GetItemCount(), 2);
	EXPECT_EQ(list->GetRow(0), (std::vector<std::string>{ "UnrealTournament", "unknown build" }));
	EXPECT_EQ(list->GetRow(1), (std::vector<std::string>{ "DeusEx", "unknown build" }));
	EXPECT_EQ(list->GetSelectedItem(), 0);
	// The program's icons of the archive, in their seven sizes.
	std::vector<int> iconSizes;
	for (const auto& icon : window.GetWindowIcon())
		iconSizes.push_back(icon->GetWidth());
	EXPECT_EQ(iconSizes, (std::vector<int>{ 16, 24, 32, 48, 64, 128, 256 }));

	window.Show();
	WindowPixels pixels = GrabWindowWhen(&window, IsSelectionColor);
	EXPECT_EQ(window.GetSize().width, LauncherWindow::Width);
	EXPECT_EQ(window.GetSize().height, LauncherWindow::Height);
	pixels.SavePng("editor-launcher.png");
	// The selected first row stands out from the empty list below it, and its text shows as pixels of
	// a colour other than the row's.
	ListViewBody* body = list->GetBody();
	uint32_t row = pixels.At(body, Point(300.0, 10.0));
	EXPECT_NE(row, pixels.At(body, Point(300.0, 70.0)));
	int textPixels = 0;
	for (double x = 2.0; x < 120.0; x += 1.0)
	{
		for (double y = 3.0; y < 17.0; y += 1.0)
			textPixels += pixels.At(body, Point(x, y)) != row ? 1 : 0;
	}
	EXPECT_GT(textPixels, 40);

	// The banner of the archive runs across the top: its dusk blue at the left, violet at the right, the
	// white title between.
	ImageBox* banner = window.GetBanner();
	ASSERT_NE(banner->GetImage(), nullptr);
	EXPECT_EQ(banner->GetImage()->GetWidth(), 1024);
	EXPECT_EQ(banner->GetFrameGeometry(), Rect(0.0, 0.0, LauncherWindow::Width, LauncherWindow::BannerHeight));
	auto channels = [&](const Point& at) {
		uint32_t p = pixels.At(banner, at);
		return std::array<int, 3> { int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF) };
	};
	std::array<int, 3> left = channels(Point(140.0, 10.0)), right = channels(Point(1000.0, 10.0));
	EXPECT_GT(left[2], left[0] + 40) << "blue";
	EXPECT_GT(right[0], left[0] + 40) << "towards violet";
	int white = 0;
	for (double x = 150.0; x < 720.0; x += 1.0)
	{
		std::array<int, 3> c = channels(Point(x, 50.0));
		white += c[0] > 220 && c[1] > 220 && c[2] > 220 ? 1 : 0;
	}
	EXPECT_GT(white, 30);

	// With the second row selected, a click on Play ends the window with it.
	list->SetSelectedItem(1);
	ClickWidget(window.GetPlayButton());
	EXPECT_EQ(ExecWithTimeout(window), 1);
	EXPECT_EQ(window.Choice, 1);
	// Nothing was changed, so nothing was saved.
	EXPECT_FALSE(std::filesystem::exists(LauncherSettings::GetFilePath()));
}

TEST(LauncherWindowTest, ExitAndNoGamesChooseNothing)
{
	TempFolder empty;
	LauncherFixture fixture({ empty.Root.string() });
	LauncherWindow window;
	EXPECT_EQ(window.GetGameList()->GetItemCount(), 0);
	window.Show();
	PumpX11Events();
	// Play without a game keeps the window open.
	window.Play();
	EXPECT_EQ(window.Choice, -1);
	ClickWidget(window.GetExitButton());
	EXPECT_EQ(ExecWithTimeout(window), 0);
	EXPECT_EQ(window.Choice, -1);
}

TEST(LauncherWindowTest, SettingsAreSavedOnlyWhenChanged)
{
	MiniGame game;
	LauncherFixture fixture({ game.Root.string() });
	std::filesystem::path path = LauncherSettings::GetFilePath();
	std::filesystem::create_directories(path.parent_path());

	// A damaged file that the user never changes through the window stays as it is.
	const std::string damaged = "{ \"RenderDevice\": { \"Type\": ";
	WriteTestFile(path.string(), damaged);
	{
		LauncherWindow window;
		window.Play();
		EXPECT_EQ(window.Choice, 0);
	}
	EXPECT_EQ(ReadTestFile(path.string()), damaged);

	LauncherWindow window;
	Dropdown* device = window.GetRenderDeviceChoice();
	ASSERT_EQ(device->GetItemCount(), 4);
	EXPECT_EQ(device->GetItem(1), "Direct3D 11 (not available on this system)");
	EXPECT_EQ(device->GetItem(2), "Direct3D 12 (not available on this system)");
	// The Direct3D entries are shown, never chosen: the choice goes back.
	for (int unavailable : { 1, 2 })
	{
		device->SetSelectedItem(unavailable);
		EXPECT_EQ(device->GetSelectedItem(), 0);
		EXPECT_EQ(window.Settings.RenderDevice.Type, 0);
		EXPECT_FALSE(window.SettingsChanged);
	}
	device->SetSelectedItem(3);
	window.GetAudioDeviceChoice()->SetSelectedItem(2);
	EXPECT_TRUE(window.SettingsChanged);
	window.Play();

	LauncherSettings saved = LauncherSettings::Load(path);
	EXPECT_EQ(saved.RenderDevice.Type, 3);
	EXPECT_EQ(saved.RenderDevice.GetRenderAPI(), RenderAPI::OpenGL);
	EXPECT_EQ(saved.AudioDevice.Type, 2);
	EXPECT_EQ(LauncherSettings::Get().RenderDevice.Type, 3);
}

namespace
{
	// The pixels of the check box's square (its left 12 units) near the colour of a style property.
	int BoxPixels(const WindowPixels& pixels, CheckboxLabel* check, const char* property)
	{
		Colorf color = check->GetStyleColor(property);
		int count = 0;
		for (double y = 0.5; y < check->GetSize().height; y += 1.0)
		{
			for (double x = 0.5; x < 12.0; x += 1.0)
				count += IsNear(pixels.At(check, Point(x, y)), color.r, color.g, color.b, 6) ? 1 : 0;
		}
		return count;
	}

	bool ShowsTheVideoPage(const WindowPixels& pixels, Widget* window)
	{
		return BoxPixels(pixels, static_cast<LauncherWindow*>(window)->GetVSyncCheck(), "checked-outer-border-color") > 20;
	}
}

TEST(LauncherWindowTest, ACheckBoxShowsItsMarkWhenCheckedAndSavesAClick)
{
	MiniGame game;
	LauncherFixture fixture({ game.Root.string() });
	LauncherSettings::Get().RenderDevice.UseVSync = true;
	LauncherWindow window;
	CheckboxLabel* check = window.GetVSyncCheck();
	ASSERT_TRUE(check->GetChecked());
	window.GetPages()->SetCurrentIndex(1);
	window.Show();
	WindowPixels on = GrabWindowWhen(&window, ShowsTheVideoPage);
	on.SavePng("launcher-checkbox-on.png");
	// Checked: a ring, a gap in the field colour and the mark inside it, the mark's colour being
	// other than the field's.
	int markOn = BoxPixels(on, check, "checked-color");
	int fieldOn = BoxPixels(on, check, "checked-inner-border-color");
	EXPECT_GE(markOn, 60) << "ring and mark";
	EXPECT_GE(fieldOn, 12) << "the gap between them";

	ClickWidget(check);
	PumpX11Events(100);
	EXPECT_FALSE(check->GetChecked());
	WindowPixels off = GrabWindowWhen(&window, [](const WindowPixels& pixels, Widget* w) {
		return BoxPixels(pixels, static_cast<LauncherWindow*>(w)->GetVSyncCheck(), "unchecked-inner-border-color") > 40;
	});
	off.SavePng("launcher-checkbox-off.png");
	// Unchecked: the ring around an empty field.
	EXPECT_LE(BoxPixels(off, check, "unchecked-outer-border-color"), markOn - 20);
	EXPECT_GE(BoxPixels(off, check, "unchecked-inner-border-color"), 50);

	window.Play();
	EXPECT_FALSE(LauncherSettings::Load(LauncherSettings::GetFilePath()).RenderDevice.UseVSync);
}
