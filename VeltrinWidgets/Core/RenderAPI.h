#pragma once

#include <cstdint>

// The graphics API a window is made for. 0 and 1 name none: such a top-level window draws through its
// own software canvas. Only Vulkan and OpenGL have render devices on this platform.
enum class RenderAPI : int32_t
{
	Unspecified = 0,
	Bitmap = 1,
	Vulkan = 2,
	OpenGL = 3,
	D3D11 = 4,
	D3D12 = 5
};
