/*
 * Builds and owns the engine's Vulkan objects. InstanceBuilder loads the library, creates the
 * instance and fills the remaining function pointers; DeviceBuilder then picks a physical device,
 * creates the logical one and gives it a VulkanAllocator. Buffers take their memory from that
 * allocator, while command pools, semaphores and fences need only the device. The wrappers release
 * their handles in their destructors through the device, so they must be destroyed before it.
 * Failures surface as std::runtime_error, many of them through CheckVulkanResult, which first logs
 * a fault report when the device was lost.
 */
#include "RenderDevice/Vulkan/VulkanObjects.h"

#include "Utils/Logger.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace
{
	// Searched linearly by VkResultToString, so the order of the entries does not matter.
	const std::pair<int, const char*> ResultNames[] = {
		{ 0, "success" }, { 1, "not ready" }, { 2, "timeout" }, { 3, "event set" }, { 4, "event reset" }, { 5, "incomplete" },
		{ -1, "out of host memory" }, { -2, "out of device memory" }, { -3, "initialization failed" }, { -4, "device lost" },
		{ -5, "memory map failed" }, { -6, "layer not present" }, { -7, "extension not present" }, { -8, "feature not present" },
		{ -9, "incompatible driver" }, { -10, "too many objects" }, { -11, "format not supported" }, { -12, "fragmented pool" },
		{ -1000069000, "out of pool memory" }, { -1000072003, "invalid external handle" }, { -1000161000, "fragmentation" },
		{ -1000174001, "not permitted" }, { -1000255000, "full screen exclusive mode lost" }, { -1000012000, "invalid shader" },
		{ -1000011001, "validation failed" }, { -1000003001, "incompatible display" }, { -1000001004, "out of date" },
		{ -1000000001, "native window in use" }, { -1000000000, "surface lost" }, { 1000001003, "suboptimal" },
		{ 1000268000, "thread idle" }, { 1000268001, "thread done" }, { 1000268002, "operation deferred" },
		{ 1000268003, "operation not deferred" }, { 1000297000, "pipeline compile required" },
	};

	// Passes validation messages to the log. The severity is tested from error downwards, so the
	// most serious bit picks the category. The messenger set up in InstanceBuilder::Create
	// subscribes to errors and warnings only; the info and verbose branches matter once that mask
	// is widened.
	VKAPI_ATTR VkBool32 VKAPI_CALL DebugCallback(VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT,
		const VkDebugUtilsMessengerCallbackDataEXT* data, void*)
	{
		const char* category = "vulkan";
		if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT)
			category = "vulkan error";
		else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT)
			category = "vulkan warning";
		else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_INFO_BIT_EXT)
			category = "vulkan info";
		else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_VERBOSE_BIT_EXT)
			category = "vulkan verbose";
		LogCategoryMessage(category, data && data->pMessage ? data->pMessage : "");
		// VK_TRUE would make the Vulkan call that triggered the message abort with a validation
		// error.
		return VK_FALSE;
	}

	bool Contains(const std::vector<std::string>& names, const std::string& name)
	{
		return std::find(names.begin(), names.end(), name) != names.end();
	}

	// Rounds up to a multiple of alignment, which need not be a power of two: 100 with alignment
	// 64 gives 163 / 64 * 64 = 128, and 128 stays 128. Alignments 0 and 1 return the value as it
	// is, which also avoids a division by zero.
	VkDeviceSize AlignUp(VkDeviceSize value, VkDeviceSize alignment)
	{
		return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
	}
}

// A code that is not in the table comes back as its number, so -13 gives "vkResult -13".
std::string VkResultToString(VkResult result)
{
	for (const auto& [value, name] : ResultNames)
	{
		if (value == int(result))
			return name;
	}
	return "vkResult " + std::to_string(int(result));
}

void LogCategoryMessage(const char* category, const std::string& text)
{
	LogMessage(std::string("[") + category + "] " + text);
}

// Throws for negative results only. Positive codes are statuses, not errors: 1000001003
// (suboptimal) passes, while -4 throws the message followed by ": device lost". A caller that must
// react to a status has to look at the result itself. The device may be null, which merely skips
// the fault report.
void CheckVulkanResult(const VulkanDevice* device, VkResult result, const char* message)
{
	if (result >= VK_SUCCESS)
		return;
	if (result == VK_ERROR_DEVICE_LOST && device)
	{
		// The report is logged before the throw, because unwinding may destroy the device it has
		// to be read from.
		std::string description;
		std::vector<std::string> lines;
		device->GetFaultReport(description, lines);
		if (!description.empty())
			LogCategoryMessage("fault", description);
		for (const std::string& line : lines)
			LogCategoryMessage("fault", line);
	}
	throw std::runtime_error(std::string(message) + ": " + VkResultToString(result));
}

// ---- Instance and surface -------------------------------------------------------------------------

VulkanInstance::~VulkanInstance()
{
	// The messenger is a child of the instance and has to be destroyed before it.
	if (Messenger && vkDestroyDebugUtilsMessengerEXT)
		vkDestroyDebugUtilsMessengerEXT(Instance, Messenger, nullptr);
	if (Instance)
		vkDestroyInstance(Instance, nullptr);
}

bool VulkanInstance::HasExtension(const std::string& name) const
{
	return Contains(EnabledExtensions, name);
}

InstanceBuilder& InstanceBuilder::RequireExtension(const std::string& name)
{
	Required.push_back(name);
	return *this;
}

InstanceBuilder& InstanceBuilder::OptionalExtension(const std::string& name)
{
	Optional.push_back(name);
	return *this;
}

