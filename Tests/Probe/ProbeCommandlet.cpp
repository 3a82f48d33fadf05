/*
 * Implements a set of probe commands that open a game folder or a BMP file and print facts about
 * it on standard output, so results can be compared as text. GetCommandletProbeCommands, at the
 * end, pairs each command name with its help text and handler, and a handler receives the words
 * after the name. The commands on stored objects share FindGameObject, which opens the folder,
 * finds one export and loads it; the two that need a version text share ParseVersionedGame. The
 * picture commands all reduce their pixels to tightly packed RGBA rows and end in
 * PrintSizeAndDigest, so a stored texture, a device read-back and a BMP can be matched by digest.
 * Handlers return 0 once they finish and report failure through ProbeUsageError or an exception.
 */
#include "Probe.h"

#include "Commandlet/NativeInfo.h"
#include "Commandlet/TextureExporter.h"
#include "Debugger/DebuggerApp.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "RenderDevice/OpenGL/GLEntryPoints.h"
#include "RenderDevice/OpenGL/GLRenderDevice.h"
#include "RenderDevice/OpenGL/GLTextureManager.h"
#include "RenderDevice/OpenGL/GLTextureUploader.h"
#include "RenderDevice/OpenGL/GLUploadManager.h"
#include "RenderDevice/Vulkan/TextureManager.h"
#include "RenderDevice/Vulkan/TextureUploader.h"
#include "RenderDevice/Vulkan/VulkanRenderDevice.h"
#include "Support/HeadlessRenderWindow.h"
#include "UObject/Extension/WindowRenderer.h"
#include "Support/PngFixture.h"
#include "UObject/UClass.h"
#include "UObject/UTextBuffer.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/File.h"
#include "Utils/Logger.h"
#include "Utils/SHA1.h"
#include "VM/NativeFunc.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <initializer_list>
#include <iostream>

namespace
{
	// Shared by the commands that insist on a version text, both in their usage errors and in the
	// command table.
	const char* GameUsage = "ROOT --game NAME --engine V --build V [--sub N] --version TEXT";

	// The game folder's launch information with the version text; rest keeps the words after the options.
	GameLaunchInfo ParseVersionedGame(const std::vector<std::string>& args, const std::string& usage, std::vector<std::string>& rest)
	{
		std::vector<std::string> words;
		GameLaunchInfo info = ParseGameOptions(args, 0, args.size(), words, usage);
		std::string version;
		bool hasVersion = false;
		for (size_t i = 0; i < words.size(); i++)
		{
			// A trailing --version with no value falls through to rest, leaves hasVersion false
			// and so ends in the usage error. When the option is repeated, the last value wins.
			if (words[i] == "--version" && i + 1 < words.size())
			{
				version = words[++i];
				hasVersion = true;
			}
			else
			{
				rest.push_back(words[i]);
			}
		}
		// hasVersion separates a missing option from one given with an empty value. The reads of
		// rest[0] below rely on rest not being empty.
		if (!hasVersion || rest.empty())
			ProbeUsageError(usage);
		info.RootFolderText = rest[0];
		info.VersionText = version;
		// Only the caller's own words stay behind: leftovers ROOT DOC become just DOC, which lets
		// callers check rest for exactly the count they expect.
		rest.erase(rest.begin());
		return info;
	}

	// Standard input's lines through the debugger's command table, over the game folder's packages.
	int DebuggerCommands(const std::vector<std::string>& args)
	{
		std::string usage = std::string("usage: debugger-commands ") + GameUsage;
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseVersionedGame(args, usage, rest);
		if (!rest.empty())
			ProbeUsageError(usage);
		// Declared before the scope and the app that work on it, so it is destroyed after both of
		// them.
		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
		RunningPackagesScope running(packages.get());
		DebuggerApp app;
		app.LaunchInfo = info;
		// The lambda holds a reference to the local app, so it is taken out again after the
		// command loop, before app is destroyed.
		Logger::Get().LineCallback = [&app](const LogMessageLine& line) { app.PrintLogLine(line); };
		app.RegisterCommandlets();
		app.CommandLoop();
		Logger::Get().LineCallback = nullptr;
		return 0;
	}

