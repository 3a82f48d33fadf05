#pragma once

#include "RenderDevice/OpenGL/GLObjects.h"

#include <cstdint>
#include <set>
#include <vector>

class GLTextureUploader;
struct TextureInfo;

// The GL storage a texture gets: its formats, size and level count, and the levels added on top of a
// small block-compressed texture so that every level written is at least MinimumSize texels wide and high.
struct GLTextureLayout
{
	const GLTextureUploader* Uploader = nullptr; // null: the 1x1 white fallback
	GLenum InternalFormat = GL_RGBA8;
	GLenum PixelFormat = GL_RGBA;
	GLenum PixelType = GL_UNSIGNED_BYTE;
	int Width = 1;
	int Height = 1;
	int Levels = 1;
	int LevelOffset = 0;
	int MinimumSize = 0;
};

// Largest texture side the device uploads; larger textures draw as one white texel.
constexpr int GLMaxTextureSize = 16384;

// The layout of a texture through a converter (by default the code's own): its formats and the info's
// size, or the white fallback for no converter, an empty side or one above GLMaxTextureSize, or mips that
// cannot be drawn (CanDrawMips).
GLTextureLayout GetGLTextureLayout(const TextureInfo& info, const GLTextureUploader* uploader);
GLTextureLayout GetGLTextureLayout(const TextureInfo& info);

// Whether the entry's storage, allocated at its first upload, is the converted layout's: a texture first
// drawn as the white fallback, or at another size, cannot take the converter's levels later.
bool FitsStorage(const GLCachedTexture& entry, const GLTextureLayout& layout);

// Allocates GL texture storage and fills it through the per-format converters.
class GLUploadManager
{
public:
	// Reads which block codes the current context samples (its extensions and version).
	GLUploadManager();

	bool SupportsTextureFormat(int32_t format) const;
	// The converter the device uploads a code with: the code's own, or for a block code the context
	// cannot sample, the one that decodes the blocks on the CPU.
	const GLTextureUploader* FindConverter(uint32_t format) const;

	// The block codes this context cannot sample, whose textures are decoded to B8G8R8A8 on upload.
	std::set<uint32_t> DecodedCodes;
	void UploadTexture(GLCachedTexture* entry, TextureInfo* info, bool masked);
	void UploadTextureRect(GLCachedTexture* entry, TextureInfo* info, int x, int y, int width, int height);

private:
	void UploadData(GLTexture* texture, TextureInfo* info, bool masked, const GLTextureUploader* uploader, int levelOffset);
	void UploadWhite(GLTexture* texture);
	void* GetUploadBuffer(size_t bytes);

	std::vector<uint32_t> UploadBuffer; // reused for every conversion, never shrunk
};
