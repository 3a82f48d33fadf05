/*
 * Declares owning wrappers for Vulkan handles and the chained builders that produce them. A
 * wrapper holds a raw device pointer and its handle and destroys that handle in its destructor, so
 * the device must outlive it and the GPU must have finished with the object. Builders keep their
 * settings after Create, so one can make several similar objects. The two queue types, for
 * descriptor writes and image barriers, own no Vulkan objects and only collect work for a later
 * Execute.
 */
#pragma once

#include "RenderDevice/Vulkan/VulkanObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Owned wrappers of the remaining Vulkan objects and the builders that make them. Every builder takes an
// optional debug name and raises the quoted message through CheckVulkanResult when the call fails.

class VulkanImage
{
public:
	// Destroys the image and gives its memory back to the device's allocator, so views of the
	// image have to be gone first.
	~VulkanImage();
	// Filled in by ImageBuilder::Create, unlike the other wrappers, which get their device and
	// handle through the constructor.
	VulkanDevice* Device = nullptr;
	VkImage Image = VK_NULL_HANDLE;
	// Copies of the creation values, for reading only: changing them does not change the image.
	int Width = 0, Height = 0, MipLevels = 1, Layers = 1;
	// The memory bound to Image. It belongs to this object and is returned to the allocator
	// together with it.
	VulkanAllocation Allocation;
};

// Collects the settings of a 2D image. Format and Usage have no useful default and must be given;
// Size and Samples may be left out for a 1x1 image with one sample.
class ImageBuilder
{
public:
	ImageBuilder& Format(VkFormat format);
	// The sizes are converted to unsigned without a check, so they must be positive.
	ImageBuilder& Size(int width, int height, int mipLevels = 1, int layers = 1);
	ImageBuilder& Samples(VkSampleCountFlagBits samples);
	ImageBuilder& Usage(VkImageUsageFlags usage);
	ImageBuilder& DebugName(const std::string& name);
	// Device-local memory; raises "Could not create vulkan image".
	std::unique_ptr<VulkanImage> Create(VulkanDevice* device);

private:
	VkImageCreateInfo Info = {};
	std::string Name;
	// False until the defaults have been written to Info, which happens once per builder.
	bool Initialised = false;
	// The access point for Info that makes sure the defaults are there. A new setter should go
	// through it.
	VkImageCreateInfo& Get();
};

// Owns the view but not the image behind it, which must live at least as long as the view is used.
class VulkanImageView
{
public:
	VulkanImageView(VulkanDevice* device, VkImageView view) : Device(device), View(view) {}
	~VulkanImageView();
	VulkanDevice* Device;
	VkImageView View;
};

// Makes 2D views of a whole image or of a part of its levels and layers. Image is the one required
// call before Create.
class ImageViewBuilder
{
public:
	// A level or layer count of 0 means all of them.
	ImageViewBuilder& Image(VulkanImage* image, VkFormat format, VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT, int baseMip = 0, int baseLayer = 0, int levels = 0, int layers = 0);
	ImageViewBuilder& DebugName(const std::string& name);
	// Raises "Could not create texture image view".
	std::unique_ptr<VulkanImageView> Create(VulkanDevice* device);

private:
	VkImageViewCreateInfo Info = {};
	std::string Name;
};

class VulkanSampler
{
public:
	VulkanSampler(VulkanDevice* device, VkSampler sampler) : Device(device), Sampler(sampler) {}
	~VulkanSampler();
	VulkanDevice* Device;
	VkSampler Sampler;
};

// Collects sampler settings on top of usable defaults, so Create works without any setter having
// been called.
class SamplerBuilder
{
public:
	SamplerBuilder();
	SamplerBuilder& MinFilter(VkFilter filter);
	SamplerBuilder& MagFilter(VkFilter filter);
	SamplerBuilder& MipmapMode(VkSamplerMipmapMode mode);
	SamplerBuilder& AddressMode(VkSamplerAddressMode mode);
	// Enables anisotropy, but only where the device enabled the samplerAnisotropy feature.
	SamplerBuilder& Anisotropy(float maximum);
	// Added to the computed level of detail when sampling: a bias of 1 picks a level half as large
	// in each direction, and a negative one picks sharper levels.
	SamplerBuilder& MipLodBias(float bias);
	SamplerBuilder& DebugName(const std::string& name);
	// Raises "Could not create texture sampler".
	std::unique_ptr<VulkanSampler> Create(VulkanDevice* device);

private:
	VkSamplerCreateInfo Info = {};
	std::string Name;
};

class VulkanRenderPass
{
public:
	VulkanRenderPass(VulkanDevice* device, VkRenderPass pass) : Device(device), RenderPass(pass) {}
	~VulkanRenderPass();
	VulkanDevice* Device;
	VkRenderPass RenderPass;
};

