// The editor's shell and its map documents on the demo game: menus and tool bars, New, Open, Save as, the
// selection and deletion of an actor, the About box, and the views' colours from the game's ini.

#include "Editor/EditorMainWindow.h"
#include "Editor/EditorTestSupport.h"
#include "Engine.h"
#include "Launcher/ErrorWindow.h"
#include "Launcher/ResourceArchive.h"
#include "Launcher/WidgetResources.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "UObject/Level/ULevel.h"
#include "UObject/UClass.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UInfo.h"
#include "UObject/World/ULevelInfo.h"
#include "Utils/GC.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/Timer.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"
#include "VeltrinWidgets/Widgets/Dialog.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"
#include "VeltrinWidgets/Widgets/PushButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace
{
	// The editor over the demo game in a home of its own, with no desktop portal, so that file names are
	// asked for in the command field.
	struct DemoEditor
	{
		explicit DemoEditor(const std::string& systemIniText = {}) : Game({ .Demo = true }), EngineObj(WithIni(Game, systemIniText))
		{
			EngineObj.Session.InEditor = true;
			Window = std::make_unique<EditorMainWindow>(&EngineObj, RenderAPI::Vulkan);
		}

		// Lines added to the game's system ini before the engine reads it.
		static const GameLaunchInfo& WithIni(const MiniGame& game, const std::string& text)
		{
			if (!text.empty())
			{
				std::ofstream ini(game.Path("System/" + game.Options.Game + ".ini"), std::ios::app);
				ini << "\n" << text;
			}
			return game.Info;
		}

		bool Display = (UseEditorDisplay(), true);
		NoSessionBus NoBus;
		HomeScope Home;
		MiniGame Game;
		Engine EngineObj;
		std::unique_ptr<EditorMainWindow> Window;
		TempFolder Saves;
	};

	// Save map as... without a portal: the bar asks, and the typed path answers.
	void SaveAs(EditorMainWindow* window, const std::string& path)
	{
		ASSERT_TRUE(window->RunMenuItem("File", "Save map as..."));
		ASSERT_TRUE(window->IsAsking());
		EXPECT_EQ(window->GetStatusText(), EditorMainWindow::NoSaveChooserText);
		window->EnterCommandLine(path);
	}

	UActor* FindActor(ULevel* level, const std::string& name)
	{
		for (UActor* actor : level->Actors)
		{
			if (actor && actor->Name.ToString() == name)
				return actor;
		}
		return nullptr;
	}

	// The demo room's lamp as the top view marks it; null when it shows none.
	UActor* ShownLamp(EditorMainWindow* window)
	{
		for (UActor* actor : window->GetViewports()->Views[0]->ShownActors())
		{
			if (actor->Class->Name.ToString() == "DemoLamp")
				return actor;
		}
		return nullptr;
	}

	std::vector<uint8_t> ReadBytes(const std::string& path)
	{
		std::string text = ReadTestFile(path);
		return std::vector<uint8_t>(text.begin(), text.end());
	}

	// Each export of a package file: its name, class, flags and data bytes.
	struct ExportRecord
	{
		std::string Name, Class;
		uint32_t Flags = 0;
		std::vector<uint8_t> Data;
	};

	std::vector<ExportRecord> ReadExports(PackageManager* packages, const std::string& path)
	{
		Package* package = GC::New<Package>(packages, NameString(fs::path(path).stem().string()), path);
		GCRoot root(package);
		std::vector<uint8_t> bytes = ReadBytes(path);
		std::vector<ExportRecord> records;
		for (size_t i = 0; i < package->ExportTable.size(); i++)
		{
			const auto& entry = package->ExportTable[i];
			ExportRecord record;
			record.Name = package->GetExportFullName(int32_t(i + 1));
			record.Name = record.Name.substr(record.Name.find('.') + 1);
			record.Class = package->GetExportClassName(int32_t(i + 1));
			record.Flags = entry.ObjectFlags;
			if (entry.SerialSize > 0 && size_t(entry.SerialOffset) + size_t(entry.SerialSize) <= bytes.size())
				record.Data.assign(bytes.begin() + entry.SerialOffset, bytes.begin() + entry.SerialOffset + entry.SerialSize);
			records.push_back(std::move(record));
		}
		return records;
	}

	bool IsBackground(uint32_t pixel)
	{
		return IsNear(pixel, 200.0f / 255.0f, 40.0f / 255.0f, 40.0f / 255.0f, 6);
	}
}

