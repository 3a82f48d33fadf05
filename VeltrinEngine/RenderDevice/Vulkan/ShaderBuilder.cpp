/*
 * Turns GLSL texts gathered through chained calls into SPIR-V words with glslang. Type and
 * AddSource only store the stage and the texts; Create and CheckOpenGL hand them to the same
 * Compile helper, which parses and links them for a chosen dialect and throws on failure. Create
 * then generates code from the linked result, while CheckOpenGL drops it.
 */
#include "RenderDevice/Vulkan/ShaderBuilder.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <memory>
#include <stdexcept>

namespace
{
	// Makes VK_MAKE_API_VERSION(0, 1, 2, 0) without the Vulkan headers.
	constexpr uint32_t ApiVersion12 = (1u << 22) | (2u << 12);

	enum class Dialect
	{
		Vulkan10,
		Vulkan12,
		OpenGL
	};

	// The program keeps plain pointers to the shaders added to it, so it must be destroyed first.
	// Members die in reverse order, so Shader has to stay declared before Program.
	struct CompiledProgram
	{
		std::unique_ptr<glslang::TShader> Shader;
		std::unique_ptr<glslang::TProgram> Program;
	};

	CompiledProgram Compile(EShLanguage stage, const std::vector<std::string>& names, const std::vector<std::string>& texts, Dialect dialect)
	{
		CompiledProgram result;
		result.Shader = std::make_unique<glslang::TShader>(stage);
		// These arrays only point into names and texts, which must outlive the parse; names needs
		// an entry for each text, which AddSource ensures by pushing to both.
		std::vector<const char*> textPointers, namePointers;
		std::vector<int> lengths;
		for (size_t i = 0; i < texts.size(); i++)
		{
			textPointers.push_back(texts[i].c_str());
			lengths.push_back(int(texts[i].size()));
			namePointers.push_back(names[i].c_str());
		}
		result.Shader->setStringsWithLengthsAndNames(textPointers.data(), lengths.data(), namePointers.data(), int(texts.size()));

		EShMessages messages = EShMsgDefault;
		// glslang falls back on this version only when the text has no #version line of its own.
		int defaultVersion = 450;
		if (dialect == Dialect::OpenGL)
		{
			result.Shader->setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientOpenGL, 100);
			result.Shader->setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
			defaultVersion = 420;
		}
		else
		{
			bool v12 = dialect == Dialect::Vulkan12;
			result.Shader->setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientVulkan, 100);
			result.Shader->setEnvClient(glslang::EShClientVulkan, v12 ? glslang::EShTargetVulkan_1_2 : glslang::EShTargetVulkan_1_0);
			result.Shader->setEnvTarget(glslang::EShTargetSpv, v12 ? glslang::EShTargetSpv_1_4 : glslang::EShTargetSpv_1_0);
			messages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules);
		}

		if (!result.Shader->parse(GetDefaultResources(), defaultVersion, false, messages))
			throw std::runtime_error(std::string("Shader compile failed: ") + result.Shader->getInfoLog());

		result.Program = std::make_unique<glslang::TProgram>();
		result.Program->addShader(result.Shader.get());
		if (!result.Program->link(messages))
			throw std::runtime_error(std::string("Shader link failed: ") + result.Program->getInfoLog());
		return result;
	}

	EShLanguage ToLanguage(ShaderBuilder::Stage stage)
	{
		return stage == ShaderBuilder::Stage::Vertex ? EShLangVertex : EShLangFragment;
	}
}

ShaderBuilder& ShaderBuilder::Type(Stage stage)
{
	ShaderStage = stage;
	return *this;
}

ShaderBuilder& ShaderBuilder::AddSource(const std::string& name, const std::string& text)
{
	Names.push_back(name);
	Texts.push_back(text);
	return *this;
}

std::vector<uint32_t> ShaderBuilder::Create(uint32_t apiVersion) const
{
	EShLanguage stage = ToLanguage(ShaderStage);
	// Packed versions compare as plain numbers: 1.2.0 is 4202496, and the highest 1.1 patch,
	// 4202495, still selects Vulkan10.
	CompiledProgram compiled = Compile(stage, Names, Texts, apiVersion >= ApiVersion12 ? Dialect::Vulkan12 : Dialect::Vulkan10);
	// The tree is kept alive by compiled, which must therefore last until GlslangToSpv is done.
	glslang::TIntermediate* intermediate = compiled.Program->getIntermediate(stage);
	if (!intermediate)
		throw std::runtime_error("Internal shader compiler error");
	glslang::SpvOptions options;
	std::vector<uint32_t> words;
	glslang::GlslangToSpv(*intermediate, words, &options);
	if (words.empty())
		throw std::runtime_error("Internal shader compiler error");
	return words;
}

void ShaderBuilder::CheckOpenGL() const
{
	Compile(ToLanguage(ShaderStage), Names, Texts, Dialect::OpenGL);
}
