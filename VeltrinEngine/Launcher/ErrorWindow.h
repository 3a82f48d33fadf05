#pragma once

#include "Launcher/CrashReport.h"
#include "VeltrinWidgets/Widgets/Dialog.h"

#include <functional>
#include <string>
#include <vector>

class PushButton;
class TextLabel;

// Lines of text laid out with the span layout, one paragraph per line, scrolled with the mouse wheel and
// the arrow and page keys; it starts at the end, where the last lines of a log are.
class LogView : public Widget
{
public:
	explicit LogView(Widget* parent = nullptr);

	void SetText(const std::string& text);
	const std::vector<std::string>& GetLines() const { return Lines; }
	// The first line shown.
	int GetTopLine() const { return TopLine; }
	void ScrollTo(int line);
	void ScrollToEnd();

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseWheel(const Point& pos, InputKey key) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	void OnKeyDown(InputKey key) override;
	void OnGeometryChanged() override;

private:
	double LineHeight();
	int VisibleLines();

	std::vector<std::string> Lines;
	int TopLine = 0;
	bool AtEnd = true;
};

// The window that shows an error that ended the program: its text, the log of the run, and a button that
// saves both as a crash report where the user chooses.
class ErrorWindow : public Dialog
{
public:
	ErrorWindow(const std::string& errorText, CrashReport report);

	// Shows the window until it is closed.
	static void ExecModal(const std::string& errorText, const CrashReport& report);

	// Asks for the file to save the report to and saves it there. A file that exists is replaced only
	// when the user agrees. The outcome shows in the window.
	void SaveCrashReport();

	// The user's choices, by default through the platform's save chooser and a question window; tests
	// answer them. ChooseFile returns an empty text when nothing was chosen.
	std::function<std::string(const std::string& defaultName)> ChooseFile;
	std::function<bool(const std::string& path)> ConfirmReplace;

	LogView* GetLogView() const { return Log; }
	TextLabel* GetErrorLabel() const { return ErrorText; }
	TextLabel* GetStatusLabel() const { return Status; }
	PushButton* GetSaveButton() const { return SaveButton; }
	const CrashReport& GetReport() const { return Report; }

protected:
	void OnGeometryChanged() override;

private:
	CrashReport Report;
	TextLabel* ErrorText = nullptr;
	LogView* Log = nullptr;
	TextLabel* Status = nullptr;
	PushButton* SaveButton = nullptr;
	PushButton* CloseButton = nullptr;
};

// A question in a small window of its own with the buttons Yes and No; true for Yes.
bool AskYesNo(Widget* owner, const std::string& title, const std::string& question);