namespace
{
	// The pixels of the save tool's button in the blue of its icon's body.
	int SaveIconPixels(const WindowPixels& pixels, Widget* window)
	{
		ToolbarButton* save = static_cast<EditorMainWindow*>(window)->GetTools()[2].Button;
		int count = 0;
		for (double y = 2.0; y < 22.0; y += 1.0)
		{
			for (double x = 2.0; x < 22.0; x += 1.0)
				count += IsNear(pixels.At(save, Point(x, y)), 0.2f, 0.42f, 0.78f, 20) ? 1 : 0;
		}
		return count;
	}
}

TEST(EditorShellTest, HoldsFiveMenusAndEightToolsWithTheirIconsAndTheArchiveHoldsThem)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	std::vector<std::string> names;
	for (const EditorMenu& menu : window->GetMenus())
		names.push_back(menu.Name);
	EXPECT_EQ(names, (std::vector<std::string> { "File", "Edit", "View", "Tools", "Help" }));
	std::vector<std::string> file;
	for (const EditorMenuItem& item : window->GetMenus()[0].Items)
	{
		if (!item.Text.empty())
			file.push_back(item.Text);
	}
	EXPECT_EQ(file, (std::vector<std::string> { "New map", "Open map...", "Save map", "Save map as...", "Exit" }));
	// Every menu acts: each of its items has an action.
	for (const EditorMenu& menu : window->GetMenus())
	{
		for (const EditorMenuItem& item : menu.Items)
			EXPECT_TRUE(item.Text.empty() || item.Action) << menu.Name << " " << item.Text;
	}

	// Three tools at the top, five on the left, shown, each with a 24 x 24 icon of the archive.
	EXPECT_FALSE(window->GetToolbar()->IsHidden());
	EXPECT_FALSE(window->GetLeftToolbar()->IsHidden());
	EXPECT_EQ(window->GetToolbar()->GetButtons().size(), 3u);
	EXPECT_EQ(window->GetLeftToolbar()->GetButtons().size(), 5u);
	std::set<std::string> icons;
	for (const EditorTool& tool : window->GetTools())
	{
		SCOPED_TRACE(tool.Text);
		ASSERT_NE(tool.Button->GetIcon(), nullptr);
		const std::shared_ptr<Image>& image = tool.Button->GetIcon()->GetImage();
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->GetWidth(), 24);
		EXPECT_EQ(image->GetHeight(), 24);
		EXPECT_EQ(tool.Icon.rfind("editor/", 0), 0u);
		icons.insert(tool.Icon);
		// Placed inside its bar.
		Rect frame = tool.Button->GetFrameGeometry();
		Size bar = tool.Button->Parent()->GetSize();
		EXPECT_GE(frame.x, 0.0);
		EXPECT_LE(frame.x + frame.width, bar.width);
		EXPECT_LE(frame.y + frame.height, bar.height);
	}
	EXPECT_EQ(icons.size(), 8u);
	std::unique_ptr<ArchiveResourceLoader> loader = ArchiveResourceLoader::FromSearch();
	std::set<std::string> members;
	for (const ResourceArchive::Member& member : loader->Archive->GetMembers())
		members.insert(member.Name);
	for (const std::string& icon : icons)
		EXPECT_TRUE(members.count(icon)) << icon;
	EXPECT_TRUE(members.count(BannerResourceName));

	// The icons are drawn: the save icon's blue body shows in its button (once the window, as large as
	// the screen, has been presented).
	WindowPixels pixels = GrabWindowWhen(window, [](const WindowPixels& p, Widget* w) { return SaveIconPixels(p, w) > 40; });
	pixels.SavePng("editor-toolbars.png");
	EXPECT_GT(SaveIconPixels(pixels, window), 40);
}

TEST(EditorShellTest, TheProbeListsTheMenusThenTheToolBarButtons)
{
	UseEditorDisplay();
	HomeScope home;
	MiniGame game({ .Demo = true });
	ProbeResult result = RunProbeOnDisplay(VE_PROBE_PATH, XvfbServer::Shared().Display(), game.ProbeArgs("editor-shell"));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out,
		"menu File New map|Open map...|Save map|Save map as...|Exit\n"
		"menu Edit Delete selected actor|Select none\n"
		"menu View All viewports|Top view|3D view|Front view|Side view|Toggle viewport background\n"
		"menu Tools Play map|Log...\n"
		"menu Help About\n"
		"toolbar top New icon 24x24\n"
		"toolbar top Open icon 24x24\n"
		"toolbar top Save icon 24x24\n"
		"toolbar left Select icon 24x24\n"
		"toolbar left 3D view icon 24x24\n"
		"toolbar left Top view icon 24x24\n"
		"toolbar left Front view icon 24x24\n"
		"toolbar left Side view icon 24x24\n");
	EXPECT_EQ(RunProbeOnDisplay(VE_PROBE_PATH, XvfbServer::Shared().Display(), game.ProbeArgs("editor-shell", { "--vulkan" })).ExitCode, 1);
}

