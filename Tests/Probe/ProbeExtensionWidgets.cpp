/*
 * Runs one named native on a widget, taking its arguments as text and reporting what it returns as
 * text. There is one table per window class, mapping native names to small handlers. A handler
 * reads its arguments through a Call, invokes the C++ method and hands the outcome back through
 * the session's Result. The entry point builds the Call and tries the tables in turn; a table
 * applies when the widget casts to its class and it holds the name. A false return therefore means
 * that no table matched, while wrong arguments are reported as usage errors or as exceptions from
 * the number parsing.
 */
#include "ProbeExtensionWidgets.h"

#include "Probe.h"

#include "UObject/Extension/UListWindow.h"
#include "UObject/Extension/UScaleWindow.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/UWindow.h"

#include <cstdio>
#include <map>
#include <optional>

namespace
{
	using Args = std::vector<std::string>;

	// Formats with %g, so results carry six significant digits and no trailing zeros: 0.5 gives
	// "0.5", 2.0 gives "2" and 1234567 gives "1.23457e+06".
	std::string Number(float value)
	{
		// The longest %g output of a float is about a dozen characters, such as "-1.17549e-38", so
		// the buffer has ample room and snprintf bounds the write anyway.
		char text[64];
		std::snprintf(text, sizeof(text), "%g", value);
		return text;
	}

	// The argument readers and result writers of one call.
	struct Call
	{
		// All three members are references to the caller's objects, so a Call must not outlive the
		// native it was built for. A handler should not store it or capture it for later.
		const std::string& Native;
		const Args& A;
		const ExtRunSession& S;

		// Takes a count, not an index. The readers therefore pass i + 1: reading argument 2 needs
		// three arguments, and the message says three.
		void Need(size_t count) const
		{
			if (A.size() < count)
				ProbeUsageError("call " + Native + " needs " + std::to_string(count) + " arguments");
		}
		// std::stoi throws std::invalid_argument on text with no leading number and
		// std::out_of_range on one too large. It stops at the first character that does not fit,
		// so "12abc" reads as 12.
		int32_t Int(size_t i) const { Need(i + 1); return std::stoi(A[i]); }
		float Float(size_t i) const { Need(i + 1); return std::stof(A[i]); }
		// The cast keeps the low eight bits, so 256 becomes 0 and -1 becomes 255 without an error.
		uint8_t Byte(size_t i) const { return uint8_t(Int(i)); }
		// The comparison is exact: "true" and "1" are true, and everything else, "True" and "yes"
		// included, reads as false instead of failing.
		bool Bool(size_t i) const { Need(i + 1); return A[i] == "true" || A[i] == "1"; }
		const std::string& Text(size_t i) const { Need(i + 1); return A[i]; }
		// The session turns the probe name into the object, so a handler never sees how objects
		// are named or stored. "None" arrives as a null pointer.
		UObject* Object(size_t i) const { Need(i + 1); return S.Object(A[i]); }
		// Uses four arguments starting at i, one per colour component, each cut to a byte as in
		// Byte. ColorAt(0) reads arguments 0 to 3, so a following argument would start at 4.
		Color ColorAt(size_t i) const { return Color(Byte(i), Byte(i + 1), Byte(i + 2), Byte(i + 3)); }
		// Only an argument missing from the end counts as not given. To pass a later optional
		// argument the earlier ones must be written out too, and an empty string counts as given
		// and makes the number parsing throw.
		std::optional<int32_t> OptInt(size_t i) const { return A.size() > i ? std::optional<int32_t>(Int(i)) : std::nullopt; }
		std::optional<float> OptFloat(size_t i) const { return A.size() > i ? std::optional<float>(Float(i)) : std::nullopt; }
		std::optional<bool> OptBool(size_t i) const { return A.size() > i ? std::optional<bool>(Bool(i)) : std::nullopt; }
		// Keeps two cases apart that a plain pointer would merge: a missing argument is an empty
		// optional, while "None" is an optional that holds a null pointer.
		std::optional<UObject*> OptObject(size_t i) const { return A.size() > i ? std::optional<UObject*>(Object(i)) : std::nullopt; }

