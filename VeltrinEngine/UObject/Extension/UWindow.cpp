/*
 * Keeps the tree of windows, carries native calls to script events and runs each window's timers.
 * Siblings form a doubly linked list from bottom (firstChild) to top (lastChild), and every
 * relinking has to keep both ends, both neighbours and parentOwner in step. Most notification
 * methods only pack their arguments and go through RaiseEvent, where EventTrace may answer instead
 * of the script. Walks along links count their steps with a WalkGuard and recursive passes hold a
 * TreeDepthScope, so that damaged links can't run on without end. Creation links a window before
 * its InitWindow, while destruction first clears references to it, then unlinks it, then raises
 * DestroyWindow.
 */
#include "UObject/Extension/UWindow.h"

#include "UObject/Extension/ExtensionGame.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/UDeusExPlayer.h"
#include "UObject/Extension/UGC.h"
#include "UObject/UProperty.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"

#include <algorithm>
#include <vector>

// Optional hook shared by all windows. A value it returns becomes the event's result and the
// script is not called; an empty optional lets the event go on as usual.
std::function<std::optional<ExpressionValue>(UWindow*, const NameString&, ArrayView<ExpressionValue>)> UWindow::EventTrace;

namespace
{
	constexpr Color White = Color(255, 255, 255, 255);
	// A looping timer with a tiny interval would otherwise fire delta / interval times in one frame.
	constexpr int MaxTimerFiringsPerTick = 1000;

	// The window itself or its nearest ancestor of run-time type T.
	template<typename T>
	T* NearestOfType(UWindow* start)
	{
		UWindow::WalkGuard guard;
		for (UWindow* window = start; window; window = window->parentOwner())
		{
			guard.Step();
			if (T* match = UObject::TryCast<T>(window))
				return match;
		}
		return nullptr;
	}
}

// Shared by all windows, since it measures the nesting of the running recursion and not the depth
// of one window.
int UWindow::TreeDepth = 0;

UWindow::TreeDepthScope::TreeDepthScope()
{
	// The check must precede the increment: when a constructor throws, the object's destructor
	// does not run, so a count already raised would never be taken back.
	if (TreeDepth >= MaxTreeDepth)
		ThrowTreeLoop();
	TreeDepth++;
}

void UWindow::ThrowTreeLoop()
{
	Exception::Throw("The window tree's links form a loop or are nested too deeply");
}

// Finds where to go on after a callback that may have changed the tree. While the child still
// belongs to the parent its current link counts, so a sibling inserted behind it is visited. If
// the child has left, the next sibling saved beforehand serves, provided that one is still in
// place; otherwise the walk ends.
UWindow* UWindow::NextChildAfter(UWindow* parent, UWindow* child, UWindow* savedNext)
{
	if (child->parentOwner() == parent)
		return child->nextSibling();
	if (savedNext && savedNext->parentOwner() == parent)
		return savedNext;
	return nullptr;
}

UWindow* UWindow::GetTopmostWindow()
{
	WalkGuard guard;
	UWindow* window = this;
	while (UWindow* parent = window->parentOwner())
	{
		guard.Step();
		window = parent;
	}
	return window;
}

// Climbs from this window towards the top, which costs the depth of the tree and not the size of
// the ancestor's subtree. A window counts as below itself, and a null ancestor gives false.
bool UWindow::IsSelfOrBelow(UWindow* ancestor)
{
	WalkGuard guard;
	for (UWindow* window = this; window; window = window->parentOwner())
	{
		guard.Step();
		if (window == ancestor)
			return true;
	}
	return false;
}

/////////////////////////////////////////////////////////////////////////////
// The tree

