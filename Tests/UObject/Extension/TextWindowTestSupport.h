#pragma once

#include "UObject/Extension/WindowTestSupport.h"

#include "Support/RecordingWindowRenderer.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Extension/UTextWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowDrawing.h"

#include <set>
#include <utility>

// The window tree fixture with the test font F (letters 5 x 10, the space 3 x 10, "X" 8 x 8), a
// recording renderer whose lines join the event log, and scripted answers to window events.
struct TextWindowFixture : WindowTreeFixture
{
	RecordingWindowRenderer Recorder;
	UFont* Font = nullptr;
	// Events that a handler answers true: (window name, event).
	std::set<std::pair<std::string, std::string>> Answers;

	TextWindowFixture()
	{
		Font = MakeWindowTestFont("F");
		Recorder.OnLine = [this](const std::string& line) { Events.push_back(line); };
		WindowSystem::SetWindowRenderer(&Recorder);
		UWindow::EventTrace = [this](UWindow* window, const NameString& event, ArrayView<ExpressionValue> args) -> std::optional<ExpressionValue> {
			Events.push_back(FormatWindowEvent(window, event, args, [this](UObject* o) { return NameOf(o); }));
			if (Answers.count({ NameOf(window), event.ToString() }))
				return ExpressionValue::BoolValue(true);
			return {};
		};
	}
	~TextWindowFixture() override { WindowSystem::SetWindowRenderer(nullptr); }

	template<typename T>
	T* NewAs(const std::string& name, UWindow* parent, const std::string& cls)
	{
		T* window = UObject::Cast<T>(New(name, parent, "Extension." + cls));
		window->SetFont(Font);
		return window;
	}

	// The logged lines that start with one of the prefixes, in order; the log is emptied.
	std::vector<std::string> Take(std::initializer_list<const char*> prefixes)
	{
		std::vector<std::string> kept;
		for (const std::string& line : TakeEvents())
		{
			for (const char* prefix : prefixes)
			{
				if (line.rfind(prefix, 0) == 0)
				{
					kept.push_back(line);
					break;
				}
			}
		}
		return kept;
	}

	// Draws the tree as a frame does.
	void Frame()
	{
		WindowDrawing::PrepareWindows();
		WindowDrawing::DrawWindows();
	}
};