TEST(EditorDocumentTest, ANewMapIsSavedUnderANameAndOpensBackAndRuns)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	Engine& engine = editor.EngineObj;
	window->OpenMap(window->GetStartMap());

	ASSERT_TRUE(window->RunMenuItem("File", "New map"));
	ASSERT_NE(engine.Maps.CurrentLevel.Level, nullptr) << window->GetStatusText();
	EXPECT_EQ(window->GetMapPath(), "");
	EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Untitled");
	// Save map on a new map asks for its name.
	ASSERT_TRUE(window->RunMenuItem("File", "Save map"));
	EXPECT_TRUE(window->IsAsking());
	window->EnterCommandLine("");
	EXPECT_EQ(window->GetStatusText(), "Cancelled");

	std::string path = (editor.Saves.Root / "Fresh.unr").string();
	SaveAs(window, path);
	ASSERT_TRUE(fs::exists(path)) << window->GetStatusText();
	EXPECT_EQ(window->GetMapPath(), path);
	EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Fresh");

	// Open it back by its path: it loads, and the engine runs it.
	window->RunMenuItem("File", "New map");
	window->RunMenuItem("File", "Open map...");
	window->EnterCommandLine(path);
	ASSERT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Fresh") << window->GetStatusText();
	ULevel* level = engine.Maps.CurrentLevel.Level;
	ASSERT_NE(engine.Maps.CurrentLevel.LevelInfo, nullptr);
	EXPECT_NE(engine.Maps.CurrentLevel.GameInfo, nullptr);
	EXPECT_TRUE(engine.Maps.CurrentLevel.LevelInfo->bBegunPlay());
	for (int i = 0; i < 10; i++)
		level->Tick(false, 0.05f);
	// The views show it: no "No level" text.
	for (EditorViewport* view : window->GetViewports()->Views)
		EXPECT_TRUE(view->HasLevel());
}