InstanceBuilder& InstanceBuilder::DebugLayer(bool enable)
{
	Debug = enable;
	return *this;
}

// Works in a fixed order: load the global functions, settle extensions and layers, create the
// instance, load the other functions, and only then attach the debug messenger.
std::shared_ptr<VulkanInstance> InstanceBuilder::Create()
{
	// Every vk call below goes through a pointer that is null until this has run.
	LoadVulkanLibrary();

	// Vulkan's two-call pattern: the first call with a null array yields the count, the second
	// fills an array of that size.
	uint32_t count = 0;
	vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
	std::vector<VkExtensionProperties> available(count);
	vkEnumerateInstanceExtensionProperties(nullptr, &count, available.data());
	auto offered = [&](const std::string& name) {
		return std::any_of(available.begin(), available.end(), [&](const VkExtensionProperties& e) { return name == e.extensionName; });
	};

	auto instance = std::make_shared<VulkanInstance>();
	// A missing required extension ends the creation here, with its name in the message, before
	// vkCreateInstance is reached.
	for (const std::string& name : Required)
	{
		if (!offered(name))
			throw std::runtime_error("Could not create vulkan instance: extension not present: " + name);
		instance->EnabledExtensions.push_back(name);
	}
	// Optional extensions that are not offered are dropped silently, so callers must ask
	// HasExtension before relying on one. Names already enabled as required are not added twice.
	for (const std::string& name : Optional)
	{
		if (offered(name) && !instance->HasExtension(name))
			instance->EnabledExtensions.push_back(name);
	}

	std::vector<const char*> layers;
	if (Debug)
	{
		uint32_t layerCount = 0;
		vkEnumerateInstanceLayerProperties(&layerCount, nullptr);
		std::vector<VkLayerProperties> layerList(layerCount);
		vkEnumerateInstanceLayerProperties(&layerCount, layerList.data());
		// The layer is requested only if it is installed, since vkCreateInstance fails on an
		// unknown layer. Without it the debug mode still works for object names and driver
		// messages.
		for (const VkLayerProperties& layer : layerList)
		{
			if (std::strcmp(layer.layerName, "VK_LAYER_KHRONOS_validation") == 0)
				layers.push_back("VK_LAYER_KHRONOS_validation");
		}
		if (offered(VK_EXT_DEBUG_UTILS_EXTENSION_NAME) && !instance->HasExtension(VK_EXT_DEBUG_UTILS_EXTENSION_NAME))
			instance->EnabledExtensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
		// True when the debug utils extension is enabled, whether or not the validation layer was
		// found. The messenger below and VulkanDevice::SetObjectName depend on it.
		instance->DebugLayer = instance->HasExtension(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
	}

	// Vulkan 1.0 loaders have no vkEnumerateInstanceVersion, so a null pointer means version 1.0.
	uint32_t apiVersion = VK_API_VERSION_1_0;
	if (vkEnumerateInstanceVersion)
		vkEnumerateInstanceVersion(&apiVersion);
	// Capped at 1.2: a loader that reports 1.3 gives 1.2, one that reports 1.1 stays at 1.1.
	instance->ApiVersion = std::min(apiVersion, uint32_t(VK_API_VERSION_1_2));

	VkApplicationInfo app = {};

	app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
	app.pApplicationName = "Veltrin Engine";
	app.applicationVersion = 1;
	app.pEngineName = "Veltrin Engine";
	app.engineVersion = 1;
	app.apiVersion = instance->ApiVersion;

	// These pointers borrow the strings in EnabledExtensions, which must stay unchanged until
	// vkCreateInstance has returned.
	std::vector<const char*> extensions;
	for (const std::string& name : instance->EnabledExtensions)
		extensions.push_back(name.c_str());
	VkInstanceCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
	info.pApplicationInfo = &app;
	info.enabledExtensionCount = uint32_t(extensions.size());
	info.ppEnabledExtensionNames = extensions.data();
	info.enabledLayerCount = uint32_t(layers.size());
	info.ppEnabledLayerNames = layers.data();
	VkResult result = vkCreateInstance(&info, nullptr, &instance->Instance);
	if (result != VK_SUCCESS)
		throw std::runtime_error("Could not create vulkan instance");
	// Has to come before the messenger, whose create function is one of those loaded here. The
	// instance's destructor also uses pointers from this set.
	LoadVulkanInstanceFunctions(instance->Instance);

	if (instance->DebugLayer && vkCreateDebugUtilsMessengerEXT)
	{
		VkDebugUtilsMessengerCreateInfoEXT messenger = {};
		messenger.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
		messenger.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
		messenger.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
		messenger.pfnUserCallback = DebugCallback;
		vkCreateDebugUtilsMessengerEXT(instance->Instance, &messenger, nullptr, &instance->Messenger);
	}
	return instance;
}

VulkanSurface::~VulkanSurface()
{
	if (Surface && vkDestroySurfaceKHR)
		vkDestroySurfaceKHR(Instance->Instance, Surface, nullptr);
}

std::shared_ptr<VulkanSurface> VulkanSurface::CreateHeadless(std::shared_ptr<VulkanInstance> instance)
{
	// The function pointers are shared by the whole process and belong to the instance loaded
	// last, so the instance's own extension list is checked as well.
	if (!vkCreateHeadlessSurfaceEXT || !instance->HasExtension(VK_EXT_HEADLESS_SURFACE_EXTENSION_NAME))
		throw std::runtime_error("Could not create vulkan surface: no headless surface support");
	VkHeadlessSurfaceCreateInfoEXT info = {};
	info.sType = VK_STRUCTURE_TYPE_HEADLESS_SURFACE_CREATE_INFO_EXT;
	VkSurfaceKHR surface = VK_NULL_HANDLE;
	if (vkCreateHeadlessSurfaceEXT(instance->Instance, &info, nullptr, &surface) != VK_SUCCESS)
		throw std::runtime_error("Could not create vulkan surface");
	return std::make_shared<VulkanSurface>(std::move(instance), surface);
}

// ---- Device ---------------------------------------------------------------------------------------

VulkanDevice::~VulkanDevice()
{
	// The allocator frees its memory blocks through the device handle, so it must go before
	// vkDestroyDevice.
	Allocator.reset();
	if (Device)
		vkDestroyDevice(Device, nullptr);
}

bool VulkanDevice::HasExtension(const std::string& name) const
{
	return Contains(EnabledExtensions, name);
}

// Attaches a name that validation messages and debugging tools can show. Without debug mode, or
// with an empty name, it does nothing, so the builders call it unconditionally.
void VulkanDevice::SetObjectName(const std::string& name, uint64_t handle, VkObjectType type) const
{
	if (!Instance->DebugLayer || !vkSetDebugUtilsObjectNameEXT || name.empty())
		return;
	VkDebugUtilsObjectNameInfoEXT info = {};
	info.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT;
	info.objectType = type;
	info.objectHandle = handle;
	info.pObjectName = name.c_str();
	vkSetDebugUtilsObjectNameEXT(Device, &info);
}

// Collects what the driver knows about a lost device. Both outputs are cleared first, so an empty
// description with no lines means that no report could be had.
void VulkanDevice::GetFaultReport(std::string& description, std::vector<std::string>& lines) const
{
	description.clear();
	lines.clear();
	if (!HasExtension("VK_EXT_device_fault") || !vkGetDeviceFaultInfoEXT)
		return;
	// The first call, with a null info, only returns the counts that size the two arrays for the
	// second.
	VkDeviceFaultCountsEXT counts = {};
	counts.sType = VK_STRUCTURE_TYPE_DEVICE_FAULT_COUNTS_EXT;
	if (vkGetDeviceFaultInfoEXT(Device, &counts, nullptr) != VK_SUCCESS)
		return;
	std::vector<VkDeviceFaultAddressInfoEXT> addresses(counts.addressInfoCount);
	std::vector<VkDeviceFaultVendorInfoEXT> vendors(counts.vendorInfoCount);
	VkDeviceFaultInfoEXT info = {};
	info.sType = VK_STRUCTURE_TYPE_DEVICE_FAULT_INFO_EXT;
	info.pAddressInfos = addresses.data();
	info.pVendorInfos = vendors.data();
	// No vendor binary is fetched: pVendorBinary stays null, so the size offered to the driver has
	// to be zero.
	counts.vendorBinarySize = 0;
	if (vkGetDeviceFaultInfoEXT(Device, &counts, &info) != VK_SUCCESS)
		return;
	description = info.description;
	for (const VkDeviceFaultAddressInfoEXT& address : addresses)
		lines.push_back("Address type " + std::to_string(int(address.addressType)) + " at " + std::to_string(address.reportedAddress));
	for (const VkDeviceFaultVendorInfoEXT& vendor : vendors)
		lines.push_back(std::string(vendor.description) + " (code " + std::to_string(vendor.vendorFaultCode) + ")");
}

// Returns the highest supported power of two that does not exceed the request. If 1, 2, 4 and 8
// are supported, a request for 6 tries 1, 2 and 4 and returns 4. A request of zero or less returns
// 1.
int VulkanDevice::GetSupportedSampleCount(int requested) const
{
	const VkPhysicalDeviceLimits& limits = Properties.limits;
	// Only counts that color, depth and stencil attachments all support are kept, so the result
	// suits a framebuffer that combines them.
	VkSampleCountFlags supported = limits.framebufferColorSampleCounts & limits.framebufferDepthSampleCounts & limits.framebufferStencilSampleCounts;
	int best = 1;
	for (int count = 1; count <= 64 && count <= requested; count *= 2)
	{
		// Each Vulkan sample count flag has the value of its count, so the number can be tested as
		// a bit.
		if (supported & VkSampleCountFlags(count))
			best = count;
	}
	return best;
}

DeviceBuilder& DeviceBuilder::OptionalExtension(const std::string& name)
{
	if (!Contains(Optional, name))
		Optional.push_back(name);
	return *this;
}

DeviceBuilder& DeviceBuilder::Surface(std::shared_ptr<VulkanSurface> surface)
{
	PresentSurface = std::move(surface);
	return *this;
}

// The index counts suitable devices only, in the order the driver lists them, not all devices in
// the system.
DeviceBuilder& DeviceBuilder::SelectDevice(int index)
{
	DeviceIndex = index;
	return *this;
}

namespace
{
	// A physical device that passed FindCandidate, with the queue family chosen for it and the
	// extensions it offers, which Create uses later to pick the optional ones.
	struct Candidate
	{
		VkPhysicalDevice Device = VK_NULL_HANDLE;
		uint32_t GraphicsFamily = 0;
		std::vector<std::string> Extensions;
	};

	// A device is suitable when one queue family draws (and presents to the surface, when there is one)
	// and it offers the swap-chain extension a surface needs.
	bool FindCandidate(VkPhysicalDevice device, VkSurfaceKHR surface, Candidate& out)
	{
		uint32_t count = 0;
		vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
		std::vector<VkExtensionProperties> extensions(count);
		vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
		for (const VkExtensionProperties& e : extensions)
			out.Extensions.push_back(e.extensionName);
		// Without a surface nothing is presented, so a device lacking the swap chain extension is
		// still acceptable.
		if (surface && !Contains(out.Extensions, VK_KHR_SWAPCHAIN_EXTENSION_NAME))
			return false;

		uint32_t familyCount = 0;
		vkGetPhysicalDeviceQueueFamilyProperties(device, &familyCount, nullptr);
		std::vector<VkQueueFamilyProperties> families(familyCount);
		vkGetPhysicalDeviceQueueFamilyProperties(device, &familyCount, families.data());
		for (uint32_t i = 0; i < familyCount; i++)
		{
			if (!(families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) || families[i].queueCount == 0)
				continue;
			// Starts as true so that, without a surface, drawing support alone decides.
			VkBool32 present = VK_TRUE;
			if (surface)
				vkGetPhysicalDeviceSurfaceSupportKHR(device, i, surface, &present);
			// The first matching family wins. If family 0 draws but cannot present and family 1
			// does both, GraphicsFamily becomes 1. A device that draws in one family and presents
			// only from another is rejected.
			if (present)
			{
				out.Device = device;
				out.GraphicsFamily = i;
				return true;
			}
		}
		return false;
	}
}

// Filters the physical devices, takes one, enables the extensions and features it offers and
// creates the logical device with a single queue. Support is queried before anything is enabled,
// because vkCreateDevice fails when asked for an unsupported feature.
std::shared_ptr<VulkanDevice> DeviceBuilder::Create(std::shared_ptr<VulkanInstance> instance)
{
	uint32_t count = 0;
	vkEnumeratePhysicalDevices(instance->Instance, &count, nullptr);
	std::vector<VkPhysicalDevice> devices(count);
	vkEnumeratePhysicalDevices(instance->Instance, &count, devices.data());
	if (devices.empty())
		throw std::runtime_error("No Vulkan devices found. The graphics card may have no vulkan support or the driver may be too old.");

	std::vector<Candidate> candidates;
	for (VkPhysicalDevice device : devices)
	{
		Candidate candidate;
		if (FindCandidate(device, PresentSurface ? PresentSurface->Surface : VK_NULL_HANDLE, candidate))
			candidates.push_back(std::move(candidate));
	}
	if (candidates.empty())
		throw std::runtime_error("No Vulkan device found supports the minimum requirements of this application");
	// An index outside the list falls back to the first suitable device: with two candidates, both
	// -1 and 5 select entry 0.
	const Candidate& chosen = candidates[DeviceIndex >= 0 && size_t(DeviceIndex) < candidates.size() ? size_t(DeviceIndex) : 0];

	auto device = std::make_shared<VulkanDevice>();
	device->Instance = instance;
	device->Surface = PresentSurface;
	device->PhysicalDevice = chosen.Device;
	device->GraphicsFamily = chosen.GraphicsFamily;
	vkGetPhysicalDeviceProperties(chosen.Device, &device->Properties);
	vkGetPhysicalDeviceMemoryProperties(chosen.Device, &device->MemoryProperties);

	// Needs no check here, since FindCandidate has already turned away devices without this
	// extension when there is a surface.
	if (PresentSurface)
		device->EnabledExtensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
	for (const std::string& name : Optional)
	{
		if (Contains(chosen.Extensions, name) && !device->HasExtension(name))
			device->EnabledExtensions.push_back(name);
	}

	// Optional features are enabled only where the driver offers them.
	VkPhysicalDeviceDescriptorIndexingFeatures indexing = {};
	indexing.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES;
	VkPhysicalDeviceFeatures2 features = {};
	features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
	// Descriptor indexing is core from Vulkan 1.2 and an extension before that. With neither, the
	// structure is left out of the query and its flags stay false.
	bool hasIndexing = device->Properties.apiVersion >= VK_API_VERSION_1_2 || device->HasExtension("VK_EXT_descriptor_indexing");
	VkPhysicalDeviceColorWriteEnableFeaturesEXT colorWrite = {};
	colorWrite.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_COLOR_WRITE_ENABLE_FEATURES_EXT;
	bool hasColorWrite = device->HasExtension(VK_EXT_COLOR_WRITE_ENABLE_EXTENSION_NAME) && vkGetPhysicalDeviceFeatures2;
	if (hasIndexing && vkGetPhysicalDeviceFeatures2)
		features.pNext = &indexing;
	if (hasColorWrite)
	{
		// Puts colorWrite at the head of the chain and keeps whatever was there before, giving
		// features, colorWrite, indexing when both are present.
		colorWrite.pNext = features.pNext;
		features.pNext = &colorWrite;
	}
	// The older query fills only the core features. The zeroed extension structures then read as
	// unsupported.
	if (vkGetPhysicalDeviceFeatures2)
		vkGetPhysicalDeviceFeatures2(chosen.Device, &features);
	else
		vkGetPhysicalDeviceFeatures(chosen.Device, &features.features);

	// Only the features copied here are switched on, each as the driver reported it. Anything else
	// stays off even where it is supported, so code that needs a further feature must add it to
	// this list.
	VkPhysicalDeviceFeatures enabled = {};
	enabled.samplerAnisotropy = features.features.samplerAnisotropy;
	enabled.depthClamp = features.features.depthClamp;
	enabled.shaderClipDistance = features.features.shaderClipDistance;
	enabled.fillModeNonSolid = features.features.fillModeNonSolid;
	enabled.independentBlend = features.features.independentBlend;
	device->EnabledFeatures = enabled;

	// Kept apart from the queried structure, so that only the flags copied here are enabled rather
	// than everything the driver reported.
	VkPhysicalDeviceDescriptorIndexingFeatures enabledIndexing = {};

	enabledIndexing.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES;
	enabledIndexing.shaderSampledImageArrayNonUniformIndexing = indexing.shaderSampledImageArrayNonUniformIndexing;
	enabledIndexing.descriptorBindingSampledImageUpdateAfterBind = indexing.descriptorBindingSampledImageUpdateAfterBind;
	enabledIndexing.descriptorBindingPartiallyBound = indexing.descriptorBindingPartiallyBound;
	enabledIndexing.descriptorBindingVariableDescriptorCount = indexing.descriptorBindingVariableDescriptorCount;
	enabledIndexing.runtimeDescriptorArray = indexing.runtimeDescriptorArray;
	enabledIndexing.descriptorBindingUpdateUnusedWhilePending = indexing.descriptorBindingUpdateUnusedWhilePending;
	// Records the same flags on the device, so that later code can choose its descriptor setup
	// without querying again.
	device->DescriptorIndexing.SampledImageArrayNonUniformIndexing = indexing.shaderSampledImageArrayNonUniformIndexing;
	device->DescriptorIndexing.SampledImageUpdateAfterBind = indexing.descriptorBindingSampledImageUpdateAfterBind;
	device->DescriptorIndexing.PartiallyBound = indexing.descriptorBindingPartiallyBound;
	device->DescriptorIndexing.VariableDescriptorCount = indexing.descriptorBindingVariableDescriptorCount;
	device->DescriptorIndexing.RuntimeDescriptorArray = indexing.runtimeDescriptorArray;
	device->DescriptorIndexing.UpdateUnusedWhilePending = indexing.descriptorBindingUpdateUnusedWhilePending;

	// All drawing and presenting shares one queue. Its priority has to stay alive until
	// vkCreateDevice returns, because the queue description only points to it.
	float priority = 1.0f;
	VkDeviceQueueCreateInfo queue = {};
	queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
	queue.queueFamilyIndex = chosen.GraphicsFamily;
	queue.queueCount = 1;
	queue.pQueuePriorities = &priority;

	std::vector<const char*> extensions;
	for (const std::string& name : device->EnabledExtensions)
		extensions.push_back(name.c_str());
	VkDeviceCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
	info.pNext = hasIndexing ? &enabledIndexing : nullptr;
	VkPhysicalDeviceColorWriteEnableFeaturesEXT enabledColorWrite = {};
	enabledColorWrite.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_COLOR_WRITE_ENABLE_FEATURES_EXT;
	if (hasColorWrite && colorWrite.colorWriteEnable)
	{
		enabledColorWrite.colorWriteEnable = VK_TRUE;
		enabledColorWrite.pNext = const_cast<void*>(info.pNext);
		info.pNext = &enabledColorWrite;
	}
	else if (hasColorWrite)
		std::erase(device->EnabledExtensions, std::string(VK_EXT_COLOR_WRITE_ENABLE_EXTENSION_NAME));
	info.queueCreateInfoCount = 1;
	info.pQueueCreateInfos = &queue;
	info.enabledExtensionCount = uint32_t(extensions.size());
	info.ppEnabledExtensionNames = extensions.data();
	info.pEnabledFeatures = &enabled;
	// The device is passed as null because there is no logical device yet to ask for a fault
	// report.
	CheckVulkanResult(nullptr, vkCreateDevice(chosen.Device, &info, nullptr, &device->Device), "Could not create vulkan device");

	vkGetDeviceQueue(device->Device, chosen.GraphicsFamily, 0, &device->GraphicsQueue);
	// Requires both the enabled feature and a resolved function pointer, so a true value means
	// vkCmdSetColorWriteEnableEXT can be called.
	device->ColorWriteEnable = enabledColorWrite.colorWriteEnable && vkCmdSetColorWriteEnableEXT;
	VkFormatProperties depth24 = {};
	vkGetPhysicalDeviceFormatProperties(chosen.Device, VK_FORMAT_D24_UNORM_S8_UINT, &depth24);
	// The format must serve both as an attachment and as a sampled image. If either bit is
	// missing, the comparison with the full mask fails and DepthStencilFormat keeps its default.
	const VkFormatFeatureFlags depthUse = VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT;
	if ((depth24.optimalTilingFeatures & depthUse) == depthUse)
		device->DepthStencilFormat = VK_FORMAT_D24_UNORM_S8_UINT;
	// Created last because it works with the device handle and the properties read above. It gets
	// a plain pointer, since the device owns it and a shared one would keep both alive forever.
	device->Allocator = std::make_unique<VulkanAllocator>(device.get());
	return device;
}

// ---- Memory ---------------------------------------------------------------------------------------

VulkanAllocator::~VulkanAllocator()
{
	// Only shared blocks are tracked here. Allocations with their own memory must have been
	// returned through Free by their owners before this runs.
	for (const std::unique_ptr<Block>& block : Blocks)
		vkFreeMemory(Device->Device, block->Memory, nullptr);
}

// Among the types allowed by typeBits that have all required flags, picks the one with the most
// preferred flags. With two preferred flags, a type that has both beats one that has a single
// flag, and a tie keeps the lower index. Returns -1 when no type qualifies.
int VulkanAllocator::FindMemoryType(uint32_t typeBits, VkMemoryPropertyFlags required, VkMemoryPropertyFlags preferred) const
{
	int best = -1;
	// Starts below zero so that a type with none of the preferred flags can still be chosen.
	int bestScore = -1;
	const VkPhysicalDeviceMemoryProperties& memory = Device->MemoryProperties;
	for (uint32_t i = 0; i < memory.memoryTypeCount; i++)
	{
		VkMemoryPropertyFlags flags = memory.memoryTypes[i].propertyFlags;
		if (!(typeBits & (1u << i)) || (flags & required) != required)
			continue;
		int score = __builtin_popcount(flags & preferred);
		if (score > bestScore)
		{
			best = int(i);
			bestScore = score;
		}
	}
	return best;
}

// Takes a piece of a shared block for small unmapped requests and gives every other request its
// own VkDeviceMemory. Shared blocks save on memory objects, whose number Vulkan limits. The
// message is used as the start of the error text on failure.
VulkanAllocation VulkanAllocator::Allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags required, VkMemoryPropertyFlags preferred, bool dedicated, bool mapped, const char* message)
{
	int type = FindMemoryType(requirements.memoryTypeBits, required, preferred);
	if (type < 0)
		throw std::runtime_error(std::string(message) + ": no memory type has the required properties");

	VulkanAllocation allocation;
	allocation.MemoryType = uint32_t(type);
	// Mapped requests never share a block: a VkDeviceMemory can be mapped only once at a time, so
	// two users of one block would collide.
	if (!dedicated && !mapped && requirements.size < DedicatedImageSize)
	{
		for (size_t i = 0; i < Blocks.size(); i++)
		{
			if (Blocks[i]->MemoryType == uint32_t(type) && AllocateFromBlock(*Blocks[i], requirements, allocation))
			{
				// Allocations refer to their block by index, so Blocks may grow, but must not be
				// reordered or have entries removed while allocations are alive.
				allocation.Block = int(i);
				return allocation;
			}
		}
		auto block = std::make_unique<Block>();
		block->MemoryType = uint32_t(type);
		VkMemoryAllocateInfo info = {};
		info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
		info.allocationSize = BlockSize;
		info.memoryTypeIndex = uint32_t(type);
		CheckVulkanResult(Device, vkAllocateMemory(Device->Device, &info, nullptr, &block->Memory), message);
		// A new block begins as one free range covering all of it.
		block->Free.push_back({ 0, BlockSize });
		Blocks.push_back(std::move(block));
		// Can still fail on an empty block if rounding the size up to the alignment makes it
		// larger than BlockSize.
		if (!AllocateFromBlock(*Blocks.back(), requirements, allocation))
			throw std::runtime_error(std::string(message) + ": the allocation does not fit a memory block");
		allocation.Block = int(Blocks.size() - 1);
		return allocation;
	}

	VkMemoryAllocateInfo info = {};

	info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
	info.allocationSize = requirements.size;
	info.memoryTypeIndex = uint32_t(type);
	CheckVulkanResult(Device, vkAllocateMemory(Device->Device, &info, nullptr, &allocation.Memory), message);
	// Block keeps its default here, which has to be negative, because that is how Free recognises
	// memory that is not part of a shared block.
	allocation.Size = requirements.size;
	if (mapped)
	{
		// The mapping lasts until Free. If it fails, the allocation is still returned with a null
		// Mapped, and VulkanBuffer::Map reports it when the memory is first wanted.
		VkResult result = vkMapMemory(Device->Device, allocation.Memory, 0, VK_WHOLE_SIZE, 0, &allocation.Mapped);
		if (result != VK_SUCCESS)
			allocation.Mapped = nullptr;
	}
	return allocation;
}