UWindow* UWindow::NewChild(UClass* cls, std::optional<bool> show)
{
	::Package* transient = WindowSystem::GetPackages().GetPackage(NameString("Transient"));
	// Every window of a class bears the class's own name.
	UObject* object = transient->NewObject(cls ? cls->Name : NameString(), cls, ObjectFlags::Transient, true);
	UWindow* child = UObject::Cast<UWindow>(object);

	// All links and flags are set before InitWindow, so script code run from there already finds
	// its parent and siblings and may change visibility or add children of its own.
	child->parentOwner() = this;
	child->prevSibling() = lastChild();
	child->nextSibling() = nullptr;
	child->firstChild() = nullptr;
	child->lastChild() = nullptr;
	child->bIsVisible() = show.value_or(true);
	child->bIsSensitive() = true;
	// The old top must be linked before lastChild is overwritten, or the list would lose its
	// forward link. For the first child there is no old top and firstChild is set too.
	if (UWindow* top = lastChild())
		top->nextSibling() = child;
	lastChild() = child;
	if (!firstChild())
		firstChild() = child;

	child->InitWindow();
	ChildAdded(child);
	WalkGuard guard;
	// Starts at the grandparent: this window has just been told through ChildAdded.
	for (UWindow* ancestor = parentOwner(); ancestor; ancestor = ancestor->parentOwner())
	{
		guard.Step();
		ancestor->DescendantAdded(child);
	}
	return child;
}

// Works while the window is still linked for as long as it needs the parent chain, then detaches
// it and tells the ancestors.
void UWindow::Destroy()
{
	// The root forgets the window without focus or mouse events.
	if (URootWindow* root = GetRootWindow())
	{
		// Each list element is a proxy for a property of the root, so assigning to the copied loop
		// variable still writes the root's property.
		for (ObjectPropertyRef<UWindow> reference : { root->FocusWindow(), root->grabbedWindow(), root->lastButtonWindow(), root->lastMouseWindow() })
		{
			if (reference && reference->IsSelfOrBelow(this))
				reference = nullptr;
		}
	}
	WalkGuard guard;
	// Every enclosing modal window may prefer focus in this subtree, so the search continues
	// outwards after each match, starting with this window if it is modal itself.
	for (UModalWindow* modal = NearestOfType<UModalWindow>(this); modal; modal = NearestOfType<UModalWindow>(modal->parentOwner()))
	{
		guard.Step();
		ObjectPropertyRef<UWindow> preferred = modal->preferredFocus();
		if (preferred && preferred->IsSelfOrBelow(this))
			preferred = nullptr;
	}

	// Saved because UnlinkFromSiblings clears parentOwner. A window without a parent skips the
	// notifications and only gets DestroyWindow.
	UWindow* parent = parentOwner();
	UnlinkFromSiblings();
	if (parent)
	{
		parent->ChildRemoved(this);
		WalkGuard up;
		// Starts at the parent, which therefore gets ChildRemoved first and DescendantRemoved
		// after it.
		for (UWindow* ancestor = parent; ancestor; ancestor = ancestor->parentOwner())
		{
			up.Step();
			ancestor->DescendantRemoved(this);
		}
	}
	// Raised last, so the script sees a window that no longer has a parent or siblings.
	DestroyWindow();
}

void UWindow::DestroyAllChildren()
{
	WalkGuard guard;
	// firstChild is read anew each round, since Destroy unlinks the child and moves its sibling
	// into that place. Children go from bottom to top.
	while (UWindow* child = firstChild())
	{
		guard.Step();
		child->Destroy();
	}
}

// Closes the gap in the sibling list and clears this window's own three links; its children stay
// attached. The neighbours are read first because the parent's end pointers are set from them.
// Removing B from A, B, C joins A and C, and removing an only child leaves both ends null.
void UWindow::UnlinkFromSiblings()
{
	UWindow* prev = prevSibling();
	UWindow* next = nextSibling();
	if (prev)
		prev->nextSibling() = next;
	if (next)
		next->prevSibling() = prev;
	if (UWindow* parent = parentOwner())
	{
		if (parent->firstChild() == this)
			parent->firstChild() = next;
		if (parent->lastChild() == this)
			parent->lastChild() = prev;
	}
	prevSibling() = nullptr;
	nextSibling() = nullptr;
	parentOwner() = nullptr;
}

// Moves the window to the end of the list, which is the top: raising A in A, B, C gives B, C, A.
// No added or removed event is raised, since the parent stays the same.
void UWindow::Raise()
{
	UWindow* parent = parentOwner();
	if (!parent)
		return;
	UnlinkFromSiblings();
	// Unlinking cleared the parent, so it has to be put back.
	parentOwner() = parent;
	if (UWindow* top = parent->lastChild())
	{
		prevSibling() = top;
		top->nextSibling() = this;
	}
	else
	{
		parent->firstChild() = this;
	}
	parent->lastChild() = this;
}

