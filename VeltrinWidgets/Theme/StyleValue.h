#pragma once

#include "VeltrinWidgets/Core/Colorf.h"

#include <memory>
#include <string>
#include <variant>

class Image;

// The value of one style property: exactly one of a bool, an int, a double, a text, a colour or an image
// (which may be null). Stylesheets never make an int; code that builds styles by hand may. Asking for
// another kind than the stored one is the variant's own error (std::bad_variant_access).
using StyleValue = std::variant<bool, int, double, std::string, Colorf, std::shared_ptr<Image>>;

// The kinds in the order of the variant's alternatives.
enum class StyleValueKind
{
	Bool,
	Int,
	Double,
	String,
	Color,
	Image,
};

inline StyleValueKind GetStyleValueKind(const StyleValue& value) { return StyleValueKind(value.index()); }
