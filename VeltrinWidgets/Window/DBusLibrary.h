#pragma once

#include "VeltrinFoundation/RuntimeLibrary.h"
#include "RuntimeSonames.h"

#include <dbus/dbus.h>

// libdbus is opened at the first file dialog instead of being linked: with libsystemd and the compression
// and crypto libraries behind it it is eight libraries, loaded at every start for a dialog few runs open.
// The handle stays open for the life of the process.
#define VELTRIN_DBUS_FUNCTIONS(X) \
	X(dbus_error_init) X(dbus_error_free) X(dbus_free) X(dbus_bus_get_private) X(dbus_bus_get_unique_name) \
	X(dbus_bus_add_match) X(dbus_bus_request_name) X(dbus_connection_set_exit_on_disconnect) X(dbus_connection_close) \
	X(dbus_connection_unref) X(dbus_connection_flush) X(dbus_connection_read_write) X(dbus_connection_pop_message) \
	X(dbus_connection_send) X(dbus_connection_send_with_reply_and_block) X(dbus_message_new_method_call) \
	X(dbus_message_new_method_return) X(dbus_message_new_signal) X(dbus_message_unref) X(dbus_message_append_args) \
	X(dbus_message_get_args) X(dbus_message_get_interface) X(dbus_message_get_member) X(dbus_message_get_path) \
	X(dbus_message_get_sender) X(dbus_message_get_type) X(dbus_message_is_signal) X(dbus_message_iter_init) \
	X(dbus_message_iter_init_append) X(dbus_message_iter_next) X(dbus_message_iter_recurse) \
	X(dbus_message_iter_get_arg_type) X(dbus_message_iter_get_element_type) X(dbus_message_iter_get_basic) \
	X(dbus_message_iter_get_fixed_array) X(dbus_message_iter_get_signature) X(dbus_message_iter_append_basic) \
	X(dbus_message_iter_append_fixed_array) X(dbus_message_iter_open_container) X(dbus_message_iter_close_container)

struct DBusLibrary : RuntimeLibraryTable<DBusLibrary>
{
	VELTRIN_DBUS_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)

	static constexpr const char* Sonames[] = { VELTRIN_SONAME_DBUS };
	static constexpr const char* Purpose = "the desktop portal's file dialogs";
	void FindAll(RuntimeLibrary& libraries) { VELTRIN_DBUS_FUNCTIONS(VELTRIN_RUNTIME_FIND) }
};

// The table of the libdbus functions; callers check Loaded before the first call.
inline const DBusLibrary& Dbus()
{
	return DBusLibrary::Get();
}