bool VulkanAllocator::AllocateFromBlock(Block& block, const VkMemoryRequirements& requirements, VulkanAllocation& out)
{
	// Blocks hold only optimally tiled images; aligning every start to bufferImageGranularity as well keeps
	// them apart from any linear resource a later change might place there.
	VkDeviceSize alignment = std::max<VkDeviceSize>(requirements.alignment, Device->Properties.limits.bufferImageGranularity);
	// First fit. With a free range at 100 of size 1000, alignment 64 and a request of 200, start
	// becomes 128 and size 256. The range ends at 1100, so the pieces left over are 28 bytes at
	// 100 and 716 bytes at 384.
	for (size_t i = 0; i < block.Free.size(); i++)
	{
		Range& range = block.Free[i];
		VkDeviceSize start = AlignUp(range.Offset, alignment);
		VkDeviceSize size = AlignUp(requirements.size, alignment);
		if (start + size > range.Offset + range.Size)
			continue;
		VkDeviceSize end = range.Offset + range.Size;
		std::vector<Range> pieces;
		if (start > range.Offset)
			pieces.push_back({ range.Offset, start - range.Offset });
		if (start + size < end)
			pieces.push_back({ start + size, end - start - size });
		// The leftovers take the place of the old range, which keeps the list sorted by offset, as
		// the binary search in Free requires. The reference range is no longer valid from here on.
		block.Free.erase(block.Free.begin() + ptrdiff_t(i));
		block.Free.insert(block.Free.begin() + ptrdiff_t(i), pieces.begin(), pieces.end());
		block.Used++;
		out.Memory = block.Memory;
		out.Offset = start;
		// The rounded size is recorded, not the requested one, so that Free gives back exactly
		// what was taken.
		out.Size = size;
		return true;
	}
	return false;
}

