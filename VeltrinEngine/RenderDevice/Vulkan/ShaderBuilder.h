#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compiles one GLSL shader stage to SPIR-V with glslang under Vulkan rules. The compiler's process state
// must be initialised (ShaderManager does it).
class ShaderBuilder
{
public:
	enum class Stage
	{
		Vertex,
		Fragment
	};

	ShaderBuilder& Type(Stage stage);
	// Several sources are compiled as one text; the name appears in the compiler's messages.
	ShaderBuilder& AddSource(const std::string& name, const std::string& text);

	// The SPIR-V words for a device of the given Vulkan API version (VK_MAKE_API_VERSION form): Vulkan 1.0
	// with SPIR-V 1.0 below 1.2, else Vulkan 1.2 with SPIR-V 1.4. Raises "Shader compile failed: " or
	// "Shader link failed: " followed by the compiler's log.
	std::vector<uint32_t> Create(uint32_t apiVersion) const;

	// Parses and links the sources as OpenGL GLSL (the OpenGL device's dialect) without generating code;
	// raises as Create does. Lets the OpenGL copy of the shaders be checked without a GL context.
	void CheckOpenGL() const;

private:
	Stage ShaderStage = Stage::Vertex;
	std::vector<std::string> Names;
	std::vector<std::string> Texts;
};
