/*
 * Shows an error with the run's log in a modal window and saves both as a crash report. The
 * message goes into a label and the call stacks to the end of a scrolling log view. Saving asks
 * ChooseFile for a path and ConfirmReplace before overwriting; both are callables set in the
 * constructor. Failures while saving end up in the status line instead of leaving the window as
 * exceptions.
 */
#include "Launcher/ErrorWindow.h"

#include "Launcher/WidgetResources.h"
#include "Launcher/WindowPlacement.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Text/SpanLayout.h"
#include "VeltrinWidgets/Widgets/PushButton.h"
#include "VeltrinWidgets/Widgets/TextLabel.h"
#include "VeltrinWidgets/Window/FileDialog.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <utility>

namespace
{
	constexpr double Margin = 16.0;
	constexpr double ButtonWidth = 170.0;
	constexpr double ButtonHeight = 32.0;
	constexpr double StatusHeight = 22.0;
}

LogView::LogView(Widget* parent) : Widget(parent)
{
	SetStyleClass("textedit");
}

// Splits at line feeds and drops a carriage return before them: "a\r\nb\n" gives the two lines "a"
// and "b", with no empty line for the final break. The view then stays at the end if it was there,
// else at its old top line as far as the new text allows.
void LogView::SetText(const std::string& text)
{
	Lines.clear();
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		Lines.push_back(std::move(line));
		start = end + 1;
	}
	if (AtEnd)
		ScrollToEnd();
	else
		ScrollTo(TopLine);
}

double LogView::LineHeight()
{
	SpanLayout layout;
	layout.AddText("Ag", GetStyleFont(), Colorf());
	// At least 1, because VisibleLines divides by it.
	return std::max(layout.FindPreferredSize(GetCanvas()).height, 1.0);
}

int LogView::VisibleLines()
{
	// At least one line, so that paging moves even in a view lower than a line.
	return std::max(int(GetSize().height / LineHeight()), 1);
}

// The other scrolling methods come through here, which keeps TopLine in range and AtEnd matching
// it. With 100 lines and 30 visible the last top line is 70, so a request for 95 gives 70 and sets
// AtEnd. A text that fits has 0 as its only position and counts as being at the end.
void LogView::ScrollTo(int line)
{
	int last = std::max(int(Lines.size()) - VisibleLines(), 0);
	TopLine = std::clamp(line, 0, last);
	AtEnd = TopLine == last;
	Update();
}

void LogView::ScrollToEnd()
{
	// The line count lies past the last top line and is clamped to it.
	ScrollTo(int(Lines.size()));
}

void LogView::OnGeometryChanged()
{
	// A new height changes the last top line, so a view that was at the end has to move to stay
	// there.
	if (AtEnd)
		ScrollToEnd();
}

void LogView::OnPaint(Canvas* canvas)
{
	Size size = GetSize();
	canvas->PushClip(Rect(0.0, 0.0, size.width, size.height));
	// Only the lines in view are laid out: a long log costs no more than a short one.
	SpanLayout layout;
	std::shared_ptr<Font> font = GetStyleFont();
	Colorf color = GetStyleColor("color");
	// One line more than fits whole, for the one cut off at the bottom edge.
	int count = VisibleLines() + 1;
	for (int i = TopLine; i < int(Lines.size()) && i < TopLine + count; i++)
		layout.AddText(Lines[size_t(i)] + "\n", font, color);
	layout.Layout(canvas, size.width);
	layout.SetPosition(Point(2.0, 0.0));
	layout.DrawClipped(canvas, Rect(0.0, 0.0, size.width, size.height));
	canvas->PopClip();
}

bool LogView::OnMouseWheel(const Point&, InputKey key)
{
	if (key == InputKey::MouseWheelUp)
		ScrollTo(TopLine - 3);
	else if (key == InputKey::MouseWheelDown)
		ScrollTo(TopLine + 3);
	return true;
}

bool LogView::OnMouseDown(const Point&, InputKey)
{
	// Takes the focus so that the scrolling keys reach OnKeyDown.
	SetFocus();
	return true;
}

void LogView::OnKeyDown(InputKey key)
{
	switch (key)
	{
	case InputKey::Up: ScrollTo(TopLine - 1); break;
	case InputKey::Down: ScrollTo(TopLine + 1); break;
	case InputKey::PageUp: ScrollTo(TopLine - VisibleLines()); break;
	case InputKey::PageDown: ScrollTo(TopLine + VisibleLines()); break;
	case InputKey::Home: ScrollTo(0); break;
	case InputKey::End: ScrollToEnd(); break;
	default: break;
	}
}

