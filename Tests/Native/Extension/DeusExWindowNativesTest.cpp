#include "WindowNativeCalls.h"

#include "Package/Package.h"
#include "Support/BytecodeAssembler.h"
#include "Support/RecordingAudioDevice.h"
#include "Support/RecordingWindowRenderer.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UDeusExPlayer.h"
#include "UObject/Resources/UFont.h"
#include "UObject/UFunction.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/USound.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/GC.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The natives of Window, GC, RootWindow, ModalWindow and RadioBoxWindow, called as script code calls
// them: through the kit's native function declarations and the virtual machine's native call, so the
// binder converts the arguments, fills absent optional ones and stores results and out parameters.

namespace
{
	using Property = ScriptPackageBuilder::Property;
	using Lines = std::vector<std::string>;
	constexpr uint32_t Parm = 0x80;
	constexpr int NewChildIndex = 1410, DrawBordersIndex = 1289;

	// WindowNativeTests.u: class NativeTestWindow (a Window) with the out variables OutX, OutY and
	// OutObject and a function MakeChild(NewClass) { Made = NewChild(NewClass); }; class NativeTestGC (a
	// GC) with Borders[9], Lone and First and the functions DrawFrame and DrawLone, which draw the borders
	// at (0, 0, 40, 30) with Borders[First] and with Lone as the border argument.
	void WriteNativeTestPackage(const MiniGame& game)
	{
		const std::vector<Property> windowMembers = { { "FloatProperty", "OutX" }, { "FloatProperty", "OutY" },
			{ "ObjectProperty", "OutObject", 1, 0, { 0 } }, { "ObjectProperty", "Made", 1, 0, { 0 } } };
		const std::vector<Property> gcMembers = { { "ObjectProperty", "Borders", 9, 0, { 0 } }, { "ObjectProperty", "Lone", 1, 0, { 0 } },
			{ "IntProperty", "First" } };
		const std::vector<Property> makeChildParms = { { "ObjectProperty", "NewClass", 1, Parm, { 0 } } };

		auto build = [&](const std::map<std::string, int32_t>& refs) {
			ScriptPackageBuilder pkg;
			int32_t window = pkg.ClassImport("Extension", "Window");
			int32_t gc = pkg.ClassImport("Extension", "GC");
			auto code = [&](auto&& body) {
				BytecodeAssembler a(BytecodeAssembler::Form::Package);
				if (!refs.empty())
					body(a);
				a.Token(Op::Return).Token(Op::Nothing);
				return ScriptPackageBuilder::Script{ a.Bytes, int32_t(a.MemorySize()) };
			};
			ScriptPackageBuilder::Function makeChild{ "MakeChild", code([&](BytecodeAssembler& a) {
				a.Token(Op::Let).Token(Op::InstanceVariable).Object(refs.at("Made"));
				a.Native(NewChildIndex).Token(Op::LocalVariable).Object(refs.at("NewClass")).EndParms();
			}) };
			makeChild.Locals = makeChildParms;
			auto drawBorders = [&](const char* name, bool element) {
				return ScriptPackageBuilder::Function{ name, code([&](BytecodeAssembler& a) {
					a.Native(DrawBordersIndex);
					for (float value : { 0.0f, 0.0f, 40.0f, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f })
						a.Token(Op::FloatConst).Float(value);
					if (element)
						a.Token(Op::ArrayElement).Token(Op::InstanceVariable).Object(refs.at("First")).Token(Op::InstanceVariable).Object(refs.at("Borders"));
					else
						a.Token(Op::InstanceVariable).Object(refs.at("Lone"));
					a.EndParms();
				}) };
			};
			pkg.AddClass("NativeTestWindow", window, windowMembers, {}, 0, { makeChild });
			pkg.AddClass("NativeTestGC", gc, gcMembers, {}, 0, { drawBorders("DrawFrame", true), drawBorders("DrawLone", false) });
			return pkg;
		};

		// The code names members and parameters by export, known once the classes are laid out.
		ScriptPackageBuilder layout = build({});
		std::map<std::string, int32_t> refs;
		for (const char* name : { "Made", "NewClass", "Borders", "Lone", "First" })
			refs[name] = layout.ExportRef(name);
		game.WritePackage("System/WindowNativeTests.u", build(refs).B);
	}