// Returns an allocation to where it came from. One with null memory is ignored, so objects whose
// creation failed halfway can be destroyed the normal way.
void VulkanAllocator::Free(const VulkanAllocation& allocation)
{
	if (!allocation.Memory)
		return;
	if (allocation.Block < 0)
	{
		if (allocation.Mapped)
			vkUnmapMemory(Device->Device, allocation.Memory);
		vkFreeMemory(Device->Device, allocation.Memory, nullptr);
		return;
	}
	// The list is sorted by offset and neighbouring free ranges are always merged, so only the two
	// neighbours of the returned range need checking. With 0 to 128 and 384 to 1024 free,
	// returning 256 bytes at 128 first joins the following range into 128 to 1024 and then the
	// preceding one into 0 to 1024.
	Block& block = *Blocks[size_t(allocation.Block)];
	auto it = std::lower_bound(block.Free.begin(), block.Free.end(), allocation.Offset, [](const Range& r, VkDeviceSize offset) { return r.Offset < offset; });
	it = block.Free.insert(it, { allocation.Offset, allocation.Size });
	// Merge with the following and the preceding free range.
	if (it + 1 != block.Free.end() && it->Offset + it->Size == (it + 1)->Offset)
	{
		it->Size += (it + 1)->Size;
		// Erasing behind it leaves it valid for the next test. Merging with the preceding range
		// first would erase the element it points to.
		block.Free.erase(it + 1);
	}
	if (it != block.Free.begin() && (it - 1)->Offset + (it - 1)->Size == it->Offset)
	{
		(it - 1)->Size += it->Size;
		block.Free.erase(it);
	}
	// The block itself is kept even when nothing uses it any more, ready for later requests; its
	// memory goes back to the driver in the destructor.
	block.Used--;
}

