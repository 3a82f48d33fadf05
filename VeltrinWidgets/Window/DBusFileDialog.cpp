/*
 * Asks the desktop portal over D-Bus for a file or folder chooser and turns its answer into local
 * paths. Each Show method passes a callback that appends its options to RunPortalRequest, which
 * sends the call, waits for the Response signal and fills in the code and the URIs. LocalPaths
 * then decodes the URIs, and Show succeeds only with an answer, a zero code and at least one path.
 * Each request opens and closes its own connection, and a process-wide counter keeps the request
 * tokens apart.
 */
#include "VeltrinWidgets/Window/DBusFileDialog.h"

#include "VeltrinWidgets/Window/DBusLibrary.h"

#include <atomic>
#include <functional>
#include <cstring>
#include <unistd.h>

namespace
{
	const char* const PortalName = "org.freedesktop.portal.Desktop";
	const char* const RequestInterface = "org.freedesktop.portal.Request";

	// The value of a hex digit in either case, or -1 for any other character, which
	// UnescapeUriPath uses to recognise a malformed escape.
	int HexDigit(char c)
	{
		if (c >= '0' && c <= '9')
			return c - '0';
		if (c >= 'a' && c <= 'f')
			return c - 'a' + 10;
		if (c >= 'A' && c <= 'F')
			return c - 'A' + 10;
		return -1;
	}

	// Appends one key and variant pair to an open a{sv} dictionary. The signature must match
	// exactly what the callback appends to the variant. The callback runs before this returns, so
	// it may capture locals by reference.
	void AppendEntry(DBusMessageIter* dict, const char* key, const char* signature, const std::function<void(DBusMessageIter*)>& value)
	{
		DBusMessageIter entry, variant;
		Dbus().dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
		Dbus().dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
		Dbus().dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
		value(&variant);
		// Containers close in the reverse order of opening: the variant before the entry that
		// holds it.
		Dbus().dbus_message_iter_close_container(&entry, &variant);
		Dbus().dbus_message_iter_close_container(dict, &entry);
	}