	// The window tree of the kit with the test package, a recording renderer and the natives at hand.
	struct WindowNatives : WindowNativeCalls
	{
		RecordingWindowRenderer Recorder;
		UTexture* Tex = MakeWindowTestTexture("T", 32, 16);
		UFont* Font = MakeWindowTestFont("F");

		WindowNatives() : WindowNativeCalls(&WriteNativeTestPackage) { WindowSystem::SetWindowRenderer(&Recorder); }
		~WindowNatives() override { WindowSystem::SetWindowRenderer(nullptr); }

		// Runs a script function of the test package's classes.
		void Run(UObject* self, const char* function, std::vector<ExpressionValue> args = {})
		{
			UFunction* func = FindEventFunction(self, NameString(function));
			ASSERT_NE(func, nullptr) << function;
			Frame::Call(func, self, ArrayView<ExpressionValue>(args.data(), args.size()));
		}

		Lines TakeTiles()
		{
			Lines lines;
			lines.swap(Recorder.Lines);
			return lines;
		}
	};

	using DeusExWindowNatives = WindowNatives;
	using DeusExGCNatives = WindowNatives;
	using DeusExRootWindowNatives = WindowNatives;
}

// The new child is initialised, then its parent hears of it, then each ancestor above the parent.
TEST_F(DeusExWindowNatives, NewChildFromScriptRaisesItsEventsInOrder)
{
	UWindow* p = New("P", Root);
	UWindow* w = New("W", p, "WindowNativeTests.NativeTestWindow");
	TakeEvents();
	PendingName = "N";
	Run(w, "MakeChild", { Obj(Class("Extension.Window")) });
	PendingName.clear();
	auto* made = UObject::Cast<UWindow>(Var(w, "Made").ToObject());
	ASSERT_NE(made, nullptr);
	Names[made] = "N";
	EXPECT_EQ(TakeEvents(), (Lines{ "event N InitWindow", "event W ChildAdded N", "event P DescendantAdded N", "event R DescendantAdded N" }));
	EXPECT_TRUE(made->bIsVisible()) << "an absent show flag shows the child";
	EXPECT_EQ(Children(w), "N");
	EXPECT_EQ(TakeLog(), Lines{});

	// No class and a class that makes no window are script errors; the script goes on.
	Run(w, "MakeChild", { Obj(nullptr) });
	Run(w, "MakeChild", { Obj(Class("Extension.FlagBase")) });
	EXPECT_EQ(TakeLog(), (Lines{ "Script error: Package.NewObject called with a null objclass!",
		"Script error: Could not cast object FlagBase (class FlagBase) to Window" }));
	EXPECT_EQ(Children(w), "N");
}

