#include "Probe.h"

#include "Editor/EditorMainWindow.h"
#include "Engine.h"
#include "Launcher/WidgetResources.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/MainWindow/Toolbar.h"
#include "VeltrinWidgets/Widgets/ImageBox.h"

#include <iostream>

// The editor's main window over a game folder, on the display of $DISPLAY: its menus, each with its items,
// then its tool bar buttons with the size of the icon each shows.
static int EditorShell(const std::vector<std::string>& args)
{
	const std::string usage = "usage: editor-shell DIR --game NAME --engine V --build V [--sub N] [--opengl]";
	std::vector<std::string> rest;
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
		EditorMainWindow window(engine.get(), api);
		for (const EditorMenu& menu : window.GetMenus())
		{
			std::cout << "menu " << menu.Name << " ";
			bool first = true;
			for (const EditorMenuItem& item : menu.Items)
			{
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

ProbeCommands GetEditorProbeCommands()
{
	return {
		{ "editor-shell", "DIR --game NAME --engine V --build V [--sub N] [--opengl]: the editor main window's menus and tool bar buttons with their icons' sizes (needs $DISPLAY)", EditorShell },
	};
}
