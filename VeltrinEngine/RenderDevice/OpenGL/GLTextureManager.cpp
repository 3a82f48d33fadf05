/*
 * Maps a texture's CacheID to its GL texture, creating and uploading it on a miss. GetTexture
 * settles which of the two maps applies, looks there through Find, has the upload manager fill new
 * or changed entries, and refreshes the coordinate factors on each call. The maps own the entries;
 * the memo holds bare pointers into them, so whatever removes entries must reset it too.
 */
#include "RenderDevice/OpenGL/GLTextureManager.h"

#include "RenderDevice/OpenGL/GLUploadManager.h"
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"

using namespace GLEntryPoints;

GLTextureManager::GLTextureManager(GLUploadManager* uploads) : Uploads(uploads)
{
}

GLTextureManager::~GLTextureManager()
{
	ClearCache();
	NullTexture.reset();
}

GLCachedTexture* GLTextureManager::Find(int map, uint64_t cacheID)
{
	// A remembered miss has a null entry and falls through to the map, so an entry added since is
	// still found.
	if (MemoID[map] == cacheID && MemoEntry[map])
		return MemoEntry[map];
	MemoID[map] = cacheID;
	auto it = Maps[map].find(cacheID);
	MemoEntry[map] = it != Maps[map].end() ? it->second.get() : nullptr;
	return MemoEntry[map];
}

GLCachedTexture* GLTextureManager::GetTexture(TextureInfo* info, bool masked)
{
	if (!info)
		return NullTexture ? NullTexture.get() : GetNullTexture();

	// The texture's own flags force the masked variant; only paletted textures have one.
	if (info->Masked)
		masked = true;
	if (info->Format != TextureFormat::Paletted)
		masked = false;
	int m = masked ? 1 : 0;

	GLCachedTexture* entry = Find(m, info->CacheID);
	if (entry)
	{
		if (info->bRealtimeChanged)
		{
			info->bRealtimeChanged = false;
			Uploads->UploadTexture(entry, info, masked);
		}
	}
	else
	{
		auto created = std::make_unique<GLCachedTexture>();
		entry = created.get();
		Maps[m][info->CacheID] = std::move(created);
		MemoID[m] = info->CacheID;
		MemoEntry[m] = entry;
		Uploads->UploadTexture(entry, info, masked);
	}

	entry->UScale = info->UScale;
	entry->VScale = info->VScale;
	entry->UPan = info->UPan;
	entry->VPan = info->VPan;
	// The reciprocal of the scaled size: a USize of 256 at a UScale of 2 gives 1 / 512.
	entry->UMult = 1.0f / (float(info->USize) * info->UScale);
	entry->VMult = 1.0f / (float(info->VSize) * info->VScale);
	return entry;
}

GLCachedTexture* GLTextureManager::GetNullTexture()
{
	NullTexture = std::make_unique<GLCachedTexture>();
	NullTexture->Texture = std::make_shared<GLTexture>();
	glGenTextures(1, &NullTexture->Texture->Name);
	glBindTexture(GL_TEXTURE_2D, NullTexture->Texture->Name);
	const uint32_t white = 0xFFFFFFFF;
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, &white);
	// GL's default minifying filter reads mipmaps; with the highest level at 0, this single level
	// already makes the texture complete.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
	return NullTexture.get();
}

void GLTextureManager::UpdateTextureRect(TextureInfo* info, int x, int y, int width, int height)
{
	if (!info)
		return;
	GLCachedTexture* entry = Find(0, info->CacheID);
	if (!entry)
		return;
	Uploads->UploadTextureRect(entry, info, x, y, width, height);
	info->bRealtimeChanged = false;
}

void GLTextureManager::ClearCache()
{
	for (auto& map : Maps)
		map.clear();
	for (int i = 0; i < 2; i++)
	{
		MemoID[i] = 0;
		MemoEntry[i] = nullptr;
	}
}