// Self and the object arguments are cast to their native classes; the stubs cast before they report.
TEST_F(DeusExWindowNatives, SelfAndObjectArgumentsAreCastFirst)
{
	UWindow* plain = New("A", Root);
	UGC* gc = Eng->Extension.GC;
	size_t toggles = LogCount("Unimplemented: RadioBoxWindow.GetEnabledToggle"), ticks = LogCount("Unimplemented: Window.GetTickOffset");
	struct Case
	{
		UObject* Self;
		const char* Class;
		const char* Function;
		std::vector<ExpressionValue> Args;
		const char* Error;
	} cases[] = {
		{ gc, "Window", "Show", {}, "Could not cast object gc (class GC) to Window" },
		{ gc, "Window", "GetTickOffset", {}, "Could not cast object gc (class GC) to Window" },
		{ plain, "GC", "PushGC", {}, "Could not cast object Window (class Window) to GC" },
		{ plain, "RootWindow", "GenerateSnapshot", {}, "Could not cast object Window (class Window) to RootWindow" },
		{ plain, "ModalWindow", "IsCurrentModal", {}, "Could not cast object Window (class Window) to ModalWindow" },
		{ plain, "RadioBoxWindow", "GetEnabledToggle", {}, "Could not cast object Window (class Window) to RadioBoxWindow" },
		{ plain, "Window", "ConvertCoordinates", { Obj(gc), Float(1), Float(2), Obj(plain), Var(plain, "X"), Var(plain, "Y") },
			"Could not cast object gc (class GC) to Window" },
		{ plain, "Window", "SetBackground", { Obj(gc) }, "Could not cast object gc (class GC) to Texture" },
		{ plain, "Window", "SetFocusSounds", { Obj(nullptr), Obj(Tex) }, "Could not cast object T (class Texture) to Sound" },
		{ plain, "Window", "AddActorRef", { Obj(Tex) }, "Could not cast object T (class Texture) to Actor" },
		{ gc, "GC", "SetFont", { Obj(Tex) }, "Could not cast object T (class Texture) to Font" },
	};
	for (Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Class) + "." + c.Function);
		Native(c.Self, c.Class, c.Function, c.Args);
		EXPECT_EQ(TakeLog(), c.Error ? Lines{ std::string("Script error: ") + c.Error } : Lines{});
	}
	EXPECT_EQ(LogCount("Unimplemented: RadioBoxWindow.GetEnabledToggle"), toggles);
	EXPECT_EQ(LogCount("Unimplemented: Window.GetTickOffset"), ticks);
}

// Optional arguments arrive present or absent, results land in the return value and out parameters in
// the caller's variables.
TEST_F(DeusExWindowNatives, PassOptionalArgumentsAndStoreResults)
{
	UWindow* a = New("A", Root, "WindowNativeTests.NativeTestWindow");
	UWindow* b = New("B", a, "Extension.Window", false);
	b->AbsoluteX = 10;
	b->AbsoluteY = 20;
	TakeEvents();

	// An absent show flag shows; an absent visible-only flag skips hidden children.
	EXPECT_EQ(Native(a, "Window", "GetTopChild").ToObject(), nullptr);
	EXPECT_EQ(Native(a, "Window", "GetTopChild", { Bool(false) }).ToObject(), b);
	Native(b, "Window", "Show");
	EXPECT_TRUE(Native(b, "Window", "IsVisible").ToBool());
	EXPECT_EQ(TakeEvents(), Lines{ "event B VisibilityChanged true" });

	// Margins: left only, then a right margin of its own.
	Native(b, "Window", "SetWindowAlignments", { ExpressionValue::ByteValue(3), ExpressionValue::ByteValue(1), Float(5) });
	EXPECT_EQ(b->hMargin0(), 5.0f);
	EXPECT_EQ(b->hMargin1(), 5.0f);
	EXPECT_EQ(b->winHAlign(), 3);
	Native(b, "Window", "SetWindowAlignments", { ExpressionValue::ByteValue(0), ExpressionValue::ByteValue(0), {}, {}, Float(7) });
	EXPECT_EQ(b->hMargin0(), 5.0f);
	EXPECT_EQ(b->hMargin1(), 7.0f);

	// Out parameters: coordinates between the two windows; with None for a window the variables stay.
	Native(a, "Window", "ConvertCoordinates", { Obj(b), Float(1), Float(2), Obj(a), Var(a, "OutX"), Var(a, "OutY") });
	EXPECT_EQ(Var(a, "OutX").ToFloat(), 11.0f);
	EXPECT_EQ(Var(a, "OutY").ToFloat(), 22.0f);
	Native(a, "Window", "ConvertCoordinates", { Obj(nullptr), Float(1), Float(2), Obj(a), Var(a, "OutX"), Var(a, "OutY") });
	Native(a, "Window", "ConvertCoordinates", { Obj(b), Float(1), Float(2), Obj(nullptr), Var(a, "OutX"), Var(a, "OutY") });
	EXPECT_EQ(Var(a, "OutX").ToFloat(), 11.0f);
	EXPECT_EQ(Var(a, "OutY").ToFloat(), 22.0f);

	// Results of several kinds.
	EXPECT_EQ(Native(a, "Window", "CarriageReturn").ToString(), "\r\n");
	EXPECT_EQ(Native(a, "Window", "ConvertScriptString", { ExpressionValue::StringValue("a|&b") }).ToString(), "a|&b");
	EXPECT_EQ(Native(a, "Window", "AddTimer", { Float(1) }).ToInt(), -1) << "no function name, no timer";
	EXPECT_EQ(Native(a, "Window", "AddTimer", { Float(1), {}, {}, ExpressionValue::NameValue(NameString("Pulse")) }).ToInt(), 0);
	EXPECT_EQ(Native(a, "Window", "GetGC").ToObject(), Eng->Extension.GC);
	EXPECT_EQ(Native(b, "Window", "GetRootWindow").ToObject(), Root);
	EXPECT_EQ(Native(b, "Window", "GetModalWindow").ToObject(), Root);
	EXPECT_EQ(Native(b, "Window", "GetTickOffset").ToFloat(), 0.0f);
	Native(b, "Window", "GetTickOffset");
	EXPECT_EQ(LogCount("Unimplemented: Window.GetTickOffset"), 1u);
	EXPECT_EQ(TakeEvents(), Lines{});
}