// Mirror of Raise: the window goes to the front of the list, so lowering C in A, B, C gives C, A,
// B.
void UWindow::Lower()
{
	UWindow* parent = parentOwner();
	if (!parent)
		return;
	UnlinkFromSiblings();
	parentOwner() = parent;
	if (UWindow* bottom = parent->firstChild())
	{
		nextSibling() = bottom;
		bottom->prevSibling() = this;
	}
	else
	{
		parent->lastChild() = this;
	}
	parent->firstChild() = this;
}

// Null while the window hangs in a tree whose topmost window is not a root window, so callers have
// to test the result.
URootWindow* UWindow::GetRootWindow()
{
	return UObject::TryCast<URootWindow>(GetTopmostWindow());
}

UModalWindow* UWindow::GetModalWindow()
{
	return NearestOfType<UModalWindow>(this);
}

UTabGroupWindow* UWindow::GetTabGroupWindow()
{
	return NearestOfType<UTabGroupWindow>(this);
}

namespace
{
	// From start on along the sibling links, the first shown window; start itself without visibleOnly.
	UWindow* FirstAlong(UWindow* start, bool visibleOnly, ObjectPropertyRef<UWindow> (UWindow::*link)())
	{
		if (!visibleOnly)
			return start;
		UWindow::WalkGuard guard;
		for (UWindow* window = start; window; window = (window->*link)())
		{
			guard.Step();
			if (window->bIsVisible())
				return window;
		}
		return nullptr;
	}
}

// Looks from the top downwards. Like the three lookups after it, it skips hidden windows unless
// visibleOnly is passed as false.
UWindow* UWindow::GetTopChild(std::optional<bool> visibleOnly)
{
	return FirstAlong(lastChild(), visibleOnly.value_or(true), &UWindow::prevSibling);
}

UWindow* UWindow::GetBottomChild(std::optional<bool> visibleOnly)
{
	return FirstAlong(firstChild(), visibleOnly.value_or(true), &UWindow::nextSibling);
}

UWindow* UWindow::GetHigherSibling(std::optional<bool> visibleOnly)
{
	return FirstAlong(nextSibling(), visibleOnly.value_or(true), &UWindow::nextSibling);
}

UWindow* UWindow::GetLowerSibling(std::optional<bool> visibleOnly)
{
	return FirstAlong(prevSibling(), visibleOnly.value_or(true), &UWindow::prevSibling);
}

UPlayerPawn* UWindow::GetPlayerPawn()
{
	URootWindow* root = GetRootWindow();
	return root ? root->parentPawn().Get() : nullptr;
}

namespace
{
	// The index of the first live entry that holds the actor, or -1.
	int FindLiveActorRef(UPlayerPawnExt* player, UActor* actor)
	{
		int count = player->actorCount();
		for (int i = 0; i < count && i < 32; i++)
		{
			UActor* held = player->actorList(size_t(i)).Actor;
			if (held && !held->bDeleteMe() && held == actor)
				return i;
		}
		return -1;
	}

	// The used entries of the list: actorCount, kept inside the array when a script set it wrongly.
	int UsedActorRefs(UPlayerPawnExt* player)
	{
		return std::clamp(player->actorCount(), 0, 32);
	}
}

// Counts references per actor in a list held by the player, so windows sharing a player share the
// counts. Does nothing without a player or an actor.
void UWindow::AddActorRef(UObject* actorObject)
{
	UPlayerPawnExt* player = UObject::Cast<UPlayerPawnExt>(GetPlayerPawn());
	UActor* actor = UObject::Cast<UActor>(actorObject);
	if (!player || !actor)
		return;
	int found = FindLiveActorRef(player, actor);
	if (found >= 0)
	{
		player->actorList(size_t(found)).Count++;
		return;
	}
	int count = UsedActorRefs(player);
	// A full list drops its oldest entry, whatever its count, by moving the rest down one place.
	// The count goes from 32 to 31, the new actor takes index 31 and actorCount ends at 32 again.
	if (count >= 32)
	{
		for (int i = 1; i < count; i++)
			player->actorList(size_t(i - 1)) = player->actorList(size_t(i));
		count--;
	}
	player->actorList(size_t(count)) = { actor, 1 };
	player->actorCount() = count + 1;
}

