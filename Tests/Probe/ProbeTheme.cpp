/*
 * Four probe commands print what the built-in widget themes contain, write the theme images, and
 * report the desktop's fonts. The two theme look-up commands first take --resources out of their
 * arguments, which replaces the global ResourceLoader, and only then create the theme, so that its
 * images come from the chosen folder. Stored values are turned into text by FormatValue, which
 * both commands share, so a query and a dump show the same value alike.
 */
#include "Probe.h"

#include "Support/BuiltinThemes.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"
#include "VeltrinWidgets/Core/ResourceLoaderUnix.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
	// "--resources DIR" serves the theme's images from a folder; without it the installed loader does.
	std::vector<std::string> TakeResourcesOption(const std::vector<std::string>& args)
	{
		std::vector<std::string> rest;
		for (size_t i = 0; i < args.size(); i++)
		{
			// The loader is replaced at once, for the whole process. A trailing --resources with
			// no folder after it is kept as an ordinary argument and so counts towards the number
			// the caller checks.
			if (args[i] == "--resources" && i + 1 < args.size())
				ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>(args[++i]));
			else
				rest.push_back(args[i]);
		}
		return rest;
	}

	// A null theme is turned into a usage error here, so callers use the result without testing
	// it. The names in the message must follow those MakeBuiltinTheme knows.
	std::unique_ptr<WidgetTheme> BuiltinTheme(const std::string& name)
	{
		std::unique_ptr<WidgetTheme> theme = MakeBuiltinTheme(name);
		if (!theme)
			ProbeUsageError("unknown theme " + name + " (dark, light, dust or bordeaux)");
		return theme;
	}

	// std::to_chars writes the shortest text that reads back as the same double, whatever the
	// locale, so 0.1 prints as 0.1. It adds no terminating zero, hence the string is built up to
	// result.ptr.
	std::string FormatDouble(double value)
	{
		char text[64];
		auto result = std::to_chars(text, text + sizeof(text), value);
		return std::string(text, result.ptr);
	}

	// Colours as #rrggbbaa of the channels rounded to 8 bits (clamped: rgba() keeps alphas above 1).
	std::string FormatColor(const Colorf& color)
	{
		// Rounding comes before clamping: 0.5 gives 127.5, then 128, printed as 80, while an alpha
		// of 1.5 gives 383 and is held at 255, printed as ff. The limits are long because
		// std::clamp needs all three arguments of one type and std::lround returns long.
		auto byte = [](float c) { return unsigned(std::clamp(std::lround(c * 255.0f), 0l, 255l)); };
		char text[16];
		std::snprintf(text, sizeof(text), "#%02x%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
		return text;
	}

	// "KIND VALUE" of a stored value.
	std::string FormatValue(const StyleValue& value)
	{
		switch (GetStyleValueKind(value))
		{
		case StyleValueKind::Bool: return std::string("bool ") + (std::get<bool>(value) ? "true" : "false");
		case StyleValueKind::Int: return "int " + std::to_string(std::get<int>(value));
		case StyleValueKind::Double: return "double " + FormatDouble(std::get<double>(value));
		case StyleValueKind::String: return "string " + std::get<std::string>(value);
		case StyleValueKind::Color: return "colour " + FormatColor(std::get<Colorf>(value));
		case StyleValueKind::Image:
		{
			const std::shared_ptr<Image>& image = std::get<std::shared_ptr<Image>>(value);
			return image ? "image " + std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight()) : "image null";
		}
		}
		// Reached for a kind with no case above, so a value that holds nothing prints the same
		// word as a property that was not found.
		return "absent";
	}

	int ThemeQuery(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> args = TakeResourcesOption(arguments);
		if (args.size() != 4)
			ProbeUsageError("usage: theme-query THEME CLASS STATE PROPERTY [--resources DIR]");
		std::unique_ptr<WidgetTheme> theme = BuiltinTheme(args[0]);
		WidgetStyle* style = theme->GetStyle(args[1]);
		// An unknown class and an unknown property both end as a null value and print 'absent'.
		// The command still returns 0, since absence is a valid answer.
		const StyleValue* value = style ? style->GetStyleValue(args[2], args[3]) : nullptr;
		std::cout << (value ? FormatValue(*value) : "absent") << std::endl;
		return 0;
	}

	int ThemeDump(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> args = TakeResourcesOption(arguments);
		if (args.size() != 1)
			ProbeUsageError("usage: theme-dump THEME [--resources DIR]");
		std::unique_ptr<WidgetTheme> theme = BuiltinTheme(args[0]);
		std::vector<std::string> lines;
		for (const auto& [styleClass, style] : theme->GetStyles())
		{
			for (const auto& [state, values] : style->GetValues())
			{
				for (const auto& [name, value] : values)
					lines.push_back(styleClass + " " + state + " " + name + " " + FormatValue(value));
			}
		}
		// Sorting makes the output independent of the order in which the theme's containers are
		// walked, so two dumps can be compared line by line.
		std::sort(lines.begin(), lines.end());
		for (const std::string& line : lines)
			std::cout << line << "\n";
		return 0;
	}

	int ThemeImages(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: theme-images DIR");
		WriteThemeImages(args[0]);
		for (const ThemeImage& image : BuiltinThemeImages())
			std::cout << image.Name << " " << image.Width << "x" << image.Height << "\n";
		return 0;
	}
}

namespace
{
	const char* FontFormat(const std::vector<uint8_t>& bytes)
	{
		// At most four bytes are taken, so a shorter or empty file gives a short tag and ends as
		// 'unknown' instead of reading past its end.
		std::string tag(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 4));
		// The length is given explicitly because the tag starts with a zero byte; without it the
		// literal would become an empty string.
		if (tag == std::string("\0\1\0\0", 4) || tag == "true")
			return "truetype";
		if (tag == "OTTO")
			return "opentype";
		if (tag == "ttcf")
			return "collection";
		return "unknown";
	}

	// The desktop's font through the loader installed at start, with the setting that named it.
	int SystemFont(const std::vector<std::string>& args)
	{
		if (args.size() != 1 || (args[0] != "system" && args[0] != "monospace"))
			ProbeUsageError("usage: system-font system|monospace");
		std::string setting = ResourceLoaderUnix::GetFontSetting(args[0] == "system" ? "font-name" : "monospace-font-name");
		std::vector<SingleFontData> fonts = ResourceLoader::Get()->LoadFont(args[0]);
		std::cout << "setting " << setting << "\n";
		// Each font file adds its own pair of lines. If the loader returns none, only the setting
		// line is printed.
		for (const SingleFontData& font : fonts)
			std::cout << "bytes " << font.FontData.size() << "\nformat " << FontFormat(font.FontData) << "\n";
		return 0;
	}
}

// The texts here are the summaries for the command list; the functions carry their own usage
// messages, so a changed argument has to be edited in both places.
ProbeCommands GetThemeProbeCommands()
{
	return {
		{ "theme-query", "THEME CLASS STATE PROPERTY [--resources DIR]: KIND VALUE of a built-in theme's look-up, or absent", ThemeQuery },
		{ "theme-dump", "THEME [--resources DIR]: every stored value as CLASS STATE PROPERTY KIND VALUE, sorted", ThemeDump },
		{ "theme-images", "DIR: writes generated stand-ins for the images the bordeaux theme names", ThemeImages },
		{ "system-font", "system|monospace: the desktop's font setting, and the size and format of its file", SystemFont },
	};
}