// The player's actor list keeps 32 actors; a new one pushes the oldest out.
TEST_F(DeusExWindowNatives, AddActorRefDropsTheOldestOfThirtyThreeActors)
{
	auto* player = UObject::Cast<UPlayerPawnExt>(NewObject("DeusEx.DeusExPlayer", "Player"));
	Root->parentPawn() = player;
	UWindow* w = New("W", Root);
	std::vector<UObject*> actors;
	for (int i = 0; i < 33; i++)
	{
		actors.push_back(NewObject("Engine.Actor", "Actor" + std::to_string(i)));
		Native(w, "Window", "AddActorRef", { Obj(actors.back()) });
	}
	Native(w, "Window", "AddActorRef", { Obj(actors[5]) });
	Native(w, "Window", "AddActorRef", { Obj(nullptr) });
	EXPECT_EQ(player->actorCount(), 32);
	EXPECT_EQ(player->actorList(0).Actor, actors[1]);
	EXPECT_EQ(player->actorList(31).Actor, actors[32]);
	EXPECT_EQ(player->actorList(4).Count, 2) << "actor 5, listed again";
	EXPECT_FALSE(Native(w, "Window", "IsActorValid", { Obj(actors[0]) }).ToBool());
	EXPECT_TRUE(Native(w, "Window", "IsActorValid", { Obj(actors[32]) }).ToBool());

	Native(w, "Window", "RemoveActorRef", { Obj(actors[1]) });
	EXPECT_EQ(player->actorCount(), 31);
	EXPECT_EQ(player->actorList(0).Actor, actors[2]);
	EXPECT_EQ(TakeLog(), Lines{});
}

