#include "VeltrinWidgets/Window/X11Connection.h"
#include "VeltrinWidgets/Window/X11DisplayWindow.h"

#include <X11/Xatom.h>

#include <chrono>

// The CLIPBOARD and PRIMARY selections of X11DisplayWindow. Text is offered and read as UTF8_STRING
// first, with STRING for older clients.

namespace
{
	struct WholeProperty
	{
		Atom Type = None;
		int Format = 0;
		unsigned long Count = 0;
		std::vector<unsigned char> Data; // format-32 items each in a long, as Xlib delivers them
	};

	// The property read in one request sized by a first empty one, capped at maxLongs 32-bit units.
	WholeProperty ReadWholeProperty(Display* display, Window window, Atom property, long maxLongs)
	{
		WholeProperty result;
		Atom type = None;
		int format = 0;
		unsigned long count = 0, after = 0;
		unsigned char* data = nullptr;
		if (XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data) != Success)
			return result;
		if (data)
			XFree(data);
		long length = std::min(long((after + 3) / 4), maxLongs);
		data = nullptr;
		if (XGetWindowProperty(display, window, property, 0, length, False, AnyPropertyType, &type, &format, &count, &after, &data) != Success)
			return result;
		result.Type = type;
		result.Format = format;
		result.Count = count;
		if (data)
		{
			size_t itemSize = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
			result.Data.assign(data, data + count * itemSize);
			XFree(data);
		}
		return result;
	}

	// Pairs of a MULTIPLE request beyond this many are not answered; a requestor cannot make us read
	// without end.
	const long MaxMultipleAtoms = 1024;
	// Selection texts above this size would need the incremental transfer; they are cut.
	const long MaxSelectionLongs = 16 * 1024 * 1024;
}

void X11DisplayWindow::SetClipboardText(const std::string& text)
{
	Atom clipboard = Connection->InternAtom("CLIPBOARD");
	SelectionText[XA_PRIMARY] = text;
	SelectionText[clipboard] = text;
	if (clipboard == None)
		return;
	XSetSelectionOwner(Display, XA_PRIMARY, WindowId, CurrentTime);
	XSetSelectionOwner(Display, clipboard, WindowId, CurrentTime);
	XFlush(Display);
}

void X11DisplayWindow::OnSelectionRequest(XSelectionRequestEvent& request)
{
	if (request.requestor == WindowId)
		return;

	Atom multiple = Connection->GetAtom("MULTIPLE");
	if (multiple != None && request.target == multiple)
	{
		WholeProperty pairs = ReadWholeProperty(Display, request.requestor, request.property, MaxMultipleAtoms);
		if (pairs.Format != 32 || pairs.Count < 2)
			return;
		const long* atoms = reinterpret_cast<const long*>(pairs.Data.data());
		for (unsigned long i = 0; i + 1 < pairs.Count; i += 2)
			AnswerSelection(request, Atom(atoms[i]), Atom(atoms[i + 1]));
		return;
	}
	AnswerSelection(request, request.target, request.property);
}

bool X11DisplayWindow::AnswerSelection(const XSelectionRequestEvent& request, Atom target, Atom property)
{
	Atom targets = Connection->GetAtom("TARGETS");
	Atom utf8 = Connection->GetAtom("UTF8_STRING");
	auto it = SelectionText.find(request.selection);
	const std::string text = it != SelectionText.end() ? it->second : std::string();

	XEvent notify = {};
	notify.xselection.type = SelectionNotify;
	notify.xselection.requestor = request.requestor;
	notify.xselection.selection = request.selection;
	notify.xselection.target = request.target;
	notify.xselection.time = request.time;
	notify.xselection.property = property;
	bool answered = true;
	if (property == None)
	{
		answered = false;
	}
	else if (targets != None && target == targets)
	{
		std::vector<Atom> offered;
		if (utf8 != None)
			offered.push_back(utf8);
		offered.push_back(XA_STRING);
		XChangeProperty(Display, request.requestor, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(offered.data()), int(offered.size()));
	}
	else if (target == XA_STRING || (utf8 != None && target == utf8))
	{
		XChangeProperty(Display, request.requestor, property, target, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
	}
	else
	{
		answered = false;
	}
	if (!answered)
		notify.xselection.property = None;
	XSendEvent(Display, request.requestor, False, 0, &notify);
	XFlush(Display);
	return answered;
}

std::string X11DisplayWindow::ReadSelection(Atom selection, Atom target, bool& refused)
{
	refused = true;
	Atom property = Connection->InternAtom("CLIPBOARD");
	XConvertSelection(Display, selection, target, property, WindowId, CurrentTime);
	XFlush(Display);

	// Only our SelectionNotify is taken out of the queue; other events wait for the loop. Half a second
	// of silence from the owner gives up.
	XEvent event;
	while (!XCheckTypedWindowEvent(Display, WindowId, SelectionNotify, &event))
	{
		if (!Connection->WaitForEvents(500))
		{
			refused = false; // silence, not a refusal: asking again for another type would only wait again
			return {};
		}
		XEventsQueued(Display, QueuedAfterReading);
	}
	if (event.xselection.property == None)
		return {};

	refused = false;
	WholeProperty value = ReadWholeProperty(Display, WindowId, property, MaxSelectionLongs);
	Atom utf8 = Connection->GetAtom("UTF8_STRING");
	bool textType = value.Type == XA_STRING || (utf8 != None && value.Type == utf8);
	if (!textType || value.Format != 8 || value.Count == 0 || value.Data.empty())
		return {};
	std::string text(value.Data.begin(), value.Data.end());
	return text.substr(0, text.find('\0'));
}

std::string X11DisplayWindow::GetClipboardText()
{
	Atom clipboard = Connection->InternAtom("CLIPBOARD");
	if (clipboard == None)
		return {};

	// A selection owned by one of our own windows is answered from its text: the request would come
	// back to this very queue, which nobody serves while we wait.
	if (X11DisplayWindow* owner = Connection->FindWindow(XGetSelectionOwner(Display, clipboard)))
	{
		auto it = owner->SelectionText.find(clipboard);
		return it != owner->SelectionText.end() ? it->second : std::string();
	}

	Atom utf8 = Connection->GetAtom("UTF8_STRING");
	bool refused = true;
	if (utf8 != None)
	{
		std::string text = ReadSelection(clipboard, utf8, refused);
		if (!refused)
			return text;
	}
	return ReadSelection(clipboard, XA_STRING, refused);
}
