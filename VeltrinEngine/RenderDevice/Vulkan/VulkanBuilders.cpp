/*
 * Turns settings collected through chained calls into Vulkan objects. Setters store state in
 * create-info structs or vectors, and Create hands it to the driver, checks the result, names the
 * new handle and returns a wrapper whose destructor destroys it. Handles flow from one builder to
 * the next: images into views, views and render passes into framebuffers, set layouts into
 * pipeline layouts, and these with a render pass into pipelines. Descriptor writes and image
 * barriers are queued instead and go out in Execute. Builders copy raw handles, so the source
 * wrappers must still be alive when Create or Execute runs.
 */
#include "RenderDevice/Vulkan/VulkanBuilders.h"

#include <stdexcept>

// ---- Images ---------------------------------------------------------------------------------------

VulkanImage::~VulkanImage()
{
	// Image can still be null here, because ImageBuilder::Create makes the wrapper before the
	// Vulkan image and an exception on the way ends in this destructor.
	if (Image)
		vkDestroyImage(Device->Device, Image, nullptr);
	// The memory goes back after the image is destroyed, so the allocator cannot hand out a range
	// that an image is still bound to.
	Device->Allocator->Free(Allocation);
}

// Fills in the defaults on first use and returns the same struct afterwards. Setters and Create
// reach Info through here, so the defaults land before any caller's value and never overwrite one.
// They describe a 1x1 single-sampled 2D image with one level and one layer, leaving format and
// usage for the caller to set.
VkImageCreateInfo& ImageBuilder::Get()
{
	if (!Initialised)
	{
		Info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
		Info.imageType = VK_IMAGE_TYPE_2D;
		Info.extent = { 1, 1, 1 };
		Info.mipLevels = 1;
		Info.arrayLayers = 1;
		Info.samples = VK_SAMPLE_COUNT_1_BIT;
		Info.tiling = VK_IMAGE_TILING_OPTIMAL;
		Info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
		Info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
		Initialised = true;
	}
	return Info;
}

ImageBuilder& ImageBuilder::Format(VkFormat format)
{
	Get().format = format;
	return *this;
}

ImageBuilder& ImageBuilder::Size(int width, int height, int mipLevels, int layers)
{
	// This first access has to go through Get(). If Info were written directly on a fresh builder,
	// a later Get() would put mipLevels and arrayLayers back to 1.
	Get().extent = { uint32_t(width), uint32_t(height), 1 };
	Info.mipLevels = uint32_t(mipLevels);
	Info.arrayLayers = uint32_t(layers);
	return *this;
}

ImageBuilder& ImageBuilder::Samples(VkSampleCountFlagBits samples)
{
	Get().samples = samples;
	return *this;
}

ImageBuilder& ImageBuilder::Usage(VkImageUsageFlags usage)
{
	Get().usage = usage;
	return *this;
}

ImageBuilder& ImageBuilder::DebugName(const std::string& name)
{
	Name = name;
	return *this;
}

// Builds the wrapper first and fills it step by step, so that whichever step throws, the
// unique_ptr releases what exists by then. The order is fixed by Vulkan: the memory requirements
// can only be asked of a created image, and the memory has to be bound before a view is made of
// it.
std::unique_ptr<VulkanImage> ImageBuilder::Create(VulkanDevice* device)
{
	auto image = std::make_unique<VulkanImage>();
	// Set before anything can throw, since the destructor reads Device.
	image->Device = device;
	CheckVulkanResult(device, vkCreateImage(device->Device, &Get(), nullptr, &image->Image), "Could not create vulkan image");
	// The wrapper remembers the size it was created with, so later code can read it without the
	// builder. Size(256, 128, 9) gives Width 256, Height 128, MipLevels 9 and Layers 1.
	image->Width = int(Info.extent.width);
	image->Height = int(Info.extent.height);
	image->MipLevels = int(Info.mipLevels);
	image->Layers = int(Info.arrayLayers);
	VkMemoryRequirements requirements;
	vkGetImageMemoryRequirements(device->Device, image->Image, &requirements);
	image->Allocation = device->Allocator->Allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0, false, false, "Could not create vulkan image");
	CheckVulkanResult(device, vkBindImageMemory(device->Device, image->Image, image->Allocation.Memory, image->Allocation.Offset), "Could not create vulkan image");
	device->SetObjectName(Name, uint64_t(image->Image), VK_OBJECT_TYPE_IMAGE);
	return image;
}

VulkanImageView::~VulkanImageView()
{
	vkDestroyImageView(Device->Device, View, nullptr);
}