TEST(EditorDocumentTest, AnActorDeletedAndSavedIsGoneAndEveryOtherExportIsKept)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	Engine& engine = editor.EngineObj;
	window->OpenMap("DemoRoom");
	std::string original = engine.Maps.CurrentLevel.Package->Path;

	// Nothing selected: Delete says so.
	window->RunMenuItem("Edit", "Delete selected actor");
	EXPECT_EQ(window->GetStatusText(), "Delete selected actor: no actor is selected");

	// A click on the lamp's mark in the top view selects it; the status bar names it.
	EditorViewport* top = window->GetViewports()->Views[0];
	UActor* lamp = nullptr;
	for (UActor* actor : top->ShownActors())
	{
		if (actor->Class->Name.ToString() == "DemoLamp")
			lamp = actor;
	}
	ASSERT_NE(lamp, nullptr);
	std::string lampName = lamp->Name.ToString();
	// Once the window has its size: the view fits the map to it.
	GrabWindowWhen(window, [](const WindowPixels&, Widget*) { return true; });
	Point at;
	ASSERT_TRUE(top->Project(lamp->Location(), at));
	ASSERT_EQ(top->ActorAt(at), lamp) << "another mark covers the lamp's";
	ClickAt(top, at);
	PumpX11Events(100);
	ASSERT_EQ(window->GetSelectedActor(), lamp) << window->GetStatusText();
	EXPECT_EQ(window->GetStatusText().rfind("Selected DemoLamp " + lampName + " at (", 0), 0u) << window->GetStatusText();
	// The views outline it: the frame's top edge above the mark.
	const Colorf& outline = window->GetViewColors().Selection;
	int outlined = 0;
	WindowPixels pixels;
	for (int attempt = 0; attempt < 50 && outlined <= 8; attempt++)
	{
		PumpX11Events(50);
		pixels = GrabWindow(window);
		outlined = 0;
		for (double dx = -6.0; dx <= 6.0; dx += 1.0)
			outlined += IsNear(pixels.At(top, Point(at.x + dx, at.y - 6.5)), outline.r, outline.g, outline.b, 30) ? 1 : 0;
	}
	pixels.SavePng("editor-selected.png");
	EXPECT_GT(outlined, 8);

	// The level info and actors the game made are refused.
	window->SelectActor(engine.Maps.CurrentLevel.GameInfo);
	window->RunMenuItem("Edit", "Delete selected actor");
	EXPECT_NE(window->GetStatusText().find("not in the map's file"), std::string::npos) << window->GetStatusText();
	window->SelectActor(engine.Maps.CurrentLevel.LevelInfo);
	window->RunMenuItem("Edit", "Delete selected actor");
	EXPECT_EQ(window->GetStatusText(), "Delete selected actor: the map's level info cannot be deleted");

	window->SelectActor(lamp);
	window->RunMenuItem("Edit", "Delete selected actor");
	EXPECT_EQ(window->GetSelectedActor(), nullptr);
	EXPECT_EQ(FindActor(engine.Maps.CurrentLevel.Level, lampName), nullptr);
	EXPECT_EQ(top->ActorAt(at), nullptr);

	std::string edited = (editor.Saves.Root / "Edited.unr").string();
	SaveAs(window, edited);
	ASSERT_TRUE(fs::exists(edited)) << window->GetStatusText();
	EXPECT_EQ(window->GetStatusText(), "Saved the map to " + edited);

	// Reopened: the lamp is gone, and every other actor is there.
	window->OpenMapFile(original);
	std::set<std::string> before;
	for (UActor* actor : engine.Maps.CurrentLevel.Level->Actors)
	{
		if (actor && actor->Package == engine.Maps.CurrentLevel.Package)
			before.insert(actor->Name.ToString());
	}
	window->OpenMapFile(edited);
	ASSERT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Edited");
	EXPECT_EQ(FindActor(engine.Maps.CurrentLevel.Level, lampName), nullptr);
	std::set<std::string> after;
	for (UActor* actor : engine.Maps.CurrentLevel.Level->Actors)
	{
		if (actor && actor->Package == engine.Maps.CurrentLevel.Package)
			after.insert(actor->Name.ToString());
	}
	before.erase(lampName);
	EXPECT_EQ(after, before);

	// Export by export, the saved file equals the original: the same names, classes, flags and bytes,
	// but for the lamp, whose export carries the deleted mark.
	std::vector<ExportRecord> expected = ReadExports(engine.Packages(), original);
	std::vector<ExportRecord> saved = ReadExports(engine.Packages(), edited);
	ASSERT_EQ(saved.size(), expected.size());
	bool lampSeen = false;
	for (size_t i = 0; i < saved.size(); i++)
	{
		SCOPED_TRACE(expected[i].Name);
		EXPECT_EQ(saved[i].Name, expected[i].Name);
		EXPECT_EQ(saved[i].Class, expected[i].Class);
		EXPECT_EQ(saved[i].Data, expected[i].Data);
		bool isLamp = saved[i].Name == lampName;
		lampSeen = lampSeen || isLamp;
		EXPECT_EQ(saved[i].Flags, expected[i].Flags | (isLamp ? Engine::DeletedActorFlag : 0u));
	}
	EXPECT_TRUE(lampSeen);
}

namespace
{
	// A compact index of a package file at pos, and where it ends.
	int32_t ReadCompactIndex(const std::string& bytes, size_t& pos)
	{
		uint8_t first = uint8_t(bytes.at(pos++));
		int32_t value = first & 0x3F;
		int shift = 6;
		for (bool more = (first & 0x40) != 0; more; shift += 7)
		{
			uint8_t next = uint8_t(bytes.at(pos++));
			value |= int32_t(next & 0x7F) << shift;
			more = (next & 0x80) != 0;
		}
		return (first & 0x80) ? -value : value;
	}

	int32_t ReadInt32(const std::string& bytes, size_t pos)
	{
		uint32_t v = 0;
		for (int i = 0; i < 4; i++)
			v |= uint32_t(uint8_t(bytes.at(pos + size_t(i)))) << (8 * i);
		return int32_t(v);
	}

