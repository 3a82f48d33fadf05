/*
 * Runs two editor operations from the command line and prints what they produced: one opens the
 * main window and lists its menus and tools, the other saves a map without a window. Both let
 * ConstructGameEngine take the game options and then parse the words it leaves in rest. The table
 * at the end ties the command names to the functions.
 */
#include "Probe.h"

#include "Editor/EditorMainWindow.h"
#include "Editor/EditorMapSave.h"
#include "Engine.h"
#include "Launcher/WidgetResources.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"

#include <iostream>
#include <set>

// The editor's main window over a game folder, on the display of $DISPLAY: its menus, each with its items,
// then its tool bar buttons with the size of the icon each shows.
static int EditorShell(const std::vector<std::string>& args)
{
	const std::string usage = "usage: editor-shell DIR --game NAME --engine V --build V [--sub N] [--opengl]";
	std::vector<std::string> rest;
	// Declared before the engine, so it is destroyed after both the window and the engine.
	WidgetResourcesScope widgets("light");
	std::unique_ptr<Engine> engine = ConstructGameEngine(args, usage, rest);
	RenderAPI api = RenderAPI::Vulkan;
	for (const std::string& word : rest)
	{
		if (word != "--opengl")
			ProbeUsageError(usage);
		api = RenderAPI::OpenGL;
	}
	engine->Session.InEditor = true;
	{
		// The inner block ends the window's life before the engine's, as the window was given a
		// plain pointer to the engine.
		EditorMainWindow window(engine.get(), api);
		for (const EditorMenu& menu : window.GetMenus())
		{
			std::cout << "menu " << menu.Name << " ";
			bool first = true;
			for (const EditorMenuItem& item : menu.Items)
			{
				// Items without text are left out and do not use up the first flag, so the texts
				// "", "Open", "", "Save" print as "Open|Save" with no stray bar.
				if (item.Text.empty())
					continue;
				std::cout << (first ? "" : "|") << item.Text;
				first = false;
			}
			std::cout << "\n";
		}
		for (const EditorTool& tool : window.GetTools())
		{
			ImageBox* icon = tool.Button->GetIcon();
			// The conditional yields a temporary shared_ptr, which the const reference keeps alive
			// to the end of the loop body. A button without an icon and an icon without an image
			// both print "none".
			const std::shared_ptr<Image>& image = icon ? icon->GetImage() : nullptr;
			std::cout << "toolbar " << tool.Bar << " " << tool.Text << " icon ";
			if (image)
				std::cout << image->GetWidth() << "x" << image->GetHeight() << "\n";
			else
				std::cout << "none\n";
		}
		std::cout.flush();
	}
	return 0;
}

// The editor's Save map without its window: the map file opened, the named actors deleted, and the map
// saved as OUT; then one line per fact of what was written.
static int EditorSave(const std::vector<std::string>& args)
{
	const std::string usage = "usage: editor-save ROOT --game NAME --engine V --build V [--sub N] MAPFILE OUT [--delete ACTOR]...";
	std::vector<std::string> rest;
	std::unique_ptr<Engine> engine = ConstructGameEngine(args, usage, rest);
	std::vector<std::string> files;
	std::set<NameString> deleted;
	for (size_t i = 0; i < rest.size(); i++)
	{
		if (rest[i] == "--delete")
		{
			if (i + 1 >= rest.size())
				ProbeUsageError(usage);
			// The increment consumes the actor's name, so it is not read again as a file. "A B
			// --delete Light0" gives the files A and B and one name; a name given twice is kept
			// once, as deleted is a set.
			deleted.insert(NameString(rest[++i]));
		}
		else
		{
			files.push_back(rest[i]);
		}
	}
	// Words that are not --delete count as files, so a misspelt option is caught here by the wrong
	// count. The order matters: the first file is the map read, the second the one written.
	if (files.size() != 2)
		ProbeUsageError(usage);
	SavedMapFile saved = SaveEditedMap(engine->Packages(), files[0], deleted, files[1]);
	std::cout << "saved " << saved.Path << "\n";
	std::cout << "bytes " << saved.Bytes << "\n";
	std::cout << "exports " << saved.Exports << "\n";
	std::cout << "changed exports " << saved.ChangedExports.size() << "\n";
	// ChangedExports and ChangedNames are read as parallel lists: the same index must mean the
	// same export in both.
	for (size_t i = 0; i < saved.ChangedExports.size(); i++)
		std::cout << "changed export " << saved.ChangedExports[i] << " " << saved.ChangedNames[i] << " flags deleted\n";
	std::cout << "unchanged exports " << saved.Exports - saved.ChangedExports.size() << "\n";
	std::cout.flush();
	return 0;
}

ProbeCommands GetEditorProbeCommands()
{
	return {
		{ "editor-shell", "DIR --game NAME --engine V --build V [--sub N] [--opengl]: the editor main window's menus and tool bar buttons with their icons' sizes (needs $DISPLAY)", EditorShell },
		{ "editor-save", "ROOT --game NAME --engine V --build V [--sub N] MAPFILE OUT [--delete ACTOR]...: the editor's Save map of MAPFILE as OUT with the named actors deleted, and what it wrote", EditorSave },
	};
}
