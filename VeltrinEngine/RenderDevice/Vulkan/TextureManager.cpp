/*
 * Keeps a device image for each game texture and brings its pixels there. TextureManager finds or
 * creates the cache entry and passes new or changed textures to UploadManager, which converts
 * their pixels into one shared upload buffer and queues copy regions on the texture. No queued
 * copy reaches an image until SubmitUploads records the barriers and copies for the whole pending
 * list. That list holds plain pointers to entries owned by the cache maps, so it has to be emptied
 * before the entries are destroyed. UploadBufferUsed is the next free offset in the buffer.
 */
#include "RenderDevice/Vulkan/TextureManager.h"

#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/Vulkan/TextureUploader.h"
#include "Utils/Color.h"
#include "RenderDevice/TextureMip.h"

#include <algorithm>
#include <cstring>

namespace
{
	// Rounds up to a multiple of 16, so 20 becomes 32 and 16 stays 16. Vulkan wants buffer offsets
	// that are multiples of the texel or block size, and the 4, 8 and 16 byte units of the
	// uploaders' formats all divide 16.
	VkDeviceSize Padded(VkDeviceSize size)
	{
		return (size + 15) / 16 * 16;
	}

	VkBufferImageCopy Region(VkDeviceSize offset, int mip, int x, int y, int width, int height)
	{
		VkBufferImageCopy region = {};
		region.bufferOffset = offset;
		region.imageSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, uint32_t(mip), 0, 1 };
		region.imageOffset = { x, y, 0 };
		region.imageExtent = { uint32_t(width), uint32_t(height), 1 };
		return region;
	}
}

// ---- Texture cache --------------------------------------------------------------------------------

TextureManager::TextureManager(VulkanDevice* device, CommandBufferManager* commands, UploadManager* uploads)
	: Device(device), Commands(commands), Uploads(uploads)
{
	const uint32_t white = 0xFFFFFFFF;
	CreateFixedTexture(NullTexture, NullTextureView, VK_FORMAT_R8G8B8A8_UNORM, 1, &white, sizeof(white), "NullTexture");
	float thresholds[64];
	for (int y = 0; y < 8; y++)
		for (int x = 0; x < 8; x++)
			thresholds[y * 8 + x] = GetDitherThreshold(x, y);
	CreateFixedTexture(DitherTexture, DitherTextureView, VK_FORMAT_R32_SFLOAT, 8, thresholds, sizeof(thresholds), "DitherImage");
}

TextureManager::~TextureManager()
{
	// This goes through Uploads, which must be null or still alive here.
	ClearTextures();
	RenderTargets.reset();
	DitherTextureView.reset();
	DitherTexture.reset();
	NullTextureView.reset();
	NullTexture.reset();
}

float TextureManager::GetDitherThreshold(int x, int y)
{
	return RenderDevice::GetDitherThreshold(x, y);
}