	// The natives of a natives document that the native registry of the game folder lacks.
	int NativesCheck(const std::vector<std::string>& args)
	{
		std::string usage = std::string("usage: natives-check ") + GameUsage + " DOC";
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseVersionedGame(args, usage, rest);
		if (rest.size() != 1)
			ProbeUsageError(usage);
		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
		JsonValue document = JsonValue::Parse(File::ReadAllText(rest[0]));
		NativeClassList classes;
		classes.ReadNativesFile(document, "check");
		size_t total = 0, unregistered = 0;
		for (const NativeClassInfo& cls : classes)
		{
			for (const NativeFunctionInfo& function : cls.Functions)
			{
				// Only the first listed index takes part in the lookup, and a function listed
				// without one is looked up under 0.
				int32_t index = function.NativeIndices.empty() ? 0 : function.NativeIndices[0].Index;
				total++;
				if (NativeFunctions::FindImplementation(NameString(cls.Name), NameString(function.Name), index))
					continue;
				unregistered++;
				std::cout << "unregistered " << cls.Name << "." << function.Name << " " << index << "\n";
			}
		}
		std::cout << "total " << total << " unregistered " << unregistered << "\n";
		// Unregistered natives are a finding and not a failure: the exit value is 0 either way, so
		// a caller has to read the totals line.
		return 0;
	}
}

namespace
{
	// The digest covers the pixel bytes alone. The size is printed beside it because a 2 by 8 and
	// a 4 by 4 picture can hold the same bytes.
	void PrintSizeAndDigest(int64_t width, int64_t height, const uint8_t* bytes, size_t size)
	{
		sha1::SHA1 digest;
		digest.Update(bytes, size);
		digest.Finish();
		std::cout << width << " " << height << " " << digest.HexDigest() << std::endl;
	}

	// The export of a game folder named by the last argument, PACKAGE.OBJECT, of one of the classes (or a
	// class derived from one). The export table decides first: only the classes of the exports of that name
	// are resolved, and only the match is loaded, so other objects of the name (a property, say, of a class
	// whose packages are missing) never take part.
	template<typename T>
	T* FindGameObject(const std::vector<std::string>& args, const std::string& usage, std::unique_ptr<PackageManager>& packages,
		std::initializer_list<const char*> classNames)
	{
		if (args.size() < 2)
			ProbeUsageError(usage);
		// The last word is the object path and is kept out of the folder arguments, hence the
		// count less one.
		GameLaunchInfo info = ParseGameFolderArgs(args, args.size() - 1, usage);
		const std::string& path = args.back();
		// Splits at the first dot, so A.B.C means package A and object name B.C.
		size_t dot = path.find('.');
		if (dot == std::string::npos)
			ProbeUsageError(usage);
		// Handed to the caller's pointer instead of a local one, which would be destroyed on
		// return while the caller still uses the object.
		packages = OpenGameFolder(info);
		Package* package = packages->GetPackage(NameString(path.substr(0, dot)));
		NameString name(path.substr(dot + 1));
		// The order of classNames is a priority: the first class with an export of the name that
		// also casts to T wins, and a failed cast moves on to the next class.
		for (const char* className : classNames)
		{
			int32_t ref = package->FindObjectRef(NameString(className), name, NameString(), true);
			if (ref == 0)
				continue;
			if (T* object = UObject::TryCast<T>(package->GetObjectByRef(ref)))
			{
				object->LoadNow();
				return object;
			}
		}
		throw std::runtime_error("No " + path + " of that kind in the game folder");
	}

