#include "RenderDevice/OpenGL/GLUploadManager.h"

#include "RenderDevice/OpenGL/GLLoader.h"
#include "RenderDevice/OpenGL/GLTextureUploader.h"
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"

#include <algorithm>
#include <stdexcept>
#include <string>

using namespace GLEntryPoints;

namespace
{
	void CheckGL(const char* message)
	{
		if (glGetError() != GL_NO_ERROR)
			throw std::runtime_error(message);
	}
}

GLTextureLayout GetGLTextureLayout(const TextureInfo& info)
{
	return GetGLTextureLayout(info, GLTextureUploader::GetUploader(info.Format));
}

GLTextureLayout GetGLTextureLayout(const TextureInfo& info, const GLTextureUploader* uploader)
{
	GLTextureLayout layout;
	if (!uploader || info.USize <= 0 || info.VSize <= 0 || info.USize > GLMaxTextureSize || info.VSize > GLMaxTextureSize ||
		!CanDrawMips(uploader->GetRule(), info.Mips, info.NumMips, info.USize, info.VSize))
		return layout;

	layout.Uploader = uploader;
	layout.InternalFormat = uploader->InternalFormat;
	if (uploader->PixelFormat != 0)
	{
		layout.PixelFormat = uploader->PixelFormat;
		layout.PixelType = uploader->PixelType;
	}
	// Blocks uploaded as blocks keep every level at least one block wide and high; decoded ones need not.
	layout.MinimumSize = TextureFormat::IsBlockCompressed(info.Format) && uploader->PixelFormat == 0 ? 4 : 0;
	TextureLevels levels = GetTextureLevels(info.USize, info.VSize, info.NumMips, layout.MinimumSize);
	layout.Width = levels.Width;
	layout.Height = levels.Height;
	layout.Levels = levels.Levels;
	layout.LevelOffset = levels.LevelOffset;
	return layout;
}

bool FitsStorage(const GLCachedTexture& entry, const GLTextureLayout& layout)
{
	return layout.Uploader && entry.Width == layout.Width && entry.Height == layout.Height && entry.Levels == layout.Levels &&
		entry.LevelOffset == layout.LevelOffset;
}

GLUploadManager::GLUploadManager()
{
	// S3TC is an extension only; RGTC is core from 3.0 and BPTC from 4.2, else their extensions.
	std::set<std::string> extensions;
	GLint count = 0;
	glGetIntegerv(GL_NUM_EXTENSIONS, &count);
	for (GLint i = 0; i < count && glGetStringi; i++)
	{
		if (const GLubyte* name = glGetStringi(GL_EXTENSIONS, GLuint(i)))
			extensions.insert(reinterpret_cast<const char*>(name));
	}
	bool s3tc = extensions.count("GL_EXT_texture_compression_s3tc") != 0;
	bool rgtc = ogl_VersionAtLeast(3, 0) || extensions.count("GL_ARB_texture_compression_rgtc") != 0;
	bool bptc = ogl_VersionAtLeast(4, 2) || extensions.count("GL_ARB_texture_compression_bptc") != 0;
	for (uint32_t code : { TextureFormat::BC1, TextureFormat::BC2, TextureFormat::BC3, TextureFormat::BC1PremultipliedAlpha })
		if (!s3tc)
			DecodedCodes.insert(code);
	for (uint32_t code : { TextureFormat::BC4, TextureFormat::BC4Signed, TextureFormat::BC5 })
		if (!rgtc)
			DecodedCodes.insert(code);
	for (uint32_t code : { TextureFormat::BC7, TextureFormat::BC6HSigned, TextureFormat::BC6H })
		if (!bptc)
			DecodedCodes.insert(code);
}

bool GLUploadManager::SupportsTextureFormat(int32_t format) const
{
	return format >= 0 && FindConverter(uint32_t(format)) != nullptr;
}

const GLTextureUploader* GLUploadManager::FindConverter(uint32_t format) const
{
	if (DecodedCodes.count(format))
		return GLTextureUploader::GetDecodingUploader(format);
	return GLTextureUploader::GetUploader(format);
}

