/*
 * Shows the launcher: a list of the detected games, pages for video and audio settings, and the
 * buttons that start or leave. The window edits its own copy of the shared settings; each control
 * holds a reference to one field of that copy and writes to it when the user changes it. Only Play
 * copies the result back to the shared object and saves it, so leaving by Exit drops the changes.
 * ExecModal runs the dialog and returns the row chosen. The game folders must have been searched
 * before the window is made, because the list is filled once, in the constructor.
 */
#include "Launcher/LauncherWindow.h"

#include "Launcher/GameFolder.h"
#include "Launcher/WidgetResources.h"
#include "Launcher/WindowPlacement.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/Widgets/CheckboxLabel.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Widgets/Dropdown.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/ListView.h"
#include "VeltrinWidgets/Widgets/PushButton.h"
#include "VeltrinWidgets/Widgets/TabWidget.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"

#include <exception>

namespace
{
	// A page whose first child fills it.
	class FilledPage : public Widget
	{
	public:
		explicit FilledPage(Widget* parent) : Widget(parent) {}

	protected:
		void OnGeometryChanged() override
		{
			// The geometry may be set before a child has been added.
			if (FirstChild())
				FirstChild()->SetFrameGeometry(Rect(0.0, 0.0, GetSize().width, GetSize().height));
		}
	};

	constexpr double Margin = 20.0;
	constexpr double LabelWidth = 180.0;
	constexpr double RowHeight = 30.0;
}

int LauncherWindow::ExecModal()
{
	// The window deletes itself only when it is closed by its owner; a dialog's close ends Exec and
	// leaves it to the caller.
	auto window = std::make_unique<LauncherWindow>();
	window->Exec();
	// Play sets Choice before it ends the dialog; Exit leaves it at its initial value.
	return window->Choice;
}

LauncherWindow::LauncherWindow() : Dialog(nullptr), Settings(LauncherSettings::Get())
{
	SetWindowTitle("Veltrin Engine Launcher");
	SetWindowIcon(LoadWindowIcons());

	// The banner runs across the top, scaled to the window's width.
	Banner = new ImageBox(this);
	Banner->SetImage(Image::LoadResource(BannerResourceName));
	Banner->SetScaleMode(ImageBoxScaleMode::Cover);

	Pages = new TabWidget(this);
	// CreateGamesPage also sets GameList, which Play and the focus call below rely on.
	Pages->AddTab(CreateGamesPage(), "Games");
	Pages->AddTab(CreateVideoPage(), "Video");
	Pages->AddTab(CreateAudioPage(), "Audio");
	Pages->SetCurrentIndex(0);

	StatusLabel = new TextLabel(this);

	PlayButton = new PushButton(this);
	PlayButton->SetText("Play");
	PlayButton->OnClick = [this] { Play(); };
	ExitButton = new PushButton(this);
	ExitButton->SetText("Exit");
	ExitButton->OnClick = [this] { Finish(0); };

	// Comes after all widgets have been made, since OnGeometryChanged uses the banner, the pages,
	// the label and both buttons without testing for null.
	SetFrameGeometry(CenteredOnScreen(Width, Height));
	GameList->SetFocus();
}

Widget* LauncherWindow::CreateGamesPage()
{
	Widget* page = new FilledPage(nullptr);
	GameList = new ListView(page);
	GameList->SetColumn(0, "Game", 500.0);
	GameList->SetColumn(1, "Version", 300.0);
	GameList->ShowHeader(true);
	// Rows follow the order of GetGameFolders, so the row number that Play stores is also the
	// game's index in that list.
	for (const GameFolder& game : GetGameFolders())
		GameList->AddItem({ game.GameName, game.VersionText });
	if (GameList->GetItemCount() > 0)
		GameList->SetSelectedItem(0);
	GameList->OnActivated = [this] { Play(); };
	return page;
}

Widget* LauncherWindow::CreateVideoPage()
{
	Widget* page = new Widget(nullptr);
	// AddChoice and AddCheck each move y down by one row: the four choices stand at 20, 50, 80 and
	// 110, and after the extra gap the first check box stands at 150.
	double y = Margin;
	// The position of an item is the value stored, so the items here must keep the order of the
	// numbers in RenderDeviceSettings.
	RenderDeviceChoice = AddChoice(page, y, "Render device",
		{ "Vulkan", "Direct3D 11 (not available on this system)", "Direct3D 12 (not available on this system)", "OpenGL" }, Settings.RenderDevice.Type);
	AddChoice(page, y, "Antialiasing", { "Off", "MSAA 2x", "MSAA 4x" }, Settings.RenderDevice.Antialias);
	AddChoice(page, y, "Light mode", { "Normal", "One X", "Brighter actors" }, Settings.RenderDevice.Light);
	AddChoice(page, y, "Gamma mode", { "D3D9", "Parabolic" }, Settings.RenderDevice.Gamma);
	y += 10.0;
	VSyncCheck = AddCheck(page, y, "Vertical sync", Settings.RenderDevice.UseVSync);
	AddCheck(page, y, "Gamma-correct screenshots", Settings.RenderDevice.GammaCorrectScreenshots);
	AddCheck(page, y, "High dynamic range", Settings.RenderDevice.Hdr);
	AddCheck(page, y, "Bloom", Settings.RenderDevice.Bloom);
	AddCheck(page, y, "Use the debug layer", Settings.RenderDevice.UseDebugLayer);
	return page;
}