// Describes a render pass in two parts. The attachments are listed first or last as convenient,
// but AddSubpass must come before the references that belong to it.
class RenderPassBuilder
{
public:
	// For colour targets, or depth formats whose stencil contents do not matter.
	RenderPassBuilder& AddAttachment(VkFormat format, VkSampleCountFlagBits samples, VkAttachmentLoadOp load, VkAttachmentStoreOp store, VkImageLayout initial, VkImageLayout final);
	RenderPassBuilder& AddDepthStencilAttachment(VkFormat format, VkSampleCountFlagBits samples, VkAttachmentLoadOp load, VkAttachmentStoreOp store,
		VkAttachmentLoadOp stencilLoad, VkAttachmentStoreOp stencilStore, VkImageLayout initial, VkImageLayout final);
	RenderPassBuilder& AddSubpass();
	// The index counts the attachments in the order they were added. The layout is the one the
	// image has during the subpass, and the pass changes to it by itself.
	RenderPassBuilder& AddColorAttachmentRef(uint32_t attachment, VkImageLayout layout);
	RenderPassBuilder& AddDepthStencilAttachmentRef(uint32_t attachment, VkImageLayout layout);
	RenderPassBuilder& DebugName(const std::string& name);
	// Raises "Could not create render pass".
	std::unique_ptr<VulkanRenderPass> Create(VulkanDevice* device);

private:
	// What one subpass uses. It owns the reference arrays that the Vulkan description points to
	// while Create runs.
	struct Subpass
	{
		std::vector<VkAttachmentReference> Colors;
		// The unused marker is how Create recognises a subpass without depth, so keep it as the
		// initial value.
		VkAttachmentReference Depth = { VK_ATTACHMENT_UNUSED, VK_IMAGE_LAYOUT_UNDEFINED };
	};
	std::vector<VkAttachmentDescription> Attachments;
	std::vector<Subpass> Subpasses;
	std::string Name;
};

class VulkanFramebuffer
{
public:
	VulkanFramebuffer(VulkanDevice* device, VkFramebuffer framebuffer) : Device(device), Framebuffer(framebuffer) {}
	~VulkanFramebuffer();
	VulkanDevice* Device;
	VkFramebuffer Framebuffer;
};

// Binds concrete views to the attachment slots of a render pass. It needs the pass, one view for
// each of its attachments and a size that no view is smaller than.
class FramebufferBuilder
{
public:
	FramebufferBuilder& RenderPass(VulkanRenderPass* pass);
	FramebufferBuilder& AddAttachment(VulkanImageView* view);
	FramebufferBuilder& Size(int width, int height);
	FramebufferBuilder& DebugName(const std::string& name);
	// Raises "Could not create framebuffer".
	std::unique_ptr<VulkanFramebuffer> Create(VulkanDevice* device);

private:
	VkRenderPass Pass = VK_NULL_HANDLE;
	std::vector<VkImageView> Views;
	int Width = 0, Height = 0;
	std::string Name;
};

class VulkanDescriptorSetLayout
{
public:
	VulkanDescriptorSetLayout(VulkanDevice* device, VkDescriptorSetLayout layout) : Device(device), Layout(layout) {}
	~VulkanDescriptorSetLayout();
	VulkanDevice* Device;
	VkDescriptorSetLayout Layout;
};

class DescriptorSetLayoutBuilder
{
public:
	// Bindings that are updated after being bound also need the matching update-after-bind flag
	// here and on the pool the sets come from.
	DescriptorSetLayoutBuilder& Flags(VkDescriptorSetLayoutCreateFlags flags);
	// The count is the array size in the shader, or the upper bound if the binding has the
	// variable count flag. Vulkan allows that flag only on the binding with the highest number.
	DescriptorSetLayoutBuilder& AddBinding(uint32_t binding, VkDescriptorType type, uint32_t count, VkShaderStageFlags stages, VkDescriptorBindingFlags flags = 0);
	DescriptorSetLayoutBuilder& DebugName(const std::string& name);
	// Raises "Could not create descriptor set layout", also before asking the driver when the flags need
	// descriptor-indexing features the device did not enable.
	std::unique_ptr<VulkanDescriptorSetLayout> Create(VulkanDevice* device);

private:
	VkDescriptorSetLayoutCreateFlags LayoutFlags = 0;
	std::vector<VkDescriptorSetLayoutBinding> Bindings;
	// Parallel to Bindings, one entry for each, with 0 for a binding without flags.
	std::vector<VkDescriptorBindingFlags> BindingFlags;
	std::string Name;
};

// Declared early because the set points to its pool while the pool's Allocate returns a set.
class VulkanDescriptorPool;

