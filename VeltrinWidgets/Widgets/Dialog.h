#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <cstdint>

class PushButton;

enum class DialogButton : int32_t
{
	Ok = 1,
	Cancel = 2,
	Apply = 4,
	Yes = 8,
	YesToAll = 16,
	No = 32,
	NoToAll = 64,
	Abort = 128,
	Ignore = 256,
	Retry = 512,
};

// A dialog window run to completion: Exec shows it and serves every window in a nested loop until the
// dialog is ended, then hides it and returns Result. A nested dialog's buttons end only their own Exec.
class Dialog : public Widget
{
public:
	explicit Dialog(Widget* owner);

	int Exec();
	void Finish(int result);
	void Accept() { Finish(int(DialogButton::Ok)); }
	// A button that ends the dialog with its value; any value not in the list gives a blank, idle button.
	PushButton* AddDialogButton(DialogButton button);

	int Result = 0;

protected:
	// Closing the window ends the dialog with 0; the dialog is not deleted.
	void OnClose() override { Finish(0); }

private:
	bool Finished = false;
};