// ---- Buffers --------------------------------------------------------------------------------------

VulkanBuffer::~VulkanBuffer()
{
	// The buffer goes before the memory it is bound to.
	if (Buffer)
		vkDestroyBuffer(Device->Device, Buffer, nullptr);
	Device->Allocator->Free(Allocation);
}

// Performs no mapping itself, but returns the pointer made at allocation, valid for the buffer's
// whole life. It throws if the buffer was built without Mapped(true) or if that mapping failed.
void* VulkanBuffer::Map()
{
	if (!Allocation.Mapped)
		throw std::runtime_error("Could not map " + DebugName);
	return Allocation.Mapped;
}

BufferBuilder& BufferBuilder::Size(VkDeviceSize size)
{
	// Vulkan forbids buffers of size zero, so sizes below 16 are raised: both 0 and 4 become 16.
	BufferSize = std::max<VkDeviceSize>(size, 16);
	return *this;
}

BufferBuilder& BufferBuilder::Usage(VkBufferUsageFlags usage)
{
	BufferUsage = usage;
	return *this;
}

BufferBuilder& BufferBuilder::MemoryProperties(VkMemoryPropertyFlags required, VkMemoryPropertyFlags preferred)
{
	Required = required;
	Preferred = preferred;
	return *this;
}

BufferBuilder& BufferBuilder::Mapped(bool mapped)
{
	CreateMapped = mapped;
	return *this;
}

