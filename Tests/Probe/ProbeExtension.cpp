/*
 * Runs a text script of window commands against an engine and prints the outcome as plain lines.
 * ExtRunCommand builds the engine, reads the script and passes the words of a line to ExtRun::Run,
 * which picks a branch by the first word. Script names are kept in maps that lead to windows,
 * other objects, textures and fonts, while "call" and "gc" look their operation up in tables of
 * handlers. The window renderer and the event trace are global hooks, set when the session starts
 * and cleared when it ends, so two sessions must not overlap. Results and traced events go to
 * stdout, engine log lines to stderr.
 */
#include "Probe.h"
#include "ProbeDesktopWindow.h"
#include "ProbeExtensionWidgets.h"

#include "Engine.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "RenderDevice/RenderDevice.h"
#include "Support/HomeScope.h"
#include "Support/CanvasWindowRenderer.h"
#include "Support/FakeDisplayWindow.h"
#include "Support/MiniGame.h"
#include "Support/RecordingWindowRenderer.h"
#include "Support/WindowFixture.h"
#include "UObject/UClass.h"
#include "UObject/World/UClient.h"
#include "UObject/Extension/UDXExtString.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "UObject/UProperty.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowDrawing.h"
#include "UObject/Extension/WindowSystem.h"
#include "GameWindow.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/UTextWindow.h"
#include "UObject/Extension/UWindow.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
	// The words of a script line: runs of non-blanks, or text in double quotes (kept without them).
	std::vector<std::string> SplitLine(const std::string& line)
	{
		// For example, the line: call w SetText "a b" gives the four words call, w, SetText and a
		// b. There is no escape for a quote inside a quoted word.
		std::vector<std::string> words;
		size_t i = 0;
		while (i < line.size())
		{
			// The carriage return counts as a blank, so a script with CRLF line ends does not
			// leave a stray character on its last word.
			if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
			{
				i++;
				continue;
			}
			std::string word;
			if (line[i] == '"')
			{
				// A quote opens a quoted word only at the start of a word: ab"c d" splits into
				// ab"c and d". Two quotes side by side give an empty word, which is kept and
				// counts as an argument.
				size_t end = line.find('"', i + 1);
				if (end == std::string::npos)
					ProbeUsageError("unterminated quote in: " + line);
				word = line.substr(i + 1, end - i - 1);
				// Steps past the closing quote, so text that follows it without a blank starts a
				// new word: "a"b gives a and b.
				i = end + 1;
			}
			else
			{
				size_t end = line.find_first_of(" \t\r", i);
				word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
				i = end == std::string::npos ? line.size() : end;
			}
			words.push_back(word);
		}
		return words;
	}

	std::string Number(float value)
	{
		// The %g format keeps six significant digits and drops trailing zeros: 100.0 prints as
		// 100, 0.5 as 0.5 and 1234567 as 1.23457e+06. Expected output must be written with this
		// rounding in mind.
		char text[64];
		std::snprintf(text, sizeof(text), "%g", value);
		return text;
	}

	// The game window of a session: only the keys the script holds, and the clipboard of a toolkit window
	// over a fake display.
	class ProbeGameWindow : public GameWindow
	{
	public:
		ProbeGameWindow()
		{
			// The fake backend has to be in place before the toolkit window is made, as the window
			// is created on the display backend that is current.
			DisplayBackend::Set(std::make_unique<FakeDisplayBackend>());
			Desktop = std::make_unique<Widget>(nullptr, WidgetType::Window);
		}
		~ProbeGameWindow() override
		{
			// The widget is reset by hand because members are destroyed after the destructor body,
			// which would leave it alive once its backend is gone.
			Desktop.reset();
			DisplayBackend::Set(nullptr);
		}
		// Not copyable: the display backend is one global setting, and a copy's destructor would
		// clear it under the other window.
		ProbeGameWindow(const ProbeGameWindow&) = delete;
		ProbeGameWindow& operator=(const ProbeGameWindow&) = delete;

		double GetDpiScale() const override { return 1.0; }
		// A key counts as down from "hold KEY on" until it is released by another hold command;
		// the key and button commands do not change this set.
		bool GetKeyState(int32_t key) const override { return Held.count(key) != 0; }
		std::string GetClipboardText() override { return Desktop->GetClipboardText(); }
		void SetClipboardText(const std::string& text) override { Desktop->SetClipboardText(text); }
		std::set<int32_t> Held;
		std::unique_ptr<Widget> Desktop;
	};

	// One ext-run session: the engine, the windows by their probe names and the scripted answers.
	class ExtRun
	{
	public:
		// Takes over the engine, then installs the headless window, the recording renderer and the
		// event trace. Both global hooks point into this object, which is why it must not be
		// copied or moved.
		explicit ExtRun(std::unique_ptr<Engine> engine) : Eng(std::move(engine))
		{
			Recorder.OnLine = [](const std::string& line) { std::cout << line << "\n"; };
			auto window = std::make_unique<ProbeGameWindow>();
			// A borrowed pointer, taken before the move hands the window to the engine. It is
			// valid only while the engine keeps that window, so OpenDesktopWindow clears it.
			Keys = window.get();
			Eng->SetWindow(std::move(window));
			WindowSystem::SetWindowRenderer(&Recorder);
			// The event is printed first and the scripted answer looked up afterwards, so an
			// answered event still shows in the output. An empty result means that the script gave
			// no answer for this window and event.
			UWindow::EventTrace = [this](UWindow* window, const NameString& event, ArrayView<ExpressionValue> args) -> std::optional<ExpressionValue> {
				std::cout << FormatWindowEvent(window, event, args, [this](UObject* o) { return NameOf(o); }) << "\n";
				// The event name is compared as a plain string, so the script has to spell it with
				// the same upper and lower case as the trace prints it.
				auto answer = Answers.find({ window, event.ToString() });
				if (answer != Answers.end())
					return ExpressionValue::BoolValue(answer->second);
				return {};
			};
		}
		~ExtRun()
		{
			// The desktop window and its renderer go while the toolkit's resources are still there.
			if (Desktop)
				Eng->CloseWindow();
			// The trace lambda holds this pointer, and the engine is destroyed after this body, so
			// the hook is cleared first to keep later window events from reaching a dead session.
			UWindow::EventTrace = nullptr;
			// Recorder is a member declared after Eng and so is destroyed before it; the global
			// pointer to it must be gone by then.
			WindowSystem::SetWindowRenderer(nullptr);
		}
		ExtRun(const ExtRun&) = delete;
		ExtRun& operator=(const ExtRun&) = delete;

		void Run(const std::vector<std::string>& words);

	private:
		// Turns an object into the name printed for it: windows first, then other objects, then
		// the pending name, then the object's own name. If two script names lead to the same
		// window, the alphabetically first one is printed, because the map is walked in key order.
		std::string NameOf(UObject* object)
		{
			if (!object)
				return "None";
			for (const auto& [name, window] : Windows)
			{
				if (window == object)
					return name;
			}
			for (const auto& [name, held] : Objects)
			{
				if (held == object)
					return name;
			}
			// While "root" or "new" is creating a window, the window is not in the map yet, so an
			// object not found above is printed under the name the script is about to give it.
			return PendingName.empty() ? object->Name.ToString() : PendingName;
		}

		// Callers use the returned pointer without a check: an unknown name ends in
		// ProbeUsageError, which this code relies on not to return.
		UWindow* Window(const std::string& name)
		{
			auto found = Windows.find(name);
			if (found == Windows.end())
				ProbeUsageError("no window named " + name);
			return found->second;
		}

		// A bare name is tried as written and then with the Extension prefix, so TextWindow is
		// also looked up as Extension.TextWindow. A name that already holds a dot gets one lookup.
		UClass* Class(const std::string& name)
		{
			UClass* cls = Eng->Packages()->FindClass(NameString(name));
			if (!cls && name.find('.') == std::string::npos)
				cls = Eng->Packages()->FindClass(NameString("Extension." + name));
			if (!cls)
				ProbeUsageError("no class " + name);
			return cls;
		}

		URootWindow* Root()
		{
			if (!Eng->Extension.RootWindow)
				ProbeUsageError("no root window");
			return Eng->Extension.RootWindow;
		}

		void Call(UWindow* window, const std::string& native, const std::vector<std::string>& args);
		// The natives of the objects that are not windows: the extension string and the save information.
		void CallObject(UObject* object, const std::string& native, const std::vector<std::string>& args);
		// A window or another object by its probe name.
		UObject* Named(const std::string& name)
		{
			// Objects are searched before windows, so where both maps hold the same name, the
			// object wins.
			auto found = Objects.find(name);
			if (found != Objects.end())
				return found->second;
			return Window(name);
		}
		// The natives of the text, button and edit windows; false for a name none of them has.
		bool CallTextFamily(UWindow* window, const std::string& native, const std::vector<std::string>& args);
		void CallGC(const std::string& operation, const std::vector<std::string>& args);
		void Picture(const std::string& path);
		// The game's own window on the X server at width x height pixels, with the scene renderer on its
		// device, in place of the headless window (whose held keys and clipboard go with it).
		void OpenDesktopWindow(int width, int height);
		// One frame of the window tree as the scene renderer draws it on the desktop window's device.
		void DrawDesktopFrame();

		// A texture or font by its probe name, else a window.
		UObject* Resource(const std::string& name)
		{
			// Textures and fonts hide a window of the same name. Entries of Objects are not
			// searched here, so those names cannot be passed as resource arguments.
			auto found = Resources.find(name);
			if (found != Resources.end())
				return found->second;
			return Window(name);
		}
		// Prints one line: the word result and then the values with single blanks between them.
		// Values are not quoted here; a caller that needs the bounds of a text to show adds the
		// quotes itself.
		void Result(const std::vector<std::string>& values)
		{
			std::cout << "result";
			for (const std::string& value : values)
				std::cout << " " << value;
			std::cout << "\n";
		}

		// Declared first so that it is destroyed last, after the recorder and the desktop window
		// that are used together with it.
		std::unique_ptr<Engine> Eng;
		// Plain pointers to engine objects, not owned here. Giving a name a second time replaces
		// the earlier entry.
		std::map<std::string, UWindow*> Windows;
		// Keyed by the window and the event name; the value is the boolean handed back to the
		// event trace when that event comes.
		std::map<std::pair<UObject*, std::string>, bool> Answers;
		// Filled only while "root" or "new" creates a window and empty otherwise, since NameOf
		// would use it for any object it does not know.
		std::string PendingName;
		std::map<std::string, UObject*> Resources;
		// Objects that are not windows, made by object or named by alias.
		std::map<std::string, UObject*> Objects;
		ProbeGameWindow* Keys = nullptr; // the headless window, null once the desktop window replaced it
		// Access to the headless window for commands that need it. After the "window" command
		// there is none, and the script gets a usage error instead of a null pointer.
		ProbeGameWindow& HeadlessKeys()
		{
			if (!Keys)
				ProbeUsageError("ext-run: hold and the clipboard need the headless window");
			return *Keys;
		}
		// The renderer in place by default. DrawDesktopFrame and Picture swap in another for a
		// while and must put this one back, or later drawing would no longer be printed.
		RecordingWindowRenderer Recorder;
		std::unique_ptr<ProbeDesktopWindow> Desktop;
		// The commands since the last picture that drew something, replayed onto a canvas by picture.
		std::vector<std::vector<std::string>> Drawing;
	};

	// Throws std::invalid_argument when the text does not start with a number. Text after the
	// number is ignored, so 1.5x reads as 1.5.
	float Float(const std::string& text) { return std::stof(text); }
	// Anything but true and 1 is false, including True and on. The commands "hold" and "debug" do
	// not use this and look for the word on.
	bool Bool(const std::string& text) { return text == "true" || text == "1"; }
	std::string BoolText(bool value) { return value ? "true" : "false"; }

	// Runs one native on a window. CallListScaleClipNative gets the first try, then the table
	// below, then CallTextFamily, so a name known to an earlier stage never reaches a later one.
	void ExtRun::Call(UWindow* w, const std::string& native, const std::vector<std::string>& a)
	{
		auto need = [&](size_t count) {
			if (a.size() < count)
				ProbeUsageError("call " + native + " needs " + std::to_string(count) + " arguments");
		};
		// Optional arguments are told apart by position and can be left out only from the end. The
		// "-" placeholder of CallTextFamily has no meaning here: a number written that way makes
		// stof throw.
		auto opt = [&](size_t i) { return a.size() > i ? std::optional<float>(Float(a[i])) : std::nullopt; };
		auto optBool = [&](size_t i) { return a.size() > i ? std::optional<bool>(Bool(a[i])) : std::nullopt; };
		auto window = [&](UWindow* result) { Result({ NameOf(result) }); };

		// Lends the shared handler this session's output, name lookup and name printing. None is
		// turned into a null pointer before the lookup, so it is not searched as a name.
		ExtRunSession session{ [this](const std::vector<std::string>& values) { Result(values); },
			[this](const std::string& name) -> UObject* { return name == "None" ? nullptr : Resource(name); },
			[this](UObject* object) { return NameOf(object); } };
		if (CallListScaleClipNative(w, native, a, session))
			return;

		using Handler = std::function<void()>;
		// Building the table runs none of the natives: the lambdas hold references to the
		// arguments, and parsing and argument checks happen only in the handler that is picked.
		// The references end with this call, so a handler must not be kept.
		const std::map<std::string, Handler> natives = {
			{ "Destroy", [&] { w->Destroy(); } },
			{ "DestroyAllChildren", [&] { w->DestroyAllChildren(); } },
			{ "Raise", [&] { w->Raise(); } },
			{ "Lower", [&] { w->Lower(); } },
			{ "GetParent", [&] { window(w->GetParent()); } },
			{ "GetRootWindow", [&] { window(w->GetRootWindow()); } },
			{ "GetModalWindow", [&] { window(w->GetModalWindow()); } },
			{ "GetTabGroupWindow", [&] { window(w->GetTabGroupWindow()); } },
			{ "GetTopChild", [&] { window(w->GetTopChild(optBool(0))); } },
			{ "GetBottomChild", [&] { window(w->GetBottomChild(optBool(0))); } },
			{ "GetHigherSibling", [&] { window(w->GetHigherSibling(optBool(0))); } },
			{ "GetLowerSibling", [&] { window(w->GetLowerSibling(optBool(0))); } },
			{ "GetClientObject", [&] { Result({ NameOf(w->GetClientObject()) }); } },
			{ "SetClientObject", [&] { need(1); w->SetClientObject(a[0] == "None" ? nullptr : Window(a[0])); } },
			{ "GetPlayerPawn", [&] { Result({ NameOf(w->GetPlayerPawn()) }); } },
			{ "AddTimer", [&] {
				 need(1);
				 // The values are positional, so a function name needs the two arguments before
				 // it. With "0.5 true 7 Blink" the call gets 0.5, true, 7 and Blink; with "0.5"
				 // alone the other three are absent.
				 std::optional<int32_t> data = a.size() > 2 ? std::optional<int32_t>(std::stoi(a[2])) : std::nullopt;
				 std::optional<NameString> function = a.size() > 3 ? std::optional<NameString>(NameString(a[3])) : std::nullopt;
				 Result({ std::to_string(w->AddTimer(Float(a[0]), optBool(1), data, function)) });
			 } },
			{ "RemoveTimer", [&] { need(1); w->RemoveTimer(std::stoi(a[0])); } },
			{ "ChangeStyle", [&] { w->ChangeStyle(); } },
			{ "SetPos", [&] { need(2); w->SetPos(Float(a[0]), Float(a[1])); } },
			{ "SetWidth", [&] { need(1); w->SetWidth(Float(a[0])); } },
			{ "SetHeight", [&] { need(1); w->SetHeight(Float(a[0])); } },
			{ "SetSize", [&] { need(2); w->SetSize(Float(a[0]), Float(a[1])); } },
			{ "SetConfiguration", [&] { need(4); w->SetConfiguration(Float(a[0]), Float(a[1]), Float(a[2]), Float(a[3])); } },
			{ "ResetWidth", [&] { w->ResetWidth(); } },
			{ "ResetHeight", [&] { w->ResetHeight(); } },
			{ "ResetSize", [&] { w->ResetSize(); } },
			{ "ResizeChild", [&] { w->ResizeChild(); } },
			{ "ConfigureChild", [&] { need(4); w->ConfigureChild(Float(a[0]), Float(a[1]), Float(a[2]), Float(a[3])); } },
			{ "SetWindowAlignments", [&] {
				 need(2);
				 // The two alignments are cut to a byte, so 256 would arrive as 0. The four
				 // numbers after them are passed on only as far as the script gives them.
				 w->SetWindowAlignments(uint8_t(std::stoi(a[0])), uint8_t(std::stoi(a[1])), opt(2), opt(3), opt(4), opt(5));
			 } },
			{ "QueryPreferredSize", [&] {
				 // Both variables are passed in as starting values and printed after the call, so
				 // the result line shows what the call left in them. A missing argument starts as
				 // 0.
				 float width = a.size() > 0 ? Float(a[0]) : 0.0f, height = a.size() > 1 ? Float(a[1]) : 0.0f;
				 w->QueryPreferredSize(width, height);
				 Result({ Number(width), Number(height) });
			 } },
			{ "QueryPreferredWidth", [&] { need(1); Result({ Number(w->QueryPreferredWidth(Float(a[0]))) }); } },
			{ "QueryPreferredHeight", [&] { need(1); Result({ Number(w->QueryPreferredHeight(Float(a[0]))) }); } },
			{ "QueryGranularity", [&] {
				 float h = 0.0f, v = 0.0f;
				 w->QueryGranularity(h, v);
				 Result({ Number(h), Number(v) });
			 } },
			{ "AskParentForReconfigure", [&] { w->AskParentForReconfigure(); } },
			{ "AskParentToShowArea", [&] { w->AskParentToShowArea(opt(0), opt(1), opt(2), opt(3)); } },
			{ "ConvertCoordinates", [&] {
				 need(4);
				 float x = 0.0f, y = 0.0f;
				 // The order in the script is source window, x, y, target window, so a[0] and a[3]
				 // are names and the two between them are numbers.
				 w->ConvertCoordinates(Window(a[0]), Float(a[1]), Float(a[2]), Window(a[3]), x, y);
				 Result({ Number(x), Number(y) });
			 } },
			{ "ConvertVectorToCoordinates", [&] {
				 need(3);
				 float x = 0.0f, y = 0.0f;
				 bool inside = w->ConvertVectorToCoordinates(vec3(Float(a[0]), Float(a[1]), Float(a[2])), x, y);
				 Result({ BoolText(inside), Number(x), Number(y) });
			 } },
			{ "IsPointInWindow", [&] { need(2); Result({ BoolText(w->IsPointInWindow(Float(a[0]), Float(a[1]))) }); } },
			{ "Show", [&] { w->Show(optBool(0)); } },
			{ "Hide", [&] { w->Hide(); } },
			{ "IsVisible", [&] { Result({ BoolText(w->IsVisible(optBool(0))) }); } },
			{ "SetSensitivity", [&] { need(1); w->SetSensitivity(Bool(a[0])); } },
			{ "IsSensitive", [&] { Result({ BoolText(w->IsSensitive(optBool(0))) }); } },
			{ "SetSelectability", [&] { need(1); w->SetSelectability(Bool(a[0])); } },
			{ "SetFocusWindow", [&] { need(1); Result({ BoolText(w->SetFocusWindow(a[0] == "None" ? nullptr : Window(a[0]))) }); } },
			{ "GetFocusWindow", [&] { window(w->GetFocusWindow()); } },
			{ "MoveFocusUp", [&] { window(w->MoveFocusUp()); } },
			{ "MoveFocusDown", [&] { window(w->MoveFocusDown()); } },
			{ "GrabMouse", [&] { w->GrabMouse(); } },
			{ "UngrabMouse", [&] { w->UngrabMouse(); } },
			{ "GetCursorPos", [&] { float x = 0.0f, y = 0.0f; w->GetCursorPos(x, y); Result({ Number(x), Number(y) }); } },
			{ "SetCursorPos", [&] { need(2); w->SetCursorPos(Float(a[0]), Float(a[1])); } },
			{ "SetBackground", [&] { need(1); w->SetBackground(a[0] == "None" ? nullptr : Resource(a[0])); } },
			{ "SetBackgroundStyle", [&] { need(1); w->SetBackgroundStyle(uint8_t(std::stoi(a[0]))); } },
			{ "SetBackgroundStretching", [&] { need(1); w->SetBackgroundStretching(Bool(a[0])); } },
			{ "SetTileColor", [&] { need(4); w->SetTileColor(Color(uint8_t(std::stoi(a[0])), uint8_t(std::stoi(a[1])), uint8_t(std::stoi(a[2])), uint8_t(std::stoi(a[3])))); } },
			{ "SetFont", [&] { need(1); w->SetFont(a[0] == "None" ? nullptr : Resource(a[0])); } },
			{ "SetDefaultCursor", [&] { need(1); w->SetDefaultCursor(Resource(a[0])); } },
			{ "SetAcceleratorText", [&] { need(1); w->SetAcceleratorText(a[0]); } },
			{ "FindWindow", [&] {
				 need(2);
				 float x = 0.0f, y = 0.0f;
				 // x and y start at 0 and are printed even when no window is found; the name then
				 // reads None.
				 UWindow* found = w->FindWindow(Float(a[0]), Float(a[1]), x, y);
				 Result({ NameOf(found), Number(x), Number(y) });
			 } },
		};
		// CallTextFamily is asked only when this table has no entry, and the error for an unknown
		// native comes only after it has declined too.
		auto found = natives.find(native);
		if (found != natives.end())
			found->second();
		else if (!CallTextFamily(w, native, a))
			ProbeUsageError("ext-run: no native " + native);
	}

	void ExtRun::CallObject(UObject* object, const std::string& native, const std::vector<std::string>& a)
	{
		auto need = [&](size_t count) {
			if (a.size() < count)
				ProbeUsageError("call " + native + " needs " + std::to_string(count) + " arguments");
		};
		// UpdateTimeStamp is the one native for save information. With another native the code
		// goes on to the string cast below, which fails for this object and reports the native as
		// missing.
		if (UDXSaveInfo* info = UObject::TryCast<UDXSaveInfo>(object); info && native == "UpdateTimeStamp")
		{
			info->UpdateTimeStamp();
			return;
		}
		UDXExtString* text = UObject::TryCast<UDXExtString>(object);
		if (!text)
			ProbeUsageError("ext-run: no native " + native + " on " + NameOf(object));
		if (native == "SetText")
		{
			need(1);
			text->SetText(a[0]);
		}
		else if (native == "AppendText")
		{
			need(1);
			text->AppendText(a[0]);
		}
		else if (native == "GetText")
			Result({ "\"" + text->GetText() + "\"" });
		else if (native == "GetTextLength")
			Result({ std::to_string(text->GetTextLength()) });
		else if (native == "GetFirstTextPart")
		{
			// The text is printed in quotes so that an empty part or one with blanks at its ends
			// can be seen in the output.
			std::string part;
			int32_t result = text->GetFirstTextPart(part);
			Result({ std::to_string(result), "\"" + part + "\"" });
		}
		else
			ProbeUsageError("ext-run: no native " + native + " on " + NameOf(object));
	}

	// An optional argument: absent when missing or written "-".
	bool Given(const std::vector<std::string>& a, size_t i) { return a.size() > i && a[i] != "-"; }

	// A colour written R,G,B,A.
	Color ColorArg(const std::string& text)
	{
		// All four numbers are needed: 255,0,0 reads only three and is refused. The values are cut
		// to a byte, so 256 becomes 0. The colour is a single script word, so blanks after the
		// commas need quotes around it.
		int r = 0, g = 0, b = 0, alpha = 0;
		if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &r, &g, &b, &alpha) != 4)
			ProbeUsageError("not a colour R,G,B,A: " + text);
		return Color(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(alpha));
	}

	// Handles the natives of particular window classes. It returns false only for a name that is
	// not in its table; a known name on a window of another class is a usage error, so the caller
	// does not mistake it for an unknown native.
	bool ExtRun::CallTextFamily(UWindow* w, const std::string& native, const std::vector<std::string>& a)
	{
		auto need = [&](size_t count) {
			if (a.size() < count)
				ProbeUsageError("call " + native + " needs " + std::to_string(count) + " arguments");
		};
		// The pointer argument is never read; it only tells the compiler which class T to cast to.
		// The cast runs inside the chosen handler, so a window is checked just against the class
		// that native needs.
		auto as = [&]<typename T>(T*) {
			T* window = UObject::TryCast<T>(w);
			if (!window)
				ProbeUsageError("call " + native + ": the window is not of its class");
			return window;
		};
		auto text = [&] { return as((UTextWindow*)nullptr); };
		auto log = [&] { return as((UTextLogWindow*)nullptr); };
		auto button = [&] { return as((UButtonWindow*)nullptr); };
		auto toggle = [&] { return as((UToggleWindow*)nullptr); };
		auto checkbox = [&] { return as((UCheckboxWindow*)nullptr); };
		auto edit = [&] { return as((UEditWindow*)nullptr); };
		// This and the two helpers after it check the argument count themselves, so handlers that
		// read through them have no need() of their own.
		auto integer = [&](size_t i) { need(i + 1); return int32_t(std::stol(a[i])); };
		auto byte = [&](size_t i) { need(i + 1); return uint8_t(std::stoi(a[i])); };
		auto number = [&](size_t i) { need(i + 1); return Float(a[i]); };
		auto optBool = [&](size_t i) { return Given(a, i) ? std::optional<bool>(Bool(a[i])) : std::nullopt; };
		auto optFloat = [&](size_t i) { return Given(a, i) ? std::optional<float>(Float(a[i])) : std::nullopt; };
		auto optColor = [&](size_t i) { return Given(a, i) ? std::optional<Color>(ColorArg(a[i])) : std::nullopt; };
		// Three cases are kept apart: a missing argument or "-" is absent, None is present but
		// null, and another name is looked up as a resource. Setting nothing and leaving something
		// alone are thus different requests.
		auto optObject = [&](size_t i) {
			return Given(a, i) ? std::optional<UObject*>(a[i] == "None" ? nullptr : Resource(a[i])) : std::nullopt;
		};
		// Fills the six slots a button takes, in script order. With "255,0,0,255 - 0,0,255,255"
		// slots 0 and 2 hold colours, while slots 1, 3, 4 and 5 stay absent.
		auto six = [&](auto option, auto& values) {
			for (size_t i = 0; i < 6; i++)
				values[i] = option(i);
		};

		using Handler = std::function<void()>;
		const std::map<std::string, Handler> natives = {
			// Text windows.
			{ "SetText", [&] { need(1); text()->SetText(a[0]); } },
			{ "AppendText", [&] { need(1); text()->AppendText(a[0]); } },
			{ "GetText", [&] { Result({ text()->GetText() }); } },
			{ "GetTextLength", [&] { Result({ std::to_string(text()->GetTextLength()) }); } },
			{ "GetTextPart", [&] {
				 // A marker rather than an empty text, so the output shows whether the native
				 // wrote to the variable at all.
				 std::string part = "unchanged";
				 int32_t length = text()->GetTextPart(integer(0), integer(1), part);
				 Result({ std::to_string(length), "\"" + part + "\"" });
			 } },
			{ "SetTextAlignments", [&] { text()->SetTextAlignments(byte(0), byte(1)); } },
			{ "SetTextMargins", [&] { text()->SetTextMargins(number(0), number(1)); } },
			{ "SetLines", [&] { text()->SetLines(integer(0), integer(1)); } },
			{ "SetMinLines", [&] { text()->SetMinLines(integer(0)); } },
			{ "SetMaxLines", [&] { text()->SetMaxLines(integer(0)); } },
			{ "SetMinWidth", [&] { text()->SetMinWidth(number(0)); } },
			{ "SetWordWrap", [&] { need(1); text()->SetWordWrap(Bool(a[0])); } },
			{ "EnableTextAsAccelerator", [&] { text()->EnableTextAsAccelerator(optBool(0)); } },
			{ "ResetLines", [&] { text()->ResetLines(); } },
			{ "ResetMinWidth", [&] { text()->ResetMinWidth(); } },
			{ "AddLog", [&] { need(2); log()->AddLog(a[0], ColorArg(a[1])); } },
			{ "ClearLog", [&] { log()->ClearLog(); } },
			{ "SetTextTimeout", [&] { log()->SetTextTimeout(number(0)); } },
			{ "PauseLog", [&] { need(1); log()->PauseLog(Bool(a[0])); } },
			// Buttons, toggles and check boxes.
			{ "SetButtonColors", [&] { UButtonWindow::OptionalColors c; six(optColor, c); button()->SetButtonColors(c); } },
			{ "SetTextColors", [&] { UButtonWindow::OptionalColors c; six(optColor, c); button()->SetTextColors(c); } },
			{ "SetButtonTextures", [&] { UButtonWindow::OptionalObjects t; six(optObject, t); button()->SetButtonTextures(t); } },
			{ "EnableAutoRepeat", [&] { button()->EnableAutoRepeat(optBool(0), optFloat(1), optFloat(2)); } },
			{ "SetActivateDelay", [&] { button()->SetActivateDelay(optFloat(0)); } },
			{ "EnableRightMouseClick", [&] { button()->EnableRightMouseClick(optBool(0)); } },
			{ "ActivateButton", [&] { button()->ActivateButton(byte(0)); } },
			{ "PressButton", [&] { button()->PressButton(Given(a, 0) ? std::optional<uint8_t>(byte(0)) : std::nullopt); } },
			{ "GetToggle", [&] { Result({ BoolText(toggle()->GetToggle()) }); } },
			{ "SetToggle", [&] { need(1); toggle()->SetToggle(Bool(a[0])); } },
			{ "ChangeToggle", [&] { toggle()->ChangeToggle(); } },
			{ "SetCheckboxStyle", [&] { checkbox()->SetCheckboxStyle(byte(0)); } },
			{ "SetCheckboxSpacing", [&] { checkbox()->SetCheckboxSpacing(number(0)); } },
			{ "SetCheckboxColor", [&] { need(1); checkbox()->SetCheckboxColor(ColorArg(a[0])); } },
			{ "ShowCheckboxOnRightSide", [&] { checkbox()->ShowCheckboxOnRightSide(optBool(0)); } },
			{ "SetCheckboxTextures", [&] { checkbox()->SetCheckboxTextures(optObject(0), optObject(1), optFloat(2), optFloat(3)); } },
			// Edit windows.
			{ "InsertText", [&] { Result({ BoolText(edit()->InsertText(Given(a, 0) ? std::optional<std::string>(a[0]) : std::nullopt)) }); } },
			{ "DeleteChar", [&] { edit()->DeleteChar(optBool(0)); } },
			{ "MoveInsertionPoint", [&] { edit()->MoveInsertionPoint(byte(0), optBool(1)); } },
			{ "SetInsertionPoint", [&] { edit()->SetInsertionPoint(integer(0), optBool(1)); } },
			{ "GetInsertionPoint", [&] { Result({ std::to_string(edit()->GetInsertionPoint()) }); } },
			{ "SetSelectedArea", [&] { edit()->SetSelectedArea(integer(0), integer(1)); } },
			{ "GetSelectedArea", [&] {
				 int32_t start = 0, count = 0;
				 edit()->GetSelectedArea(start, count);
				 Result({ std::to_string(start), std::to_string(count) });
			 } },
			{ "Copy", [&] { edit()->Copy(); } },
			{ "Cut", [&] { edit()->Cut(); } },
			{ "Paste", [&] { edit()->Paste(); } },
			{ "EnableEditing", [&] { edit()->EnableEditing(optBool(0)); } },
			{ "EnableSingleLineEditing", [&] { edit()->EnableSingleLineEditing(optBool(0)); } },
			{ "HasTextChanged", [&] { Result({ BoolText(edit()->HasTextChanged()) }); } },
			{ "ClearTextChangedFlag", [&] { edit()->ClearTextChangedFlag(); } },
			{ "SetTextChangedFlag", [&] { edit()->SetTextChangedFlag(optBool(0)); } },
			{ "SetInsertionPointBlinkRate", [&] { edit()->SetInsertionPointBlinkRate(optFloat(0), optFloat(1)); } },
			{ "SetInsertionPointTexture", [&] { edit()->SetInsertionPointTexture(optObject(0), optColor(1)); } },
			{ "SetSelectedAreaTexture", [&] { edit()->SetSelectedAreaTexture(optObject(0), optColor(1)); } },
			{ "Undo", [&] { edit()->Undo(); } },
			{ "Redo", [&] { edit()->Redo(); } },
			{ "ClearUndo", [&] { edit()->ClearUndo(); } },
		};
		auto found = natives.find(native);
		if (found == natives.end())
			return false;
		found->second();
		return true;
	}

	// Runs one drawing operation on the engine's graphics context. It serves both the "gc" command
	// and the replay in Picture; where the drawing ends up depends on the window renderer set at
	// the time.
	void ExtRun::CallGC(const std::string& op, const std::vector<std::string>& a)
	{
		UGC* gc = Eng->Extension.GC;
		if (!gc)
			ProbeUsageError("ext-run: the game has no graphics context");
		auto need = [&](size_t count) {
			if (a.size() < count)
				ProbeUsageError("gc " + op + " needs " + std::to_string(count) + " arguments");
		};
		auto f = [&](size_t i) { need(i + 1); return Float(a[i]); };
		auto b = [&](size_t i) { need(i + 1); return Bool(a[i]); };
		auto byte = [&](size_t i) { need(i + 1); return uint8_t(std::stoi(a[i])); };
		// Takes four separate words from position i, as in "SetTileColor 255 0 0 255", unlike the
		// text and button natives, which want one word with commas.
		auto color = [&](size_t i) { need(i + 4); return Color(byte(i), byte(i + 1), byte(i + 2), byte(i + 3)); };
		auto object = [&](size_t i) -> UObject* { need(i + 1); return a[i] == "None" ? nullptr : Resource(a[i]); };
		auto colorResult = [&](const Color& c) { Result({ std::to_string(c.R), std::to_string(c.G), std::to_string(c.B), std::to_string(c.A) }); };

		using Handler = std::function<void()>;
		const std::map<std::string, Handler> operations = {
			{ "SetStyle", [&] { gc->SetStyle(byte(0)); } },
			{ "GetStyle", [&] { Result({ std::to_string(gc->GetStyle()) }); } },
			{ "EnableDrawing", [&] { gc->EnableDrawing(b(0)); } },
			{ "EnableMasking", [&] { gc->EnableMasking(b(0)); } },
			{ "EnableModulation", [&] { gc->EnableModulation(b(0)); } },
			{ "EnableSmoothing", [&] { gc->EnableSmoothing(b(0)); } },
			{ "EnableTranslucency", [&] { gc->EnableTranslucency(b(0)); } },
			{ "EnableTranslucentText", [&] { gc->EnableTranslucentText(b(0)); } },
			{ "EnableWordWrap", [&] { gc->EnableWordWrap(b(0)); } },
			{ "EnableSpecialText", [&] { gc->EnableSpecialText(b(0)); } },
			{ "IsDrawingEnabled", [&] { Result({ BoolText(gc->IsDrawingEnabled()) }); } },
			{ "IsWordWrapEnabled", [&] { Result({ BoolText(gc->IsWordWrapEnabled()) }); } },
			{ "GetDrawPolyFlags", [&] { Result({ std::to_string(gc->GetDrawPolyFlags()) }); } },
			{ "GetTextPolyFlags", [&] { Result({ std::to_string(gc->GetTextPolyFlags()) }); } },
			{ "SetTileColor", [&] { gc->SetTileColor(color(0)); } },
			{ "SetTextColor", [&] { gc->SetTextColor(color(0)); } },
			{ "GetTileColor", [&] { Color c; gc->GetTileColor(c); colorResult(c); } },
			{ "GetTextColor", [&] { Color c; gc->GetTextColor(c); colorResult(c); } },
			{ "SetHorizontalAlignment", [&] { gc->SetHorizontalAlignment(byte(0)); } },
			{ "SetVerticalAlignment", [&] { gc->SetVerticalAlignment(byte(0)); } },
			{ "SetAlignments", [&] { gc->SetAlignments(byte(0), byte(1)); } },
			{ "GetAlignments", [&] { uint8_t h = 0, v = 0; gc->GetAlignments(h, v); Result({ std::to_string(h), std::to_string(v) }); } },
			{ "SetFont", [&] { gc->SetFont(object(0)); } },
			{ "SetNormalFont", [&] { gc->SetNormalFont(object(0)); } },
			{ "SetBoldFont", [&] { gc->SetBoldFont(object(0)); } },
			{ "SetFonts", [&] { gc->SetFonts(object(0), object(1)); } },
			{ "SetTextVSpacing", [&] { gc->SetTextVSpacing(f(0)); } },
			{ "GetTextVSpacing", [&] { Result({ Number(gc->GetTextVSpacing()) }); } },
			{ "SetClipRect", [&] { gc->SetClipRect(f(0), f(1), f(2), f(3)); } },
			{ "PushClipRect", [&] { gc->PushClipRect(f(0), f(1), f(2), f(3)); } },
			{ "PopClipRect", [&] { gc->PopClipRect(); } },
			{ "DrawTexture", [&] { gc->DrawTexture(f(0), f(1), f(2), f(3), f(4), f(5), object(6)); } },
			{ "DrawPattern", [&] { gc->DrawPattern(f(0), f(1), f(2), f(3), f(4), f(5), object(6)); } },
			{ "DrawStretchedTexture", [&] { gc->DrawStretchedTexture(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), object(8)); } },
			{ "DrawIcon", [&] { gc->DrawIcon(f(0), f(1), object(2)); } },
			{ "DrawBox", [&] { gc->DrawBox(f(0), f(1), f(2), f(3), f(4), f(5), f(6), object(7)); } },
			{ "DrawBorders", [&] {
				 // The operation takes 17 arguments: eight numbers at positions 0 to 7, then nine
				 // objects at 8 to 16 in the order the array is passed on. None keeps its place as
				 // a null entry.
				 UObject* const nine[9] = { object(8), object(9), object(10), object(11), object(12), object(13), object(14), object(15), object(16) };
				 gc->DrawBorders(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), nine);
			 } },
			{ "ClearZ", [&] { gc->ClearZ(); } },
			{ "DrawText", [&] { need(5); gc->DrawText(f(0), f(1), f(2), f(3), a[4]); } },
			{ "GetTextExtent", [&] {
				 need(2);
				 // The first argument is the number passed in, the second the text to measure; w
				 // and h receive the extent and are printed.
				 float w = 0.0f, h = 0.0f;
				 gc->GetTextExtent(f(0), w, h, a[1]);
				 Result({ Number(w), Number(h) });
			 } },
			{ "GetFontHeight", [&] { Result({ Number(gc->GetFontHeight()) }); } },
			{ "PushGC", [&] { Result({ std::to_string(gc->PushGC()) }); } },
			{ "PopGC", [&] { gc->PopGC(); } },
		};
		auto found = operations.find(op);
		if (found == operations.end())
			ProbeUsageError("ext-run: no gc operation " + op);
		found->second();
	}

	void ExtRun::OpenDesktopWindow(int width, int height)
	{
		// The headless window goes first: it holds the fake display backend the desktop one replaces.
		Eng->SetWindow(nullptr);
		// The pointer led to the window just released, so it is cleared at once; from here on
		// "hold" and the clipboard commands are refused.
		Keys = nullptr;
		Desktop = std::make_unique<ProbeDesktopWindow>();
		// The client settings are written before OpenWindow, so the window mode and the requested
		// size are already there when the window is opened.
		Eng->Objects.Client->StartupFullscreen = false;
		Eng->Objects.Client->WindowedViewportX = width;
		Eng->Objects.Client->WindowedViewportY = height;
		Eng->OpenWindow();
		// The renderer is built on the device of the open window, so this can only come after
		// OpenWindow.
		Eng->SetRender(std::make_unique<RenderSubsystem>(Eng->Window()->GetRenderDevice()));
		// The viewport takes the size the window really has, which may differ from the one asked
		// for. The clip rectangle below follows from it, so that drawing is cut at the true edges.
		Eng->Objects.Viewport->SizeX = Eng->Window()->GetPixelWidth();
		Eng->Objects.Viewport->SizeY = Eng->Window()->GetPixelHeight();
		if (Eng->Extension.GC)
			Eng->Extension.GC->SetClipRect(0.0f, 0.0f, float(Eng->Objects.Viewport->SizeX), float(Eng->Objects.Viewport->SizeY));
	}

	void ExtRun::DrawDesktopFrame()
	{
		RenderSubsystem& render = *Eng->Render();
		RenderDevice* device = Eng->Window()->GetRenderDevice();
		// The tree is drawn through the scene renderer just for this frame. Window drawing has to
		// happen between Lock and Unlock, and the recorder goes back in at the end.
		WindowSystem::SetWindowRenderer(&render.WindowDrawing);
		device->Lock(vec4(0.5f, 0.5f, 0.5f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f), nullptr, nullptr);
		render.SetupCanvas();
		render.WindowDrawing.SetCanvasSceneFrame();
		WindowDrawing::PrepareWindows();
		WindowDrawing::DrawWindows();
		device->Unlock(true);
		WindowSystem::SetWindowRenderer(&Recorder);
	}

	void ExtRun::Picture(const std::string& path)
	{
		// With a desktop window the picture is a fresh frame of the window tree; without one it is
		// made from the recorded gc commands, and the window tree is not drawn.
		if (Desktop)
		{
			DrawDesktopFrame();
			Desktop->SavePicture(*Eng, path);
			std::cout << "picture " << path << "\n";
			return;
		}
		// The drawing commands so far, replayed onto a software canvas of the viewport's size.
		CanvasWindowRenderer canvas(std::max(1, Eng->Objects.Viewport->SizeX), std::max(1, Eng->Objects.Viewport->SizeY));
		// The canvas is a local object, so the global renderer must point back at the recorder
		// before this method ends. Its size is at least 1 by 1, even for a viewport of size zero.
		WindowSystem::SetWindowRenderer(&canvas);
		UGC* gc = Eng->Extension.GC;
		// The replay runs the clip commands again, pushes and pops included, so the clip rectangle
		// and the stack are saved and put back. Without this, commands after the picture would
		// draw under a different clip.
		GCClipRect clip = gc->ClipRect;
		std::vector<GCClipRect> stack = gc->ClipStack;
		// A recorded line still starts with the word gc, so the operation is at index 1 and its
		// arguments begin at index 2.
		for (const std::vector<std::string>& words : Drawing)
			CallGC(words[1], std::vector<std::string>(words.begin() + 2, words.end()));
		gc->ClipRect = clip;
		gc->ClipStack = stack;
		WindowSystem::SetWindowRenderer(&Recorder);
		canvas.WritePPM(path);
		std::cout << "picture " << path << "\n";
	}

	// Runs one script line. The words must not be empty, which the reading loop in ExtRunCommand
	// ensures by skipping blank lines.
	void ExtRun::Run(const std::vector<std::string>& words)
	{
		const std::string& command = words[0];
		// The count leaves out the command word itself: need(2) asks for at least three words. The
		// branches index into the words on the strength of this check.
		auto need = [&](size_t count) {
			if (words.size() < count + 1)
				ProbeUsageError("ext-run: " + command + " needs " + std::to_string(count) + " arguments");
		};
		if (command == "viewport")
		{
			need(2);
			// The clip rectangle is reset to the whole new viewport, so a clip set earlier with
			// "gc" does not outlast a change of size.
			Eng->Objects.Viewport->SizeX = std::stoi(words[1]);
			Eng->Objects.Viewport->SizeY = std::stoi(words[2]);
			if (Eng->Extension.GC)
				Eng->Extension.GC->SetClipRect(0.0f, 0.0f, float(Eng->Objects.Viewport->SizeX), float(Eng->Objects.Viewport->SizeY));
		}
		else if (command == "texture")
		{
			need(3);
			Resources[words[1]] = MakeWindowTestTexture(words[1], std::stoi(words[2]), std::stoi(words[3]));
		}
		else if (command == "font")
		{
			need(1);
			Resources[words[1]] = MakeWindowTestFont(words[1]);
		}
		else if (command == "origin")
		{
			need(2);
			Eng->Extension.GC->DrawOffsetX = Float(words[1]);
			Eng->Extension.GC->DrawOffsetY = Float(words[2]);
		}
		else if (command == "gc")
		{
			need(1);
			// The operation runs before it is recorded, so a line refused with a usage error is
			// not added to the replay. need(1) makes the start of the argument range valid even
			// when there are no arguments.
			CallGC(words[1], std::vector<std::string>(words.begin() + 2, words.end()));
			Drawing.push_back(words);
		}
		else if (command == "window")
		{
			need(2);
			OpenDesktopWindow(std::stoi(words[1]), std::stoi(words[2]));
		}
		else if (command == "picture")
		{
			need(1);
			Picture(words[1]);
		}
		else if (command == "root")
		{
			need(1);
			// The root class is the third word if given, else the Root entry of the System
			// configuration, and Extension.RootWindow as the default for that lookup.
			std::string cls = words.size() > 2 ? words[2]
				: Eng->Packages()->Config().GetIniValue(NameString("System"), NameString("Engine.Engine"), NameString("Root"), "Extension.RootWindow");
			// Creating the window can already raise traced events. The pending name lets them
			// print the script's name, and it is cleared again before the window goes into the
			// map.
			PendingName = words[1];
			URootWindow* root = URootWindow::Create(Class(cls), nullptr);
			PendingName.clear();
			Windows[words[1]] = root;
		}
		else if (command == "new")
		{
			need(3);
			// The order is name, class, parent. The parent is looked up before anything is
			// created, so an unknown parent leaves no half-made window behind.
			UWindow* parent = Window(words[3]);
			bool hidden = words.size() > 4 && words[4] == "hidden";
			PendingName = words[1];
			UWindow* window = parent->NewChild(Class(words[2]), !hidden);
			PendingName.clear();
			Windows[words[1]] = window;
		}
		else if (command == "call")
		{
			need(2);
			// With just a target and a native, the range starts at the end of the words and gives
			// an empty argument list.
			std::vector<std::string> args(words.begin() + 3, words.end());
			// The choice is made by name: a name in Objects goes to CallObject, any other must be
			// a window.
			if (Objects.count(words[1]))
				CallObject(Objects[words[1]], words[2], args);
			else
				Call(Window(words[1]), words[2], args);
		}
		else if (command == "object")
		{
			need(2);
			::Package* transient = Eng->Packages()->GetPackage(NameString("Transient"));
			UClass* cls = nullptr;
			// The prefixes are tried in this order and the first class found is kept. A name with
			// a dot is tried only as written, because adding a prefix would not give a valid class
			// path.
			for (std::string prefix : { "", "Extension.", "DeusEx." })
			{
				if (!cls && (prefix.empty() || words[2].find('.') == std::string::npos))
					cls = Eng->Packages()->FindClass(NameString(prefix + words[2]));
			}
			if (!cls)
				ProbeUsageError("no class " + words[2]);
			// The object is made in the Transient package under its script name, which is also the
			// key by which later commands find it.
			Objects[words[1]] = transient->NewObject(NameString(words[1]), cls, ObjectFlags::Transient, true);
		}
		else if (command == "alias")
		{
			need(3);
			// Gives a script name to an object held in a property of another one. The owner may
			// itself be an alias, so a script can walk from object to object in several steps.
			UObject* owner = Named(words[2]);
			UProperty* property = owner->Class ? owner->Class->FindLayoutProperty(NameString(words[3])) : nullptr;
			// This check has to come before the read below, which takes the bytes at the
			// property's offset as an object pointer; a property of another type would give a
			// meaningless address.
			if (!UObject::TryCast<UObjectProperty>(property))
				ProbeUsageError("alias: " + words[2] + " has no object property " + words[3]);
			PropertyDataOffset offset;
			offset.DataOffset = property->DataOffset;
			UObject* held = owner->Value<UObject*>(offset);
			if (!held)
				ProbeUsageError("alias: " + words[2] + "." + words[3] + " is None");
			// Windows and other objects go to separate maps because "call" and commands such as
			// "set" and "print" treat them differently.
			if (UWindow* window = UObject::TryCast<UWindow>(held))
				Windows[words[1]] = window;
			else
				Objects[words[1]] = held;
		}
		else if (command == "get")
		{
			need(2);
			// Reads from windows and from other objects alike, whereas "set" below accepts windows
			// only.
			std::cout << "value " << Named(words[1])->GetPropertyAsString(NameString(words[2])) << "\n";
		}
		else if (command == "set")
		{
			need(3);
			Window(words[1])->SetPropertyFromString(NameString(words[2]), words[3]);
		}
		else if (command == "answer")
		{
			need(3);
			// A second answer for the same window and event replaces the first. It stays in force
			// for later events too, as nothing removes it after use.
			Answers[{ Window(words[1]), words[2] }] = Bool(words[3]);
		}
		else if (command == "hold")
		{
			need(2);
			// Any word but on releases the key. This only changes what GetKeyState reports; it
			// sends no key event to the windows.
			if (words[2] == "on")
				HeadlessKeys().Held.insert(std::stoi(words[1]));
			else
				HeadlessKeys().Held.erase(std::stoi(words[1]));
		}
		else if (command == "key" || command == "button" || command == "text" || command == "wheel" || command == "delta")
		{
			need(1);
			// Input goes to the root window, which passes it on, so a script must have made a root
			// first. The printed line shows whether the input was consumed.
			URootWindow* root = Root();
			bool consumed = false;
			if (command == "key")
			{
				// The first check asked for one argument, enough for "text" and "wheel"; the other
				// kinds need two. For "key" and "button" any first word but down means up.
				need(2);
				consumed = words[1] == "down" ? root->HandleKeyDown(std::stoi(words[2])) : root->HandleKeyUp(std::stoi(words[2]));
			}
			else if (command == "button")
			{
				need(2);
				int key = std::stoi(words[2]);
				// The position is passed as 0, 0; a script sets the mouse position beforehand with
				// "move".
				consumed = words[1] == "down" ? root->HandleMouseButtonDown(0, 0, key) : root->HandleMouseButtonUp(0, 0, key);
			}
			else if (command == "text")
				consumed = root->HandleTextInput(words[1]);
			else if (command == "wheel")
				consumed = root->HandleMouseWheel(0, 0, std::stoi(words[1]));
			else
			{
				need(2);
				consumed = root->HandleMouseDelta(std::stoi(words[1]), std::stoi(words[2]));
			}
			std::cout << "consumed " << BoolText(consumed) << "\n";
		}
		else if (command == "move")
		{
			need(2);
			Root()->MoveMouse(Float(words[1]), Float(words[2]));
		}
		else if (command == "frame")
		{
			// The windows are prepared and then drawn, in the same order as for a desktop frame,
			// but through the recorder, so the drawing calls come out as text lines.
			WindowDrawing::PrepareWindows();
			WindowDrawing::DrawWindows();
		}
		else if (command == "clipboard")
		{
			need(1);
			HeadlessKeys().SetClipboardText(words[1]);
		}
		else if (command == "print-clipboard")
		{
			std::cout << "clipboard " << HeadlessKeys().GetClipboardText() << "\n";
		}
		else if (command == "debug")
		{
			need(1);
			Eng->Extension.WindowDebug = words[1] == "on";
		}
		else if (command == "tick")
		{
			need(1);
			// The argument is the time step handed to the window tree; no time passes between
			// script lines unless the script asks for it, so timers advance by the same amount on
			// every run.
			Root()->Tick(Float(words[1]));
		}
		else if (command == "layout")
		{
			Root()->ConfigureTree();
		}
		else if (command == "print")
		{
			need(1);
			UWindow* w = Window(words[1]);
			// Position is absolute while the size is the window's own. Log windows and computer
			// windows add a further line, chosen by the casts below.
			std::cout << "window " << words[1] << " x " << Number(w->AbsoluteX) << " y " << Number(w->AbsoluteY) << " w " << Number(w->Width())
					  << " h " << Number(w->Height()) << "\n";
			if (UTextLogWindow* log = UObject::TryCast<UTextLogWindow>(w))
				std::cout << "lines " << log->LogLines.size() << "\n";
			if (UComputerWindow* computer = UObject::TryCast<UComputerWindow>(w))
			{
				std::string buffer;
				// Read as unsigned, so a byte above 127 is not turned into a negative number: the
				// byte 0xE9 prints as \xe9. Codes 32 to 126 print as they are, and a line feed as
				// \x0a.
				for (unsigned char c : computer->ScreenText)
				{
					char hex[8];
					std::snprintf(hex, sizeof(hex), "\\x%02x", c);
					buffer += c >= 32 && c <= 126 ? std::string(1, char(c)) : std::string(hex);
				}
				std::cout << "buffer \"" << buffer << "\"\n";
			}
		}
		else
		{
			ProbeUsageError("ext-run: unknown command " + command);
		}
	}

	// Runs a script of window operations on the engine of the fixture's Deus Ex game or of a game folder.
	int ExtRunCommand(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: ext-run FILE [--root DIR --game NAME --engine V --build V]";
		if (args.empty())
			ProbeUsageError(usage);
		std::ifstream file(args[0]);
		if (!file)
			ProbeUsageError("ext-run: cannot read " + args[0]);

		std::vector<std::string> rest;
		GameLaunchInfo info;
		// Declared before the session, and so destroyed after it: the engine can still use the
		// generated game folder and the home scope while it shuts down.
		std::unique_ptr<MiniGame> fixture;
		HomeScope home;
		if (args.size() > 1)
		{
			// Options are read from index 1, after the script file. A missing root folder or a
			// word left over in rest is refused, so a mistyped option does not pass unnoticed.
			info = ParseGameOptions(args, 1, args.size(), rest, usage);
			if (info.RootFolderText.empty() || !rest.empty())
				ProbeUsageError(usage);
		}
		else
		{
			fixture = std::make_unique<MiniGame>(MiniGameOptions{ "DeusEx", 500, 1112 });
			// The test package is written before the engine is built, so its classes and data are
			// on disk when the engine starts on this folder.
			WriteWindowTestPackage(*fixture);
			info = fixture->Info;
		}
		// Log lines go to stderr and keep stdout for the script's own output. The callback is set
		// before the engine is made, so messages from its start are caught as well.
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
		ExtRun run(std::make_unique<Engine>(info));
		std::string line;
		while (std::getline(file, line))
		{
			std::vector<std::string> words = SplitLine(line);
			// A comment is a line whose first word starts with #. Further along a line the
			// character is ordinary text, so a remark cannot follow a command.
			if (words.empty() || words[0][0] == '#')
				continue;
			run.Run(words);
		}
		std::cout.flush();
		return 0;
	}
}

// Offers the script runner to the probe's command table as the command's name, its help text and
// the function to call, which gets the arguments with the script file first.
ProbeCommands GetExtensionProbeCommands()
{
	return {
		{ "ext-run", "FILE [--root DIR --game NAME --engine V --build V]: runs a script of Deus Ex window operations", ExtRunCommand },
	};
}