// Sets the whole create info, including the structure type, so it must be called before Create. A
// second call replaces the first one entirely.
ImageViewBuilder& ImageViewBuilder::Image(VulkanImage* image, VkFormat format, VkImageAspectFlags aspect, int baseMip, int baseLayer, int levels, int layers)
{
	Info.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
	Info.image = image->Image;
	Info.viewType = VK_IMAGE_VIEW_TYPE_2D;
	Info.format = format;
	Info.subresourceRange.aspectMask = aspect;
	Info.subresourceRange.baseMipLevel = uint32_t(baseMip);
	Info.subresourceRange.baseArrayLayer = uint32_t(baseLayer);
	// With 0 levels the view runs from baseMip to the last level: on an image with 5 levels and
	// baseMip 2 it covers levels 2, 3 and 4. The layer count on the next line works the same way
	// from baseLayer.
	Info.subresourceRange.levelCount = levels ? uint32_t(levels) : VK_REMAINING_MIP_LEVELS;
	Info.subresourceRange.layerCount = layers ? uint32_t(layers) : VK_REMAINING_ARRAY_LAYERS;
	return *this;
}

ImageViewBuilder& ImageViewBuilder::DebugName(const std::string& name)
{
	Name = name;
	return *this;
}

// The handle is kept in a local until the call has succeeded, so a wrapper exists only for a view
// that was really made. The other Create methods that wrap a finished handle follow the same
// pattern.
std::unique_ptr<VulkanImageView> ImageViewBuilder::Create(VulkanDevice* device)
{
	VkImageView view = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateImageView(device->Device, &Info, nullptr, &view), "Could not create texture image view");
	device->SetObjectName(Name, uint64_t(view), VK_OBJECT_TYPE_IMAGE_VIEW);
	return std::make_unique<VulkanImageView>(device, view);
}

// ---- Samplers -------------------------------------------------------------------------------------

VulkanSampler::~VulkanSampler()
{
	vkDestroySampler(Device->Device, Sampler, nullptr);
}

// Defaults to trilinear filtering with repeat addressing and no anisotropy. The members not set
// here stay zero from the header's initialiser, which means no LOD bias and no depth comparison.
SamplerBuilder::SamplerBuilder()
{
	Info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
	Info.magFilter = VK_FILTER_LINEAR;
	Info.minFilter = VK_FILTER_LINEAR;
	Info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
	Info.addressModeU = Info.addressModeV = Info.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
	Info.maxAnisotropy = 1.0f;
	// Has no effect while compareEnable is zero, and no setter changes that.
	Info.compareOp = VK_COMPARE_OP_ALWAYS;
	Info.minLod = 0.0f;
	// Higher than the last level index of any real image, so the sampler itself does not cut off
	// the mip chain; the view's level range sets the limit.
	Info.maxLod = 100.0f;
	Info.borderColor = VK_BORDER_COLOR_INT_OPAQUE_BLACK;
}

SamplerBuilder& SamplerBuilder::MinFilter(VkFilter filter) { Info.minFilter = filter; return *this; }
SamplerBuilder& SamplerBuilder::MagFilter(VkFilter filter) { Info.magFilter = filter; return *this; }
SamplerBuilder& SamplerBuilder::MipmapMode(VkSamplerMipmapMode mode) { Info.mipmapMode = mode; return *this; }
SamplerBuilder& SamplerBuilder::AddressMode(VkSamplerAddressMode mode)
{
	// The three axes share one mode; there is no way to set them apart through this builder.
	Info.addressModeU = Info.addressModeV = Info.addressModeW = mode;
	return *this;
}
SamplerBuilder& SamplerBuilder::Anisotropy(float maximum)
{
	// Only records the wish. Whether it is granted, and up to what maximum, is settled in Create,
	// where the device is known.
	Info.anisotropyEnable = VK_TRUE;
	Info.maxAnisotropy = maximum;
	return *this;
}
SamplerBuilder& SamplerBuilder::MipLodBias(float bias) { Info.mipLodBias = bias; return *this; }
SamplerBuilder& SamplerBuilder::DebugName(const std::string& name) { Name = name; return *this; }

std::unique_ptr<VulkanSampler> SamplerBuilder::Create(VulkanDevice* device)
{
	// The adjustments are made on a copy, so the builder keeps the requested values and can be
	// used again, even for a device with other limits.
	VkSamplerCreateInfo info = Info;
	// Turning on anisotropy without the enabled feature is invalid in Vulkan, so the request is
	// dropped silently and the sampler is made without it.
	if (!device->EnabledFeatures.samplerAnisotropy)
	{
		info.anisotropyEnable = VK_FALSE;
		info.maxAnisotropy = 1.0f;
	}
	else if (info.anisotropyEnable)
	{
		// A request above the device's limit is lowered instead of failing: 16 on a device that
		// allows 8 gives 8, while 4 stays 4.
		info.maxAnisotropy = std::min(info.maxAnisotropy, device->Properties.limits.maxSamplerAnisotropy);
	}
	VkSampler sampler = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateSampler(device->Device, &info, nullptr, &sampler), "Could not create texture sampler");
	device->SetObjectName(Name, uint64_t(sampler), VK_OBJECT_TYPE_SAMPLER);
	return std::make_unique<VulkanSampler>(device, sampler);
}

// ---- Render passes and framebuffers ---------------------------------------------------------------

VulkanRenderPass::~VulkanRenderPass()
{
	vkDestroyRenderPass(Device->Device, RenderPass, nullptr);
}