	// A class's stored script text, byte for byte.
	int ClassText(const std::vector<std::string>& args)
	{
		std::unique_ptr<PackageManager> packages;
		UClass* cls = FindGameObject<UClass>(args, "usage: class-text ROOT --game NAME --engine V --build V [--sub N] PACKAGE.CLASS", packages, { "Class" });
		if (!cls->ScriptText)
			throw std::runtime_error("Class " + args.back() + " has no script text");
		// Written by length, so zero bytes inside the text do not cut it short, and no line end is
		// added.
		std::cout.write(cls->ScriptText->Text.data(), std::streamsize(cls->ScriptText->Text.size()));
		std::cout.flush();
		return 0;
	}

	// Mip 0 of a texture (of a font: of its first page) as RGBA: its width, height and SHA-1.
	int TextureRgba(const std::vector<std::string>& args)
	{
		std::unique_ptr<PackageManager> packages;
		UTexture* texture = FindGameObject<UTexture>(args, "usage: texture-rgba ROOT --game NAME --engine V --build V [--sub N] PACKAGE.TEXTURE", packages,
			{ "Texture", "Font" });
		ExportBuffer rgba = TextureExporter::GetRGBAPixels(texture);
		// The size has to come from the texture that holds the picture: for a font that is its
		// page, not the font object itself.
		UTexture* picture = TextureExporter::PictureTexture(texture);
		PrintSizeAndDigest(picture->USize(), picture->VSize(), rgba.Data(), rgba.Size());
		return 0;
	}

