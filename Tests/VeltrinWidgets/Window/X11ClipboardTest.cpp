/*
 * Checks the X11 clipboard in both directions: a second X client reads text set through a window,
 * and a window reads text that another client owns. In the first direction the window can answer
 * only while its events are processed, so the reading helper pumps them as it waits. In the second
 * the window's read holds up the test's thread, so the foreign owner answers from its own thread
 * and connection. Time limits tell an immediate answer from a wait for a silent owner.
 */
#include "X11TestFixture.h"

#include <X11/Xatom.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <thread>

namespace
{
	class X11ClipboardTest : public X11Test
	{
	protected:
		// The window owning the selection lives on this same thread, so the callback must process
		// its events or the request would go unanswered. A refusal shows as answered being false.
		std::string Read(const char* selection, const char* target, bool& answered, XPeer::Property* raw = nullptr)
		{
			return Peer->ReadSelection(selection, target, [] { DisplayWindow::ProcessEvents(); }, answered, raw);
		}
	};

	// Another client owning CLIPBOARD on a thread of its own: it answers UTF8_STRING with its text, or
	// stays silent.
	class ForeignOwner
	{
	public:
		ForeignOwner(const std::string& text, bool answer) : Text(text), Answer(answer)
		{
			// Ownership is taken before the thread starts, so a read right after construction
			// already finds this owner, and the connection is never used by two threads at once.
			Peer.OwnSelection("CLIPBOARD");
			Thread = std::thread([this] { Serve(); });
		}
		~ForeignOwner()
		{
			Stop = true;
			// The thread uses the other members, so it must have ended before they are destroyed.
			Thread.join();
		}

	private:
		void Serve()
		{
			while (!Stop)
			{
				pollfd fd = { ConnectionNumber(Peer.Display), POLLIN, 0 };
				// The timeout of 10 ms bounds how long a set Stop goes unnoticed when no events
				// arrive.
				poll(&fd, 1, 10);
				// Drains everything, because events that Xlib has already read into its queue no
				// longer make the socket readable for poll.
				while (XPending(Peer.Display))
				{
					XEvent event;
					XNextEvent(Peer.Display, &event);
					if (event.type != SelectionRequest || !Answer)
						continue;
					XSelectionRequestEvent& request = event.xselectionrequest;
					XEvent notify = {};
					notify.xselection.type = SelectionNotify;
					notify.xselection.requestor = request.requestor;
					notify.xselection.selection = request.selection;
					notify.xselection.target = request.target;
					notify.xselection.time = request.time;
					// None tells the requestor that the target is refused. It is replaced only
					// after the text has been stored, which has to happen before the notification
					// goes out.
					notify.xselection.property = None;
					if (request.target == Peer.GetAtom("UTF8_STRING"))
					{
						XChangeProperty(Peer.Display, request.requestor, request.property, request.target, 8, PropModeReplace,
							reinterpret_cast<const unsigned char*>(Text.data()), int(Text.size()));
						notify.xselection.property = request.property;
					}
					XSendEvent(Peer.Display, request.requestor, False, 0, &notify);
					XFlush(Peer.Display);
				}
			}
		}

		XPeer Peer;
		std::string Text;
		bool Answer;
		std::atomic<bool> Stop = false;
		std::thread Thread;
	};
}

TEST_F(X11ClipboardTest, BothSelectionsServeTheTextAsUtf8AndStringAndRefuseOtherTargets)
{
	auto host = Open();
	host->Window->SetClipboardText("héllo wörld");
	for (const char* selection : { "CLIPBOARD", "PRIMARY" })
	{
		SCOPED_TRACE(selection);
		bool answered = false;
		XPeer::Property raw;
		EXPECT_EQ(Read(selection, "UTF8_STRING", answered, &raw), "héllo wörld");
		EXPECT_EQ(raw.Type, Peer->GetAtom("UTF8_STRING"));
		EXPECT_EQ(Read(selection, "STRING", answered), "héllo wörld");
		EXPECT_TRUE(answered);
		Read(selection, "TARGETS", answered, &raw);
		// Xlib hands out 32-bit property items as long, whatever the size of long is, hence the
		// element type.
		EXPECT_EQ(raw.Items, (std::vector<long>{ long(Peer->GetAtom("UTF8_STRING")), long(XA_STRING) }));
		EXPECT_EQ(Read(selection, "image/png", answered), "");
		EXPECT_FALSE(answered);
	}
}

TEST_F(X11ClipboardTest, MultipleAnswersEachPair)
{
	auto host = Open();
	host->Window->SetClipboardText("abc");
	// Each pair is a target and the property to put its answer in. Five atoms make two pairs and
	// one left over.
	long pairs[] = { long(Peer->GetAtom("UTF8_STRING")), long(Peer->GetAtom("VE_ONE")), long(Peer->GetAtom("image/png")), long(Peer->GetAtom("VE_TWO")),
		long(XA_STRING) /* a lone last atom is ignored */ };
	Atom request = Peer->GetAtom("VE_PEER_SELECTION");
	// The list must be on the requestor's window before the MULTIPLE request is sent, since the
	// owner reads it from there.
	XChangeProperty(Peer->Display, Peer->Helper, request, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(pairs), 5);
	bool answered = false;
	Read("CLIPBOARD", "MULTIPLE", answered);
	EXPECT_EQ(Peer->GetProperty(Peer->Helper, "VE_ONE").Bytes, "abc");
	EXPECT_FALSE(Peer->GetProperty(Peer->Helper, "VE_TWO").Exists());
}

TEST_F(X11ClipboardTest, LosingPrimaryKeepsTheClipboard)
{
	auto host = Open();
	host->Window->SetClipboardText("kept");
	Peer->OwnSelection("PRIMARY");
	// Lets the window handle the loss of PRIMARY before CLIPBOARD is read.
	PumpX11Events(20);
	bool answered = false;
	EXPECT_EQ(Read("CLIPBOARD", "UTF8_STRING", answered), "kept");
	EXPECT_TRUE(answered);
}

TEST_F(X11ClipboardTest, ReadingOurOwnSelectionAnswersAtOnce)
{
	auto host = Open();
	auto other = Open();
	other->Window->SetClipboardText("mine");
	auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(host->Window->GetClipboardText(), "mine");
	EXPECT_EQ(other->Window->GetClipboardText(), "mine");
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(X11ClipboardTest, AnotherClientsTextIsReadAndASilentOwnerGivesUpAfterHalfASecond)
{
	auto host = Open();
	{
		// The block ends this owner's thread and connection before the next one takes the
		// selection.
		ForeignOwner owner("fremd ünd", true);
		EXPECT_EQ(host->Window->GetClipboardText(), "fremd ünd");
	}
	{
		ForeignOwner owner("never sent", false);
		auto start = std::chrono::steady_clock::now();
		EXPECT_EQ(host->Window->GetClipboardText(), "");
		auto waited = std::chrono::steady_clock::now() - start;
		EXPECT_GE(waited, std::chrono::milliseconds(450));
		// Two waits of half a second would take a full second, so this limit also proves that
		// there was only one.
		EXPECT_LT(waited, std::chrono::milliseconds(900));
	}
}
