#include "Package/PropertyHeader.h"

#include "Utils/Exception.h"

void PropertyHeader::ExpectType(int32_t type) const
{
	if (Type != type)
		Exception::Throw("Property value does not match property type!");
}
