#pragma once

#include "VeltrinFoundation/RuntimeLibrary.h"
#include "RuntimeSonames.h"

#include <zip.h>

// libzip is opened when the resource archive is first read or a crash report first saved instead of being
// linked: with the compression and crypto libraries it pulls in, loading it cost the start-up of every
// program, tools and probes that never read an archive among them.
#define VELTRIN_ZIP_FUNCTIONS(X) \
	X(zip_open) X(zip_error_init_with_code) X(zip_error_strerror) X(zip_error_fini) X(zip_discard) X(zip_close) \
	X(zip_get_num_entries) X(zip_stat_index) X(zip_name_locate) X(zip_fopen_index) X(zip_fread) X(zip_fclose) \
	X(zip_strerror) X(zip_file_strerror) X(zip_source_buffer) X(zip_source_free) X(zip_file_add)

struct ZipLibrary : RuntimeLibraryTable<ZipLibrary>
{
	VELTRIN_ZIP_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)

	static constexpr const char* Sonames[] = { VELTRIN_SONAME_ZIP };
	static constexpr const char* Purpose = "the resource archive and crash reports";
	void FindAll(RuntimeLibrary& libraries) { VELTRIN_ZIP_FUNCTIONS(VELTRIN_RUNTIME_FIND) }
};

// The table of the libzip functions; a caller checks Loaded before the first call.
inline const ZipLibrary& Zip()
{
	return ZipLibrary::Get();
}
