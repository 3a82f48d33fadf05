#pragma once

#include "Editor/EditorViewport.h"
#include "VeltrinWidgets/MainWindow/MainWindow.h"

#include <array>
#include <memory>
#include <string>

class Engine;
class RenderDevice;
class RenderSubsystem;

// The four views of the editor in a grid (top, 3D / front, side), or one of them alone.
class ViewportGrid : public Widget
{
public:
	explicit ViewportGrid(Widget* parent);

	std::array<EditorViewport*, 4> Views{};
	// -1 shows all four.
	void ShowOnly(int index);
	int GetShownOnly() const { return ShownOnly; }

protected:
	void OnGeometryChanged() override;

private:
	int ShownOnly = -1;
};

// The editor's main window: the menu, the viewports of the engine's current map and the status bar, all
// drawn through a render device of the window's own for the chosen graphics interface. Closing it leaves
// the toolkit's event loop; the owner then deletes it.
class EditorMainWindow : public MainWindow
{
public:
	static constexpr double Width = 1024.0;
	static constexpr double Height = 768.0;

	// Opens the window, shown maximized; raises when the render device cannot be made.
	EditorMainWindow(Engine* engine, RenderAPI api);
	~EditorMainWindow() override;

	// Makes the map the engine's current level and shows it in every view. Raises when it cannot be loaded.
	void OpenMap(const std::string& mapText);
	// The map the editor opens at start: the launch information's start URL, else the game's LocalMap.
	// Empty when neither names one.
	std::string GetStartMap() const;
	// Asks for a map file and opens it; an error shows in the error window, and the editor goes on.
	// Where no file chooser can be shown, the status bar says so.
	void ChooseMap();
	// Runs a line as a console command of the engine and shows its answer in the status bar; the
	// answer, or the text shown for a line nothing knows or one that failed.
	std::string RunCommand(const std::string& line);
	void SetStatusText(const std::string& text);
	const std::string& GetStatusText() const;

	static constexpr const char* NoFileChooserText = "Open map: no file chooser can be shown on this desktop (no desktop portal)";

	ViewportGrid* GetViewports() const { return Grid; }
	RenderDevice* GetRenderDevice() const { return Device.get(); }
	RenderSubsystem* GetScene() const { return Scene.get(); }
	bool IsClosed() const { return Closed; }

protected:
	void OnClose() override;

private:
	// The scene of the engine's current level in the 3D view, from the view's camera.
	bool DrawScene(EditorViewport& view, Canvas* canvas);

	Engine* EngineObj = nullptr;
	std::unique_ptr<RenderDevice> Device;
	std::unique_ptr<RenderSubsystem> Scene;
	bool SceneFailed = false;
	ViewportGrid* Grid = nullptr;
	bool Closed = false;
};