		// The overloads below turn their value into text and end here, so a single result is
		// passed to the session as a list of one.
		void Result(const std::string& value) const { S.Result({ value }); }
		void Result(int32_t value) const { Result(std::to_string(value)); }
		// The std::string wrapper matters. A bare string literal would convert to bool before it
		// converts to std::string, so the overload would pick itself again and never end.
		void Result(bool value) const { Result(std::string(value ? "true" : "false")); }
		void Result(float value) const { Result(Number(value)); }
		// Reports the object by the name the session prints for it, the counterpart of reading an
		// object argument by name.
		void Result(UObject* object) const { Result(S.NameOf(object)); }
	};

	// The handlers take T by reference because Run has already done the cast and the null check.
	// Names are matched exactly, letter case included.
	template<typename T>
	using Table = std::map<std::string, std::function<void(T&, const Call&)>>;

	// Here, as in the other table functions, the table is a function-local static: built on the
	// first call, kept for the life of the process and returned by reference without copying.
	const Table<UListWindow>& ListNatives()
	{
		// A handler reports a result only where it calls Result, so natives such as DeleteRow run
		// without producing one. Optional parameters pass through as optionals, leaving the
		// default to the widget: "3" for SelectRow gives row 3 and an empty optional, "3 true"
		// gives row 3 and true.
		static const Table<UListWindow> table = {
			{ "AddRow", [](UListWindow& l, const Call& c) { c.Result(l.AddRow(c.Text(0), c.OptInt(1))); } },
			{ "ModifyRow", [](UListWindow& l, const Call& c) { l.ModifyRow(c.Int(0), c.Text(1)); } },
			{ "DeleteRow", [](UListWindow& l, const Call& c) { l.DeleteRow(c.Int(0)); } },
			{ "DeleteAllRows", [](UListWindow& l, const Call&) { l.DeleteAllRows(); } },
			{ "GetNumRows", [](UListWindow& l, const Call& c) { c.Result(l.GetNumRows()); } },
			{ "RowIdToIndex", [](UListWindow& l, const Call& c) { c.Result(l.RowIdToIndex(c.Int(0))); } },
			{ "IndexToRowId", [](UListWindow& l, const Call& c) { c.Result(l.IndexToRowId(c.Int(0))); } },
			{ "SetField", [](UListWindow& l, const Call& c) { l.SetField(c.Int(0), c.Int(1), c.Text(2)); } },
			{ "SetFieldValue", [](UListWindow& l, const Call& c) { l.SetFieldValue(c.Int(0), c.Int(1), c.Float(2)); } },
			{ "GetField", [](UListWindow& l, const Call& c) { c.Result(l.GetField(c.Int(0), c.Int(1))); } },
			{ "GetFieldValue", [](UListWindow& l, const Call& c) { c.Result(l.GetFieldValue(c.Int(0), c.Int(1))); } },
			{ "SelectRow", [](UListWindow& l, const Call& c) { l.SelectRow(c.Int(0), c.OptBool(1)); } },
			{ "SetRow", [](UListWindow& l, const Call& c) { l.SetRow(c.Int(0), c.OptBool(1), c.OptBool(2), c.OptBool(3)); } },
			{ "IsRowSelected", [](UListWindow& l, const Call& c) { c.Result(l.IsRowSelected(c.Int(0))); } },
			{ "GetSelectedRow", [](UListWindow& l, const Call& c) { c.Result(l.GetSelectedRow()); } },
			{ "GetNumSelectedRows", [](UListWindow& l, const Call& c) { c.Result(l.GetNumSelectedRows()); } },
			{ "SetFocusRow", [](UListWindow& l, const Call& c) { l.SetFocusRow(c.Int(0)); } },
			{ "GetFocusRow", [](UListWindow& l, const Call& c) { c.Result(l.GetFocusRow()); } },
			{ "SetNumColumns", [](UListWindow& l, const Call& c) { l.SetNumColumns(c.Int(0)); } },
			{ "GetNumColumns", [](UListWindow& l, const Call& c) { c.Result(l.GetNumColumns()); } },
			{ "SetColumnWidth", [](UListWindow& l, const Call& c) { l.SetColumnWidth(c.Int(0), c.Float(1)); } },
			{ "GetColumnWidth", [](UListWindow& l, const Call& c) { c.Result(l.GetColumnWidth(c.Int(0))); } },
			{ "SetColumnAlignment", [](UListWindow& l, const Call& c) { l.SetColumnAlignment(c.Int(0), c.Byte(1)); } },
			{ "SetColumnFont", [](UListWindow& l, const Call& c) { l.SetColumnFont(c.Int(0), c.Object(1)); } },
			{ "HideColumn", [](UListWindow& l, const Call& c) { l.HideColumn(c.Int(0), c.OptBool(1)); } },
			{ "EnableAutoExpandColumns", [](UListWindow& l, const Call& c) { l.EnableAutoExpandColumns(c.OptBool(0)); } },
			{ "SetFieldMargins", [](UListWindow& l, const Call& c) { l.SetFieldMargins(c.Float(0), c.Float(1)); } },
			{ "SetFocusColor", [](UListWindow& l, const Call& c) { l.SetFocusColor(c.ColorAt(0)); } },
			{ "SetHighlightColor", [](UListWindow& l, const Call& c) { l.SetHighlightColor(c.ColorAt(0)); } },
			{ "SetHighlightTextColor", [](UListWindow& l, const Call& c) { l.SetHighlightTextColor(c.ColorAt(0)); } },
			{ "SetFocusTexture", [](UListWindow& l, const Call& c) { l.SetFocusTexture(c.Object(0)); } },
			{ "SetHighlightTexture", [](UListWindow& l, const Call& c) { l.SetHighlightTexture(c.Object(0)); } },
			{ "SetFocusThickness", [](UListWindow& l, const Call& c) { l.SetFocusThickness(c.Float(0)); } },
		};
		return table;
	}