void UWindow::RemoveActorRef(UObject* actorObject)
{
	UPlayerPawnExt* player = UObject::Cast<UPlayerPawnExt>(GetPlayerPawn());
	UActor* actor = UObject::Cast<UActor>(actorObject);
	if (!player || !actor)
		return;
	int found = FindLiveActorRef(player, actor);
	if (found < 0)
		return;
	WindowActorRef& entry = player->actorList(size_t(found));
	// The test sees the count before it is lowered: 2 becomes 1 and the entry stays, 1 becomes 0
	// and the entry is removed below.
	if (entry.Count-- != 1)
		return;
	// At least 1 here, because an entry was found below actorCount. Later entries move down to
	// keep the order of age that AddActorRef relies on: removing index 3 of 5 moves entry 4 to 3
	// and clears slot 4.
	int count = UsedActorRefs(player);
	for (int i = found + 1; i < count; i++)
		player->actorList(size_t(i - 1)) = player->actorList(size_t(i));
	player->actorList(size_t(count - 1)) = {};
	player->actorCount() = count - 1;
}

bool UWindow::IsActorValid(UObject* actorObject)
{
	UPlayerPawnExt* player = UObject::Cast<UPlayerPawnExt>(GetPlayerPawn());
	if (!player)
		return false;
	UActor* actor = UObject::Cast<UActor>(actorObject);
	int count = UsedActorRefs(player);
	for (int i = 0; i < count; i++)
	{
		if (player->actorList(size_t(i)).Actor == actor)
			return true;
	}
	return false;
}

/////////////////////////////////////////////////////////////////////////////
// Events

ExpressionValue UWindow::RaiseEvent(const NameString& event, Array<ExpressionValue>& args)
{
	if (EventTrace)
	{
		if (std::optional<ExpressionValue> answer = EventTrace(this, event, ArrayView<ExpressionValue>(args)))
			return std::move(*answer);
	}
	return CallEventByName(this, event, ArrayView<ExpressionValue>(args));
}

// Copies the arguments because the elements of an initializer_list are const, while the other
// overload needs an array it can pass on as changeable.
ExpressionValue UWindow::RaiseEvent(const char* event, std::initializer_list<ExpressionValue> args)
{
	Array<ExpressionValue> list;
	for (const ExpressionValue& arg : args)
		list.push_back(arg);
	return RaiseEvent(NameString(event), list);
}

bool UWindow::RaiseBoolEvent(const char* event, std::initializer_list<ExpressionValue> args)
{
	return RaiseEvent(event, args).ToBool();
}

// Offers the event to this window and then to each parent in turn, stopping at the first that
// returns true. False means that no window up to the top took it.
bool UWindow::BubbleEvent(const std::function<bool(UWindow*)>& raise)
{
	WalkGuard guard;
	for (UWindow* window = this; window; window = window->parentOwner())
	{
		guard.Step();
		if (raise(window))
			return true;
	}
	return false;
}

// Makes an out argument that refers to the caller's float, so the script's assignment lands there
// directly. The float must outlive the call.
ExpressionValue UWindow::FloatVariable(float& value)
{
	UFloatProperty* prop = WindowSystem::GetFloatProperty();
	if (!prop)
		Exception::Throw("No float property to pass an out argument through");
	// The shared property describes a float at offset 0 of whatever block it is given.
	return ExpressionValue::Variable(reinterpret_cast<uint8_t*>(&value) - prop->DataOffset, prop);
}

namespace
{
	using EV = ExpressionValue;
}

// Defaults are written before the event so that the script's own InitWindow can override them.
void UWindow::InitWindow()
{
	TextColor() = White;
	tileColor() = White;
	backgroundStyle() = 3;
	defaultCursorColor() = White;
	RaiseEvent("InitWindow");
}

void UWindow::DestroyWindow() { RaiseEvent("DestroyWindow"); }
void UWindow::WindowReady() { RaiseEvent("WindowReady"); }

