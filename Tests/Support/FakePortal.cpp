/*
 * Plays the portal's side of a file chooser request over libdbus, whose functions are reached
 * through the table that Dbus() returns. The constructor connects to the session bus and claims
 * the portal's name; after that Serve pumps the connection and hands each FileChooser call to
 * Answer. Answer records the call through Write, then sends the scripted Response and the method
 * reply. Lines is filled without a lock on the thread that runs Serve, so another thread should
 * read it only after Serve has returned.
 */
#include "Support/FakePortal.h"

#include "VeltrinWidgets/Window/DBusLibrary.h"

#include <cstring>
#include <stdexcept>

namespace
{
	DBusConnection* Connect()
	{
		// Both connections are made here, so this one check comes before any other call through
		// the table.
		if (!Dbus().Loaded)
			throw std::runtime_error(std::string("FakePortal: ") + DBusLibrary::Sonames[0] + " could not be opened");
		DBusError error;
		Dbus().dbus_error_init(&error);
		// A private connection has its own unique bus name. The shared one that dbus_bus_get
		// returns would be the same for Connection and Forger, and a forged signal would then
		// carry the portal's own sender.
		DBusConnection* connection = Dbus().dbus_bus_get_private(DBUS_BUS_SESSION, &error);
		// Copied before dbus_error_free releases the text; message is null when no error was set.
		std::string text = error.message ? error.message : "";
		Dbus().dbus_error_free(&error);
		if (!connection)
			throw std::runtime_error("FakePortal: no session bus: " + text);
		// Connections from dbus_bus_get_private end the process on disconnect by default, so
		// without this line a bus that stops would take the whole program with it.
		Dbus().dbus_connection_set_exit_on_disconnect(connection, FALSE);
		return connection;
	}

	// Accepts null, since Forger stays null when no forged URIs are scripted. libdbus wants a
	// private connection closed before its last reference is dropped.
	void Close(DBusConnection* connection)
	{
		if (connection)
		{
			Dbus().dbus_connection_close(connection);
			Dbus().dbus_connection_unref(connection);
		}
	}

	// The Response signal of a request: the code and a{sv} with "uris" as an array of strings.
	DBusMessage* MakeResponse(const std::string& path, uint32_t code, const std::vector<std::string>& uris)
	{
		// No sender is set: the bus fills in the name of the connection that sends, so the same
		// function serves the portal and the forger.
		DBusMessage* signal = Dbus().dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
		DBusMessageIter args, dict, entry, variant, list;
		Dbus().dbus_message_iter_init_append(signal, &args);
		dbus_uint32_t value = code;
		Dbus().dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &value);
		// The containers nest as a{sv}, {sv}, v, as, and must be closed in the reverse order; a
		// parent iterator may not be used while its child is open. With no URIs the "uris" key is
		// still there, holding an empty array.
		Dbus().dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
		Dbus().dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
		const char* key = "uris";
		Dbus().dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
		Dbus().dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
		Dbus().dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
		for (const std::string& uri : uris)
		{
			// For strings append_basic takes the address of a char pointer, so the pointer needs a
			// variable of its own.
			const char* text = uri.c_str();
			Dbus().dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &text);
		}
		Dbus().dbus_message_iter_close_container(&variant, &list);
		Dbus().dbus_message_iter_close_container(&entry, &variant);
		Dbus().dbus_message_iter_close_container(&dict, &entry);
		Dbus().dbus_message_iter_close_container(&args, &dict);
		return signal;
	}

	// A variant's value as one word of a line: strings as they are, booleans as true or false, byte
	// arrays as their text ("!" after the key when the trailing zero is missing), others by signature.
	std::string OptionLine(const std::string& key, DBusMessageIter* variant, std::string& token)
	{
		int type = Dbus().dbus_message_iter_get_arg_type(variant);
		if (type == DBUS_TYPE_STRING)
		{
			const char* text = nullptr;
			Dbus().dbus_message_iter_get_basic(variant, &text);
			// Besides making the line, this hands the token back to Answer, which builds the
			// request path from it; other keys leave token as it was.
			if (key == "handle_token")
				token = text;
			return "option " + key + " " + text;
		}
		if (type == DBUS_TYPE_BOOLEAN)
		{
			dbus_bool_t value = FALSE;
			Dbus().dbus_message_iter_get_basic(variant, &value);
			return "option " + key + (value ? " true" : " false");
		}
		if (type == DBUS_TYPE_ARRAY && Dbus().dbus_message_iter_get_element_type(variant) == DBUS_TYPE_BYTE)
		{
			DBusMessageIter bytes;
			Dbus().dbus_message_iter_recurse(variant, &bytes);
			const char* data = nullptr;
			int count = 0;
			Dbus().dbus_message_iter_get_fixed_array(&bytes, &data, &count);
			// count includes the trailing zero: the bytes "/tmp" and 0 give count 5, and the line
			// keeps the first 4. An empty array has no trailing zero, so it takes the "!" form
			// below.
			if (count > 0 && data[count - 1] == 0)
				return "option " + key + " " + std::string(data, size_t(count - 1));
			return "option " + key + "! " + std::string(data ? data : "", size_t(count));
		}
		// The signature is allocated by libdbus and must go back through dbus_free, after line has
		// copied it. A value of type a(sa(us)) under the key "filters" becomes "option filters
		// (a(sa(us)))".
		char* signature = Dbus().dbus_message_iter_get_signature(variant);
		std::string line = "option " + key + " (" + signature + ")";
		Dbus().dbus_free(signature);
		return line;
	}
}

