/*
 * Builds dotted full names by recursing outwards through the Outer links.
 */
#include "Compiler/TypeName.h"

namespace uc
{
	std::string TypeName::GetFullName() const
	{
		if (Outer)
		{
			std::string outer = Outer->GetFullName();
			if (!outer.empty())
				return outer + "." + Name;
		}
		return Name;
	}
}
