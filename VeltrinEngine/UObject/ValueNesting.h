#pragma once

#include "UObject/UProperty.h"
#include "Utils/Exception.h"

// Counts how deep composite values nest while an operation walks them. Declarations from a package
// may contain themselves, directly or through other properties (a struct with a member of its own
// struct, an array of itself); walking such a value would recurse until the stack runs out.
class ValueNestingGuard
{
public:
	explicit ValueNestingGuard(const UProperty* prop)
	{
		if (Depth >= MaxDepth)
			Exception::Throw("Property " + prop->Name.ToString() + " nests too deeply");
		Depth++;
	}
	~ValueNestingGuard() { Depth--; }
	ValueNestingGuard(const ValueNestingGuard&) = delete;
	ValueNestingGuard& operator=(const ValueNestingGuard&) = delete;

	// Far beyond what scripts declare, and well within the stack.
	static constexpr int MaxDepth = 256;

private:
	static inline int Depth = 0;
};