FakePortal::FakePortal(Script script) : Answers(std::move(script))
{
	Connection = Connect();
	DBusError error;
	Dbus().dbus_error_init(&error);
	// Without DO_NOT_QUEUE a name that is already taken would put this connection in the waiting
	// queue, and requests would go on to the present owner.
	int result = Dbus().dbus_bus_request_name(Connection, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
	Dbus().dbus_error_free(&error);
	if (result != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
	{
		// The destructor does not run when the constructor throws, so the connection is closed by
		// hand.
		Close(Connection);
		throw std::runtime_error("FakePortal: cannot own org.freedesktop.portal.Desktop");
	}
	if (!Answers.Forged.empty())
		Forger = Connect();
}

FakePortal::~FakePortal()
{
	Close(Forger);
	Close(Connection);
}

void FakePortal::Write(const std::string& line)
{
	// Stored before the callback runs, so OnLine already finds the line in Lines.
	Lines.push_back(line);
	if (OnLine)
		OnLine(line);
}

void FakePortal::Serve(const std::atomic<bool>& stop)
{
	while (!stop)
	{
		// Waits at most 50 ms for traffic, which bounds how long a set stop flag goes unnoticed.
		// It returns false once the connection is lost, and Serve then ends.
		if (!Dbus().dbus_connection_read_write(Connection, 50))
			return;
		// One read can bring in several messages, so the queue is emptied before the next wait.
		// Each popped message belongs to this loop and is released below, whether answered or not.
		while (DBusMessage* message = Dbus().dbus_connection_pop_message(Connection))
		{
			if (Dbus().dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL &&
				std::strcmp(Dbus().dbus_message_get_interface(message) ? Dbus().dbus_message_get_interface(message) : "", "org.freedesktop.portal.FileChooser") == 0)
				Answer(message);
			Dbus().dbus_message_unref(message);
		}
	}
}

void FakePortal::Answer(DBusMessage* call)
{
	Write(std::string("request ") + Dbus().dbus_message_get_member(call));
	std::string token;
	DBusMessageIter args;
	// The arguments are read in order (parent, title, options), with the type checked before each
	// value is fetched. A call without them still gets a Response and a reply.
	if (Dbus().dbus_message_iter_init(call, &args) && Dbus().dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING)
	{
		const char* parent = nullptr;
		Dbus().dbus_message_iter_get_basic(&args, &parent);
		Write(std::string("parent ") + parent);
		if (Dbus().dbus_message_iter_next(&args) && Dbus().dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING)
		{
			const char* title = nullptr;
			Dbus().dbus_message_iter_get_basic(&args, &title);
			Write(std::string("title ") + title);
		}
		if (Dbus().dbus_message_iter_next(&args) && Dbus().dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY)
		{
			DBusMessageIter dict;
			// An empty dictionary gives DBUS_TYPE_INVALID right after the recurse, so the loop
			// body never runs.
			for (Dbus().dbus_message_iter_recurse(&args, &dict); Dbus().dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; Dbus().dbus_message_iter_next(&dict))
			{
				DBusMessageIter entry, variant;
				Dbus().dbus_message_iter_recurse(&dict, &entry);
				const char* key = nullptr;
				Dbus().dbus_message_iter_get_basic(&entry, &key);
				Dbus().dbus_message_iter_next(&entry);
				Dbus().dbus_message_iter_recurse(&entry, &variant);
				Write(OptionLine(key, &variant, token));
			}
		}
	}

	// The path uses the caller's unique name without its colon and with dots as underscores:
	// ":1.42" becomes "1_42", and the first request without a token gets ".../request/1_42/t1". A
	// caller that sends a token can work out the path and listen on it before the reply arrives.
	std::string sender = Dbus().dbus_message_get_sender(call) ? Dbus().dbus_message_get_sender(call) + 1 : "";
	for (char& c : sender)
	{
		if (c == '.')
			c = '_';
	}
	std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + (token.empty() ? "t" + std::to_string(++Requests) : token);

	if (Forger)
	{
		// The forged Response reports code 0 whatever code is scripted for the real one.
		DBusMessage* forged = MakeResponse(path, 0, Answers.Forged);
		Dbus().dbus_connection_send(Forger, forged, nullptr);
		Dbus().dbus_message_unref(forged);
		// A round trip to the bus: the forged signal is on its way before the real one.
		DBusError error;
		Dbus().dbus_error_init(&error);
		DBusMessage* ping = Dbus().dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId");
		// The bus handles the messages of one connection in order, so an answer to GetId means
		// that the signal sent before it has been dealt with. A failure or a timeout after 5
		// seconds only gives a null pong, and the real Response still follows.
		DBusMessage* pong = Dbus().dbus_connection_send_with_reply_and_block(Forger, ping, 5000, &error);
		Dbus().dbus_message_unref(ping);
		if (pong)
			Dbus().dbus_message_unref(pong);
		Dbus().dbus_error_free(&error);
	}
	DBusMessage* response = MakeResponse(path, Answers.Code, Answers.Uris);
	Dbus().dbus_connection_send(Connection, response, nullptr);
	Dbus().dbus_message_unref(response);

	DBusMessage* reply = Dbus().dbus_message_new_method_return(call);
	const char* handle = path.c_str();
	Dbus().dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
	// Response and reply leave on the same connection, which keeps their order, so the caller
	// receives the signal first.
	Dbus().dbus_connection_send(Connection, reply, nullptr);
	Dbus().dbus_message_unref(reply);
	// Sending only queues the messages; the flush writes them out even if Serve stops before its
	// next read.
	Dbus().dbus_connection_flush(Connection);
}