// A descriptor set, freed back to its pool when destroyed.
class VulkanDescriptorSet
{
public:
	VulkanDescriptorSet(VulkanDevice* device, VulkanDescriptorPool* pool, VkDescriptorSet set) : Device(device), Pool(pool), Set(set) {}
	~VulkanDescriptorSet();
	VulkanDevice* Device;
	// Not owned. It is used on destruction, so destroy the sets before their pool.
	VulkanDescriptorPool* Pool;
	VkDescriptorSet Set;
};

// Owns the pool that sets are allocated from. Vulkan requires access to it to be synchronised by
// the caller, which includes destroying a set, since that frees it into the pool.
class VulkanDescriptorPool
{
public:
	VulkanDescriptorPool(VulkanDevice* device, VkDescriptorPool pool) : Device(device), Pool(pool) {}
	~VulkanDescriptorPool();
	// Raises "Could not allocate descriptor sets". A variable count of 0 allocates without one.
	std::unique_ptr<VulkanDescriptorSet> Allocate(VulkanDescriptorSetLayout* layout, uint32_t variableCount = 0, const std::string& debugName = {});
	VulkanDevice* Device;
	VkDescriptorPool Pool;
};

class DescriptorPoolBuilder
{
public:
	// The free-descriptor-set flag is always included.
	DescriptorPoolBuilder& Flags(VkDescriptorPoolCreateFlags flags);
	// The number of sets alive at once; without this call there is room for 1.
	DescriptorPoolBuilder& MaxSets(uint32_t count);
	// Descriptors of one type for all sets together, not per set: 10 sets with 4 combined image
	// samplers each need a count of 40.
	DescriptorPoolBuilder& AddPoolSize(VkDescriptorType type, uint32_t count);
	DescriptorPoolBuilder& DebugName(const std::string& name);
	// Raises "Could not create descriptor pool".
	std::unique_ptr<VulkanDescriptorPool> Create(VulkanDevice* device);

private:
	VkDescriptorPoolCreateFlags PoolFlags = 0;
	uint32_t Sets = 1;
	std::vector<VkDescriptorPoolSize> Sizes;
	std::string Name;
};

// Queues combined image sampler updates so that many can go to the driver in one call. The queue
// holds plain handles and keeps nothing alive.
class WriteDescriptors
{
public:
	WriteDescriptors& AddCombinedImageSampler(VulkanDescriptorSet* set, uint32_t binding, uint32_t arrayElement, VulkanImageView* view, VulkanSampler* sampler, VkImageLayout layout);
	// All queued writes in one update (nothing when empty); the queue is emptied.
	void Execute(VulkanDevice* device);
	// Drops the queued writes without sending them, for instance when the views they name are
	// about to be destroyed.
	void Clear() { Writes.clear(); }
	size_t Size() const { return Writes.size(); }

private:
	// One pending update. The image info is stored by value, so Execute can point to it here.
	struct Write
	{
		VkDescriptorSet Set;
		uint32_t Binding;
		uint32_t Element;
		VkDescriptorImageInfo Image;
	};
	std::vector<Write> Writes;
};

class VulkanPipelineLayout
{
public:
	VulkanPipelineLayout(VulkanDevice* device, VkPipelineLayout layout) : Device(device), Layout(layout) {}
	~VulkanPipelineLayout();
	VulkanDevice* Device;
	VkPipelineLayout Layout;
};

// Lists the descriptor sets and push constants that the shaders of a pipeline can see. Both lists
// may stay empty.
class PipelineLayoutBuilder
{
public:
	PipelineLayoutBuilder& AddSetLayout(VulkanDescriptorSetLayout* layout);
	// Offset and size are in bytes, and Vulkan requires both to be multiples of 4.
	PipelineLayoutBuilder& AddPushConstantRange(VkShaderStageFlags stages, uint32_t offset, uint32_t size);
	PipelineLayoutBuilder& DebugName(const std::string& name);
	// Raises "Could not create pipeline layout", also before asking the driver when a push constant range
	// exceeds the device's limit.
	std::unique_ptr<VulkanPipelineLayout> Create(VulkanDevice* device);

private:
	std::vector<VkDescriptorSetLayout> SetLayouts;
	std::vector<VkPushConstantRange> Ranges;
	std::string Name;
};

class ColorBlendAttachmentBuilder
{
public:
	ColorBlendAttachmentBuilder();
	ColorBlendAttachmentBuilder& ColorWriteMask(VkColorComponentFlags mask);
	ColorBlendAttachmentBuilder& BlendMode(VkBlendOp op, VkBlendFactor source, VkBlendFactor destination);
	// Public so that GraphicsPipelineBuilder can copy it straight into its list.
	VkPipelineColorBlendAttachmentState State = {};
};