RenderPassBuilder& RenderPassBuilder::AddAttachment(VkFormat format, VkSampleCountFlagBits samples, VkAttachmentLoadOp load, VkAttachmentStoreOp store, VkImageLayout initial, VkImageLayout final)
{
	// The stencil aspect is declared as don't-care at both ends, so a format with stencil bits
	// does not keep them through this call. Use AddDepthStencilAttachment when they matter.
	return AddDepthStencilAttachment(format, samples, load, store, VK_ATTACHMENT_LOAD_OP_DONT_CARE, VK_ATTACHMENT_STORE_OP_DONT_CARE, initial, final);
}

RenderPassBuilder& RenderPassBuilder::AddDepthStencilAttachment(VkFormat format, VkSampleCountFlagBits samples, VkAttachmentLoadOp load, VkAttachmentStoreOp store,
	VkAttachmentLoadOp stencilLoad, VkAttachmentStoreOp stencilStore, VkImageLayout initial, VkImageLayout final)
{
	VkAttachmentDescription attachment = {};
	attachment.format = format;
	attachment.samples = samples;
	attachment.loadOp = load;
	attachment.storeOp = store;
	attachment.stencilLoadOp = stencilLoad;
	attachment.stencilStoreOp = stencilStore;
	attachment.initialLayout = initial;
	attachment.finalLayout = final;
	// The position in this list is the attachment's index. The first one added is 0, the next 1,
	// and the subpass references and the framebuffer's views must follow that numbering.
	Attachments.push_back(attachment);
	return *this;
}

RenderPassBuilder& RenderPassBuilder::AddSubpass()
{
	// Opens a new subpass, and the reference methods below work on the latest one. After two
	// calls, further references go to subpass 1 and subpass 0 can no longer be changed.
	Subpasses.emplace_back();
	return *this;
}

RenderPassBuilder& RenderPassBuilder::AddColorAttachmentRef(uint32_t attachment, VkImageLayout layout)
{
	// Needs an earlier AddSubpass, because back() on an empty vector is undefined behaviour. The
	// order of these calls decides the fragment output location: the first reference is location
	// 0.
	Subpasses.back().Colors.push_back({ attachment, layout });
	return *this;
}

RenderPassBuilder& RenderPassBuilder::AddDepthStencilAttachmentRef(uint32_t attachment, VkImageLayout layout)
{
	// A subpass has one depth-stencil reference, so a second call replaces the first.
	Subpasses.back().Depth = { attachment, layout };
	return *this;
}

RenderPassBuilder& RenderPassBuilder::DebugName(const std::string& name)
{
	Name = name;
	return *this;
}

// Translates the stored subpasses into Vulkan descriptions that point into the builder's own
// vectors. Vulkan wants at least one subpass, so AddSubpass must have been called.
std::unique_ptr<VulkanRenderPass> RenderPassBuilder::Create(VulkanDevice* device)
{
	std::vector<VkSubpassDescription> subpasses;
	// Iterate by reference: the descriptions keep pointers to Colors and Depth, and with a copy of
	// the subpass they would dangle before vkCreateRenderPass reads them.
	for (const Subpass& subpass : Subpasses)
	{
		VkSubpassDescription description = {};
		description.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
		description.colorAttachmentCount = uint32_t(subpass.Colors.size());
		description.pColorAttachments = subpass.Colors.data();
		// VK_ATTACHMENT_UNUSED is the initial value, so a subpass that was never given a depth
		// reference leaves the pointer null and has no depth-stencil attachment.
		if (subpass.Depth.attachment != VK_ATTACHMENT_UNUSED)
			description.pDepthStencilAttachment = &subpass.Depth;
		subpasses.push_back(description);
	}
	VkRenderPassCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
	info.attachmentCount = uint32_t(Attachments.size());
	info.pAttachments = Attachments.data();
	info.subpassCount = uint32_t(subpasses.size());
	info.pSubpasses = subpasses.data();
	VkRenderPass pass = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateRenderPass(device->Device, &info, nullptr, &pass), "Could not create render pass");
	device->SetObjectName(Name, uint64_t(pass), VK_OBJECT_TYPE_RENDER_PASS);
	return std::make_unique<VulkanRenderPass>(device, pass);
}

VulkanFramebuffer::~VulkanFramebuffer()
{
	vkDestroyFramebuffer(Device->Device, Framebuffer, nullptr);
}

FramebufferBuilder& FramebufferBuilder::RenderPass(VulkanRenderPass* pass) { Pass = pass->RenderPass; return *this; }
// Views are matched to the render pass by position, so add them in the order in which the
// attachments were added to RenderPassBuilder.
FramebufferBuilder& FramebufferBuilder::AddAttachment(VulkanImageView* view) { Views.push_back(view->View); return *this; }
FramebufferBuilder& FramebufferBuilder::Size(int width, int height) { Width = width; Height = height; return *this; }
FramebufferBuilder& FramebufferBuilder::DebugName(const std::string& name) { Name = name; return *this; }