BufferBuilder& BufferBuilder::MinAlignment(VkDeviceSize alignment)
{
	Alignment = alignment;
	return *this;
}

BufferBuilder& BufferBuilder::DebugName(const std::string& name)
{
	Name = name;
	return *this;
}

// If any step throws, the unique_ptr destroys what exists so far, so each handle is stored in the
// buffer as soon as it is made.
std::unique_ptr<VulkanBuffer> BufferBuilder::Create(VulkanDevice* device)
{
	std::unique_ptr<VulkanBuffer> buffer(new VulkanBuffer());
	buffer->Device = device;
	buffer->Size = BufferSize;
	buffer->DebugName = Name;
	VkBufferCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
	info.size = BufferSize;
	info.usage = BufferUsage;
	info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
	CheckVulkanResult(device, vkCreateBuffer(device->Device, &info, nullptr, &buffer->Buffer), "Could not allocate memory for vulkan buffer");

	VkMemoryRequirements requirements;
	vkGetBufferMemoryRequirements(device->Device, buffer->Buffer, &requirements);
	requirements.alignment = std::max(requirements.alignment, Alignment);
	// The true asks for dedicated memory, which keeps buffers out of the shared blocks, as those
	// hold only optimally tiled images.
	buffer->Allocation = device->Allocator->Allocate(requirements, Required, Preferred, true, CreateMapped, "Could not allocate memory for vulkan buffer");
	// Binding has to come before any use of the buffer on the GPU and can be done only once.
	CheckVulkanResult(device, vkBindBufferMemory(device->Device, buffer->Buffer, buffer->Allocation.Memory, buffer->Allocation.Offset), "Could not allocate memory for vulkan buffer");
	device->SetObjectName(Name, uint64_t(buffer->Buffer), VK_OBJECT_TYPE_BUFFER);
	return buffer;
}

