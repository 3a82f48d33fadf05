#include "UObject/Extension/WindowRenderer.h"

#include "RenderDevice/RenderDevice.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/Resources/UTexture.h"

TextureInfo FillTextureInfo(UTexture* texture)
{
	TextureInfo info;
	if (!texture)
		return info;
	info.CacheID = reinterpret_cast<uintptr_t>(texture);
	info.Texture = texture;
	// The texture's flag word holds its drawing flags at the bits of the poly flags.
	info.Masked = (*texture->bInvisible().Word & PolyFlag::Masked) != 0;
	info.Format = static_cast<uint32_t>(texture->Format);
	info.USize = texture->USize();
	info.VSize = texture->VSize();
	info.NumMips = static_cast<int32_t>(texture->Mips.size());
	info.Mips = texture->Mips.empty() ? nullptr : texture->Mips.data();
	UPalette* palette = texture->Palette();
	// A palette of fewer than 256 colours would be read beyond its end by the device.
	info.Palette = palette && palette->Colors.size() >= 256 ? palette->Colors.data() : nullptr;
	return info;
}
