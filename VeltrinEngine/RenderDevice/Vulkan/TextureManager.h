#pragma once

#include "RenderDevice/Vulkan/BufferManager.h"
#include "RenderDevice/Vulkan/CachedTexture.h"
#include "RenderDevice/Vulkan/CommandBufferManager.h"
#include "RenderDevice/Vulkan/RenderTargetManager.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct TextureInfo;
class TextureUploader;
class UploadManager;

// The device textures of the games' textures, keyed by cache identity (paletted textures drawn masked
// apart), and the two fixed textures: the white null texture and the present pass's dither thresholds.
class TextureManager
{
public:
	TextureManager(VulkanDevice* device, CommandBufferManager* commands, UploadManager* uploads);
	~TextureManager();

	// The thresholds of the 8 x 8 dither texture, rows of 8: (2k + 1) / 128 with k from the bit pattern.
	static float GetDitherThreshold(int x, int y);

	// Null for a null info. Masked applies to the paletted format only; the texture object's masked flag
	// forces it. bRealtimeChanged re-uploads an existing texture (and is cleared).
	CachedTexture* GetTexture(TextureInfo* info, bool masked);
	void UpdateTextureRect(TextureInfo* info, int x, int y, int width, int height);
	void ClearTextures();
	void ResetDescriptorIndices();

	std::unique_ptr<VulkanImage> NullTexture;
	std::unique_ptr<VulkanImageView> NullTextureView;
	std::unique_ptr<VulkanImage> DitherTexture;
	std::unique_ptr<VulkanImageView> DitherTextureView;
	std::unique_ptr<RenderTargetManager> RenderTargets;
	VulkanDevice* Device;
	CommandBufferManager* Commands;
	UploadManager* Uploads;
	std::unordered_map<uint64_t, std::unique_ptr<CachedTexture>> Textures;
	std::unordered_map<uint64_t, std::unique_ptr<CachedTexture>> MaskedTextures;

private:
	void CreateFixedTexture(std::unique_ptr<VulkanImage>& image, std::unique_ptr<VulkanImageView>& view, VkFormat format, int size, const void* data, size_t bytes, const char* name);
};

// Converts texture pixels into the upload buffer and records their copies into the transfer commands.
class UploadManager
{
public:
	UploadManager(VulkanDevice* device, BufferManager* buffers, CommandBufferManager* commands);

	bool SupportsTextureFormat(uint32_t format) const;
	void UploadTexture(CachedTexture* texture, TextureInfo* info, bool masked);
	void UploadTextureRect(CachedTexture* texture, TextureInfo* info, int x, int y, int width, int height);
	// Records every queued copy into the transfer commands.
	void SubmitUploads();
	void ClearPendingList();

	VulkanDevice* Device;
	BufferManager* Buffers;
	CommandBufferManager* Commands;
	VkDeviceSize UploadBufferUsed = 0;
	std::vector<CachedTexture*> Pending;

private:
	// Makes room for bytes: a full buffer is submitted and waited for first.
	void Reserve(VkDeviceSize bytes);
	void Queue(CachedTexture* texture, const VkBufferImageCopy& region, bool full);
	void UploadMips(CachedTexture* texture, TextureInfo* info, bool masked, const TextureUploader* uploader);
	void UploadWhite(CachedTexture* texture);
};