// The script may change both sizes through the variables, so the caller reads the answer from
// width and height after the call.
void UWindow::ParentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height)
{
	RaiseEvent("ParentRequestedPreferredSize", { EV::BoolValue(widthGiven), FloatVariable(width), EV::BoolValue(heightGiven), FloatVariable(height) });
}

void UWindow::ParentRequestedGranularity(float& horizontal, float& vertical)
{
	RaiseEvent("ParentRequestedGranularity", { FloatVariable(horizontal), FloatVariable(vertical) });
}

void UWindow::ChildRequestedVisibilityChange(UWindow* child, bool newVisibility)
{
	RaiseEvent("ChildRequestedVisibilityChange", { EV::ObjectValue(child), EV::BoolValue(newVisibility) });
}

bool UWindow::ChildRequestedReconfiguration(UWindow* child) { return RaiseBoolEvent("ChildRequestedReconfiguration", { EV::ObjectValue(child) }); }

void UWindow::ChildRequestedShowArea(UWindow* child, float x, float y, float width, float height)
{
	RaiseEvent("ChildRequestedShowArea", { EV::ObjectValue(child), EV::FloatValue(x), EV::FloatValue(y), EV::FloatValue(width), EV::FloatValue(height) });
}

void UWindow::ConfigurationChanged() { RaiseEvent("ConfigurationChanged"); }
void UWindow::VisibilityChanged(bool newVisibility) { RaiseEvent("VisibilityChanged", { EV::BoolValue(newVisibility) }); }
void UWindow::SensitivityChanged(bool newSensitivity) { RaiseEvent("SensitivityChanged", { EV::BoolValue(newSensitivity) }); }
void UWindow::MouseMoved(float x, float y) { RaiseEvent("MouseMoved", { EV::FloatValue(x), EV::FloatValue(y) }); }

bool UWindow::RawMouseButtonPressed(float x, float y, uint8_t key, uint8_t keyState)
{
	return RaiseBoolEvent("RawMouseButtonPressed", { EV::FloatValue(x), EV::FloatValue(y), EV::ByteValue(key), EV::ByteValue(keyState) });
}

bool UWindow::RawKeyPressed(uint8_t key, uint8_t keyState, bool repeat)
{
	return RaiseBoolEvent("RawKeyPressed", { EV::ByteValue(key), EV::ByteValue(keyState), EV::BoolValue(repeat) });
}

bool UWindow::MouseButtonPressed(float x, float y, uint8_t key, int32_t clickCount)
{
	return RaiseBoolEvent("MouseButtonPressed", { EV::FloatValue(x), EV::FloatValue(y), EV::ByteValue(key), EV::IntValue(clickCount) });
}

bool UWindow::MouseButtonReleased(float x, float y, uint8_t key, int32_t clickCount)
{
	return RaiseBoolEvent("MouseButtonReleased", { EV::FloatValue(x), EV::FloatValue(y), EV::ByteValue(key), EV::IntValue(clickCount) });
}

bool UWindow::KeyPressed(const std::string& typed) { return RaiseBoolEvent("KeyPressed", { EV::StringValue(typed) }); }
bool UWindow::AcceleratorKeyPressed(const std::string& key) { return RaiseBoolEvent("AcceleratorKeyPressed", { EV::StringValue(key) }); }
bool UWindow::VirtualKeyPressed(uint8_t key, bool repeat) { return RaiseBoolEvent("VirtualKeyPressed", { EV::ByteValue(key), EV::BoolValue(repeat) }); }
void UWindow::MouseEnteredWindow() { RaiseEvent("MouseEnteredWindow"); }
void UWindow::MouseLeftWindow() { RaiseEvent("MouseLeftWindow"); }
void UWindow::FocusEnteredWindow() { RaiseEvent("FocusEnteredWindow"); }
void UWindow::FocusLeftWindow() { RaiseEvent("FocusLeftWindow"); }
void UWindow::FocusEnteredDescendant(UWindow* descendant) { RaiseEvent("FocusEnteredDescendant", { EV::ObjectValue(descendant) }); }
void UWindow::FocusLeftDescendant(UWindow* descendant) { RaiseEvent("FocusLeftDescendant", { EV::ObjectValue(descendant) }); }
bool UWindow::ButtonActivated(UWindow* button) { return RaiseBoolEvent("ButtonActivated", { EV::ObjectValue(button) }); }

