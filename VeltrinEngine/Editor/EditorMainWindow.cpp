#include "Editor/EditorMainWindow.h"

#include "Engine.h"
#include "Launcher/ErrorWindow.h"
#include "Launcher/WidgetResources.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "RenderDevice/RenderDeviceCanvas.h"
#include "UObject/World/UPlayer.h"
#include "Utils/BitfieldBool.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/MainWindow/Menu.h"
#include "VeltrinWidgets/MainWindow/Menubar.h"
#include "VeltrinWidgets/MainWindow/Statusbar.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"
#include "VeltrinWidgets/Window/FileDialog.h"

#include <cmath>
#include <exception>
#include <filesystem>

ViewportGrid::ViewportGrid(Widget* parent) : Widget(parent)
{
	const EditorViewKind kinds[4] = { EditorViewKind::Top, EditorViewKind::Perspective, EditorViewKind::Front, EditorViewKind::Side };
	for (int i = 0; i < 4; i++)
		Views[size_t(i)] = new EditorViewport(this, kinds[i]);
}

void ViewportGrid::ShowOnly(int index)
{
	ShownOnly = index >= 0 && index < 4 ? index : -1;
	for (int i = 0; i < 4; i++)
	{
		if (ShownOnly < 0 || ShownOnly == i)
			Views[size_t(i)]->Show();
		else
			Views[size_t(i)]->Hide();
	}
	OnGeometryChanged();
	Update();
}

void ViewportGrid::OnGeometryChanged()
{
	Size size = GetSize();
	if (ShownOnly >= 0)
	{
		Views[size_t(ShownOnly)]->SetFrameGeometry(Rect(0.0, 0.0, size.width, size.height));
		return;
	}
	const double gap = 2.0;
	double w = std::max((size.width - gap) * 0.5, 0.0), h = std::max((size.height - gap) * 0.5, 0.0);
	for (int i = 0; i < 4; i++)
		Views[size_t(i)]->SetFrameGeometry(Rect((i % 2) * (w + gap), (i / 2) * (h + gap), w, h));
}

EditorMainWindow::EditorMainWindow(Engine* engine, RenderAPI api) : MainWindow(api), EngineObj(engine)
{
	std::string title = "Veltrin Editor";
	if (engine)
		title = engine->LaunchInfo.Title.empty() ? engine->LaunchInfo.GameName + " - " + title : engine->LaunchInfo.Title + " - " + title;
	SetWindowTitle(title);
	SetWindowIcon(LoadWindowIcons());

	GetMenubar()->AddItem("File", [this](Menu* menu) {
		menu->AddItem(nullptr, "Open map...", [this] { ChooseMap(); });
		menu->AddSeparator();
		menu->AddItem(nullptr, "Exit", [this] { Close(); });
	});
	GetMenubar()->AddItem("View", [this](Menu* menu) {
		menu->AddItem(nullptr, "All viewports", [this] { Grid->ShowOnly(-1); });
		for (int i = 0; i < 4; i++)
		{
			std::string name = EditorViewport::KindName(Grid->Views[size_t(i)]->GetKind());
			menu->AddItem(nullptr, name == "3D" ? "3D view" : name + " view", [this, i] { Grid->ShowOnly(i); });
		}
	});
	// The editor has no tools yet: the tool bars stay out of the way.
	GetToolbar()->Hide();
	GetLeftToolbar()->Hide();

	Grid = new ViewportGrid(nullptr);
	SetCentralWidget(Grid);
	LineEdit* command = GetStatusbar()->GetCommandEdit();
	command->OnEnterKey = [this, command] {
		std::string line = command->GetText();
		command->SetText({});
		RunCommand(line);
	};

	Size screen = GetScreenSize();
	SetFrameGeometry(Rect(std::max((screen.width - Width) * 0.5, 0.0), std::max((screen.height - Height) * 0.5, 0.0), Width, Height));
	ShowMaximized();
	Device = RenderDevice::Create(GetDisplayWindow(), api);
	SetCanvas(std::make_unique<RenderDeviceCanvas>(Device.get()));
	Scene = std::make_unique<RenderSubsystem>(Device.get());
	for (EditorViewport* view : Grid->Views)
	{
		if (view->GetKind() == EditorViewKind::Perspective)
			view->DrawScene = [this](EditorViewport& v, Canvas* canvas) { return DrawScene(v, canvas); };
	}
	Update();
}

EditorMainWindow::~EditorMainWindow()
{
	// The renderer and the canvas draw with the device: they go first.
	Scene.reset();
	SetCanvas(nullptr);
	Device.reset();
}

