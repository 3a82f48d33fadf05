#pragma once

#include "Launcher/CrashReport.h"
#include "VeltrinWidgets/Widgets/Dialog.h"

#include <functional>
#include <optional>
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

enum class ErrorWindowKind
{
	Error,       // an error that ended this run
	EarlierRun,  // the crash report of an earlier run (--showcrashreport)
};

// The window that shows an error that ended the program: its message, the log of the run with the call
// stacks after it, and a button that saves the report where the user chooses.
class ErrorWindow : public Dialog
{
public:
	ErrorWindow(const std::string& errorText, CrashReport report, ErrorWindowKind kind = ErrorWindowKind::Error);

	// Shows the window until it is closed.
	static void ExecModal(const std::string& errorText, const CrashReport& report, ErrorWindowKind kind = ErrorWindowKind::Error);
	// The window of an error caught here: its message, and the report of the run so far with its call stacks.
	static void ExecModal(const std::exception& error);
	// What the window shows first of an error: an engine error's message, else its text before its
	// call stacks.
	static std::string MessageOf(const std::exception& error);

	// An error's text split where its call stacks begin (a line "Script call stack:" or "Native call
	// stack..."): the message before, the stacks from there on (empty when it has none).
	static std::pair<std::string, std::string> SplitCallStacks(const std::string& errorText);

	// Asks for the file to save the report to and saves it there. A file that exists is replaced only
	// when the user agrees. Where no chooser can be shown, the report goes to CrashReport.zip in the
	// configuration folder. The outcome shows in the window.
	void SaveCrashReport();
	// $HOME/.config/VeltrinEngine/CrashReport.zip.
	static std::string FallbackReportPath();

	// The user's choices, by default through the platform's save chooser and a question window; tests
	// answer them. ChooseFile returns an empty text when nothing was chosen, and no text at all when no
	// chooser could be shown.
	std::function<std::optional<std::string>(const std::string& defaultName)> ChooseFile;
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
