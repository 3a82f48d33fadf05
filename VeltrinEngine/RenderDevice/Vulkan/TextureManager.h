#pragma once

#include "RenderDevice/Vulkan/BufferManager.h"
#include "RenderDevice/Vulkan/CachedTexture.h"
#include "RenderDevice/Vulkan/CommandBufferManager.h"
#include "RenderDevice/Vulkan/RenderTargetManager.h"

#include <cstdint>
#include <memory>
#include <set>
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
	// The uploader the device uploads a code with: the code's own, or for a block code the physical
	// device cannot sample, the one that decodes the blocks on the CPU.
	const TextureUploader* FindUploader(uint32_t format) const;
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
	// The block codes whose image formats the physical device does not sample (with linear filtering);
	// their textures are decoded to B8G8R8A8 on upload.
	std::set<uint32_t> DecodedCodes;

private:
	// Makes room for bytes: a full buffer is submitted and waited for first.
	void Reserve(VkDeviceSize bytes);
	void Queue(CachedTexture* texture, const VkBufferImageCopy& region, bool full);
	void UploadMips(CachedTexture* texture, TextureInfo* info, bool masked, const TextureUploader* uploader);
	void UploadWhite(CachedTexture* texture);
};
