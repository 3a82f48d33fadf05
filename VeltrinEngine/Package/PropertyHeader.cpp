/*
 * Holds the throwing path of ExpectType, so the header needs no exception include.
 */
#include "Package/PropertyHeader.h"

#include "Utils/Exception.h"

void PropertyHeader::ThrowTypeMismatch()
{
	Exception::Throw("Property value does not match property type!");
}