	void AppendBool(DBusMessageIter* dict, const char* key, bool value)
	{
		AppendEntry(dict, key, "b", [&](DBusMessageIter* v) {
			// libdbus reads a boolean as a 32-bit dbus_bool_t, so the address of a one-byte bool
			// would not do.
			dbus_bool_t b = value ? TRUE : FALSE;
			Dbus().dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &b);
		});
	}

	void AppendString(DBusMessageIter* dict, const char* key, const std::string& value)
	{
		AppendEntry(dict, key, "s", [&](DBusMessageIter* v) {
			// For strings libdbus takes the address of a char pointer, hence the named local.
			const char* text = value.c_str();
			Dbus().dbus_message_iter_append_basic(v, DBUS_TYPE_STRING, &text);
		});
	}

	// A path as the portal wants it: bytes with a trailing zero.
	void AppendFolder(DBusMessageIter* dict, const std::string& folder)
	{
		// Without a folder the option is left out altogether instead of being sent as an empty
		// path.
		if (folder.empty())
			return;
		AppendEntry(dict, "current_folder", "ay", [&](DBusMessageIter* v) {
			DBusMessageIter bytes;
			Dbus().dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "y", &bytes);
			const char* data = folder.c_str();
			// The extra byte is the terminating zero that c_str guarantees: "/tmp" goes out as 5
			// bytes.
			Dbus().dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, int(folder.size() + 1));
			Dbus().dbus_message_iter_close_container(v, &bytes);
		});
	}

	void AppendFilters(DBusMessageIter* dict, const std::vector<FileDialogFilter>& filters)
	{
		if (filters.empty())
			return;
		// An array of structs, each a display name and an array of (kind, pattern) pairs. Every
		// filter gets exactly one pair here, with its pattern passed on unsplit.
		AppendEntry(dict, "filters", "a(sa(us))", [&](DBusMessageIter* v) {
			DBusMessageIter list;
			Dbus().dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "(sa(us))", &list);
			for (const FileDialogFilter& filter : filters)
			{
				DBusMessageIter item, patterns, pattern;
				Dbus().dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &item);
				const char* name = filter.Name.c_str();
				Dbus().dbus_message_iter_append_basic(&item, DBUS_TYPE_STRING, &name);
				Dbus().dbus_message_iter_open_container(&item, DBUS_TYPE_ARRAY, "(us)", &patterns);
				Dbus().dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
				// Kind 0 tells the portal that the string after it is a glob pattern.
				dbus_uint32_t glob = 0;
				const char* text = filter.Pattern.c_str();
				Dbus().dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &glob);
				Dbus().dbus_message_iter_append_basic(&pattern, DBUS_TYPE_STRING, &text);
				Dbus().dbus_message_iter_close_container(&patterns, &pattern);
				Dbus().dbus_message_iter_close_container(&item, &patterns);
				Dbus().dbus_message_iter_close_container(&list, &item);
			}
			Dbus().dbus_message_iter_close_container(v, &list);
		});
	}

	// The "uris" of a Response's results.
	void ReadUris(DBusMessage* response, uint32_t& code, std::vector<std::string>& uris)
	{
		DBusMessageIter args;
		// Code stays 0 when the message has no arguments, which alone would read as success; the
		// uris then stay empty too, and that makes Show return false.
		code = 0;
		if (!Dbus().dbus_message_iter_init(response, &args))
			return;
		if (Dbus().dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32)
		{
			dbus_uint32_t value = 0;
			Dbus().dbus_message_iter_get_basic(&args, &value);
			code = value;
		}
		if (!Dbus().dbus_message_iter_next(&args) || Dbus().dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
			return;
		DBusMessageIter dict;
		// At the end of a container the argument type becomes invalid, which ends the loop. A
		// continue still advances to the next entry.
		for (Dbus().dbus_message_iter_recurse(&args, &dict); Dbus().dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; Dbus().dbus_message_iter_next(&dict))
		{
			DBusMessageIter entry, variant, list;
			Dbus().dbus_message_iter_recurse(&dict, &entry);
			if (Dbus().dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
				continue;
			const char* key = nullptr;
			Dbus().dbus_message_iter_get_basic(&entry, &key);
			// The order of the tests matters: stepping the iterator moves it from the key to its
			// value, so it is done only once the key has matched and before the type is checked.
			if (std::strcmp(key, "uris") != 0 || !Dbus().dbus_message_iter_next(&entry) || Dbus().dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
				continue;
			Dbus().dbus_message_iter_recurse(&entry, &variant);
			if (Dbus().dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY)
				continue;
			for (Dbus().dbus_message_iter_recurse(&variant, &list); Dbus().dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING; Dbus().dbus_message_iter_next(&list))
			{
				const char* uri = nullptr;
				Dbus().dbus_message_iter_get_basic(&list, &uri);
				// The pointer refers to memory inside the message, so the text is copied before
				// the caller releases it.
				uris.push_back(uri);
			}
		}
	}

	// One request to the portal's file chooser on a connection of our own, so that no other client's
	// traffic is lost to the wait. The Response is subscribed to before the request goes out (a quick
	// portal answers before the call returns), and only the portal's own connection may answer.
	// False on any failure, on a closed connection, or when the portal leaves the bus; noPortal tells
	// whether the portal took the request at all.
	bool RunPortalRequest(const char* method, const std::string& parent, const std::string& title,
		const std::function<void(DBusMessageIter*)>& options, uint32_t& code, std::vector<std::string>& uris, bool& noPortal)
	{
		// Assumed until a request handle arrives, so that the early returns below report a missing
		// portal.
		noPortal = true;
		// Without libdbus there is no portal to ask, as without a session bus.
		if (!Dbus().Loaded)
			return false;
		DBusError error;
		Dbus().dbus_error_init(&error);
		DBusConnection* connection = Dbus().dbus_bus_get_private(DBUS_BUS_SESSION, &error);
		// The error's text is not used. Freeing also resets the struct, so the same one serves the
		// following calls.
		Dbus().dbus_error_free(&error);
		if (!connection)
			return false;
		// Connections from dbus_bus_get_private end the process by default when the bus goes away;
		// here a lost bus must only fail the dialog.
		Dbus().dbus_connection_set_exit_on_disconnect(connection, FALSE);

		static std::atomic<unsigned> counter { 0 };
		// The process id and the counter make the token unique among requests, as in
		// "veltrin4242_1" for the first one of process 4242.
		std::string token = "veltrin" + std::to_string(getpid()) + "_" + std::to_string(++counter);
		std::string sender = Dbus().dbus_bus_get_unique_name(connection);
		std::string expected = "/org/freedesktop/portal/desktop/request/";
		// Predicts the request's object path: the unique name ":1.42" loses its colon and turns
		// its dot into an underscore, so with the token above the path ends in
		// "1_42/veltrin4242_1".
		for (char c : sender.substr(1))
			expected += c == '.' ? '_' : c;
		expected += "/" + token;

		std::string responseRule = std::string("type='signal',interface='") + RequestInterface + "',member='Response'";
		// The arg0 condition limits these signals to ownership changes of the portal's name.
		std::string ownerRule = std::string("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
			PortalName + "'";
		// Given an error to fill in, this call waits for the bus to reply, so a rule is in force
		// before the request below is sent.
		Dbus().dbus_bus_add_match(connection, responseRule.c_str(), &error);
		Dbus().dbus_error_free(&error);
		Dbus().dbus_bus_add_match(connection, ownerRule.c_str(), &error);
		Dbus().dbus_error_free(&error);

		bool answered = false;
		std::string handle, portal;
		DBusMessage* call = Dbus().dbus_message_new_method_call(PortalName, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser", method);
		if (call)
		{
			DBusMessageIter args, dict;
			Dbus().dbus_message_iter_init_append(call, &args);
			const char* parentText = parent.c_str();
			const char* titleText = title.c_str();
			Dbus().dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parentText);
			Dbus().dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &titleText);
			Dbus().dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
			// The portal builds the request's path from this token, which is what makes the
			// predicted path match.
			AppendString(&dict, "handle_token", token);
			options(&dict);
			Dbus().dbus_message_iter_close_container(&args, &dict);

			// This waits only for the request's handle, not for the user. The default timeout
			// therefore does not limit how long the chooser stays open.
			DBusMessage* reply = Dbus().dbus_connection_send_with_reply_and_block(connection, call, DBUS_TIMEOUT_USE_DEFAULT, &error);
			Dbus().dbus_error_free(&error);
			Dbus().dbus_message_unref(call);
			if (reply)
			{
				const char* path = nullptr;
				if (Dbus().dbus_message_get_args(reply, &error, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID) && path && Dbus().dbus_message_get_sender(reply))
				{
					// Both strings are copied because they point into the reply, which is released
					// below. The sender is the portal's unique name, the form in which later
					// signals carry it.
					handle = path;
					portal = Dbus().dbus_message_get_sender(reply);
				}
				Dbus().dbus_error_free(&error);
				Dbus().dbus_message_unref(reply);
			}
		}

		// From here on a failure counts as a portal that was reached but gave no answer.
		noPortal = handle.empty();
		// Messages that came in before the reply wait in the queue, so none is missed.
		while (!handle.empty() && !answered)
		{
			DBusMessage* message = Dbus().dbus_connection_pop_message(connection);
			if (!message)
			{
				// The queue is empty, so this sleeps without a timeout until there is traffic, and
				// returns false once the connection is closed.
				if (!Dbus().dbus_connection_read_write(connection, -1))
					break; // closed
				continue;
			}
			const char* from = Dbus().dbus_message_get_sender(message);
			const char* path = Dbus().dbus_message_get_path(message);
			bool fromPortal = from && portal == from;
			// Both the returned handle and the predicted path count, so a portal whose handle
			// differs from the prediction is still heard.
			if (fromPortal && Dbus().dbus_message_is_signal(message, RequestInterface, "Response") && path && (handle == path || expected == path))
			{
				ReadUris(message, code, uris);
				answered = true;
			}
			else if (from && std::strcmp(from, "org.freedesktop.DBus") == 0 && Dbus().dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged"))
			{
				const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
				// The new owner is empty when the name is given up and another unique name when it
				// is taken over; either way the process that holds this request no longer owns the
				// name.
				if (Dbus().dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner, DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) &&
					std::strcmp(name, PortalName) == 0 && portal != newOwner)
				{
					// The break skips the release at the end of the loop, so the message is
					// released here.
					Dbus().dbus_message_unref(message);
					Dbus().dbus_error_free(&error);
					break; // the portal is gone: no answer will come
				}
				Dbus().dbus_error_free(&error);
			}
			Dbus().dbus_message_unref(message);
		}

		// A private connection must be closed before its last reference is dropped.
		Dbus().dbus_connection_close(connection);
		Dbus().dbus_connection_unref(connection);
		return answered;
	}

	// The local paths of the file URIs, in order; URIs of other schemes and paths holding a zero byte
	// are left out.
	std::vector<std::string> LocalPaths(const std::vector<std::string>& uris)
	{
		std::vector<std::string> paths;
		for (const std::string& uri : uris)
		{
			if (uri.size() <= 7 || uri.compare(0, 7, "file://") != 0)
				continue;
			std::string path = UnescapeUriPath(uri.substr(7));
			if (path.find('\0') == std::string::npos)
				paths.push_back(path);
		}
		return paths;
	}
}

std::string UnescapeUriPath(const std::string& path)
{
	std::string result;
	result.reserve(path.size());
	for (size_t i = 0; i < path.size(); i++)
	{
		// Both digits must lie inside the string: "%4" at the end stays as it is. In "a%20b" the
		// digits give 2 * 16 + 0 = 32, a space. Decoded text is not scanned again, so "%2541"
		// becomes "%41".
		if (path[i] == '%' && i + 2 < path.size() && HexDigit(path[i + 1]) >= 0 && HexDigit(path[i + 2]) >= 0)
		{
			result += char(HexDigit(path[i + 1]) * 16 + HexDigit(path[i + 2]));
			i += 2;
		}
		else
		{
			result += path[i];
		}
	}
	return result;
}

bool DBusOpenFileDialog::Show()
{
	uint32_t code = 0;
	std::vector<std::string> uris;
	bool answered = RunPortalRequest("OpenFile", ParentWindow, Settings.Title, [&](DBusMessageIter* dict) {
		AppendFolder(dict, Settings.InitialDirectory);
		AppendBool(dict, "multiple", Settings.MultiSelect);
	}, code, uris, NoPortal);
	// A non-zero code means the chooser ended without a choice. On every false return the files of
	// an earlier successful Show stay in place.
	if (!answered || code != 0)
		return false;
	std::vector<std::string> paths = LocalPaths(uris);
	if (paths.empty())
		return false;
	Files = paths; // this answer's files only
	return true;
}

bool DBusOpenFolderDialog::Show()
{
	uint32_t code = 0;
	std::vector<std::string> uris;
	// Choosing a folder is the same portal method as opening a file, told apart by the "directory"
	// option.
	bool answered = RunPortalRequest("OpenFile", ParentWindow, Settings.Title, [&](DBusMessageIter* dict) {
		AppendFolder(dict, Settings.InitialDirectory);
		AppendBool(dict, "directory", true);
	}, code, uris, NoPortal);
	if (!answered || code != 0)
		return false;
	std::vector<std::string> paths = LocalPaths(uris);
	if (paths.empty())
		return false;
	// Multiple selection is not requested, so the first path is the choice.
	Folder = paths.front();
	return true;
}

bool DBusSaveFileDialog::Show()
{
	uint32_t code = 0;
	std::vector<std::string> uris;
	bool answered = RunPortalRequest("SaveFile", ParentWindow, Settings.Title, [&](DBusMessageIter* dict) {
		// A name is suggested only when one was set; an empty one is not sent.
		if (!Settings.Filename.empty())
			AppendString(dict, "current_name", Settings.Filename);
		AppendFolder(dict, Settings.InitialDirectory);
		AppendFilters(dict, Settings.Filters);
	}, code, uris, NoPortal);
	if (!answered || code != 0)
		return false;
	std::vector<std::string> paths = LocalPaths(uris);
	if (paths.empty())
		return false;
	// Stored only on success, so a cancelled Show leaves the earlier name in place.
	File = paths.front();
	return true;
}