// Cuts the text at the first line that begins with a call stack heading: "Failed\n\nNative call
// stack:\n..." gives "Failed" and everything from "Native" on. A heading in the middle of a line
// does not count. Without one the whole text is the message and the second part is empty.
std::pair<std::string, std::string> ErrorWindow::SplitCallStacks(const std::string& errorText)
{
	for (size_t start = 0; start < errorText.size();)
	{
		size_t end = errorText.find('\n', start);
		if (end == std::string::npos)
			end = errorText.size();
		std::string_view line(errorText.data() + start, end - start);
		if (line.starts_with("Script call stack:") || line.starts_with("Native call stack"))
		{
			std::string message = errorText.substr(0, start);
			while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
				message.pop_back();
			return { message, errorText.substr(start) };
		}
		start = end + 1;
	}
	return { errorText, std::string() };
}

ErrorWindow::ErrorWindow(const std::string& errorText, CrashReport report, ErrorWindowKind kind) : Dialog(nullptr), Report(std::move(report))
{
	SetWindowTitle(kind == ErrorWindowKind::EarlierRun ? "Veltrin Engine - Crash report of an earlier run" : "Veltrin Engine - Unhandled Exception");
	try
	{
		SetWindowIcon(LoadWindowIcons());
	}
	catch (const std::exception&)
	{
		// The error may be the archive's own: the window shows without icons then.
	}

	ErrorText = new TextLabel(this);
	ErrorText->SetVerticalTextAlignment(TextLabelVerticalAlignment::Top);
	// The message reads first; the call stacks are for whoever reads the log, and go after it.
	auto [message, stacks] = SplitCallStacks(errorText);
	ErrorText->SetText(message);
	Log = new LogView(this);
	std::string details = Report.DumpText;
	// The label already shows the message, so it is cut from the front of the details. For an
	// earlier run the dump is shown whole.
	if (kind == ErrorWindowKind::Error && !message.empty() && details.starts_with(message))
		details.erase(0, message.size());
	while (!details.empty() && (details.front() == '\n' || details.front() == '\r'))
		details.erase(0, 1);
	// When the dump held nothing beyond the message, the stacks split from the error text take its
	// place.
	if (details.empty())
		details = stacks;
	std::string logText = Report.LogText;
	if (!details.empty())
	{
		if (!logText.empty() && logText.back() != '\n')
			logText += "\n";
		logText += details;
	}
	Log->SetText(logText);
	Status = new TextLabel(this);
	SaveButton = new PushButton(this);
	SaveButton->SetText("Save crash report...");
	SaveButton->OnClick = [this] { SaveCrashReport(); };
	CloseButton = new PushButton(this);
	CloseButton->SetText("Close");
	CloseButton->OnClick = [this] { Finish(0); };

	// Three outcomes: a path when one was chosen, an empty text when the user cancelled, and no
	// value when no chooser can be shown. SaveCrashReport treats each differently.
	ChooseFile = [this](const std::string& defaultName) -> std::optional<std::string> {
		std::unique_ptr<SaveFileDialog> chooser = SaveFileDialog::Create(this);
		chooser->SetTitle("Save crash report");
		chooser->SetFilename(defaultName);
		chooser->SetDefaultExtension("zip");
		chooser->AddFilter("Zip files", "*.zip");
		chooser->AddFilter("All files", "*.*");
		if (chooser->Show())
			return chooser->Filename();
		if (chooser->Unavailable())
			return std::nullopt;
		return std::string();
	};
	ConfirmReplace = [this](const std::string& path) {
		return AskYesNo(this, "Save crash report", path + " already exists. Do you want to replace it?");
	};

	// Comes after the child widgets are made, because OnGeometryChanged uses them without checking
	// for null.
	SetFrameGeometry(CenteredOnScreen(900.0, 600.0));
}

void ErrorWindow::ExecModal(const std::string& errorText, const CrashReport& report, ErrorWindowKind kind)
{
	auto window = std::make_unique<ErrorWindow>(errorText, report, kind);
	window->Exec();
}