void TextureManager::CreateFixedTexture(std::unique_ptr<VulkanImage>& image, std::unique_ptr<VulkanImageView>& view, VkFormat format, int size, const void* data, size_t bytes, const char* name)
{
	std::string base = name;
	std::string viewName = base == "NullTexture" ? "NullTextureView" : "DitherImageView";
	image = ImageBuilder().Format(format).Size(size, size).Usage(VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT).DebugName(base).Create(Device);
	view = ImageViewBuilder().Image(image.get(), format).DebugName(viewName).Create(Device);
	std::unique_ptr<VulkanBuffer> staging = BufferBuilder()
		.Size(bytes)
		.Usage(VK_BUFFER_USAGE_TRANSFER_SRC_BIT)
		.MemoryProperties(VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, 0)
		.Mapped(true)
		.DebugName(base == "NullTexture" ? "NullTextureStaging" : "DitherImageStaging")
		.Create(Device);
	std::memcpy(staging->Map(), data, bytes);

	VulkanCommandBuffer* commands = Commands->GetTransferCommands();
	PipelineBarrier().AddImage(image.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT)
		.Execute(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
	VkBufferImageCopy region = Region(0, 0, 0, 0, size, size);
	vkCmdCopyBufferToImage(commands->Buffer, staging->Buffer, image->Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
	PipelineBarrier().AddImage(image.get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT)
		.Execute(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
	// The copy is only recorded at this point, so the staging buffer goes to the delete list
	// rather than ending with this function.
	Commands->Deletes->Buffers.push_back(std::move(staging));
}

CachedTexture* TextureManager::GetTexture(TextureInfo* info, bool masked)
{
	if (!info)
		return nullptr;
	if (info->Masked)
		masked = true;
	// This comes after the forced flag, so a texture of another format has one entry, in Textures,
	// however it is drawn.
	if (info->Format != TextureFormat::Paletted)
		masked = false;
	auto& map = masked ? MaskedTextures : Textures;
	// A miss inserts a null entry that is filled below; if making the texture throws, the null
	// stays, which UpdateTextureRect and ResetDescriptorIndices allow for.
	std::unique_ptr<CachedTexture>& entry = map[info->CacheID];
	if (entry)
	{
		if (info->bRealtimeChanged)
		{
			info->bRealtimeChanged = false;
			Uploads->UploadTexture(entry.get(), info, masked);
		}
		return entry.get();
	}
	entry = std::make_unique<CachedTexture>();
	Uploads->UploadTexture(entry.get(), info, masked);
	return entry.get();
}

void TextureManager::UpdateTextureRect(TextureInfo* info, int x, int y, int width, int height)
{
	auto it = Textures.find(info->CacheID);
	if (it == Textures.end() || !it->second)
		return;
	Uploads->UploadTextureRect(it->second.get(), info, x, y, width, height);
	info->bRealtimeChanged = false;
}

void TextureManager::ClearTextures()
{
	// The pending list points at the textures about to be destroyed; left in place, the next
	// SubmitUploads would read freed memory.
	if (Uploads)
		Uploads->ClearPendingList();
	Textures.clear();
	MaskedTextures.clear();
}

void TextureManager::ResetDescriptorIndices()
{
	for (auto* map : { &Textures, &MaskedTextures })
	{
		for (auto& [id, texture] : *map)
		{
			if (texture)
				std::fill(std::begin(texture->DescriptorIndex), std::end(texture->DescriptorIndex), -1);
		}
	}
}

// ---- Uploads --------------------------------------------------------------------------------------

UploadManager::UploadManager(VulkanDevice* device, BufferManager* buffers, CommandBufferManager* commands)
	: Device(device), Buffers(buffers), Commands(commands)
{
	// Only codes below 256 are probed, so a block code above that would never be decoded on the
	// CPU.
	for (uint32_t code = 0; code < 256; code++)
	{
		const TextureUploader* uploader = TextureUploader::GetUploader(code);
		if (!uploader || uploader->GetRule().Layout != TexelLayout::BlockCompressed)
			continue;
		VkFormatProperties properties = {};
		vkGetPhysicalDeviceFormatProperties(Device->PhysicalDevice, uploader->GetVkFormat(), &properties);
		const VkFormatFeatureFlags needed = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
		// Both feature bits must be present; a plain nonzero test would accept a format that can
		// be sampled but not filtered.
		if ((properties.optimalTilingFeatures & needed) != needed)
			DecodedCodes.insert(code);
	}
}

bool UploadManager::SupportsTextureFormat(uint32_t format) const
{
	return FindUploader(format) != nullptr;
}

const TextureUploader* UploadManager::FindUploader(uint32_t format) const
{
	// The set is asked first, because GetUploader still knows these codes and would return their
	// block format.
	if (DecodedCodes.count(format))
		return TextureUploader::GetDecodingUploader(format);
	return TextureUploader::GetUploader(format);
}

void UploadManager::Reserve(VkDeviceSize bytes)
{
	// An exact fit is allowed. The submission can move UploadBufferUsed, so callers must read the
	// offset after this call, not before. A request larger than the whole buffer cannot be met, so
	// callers with variable sizes check for that themselves.
	if (UploadBufferUsed + bytes > BufferManager::UploadBufferSize)
		Commands->SubmitTransferAndWait();
}

void UploadManager::Queue(CachedTexture* texture, const VkBufferImageCopy& region, bool full)
{
	// The flag keeps a texture in the list once, however many regions it collects; a second entry
	// would put the same image twice into the barriers of SubmitUploads.
	if (!texture->PendingUpload)
	{
		Pending.push_back(texture);
		texture->PendingUpload = true;
	}
	(full ? texture->FullCopies : texture->RectCopies).push_back(region);
}

void UploadManager::UploadTexture(CachedTexture* texture, TextureInfo* info, bool masked)
{
	const TextureUploader* uploader = FindUploader(info->Format);
	int limit = int(Device->Properties.limits.maxImageDimension2D);
	bool fits = uploader && info->USize > 0 && info->VSize > 0 && info->USize <= limit && info->VSize <= limit &&
		CanDrawMips(uploader->GetRule(), info->Mips, info->NumMips, info->USize, info->VSize);
	// Small block-compressed textures get the enlarged levels of the OpenGL device, so both sample alike.
	TextureLevels levels;
	if (fits)
		levels = GetTextureLevels(info->USize, info->VSize, info->NumMips, uploader->GetRule().Layout == TexelLayout::BlockCompressed ? 4 : 0);
	// The image, its view and LevelOffset are set on the first upload only. Mip i of the texture
	// lives at image level i + LevelOffset.
	if (!texture->Image)
	{
		VkFormat format = fits ? uploader->GetVkFormat() : VK_FORMAT_R8G8B8A8_UNORM;
		texture->Image = ImageBuilder()
			.Format(format)
			.Size(levels.Width, levels.Height, levels.Levels)
			.Usage(VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT)
			.DebugName("CachedTexture.Image")
			.Create(Device);
		texture->LevelOffset = levels.LevelOffset;
		texture->View = ImageViewBuilder().Image(texture->Image.get(), format, VK_IMAGE_ASPECT_COLOR_BIT, levels.LevelOffset).DebugName("CachedTexture.ImageView").Create(Device);
	}
	// A full upload replaces everything queued before it, so older regions are dropped; their
	// bytes in the upload buffer stay taken until the offset is reset.
	texture->FullCopies.clear();
	texture->RectCopies.clear();
	// An image made white (or of another size) keeps that shape: only what fits it is uploaded again.
	bool sameShape = fits && texture->Image->Width == levels.Width && texture->Image->Height == levels.Height && texture->Image->MipLevels == levels.Levels &&
		texture->LevelOffset == levels.LevelOffset;
	if (sameShape)
		UploadMips(texture, info, masked, uploader);
	else
		UploadWhite(texture);
}

void UploadManager::UploadMips(CachedTexture* texture, TextureInfo* info, bool masked, const TextureUploader* uploader)
{
	// Every level is written at its own size, from the texture's checked size, never from the mip's record
	// (CanDrawMips has held the record against the mip's bytes).
	auto levelBytes = [&](int i) {
		int width, height;
		GetMipLevelSize(info->USize, info->VSize, i, width, height);
		return Padded(uploader->GetUploadSize(0, 0, width, height));
	};
	// All levels are reserved together, so a texture that fits the buffer needs at most one
	// submission, made before its first level.
	VkDeviceSize total = 0;
	for (int i = 0; i < info->NumMips; i++)
	{
		if (info->Mips[i].Data.size() != 0)
			total += levelBytes(i);
	}
	Reserve(total);
	for (int i = 0; i < info->NumMips; i++)
	{
		const TextureMip& mip = info->Mips[i];
		if (mip.Data.size() == 0)
			continue;
		int width, height;
		GetMipLevelSize(info->USize, info->VSize, i, width, height);
		VkDeviceSize size = levelBytes(i);
		// A texture larger than the whole buffer goes level by level, with a submission between.
		Reserve(size);
		// Writing this level would run past the end of the buffer, so it is left out.
		if (size > BufferManager::UploadBufferSize)
			continue;
		// The region and the conversion must use the same offset, so UploadBufferUsed moves only
		// after both.
		Queue(texture, Region(UploadBufferUsed, i + texture->LevelOffset, 0, 0, width, height), true);
		uploader->UploadRect(static_cast<uint8_t*>(Buffers->UploadData) + UploadBufferUsed, mip, 0, 0, width, height, info->Palette, masked);
		UploadBufferUsed += size;
	}
}

void UploadManager::UploadWhite(CachedTexture* texture)
{
	// Takes 16 bytes for a 4 byte texel, which keeps the next offset a multiple of 16.
	Reserve(16);
	const uint32_t white = 0xFFFFFFFF;
	std::memcpy(static_cast<uint8_t*>(Buffers->UploadData) + UploadBufferUsed, &white, 4);
	Queue(texture, Region(UploadBufferUsed, 0, 0, 0, 1, 1), true);
	UploadBufferUsed += 16;
}

void UploadManager::UploadTextureRect(CachedTexture* texture, TextureInfo* info, int x, int y, int width, int height)
{
	const TextureUploader* uploader = FindUploader(info->Format);
	if (!uploader || info->NumMips < 1 || !info->Mips || x < 0 || y < 0 || width <= 0 || height <= 0)
		return;
	const TextureMip& mip = info->Mips[0];
	// The sums are 64-bit because x = 2147483647 with width 1 would overflow an int and could pass
	// the test.
	if (int64_t(x) + width > mip.USize || int64_t(y) + height > mip.VSize || int64_t(x) + width > info->USize || int64_t(y) + height > info->VSize ||
		!CanDrawMips(uploader->GetRule(), info->Mips, info->NumMips, info->USize, info->VSize))
		return;
	int level = texture->LevelOffset;
	// The image must have been made for this texture size: an image width of 4 with LevelOffset 1
	// gives 4 >> 1 = 2, so only a texture 2 wide passes.
	if (!texture->Image || (texture->Image->Width >> level) != info->USize || (texture->Image->Height >> level) != info->VSize)
		return;
	// Blocks are copied whole: the rectangle widens to the blocks covering it, ending at the mip's edge.
	if (uploader->GetRule().Layout == TexelLayout::BlockCompressed)
		AlignToBlocks(std::min(mip.USize, info->USize), std::min(mip.VSize, info->VSize), x, y, width, height);
	VkDeviceSize size = Padded(uploader->GetUploadSize(x, y, width, height));
	Reserve(size);
	if (size > BufferManager::UploadBufferSize)
		return;
	uploader->UploadRect(static_cast<uint8_t*>(Buffers->UploadData) + UploadBufferUsed, mip, x, y, width, height, info->Palette, false);
	Queue(texture, Region(UploadBufferUsed, level, x, y, width, height), false);
	UploadBufferUsed += size;
}

void UploadManager::SubmitUploads()
{
	// Each conversion queues a region before it moves the offset, so an empty list also means an
	// unused buffer.
	if (Pending.empty())
		return;
	VulkanCommandBuffer* commands = Commands->GetTransferCommands();
	PipelineBarrier before;
	for (CachedTexture* texture : Pending)
	{
		// Starting from the tracked layout keeps the texels that a rectangle copy does not cover;
		// UNDEFINED would let the driver drop them.
		before.AddImage(texture->Image.get(), texture->Layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT,
			VK_ACCESS_TRANSFER_WRITE_BIT, VK_IMAGE_ASPECT_COLOR_BIT, 0, texture->Image->MipLevels);
		texture->Layout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
	}
	before.Execute(commands, VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
	for (CachedTexture* texture : Pending)
	{
		// A pending texture can have no regions, as UploadTexture clears them and may queue none;
		// Vulkan requires at least one per copy command.
		if (!texture->FullCopies.empty())
			vkCmdCopyBufferToImage(commands->Buffer, Buffers->UploadBuffer->Buffer, texture->Image->Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, uint32_t(texture->FullCopies.size()), texture->FullCopies.data());
	}
	for (CachedTexture* texture : Pending)
	{
		if (!texture->RectCopies.empty())
			vkCmdCopyBufferToImage(commands->Buffer, Buffers->UploadBuffer->Buffer, texture->Image->Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, uint32_t(texture->RectCopies.size()), texture->RectCopies.data());
	}
	PipelineBarrier after;
	for (CachedTexture* texture : Pending)
	{
		after.AddImage(texture->Image.get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
			VK_IMAGE_ASPECT_COLOR_BIT, 0, texture->Image->MipLevels);
		texture->Layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
		texture->FullCopies.clear();
		texture->RectCopies.clear();
		texture->PendingUpload = false;
	}
	after.Execute(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
	Pending.clear();
	// The copies are only recorded so far and must have run before new pixels are written from
	// offset 0.
	UploadBufferUsed = 0;
}

void UploadManager::ClearPendingList()
{
	// PendingUpload stays set on the dropped textures, so they must not be uploaded to again;
	// ClearTextures destroys them right after.
	Pending.clear();
	UploadBufferUsed = 0;
}