// RenderPass and Size must have been called, since the pass starts out null and the size 0x0,
// neither of which Vulkan accepts.
std::unique_ptr<VulkanFramebuffer> FramebufferBuilder::Create(VulkanDevice* device)
{
	VkFramebufferCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
	info.renderPass = Pass;
	info.attachmentCount = uint32_t(Views.size());
	info.pAttachments = Views.data();
	info.width = uint32_t(Width);
	info.height = uint32_t(Height);
	// Framebuffers made here have a single layer; rendering to several layers at once is not
	// offered.
	info.layers = 1;
	VkFramebuffer framebuffer = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateFramebuffer(device->Device, &info, nullptr, &framebuffer), "Could not create framebuffer");
	device->SetObjectName(Name, uint64_t(framebuffer), VK_OBJECT_TYPE_FRAMEBUFFER);
	return std::make_unique<VulkanFramebuffer>(device, framebuffer);
}

// ---- Descriptors ----------------------------------------------------------------------------------

VulkanDescriptorSetLayout::~VulkanDescriptorSetLayout()
{
	vkDestroyDescriptorSetLayout(Device->Device, Layout, nullptr);
}

DescriptorSetLayoutBuilder& DescriptorSetLayoutBuilder::Flags(VkDescriptorSetLayoutCreateFlags flags) { LayoutFlags = flags; return *this; }

DescriptorSetLayoutBuilder& DescriptorSetLayoutBuilder::AddBinding(uint32_t binding, VkDescriptorType type, uint32_t count, VkShaderStageFlags stages, VkDescriptorBindingFlags flags)
{
	VkDescriptorSetLayoutBinding entry = {};
	entry.binding = binding;
	entry.descriptorType = type;
	entry.descriptorCount = count;
	entry.stageFlags = stages;
	// The two vectors are filled together so that BindingFlags[i] belongs to Bindings[i]. Vulkan
	// matches them by index and requires equal counts, so never push to just one of them.
	Bindings.push_back(entry);
	BindingFlags.push_back(flags);
	return *this;
}

DescriptorSetLayoutBuilder& DescriptorSetLayoutBuilder::DebugName(const std::string& name) { Name = name; return *this; }

// Checks the binding flags against the device, then creates the layout, chaining the flags only if
// there are any.
std::unique_ptr<VulkanDescriptorSetLayout> DescriptorSetLayoutBuilder::Create(VulkanDevice* device)
{
	// Binding flags the device did not enable would make an invalid layout: refuse them here.
	const DescriptorIndexingFeatures& features = device->DescriptorIndexing;
	for (VkDescriptorBindingFlags flags : BindingFlags)
	{
		// Each flag is compared with its own feature, so a single unsupported flag in one binding
		// is enough to throw. A binding with flags 0 passes on every device.
		if (((flags & VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT) && !features.SampledImageUpdateAfterBind) ||
			((flags & VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT) && !features.PartiallyBound) ||
			((flags & VK_DESCRIPTOR_BINDING_UPDATE_UNUSED_WHILE_PENDING_BIT) && !features.UpdateUnusedWhilePending) ||
			((flags & VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT) && !features.VariableDescriptorCount))
			throw std::runtime_error("Could not create descriptor set layout: the device lacks descriptor indexing");
	}
	// Declared at function level because info.pNext may point to it until
	// vkCreateDescriptorSetLayout returns.
	VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo = {};
	flagsInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO;
	flagsInfo.bindingCount = uint32_t(BindingFlags.size());
	flagsInfo.pBindingFlags = BindingFlags.data();
	VkDescriptorSetLayoutCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
	info.flags = LayoutFlags;
	info.bindingCount = uint32_t(Bindings.size());
	info.pBindings = Bindings.data();
	bool anyFlags = false;
	for (VkDescriptorBindingFlags flags : BindingFlags)
		anyFlags = anyFlags || flags != 0;
	// The extra structure belongs to descriptor indexing. Leaving it out when all flags are 0
	// keeps plain layouts usable on devices without that support.
	if (anyFlags)
		info.pNext = &flagsInfo;
	VkDescriptorSetLayout layout = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateDescriptorSetLayout(device->Device, &info, nullptr, &layout), "Could not create descriptor set layout");
	device->SetObjectName(Name, uint64_t(layout), VK_OBJECT_TYPE_DESCRIPTOR_SET_LAYOUT);
	return std::make_unique<VulkanDescriptorSetLayout>(device, layout);
}

VulkanDescriptorSet::~VulkanDescriptorSet()
{
	// Reads the handle through the pool wrapper, so the pool must outlive its sets. Freeing sets
	// one by one also depends on the pool flag that DescriptorPoolBuilder::Create adds.
	vkFreeDescriptorSets(Device->Device, Pool->Pool, 1, &Set);
}

VulkanDescriptorPool::~VulkanDescriptorPool()
{
	vkDestroyDescriptorPool(Device->Device, Pool, nullptr);
}