	const Table<UScaleWindow>& ScaleNatives()
	{
		static const Table<UScaleWindow> table = {
			{ "SetValueRange", [](UScaleWindow& s, const Call& c) { s.SetValueRange(c.Float(0), c.Float(1)); } },
			{ "GetValues", [](UScaleWindow& s, const Call& c) {
				 // GetValues answers through two output parameters. They start at zero so that
				 // defined numbers are printed even if the widget leaves them alone.
				 float from = 0.0f, to = 0.0f;
				 s.GetValues(from, to);
				 // Calls the session directly, because the Result helpers take one value and both
				 // ends of the range belong in the same result.
				 c.S.Result({ Number(from), Number(to) });
			 } },
			{ "SetValue", [](UScaleWindow& s, const Call& c) { s.SetValue(c.Float(0)); } },
			{ "GetValue", [](UScaleWindow& s, const Call& c) { c.Result(s.GetValue()); } },
			{ "SetTickPosition", [](UScaleWindow& s, const Call& c) { s.SetTickPosition(c.Int(0)); } },
			{ "GetTickPosition", [](UScaleWindow& s, const Call& c) { c.Result(s.GetTickPosition()); } },
			{ "MoveThumb", [](UScaleWindow& s, const Call& c) { s.MoveThumb(c.Byte(0)); } },
			{ "SetNumTicks", [](UScaleWindow& s, const Call& c) { s.SetNumTicks(c.Int(0)); } },
			{ "GetNumTicks", [](UScaleWindow& s, const Call& c) { c.Result(s.GetNumTicks()); } },
			{ "SetEnumeration", [](UScaleWindow& s, const Call& c) { s.SetEnumeration(c.Int(0), c.Text(1)); } },
			{ "ClearAllEnumerations", [](UScaleWindow& s, const Call&) { s.ClearAllEnumerations(); } },
			{ "GetValueString", [](UScaleWindow& s, const Call& c) { c.Result(s.GetValueString()); } },
			{ "SetThumbSpan", [](UScaleWindow& s, const Call& c) { s.SetThumbSpan(c.OptInt(0)); } },
			{ "GetThumbSpan", [](UScaleWindow& s, const Call& c) { c.Result(s.GetThumbSpan()); } },
			{ "SetThumbTexture", [](UScaleWindow& s, const Call& c) { s.SetThumbTexture(c.Object(0), c.OptFloat(1), c.OptFloat(2)); } },
			{ "SetThumbCaps", [](UScaleWindow& s, const Call& c) {
				 // The two cap textures are required, though "None" may stand for either; the four
				 // numbers after them may be left off from the end.
				 s.SetThumbCaps(c.Object(0), c.Object(1), c.OptFloat(2), c.OptFloat(3), c.OptFloat(4), c.OptFloat(5));
			 } },
			{ "SetScaleTexture", [](UScaleWindow& s, const Call& c) {
				 s.SetScaleTexture(c.Object(0), c.OptFloat(1), c.OptFloat(2), c.OptFloat(3), c.OptFloat(4));
			 } },
			{ "SetScaleOrientation", [](UScaleWindow& s, const Call& c) { s.SetScaleOrientation(c.Byte(0)); } },
			{ "SetScaleSounds", [](UScaleWindow& s, const Call& c) { s.SetScaleSounds(c.OptObject(0), c.OptObject(1), c.OptObject(2)); } },
			{ "PlayScaleSound", [](UScaleWindow& s, const Call& c) { s.PlayScaleSound(c.Object(0), c.OptFloat(1), c.OptFloat(2)); } },
		};
		return table;
	}