	// The file with the data of one export running four bytes further, into what follows it: an export
	// whose data holds bytes no reader takes.
	std::string WithUnreadBytes(const std::string& file, int32_t target)
	{
		std::string bytes = file;
		int32_t exportCount = ReadInt32(bytes, 20);
		size_t pos = size_t(ReadInt32(bytes, 24));
		size_t lastSizeAt = 0, lastSizeLength = 0;
		int32_t lastOffset = -1, lastSize = 0;
		for (int32_t i = 0; i < exportCount; i++)
		{
			ReadCompactIndex(bytes, pos);
			ReadCompactIndex(bytes, pos);
			pos += 4;
			ReadCompactIndex(bytes, pos);
			pos += 4;
			size_t sizeAt = pos;
			int32_t size = ReadCompactIndex(bytes, pos);
			size_t sizeLength = pos - sizeAt;
			int32_t offset = size > 0 ? ReadCompactIndex(bytes, pos) : 0;
			if (i == target)
			{
				lastOffset = offset;
				lastSize = size;
				lastSizeAt = sizeAt;
				lastSizeLength = sizeLength;
			}
		}
		if (lastOffset < 0)
			throw std::runtime_error("no such export");
		int32_t grown = lastSize + 4;
		// The same number of bytes for the grown size (one byte up to 63, two up to 8191).
		if (lastSizeLength == 1 && grown < 64)
			bytes[lastSizeAt] = char(grown);
		else if (lastSizeLength == 2 && grown < 8192)
		{
			bytes[lastSizeAt] = char(0x40 | (grown & 0x3F));
			bytes[lastSizeAt + 1] = char((grown >> 6) & 0x7F);
		}
		else
			throw std::runtime_error("the last export's size does not grow in place");
		return bytes;
	}
}

// Data that no reader of the engine takes is no obstacle to Save: the file's bytes are what is saved.
TEST(EditorDocumentTest, AMapWithDataNoReaderTakesIsSavedAsItsFileHoldsIt)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	Engine& engine = editor.EngineObj;
	// The room as the writer lays it out, then with bytes in an export that its reader leaves unread.
	std::string path = (editor.Saves.Root / "Odd.unr").string();
	int32_t lampExport = -1;
	{
		Package* package = GC::New<Package>(engine.Packages(), NameString("DemoRoom"), editor.Game.Path("Maps/DemoRoom.unr"));
		GCRoot root(package);
		for (size_t i = 0; i < package->ExportTable.size(); i++)
		{
			if (package->GetExportClassName(int32_t(i + 1)) == "DemoLamp")
				lampExport = int32_t(i);
		}
		PackageWriter(package).WriteAll(path);
	}
	ASSERT_GE(lampExport, 0);
	std::string text = WithUnreadBytes(ReadTestFile(path), lampExport);
	WriteTestFile(path, text);
	window->OpenMapFile(path);
	ASSERT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Odd") << window->GetStatusText();

	// Saved over itself and as another file: both the file as it was.
	std::string target = (editor.Saves.Root / "Target.unr").string();
	WriteTestFile(target, "old");
	for (const std::string& saveTo : { path, target })
	{
		SCOPED_TRACE(saveTo);
		EXPECT_TRUE(window->SaveMapTo(saveTo)) << window->GetStatusText();
		EXPECT_EQ(window->GetStatusText(), "Saved the map to " + saveTo);
		EXPECT_TRUE(ReadTestFile(saveTo) == text);
	}
	EXPECT_EQ(ReadTestFile(target + ".old"), "old");
	EXPECT_EQ(window->GetMapPath(), target);
}

namespace
{
	// A map file with the data of its level export overwritten: the file reads as a package with a level,
	// and the level itself cannot be loaded.
	std::string WithGarbledLevel(PackageManager* packages, const std::string& path)
	{
		std::string text = ReadTestFile(path);
		Package* package = GC::New<Package>(packages, NameString(fs::path(path).stem().string()), path);
		GCRoot root(package);
		for (size_t i = 0; i < package->ExportTable.size(); i++)
		{
			const auto& entry = package->ExportTable[i];
			if (package->GetExportClassName(int32_t(i + 1)) == "Level" && entry.SerialSize > 0)
				std::fill(text.begin() + entry.SerialOffset, text.begin() + entry.SerialOffset + entry.SerialSize, char(0xFF));
		}
		packages->UnloadMap(package);
		return text;
	}
}