	// Mip 0 of an uploaded Vulkan texture as RGBA rows from the top: blitted (the device decodes its
	// blocks) into an R8G8B8A8 image, or an R16G16B16A16 float one for half floats, then copied to a host buffer.
	std::vector<uint8_t> ReadVulkanMip0(VulkanRenderDevice* device, CachedTexture* texture, int width, int height, bool halves)
	{
		VulkanDevice* vk = device->Device.get();
		// The image is first the target of the blit and then the source of the buffer copy, so it
		// needs both transfer usages.
		std::unique_ptr<VulkanImage> image = ImageBuilder().Format(halves ? VK_FORMAT_R16G16B16A16_SFLOAT : VK_FORMAT_R8G8B8A8_UNORM).Size(width, height)
			.Usage(VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT).DebugName("ReadBackImage").Create(vk);
		// Four channels of one byte, or of two for half floats: a 4 by 4 level takes 64 or 128
		// bytes.
		size_t bytes = size_t(width) * size_t(height) * (halves ? 8 : 4);
		std::unique_ptr<VulkanBuffer> buffer = BufferBuilder().Size(bytes).Usage(VK_BUFFER_USAGE_TRANSFER_DST_BIT)
			.MemoryProperties(VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, VK_MEMORY_PROPERTY_HOST_CACHED_BIT).Mapped(true).DebugName("ReadBack").Create(vk);
		VulkanCommandBuffer* commands = device->Commands->GetTransferCommands();
		// All mip levels change layout together, because the texture records a single Layout for
		// the whole image. The new image may start as undefined, since the blit overwrites it
		// entirely.
		PipelineBarrier()
			.AddImage(texture->Image.get(), texture->Layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_TRANSFER_READ_BIT, VK_IMAGE_ASPECT_COLOR_BIT, 0, texture->Image->MipLevels)
			.AddImage(image.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT)
			.Execute(commands, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
		// Must follow the barrier: a second read-back of the same texture uses this value as its
		// old layout.
		texture->Layout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
		VkImageBlit blit = {};
		// The picture's mip 0 sits at image level LevelOffset, not necessarily at level 0.
		blit.srcSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, uint32_t(texture->LevelOffset), 0, 1 };
		blit.srcOffsets[1] = { width, height, 1 };
		blit.dstSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
		blit.dstOffsets[1] = { width, height, 1 };
		// Source and target have the same extent, so the blit converts the format without scaling
		// and nearest filtering picks each texel unchanged.
		vkCmdBlitImage(commands->Buffer, texture->Image->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, image->Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_NEAREST);
		// Makes the blit's writes visible to the copy that follows and moves the image to the
		// layout the copy reads from.
		PipelineBarrier().AddImage(image.get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT)
			.Execute(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
		// The row length and image height left at zero mean tightly packed rows, which is what the
		// buffer size above assumes.
		VkBufferImageCopy region = {};
		region.imageSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
		region.imageExtent = { uint32_t(width), uint32_t(height), 1 };
		vkCmdCopyImageToBuffer(commands->Buffer, image->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer->Buffer, 1, &region);
		// The buffer holds the pixels only once the device has run the commands, so the wait comes
		// before the read.
		device->Commands->SubmitTransferAndWait();
		const uint8_t* data = static_cast<const uint8_t*>(buffer->Map());
		std::vector<uint8_t> rgba(data, data + bytes);
		// The image and buffer are destroyed on return, so the device must be done with them; the
		// pixels are already copied into rgba.
		vkDeviceWaitIdle(vk->Device);
		return rgba;
	}

	// A stored texture uploaded as the scene renderer hands it to the device, and mip 0 read back.
	int TextureUpload(const std::vector<std::string>& allArgs)
	{
		const char* usage = "usage: texture-upload vulkan|opengl ROOT --game NAME --engine V --build V [--sub N] [--png OUT.png] [--half OUT.bin] PACKAGE.TEXTURE";
		if (allArgs.size() < 3 || (allArgs[0] != "vulkan" && allArgs[0] != "opengl"))
			ProbeUsageError(usage);
		std::vector<std::string> args;
		std::string png, half;
		// Starts at 1 to skip the device name. The two output options are taken out wherever they
		// stand, which leaves the object path last, where FindGameObject looks for it.
		for (size_t i = 1; i < allArgs.size(); i++)
		{
			if (allArgs[i] == "--png" && i + 1 < allArgs.size())
				png = allArgs[++i];
			else if (allArgs[i] == "--half" && i + 1 < allArgs.size())
				half = allArgs[++i];
			else
				args.push_back(allArgs[i]);
		}
		std::unique_ptr<PackageManager> packages;
		UTexture* texture = TextureExporter::PictureTexture(FindGameObject<UTexture>(args, usage, packages, { "Texture", "Font" }));
		bool vulkan = allArgs[0] == "vulkan";
		// The window only gives the device something to be created on; its size has no bearing on
		// the texture. It is declared first so that it outlives the device.
		HeadlessRenderWindow window(16, 16);
		std::unique_ptr<RenderDevice> device = RenderDevice::Create(&window, vulkan ? RenderAPI::Vulkan : RenderAPI::OpenGL);
		TextureInfo info = FillTextureInfo(texture);
		// Runs before the upload because it may change info, which both GetTexture calls below
		// receive.
		RenderSubsystem::TakeCompressedMips(info, texture, device.get());
		if (info.NumMips < 1 || !info.Mips)
			throw std::runtime_error("The texture has no mips");

		// Mip 0 is read back at the size of the device's level, whatever the mip's record says: a texture the
		// device refused is its white fallback, one texel.
		int width = 1, height = 1;
		bool white = false;
		std::vector<uint8_t> rgba, halves;
		device->Lock(vec4(0, 0, 0, 0), vec4(0, 0, 0, 0), vec4(0, 0, 0, 1), nullptr, nullptr);
		if (vulkan)
		{
			auto* vk = static_cast<VulkanRenderDevice*>(device.get());
			CachedTexture* cached = vk->Textures->GetTexture(&info, false);
			device->Unlock(false);
			// Halves the image size once per skipped level: 1024 with offset 2 gives 256. A side
			// shifted down to 0 counts as 1.
			width = std::max(1, cached->Image->Width >> cached->LevelOffset);
			height = std::max(1, cached->Image->Height >> cached->LevelOffset);
			// A level that differs in size from the texture is taken for the fallback, so no
			// uploader is looked up and the plain RGBA format is printed.
			white = width != info.USize || height != info.VSize;
			const TextureUploader* uploader = white ? nullptr : vk->Uploads->FindUploader(info.Format);
			std::cout << "format " << GetVkFormatName(uploader ? uploader->GetVkFormat() : VK_FORMAT_R8G8B8A8_UNORM) << " levels " << cached->Image->MipLevels << " offset "
					  << cached->LevelOffset << "\n";
			rgba = ReadVulkanMip0(vk, cached, width, height, false);
			if (!half.empty())
				halves = ReadVulkanMip0(vk, cached, width, height, true);
		}
		else
		{
			using namespace GLEntryPoints;
			auto* gl = static_cast<GLRenderDevice*>(device.get());
			GLCachedTexture* cached = gl->GetTextureManager()->GetTexture(&info, false);
			GLTextureLayout layout = GetGLTextureLayout(info, gl->GetUploadManager()->FindConverter(info.Format));
			std::cout << "format " << GetGLEnumName(layout.InternalFormat) << " levels " << cached->Levels << " offset " << cached->LevelOffset << "\n";
			white = !layout.Uploader;
			width = std::max(1, cached->Width >> cached->LevelOffset);
			height = std::max(1, cached->Height >> cached->LevelOffset);
			rgba.resize(size_t(width) * size_t(height) * 4);
			// Half floats take 8 bytes a texel, twice the RGBA size; the vector stays empty when
			// they were not asked for.
			halves.resize(half.empty() ? 0 : rgba.size() * 2);
			glBindTexture(GL_TEXTURE_2D, cached->Texture->Name);
			// Rows must come back without padding, as both vectors are sized for exactly width
			// times height texels.
			glPixelStorei(GL_PACK_ALIGNMENT, 1);
			glGetTexImage(GL_TEXTURE_2D, cached->LevelOffset, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
			if (!half.empty())
				glGetTexImage(GL_TEXTURE_2D, cached->LevelOffset, GL_RGBA, GL_HALF_FLOAT, halves.data());
			device->Unlock(false);
		}
		if (white)
			std::cout << "white fallback\n";
		// No line end here: PrintSizeAndDigest completes the line.
		std::cout << "mip0 ";
		PrintSizeAndDigest(width, height, rgba.data(), rgba.size());
		if (!png.empty())
		{
			ExportBuffer file = TextureExporter::EncodePng(rgba.data(), uint32_t(width), uint32_t(height));
			File::WriteAllBytes(png, file.Data(), file.Size());
		}
		if (!half.empty())
			File::WriteAllBytes(half, halves.data(), halves.size());
		return 0;
	}

	// Reads four bytes, lowest first: 28 00 00 00 gives 40. Each byte is widened to unsigned
	// before its shift, so the top one cannot run into a sign bit.
	uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at)
	{
		if (at + 4 > bytes.size())
			throw std::runtime_error("BMP file ends inside its header");
		return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
	}

	// An uncompressed 8-bit BMP file (palette B, G, R, A; rows bottom-up, padded to 4 bytes) as RGBA rows
	// from the top: its width, height and SHA-1.
	int BmpDecode(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: bmp-decode FILE");
		std::vector<uint8_t> file = ReadFileBytes(args[0]);
		// 54 bytes are the 14-byte file header plus the smallest info header accepted here, 40
		// bytes.
		if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
			throw std::runtime_error("Not a BMP file");
		uint32_t offset = ReadU32(file, 10);
		uint32_t infoSize = ReadU32(file, 14);
		int32_t width = int32_t(ReadU32(file, 18));
		int32_t height = int32_t(ReadU32(file, 22));
		// The word at 26 holds the plane count in its low half and the bit depth in its high half:
		// 01 00 08 00 reads as 0x00080001, and the shift leaves 8.
		uint32_t bits = ReadU32(file, 26) >> 16;
		uint32_t colours = ReadU32(file, 46);
		// A negative height marks rows stored from the top, which the loop below does not handle.
		// The colour limit keeps the palette within what one byte can index.
		if (bits != 8 || ReadU32(file, 30) != 0 || width <= 0 || height <= 0 || colours > 256)
			throw std::runtime_error("Not an uncompressed bottom-up 8-bit BMP file");
		// Zero in the header stands for the full palette of an 8-bit file.
		if (colours == 0)
			colours = 256;
		size_t palette = 14 + size_t(infoSize);
		// Rounds up to a multiple of 4: a width of 5 takes 8 bytes a row.
		size_t rowBytes = (size_t(width) + 3) / 4 * 4;
		// With a 40-byte info header and 256 colours the palette ends at 54 + 1024 = 1078, and the
		// pixels may not begin before that. Once this holds, the loop can index rows and palette
		// entries without further file checks.
		if (palette + 4 * size_t(colours) > offset || offset + rowBytes * size_t(height) > file.size())
			throw std::runtime_error("BMP file is shorter than its header says");
		std::vector<uint8_t> rgba;
		rgba.reserve(size_t(width) * size_t(height) * 4);
		// Walks from the last stored row to the first to put the top row first. y is signed so
		// that the loop can end at -1.
		for (int32_t y = height - 1; y >= 0; y--)
		{
			const uint8_t* row = file.data() + offset + size_t(y) * rowBytes;
			for (int32_t x = 0; x < width; x++)
			{
				// A palette may have fewer than 256 entries: with 16 colours, a pixel value of 16
				// would read past it.
				if (row[x] >= colours)
					throw std::runtime_error("BMP pixel outside its palette");
				const uint8_t* entry = file.data() + palette + 4 * size_t(row[x]);
				// Swaps blue and red and keeps the fourth byte as stored: 10 20 30 00 becomes 30
				// 20 10 00.
				rgba.insert(rgba.end(), { entry[2], entry[1], entry[0], entry[3] });
			}
		}
		PrintSizeAndDigest(width, height, rgba.data(), rgba.size());
		return 0;
	}
}

// Builds the table that ties each command name to its help text and handler. A new command needs
// an entry here, and its help text should stay in step with the usage string in its handler.
ProbeCommands GetCommandletProbeCommands()
{
	return {
		{ "debugger-commands", std::string(GameUsage) + ": runs standard input's lines through the debugger's command table", DebuggerCommands },
		{ "class-text", "ROOT --game NAME --engine V --build V [--sub N] PACKAGE.CLASS: a class's stored script text, byte for byte", ClassText },
		{ "texture-rgba",
			"ROOT --game NAME --engine V --build V [--sub N] PACKAGE.TEXTURE: WIDTH HEIGHT SHA1 of mip 0 as RGBA rows from the top. A paletted texture "
			"goes through its palette: each texel is its colour's four stored bytes, the fourth one (alpha) as stored, except that palettes of "
			"packages of version 65 and below load with alpha 255 throughout; colour 0 of a masked texture stays as stored (the render devices "
			"draw it transparent, this does not). A texture that carries compressed mips beside its palette mips reads through the palette mips; one "
			"with compressed mips only (a block code) is decoded. A font reads through the texture of its first page",
			TextureRgba },
		{ "texture-upload",
			"vulkan|opengl ROOT --game NAME --engine V --build V [--sub N] [--png OUT.png] PACKAGE.TEXTURE: uploads a stored texture as the "
			"scene renderer hands it to that device (its compressed mips where the device takes their code), reads mip 0 back from the device and "
			"prints \"format F levels N offset L\" and \"mip0 W H SHA1\" of its RGBA pixels at the size of the device's level, rows from the top "
			"(after \"white fallback\" for a texture the device refused: its one white texel); --png also writes them, "
			"--half writes mip 0 read back as RGBA half floats (two bytes each, little-endian)",
			TextureUpload },
		{ "bmp-decode", "FILE: WIDTH HEIGHT SHA1 of an 8-bit BMP file's pixels as RGBA rows from the top", BmpDecode },
		{ "natives-check", std::string(GameUsage) + " DOC: the natives of a natives document the registry lacks, then the totals", NativesCheck },
	};
}