bool UWindow::ToggleChanged(UWindow* button, bool newToggle)
{
	return RaiseBoolEvent("ToggleChanged", { EV::ObjectValue(button), EV::BoolValue(newToggle) });
}

bool UWindow::BoxOptionSelected(UWindow* box, int32_t buttonNumber)
{
	return RaiseBoolEvent("BoxOptionSelected", { EV::ObjectValue(box), EV::IntValue(buttonNumber) });
}

bool UWindow::ScalePositionChanged(UWindow* scale, int32_t tick, float value, bool final)
{
	return RaiseBoolEvent("ScalePositionChanged", { EV::ObjectValue(scale), EV::IntValue(tick), EV::FloatValue(value), EV::BoolValue(final) });
}

bool UWindow::ScaleRangeChanged(UWindow* scale, int32_t fromTick, int32_t toTick, float fromValue, float toValue, bool final)
{
	return RaiseBoolEvent("ScaleRangeChanged", { EV::ObjectValue(scale), EV::IntValue(fromTick), EV::IntValue(toTick), EV::FloatValue(fromValue),
		EV::FloatValue(toValue), EV::BoolValue(final) });
}

bool UWindow::ScaleRangeChanged(UWindow* scale, int32_t a, int32_t b, int32_t c)
{
	return RaiseBoolEvent("ScaleRangeChanged", { EV::ObjectValue(scale), EV::IntValue(a), EV::IntValue(b), EV::IntValue(c) });
}

bool UWindow::ClipAttributesChanged(UWindow* clip, int32_t a, int32_t b, int32_t c, int32_t d)
{
	return RaiseBoolEvent("ClipAttributesChanged", { EV::ObjectValue(clip), EV::IntValue(a), EV::IntValue(b), EV::IntValue(c), EV::IntValue(d) });
}

bool UWindow::ListRowActivated(UWindow* list, int32_t rowId) { return RaiseBoolEvent("ListRowActivated", { EV::ObjectValue(list), EV::IntValue(rowId) }); }

bool UWindow::ListSelectionChanged(UWindow* list, int32_t a, int32_t b)
{
	return RaiseBoolEvent("ListSelectionChanged", { EV::ObjectValue(list), EV::IntValue(a), EV::IntValue(b) });
}

bool UWindow::TextChanged(UWindow* edit, bool modified) { return RaiseBoolEvent("TextChanged", { EV::ObjectValue(edit), EV::BoolValue(modified) }); }
bool UWindow::EditActivated(UWindow* edit, bool modified) { return RaiseBoolEvent("EditActivated", { EV::ObjectValue(edit), EV::BoolValue(modified) }); }

// The background goes first, so that what the script draws ends up over it.
void UWindow::DrawWindow(UGC* gc)
{
	DrawBackground(gc);
	RaiseEvent("DrawWindow", { EV::ObjectValue(gc) });
}

void UWindow::PostDrawWindow(UGC* gc) { RaiseEvent("PostDrawWindow", { EV::ObjectValue(gc) }); }
void UWindow::ChildAdded(UWindow* child) { RaiseEvent("ChildAdded", { EV::ObjectValue(child) }); }
void UWindow::ChildRemoved(UWindow* child) { RaiseEvent("ChildRemoved", { EV::ObjectValue(child) }); }
void UWindow::DescendantAdded(UWindow* descendant) { RaiseEvent("DescendantAdded", { EV::ObjectValue(descendant) }); }
void UWindow::DescendantRemoved(UWindow* descendant) { RaiseEvent("DescendantRemoved", { EV::ObjectValue(descendant) }); }

// Goes through the window's own event, its timers and then its children. bTickEnabled holds back
// only the event; timers and children go on without it.
void UWindow::Tick(float deltaSeconds)
{
	TreeDepthScope depth;
	if (bTickEnabled())
		RaiseEvent("Tick", { EV::FloatValue(deltaSeconds) });
	RunTimers(deltaSeconds);

	ForEachChild([&](UWindow* child) { child->Tick(deltaSeconds); });
}