// ---- Commands and synchronisation -----------------------------------------------------------------

VulkanCommandPool::~VulkanCommandPool()
{
	// Command buffers taken from this pool must be destroyed first, because their destructor still
	// uses the pool handle.
	vkDestroyCommandPool(Device->Device, Pool, nullptr);
}

CommandPoolBuilder& CommandPoolBuilder::QueueFamily(uint32_t family)
{
	Family = int(family);
	return *this;
}

CommandPoolBuilder& CommandPoolBuilder::DebugName(const std::string& name)
{
	Name = name;
	return *this;
}

std::unique_ptr<VulkanCommandPool> CommandPoolBuilder::Create(VulkanDevice* device)
{
	// No flags are set, so command buffers from this pool cannot be reset one by one. Each is
	// recorded once and then replaced by a new one.
	VkCommandPoolCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
	// A negative family means that none was chosen, and the device's graphics family is used.
	info.queueFamilyIndex = Family >= 0 ? uint32_t(Family) : device->GraphicsFamily;
	VkCommandPool pool = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateCommandPool(device->Device, &info, nullptr, &pool), "Could not create command pool");
	device->SetObjectName(Name, uint64_t(pool), VK_OBJECT_TYPE_COMMAND_POOL);
	return std::make_unique<VulkanCommandPool>(device, pool);
}

