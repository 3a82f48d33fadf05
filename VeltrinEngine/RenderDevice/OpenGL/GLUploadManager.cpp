#include "RenderDevice/OpenGL/GLUploadManager.h"

#include "RenderDevice/OpenGL/GLTextureUploader.h"
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"

#include <algorithm>
#include <stdexcept>

using namespace GLEntryPoints;

namespace
{
	// The block-compressed format codes, whose levels are at least one 4x4 block.
	bool IsBlockFormat(uint32_t format)
	{
		return format == 3 || (format >= 6 && format <= 14);
	}

	void CheckGL(const char* message)
	{
		if (glGetError() != GL_NO_ERROR)
			throw std::runtime_error(message);
	}
}

GLTextureLayout GetGLTextureLayout(const TextureInfo& info)
{
	GLTextureLayout layout;
	const GLTextureUploader* uploader = GLTextureUploader::GetUploader(info.Format);
	if (!uploader || uint32_t(info.USize) > uint32_t(GLMaxTextureSize) || uint32_t(info.VSize) > uint32_t(GLMaxTextureSize))
		return layout;

	layout.Uploader = uploader;
	layout.InternalFormat = uploader->InternalFormat;
	if (uploader->PixelFormat != 0)
	{
		layout.PixelFormat = uploader->PixelFormat;
		layout.PixelType = uploader->PixelType;
	}
	layout.Width = info.USize;
	layout.Height = info.VSize;
	layout.Levels = info.NumMips;
	layout.MinimumSize = IsBlockFormat(info.Format) ? 4 : 0;
	if (std::min(layout.Width, layout.Height) < layout.MinimumSize)
	{
		// Levels of 2x2 get one level on top, 1xN two: the added levels are never sampled.
		int factor = (layout.Width == 1 || layout.Height == 1) ? 4 : 2;
		layout.LevelOffset = factor == 4 ? 2 : 1;
		layout.Width *= factor;
		layout.Height *= factor;
		layout.Levels += layout.LevelOffset;
	}
	return layout;
}

bool GLUploadManager::SupportsTextureFormat(int32_t format) const
{
	return format >= 0 && GLTextureUploader::GetUploader(uint32_t(format)) != nullptr;
}

void GLUploadManager::UploadTexture(GLCachedTexture* entry, TextureInfo* info, bool masked)
{
	GLTextureLayout layout = GetGLTextureLayout(*info);
	if (!entry->Texture)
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
	}

	if (layout.Uploader)
		UploadData(entry->Texture.get(), info, masked, layout.Uploader, entry->LevelOffset, layout.MinimumSize);
	else
		UploadWhite(entry->Texture.get());
}

void GLUploadManager::UploadData(GLTexture* texture, TextureInfo* info, bool masked, const GLTextureUploader* uploader, int levelOffset, int minimumSize)
{
	for (int i = 0; i < info->NumMips; i++)
	{
		const TextureMip& mip = info->Mips[i];
		if (mip.Data.size() == 0)
			continue;
		int width = std::max(minimumSize, mip.USize);
		int height = std::max(minimumSize, mip.VSize);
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
	const GLTextureUploader* uploader = GLTextureUploader::GetUploader(info->Format);
	if (!uploader || info->NumMips <= 0 || x < 0 || y < 0 || width <= 0 || height <= 0)
		return;
	const TextureMip& mip = info->Mips[0];
	if (x + width > mip.USize || y + height > mip.VSize || mip.Data.size() == 0 || !entry->Texture)
		return;

	size_t size = uploader->GetUploadSize(x, y, width, height);
	void* buffer = GetUploadBuffer((size + 15) / 16 * 16);
	uploader->UploadRect(buffer, mip, x, y, width, height, info->Palette, false);
	glBindTexture(GL_TEXTURE_2D, entry->Texture->Name);
	glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, uploader->PixelFormat, uploader->PixelType, buffer);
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
