/*
 * Builds small window trees under Root and checks the links between parents, children and siblings
 * as windows are created, reordered, hidden, destroyed and deliberately miswired. Events are
 * compared as whole lists, so an event too many fails just as one out of order does. The expected
 * lines use the short label given to New, not the object's own name. Tests interested only in
 * later events call TakeEvents first to discard those of the setup.
 */
#include "UObject/Extension/WindowTestSupport.h"

#include "Package/Package.h"
#include "Support/ErrorText.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"

namespace
{
	using Lines = std::vector<std::string>;
	struct WindowTreeTest : WindowTreeFixture
	{
	};
}

TEST_F(WindowTreeTest, NewChildAndDestroyRaiseTheirEventsInOrder)
{
	UWindow* a = New("A", Root);
	UWindow* b = New("B", a, "Extension.Window", false);
	b->Destroy();
	// Adding tells the parent ChildAdded and the windows above it DescendantAdded. Removal
	// differs: the parent A gets both ChildRemoved and DescendantRemoved before R gets its line.
	// DestroyWindow comes last, once the ancestors have been told.
	Lines expected = { "event R InitWindow", "event A InitWindow", "event R ChildAdded A", "event B InitWindow", "event A ChildAdded B",
		"event R DescendantAdded B", "event A ChildRemoved B", "event A DescendantRemoved B", "event R DescendantRemoved B",
		"event B DestroyWindow" };
	EXPECT_EQ(TakeEvents(), expected);

	// Transient, named after the class, flags 0x4000; hidden but sensitive; the defaults of InitWindow.
	EXPECT_EQ(a->Package->Name.ToString(), "Transient");
	EXPECT_EQ(a->Name.ToString(), "Window");
	EXPECT_EQ(uint32_t(a->Flags) & 0x4000u, 0x4000u);
	EXPECT_FALSE(b->bIsVisible());
	EXPECT_TRUE(b->bIsSensitive());
	EXPECT_EQ(a->TextColor(), Color(255, 255, 255, 255));
	EXPECT_EQ(a->backgroundStyle(), 3);
	EXPECT_TRUE(Root->bIsVisible() && Root->bIsSensitive() && Root->bCursorVisible());
	EXPECT_EQ(Eng->Extension.RootWindow, Root);
	EXPECT_EQ(Root->Name.ToString(), "dxRootWindow");

	// The destroyed window is unlinked; a parentless Destroy raises only DestroyWindow.
	EXPECT_EQ(Children(a), "");
	EXPECT_EQ(b->parentOwner(), nullptr);
	b->Destroy();
	EXPECT_EQ(TakeEvents(), Lines{ "event B DestroyWindow" });
}

TEST_F(WindowTreeTest, ReorderingAndQueriesKeepTheLinks)
{
	UWindow* a = New("A", Root);
	UWindow* b = New("B", Root);
	UWindow* c = New("C", Root);
	UWindow* grandChild = New("G", b);
	struct Step
	{
		std::function<void()> Run;
		std::string Order;
	};
	// The steps work on one tree, each starting from the order the last one left, so they cannot
	// be shuffled. Children lists the lowest window first: raising A in "A B C" gives "B C A".
	// Raising the topmost or lowering the lowest changes nothing, and neither does raising the
	// parentless Root.
	std::vector<Step> steps = {
		{ [] {}, "A B C" },
		{ [&] { a->Raise(); }, "B C A" },
		{ [&] { a->Raise(); }, "B C A" },
		{ [&] { a->Lower(); }, "A B C" },
		{ [&] { a->Lower(); }, "A B C" },
		{ [&] { b->Raise(); }, "A C B" },
		{ [&] { c->Destroy(); }, "A B" },
		{ [&] { Root->Raise(); }, "A B" },
	};
	for (const Step& step : steps)
	{
		step.Run();
		EXPECT_EQ(Children(Root), step.Order);
	}
	EXPECT_EQ(Children(b), "G");
	EXPECT_EQ(grandChild->GetRootWindow(), Root);
	EXPECT_EQ(grandChild->GetModalWindow(), Root);
	EXPECT_EQ(grandChild->GetTabGroupWindow(), Root);

	// A and B are left, with B on top. While B is hidden the queries pass over it, so A is the top
	// child and has no higher sibling; an argument of false counts hidden windows too and gives B.
	b->bIsVisible() = false;
	EXPECT_EQ(Root->GetTopChild(), a);
	EXPECT_EQ(Root->GetTopChild(false), b);
	EXPECT_EQ(a->GetHigherSibling(), nullptr);
	EXPECT_EQ(b->GetLowerSibling(), a);
	a->bIsVisible() = false;
	EXPECT_EQ(Root->GetTopChild(), nullptr);
	EXPECT_EQ(Root->GetBottomChild(false), a);

	// A detached subtree has no root and no player.
	b->Destroy();
	EXPECT_EQ(grandChild->GetRootWindow(), nullptr);
	EXPECT_EQ(grandChild->GetPlayerPawn(), nullptr);
	// Destroying B cuts only its own link upwards. G keeps B as its parent, so the walk up from G
	// ends at B without reaching a root.
	EXPECT_EQ(grandChild->parentOwner(), b);
}