void GLUploadManager::UploadTexture(GLCachedTexture* entry, TextureInfo* info, bool masked)
{
	GLTextureLayout layout = GetGLTextureLayout(*info, FindConverter(info->Format));
	// New pixels of a texture that fits its storage go into new storage of the same shape when they cover
	// every level: a draw still queued (a frame the rasteriser has not finished) may read the old, and
	// writing into that would make the driver finish the draw first.
	bool everyLevel = std::all_of(info->Mips, info->Mips + std::max(info->NumMips, 0), [](const TextureMip& mip) { return mip.Data.size() != 0; });
	if (!entry->Texture || (everyLevel && FitsStorage(*entry, layout)))
	{
		entry->LevelOffset = layout.LevelOffset;
		entry->Texture = std::make_shared<GLTexture>();
		glGenTextures(1, &entry->Texture->Name);
		glBindTexture(GL_TEXTURE_2D, entry->Texture->Name);
		int width = layout.Width, height = layout.Height;
		for (int level = 0; level < layout.Levels; level++)
		{
			glTexImage2D(GL_TEXTURE_2D, level, layout.InternalFormat, width, height, 0, layout.PixelFormat, layout.PixelType, nullptr);
			CheckGL("UploadTexture failed");
			width = std::max(1, width / 2);
			height = std::max(1, height / 2);
		}
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, std::max(layout.Levels - 1, 0));
		entry->Width = layout.Width;
		entry->Height = layout.Height;
		entry->Levels = layout.Levels;
	}

	// Storage allocated white (or of another size) keeps that shape: only what fits it is uploaded again.
	if (FitsStorage(*entry, layout))
		UploadData(entry->Texture.get(), info, masked, layout.Uploader, entry->LevelOffset);
	else
		UploadWhite(entry->Texture.get());
}

void GLUploadManager::UploadData(GLTexture* texture, TextureInfo* info, bool masked, const GLTextureUploader* uploader, int levelOffset)
{
	for (int i = 0; i < info->NumMips; i++)
	{
		const TextureMip& mip = info->Mips[i];
		if (mip.Data.size() == 0)
			continue;
		// Every level is written at the size it was allocated with, from the texture's checked size, never
		// from the mip's record (CanDrawMips has held the record against the mip's bytes). A compressed level
		// widened to a block would no longer halve the level above, and GL would not sample the texture.
		int width, height;
		GetMipLevelSize(info->USize, info->VSize, i, width, height);
		size_t size = uploader->GetUploadSize(0, 0, width, height);
		void* buffer = GetUploadBuffer(size);
		uploader->UploadRect(buffer, mip, 0, 0, width, height, info->Palette, masked);

		glBindTexture(GL_TEXTURE_2D, texture->Name);
		if (uploader->PixelFormat != 0)
		{
			glTexSubImage2D(GL_TEXTURE_2D, i + levelOffset, 0, 0, width, height, uploader->PixelFormat, uploader->PixelType, buffer);
			CheckGL("UploadData failed");
		}
		else
		{
			glCompressedTexImage2D(GL_TEXTURE_2D, i + levelOffset, uploader->InternalFormat, width, height, 0, GLsizei(size), buffer);
			CheckGL("UploadData(compressed) failed");
		}
	}
}

void GLUploadManager::UploadWhite(GLTexture* texture)
{
	uint32_t* buffer = static_cast<uint32_t*>(GetUploadBuffer(4));
	buffer[0] = 0xFFFFFFFF;
	glBindTexture(GL_TEXTURE_2D, texture->Name);
	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
	CheckGL("UploadWhite failed");
}

void GLUploadManager::UploadTextureRect(GLCachedTexture* entry, TextureInfo* info, int x, int y, int width, int height)
{
	const GLTextureUploader* uploader = FindConverter(info->Format);
	if (!uploader || info->NumMips <= 0 || x < 0 || y < 0 || width <= 0 || height <= 0)
		return;
	const TextureMip& mip = info->Mips[0];
	int64_t right = int64_t(x) + width, bottom = int64_t(y) + height;
	if (right > mip.USize || bottom > mip.VSize || right > info->USize || bottom > info->VSize || mip.Data.size() == 0 || !entry->Texture)
		return;
	// A texture drawn as the white fallback has no storage of the converter's format to write into.
	if (!FitsStorage(*entry, GetGLTextureLayout(*info, uploader)))
		return;

	// Blocks go whole: the rectangle widens to the blocks covering it, ending at the mip's edge.
	if (uploader->PixelFormat == 0)
		AlignToBlocks(std::min(mip.USize, info->USize), std::min(mip.VSize, info->VSize), x, y, width, height);
	size_t size = uploader->GetUploadSize(x, y, width, height);
	void* buffer = GetUploadBuffer((size + 15) / 16 * 16);
	uploader->UploadRect(buffer, mip, x, y, width, height, info->Palette, false);
	glBindTexture(GL_TEXTURE_2D, entry->Texture->Name);
	if (uploader->PixelFormat != 0)
		glTexSubImage2D(GL_TEXTURE_2D, entry->LevelOffset, x, y, width, height, uploader->PixelFormat, uploader->PixelType, buffer);
	else
		glCompressedTexSubImage2D(GL_TEXTURE_2D, entry->LevelOffset, x, y, width, height, uploader->InternalFormat, GLsizei(size), buffer);
	CheckGL("UploadTextureRect failed");
}

void* GLUploadManager::GetUploadBuffer(size_t bytes)
{
	size_t words = (bytes + 3) / 4;
	if (UploadBuffer.size() < words)
		UploadBuffer.resize(words, 0);
	if (UploadBuffer.empty())
		UploadBuffer.resize(1, 0);
	return UploadBuffer.data();
}
