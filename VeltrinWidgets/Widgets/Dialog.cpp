#include "VeltrinWidgets/Widgets/Dialog.h"

#include "VeltrinWidgets/Core/DisplayWindow.h"
#include "VeltrinWidgets/Widgets/PushButton.h"

#include <cstdint>
#include <vector>

namespace
{
	struct ButtonText
	{
		DialogButton Button;
		const char* Text;
	};

	const ButtonText ButtonTexts[] = {
		{ DialogButton::Ok, "Ok" },
		{ DialogButton::Cancel, "Cancel" },
		{ DialogButton::Apply, "Apply" },
		{ DialogButton::Yes, "Yes" },
		{ DialogButton::YesToAll, "Yes To All" },
		{ DialogButton::No, "No" },
		{ DialogButton::NoToAll, "NoToAll" },
		{ DialogButton::Abort, "Abort" },
		{ DialogButton::Ignore, "Ignore" },
		{ DialogButton::Retry, "Retry" },
	};
}

Dialog::Dialog(Widget* owner) : Widget(owner, WidgetType::Dialog, RenderAPI::Unspecified)
{
}

namespace
{
	// The dialogs whose Exec runs, the innermost last.
	std::vector<Dialog*>& RunningDialogs()
	{
		static std::vector<Dialog*> dialogs;
		return dialogs;
	}

	// Counts the ends of dialogs, to tell a loop left for a dialog from one left for another reason.
	uint64_t FinishCount = 0;
}

int Dialog::Exec()
{
	Show();
	Finished = false;
	RunningDialogs().push_back(this);
	// The backend's loop ends for whichever dialog asks: one that ends while an inner dialog runs leaves
	// the inner loop, which is entered again until the inner dialog itself is finished. Every window is
	// served by the loop meanwhile. A loop left for another reason (other code's ExitLoop) ends Exec.
	while (!Finished)
	{
		uint64_t finishes = FinishCount;
		DisplayWindow::RunLoop();
		if (FinishCount == finishes)
			break;
	}
	RunningDialogs().pop_back();
	// An enclosing dialog ended while this one ran: its loop, running again now, is left for it.
	if (!RunningDialogs().empty() && RunningDialogs().back()->Finished)
		DisplayWindow::ExitLoop();
	Hide();
	return Result;
}

void Dialog::Finish(int result)
{
	Result = result;
	Finished = true;
	FinishCount++;
	DisplayWindow::ExitLoop();
}

PushButton* Dialog::AddDialogButton(DialogButton button)
{
	auto* pushButton = new PushButton(this);
	for (const ButtonText& entry : ButtonTexts)
	{
		if (entry.Button == button)
		{
			pushButton->SetText(entry.Text);
			int value = int(entry.Button);
			pushButton->OnClick = [this, value] { Finish(value); };
		}
	}
	return pushButton;
}