TEST_F(WindowTreeTest, DestroyForgetsTheRootsReferencesWithoutEvents)
{
	UWindow* a = New("A", Root);
	UWindow* b = New("B", a);
	UWindow* other = New("O", Root);
	// Three references lead into the subtree about to go, two of them to the child B rather than
	// to A itself; the one to O lies outside it and must survive.
	Root->FocusWindow() = b;
	Root->lastMouseWindow() = a;
	Root->grabbedWindow() = other;
	Root->preferredFocus() = b;
	TakeEvents();
	a->Destroy();
	EXPECT_EQ(Root->FocusWindow(), nullptr);
	EXPECT_EQ(Root->lastMouseWindow(), nullptr);
	EXPECT_EQ(Root->preferredFocus(), nullptr);
	EXPECT_EQ(Root->grabbedWindow(), other);
	// No line names B: a child of the destroyed window gets no DestroyWindow of its own here.
	Lines expected = { "event R ChildRemoved A", "event R DescendantRemoved A", "event A DestroyWindow" };
	EXPECT_EQ(TakeEvents(), expected);
}

TEST_F(WindowTreeTest, BoolEventsTakeTheScriptsAnswer)
{
	UWindow* plain = New("P", Root);
	UWindow* test = New("T", Root, "WindowTests.TestWindow");
	EXPECT_FALSE(plain->ChildRequestedReconfiguration(plain));
	EXPECT_TRUE(test->ChildRequestedReconfiguration(plain));
	// A script answer that is not a bool ends in an error instead of being converted.
	EXPECT_EQ(FirstErrorLine(([&] { test->RawKeyPressed(65, 1, false); })), "Not a bool value");

	// Out floats land in the caller's variables.
	float w = 1, h = 2;
	test->ParentRequestedPreferredSize(false, w, false, h);
	EXPECT_EQ(w, 42.0f);
	EXPECT_EQ(h, 17.0f);
	test->QueryGranularity(w, h);
	EXPECT_EQ(w, 3.0f);
	EXPECT_EQ(h, 4.0f);
	// The class of P leaves the out float alone, so the caller's 5 has to survive the call.
	w = 5;
	plain->ParentRequestedPreferredSize(false, w, false, h);
	EXPECT_EQ(w, 5.0f);

	// Bubbling stops at the first window that answers true.
	UWindow* inner = New("I", test);
	TakeEvents();
	EXPECT_TRUE(inner->BubbleEvent([&](UWindow* w) { return w->ChildRequestedReconfiguration(inner); }));
	Lines expected = { "event I ChildRequestedReconfiguration I", "event T ChildRequestedReconfiguration I" };
	EXPECT_EQ(TakeEvents(), expected);
}

TEST_F(WindowTreeTest, ChangeStyleRestylesTheWholeTreeParentsFirst)
{
	UWindow* a = New("A", Root);
	UWindow* b = New("B", a);
	New("C", Root);
	TakeEvents();
	// Called on the deepest window, yet the walk starts at the root and goes depth first: B, the
	// child of A, comes before A's sibling C.
	b->ChangeStyle();
	Lines expected = { "event R StyleChanged", "event A StyleChanged", "event B StyleChanged", "event C StyleChanged" };
	EXPECT_EQ(TakeEvents(), expected);
}

TEST_F(WindowTreeTest, LinksThatLoopEndWalksWithAnError)
{
	const std::string loop = "The window tree's links form a loop or are nested too deeply";
	UWindow* a = New("A", Root);
	UWindow* b = New("B", a);
	UWindow* c = New("C", Root);
	UWindow::EventTrace = nullptr;
	// A script links the root below its own grandchild: walks up the parents never end.
	Root->parentOwner() = b;
	EXPECT_EQ(FirstErrorLine([&] { b->GetRootWindow(); }), loop);
	EXPECT_EQ(FirstErrorLine([&] { b->Destroy(); }), loop);
	// Each wrong link is taken back before the next is made, so every check meets one kind of loop
	// only.
	Root->parentOwner() = nullptr;
	// A child list that leads back up: the recursion is bounded.
	b->firstChild() = a;
	EXPECT_EQ(FirstErrorLine([&] { Root->Tick(0.1f); }), loop);
	EXPECT_EQ(FirstErrorLine([&] { Root->ChangeStyle(); }), loop);
	b->firstChild() = nullptr;
	// Siblings that lead round in a circle.
	c->nextSibling() = a;
	EXPECT_EQ(FirstErrorLine([&] { Root->ConfigureTree(); }), loop);
	// The ring A, C, A matters only to a walk that finds nothing to stop at. GetBottomChild ends
	// at the first visible child, A, and raises no error; with A and C both hidden it goes round
	// until the bound is reached.
	EXPECT_EQ(FirstErrorLine([&] { Root->GetBottomChild(); }), "(no error)");
	c->bIsVisible() = false;
	a->bIsVisible() = false;
	EXPECT_EQ(FirstErrorLine([&] { Root->GetBottomChild(); }), loop);
	c->nextSibling() = nullptr;
}
