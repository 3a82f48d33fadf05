#pragma once

#include "Launcher/LauncherSettings.h"
#include "VeltrinWidgets/Widgets/Dialog.h"

class CheckboxLabel;
class Dropdown;
class ImageBox;
class ListView;
class PushButton;
class TabWidget;
class TextLabel;

// The window in which the user chooses one of the detected games and sets the render and audio devices:
// a page with the list of games (name and version), a video page and an audio page, and the buttons
// Play and Exit. Play ends it with the selected game; closing it or Exit ends it without one.
class LauncherWindow : public Dialog
{
public:
	static constexpr double Width = 1024.0;
	static constexpr double Height = 675.0;

	// Shows the window modally over the detected games; the index of the chosen game in the detected
	// list, or -1 when the window was closed without a choice.
	static int ExecModal();

	// The window over the detected games and the process-wide settings, centred on the screen, not shown.
	LauncherWindow();

	// The game chosen with Play, -1 until then. Play saves the settings when the user changed them; a
	// settings file that cannot be written is logged and the game is played all the same.
	int Choice = -1;
	void Play();
	// The settings as the pages show them.
	LauncherSettings Settings;
	bool SettingsChanged = false;

	ListView* GetGameList() const { return GameList; }
	TabWidget* GetPages() const { return Pages; }
	Dropdown* GetRenderDeviceChoice() const { return RenderDeviceChoice; }
	Dropdown* GetAudioDeviceChoice() const { return AudioDeviceChoice; }
	CheckboxLabel* GetVSyncCheck() const { return VSyncCheck; }
	PushButton* GetPlayButton() const { return PlayButton; }
	PushButton* GetExitButton() const { return ExitButton; }
	ImageBox* GetBanner() const { return Banner; }
	// The banner's height across the window's top.
	static constexpr double BannerHeight = 128.0;

	// The render device choices in settings order; the Direct3D ones are not available on this system.
	static bool IsRenderDeviceAvailable(int type) { return type == 0 || type == 3; }

protected:
	void OnGeometryChanged() override;

private:
	Widget* CreateGamesPage();
	Widget* CreateVideoPage();
	Widget* CreateAudioPage();
	Dropdown* AddChoice(Widget* page, double& y, const std::string& label, const std::vector<std::string>& items, int32_t& value);
	CheckboxLabel* AddCheck(Widget* page, double& y, const std::string& label, bool& value);

	ImageBox* Banner = nullptr;
	TabWidget* Pages = nullptr;
	ListView* GameList = nullptr;
	Dropdown* RenderDeviceChoice = nullptr;
	Dropdown* AudioDeviceChoice = nullptr;
	CheckboxLabel* VSyncCheck = nullptr;
	TextLabel* StatusLabel = nullptr;
	PushButton* PlayButton = nullptr;
	PushButton* ExitButton = nullptr;
};