// Allocates one set from this pool. The returned wrapper stores a pointer to this pool object and
// uses it when it is destroyed, so the pool must neither move nor go away before then.
std::unique_ptr<VulkanDescriptorSet> VulkanDescriptorPool::Allocate(VulkanDescriptorSetLayout* layout, uint32_t variableCount, const std::string& debugName)
{
	VkDescriptorSetVariableDescriptorCountAllocateInfo variable = {};
	variable.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO;
	variable.descriptorSetCount = 1;
	// Points at the parameter itself, which lives until the function returns and so covers the
	// allocate call.
	variable.pDescriptorCounts = &variableCount;
	VkDescriptorSetAllocateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
	// For a layout whose last binding has a variable size, the count picks the real size of this
	// set. A binding declared with 1000 descriptors and allocated with variableCount 200 uses room
	// for 200; the declared count is the upper bound.
	info.pNext = variableCount ? &variable : nullptr;
	info.descriptorPool = Pool;
	info.descriptorSetCount = 1;
	info.pSetLayouts = &layout->Layout;
	VkDescriptorSet set = VK_NULL_HANDLE;
	CheckVulkanResult(Device, vkAllocateDescriptorSets(Device->Device, &info, &set), "Could not allocate descriptor sets");
	Device->SetObjectName(debugName, uint64_t(set), VK_OBJECT_TYPE_DESCRIPTOR_SET);
	return std::make_unique<VulkanDescriptorSet>(Device, this, set);
}

DescriptorPoolBuilder& DescriptorPoolBuilder::Flags(VkDescriptorPoolCreateFlags flags) { PoolFlags = flags; return *this; }
DescriptorPoolBuilder& DescriptorPoolBuilder::MaxSets(uint32_t count) { Sets = count; return *this; }
DescriptorPoolBuilder& DescriptorPoolBuilder::AddPoolSize(VkDescriptorType type, uint32_t count) { Sizes.push_back({ type, count }); return *this; }
DescriptorPoolBuilder& DescriptorPoolBuilder::DebugName(const std::string& name) { Name = name; return *this; }

std::unique_ptr<VulkanDescriptorPool> DescriptorPoolBuilder::Create(VulkanDevice* device)
{
	VkDescriptorPoolCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
	// Without this flag vkFreeDescriptorSets is not allowed, and the VulkanDescriptorSet
	// destructor relies on it.
	info.flags = PoolFlags | VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
	// The pool runs out at whichever limit is reached first, the number of sets or the descriptors
	// of one type.
	info.maxSets = Sets;
	info.poolSizeCount = uint32_t(Sizes.size());
	info.pPoolSizes = Sizes.data();
	VkDescriptorPool pool = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateDescriptorPool(device->Device, &info, nullptr, &pool), "Could not create descriptor pool");
	device->SetObjectName(Name, uint64_t(pool), VK_OBJECT_TYPE_DESCRIPTOR_POOL);
	return std::make_unique<VulkanDescriptorPool>(device, pool);
}

WriteDescriptors& WriteDescriptors::AddCombinedImageSampler(VulkanDescriptorSet* set, uint32_t binding, uint32_t arrayElement, VulkanImageView* view, VulkanSampler* sampler, VkImageLayout layout)
{
	// Copies the raw handles and touches no Vulkan state yet. The set, view and sampler must stay
	// alive until Execute has run.
	Writes.push_back({ set->Set, binding, arrayElement, { sampler->Sampler, view->View, layout } });
	return *this;
}

// Sends the queue to the driver in one call and empties it, so the same object can be filled again
// for the next batch.
void WriteDescriptors::Execute(VulkanDevice* device)
{
	if (Writes.empty())
		return;
	std::vector<VkWriteDescriptorSet> writes;
	// By reference, because pImageInfo below takes the address of the element in Writes. A loop
	// over copies would leave each entry pointing at a dead local.
	for (const Write& write : Writes)
	{
		VkWriteDescriptorSet entry = {};
		entry.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
		entry.dstSet = write.Set;
		entry.dstBinding = write.Binding;
		entry.dstArrayElement = write.Element;
		// One descriptor per queued write: filling elements 0 to 2 of an array binding takes three
		// AddCombinedImageSampler calls and gives three entries here.
		entry.descriptorCount = 1;
		entry.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
		entry.pImageInfo = &write.Image;
		writes.push_back(entry);
	}
	vkUpdateDescriptorSets(device->Device, uint32_t(writes.size()), writes.data(), 0, nullptr);
	// Must come after the update, since the entries passed to it still point into this vector.
	Writes.clear();
}

// ---- Pipelines ------------------------------------------------------------------------------------

VulkanPipelineLayout::~VulkanPipelineLayout()
{
	vkDestroyPipelineLayout(Device->Device, Layout, nullptr);
}

// The order of the calls is the set number in the shaders: the first layout added is set 0, the
// second set 1.
PipelineLayoutBuilder& PipelineLayoutBuilder::AddSetLayout(VulkanDescriptorSetLayout* layout) { SetLayouts.push_back(layout->Layout); return *this; }
PipelineLayoutBuilder& PipelineLayoutBuilder::AddPushConstantRange(VkShaderStageFlags stages, uint32_t offset, uint32_t size)
{
	Ranges.push_back({ stages, offset, size });
	return *this;
}
PipelineLayoutBuilder& PipelineLayoutBuilder::DebugName(const std::string& name) { Name = name; return *this; }

