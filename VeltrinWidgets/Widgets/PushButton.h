#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
#include <string>

// The command button: one line of text centred in its content, clicked by a mouse press and release or,
// while it has the focus, by a press and release of space or enter. Its pressed and hover looks are its
// style states "down" and "hover".
class PushButton : public Widget
{
public:
	explicit PushButton(Widget* parent = nullptr);

	void SetText(const std::string& text);
	const std::string& GetText() const { return Text; }
	// Calls OnClick without any change of state.
	void Click();

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;

	std::function<void()> OnClick;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;
	void OnKeyDown(InputKey key) override;
	void OnKeyUp(InputKey key) override;

private:
	// Back to the normal look, painted at once, then the click; nothing of the button is touched after
	// OnClick, which may delete it.
	void Release();

	std::string Text;
};
