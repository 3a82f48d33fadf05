/*
 * Compiles a fixed list of shaders while the manager is constructed. GetShaderSpecs gives the
 * list, MakeDefines and LoadShaderSource turn an entry into a full text, ShaderBuilder compiles
 * it, and FieldOf picks the member that receives the words. List and FieldOf are tied by position
 * alone, so an entry added, removed or moved in one needs the same change in the other. The
 * glslang process state is held from the constructor to the destructor.
 */
#include "RenderDevice/Vulkan/ShaderManager.h"

#include "RenderDevice/BuiltinShaders.h"

#include <glslang/Public/ShaderLang.h>

namespace
{
	// A line feed, two tabs, "#version 450", a line feed, two tabs, the separate shader objects extension, a
	// line feed and one tab: 70 characters.
	const char* const Prologue = "\n\t\t#version 450\n\t\t#extension GL_ARB_separate_shader_objects : enable\n\t";
	const char* const NonUniformExtension = "#extension GL_EXT_nonuniform_qualifier : enable";

	bool IsScenePath(const std::string& path)
	{
		return path == "shaders/Scene.vert" || path == "shaders/Scene.frag";
	}
}

ShaderManager::ShaderManager(uint32_t apiVersion)
{
	glslang::InitializeProcess();
	try
	{
		std::vector<ShaderSpec> specs = GetShaderSpecs();
		for (size_t i = 0; i < specs.size(); i++)
		{
			const ShaderSpec& spec = specs[i];
			// MakeDefines goes by the source path, while the compiler's messages show spec.Name,
			// so both blur shaders can share a path and still be told apart.
			FieldOf(i) = ShaderBuilder().Type(spec.Stage).AddSource(spec.Name, LoadShaderSource(spec.Path, MakeDefines(spec.Path, spec.Defines))).Create(apiVersion);
		}
	}
	catch (...)
	{
		// The destructor does not run for a half-built manager: the process state is finalised here.
		glslang::FinalizeProcess();
		throw;
	}
}

ShaderManager::~ShaderManager()
{
	glslang::FinalizeProcess();
}

// Indices 0 to 4 map to the first array, 5 to 20 to the present variants and 21 to 25 to the last
// array: 7 gives PresentFragmentShaders[2], 23 gives BlurVerticalFragmentShader. The index must be
// below 26.
std::vector<uint32_t>& ShaderManager::FieldOf(size_t index)
{
	std::vector<uint32_t>* fields[] = { &SceneVertexShader, &SceneFragmentShader, &SceneFragmentShaderAlphaTest, &SceneFragmentShaderDepthClear, &PPStepVertexShader };
	if (index < 5)
		return *fields[index];
	if (index < 21)
		return PresentFragmentShaders[index - 5];
	std::vector<uint32_t>* bloom[] = { &BloomExtractFragmentShader, &BloomCombineFragmentShader, &BlurVerticalFragmentShader, &BlurHorizontalFragmentShader, &PresentAsDrawnFragmentShader };
	return *bloom[index - 21];
}

std::vector<ShaderManager::ShaderSpec> ShaderManager::GetShaderSpecs()
{
	using Stage = ShaderBuilder::Stage;
	std::vector<ShaderSpec> specs = {
		{ "SceneVertexShader", Stage::Vertex, "shaders/Scene.vert", "shaders/Scene.vert", {} },
		{ "SceneFragmentShader", Stage::Fragment, "shaders/Scene.frag", "shaders/Scene.frag", {} },
		{ "SceneFragmentShaderAlphaTest", Stage::Fragment, "shaders/Scene.frag", "shaders/Scene.frag", { "ALPHATEST" } },
		{ "SceneFragmentShaderDepthClear", Stage::Fragment, "shaders/Scene.frag", "shaders/Scene.frag", { "DEPTHCLEAR" } },
		{ "PPStepVertexShader", Stage::Vertex, "shaders/PPStep.vert", "shaders/PPStep.vert", {} },
	};
	for (int i = 0; i < 16; i++)
		specs.push_back({ "PresentFragmentShaders[" + std::to_string(i) + "]", Stage::Fragment, "shaders/Present.frag", "shaders/Present.frag", GetPresentDefines(i) });
	specs.push_back({ "BloomExtractFragmentShader", Stage::Fragment, "shaders/BloomExtract.frag", "shaders/BloomExtract.frag", {} });
	specs.push_back({ "BloomCombineFragmentShader", Stage::Fragment, "shaders/BloomCombine.frag", "shaders/BloomCombine.frag", {} });
	specs.push_back({ "BlurVerticalFragmentShader", Stage::Fragment, "shaders/Blur.frag", "shaders/BlurVertical.frag", { "BLUR_VERTICAL" } });
	specs.push_back({ "BlurHorizontalFragmentShader", Stage::Fragment, "shaders/Blur.frag", "shaders/BlurHorizontal.frag", { "BLUR_HORIZONTAL" } });
	specs.push_back({ "PresentAsDrawnFragmentShader", Stage::Fragment, "shaders/Present.frag", "shaders/PresentAsDrawn.frag", { PresentAsDrawnDefine } });
	return specs;
}

std::vector<std::string> ShaderManager::GetPresentDefines(int variant)
{
	// Variant 13 (binary 1101) gives HDR_MODE and GAMMA_MODE_D3D9, and its upper two bits give 3,
	// hence COLOR_CORRECT_MODE2.
	std::vector<std::string> names;
	if (variant & 1)
		names.push_back("HDR_MODE");
	names.push_back(variant & 2 ? GammaModeParabolicDefine : "GAMMA_MODE_D3D9");
	int colorCorrect = (variant >> 2) & 3;
	if (colorCorrect != 0)
		names.push_back("COLOR_CORRECT_MODE" + std::to_string(colorCorrect - 1));
	return names;
}

std::string ShaderManager::MakeDefines(const std::string& path, const std::vector<std::string>& names)
{
	if (path == "shaders/Present.frag")
	{
		std::string text;
		for (const std::string& name : names)
			text += "#define " + name + "\r\n";
		return text;
	}
	// No break follows the last define here, as AssembleSource adds one; ALPHATEST for a scene
	// path gives the extension line, a break and "#define ALPHATEST".
	std::string text = IsScenePath(path) ? std::string(NonUniformExtension) + "\r\n" : std::string();
	for (size_t i = 0; i < names.size(); i++)
		text += (i ? "\r\n#define " : "#define ") + names[i];
	return text;
}

std::string ShaderManager::LoadShaderSource(const std::string& path, const std::string& defines)
{
	return AssembleSource(defines, BuiltinShaderSource(path));
}

std::string ShaderManager::AssembleSource(const std::string& defines, const std::string& text)
{
	return Prologue + defines + "\r\n#line 1\r\n" + text;
}