// Checks the push constant ranges before asking the driver, so that a range that is too large
// gives a message with the numbers in it.
std::unique_ptr<VulkanPipelineLayout> PipelineLayoutBuilder::Create(VulkanDevice* device)
{
	for (const VkPushConstantRange& range : Ranges)
	{
		// The sum is made in 64 bits because two uint32_t values can wrap round: offset 4294967292
		// plus size 8 would become 4 and pass. With a limit of 128, offset 64 and size 64 just
		// fits, while size 80 ends at 144 and throws.
		if (uint64_t(range.offset) + range.size > device->Properties.limits.maxPushConstantsSize)
			throw std::runtime_error("Could not create pipeline layout: " + std::to_string(range.offset + range.size) + " bytes of push constants exceed the device's " +
				std::to_string(device->Properties.limits.maxPushConstantsSize));
	}
	VkPipelineLayoutCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
	info.setLayoutCount = uint32_t(SetLayouts.size());
	info.pSetLayouts = SetLayouts.data();
	info.pushConstantRangeCount = uint32_t(Ranges.size());
	info.pPushConstantRanges = Ranges.data();
	VkPipelineLayout layout = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreatePipelineLayout(device->Device, &info, nullptr, &layout), "Could not create pipeline layout");
	device->SetObjectName(Name, uint64_t(layout), VK_OBJECT_TYPE_PIPELINE_LAYOUT);
	return std::make_unique<VulkanPipelineLayout>(device, layout);
}

// The default is an opaque overwrite of all four channels. Blending is off, and the factors one
// and zero would give the source unchanged even if it were on.
ColorBlendAttachmentBuilder::ColorBlendAttachmentBuilder()
{
	State.blendEnable = VK_FALSE;
	State.srcColorBlendFactor = State.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
	State.dstColorBlendFactor = State.dstAlphaBlendFactor = VK_BLEND_FACTOR_ZERO;
	State.colorBlendOp = State.alphaBlendOp = VK_BLEND_OP_ADD;
	State.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
}

ColorBlendAttachmentBuilder& ColorBlendAttachmentBuilder::ColorWriteMask(VkColorComponentFlags mask)
{
	State.colorWriteMask = mask;
	return *this;
}

ColorBlendAttachmentBuilder& ColorBlendAttachmentBuilder::BlendMode(VkBlendOp op, VkBlendFactor source, VkBlendFactor destination)
{
	// Switches blending on and uses the same operation and factors for alpha as for colour. With
	// add, source alpha and one minus source alpha, a source alpha of 0.25 over a destination
	// alpha of 1 stores 0.25 * 0.25 + 0.75 * 1 = 0.8125 as alpha.
	State.blendEnable = VK_TRUE;
	State.colorBlendOp = State.alphaBlendOp = op;
	State.srcColorBlendFactor = State.srcAlphaBlendFactor = source;
	State.dstColorBlendFactor = State.dstAlphaBlendFactor = destination;
	return *this;
}

VulkanPipeline::~VulkanPipeline()
{
	vkDestroyPipeline(Device->Device, Pipeline, nullptr);
}

// Starts with filled triangles, no culling, one sample and depth and stencil tests off, as the
// enable members stay zero. A caller only has to name what differs.
GraphicsPipelineBuilder::GraphicsPipelineBuilder()
{
	InputAssembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
	InputAssembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
	Rasterizer.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
	Rasterizer.polygonMode = VK_POLYGON_MODE_FILL;
	Rasterizer.cullMode = VK_CULL_MODE_NONE;
	Rasterizer.frontFace = VK_FRONT_FACE_CLOCKWISE;
	Rasterizer.lineWidth = 1.0f;
	Multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
	Multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
	DepthStencil.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
	DepthStencil.depthCompareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
	// The viewport and scissor cover a single pixel until they are set. A pipeline therefore needs
	// Viewport and Scissor calls, or the matching dynamic states with the values recorded in the
	// command buffer.
	ViewportRect = { 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f };
	ScissorRect = { { 0, 0 }, { 1, 1 } };
}

