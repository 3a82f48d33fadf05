#pragma once

#include "VeltrinWidgets/Core/Widget.h"

#include <functional>
#include <string>
#include <vector>

class RadioButtonLabel;

// The buttons of one exclusive choice, kept by whoever builds them. A button leaves its group when it
// is destroyed, and a group that goes first clears its members' pointers to it.
class RadioButtonGroup
{
public:
	RadioButtonGroup() = default;
	~RadioButtonGroup();

	RadioButtonGroup(const RadioButtonGroup&) = delete;
	RadioButtonGroup& operator=(const RadioButtonGroup&) = delete;

	std::function<void(RadioButtonLabel*)> OnChanged;
	std::vector<RadioButtonLabel*> Buttons; // not owned, in order of joining
};

// A radio button with its label: selecting it unchecks the other members of its group.
class RadioButtonLabel : public Widget
{
public:
	explicit RadioButtonLabel(RadioButtonGroup* group, Widget* parent = nullptr);
	~RadioButtonLabel() override;

	void SetText(const std::string& text);
	const std::string& GetText() const { return Text; }
	// Touches neither the other members nor any callback.
	void SetChecked(bool value);
	bool GetChecked() const { return Checked; }
	// The user's choice: checks this one, unchecks the others and calls the callbacks.
	void Select();
	void SetGroup(RadioButtonGroup* group);
	RadioButtonGroup* GetGroup() const { return Group; }

	double GetPreferredWidth() override;
	double GetPreferredHeight() override;

	std::function<void(bool)> OnChanged;

protected:
	void OnPaint(Canvas* canvas) override;
	bool OnMouseDown(const Point& pos, InputKey key) override;
	bool OnMouseUp(const Point& pos, InputKey key) override;
	void OnMouseMove(const Point& pos) override;
	void OnMouseLeave() override;
	void OnKeyUp(InputKey key) override;

private:
	void Action();

	RadioButtonGroup* Group = nullptr;
	std::string Text;
	bool Checked = false;
	bool Pressed = false;

	friend class RadioButtonGroup;
};