	// These arguments name other widgets, so the scale, the value field and the buttons must
	// already be known to the session when the call is made.
	const Table<UScaleManagerWindow>& ScaleManagerNatives()
	{
		static const Table<UScaleManagerWindow> table = {
			{ "SetScale", [](UScaleManagerWindow& m, const Call& c) { m.SetScale(c.Object(0)); } },
			{ "SetValueField", [](UScaleManagerWindow& m, const Call& c) { m.SetValueField(c.Object(0)); } },
			{ "SetScaleButtons", [](UScaleManagerWindow& m, const Call& c) { m.SetScaleButtons(c.Object(0), c.Object(1)); } },
		};
		return table;
	}

	const Table<UClipWindow>& ClipNatives()
	{
		static const Table<UClipWindow> table = {
			{ "SetChildPosition", [](UClipWindow& w, const Call& c) { w.SetChildPosition(c.Int(0), c.Int(1)); } },
			{ "GetChildPosition", [](UClipWindow& w, const Call& c) {
				 // The same pattern as GetValues of the scale: two output parameters, preset to
				 // zero and reported together as x, then y.
				 int32_t x = 0, y = 0;
				 w.GetChildPosition(x, y);
				 c.S.Result({ std::to_string(x), std::to_string(y) });
			 } },
			{ "ForceChildSize", [](UClipWindow& w, const Call& c) { w.ForceChildSize(c.OptBool(0), c.OptBool(1)); } },
			{ "GetChild", [](UClipWindow& w, const Call& c) { c.Result(static_cast<UObject*>(w.GetChild())); } },
			{ "ResetUnitSize", [](UClipWindow& w, const Call&) { w.ResetUnitSize(); } },
		};
		return table;
	}

	// The toggle is reported as an object name, so the result for no enabled toggle is whatever
	// NameOf prints for null.
	const Table<URadioBoxWindow>& RadioBoxNatives()
	{
		static const Table<URadioBoxWindow> table = {
			{ "GetEnabledToggle", [](URadioBoxWindow& w, const Call& c) { c.Result(static_cast<UObject*>(w.GetEnabledToggle())); } },
		};
		return table;
	}