void EditorMainWindow::OnClose()
{
	if (Closed)
		return;
	Closed = true;
	Hide();
	DisplayWindow::ExitLoop();
}

std::string EditorMainWindow::GetStartMap() const
{
	if (!EngineObj)
		return {};
	if (!EngineObj->LaunchInfo.StartUrl.empty())
		return EngineObj->LaunchInfo.StartUrl;
	return EngineObj->Packages->GetIniValue(NameString("System"), NameString("URL"), NameString("LocalMap"));
}

void EditorMainWindow::OpenMap(const std::string& mapText)
{
	if (!EngineObj)
		return;
	for (EditorViewport* view : Grid->Views)
		view->SetLevel(nullptr);
	EngineObj->LoadMap(EngineObj->MakeLocalURL(mapText), {});
	if (Scene)
		Scene->ResetForNewLevel();
	SceneFailed = false;
	for (EditorViewport* view : Grid->Views)
		view->SetLevel(EngineObj->CurrentLevel.Level);
	Update();
}

bool EditorMainWindow::DrawScene(EditorViewport& view, Canvas* canvas)
{
	if (!EngineObj || !Scene || SceneFailed || canvas != GetCanvas() || !EngineObj->CurrentLevel.Level || !EngineObj->Viewport)
		return false;
	// The scene takes its pixel rectangle from the viewport object and its camera from the engine.
	double scale = GetDpiScale();
	Point origin = view.MapTo(this, Point(0.0, 0.0));
	Size size = view.GetSize();
	UViewport* viewport = EngineObj->Viewport;
	viewport->ViewX = int32_t(std::lround(origin.x * scale));
	viewport->ViewY = int32_t(std::lround(origin.y * scale));
	viewport->SizeX = int32_t(std::lround(size.width * scale));
	viewport->SizeY = int32_t(std::lround(size.height * scale));
	const double unitsPerRadian = 65536.0 / 6.283185307179586;
	EngineObj->CameraActor = nullptr;
	EngineObj->CameraLocation = view.CameraLocation;
	EngineObj->CameraRotation = Rotator(int32_t(std::lround(view.CameraPitch * unitsPerRadian)), int32_t(std::lround(view.CameraYaw * unitsPerRadian)), 0);
	EngineObj->CameraFovAngle = view.FieldOfView;
	canvas->Begin3D();
	try
	{
		Scene->DrawEditorScene();
	}
	catch (const std::exception& error)
	{
		// A map the renderer cannot draw leaves the editor usable: the view keeps its outlines, and the
		// log says why once.
		canvas->End3D();
		SceneFailed = true;
		LogMessage(std::string("The 3D view cannot draw the scene: ") + error.what());
		return false;
	}
	canvas->End3D();
	return true;
}

void EditorMainWindow::SetStatusText(const std::string& text)
{
	GetStatusbar()->SetStatusText(text);
}

const std::string& EditorMainWindow::GetStatusText() const
{
	return GetStatusbar()->GetStatusText();
}

std::string EditorMainWindow::RunCommand(const std::string& line)
{
	if (!EngineObj)
		return {};
	std::string shown;
	try
	{
		uint32_t foundWord = 0;
		BitfieldBool found(&foundWord, 1);
		shown = EngineObj->ConsoleCommand(nullptr, line, found);
		if (shown.empty() && !found && !Engine::SplitCommand(line).empty())
			shown = "Unknown command: " + line;
	}
	catch (const std::exception& error)
	{
		// A command that fails leaves the editor as it was; the bar says why.
		shown = Exception::FirstLine(error);
	}
	SetStatusText(shown);
	// A command may have changed what the views show (a setting, the map).
	Update();
	return shown;
}

void EditorMainWindow::ChooseMap()
{
	if (!EngineObj)
		return;
	std::unique_ptr<OpenFileDialog> chooser = OpenFileDialog::Create(this);
	chooser->SetTitle("Open map");
	std::string extension = EngineObj->Packages->MapExtension;
	chooser->AddFilter("Maps (*." + extension + ")", "*." + extension);
	chooser->AddFilter("All files", "*.*");
	chooser->SetInitialDirectory((std::filesystem::path(EngineObj->LaunchInfo.RootFolderText) / "Maps").string());
	if (!chooser->Show())
	{
		if (chooser->Unavailable())
			SetStatusText(NoFileChooserText);
		return;
	}
	// Maps are found by name along the game's search paths.
	std::string name = std::filesystem::path(chooser->Filename()).filename().string();
	try
	{
		OpenMap(name);
	}
	catch (const std::exception& error)
	{
		ErrorWindow::ExecModal(error);
	}
}