TEST(EditorDocumentTest, AFailedOpenKeepsTheOpenMapItsSelectionAndItsDeletions)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	Engine& engine = editor.EngineObj;
	window->OpenMap("DemoRoom");
	std::string path = window->GetMapPath();
	EditorViewport* top = window->GetViewports()->Views[0];
	UActor* lamp = ShownLamp(window);
	ASSERT_NE(lamp, nullptr);
	NameString lampName = lamp->Name;
	window->SelectActor(lamp);
	window->DeleteSelectedActor();
	window->SelectActor(FindActor(engine.Maps.CurrentLevel.Level, "Light0"));
	ASSERT_NE(window->GetSelectedActor(), nullptr);
	top->ViewScale *= 3.0;
	const double scale = top->ViewScale;

	// Files that are no map, each opened by its path as a user types it.
	std::string map = ReadTestFile(path);
	fs::create_directories(editor.Saves.Root / "Textures");
	struct Case
	{
		std::string File;
		std::string Bytes;
		std::string Status; // empty: any failure
	};
	const Case cases[] = {
		{ editor.Saves.Path("Cut.unr"), map.substr(0, map.size() / 2), "" },
		{ editor.Saves.Path("Empty.unr"), "", "" },
		{ editor.Saves.Path("Notes.unr"), "These are notes, not a map.\n", "" },
		// A package of another kind, under its own extension: refused as the file it is, not rewritten
		// into a map name.
		{ editor.Saves.Path("Textures/Walls.utx"), ReadTestFile(editor.Game.Path("System/Engine.u")),
			"Open map: " + editor.Saves.Path("Textures/Walls.utx") + " is not a map: it holds no level" },
		// A map whose level the engine cannot load: the open map is read again with its edits.
		{ editor.Saves.Path("Garbled.unr"), WithGarbledLevel(engine.Packages(), path), "" },
		{ editor.Saves.Path("Missing.unr"), "", "Open map: No map file " + editor.Saves.Path("Missing.unr") },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.File);
		if (c.File.find("Missing") == std::string::npos)
			WriteTestFile(c.File, c.Bytes);
		ASSERT_TRUE(window->RunMenuItem("File", "Open map..."));
		window->EnterCommandLine(c.File);
		const std::string& status = window->GetStatusText();
		EXPECT_EQ(status.rfind("Open map: ", 0), 0u) << status;
		if (!c.Status.empty())
		{
			EXPECT_EQ(status, c.Status);
		}
		EXPECT_EQ(status.find(".utx.unr"), std::string::npos) << status;

		ASSERT_NE(engine.Maps.CurrentLevel.Package, nullptr);
		EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "DemoRoom");
		EXPECT_EQ(window->GetMapPath(), path);
		EXPECT_EQ(window->GetDeletedActors(), std::set<NameString>{ lampName });
		ASSERT_NE(window->GetSelectedActor(), nullptr);
		EXPECT_EQ(window->GetSelectedActor()->Name.ToString(), "Light0");
		EXPECT_EQ(top->ViewScale, scale);
		for (EditorViewport* view : window->GetViewports()->Views)
		{
			EXPECT_TRUE(view->HasLevel());
			for (UActor* actor : view->ShownActors())
				EXPECT_NE(actor->Name, lampName) << "the deleted lamp is back";
		}
	}
	// The deletion is still there to save.
	std::string saved = editor.Saves.Path("Saved.unr");
	ASSERT_TRUE(window->SaveMapTo(saved)) << window->GetStatusText();
	for (const ExportRecord& record : ReadExports(engine.Packages(), saved))
	{
		if (record.Name == lampName.ToString())
		{
			EXPECT_NE(record.Flags & Engine::DeletedActorFlag, 0u);
		}
	}
}

TEST(EditorDocumentTest, APathOpensTheFileAsWrittenAndABareNameTheGamesOwnMapFirst)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	Engine& engine = editor.EngineObj;
	std::string own = editor.Game.Path("Maps/DemoRoom.unr");
	std::string map = ReadTestFile(own);
	for (const char* name : { "DemoRoom.unr", "Beside.unr", "Copy.map" })
		WriteTestFile(editor.Saves.Path(name), map);
	auto same = [](const std::string& a, const std::string& b) { return fs::equivalent(a, b); };

	struct Step
	{
		std::string Typed;
		std::string Opens;
	};
	const Step steps[] = {
		// A copy under the game's own map's name, by its path: that copy.
		{ editor.Saves.Path("DemoRoom.unr"), editor.Saves.Path("DemoRoom.unr") },
		// The bare name: the game's own map, not the copy beside the last one opened.
		{ "DemoRoom", own },
		// A name the game's folders lack: the one beside the map last opened by its path.
		{ "Beside", editor.Saves.Path("Beside.unr") },
		// A map under another extension, by its path: opened as written.
		{ editor.Saves.Path("Copy.map"), editor.Saves.Path("Copy.map") },
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.Typed);
		window->RunMenuItem("File", "Open map...");
		window->EnterCommandLine(step.Typed);
		ASSERT_NE(engine.Maps.CurrentLevel.Package, nullptr) << window->GetStatusText();
		EXPECT_TRUE(same(engine.Maps.CurrentLevel.Package->Path, step.Opens)) << engine.Maps.CurrentLevel.Package->Path << " " << window->GetStatusText();
		EXPECT_TRUE(same(window->GetMapPath(), step.Opens)) << window->GetMapPath();
		EXPECT_EQ(window->GetStatusText(), "Opened " + window->GetMapPath());
	}
}