	// The switches here are read with Bool, not OptBool, so leaving the argument out is a usage
	// error instead of a request for the default.
	const Table<UTileWindow>& TileNatives()
	{
		static const Table<UTileWindow> table = {
			{ "SetOrientation", [](UTileWindow& w, const Call& c) { w.SetOrientation(c.Byte(0)); } },
			{ "SetDirections", [](UTileWindow& w, const Call& c) { w.SetDirections(c.Byte(0), c.Byte(1)); } },
			{ "SetOrder", [](UTileWindow& w, const Call& c) { w.SetOrder(c.Byte(0)); } },
			{ "EnableWrapping", [](UTileWindow& w, const Call& c) { w.EnableWrapping(c.Bool(0)); } },
			{ "SetMargins", [](UTileWindow& w, const Call& c) { w.SetMargins(c.Float(0), c.Float(1)); } },
			{ "SetMinorSpacing", [](UTileWindow& w, const Call& c) { w.SetMinorSpacing(c.Float(0)); } },
			{ "SetMajorSpacing", [](UTileWindow& w, const Call& c) { w.SetMajorSpacing(c.Float(0)); } },
			{ "SetChildAlignments", [](UTileWindow& w, const Call& c) { w.SetChildAlignments(c.Byte(0), c.Byte(1)); } },
			{ "MakeWidthsEqual", [](UTileWindow& w, const Call& c) { w.MakeWidthsEqual(c.Bool(0)); } },
			{ "MakeHeightsEqual", [](UTileWindow& w, const Call& c) { w.MakeHeightsEqual(c.Bool(0)); } },
			{ "FillParent", [](UTileWindow& w, const Call& c) { w.FillParent(c.Bool(0)); } },
		};
		return table;
	}

	// EnableScrolling takes two independent optionals: "true" alone sets the first and leaves the
	// second not given, which is different from "true false".
	const Table<UScrollAreaWindow>& ScrollAreaNatives()
	{
		static const Table<UScrollAreaWindow> table = {
			{ "EnableScrolling", [](UScrollAreaWindow& w, const Call& c) { w.EnableScrolling(c.OptBool(0), c.OptBool(1)); } },
			{ "AutoHideScrollbars", [](UScrollAreaWindow& w, const Call& c) { w.AutoHideScrollbars(c.OptBool(0)); } },
			{ "SetAreaMargins", [](UScrollAreaWindow& w, const Call& c) { w.SetAreaMargins(c.Float(0), c.Float(1)); } },
			{ "SetScrollbarDistance", [](UScrollAreaWindow& w, const Call& c) { w.SetScrollbarDistance(c.Float(0)); } },
		};
		return table;
	}

	// Every argument in this table is optional, so each of these natives can be called with no
	// arguments at all.
	const Table<UViewportWindow>& ViewportNatives()
	{
		static const Table<UViewportWindow> table = {
			{ "EnableViewport", [](UViewportWindow& w, const Call& c) { w.EnableViewport(c.OptBool(0)); } },
			{ "ClearZBuffer", [](UViewportWindow& w, const Call& c) { w.ClearZBuffer(c.OptBool(0)); } },
			{ "SetFOVAngle", [](UViewportWindow& w, const Call& c) { w.SetFOVAngle(c.OptFloat(0)); } },
		};
		return table;
	}

	// A run of optional objects: "-" or a missing argument is not given.
	template<size_t N>
	void Optionals(const Call& c, std::optional<UObject*> (&out)[N])
	{
		// N comes from the array type, so the same code fills five or nine slots. With the
		// arguments A - B, slot 0 holds A, slot 1 is empty, slot 2 holds B and the remaining slots
		// are empty. "None" still counts as a given null, and arguments beyond N are ignored.
		for (size_t i = 0; i < N; i++)
			out[i] = c.A.size() > i && c.A[i] != "-" ? std::optional<UObject*>(c.Object(i)) : std::nullopt;
	}

