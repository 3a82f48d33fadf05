#pragma once

#include <memory>
#include <string>

// A toolkit font: a family name and a height in device-independent units. A canvas turns it into the
// font files the resource loader serves for that name.
class Font
{
public:
	virtual ~Font() = default;

	virtual const std::string& GetName() const = 0;
	virtual double GetHeight() const = 0;

	static std::shared_ptr<Font> Create(const std::string& name, double height);
};

class FontImpl : public Font
{
public:
	FontImpl(const std::string& name, double height) : Name(name), Height(height) {}

	const std::string& GetName() const override { return Name; }
	double GetHeight() const override { return Height; }

	std::string Name;
	double Height = 0.0;
};