/////////////////////////////////////////////////////////////////////////////
// Timers and styles

int32_t UWindow::AddTimer(float timeout, std::optional<bool> loop, std::optional<int32_t> clientData, std::optional<NameString> function)
{
	if (!function)
		return -1;
	int32_t id = NextTimerId++;
	WindowTimer& timer = Timers[id];
	timer.FunctionName = *function;
	timer.bLoop = loop.value_or(false);
	timer.ClientData = clientData.value_or(0);
	timer.Interval = timeout;
	timer.Remaining = timeout;
	return id;
}

// Works in two passes because an event may add or remove timers. The first pass counts all of them
// down and notes the due ids; the second fires those, so a timer added by an event waits for a
// later call.
void UWindow::RunTimers(float deltaSeconds)
{
	std::vector<int32_t> due;
	for (auto& [id, timer] : Timers)
	{
		timer.Remaining -= deltaSeconds;
		if (timer.Remaining <= 0.0f)
			due.push_back(id);
	}
	for (int32_t id : due)
	{
		for (int firings = 0;; firings++)
		{
			// Looked up again before each firing, since the previous event may have removed this
			// timer or changed the container.
			auto found = Timers.find(id);
			if (found == Timers.end())
				break;
			WindowTimer& timer = found->second;
			// Reached only by a looping timer with a large backlog. Setting Remaining to a full
			// interval drops the firings still owed, so they don't carry over into the next frame.
			if (firings == MaxTimerFiringsPerTick)
			{
				Logger::Get().LogOnce("A window timer fired " + std::to_string(MaxTimerFiringsPerTick) + " times in one frame; its next firing waits a full interval");
				timer.Remaining = timer.Interval;
				break;
			}
			// Copied out because a one-shot timer is erased before its event is raised, which
			// leaves the reference invalid.
			NameString function = timer.FunctionName;
			int32_t clientData = timer.ClientData;
			bool repeat = false;
			if (timer.bLoop)
			{
				// Adding the interval, not resetting to it, keeps the rhythm and catches up on
				// missed firings. With interval 0.25 and a delta of 0.875, Remaining goes from
				// -0.625 to -0.375, -0.125 and 0.125, so the timer fires three times. An interval
				// of 0.00001 or less fires just once per call, as adding it would hardly reduce
				// the backlog.
				timer.Remaining += timer.Interval;
				repeat = timer.Remaining <= 0.0f && timer.Interval > 0.00001f;
			}
			else
			{
				Timers.erase(found);
			}
			Array<ExpressionValue> args;
			args.push_back(EV::IntValue(clientData));
			RaiseEvent(function, args);
			if (!repeat)
				break;
		}
	}
}

// Begins at the topmost window, so a style change asked for anywhere reaches the whole tree.
void UWindow::ChangeStyle()
{
	GetTopmostWindow()->ChangeStyleTree();
}

// Each window hears of the change before its children do.
void UWindow::ChangeStyleTree()
{
	TreeDepthScope depth;
	RaiseEvent("StyleChanged");
	ForEachChild([](UWindow* child) { child->ChangeStyleTree(); });
}

/////////////////////////////////////////////////////////////////////////////
// The root

URootWindow* URootWindow::Create(UClass* cls, UPlayerPawnExt* player)
{
	::Package* transient = WindowSystem::GetPackages().GetPackage(NameString("Transient"));
	URootWindow* root = UObject::Cast<URootWindow>(transient->NewObject(NameString("dxRootWindow"), cls, ObjectFlags::Transient, true));
	// The links to game and player are set before InitWindow, so script code run there can already
	// get the player through GetPlayerPawn. Both are optional; without a player, parentPawn is not
	// set here.
	if (ExtensionGame* game = WindowSystem::GetExtensionGame())
		game->RootWindow = root;
	if (player)
	{
		player->RootWindow() = root;
		root->parentPawn() = player;
	}
	root->InitWindow();
	return root;
}

// Sets the visible and sensitive flags that NewChild gives other windows, and does so before the
// base raises the script event, which may still change them.
void URootWindow::InitWindow()
{
	bIsVisible() = true;
	bIsSensitive() = true;
	bCursorVisible() = true;
	UWindow::InitWindow();
}
