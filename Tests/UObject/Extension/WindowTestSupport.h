#pragma once

#include "Engine.h"
#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/WindowFixture.h"
#include "UObject/UClass.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/UWindow.h"
#include "UObject/Extension/WindowSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A Deus Ex mini game with the window test class, its engine, a root window "R" and a log of the events
// raised on windows ("event A ChildAdded B"), windows named as the test names them.
struct WindowTreeFixture : testing::Test
{
	HomeScope Home;
	MiniGame Game{ { "DeusEx", 500, 1112 } };
	std::unique_ptr<Engine> Eng;
	std::map<UObject*, std::string> Names;
	std::vector<std::string> Events;
	URootWindow* Root = nullptr;
	// The name of the window being created, whose creation events arrive before it is named.
	std::string PendingName;
	// Scripted answers of bool events, by window and event name; other events run their scripts.
	std::map<std::pair<UWindow*, std::string>, bool> Answers;

	// writeMore adds packages of the caller's to the game before its engine is built.
	explicit WindowTreeFixture(const std::function<void(const MiniGame&)>& writeMore = {})
	{
		WriteWindowTestPackage(Game);
		if (writeMore)
			writeMore(Game);
		Eng = std::make_unique<Engine>(Game.Info);
		SetViewport(800, 600);
		UWindow::EventTrace = [this](UWindow* window, const NameString& event, ArrayView<ExpressionValue> args) -> std::optional<ExpressionValue> {
			Events.push_back(FormatWindowEvent(window, event, args, [this](UObject* o) { return NameOf(o); }));
			auto answer = Answers.find({ window, event.ToString() });
			if (answer != Answers.end())
				return ExpressionValue::BoolValue(answer->second);
			return {};
		};
		PendingName = "R";
		Root = URootWindow::Create(Class("Extension.RootWindow"), nullptr);
		Names[Root] = "R";
		PendingName.clear();
	}
	~WindowTreeFixture() override { UWindow::EventTrace = nullptr; }

	std::string NameOf(UObject* object)
	{
		if (!object)
			return "None";
		auto found = Names.find(object);
		if (found != Names.end())
			return found->second;
		return PendingName.empty() ? object->Name.ToString() : PendingName;
	}

	void SetViewport(int w, int h)
	{
		Eng->Objects.Viewport->SizeX = w;
		Eng->Objects.Viewport->SizeY = h;
	}

	UClass* Class(const std::string& path) { return Eng->Packages()->FindClass(NameString(path)); }

	UWindow* New(const std::string& name, UWindow* parent, const std::string& cls = "Extension.Window", bool show = true)
	{
		PendingName = name;
		UWindow* window = parent->NewChild(Class(cls), show);
		Names[window] = name;
		PendingName.clear();
		return window;
	}

	// The events logged since the last call.
	std::vector<std::string> TakeEvents()
	{
		std::vector<std::string> events;
		events.swap(Events);
		return events;
	}

	// The lines that start with prefix, in order.
	static std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& prefix)
	{
		std::vector<std::string> kept;
		for (const std::string& line : lines)
		{
			if (line.rfind(prefix, 0) == 0)
				kept.push_back(line);
		}
		return kept;
	}

	// The children of a window bottom to top, checked against the tree's link invariants.
	std::string Children(UWindow* parent)
	{
		std::string text;
		UWindow* prev = nullptr;
		for (UWindow* child = parent->firstChild(); child; child = child->nextSibling())
		{
			EXPECT_EQ(child->parentOwner(), parent) << NameOf(child);
			EXPECT_EQ(child->prevSibling(), prev) << NameOf(child);
			text += (text.empty() ? "" : " ") + NameOf(child);
			prev = child;
		}
		EXPECT_EQ(parent->lastChild(), prev);
		return text;
	}
};