// The SPIR-V words are copied, so the caller's vector may go away before Create.
GraphicsPipelineBuilder& GraphicsPipelineBuilder::AddVertexShader(const std::vector<uint32_t>& words) { VertexWords = words; return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::AddFragmentShader(const std::vector<uint32_t>& words) { FragmentWords = words; return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::Viewport(float x, float y, float width, float height, float minDepth, float maxDepth)
{
	ViewportRect = { x, y, width, height, minDepth, maxDepth };
	return *this;
}
GraphicsPipelineBuilder& GraphicsPipelineBuilder::Scissor(int x, int y, int width, int height)
{
	ScissorRect = { { x, y }, { uint32_t(width), uint32_t(height) } };
	return *this;
}
GraphicsPipelineBuilder& GraphicsPipelineBuilder::Topology(VkPrimitiveTopology topology) { InputAssembly.topology = topology; return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::Cull(VkCullModeFlags mode, VkFrontFace frontFace)
{
	Rasterizer.cullMode = mode;
	Rasterizer.frontFace = frontFace;
	return *this;
}
GraphicsPipelineBuilder& GraphicsPipelineBuilder::AddVertexBufferBinding(uint32_t binding, uint32_t stride)
{
	// Data always advances per vertex; per-instance bindings cannot be described through this
	// method.
	Bindings.push_back({ binding, stride, VK_VERTEX_INPUT_RATE_VERTEX });
	return *this;
}
GraphicsPipelineBuilder& GraphicsPipelineBuilder::AddVertexAttribute(uint32_t location, uint32_t binding, VkFormat format, uint32_t offset)
{
	Attributes.push_back({ location, binding, format, offset });
	return *this;
}
// A state listed here is taken from the command buffer when drawing, and the value stored in the
// builder for it is ignored.
GraphicsPipelineBuilder& GraphicsPipelineBuilder::AddDynamicState(VkDynamicState state) { DynamicStates.push_back(state); return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::Layout(VulkanPipelineLayout* layout) { PipelineLayout = layout->Layout; return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::RenderPass(VulkanRenderPass* pass) { Pass = pass->RenderPass; return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::DepthClamp(bool enable) { Rasterizer.depthClampEnable = enable; return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::DepthBias(bool enable, float constant, float clamp, float slope)
{
	Rasterizer.depthBiasEnable = enable;
	Rasterizer.depthBiasConstantFactor = constant;
	Rasterizer.depthBiasClamp = clamp;
	Rasterizer.depthBiasSlopeFactor = slope;
	return *this;
}
GraphicsPipelineBuilder& GraphicsPipelineBuilder::DepthStencilEnable(bool depthTest, bool depthWrite, bool stencilTest)
{
	DepthStencil.depthTestEnable = depthTest;
	DepthStencil.depthWriteEnable = depthWrite;
	DepthStencil.stencilTestEnable = stencilTest;
	return *this;
}
GraphicsPipelineBuilder& GraphicsPipelineBuilder::DepthFunc(VkCompareOp op) { DepthStencil.depthCompareOp = op; return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::Stencil(VkStencilOp fail, VkStencilOp pass, VkStencilOp depthFail, VkCompareOp compare, uint32_t compareMask, uint32_t writeMask, uint32_t reference)
{
	// Front and back faces get the same state. This does not turn the test on; that is the third
	// argument of DepthStencilEnable, and the two calls may come in either order.
	VkStencilOpState state = { fail, pass, depthFail, compare, compareMask, writeMask, reference };
	DepthStencil.front = state;
	DepthStencil.back = state;
	return *this;
}
GraphicsPipelineBuilder& GraphicsPipelineBuilder::AddColorBlendAttachment(const ColorBlendAttachmentBuilder& attachment)
{
	// Copies the finished state, so later changes to the attachment builder do not reach this
	// pipeline. The order of the calls matches the colour references of the subpass.
	BlendAttachments.push_back(attachment.State);
	return *this;
}
GraphicsPipelineBuilder& GraphicsPipelineBuilder::RasterizationSamples(VkSampleCountFlagBits samples) { Multisample.rasterizationSamples = samples; return *this; }
GraphicsPipelineBuilder& GraphicsPipelineBuilder::DebugName(const std::string& name) { Name = name; return *this; }

namespace
{
	// A shader module that lives for the pipeline creation only.
	struct ShaderModule
	{
		// If creation fails this throws out of the constructor, so the destructor does not run for
		// the unfinished object.
		ShaderModule(VulkanDevice* device, const std::vector<uint32_t>& words) : Device(device)
		{
			VkShaderModuleCreateInfo info = {};
			info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
			// Vulkan wants the size in bytes although the code is passed as words: 300 words give
			// 1200.
			info.codeSize = words.size() * sizeof(uint32_t);
			info.pCode = words.data();
			CheckVulkanResult(device, vkCreateShaderModule(device->Device, &info, nullptr, &Module), "Could not create vulkan shader module");
		}
		~ShaderModule() { vkDestroyShaderModule(Device->Device, Module, nullptr); }
		VulkanDevice* Device;
		VkShaderModule Module = VK_NULL_HANDLE;
	};
}

// Gathers the stored state into one create info that points at locals and members. All of them
// must stay in place until vkCreateGraphicsPipelines returns, so keep the helper structs at
// function level.
std::unique_ptr<VulkanPipeline> GraphicsPipelineBuilder::Create(VulkanDevice* device)
{
	// Both modules are released when the function ends, also by an exception: if the fragment
	// module fails, the vertex module is still destroyed. Vulkan allows this, as a finished
	// pipeline no longer needs its modules.
	ShaderModule vertex(device, VertexWords);
	ShaderModule fragment(device, FragmentWords);
	VkPipelineShaderStageCreateInfo stages[2] = {};
	stages[0].sType = stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
	stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
	stages[0].module = vertex.Module;
	// The entry point name is fixed, so both shaders must be compiled with a function called main.
	stages[0].pName = "main";
	stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
	stages[1].module = fragment.Module;
	stages[1].pName = "main";

	VkPipelineVertexInputStateCreateInfo vertexInput = {};
	vertexInput.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
	vertexInput.vertexBindingDescriptionCount = uint32_t(Bindings.size());
	vertexInput.pVertexBindingDescriptions = Bindings.data();
	vertexInput.vertexAttributeDescriptionCount = uint32_t(Attributes.size());
	vertexInput.pVertexAttributeDescriptions = Attributes.data();

	VkPipelineViewportStateCreateInfo viewport = {};
	viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
	viewport.viewportCount = 1;
	viewport.pViewports = &ViewportRect;
	viewport.scissorCount = 1;
	viewport.pScissors = &ScissorRect;

	// Changed on a copy, like the sampler settings, so the builder keeps the caller's request.
	// Depth clamping without the enabled feature is invalid, so it is switched off here.
	VkPipelineRasterizationStateCreateInfo rasterizer = Rasterizer;
	if (!device->EnabledFeatures.depthClamp)
		rasterizer.depthClampEnable = VK_FALSE;

	std::vector<VkPipelineColorBlendAttachmentState> blends = BlendAttachments;
	// With no attachment added, one opaque default is used, so a pass with a single colour target
	// needs no call. Passes with more targets need one AddColorBlendAttachment for each.
	if (blends.empty())
		blends.push_back(ColorBlendAttachmentBuilder().State);
	VkPipelineColorBlendStateCreateInfo blend = {};
	blend.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
	blend.attachmentCount = uint32_t(blends.size());
	blend.pAttachments = blends.data();

	VkPipelineDynamicStateCreateInfo dynamic = {};
	dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
	dynamic.dynamicStateCount = uint32_t(DynamicStates.size());
	dynamic.pDynamicStates = DynamicStates.data();

	VkGraphicsPipelineCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
	info.stageCount = 2;
	info.pStages = stages;
	info.pVertexInputState = &vertexInput;
	info.pInputAssemblyState = &InputAssembly;
	info.pViewportState = &viewport;
	info.pRasterizationState = &rasterizer;
	info.pMultisampleState = &Multisample;
	info.pDepthStencilState = &DepthStencil;
	info.pColorBlendState = &blend;
	// The structure is left out when no dynamic state was asked for, which makes all the state
	// above fixed in the pipeline.
	info.pDynamicState = DynamicStates.empty() ? nullptr : &dynamic;
	info.layout = PipelineLayout;
	// The subpass index stays 0 from the zeroed struct, so the pipeline is for the first subpass
	// of this pass.
	info.renderPass = Pass;
	VkPipeline pipeline = VK_NULL_HANDLE;
	// No pipeline cache is passed.
	CheckVulkanResult(device, vkCreateGraphicsPipelines(device->Device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline), "Could not create graphics pipeline");
	device->SetObjectName(Name, uint64_t(pipeline), VK_OBJECT_TYPE_PIPELINE);
	return std::make_unique<VulkanPipeline>(device, pipeline);
}

// Queues one layout change with its access masks; nothing is recorded until Execute. An old layout
// of VK_IMAGE_LAYOUT_UNDEFINED lets the driver discard the current contents, so pass the real
// layout when they are needed.
PipelineBarrier& PipelineBarrier::AddImage(VulkanImage* image, VkImageLayout oldLayout, VkImageLayout newLayout, VkAccessFlags source, VkAccessFlags destination,
	VkImageAspectFlags aspect, int baseMip, int levels, int baseLayer, int layers)
{
	VkImageMemoryBarrier barrier = {};
	barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
	barrier.srcAccessMask = source;
	barrier.dstAccessMask = destination;
	barrier.oldLayout = oldLayout;
	barrier.newLayout = newLayout;
	// Ignored on both sides means that no queue family ownership transfer takes place; the barrier
	// only orders access and changes the layout.
	barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
	barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
	barrier.image = image->Image;
	// The counts are passed on as they are. Unlike in ImageViewBuilder, 0 does not mean the rest
	// of the image. baseMip 3 with levels 1 touches level 3 alone.
	barrier.subresourceRange = { aspect, uint32_t(baseMip), uint32_t(levels), uint32_t(baseLayer), uint32_t(layers) };
	Images.push_back(barrier);
	return *this;
}

void PipelineBarrier::Execute(VulkanCommandBuffer* commands, VkPipelineStageFlags sourceStages, VkPipelineStageFlags destinationStages)
{
	// All queued images share the one pair of stage masks, so images that need other stages belong
	// in another PipelineBarrier. The queue is not emptied: a second Execute records the same
	// barriers again, and images added later join the earlier ones.
	vkCmdPipelineBarrier(commands->Buffer, sourceStages, destinationStages, 0, 0, nullptr, 0, nullptr, uint32_t(Images.size()), Images.data());
}
