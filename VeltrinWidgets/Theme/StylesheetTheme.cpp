/*
 * Builds the widget styles of a theme from a stylesheet. The constructor makes the root style
 * "widget", then walks the document's selector entries in order, creating a style when an element
 * is first named and storing declarations under the selector's state. Custom properties gather in
 * a map during the same walk, so a var() sees the definitions of earlier entries but not of later
 * ones. Values pass through ExpandVariables and then StoreValue, which picks their kind.
 */
#include "VeltrinWidgets/Theme/StylesheetTheme.h"

#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Theme/CSSDocument.h"

#include <map>
#include <optional>
#include <vector>

namespace
{
	using CustomProperties = std::map<std::string, std::vector<CSSToken>>;

	bool IsCustomProperty(const std::string& name) { return name.size() > 2 && name[0] == '-' && name[1] == '-'; }

	bool Is(const CSSToken& token, CSSTokenType type, const char* value)
	{
		return token.Type == type && token.Value == value;
	}

	// Replaces each var(--name) by the tokens defined for the name (none when undefined). The call must
	// be exactly "var(", the name and ")": anything else, a fallback included, drops the whole value.
	std::optional<std::vector<CSSToken>> ExpandVariables(const std::vector<CSSToken>& value, const CustomProperties& custom)
	{
		std::vector<CSSToken> expanded;
		for (size_t i = 0; i < value.size(); i++)
		{
			if (!Is(value[i], CSSTokenType::Function, "var"))
			{
				expanded.push_back(value[i]);
				continue;
			}
			// "var(--name)" is four tokens: the Function, a Delim "-", the Ident "-name" and the
			// ")". Whitespace between them fails the test as well.
			if (i + 3 >= value.size() || !Is(value[i + 1], CSSTokenType::Delim, "-") || value[i + 2].Type != CSSTokenType::Ident ||
				value[i + 3].Type != CSSTokenType::RightParen)
				return std::nullopt;
			// "-" and "-name" give "--name", the key as ParseBlock spells it. The tokens found are
			// inserted as they stand, so a var() inside them is not expanded in turn.
			auto found = custom.find("-" + value[i + 2].Value);
			if (found != custom.end())
				expanded.insert(expanded.end(), found->second.begin(), found->second.end());
			i += 3;
		}
		return expanded;
	}

	// Stores the value its first token says: true and false, a number (or a minus and a number), a
	// string, an image, else a colour; a value that is none of these stores nothing.
	void StoreValue(WidgetStyle& style, const std::string& state, const std::string& name, const std::vector<CSSToken>& tokens)
	{
		// Needs at least one token, which the constructor checks. "10 20" stores 10, while "10px"
		// is a Dimension, which is not a colour either, and stores nothing.
		const CSSToken& first = tokens.front();
		if (Is(first, CSSTokenType::Ident, "true") || Is(first, CSSTokenType::Ident, "false"))
			style.SetBool(state, name, first.Value == "true");
		else if (first.Type == CSSTokenType::Number)
			style.SetDouble(state, name, CSSParser::ParseNumber(first.Value));
		else if (tokens.size() == 2 && Is(first, CSSTokenType::Delim, "-") && tokens[1].Type == CSSTokenType::Number)
			style.SetDouble(state, name, -CSSParser::ParseNumber(tokens[1].Value));
		else if (first.Type == CSSTokenType::String)
			style.SetString(state, name, first.Value);
		else if (first.Type == CSSTokenType::Url)
			style.SetImage(state, name, Image::LoadResource(first.Value, 1.0));
		else
		{
			size_t position = 0;
			Colorf color;
			if (CSSParser::ParseColor(tokens, position, color))
				style.SetColor(state, name, color);
		}
	}
}

StylesheetTheme::StylesheetTheme(const std::string& stylesheet, const std::string& themeClass)
{
	CSSDocument document(stylesheet);

	auto root = std::make_unique<BasicWidgetStyle>();
	WidgetStyle* widgetStyle = root.get();
	AddStyle("widget", std::move(root));
	// Holds plain pointers beside the styles given to AddStyle. Listing "widget" from the start
	// makes its rules fill the root instead of creating a second style.
	std::map<std::string, WidgetStyle*> styles = { { "widget", widgetStyle } };
	CustomProperties custom;

	for (const CSSSelectorEntry& entry : document.GetEntries())
	{
		const CSSSelector& selector = *entry.Selector;
		// A selector without a class applies whatever the theme class; "button.dark" applies when
		// themeClass is "dark".
		if (!selector.Class.empty() && selector.Class != themeClass)
			continue;

		// "*" entries only define custom properties; their other declarations are ignored, and a
		// later definition of a name replaces the earlier one.
		if (selector.Element == "*")
		{
			for (const CSSDeclaration& declaration : entry.Rule->Declarations)
			{
				if (IsCustomProperty(declaration.Name))
					custom[declaration.Name] = declaration.Value;
			}
			continue;
		}

		// A new element gets a null slot in the map, and the reference lets the assignment below
		// fill it.
		WidgetStyle*& style = styles[selector.Element];
		if (!style)
		{
			auto made = std::make_unique<BasicWidgetStyle>(widgetStyle);
			style = made.get();
			AddStyle(selector.Element, std::move(made));
		}
		for (const CSSDeclaration& declaration : entry.Rule->Declarations)
		{
			if (IsCustomProperty(declaration.Name))
				continue;
			std::optional<std::vector<CSSToken>> tokens = ExpandVariables(declaration.Value, custom);
			if (tokens && !tokens->empty())
				StoreValue(*style, selector.State, declaration.Name, *tokens);
		}
	}
}