TEST(EditorDocumentTest, PlayMapRunsTheMapInTheGameWindowAndTheEditorOpensItAgain)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	Engine& engine = editor.EngineObj;
	window->OpenMap("DemoRoom");
	std::string path = window->GetMapPath();

	// The game's frames run until its window asks to close (here after five frames).
	int frames = 0;
	std::string played;
	engine.Hooks.FrameObserver = [&](const FrameReport&) {
		if (++frames == 5)
		{
			played = engine.Maps.CurrentLevel.Package ? engine.Maps.CurrentLevel.Package->Name.ToString() : std::string();
			engine.Session.QuitRequested = true;
		}
	};
	ASSERT_TRUE(window->RunMenuItem("Tools", "Play map"));
	engine.Hooks.FrameObserver = nullptr;
	EXPECT_GE(frames, 5);
	EXPECT_EQ(played, "DemoRoom");
	EXPECT_EQ(window->GetStatusText(), "Played " + path);
	EXPECT_EQ(engine.Window(), nullptr) << "the game's window is closed";
	ASSERT_NE(engine.Maps.CurrentLevel.Level, nullptr);
	for (EditorViewport* view : window->GetViewports()->Views)
		EXPECT_TRUE(view->HasLevel());

	// With a deletion not saved yet, the file would not play what the views show: Play says so.
	UActor* lamp = ShownLamp(window);
	ASSERT_NE(lamp, nullptr);
	window->SelectActor(lamp);
	window->DeleteSelectedActor();
	frames = 0;
	window->RunMenuItem("Tools", "Play map");
	EXPECT_EQ(frames, 0);
	EXPECT_EQ(window->GetStatusText(), "Play map: the map has unsaved deletions; save it first");
}

TEST(EditorDocumentTest, HelpAboutShowsTheBannerNameAndVersionAndOkClosesIt)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	bool seen = false, bannerShown = false, namesShown = false;
	int ticks = 0;
	Timer timer(window);
	timer.FuncExpired = [&] {
		Dialog* box = window->GetAboutBox();
		if (!box || ++ticks > 100)
		{
			if (box)
				box->Finish(0);
			return;
		}
		WindowPixels pixels = GrabWindow(box);
		// The banner's blue-violet across the top of the box.
		int banner = 0;
		for (int x = 20; x < pixels.Width - 20; x += 4)
		{
			uint32_t p = pixels.At(x, int(40 * pixels.Scale));
			int r = int((p >> 16) & 0xFF), b = int(p & 0xFF);
			banner += b > 80 && b > r ? 1 : 0;
		}
		if (banner < 20 && ticks < 50)
			return;
		bannerShown = banner >= 20;
		pixels.SavePng("editor-about.png");
		seen = true;
		PushButton* ok = nullptr;
		std::vector<std::string> texts;
		for (Widget* child = box->FirstChild(); child; child = child->NextSibling())
		{
			if (auto* button = dynamic_cast<PushButton*>(child))
				ok = button;
		}
		namesShown = box->GetWindowTitle() == std::string("About ") + EditorMainWindow::ProgramName;
		ASSERT_NE(ok, nullptr);
		timer.Stop();
		ClickWidget(ok);
	};
	timer.Start(100, true);
	ASSERT_TRUE(window->RunMenuItem("Help", "About"));
	EXPECT_TRUE(seen);
	EXPECT_TRUE(bannerShown);
	EXPECT_TRUE(namesShown);
	EXPECT_EQ(window->GetAboutBox(), nullptr) << "Ok ended the box";
}

TEST(EditorDocumentTest, ToolsLogShowsTheLinesOfTheRunAndOkClosesIt)
{
	DemoEditor editor;
	EditorMainWindow* window = editor.Window.get();
	LogMessage("A line for the editor's log window");
	std::vector<std::string> shown;
	bool closedByOk = false;
	Timer timer(window);
	timer.FuncExpired = [&] {
		Dialog* box = window->GetLogBox();
		if (!box)
			return;
		timer.Stop();
		for (Widget* child = box->FirstChild(); child; child = child->NextSibling())
		{
			if (auto* log = dynamic_cast<LogView*>(child))
				shown = log->GetLines();
		}
		for (Widget* child = box->FirstChild(); child; child = child->NextSibling())
		{
			if (auto* ok = dynamic_cast<PushButton*>(child))
			{
				closedByOk = true;
				ClickWidget(ok);
			}
		}
		if (!closedByOk)
			box->Finish(0);
	};
	timer.Start(100, true);
	ASSERT_TRUE(window->RunMenuItem("Tools", "Log..."));
	EXPECT_TRUE(closedByOk);
	EXPECT_EQ(window->GetLogBox(), nullptr);
	ASSERT_FALSE(shown.empty());
	bool found = false;
	for (const std::string& line : shown)
		found = found || line.find("A line for the editor's log window") != std::string::npos;
	EXPECT_TRUE(found);
}