	// The texture natives need an array of optionals with gaps allowed, so they fill it through
	// Optionals; OptObject could leave out arguments only at the end.
	const Table<UBorderWindow>& BorderNatives()
	{
		static const Table<UBorderWindow> table = {
			{ "SetBorders", [](UBorderWindow& w, const Call& c) { UBorderWindow::OptionalTextures9 t; Optionals(c, t); w.SetBorders(t); } },
			{ "SetBorderMargins", [](UBorderWindow& w, const Call& c) { w.SetBorderMargins(c.OptFloat(0), c.OptFloat(1), c.OptFloat(2), c.OptFloat(3)); } },
			{ "BaseMarginsFromBorder", [](UBorderWindow& w, const Call& c) { w.BaseMarginsFromBorder(c.OptBool(0)); } },
			{ "EnableResizing", [](UBorderWindow& w, const Call& c) { w.EnableResizing(c.OptBool(0)); } },
			{ "SetMoveCursors", [](UBorderWindow& w, const Call& c) { UBorderWindow::OptionalTextures5 t; Optionals(c, t); w.SetMoveCursors(t); } },
		};
		return table;
	}

	// SetTextFont exposes just the font to the caller; its other parameters are fixed at zero,
	// zero and a default Color.
	const Table<UComputerWindow>& ComputerNatives()
	{
		static const Table<UComputerWindow> table = {
			{ "Print", [](UComputerWindow& w, const Call& c) { w.Print(c.Text(0), c.OptBool(1)); } },
			{ "ClearScreen", [](UComputerWindow& w, const Call&) { w.ClearScreen(); } },
			{ "SetTextFont", [](UComputerWindow& w, const Call& c) { w.SetTextFont(c.Object(0), 0, 0, Color()); } },
			{ "SetTextSize", [](UComputerWindow& w, const Call& c) { w.SetTextSize(c.Int(0), c.Int(1)); } },
			{ "ShowTextCursor", [](UComputerWindow& w, const Call& c) { w.ShowTextCursor(c.OptBool(0)); } },
			{ "EnableWordWrap", [](UComputerWindow& w, const Call& c) { w.EnableWordWrap(c.OptBool(0)); } },
			{ "IsPaused", [](UComputerWindow& w, const Call& c) { c.Result(w.IsPaused()); } },
			{ "GetThrottle", [](UComputerWindow& w, const Call& c) { c.Result(w.GetThrottle()); } },
		};
		return table;
	}

	// Returns false both when the widget is not a T and when T's table lacks the name, so the
	// caller can go on to the next table. It reports true once the handler has returned; an
	// exception from the handler passes straight through.
	template<typename T>
	bool Run(UWindow* w, const Table<T>& table, const Call& call)
	{
		T* typed = UObject::TryCast<T>(w);
		if (!typed)
			return false;
		// Uses find and not operator[], which would not compile on a const map and would otherwise
		// add an empty handler for an unknown name.
		auto found = table.find(call.Native);
		if (found == table.end())
			return false;
		found->second(*typed, call);
		return true;
	}
}

// The || chain stops at the first table that runs the native, so it is called at most once. For
// "GetValue" on a scale window the list cast fails, the scale table finds the name, and the rest
// are not tried. If a widget casts to several of these classes, the earlier table wins for a name
// they share, so the order matters. A new table must be added to this chain to take effect.
bool CallListScaleClipNative(UWindow* w, const std::string& native, const std::vector<std::string>& args, const ExtRunSession& session)
{
	// Initialised by position, so the values must follow the declaration order of Call: name,
	// arguments, session.
	Call call{ native, args, session };
	return Run(w, ListNatives(), call) || Run(w, ScaleNatives(), call) || Run(w, ScaleManagerNatives(), call) ||
		Run(w, ClipNatives(), call) || Run(w, RadioBoxNatives(), call) || Run(w, TileNatives(), call) || Run(w, ScrollAreaNatives(), call) ||
		Run(w, ViewportNatives(), call) || Run(w, BorderNatives(), call) || Run(w, ComputerNatives(), call);
}