// A window's sound plays at the player from the player's slot 1, with the player's radius; given x and y
// replace the player's.
TEST_F(DeusExWindowNatives, PlaySoundPlaysAtThePlayer)
{
	auto* player = UObject::Cast<UPlayerPawnExt>(NewObject("DeusEx.DeusExPlayer", "Player"));
	player->Location() = vec3(1.0f, 2.0f, 3.0f);
	player->SoundRadius() = 3;
	UWindow* w = New("W", Root);
	USound* sound = GC::New<USound>(NameString("Beep"), nullptr, ObjectFlags::NoFlags);
	sound->SampleRate = 1000;
	sound->ChannelCount = 1;
	sound->Samples.resize(1000);
	std::fill(sound->Samples.begin(), sound->Samples.end(), 0.25f);

	UVeltrinAudioDevice* audio = Eng->Objects.AudioDev;
	ASSERT_NE(audio, nullptr);
	auto device = std::make_unique<RecordingAudioDevice>();
	RecordingAudioDevice* recorder = device.get();
	audio->OutputDevice = std::move(device);
	audio->Channels = 4;
	Eng->Objects.Viewport->Actor() = player;
	audio->SetViewport(Eng->Objects.Viewport);

	// Without a player in the root nothing plays.
	Native(w, "Window", "PlaySound", { Obj(sound) });
	EXPECT_TRUE(recorder->Settings.empty());

	Root->parentPawn() = player;
	Native(w, "Window", "PlaySound", { Obj(sound) });
	ASSERT_EQ(recorder->Settings.size(), 1u);
	ChannelSettings first = recorder->Settings.begin()->second;
	EXPECT_EQ(first.Location, vec3(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(first.Radius, 100.0f);
	EXPECT_EQ(first.Pitch, 1.0f);

	// The same slot: the sound takes its own channel again.
	Native(w, "Window", "PlaySound", { Obj(sound), Float(0.5f), Float(2.0f), Float(10.0f), Float(20.0f) });
	ASSERT_EQ(recorder->Settings.size(), 1u);
	ChannelSettings second = recorder->Settings.begin()->second;
	EXPECT_EQ(second.Location, vec3(10.0f, 20.0f, 3.0f));
	EXPECT_EQ(second.Pitch, 2.0f);
	EXPECT_LT(second.Volume, first.Volume);
	EXPECT_EQ(TakeLog(), Lines{});
}

// Colour codes at UI scale 2: the word loses its marker and is drawn in the code's colour.
TEST_F(DeusExGCNatives, DrawTextTakesTheColourOfItsCodeAtTheUIScale)
{
	SetViewport(1600, 1200);
	UGC* gc = Eng->Extension.GC;
	gc->SetClipRect(0, 0, 1600, 1200);
	Native(gc, "GC", "SetStyle", { ExpressionValue::ByteValue(1) });
	Native(gc, "GC", "SetFont", { Obj(Font) });
	Native(gc, "GC", "SetTextColor", { ExpressionValue::ColorValue(Color(10, 20, 30, 255)) });
	Native(gc, "GC", "DrawText", { Float(0), Float(0), Float(100), Float(20), ExpressionValue::StringValue("|p4ab") });
	EXPECT_EQ(TakeTiles(), (Lines{ "tile 2050 0 0 10 20 0 0 5 10 255 255 0", "tile 2050 10 0 10 20 5 0 5 10 255 255 0" }));

	// Settings read back through results and out parameters.
	EXPECT_EQ(Native(gc, "GC", "GetStyle").ToByte(), 1);
	EXPECT_TRUE(Native(gc, "GC", "IsDrawingEnabled").ToBool());
	EXPECT_EQ(Native(gc, "GC", "GetFontHeight", { Bool(true) }).ToFloat(), 8.0f);
	UWindow* holder = New("H", Root, "WindowNativeTests.NativeTestWindow");
	Native(gc, "GC", "GetTextExtent", { Float(0), Var(holder, "OutX"), Var(holder, "OutY"), ExpressionValue::StringValue("ab") });
	EXPECT_EQ(Var(holder, "OutX").ToFloat(), 11.0f);
	EXPECT_EQ(Var(holder, "OutY").ToFloat(), 10.0f);
	Native(gc, "GC", "GetFonts", { Var(holder, "OutObject"), Var(holder, "OutObject") });
	EXPECT_EQ(Var(holder, "OutObject").ToObject(), Font);
	EXPECT_EQ(TakeLog(), Lines{});
}

// The border argument must begin nine texture references of one fixed array; anything shorter is an
// error and draws nothing.
TEST_F(DeusExGCNatives, DrawBordersTakesNineTexturesOfAnArrayOnly)
{
	UObject* object = NewObject("WindowNativeTests.NativeTestGC", "TestGC");
	UGC* gc = UObject::Cast<UGC>(object);
	gc->SetClipRect(0, 0, 800, 600);
	gc->SetStyle(1);
	gc->SetTileColor(Color(255, 255, 255, 255));
	ASSERT_NE(object->Class->FindLayoutProperty(NameString("Borders")), nullptr);
	ExpressionValue elements = Var(object, "Borders");
	for (int i = 0; i < 9; i++)
		static_cast<UObject**>(elements.ValuePtr)[i] = MakeWindowTestTexture("B" + std::to_string(i), 4, 2);
	Var(object, "Lone").Store(Obj(Tex));

	Run(object, "DrawFrame");
	EXPECT_EQ(TakeTiles().size(), 9u) << "centre, four corners and four edges";
	EXPECT_EQ(TakeLog(), Lines{});

	for (int first : { 1, 8 })
	{
		SCOPED_TRACE(first);
		Var(object, "First").Store(ExpressionValue::IntValue(first));
		Run(object, "DrawFrame");
		EXPECT_EQ(TakeTiles(), Lines{});
		EXPECT_EQ(TakeLog(), Lines{ "Script error: GC.DrawBorders needs nine border textures" });
	}
	Run(object, "DrawLone");
	EXPECT_EQ(TakeTiles(), Lines{});
	EXPECT_EQ(TakeLog(), Lines{ "Script error: GC.DrawBorders needs nine border textures" });
}

// The stubs of the graphics context answer their defaults and report once.
TEST_F(DeusExGCNatives, StubsAnswerDefaultsAndReportOnce)
{
	UGC* gc = Eng->Extension.GC;
	for (int call = 0; call < 2; call++)
	{
		EXPECT_EQ(Native(gc, "GC", "PushGC").ToInt(), 0);
		Native(gc, "GC", "PopGC");
		Native(gc, "GC", "CopyGC", { Obj(gc) });
		Native(gc, "GC", "Intersect", { Float(0), Float(0), Float(1), Float(1) });
		Native(gc, "GC", "DrawActor", { Obj(nullptr), Bool(true), {}, {}, Float(1) });
	}
	for (const char* text : { "GC.PushGC", "GC.PopGC", "GC.CopyGC", "GC.Intersect", "GC.DrawActor" })
		EXPECT_EQ(LogCount(std::string("Unimplemented: ") + text), 1u) << text;
	EXPECT_EQ(TakeTiles(), Lines{});
}

// The root's switches count an absent argument as true; textures and colours change only when given.
TEST_F(DeusExRootWindowNatives, KeepTheRootsSettings)
{
	for (const char* setter : { "EnableRendering", "EnablePositionalSound", "StretchRawBackground", "ShowCursor" })
		Native(Root, "RootWindow", setter, { Bool(false) });
	EXPECT_FALSE(Native(Root, "RootWindow", "IsRenderingEnabled").ToBool());
	EXPECT_FALSE(Native(Root, "RootWindow", "IsPositionalSoundEnabled").ToBool());
	EXPECT_FALSE(Root->bStretchRawBackground());
	EXPECT_FALSE(Root->bCursorVisible());
	for (const char* setter : { "EnableRendering", "EnablePositionalSound", "StretchRawBackground", "ShowCursor" })
		Native(Root, "RootWindow", setter);
	EXPECT_TRUE(Native(Root, "RootWindow", "IsRenderingEnabled").ToBool());
	EXPECT_TRUE(Native(Root, "RootWindow", "IsPositionalSoundEnabled").ToBool());
	EXPECT_TRUE(Root->bStretchRawBackground());
	EXPECT_TRUE(Root->bCursorVisible());

	// The render viewport: reset keeps the rectangle.
	Native(Root, "RootWindow", "SetRenderViewport", { Float(10), Float(20), Float(300), Float(200) });
	EXPECT_TRUE(Root->RenderViewportSet);
	Native(Root, "RootWindow", "ResetRenderViewport");
	EXPECT_FALSE(Root->RenderViewportSet);
	EXPECT_EQ(Root->renderX(), 10.0f);
	EXPECT_EQ(Root->renderHeight(), 200.0f);

	// Raw background: a colour alone leaves the texture, None clears it.
	auto property = [&](const char* name) { return Root->GetPropertyAsString(NameString(name)); };
	Native(Root, "RootWindow", "SetRawBackground", { Obj(Tex) });
	std::string withTexture = property("rawBackground");
	Native(Root, "RootWindow", "SetRawBackground", { {}, ExpressionValue::ColorValue(Color(1, 2, 3, 4)) });
	EXPECT_EQ(property("rawBackground"), withTexture);
	EXPECT_NE(withTexture, "None");
	EXPECT_EQ(property("rawColor"), "(R=1, G=2, B=3, A=4)");
	Native(Root, "RootWindow", "SetRawBackground", { Obj(nullptr) });
	EXPECT_EQ(property("rawBackground"), "None");
	Native(Root, "RootWindow", "SetRawBackgroundSize", { Float(64), Float(32) });
	EXPECT_EQ(property("rawBackgroundWidth"), "64.000000");

	// Cursors: absent ones stay; a cast failure leaves those before it stored.
	Native(Root, "RootWindow", "SetDefaultEditCursor", { Obj(Tex) });
	Native(Root, "RootWindow", "SetDefaultEditCursor");
	EXPECT_EQ(property("defaultEditCursor"), withTexture);
	Native(Root, "RootWindow", "SetDefaultMovementCursors", { Obj(Tex), Obj(Tex) });
	EXPECT_EQ(property("DefaultMoveCursor"), withTexture);
	EXPECT_EQ(property("defaultHorizontalMoveCursor"), withTexture);
	EXPECT_EQ(property("defaultVerticalMoveCursor"), "None");
	Native(Root, "RootWindow", "SetDefaultMovementCursors", { Obj(nullptr), {}, Obj(Tex), Obj(Eng->Extension.GC), Obj(Tex) });
	EXPECT_EQ(property("DefaultMoveCursor"), "None");
	EXPECT_EQ(property("defaultHorizontalMoveCursor"), withTexture);
	EXPECT_EQ(property("defaultVerticalMoveCursor"), withTexture);
	EXPECT_EQ(property("defaultTopRightMoveCursor"), "None");
	EXPECT_EQ(TakeLog(), Lines{ "Script error: Could not cast object gc (class GC) to Texture" });

	Native(Root, "ModalWindow", "SetMouseFocusMode", { ExpressionValue::ByteValue(7) });
	EXPECT_EQ(property("focusMode"), "7");
}

// Snapshots, the mouse lock and the radio box's toggle only report themselves.
TEST_F(DeusExRootWindowNatives, StubsReportOnceAndAnswerNone)
{
	UWindow* box = New("Box", Root, "Extension.RadioBoxWindow");
	for (int call = 0; call < 2; call++)
	{
		EXPECT_EQ(Native(Root, "RootWindow", "GenerateSnapshot", { Bool(true) }).ToObject(), nullptr);
		Native(Root, "RootWindow", "SetSnapshotSize", { Float(64), Float(64) });
		Native(Root, "RootWindow", "LockMouse", { Bool(true) });
		EXPECT_EQ(Native(box, "RadioBoxWindow", "GetEnabledToggle").ToObject(), nullptr);
	}
	EXPECT_EQ(TakeLog(), (Lines{ "Unimplemented: RootWindow.GenerateSnapshot", "Unimplemented: RootWindow.SetSnapshotSize",
		"Unimplemented: RootWindow.LockMouse", "Unimplemented: RadioBoxWindow.GetEnabledToggle" }));
}

// The current modal window is the topmost visible modal child of the root.
TEST_F(DeusExRootWindowNatives, TheTopmostVisibleModalChildIsCurrent)
{
	UWindow* first = New("M1", Root, "Extension.ModalWindow");
	UWindow* second = New("M2", Root, "Extension.ModalWindow");
	New("Plain", Root); // above both, but no modal window
	UWindow* deeper = New("Deep", second, "Extension.ModalWindow");
	auto current = [&](UWindow* w) { return Native(w, "ModalWindow", "IsCurrentModal").ToBool(); };

	EXPECT_FALSE(current(first));
	EXPECT_TRUE(current(second));
	EXPECT_FALSE(current(deeper));
	EXPECT_FALSE(current(Root));
	Native(second, "Window", "Hide");
	EXPECT_TRUE(current(first));
	EXPECT_FALSE(current(second));

	// Outside a root's tree no window is current.
	Native(first, "Window", "Destroy");
	EXPECT_FALSE(current(first));
	EXPECT_EQ(TakeLog(), Lines{});
}