TEST(EditorDocumentTest, TheViewsColoursComeFromTheGamesIniAndChangesAreWrittenBack)
{
	size_t logged = Logger::Get().Lines.size();
	DemoEditor editor("[VeltrinEditor.Viewports]\nBackgroundColor=(R=200,G=40,B=40,A=255)\nGridColor=(R=1,G=2)\nLineColor=(R=300,G=0,B=0,A=255)\n");
	EditorMainWindow* window = editor.Window.get();
	// A component out of a byte's range is refused as a malformed value is: the default, and a log line.
	std::vector<std::string> refused;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
	{
		if (Logger::Get().Lines[i].Text.find("LineColor") != std::string::npos)
			refused.push_back(Logger::Get().Lines[i].Text);
	}
	EXPECT_EQ(refused, std::vector<std::string>{ "The editor's LineColor in [VeltrinEditor.Viewports] of the game's ini is no colour: "
		"Color component out of range: R=300 in (R=300,G=0,B=0,A=255); the default is used" });
	const EditorViewColors& colors = window->GetViewColors();
	EXPECT_TRUE(IsNear(0xC82828, colors.Background.r, colors.Background.g, colors.Background.b, 1));
	// A partial colour reads as the parser gives it (missing components 0); the others keep their defaults.
	EXPECT_EQ(colors.Grid.g, 2.0f / 255.0f);
	EXPECT_EQ(colors.Grid.a, 0.0f);
	EXPECT_NEAR(colors.Line.r, EditorViewport::LineColor.r, 0.5f / 255.0f);
	EXPECT_NEAR(colors.Line.b, EditorViewport::LineColor.b, 0.5f / 255.0f);
	WindowPixels pixels = GrabWindowWhen(window, [](const WindowPixels& p, Widget* w) {
		return p.Count(static_cast<EditorMainWindow*>(w)->GetViewports()->Views[0], IsBackground) > 1000;
	});
	pixels.SavePng("editor-ini-colours.png");
	for (EditorViewport* view : window->GetViewports()->Views)
	{
		SCOPED_TRACE(EditorViewport::KindName(view->GetKind()));
		Size size = view->GetSize();
		EXPECT_GT(pixels.Count(view, IsBackground), int(size.width * size.height * 0.3));
	}

	// A change is written back in its text form.
	window->RunMenuItem("View", "Toggle viewport background");
	Engine& engine = editor.EngineObj;
	EXPECT_EQ(engine.Packages()->Config().GetIniValue(NameString("System"), NameString(EditorMainWindow::ViewColorSection), NameString("BackgroundColor")),
		"(R=199,G=199,B=204,A=255)");
	// Into the engine's own copy of the game's ini, which the next start reads.
	std::string saved = ReadTestFile(editor.Game.Path("System/VE-" + editor.Game.Options.Game + ".ini"));
	EXPECT_NE(saved.find("BackgroundColor=(R=199,G=199,B=204,A=255)"), std::string::npos) << saved;
	// The views' names read on the light background: dark, where they were white on the dark one.
	auto darkLabel = [](const WindowPixels& p, Widget* w) {
		EditorViewport* view = static_cast<EditorMainWindow*>(w)->GetViewports()->Views[0];
		int dark = 0;
		for (double y = 4.5; y < 20.0; y += 1.0)
		{
			for (double x = 6.5; x < 40.0; x += 1.0)
			{
				uint32_t pixel = p.At(view, Point(x, y));
				dark += ((pixel >> 16) & 0xFF) < 100 && ((pixel >> 8) & 0xFF) < 100 && (pixel & 0xFF) < 100 ? 1 : 0;
			}
		}
		return dark > 15;
	};
	WindowPixels light = GrabWindowWhen(window, darkLabel);
	light.SavePng("editor-light-labels.png");
	EXPECT_TRUE(darkLabel(light, window));
	window->RunMenuItem("View", "Toggle viewport background");
	EXPECT_EQ(engine.Packages()->Config().GetIniValue(NameString("System"), NameString(EditorMainWindow::ViewColorSection), NameString("BackgroundColor")),
		"(R=28,G=28,B=36,A=255)");
}
