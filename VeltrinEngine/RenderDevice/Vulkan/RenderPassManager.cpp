#include "RenderDevice/Vulkan/RenderPassManager.h"

#include "RenderDevice/RenderDevice.h"

int GetScenePipelineIndex(uint32_t polyFlags)
{
	if (polyFlags == PolyFlag::ConstantColor)
		return 32;
	int index = 3;
	if (polyFlags & PolyFlag::Translucent)
		index = 0;
	else if (polyFlags & PolyFlag::Modulated)
		index = 1;
	else if (polyFlags & PolyFlag::AlphaBlend)
		index = 2;
	if (polyFlags & PolyFlag::Invisible)
		index += 4;
	if (polyFlags & PolyFlag::DepthWrite)
		index += 8;
	if (polyFlags & PolyFlag::Masked)
		index += 16;
	return index;
}