class VulkanPipeline
{
public:
	VulkanPipeline(VulkanDevice* device, VkPipeline pipeline) : Device(device), Pipeline(pipeline) {}
	~VulkanPipeline();
	VulkanDevice* Device;
	VkPipeline Pipeline;
};

// Collects the state of a graphics pipeline with one vertex and one fragment shader. Both shaders,
// a layout and a render pass must be given before Create; the rest has defaults.
class GraphicsPipelineBuilder
{
public:
	GraphicsPipelineBuilder();
	GraphicsPipelineBuilder& AddVertexShader(const std::vector<uint32_t>& words);
	GraphicsPipelineBuilder& AddFragmentShader(const std::vector<uint32_t>& words);
	GraphicsPipelineBuilder& Viewport(float x, float y, float width, float height, float minDepth = 0.0f, float maxDepth = 1.0f);
	GraphicsPipelineBuilder& Scissor(int x, int y, int width, int height);
	GraphicsPipelineBuilder& Topology(VkPrimitiveTopology topology);
	GraphicsPipelineBuilder& Cull(VkCullModeFlags mode, VkFrontFace frontFace);
	GraphicsPipelineBuilder& AddVertexBufferBinding(uint32_t binding, uint32_t stride);
	// The binding must be one that was added with AddVertexBufferBinding, and the offset is in
	// bytes from the start of a vertex.
	GraphicsPipelineBuilder& AddVertexAttribute(uint32_t location, uint32_t binding, VkFormat format, uint32_t offset);
	GraphicsPipelineBuilder& AddDynamicState(VkDynamicState state);
	GraphicsPipelineBuilder& Layout(VulkanPipelineLayout* layout);
	GraphicsPipelineBuilder& RenderPass(VulkanRenderPass* pass);
	// Used only where the device enabled the depthClamp feature.
	GraphicsPipelineBuilder& DepthClamp(bool enable);
	GraphicsPipelineBuilder& DepthBias(bool enable, float constant, float clamp, float slope);
	GraphicsPipelineBuilder& DepthStencilEnable(bool depthTest, bool depthWrite, bool stencilTest);
	GraphicsPipelineBuilder& DepthFunc(VkCompareOp op);
	GraphicsPipelineBuilder& Stencil(VkStencilOp fail, VkStencilOp pass, VkStencilOp depthFail, VkCompareOp compare, uint32_t compareMask, uint32_t writeMask, uint32_t reference);
	GraphicsPipelineBuilder& AddColorBlendAttachment(const ColorBlendAttachmentBuilder& attachment);
	// Must match the sample count of the attachments in the render pass's subpass.
	GraphicsPipelineBuilder& RasterizationSamples(VkSampleCountFlagBits samples);
	GraphicsPipelineBuilder& DebugName(const std::string& name);
	// Raises "Could not create graphics pipeline".
	std::unique_ptr<VulkanPipeline> Create(VulkanDevice* device);

private:
	std::vector<uint32_t> VertexWords, FragmentWords;
	VkViewport ViewportRect = {};
	VkRect2D ScissorRect = {};
	// This and the next three structs are passed to Vulkan in the form they have here or as a
	// copy. The constructor sets their structure types, and setters only change single members.
	VkPipelineInputAssemblyStateCreateInfo InputAssembly = {};
	VkPipelineRasterizationStateCreateInfo Rasterizer = {};
	VkPipelineMultisampleStateCreateInfo Multisample = {};
	VkPipelineDepthStencilStateCreateInfo DepthStencil = {};
	std::vector<VkVertexInputBindingDescription> Bindings;
	std::vector<VkVertexInputAttributeDescription> Attributes;
	std::vector<VkDynamicState> DynamicStates;
	// Empty means one opaque attachment, which Create supplies.
	std::vector<VkPipelineColorBlendAttachmentState> BlendAttachments;
	VkPipelineLayout PipelineLayout = VK_NULL_HANDLE;
	VkRenderPass Pass = VK_NULL_HANDLE;
	std::string Name;
};

// Collects image barriers and records them with one command. Use a new object for each batch,
// since the list only grows.
class PipelineBarrier
{
public:
	// By default only the first level and layer of the colour aspect are changed. Name the full
	// counts for an image with mip levels, and the depth or stencil aspect for such formats.
	PipelineBarrier& AddImage(VulkanImage* image, VkImageLayout oldLayout, VkImageLayout newLayout, VkAccessFlags source, VkAccessFlags destination,
		VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT, int baseMip = 0, int levels = 1, int baseLayer = 0, int layers = 1);
	void Execute(VulkanCommandBuffer* commands, VkPipelineStageFlags sourceStages, VkPipelineStageFlags destinationStages);

private:
	std::vector<VkImageMemoryBarrier> Images;
};
