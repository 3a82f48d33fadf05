#pragma once

#include "RenderDevice/OpenGL/GLObjects.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class GLUploadManager;
struct TextureInfo;

// The OpenGL device's texture cache: one GL texture per CacheID, paletted textures drawn masked cached
// apart (map 1) from the same textures drawn plain (map 0). A one-entry memo per map answers the repeated
// lookups of one surface's textures without a map search.
class GLTextureManager
{
public:
	explicit GLTextureManager(GLUploadManager* uploads);
	~GLTextureManager();
	GLTextureManager(const GLTextureManager&) = delete;
	GLTextureManager& operator=(const GLTextureManager&) = delete;

	// The device texture of info (the null texture for no info), uploading it on first use and again when
	// bRealtimeChanged asks for it.
	GLCachedTexture* GetTexture(TextureInfo* info, bool masked);
	// Makes the 1x1 white texture, replacing any earlier one.
	GLCachedTexture* GetNullTexture();
	GLCachedTexture* NullTextureEntry() const { return NullTexture.get(); }
	// Uploads a rectangle of mip 0 of a cached plain texture again; clears bRealtimeChanged of a cached one.
	void UpdateTextureRect(TextureInfo* info, int x, int y, int width, int height);
	// Drops every cached texture; the null texture stays.
	void ClearCache();

	size_t CachedCount(bool masked) const { return Maps[masked ? 1 : 0].size(); }

private:
	GLCachedTexture* Find(int map, uint64_t cacheID);

	GLUploadManager* Uploads;
	std::unordered_map<uint64_t, std::unique_ptr<GLCachedTexture>> Maps[2];
	std::unique_ptr<GLCachedTexture> NullTexture;
	uint64_t MemoID[2] = {};
	GLCachedTexture* MemoEntry[2] = {};
};