void ErrorWindow::OnGeometryChanged()
{
	Size size = GetSize();
	double width = size.width - 2.0 * Margin;
	// A long message gets at most 30% of the height, 180 of 600, so that the log keeps its room.
	double errorHeight = std::min(ErrorText->GetPreferredHeightForWidth(width), size.height * 0.3);
	// Laid out upwards from the bottom edge: at height 600 the buttons start at 552 and the status
	// line at 522. The log takes what is left, and never a negative height.
	double bottom = size.height - Margin - ButtonHeight;
	ErrorText->SetFrameGeometry(Rect(Margin, Margin, width, errorHeight));
	double logTop = Margin + errorHeight + 8.0;
	// The status line has the window's width to itself: it may name a long path.
	double statusTop = bottom - 8.0 - StatusHeight;
	Log->SetFrameGeometry(Rect(Margin, logTop, width, std::max(statusTop - 8.0 - logTop, 0.0)));
	Status->SetFrameGeometry(Rect(Margin, statusTop, width, StatusHeight));
	// At width 900 this button starts at 534 and Close at 714, which leaves a gap of 10 between
	// them.
	SaveButton->SetFrameGeometry(Rect(size.width - Margin - 2.0 * ButtonWidth - 10.0, bottom, ButtonWidth, ButtonHeight));
	CloseButton->SetFrameGeometry(Rect(size.width - Margin - ButtonWidth, bottom, ButtonWidth, ButtonHeight));
}

void ErrorWindow::ExecModal(const std::exception& error)
{
	// The window gets the bare message, while the report is built from the full text with its
	// stacks.
	ExecModal(MessageOf(error), CrashReport::FromError(error.what()));
}

std::string ErrorWindow::MessageOf(const std::exception& error)
{
	// An engine error carries its message separately; for other exceptions it is cut from the text
	// of what().
	if (const auto* engineError = dynamic_cast<const EngineError*>(&error))
		return engineError->Message();
	return SplitCallStacks(error.what()).first;
}

std::string ErrorWindow::FallbackReportPath()
{
	return (OS::GetConfigFolder() / "VeltrinEngine" / CrashReport::DefaultFileName).string();
}

void ErrorWindow::SaveCrashReport()
{
	// An unset ChooseFile gives no value, the same as a desktop without a chooser, and leads to
	// the fallback path.
	std::optional<std::string> chosen = ChooseFile ? ChooseFile(CrashReport::DefaultFileName) : std::optional<std::string>();
	std::string saved = "Saved ";
	std::string path;
	try
	{
		if (chosen)
		{
			path = *chosen;
		}
		else
		{
			// No chooser on this desktop: the report goes where the program keeps its settings, and the
			// window says where.
			path = FallbackReportPath();
			// The folder may not exist yet, and Save does not create it.
			Directory::Create(std::filesystem::path(path).parent_path().string());
			saved = "No file chooser can be shown here: saved the crash report as ";
		}
	}
	catch (const std::exception& failure)
	{
		Status->SetText(failure.what());
		return;
	}
	// The user cancelled, so the status line keeps its text.
	if (path.empty())
		return;
	std::error_code error;
	// An existing file is replaced only after a yes; with no ConfirmReplace set it is kept. This
	// holds for the fallback path too. If the existence check itself fails it yields false, and
	// Save goes on to report what is wrong with the path.
	if (std::filesystem::exists(path, error) && !(ConfirmReplace && ConfirmReplace(path)))
	{
		Status->SetText("The crash report was not saved");
		return;
	}
	try
	{
		Report.Save(path);
		Status->SetText(saved + path);
	}
	catch (const std::exception& failure)
	{
		Status->SetText(failure.what());
	}
}

bool AskYesNo(Widget* owner, const std::string& title, const std::string& question)
{
	Dialog dialog(owner);
	dialog.SetWindowTitle(title);
	TextLabel* text = new TextLabel(&dialog);
	text->SetText(question);
	PushButton* yes = dialog.AddDialogButton(DialogButton::Yes);
	PushButton* no = dialog.AddDialogButton(DialogButton::No);
	double width = 480.0, height = 150.0;
	text->SetFrameGeometry(Rect(Margin, Margin, width - 2.0 * Margin, height - 3.0 * Margin - ButtonHeight));
	// With a width of 480 Yes starts at 248 and No at 364, each 100 wide, so the gap between them
	// equals the margin of 16.
	yes->SetFrameGeometry(Rect(width - 2.0 * (Margin + 100.0), height - Margin - ButtonHeight, 100.0, ButtonHeight));
	no->SetFrameGeometry(Rect(width - Margin - 100.0, height - Margin - ButtonHeight, 100.0, ButtonHeight));
	dialog.SetFrameGeometry(CenteredOnScreen(width, height));
	// Any result other than Yes counts as no.
	return dialog.Exec() == int(DialogButton::Yes);
}