VulkanCommandBuffer::VulkanCommandBuffer(VulkanCommandPool* pool) : Pool(pool)
{
	VkCommandBufferAllocateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
	info.commandPool = pool->Pool;
	info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
	info.commandBufferCount = 1;
	CheckVulkanResult(pool->Device, vkAllocateCommandBuffers(pool->Device->Device, &info, &Buffer), "Could not create command buffer");
}

VulkanCommandBuffer::~VulkanCommandBuffer()
{
	// The GPU must have finished with the buffer by now, which callers can ensure by waiting for
	// the fence of its submission.
	vkFreeCommandBuffers(Pool->Device->Device, Pool->Pool, 1, &Buffer);
}

void VulkanCommandBuffer::Begin(VkCommandBufferUsageFlags flags)
{
	VkCommandBufferBeginInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
	info.flags = flags;
	CheckVulkanResult(Pool->Device, vkBeginCommandBuffer(Buffer, &info), "Could not begin recording command buffer");
}

// The vkCmd functions return nothing, so errors during recording, such as running out of memory,
// show up here.
void VulkanCommandBuffer::End()
{
	CheckVulkanResult(Pool->Device, vkEndCommandBuffer(Buffer), "Could not end command buffer recording");
}

VulkanSemaphore::~VulkanSemaphore()
{
	vkDestroySemaphore(Device->Device, Semaphore, nullptr);
}

VulkanFence::~VulkanFence()
{
	vkDestroyFence(Device->Device, Fence, nullptr);
}

// Waits without a time limit, so a fence that was never handed to a submission blocks the caller
// forever.
void VulkanFence::Wait()
{
	if (vkWaitForFences(Device->Device, 1, &Fence, VK_TRUE, UINT64_MAX) != VK_SUCCESS)
		throw std::runtime_error("vkWaitForFences failed");
}

// A signaled fence has to be reset before it can be passed to another submission, so this suits
// fences that are used again.
void VulkanFence::WaitAndReset()
{
	Wait();
	if (vkResetFences(Device->Device, 1, &Fence) != VK_SUCCESS)
		throw std::runtime_error("vkResetFences failed");
}

SemaphoreBuilder& SemaphoreBuilder::DebugName(const std::string& name)
{
	Name = name;
	return *this;
}

std::unique_ptr<VulkanSemaphore> SemaphoreBuilder::Create(VulkanDevice* device)
{
	VkSemaphoreCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
	VkSemaphore semaphore = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateSemaphore(device->Device, &info, nullptr, &semaphore), "Could not create semaphore");
	device->SetObjectName(Name, uint64_t(semaphore), VK_OBJECT_TYPE_SEMAPHORE);
	return std::make_unique<VulkanSemaphore>(device, semaphore);
}

FenceBuilder& FenceBuilder::DebugName(const std::string& name)
{
	Name = name;
	return *this;
}

// The fence starts unsignaled, so it can go straight into a submission, but must not be waited on
// before one.
std::unique_ptr<VulkanFence> FenceBuilder::Create(VulkanDevice* device)
{
	VkFenceCreateInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
	VkFence fence = VK_NULL_HANDLE;
	CheckVulkanResult(device, vkCreateFence(device->Device, &info, nullptr, &fence), "Could not create fence!");
	device->SetObjectName(Name, uint64_t(fence), VK_OBJECT_TYPE_FENCE);
	return std::make_unique<VulkanFence>(device, fence);
}

// Only the raw handle is kept, here as in AddWait and AddSignal, so the wrapper objects must stay
// alive until the GPU has finished the submission.
QueueSubmit& QueueSubmit::AddCommandBuffer(VulkanCommandBuffer* buffer)
{
	Buffers.push_back(buffer->Buffer);
	return *this;
}

QueueSubmit& QueueSubmit::AddWait(VkPipelineStageFlags stages, VulkanSemaphore* semaphore)
{
	// WaitStages and Waits run in parallel: entry i of one belongs to entry i of the other, so
	// both must grow together. The stages say which parts of the pipeline hold until the semaphore
	// is signaled.
	WaitStages.push_back(stages);
	Waits.push_back(semaphore->Semaphore);
	return *this;
}

QueueSubmit& QueueSubmit::AddSignal(VulkanSemaphore* semaphore)
{
	Signals.push_back(semaphore->Semaphore);
	return *this;
}

// Submits everything collected as one batch. The fence is optional; when given, it must be
// unsignaled and becomes signaled once the whole batch has finished. The call returns without
// waiting for the GPU.
void QueueSubmit::Execute(VulkanDevice* device, VkQueue queue, VulkanFence* fence)
{
	VkSubmitInfo info = {};
	info.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
	info.commandBufferCount = uint32_t(Buffers.size());
	info.pCommandBuffers = Buffers.data();
	info.waitSemaphoreCount = uint32_t(Waits.size());
	info.pWaitSemaphores = Waits.data();
	info.pWaitDstStageMask = WaitStages.data();
	info.signalSemaphoreCount = uint32_t(Signals.size());
	info.pSignalSemaphores = Signals.data();
	CheckVulkanResult(device, vkQueueSubmit(queue, 1, &info, fence ? fence->Fence : VK_NULL_HANDLE), "Could not submit command buffer");
}
