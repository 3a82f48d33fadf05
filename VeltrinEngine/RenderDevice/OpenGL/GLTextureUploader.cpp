#include "RenderDevice/OpenGL/GLTextureUploader.h"

#include "RenderDevice/RenderDevice.h"

#include <GL/glcorearb.h>

#include <utility>
#include <vector>

namespace
{
	struct ConverterFormat
	{
		uint32_t Code;
		uint32_t InternalFormat;
		uint32_t PixelFormat;
		uint32_t PixelType;
	};

	const ConverterFormat ConverterFormats[] = {
		{ TextureFormat::Paletted, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE },
		{ TextureFormat::BGRA8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE },
		{ TextureFormat::RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT },
	};

	const std::pair<uint32_t, const char*> EnumNames[] = {
		{ GL_RGBA8, "GL_RGBA8" },
		{ GL_RGBA32F, "GL_RGBA32F" },
		{ GL_RGBA, "GL_RGBA" },
		{ GL_BGRA, "GL_BGRA" },
		{ GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE" },
		{ GL_FLOAT, "GL_FLOAT" },
	};

	// Built once, on first use.
	struct ConverterTable
	{
		ConverterTable()
		{
			for (const ConverterFormat& entry : ConverterFormats)
				Converters.emplace_back(entry.Code, GLTextureUploader(entry.InternalFormat, entry.PixelFormat, entry.PixelType, FindTextureFormatRule(entry.Code)));
		}
		std::vector<std::pair<uint32_t, GLTextureUploader>> Converters;
	};
}

const GLTextureUploader* GLTextureUploader::GetUploader(uint32_t format)
{
	static const ConverterTable table;
	for (const auto& [code, converter] : table.Converters)
	{
		if (code == format)
			return &converter;
	}
	return nullptr;
}

const char* GetGLEnumName(uint32_t value)
{
	for (const auto& [enumValue, name] : EnumNames)
	{
		if (enumValue == value)
			return name;
	}
	return "GL_NONE";
}
