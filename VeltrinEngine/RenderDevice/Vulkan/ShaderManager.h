#pragma once

#include "RenderDevice/Vulkan/ShaderBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// The SPIR-V of every shader the Vulkan device draws with, compiled once at construction from the
// built-in texts: the scene shaders with their alpha-test and depth-clear variants, the post-process
// vertex shader, the 16 present variants, and the bloom shaders.
class ShaderManager
{
public:
	// One shader the manager builds: its field, stage, source path, the name given to the compiler and
	// its define names.
	struct ShaderSpec
	{
		std::string Field;
		ShaderBuilder::Stage Stage;
		std::string Path;
		std::string Name;
		std::vector<std::string> Defines;
	};

	// Initialises the shader compiler for the process and builds all shaders for a device of that Vulkan
	// API version; the first failure throws.
	explicit ShaderManager(uint32_t apiVersion);
	~ShaderManager();
	ShaderManager(const ShaderManager&) = delete;
	ShaderManager& operator=(const ShaderManager&) = delete;

	// The 26 shaders in the order they are built, and the words of one of them by that order.
	static std::vector<ShaderSpec> GetShaderSpecs();
	const std::vector<uint32_t>& GetShader(size_t index) const { return const_cast<ShaderManager*>(this)->FieldOf(index); }

	// The define names of a present variant (bit 0 HDR, bit 1 gamma mode 1, bits 2-3 colour correction:
	// 0 none, 1..3 modes 0..2), in the order HDR, gamma, colour correction.
	static std::vector<std::string> GetPresentDefines(int variant);

	// The define text of a source for define names, as the manager writes it: the scene shaders' extension
	// line first, the present defines each ending in a line break, others joined by line breaks.
	static std::string MakeDefines(const std::string& path, const std::vector<std::string>& names);

	// The full program text: the prologue, the defines, "#line 1" and the built-in text of the path.
	static std::string LoadShaderSource(const std::string& path, const std::string& defines);
	// The same for any text in place of a built-in one.
	static std::string AssembleSource(const std::string& defines, const std::string& text);

	std::vector<uint32_t> SceneVertexShader;
	std::vector<uint32_t> SceneFragmentShader;
	std::vector<uint32_t> SceneFragmentShaderAlphaTest;
	std::vector<uint32_t> SceneFragmentShaderDepthClear;
	std::vector<uint32_t> PPStepVertexShader;
	std::vector<uint32_t> PresentFragmentShaders[16];
	std::vector<uint32_t> BloomExtractFragmentShader;
	std::vector<uint32_t> BloomCombineFragmentShader;
	std::vector<uint32_t> BlurVerticalFragmentShader;
	std::vector<uint32_t> BlurHorizontalFragmentShader;
	std::vector<uint32_t> PresentAsDrawnFragmentShader;

private:
	std::vector<uint32_t>& FieldOf(size_t index);
};