Widget* LauncherWindow::CreateAudioPage()
{
	Widget* page = new Widget(nullptr);
	double y = Margin;
	AudioDeviceChoice = AddChoice(page, y, "Audio device", { "OpenAL", "Software mixer (ALSA)", "Silent" }, Settings.AudioDevice.Type);
	return page;
}

// Binds a drop-down to value, which must be a field of Settings itself: the handler keeps the
// reference after this call returns, and a copy would be gone by then.
Dropdown* LauncherWindow::AddChoice(Widget* page, double& y, const std::string& label, const std::vector<std::string>& items, int32_t& value)
{
	TextLabel* text = new TextLabel(page);
	text->SetText(label);
	text->SetFrameGeometry(Rect(Margin, y, LabelWidth, 22.0));
	Dropdown* choice = new Dropdown(page);
	for (const std::string& item : items)
		choice->AddItem(item);
	// A value the file gave outside the list shows as the first item until the user chooses.
	choice->SetSelectedItem(value >= 0 && value < int32_t(items.size()) ? value : 0);
	choice->SetFrameGeometry(Rect(Margin + LabelWidth, y, 360.0, 22.0));
	// The field is recognised by its address, so no extra parameter is needed to tell the render
	// device choice from the others.
	bool renderDevice = &value == &Settings.RenderDevice.Type;
	// Set after the first selection above, so that filling in the control does not count as a
	// change by the user.
	choice->OnChanged = [this, choice, &value, renderDevice](int index) {
		// The drop-down reports every change of its selection, the one back to the value included.
		if (index == value)
			return;
		if (renderDevice && !IsRenderDeviceAvailable(index))
		{
			// Shown so that the user sees why, never chosen.
			StatusLabel->SetText(choice->GetItem(index));
			// This calls the handler again from within itself. When the stored device is
			// available, index then equals value and the early return keeps the explanation in the
			// status line. With 0 stored and 1 picked, the label shows item 1 and the list goes
			// back to 0.
			choice->SetSelectedItem(IsRenderDeviceAvailable(value) ? value : 0);
			return;
		}
		StatusLabel->SetText({});
		value = index;
		// Marks the value as the user's own; otherwise ToJson would leave it out and the choice
		// would be lost at the next start.
		if (&value == &Settings.RenderDevice.Antialias)
			Settings.RenderDevice.AntialiasChosen = true;
		SettingsChanged = true;
	};
	y += RowHeight;
	return choice;
}

CheckboxLabel* LauncherWindow::AddCheck(Widget* page, double& y, const std::string& label, bool& value)
{
	CheckboxLabel* check = new CheckboxLabel(page);
	check->SetText(label);
	// Done before OnChanged is set, for the same reason as in AddChoice.
	check->SetChecked(value);
	check->SetFrameGeometry(Rect(Margin, y, LabelWidth + 360.0, 22.0));
	check->OnChanged = [this, &value](bool checked) {
		value = checked;
		SettingsChanged = true;
	};
	y += RowHeight;
	return check;
}

void LauncherWindow::OnGeometryChanged()
{
	Size size = GetSize();
	double buttonWidth = 110.0, buttonHeight = 32.0;
	// Layout is reckoned from the bottom right corner. In a window of 800 by 600 bottom is 548,
	// Play spans 550 to 660, Exit 670 to 780, and the status label 20 to 530. The pages end 10
	// above the buttons.
	double bottom = size.height - Margin - buttonHeight;
	Banner->SetFrameGeometry(Rect(0.0, 0.0, size.width, BannerHeight));
	Pages->SetFrameGeometry(Rect(Margin, BannerHeight + 12.0, size.width - 2.0 * Margin, bottom - BannerHeight - 22.0));
	StatusLabel->SetFrameGeometry(Rect(Margin, bottom, size.width - 3.0 * Margin - 2.0 * buttonWidth - 10.0, buttonHeight));
	PlayButton->SetFrameGeometry(Rect(size.width - Margin - 2.0 * buttonWidth - 10.0, bottom, buttonWidth, buttonHeight));
	ExitButton->SetFrameGeometry(Rect(size.width - Margin - buttonWidth, bottom, buttonWidth, buttonHeight));
}

// Runs from the button and from activating a row in the list. With no valid row selected the
// window stays open and says so.
void LauncherWindow::Play()
{
	int selected = GameList->GetSelectedItem();
	if (selected < 0 || selected >= GameList->GetItemCount())
	{
		StatusLabel->SetText("No game is selected");
		return;
	}
	if (SettingsChanged)
	{
		LauncherSettings& stored = LauncherSettings::Get();
		// The shared object is updated before the file is written, so the new settings hold for
		// this run even when saving fails; a failure is logged and the game still starts.
		stored = Settings;
		try
		{
			stored.Save();
		}
		catch (const std::exception& error)
		{
			LogMessage(std::string("Could not save the launcher settings: ") + error.what());
		}
	}
	Choice = selected;
	Finish(1);
}
