/*
 * Checks how shader programs are put together and compiled for the Vulkan and OpenGL devices.
 * Defines and a header are placed before a builtin text, and the tests compare the assembled
 * strings, then hand them to the compiler to look at its errors and its SPIR-V. The last test goes
 * through the probe program and passes its printed source to the glslangValidator tool.
 */
#include "RenderDevice/BuiltinShaders.h"
#include "RenderDevice/Vulkan/ShaderManager.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <glslang/Public/ShaderLang.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	const char* const Paths[] = { "shaders/Scene.vert", "shaders/Scene.frag", "shaders/PPStep.vert", "shaders/Present.frag",
		"shaders/BloomExtract.frag", "shaders/BloomCombine.frag", "shaders/Blur.frag" };

	// Keeps the compiler's process state for a test that uses ShaderBuilder directly.
	struct CompilerProcess
	{
		// The compiler needs this before its first use in the process. Declare the object before
		// any builder, so that it is destroyed after them.
		CompilerProcess() { glslang::InitializeProcess(); }
		~CompilerProcess() { glslang::FinalizeProcess(); }
	};

	std::string CompileError(ShaderBuilder& builder)
	{
		try
		{
			// The number is Vulkan 1.0 in packed form, with the major version from bit 22 up. A
			// successful build returns an empty string, which fails the callers' prefix checks.
			builder.Create(1u << 22);
		}
		catch (const std::runtime_error& e)
		{
			return e.what();
		}
		return {};
	}
}

TEST(ShaderTest, PresentVariantDefines)
{
	using Names = std::vector<std::string>;
	// Bit 0 of the index selects HDR output, bit 1 the gamma mode, and the bits above hold the
	// colour correction mode plus one, with 0 for none. So 9 = 1 + 2 * 4 is HDR, D3D9 gamma and
	// mode 1.
	EXPECT_EQ(ShaderManager::GetPresentDefines(0), Names({ "GAMMA_MODE_D3D9" }));
	EXPECT_EQ(ShaderManager::GetPresentDefines(2), Names({ GammaModeParabolicDefine }));
	EXPECT_EQ(ShaderManager::GetPresentDefines(5), Names({ "HDR_MODE", "GAMMA_MODE_D3D9", "COLOR_CORRECT_MODE0" }));
	EXPECT_EQ(ShaderManager::GetPresentDefines(15), Names({ "HDR_MODE", GammaModeParabolicDefine, "COLOR_CORRECT_MODE2" }));
	EXPECT_EQ(ShaderManager::MakeDefines("shaders/Present.frag", ShaderManager::GetPresentDefines(9)), "#define HDR_MODE\r\n#define GAMMA_MODE_D3D9\r\n#define COLOR_CORRECT_MODE1\r\n");
}

TEST(ShaderTest, ProgramTextLayout)
{
	const std::string prologue = "\n\t\t#version 450\n\t\t#extension GL_ARB_separate_shader_objects : enable\n\t";
	// Guards the exact tabs and line breaks of the literal above.
	ASSERT_EQ(prologue.size(), 70u);
	const std::string extension = "#extension GL_EXT_nonuniform_qualifier : enable\r\n";
	// Both scene shaders get the extension line; the scene defines follow it, the blur define stands alone.
	EXPECT_EQ(ShaderManager::LoadShaderSource("shaders/Scene.vert", ShaderManager::MakeDefines("shaders/Scene.vert", {})),
		prologue + extension + "\r\n#line 1\r\n" + BuiltinShaderSource("shaders/Scene.vert"));
	// These defines end without a line break, unlike the present ones; the break before the #line
	// directive finishes the line.
	EXPECT_EQ(ShaderManager::MakeDefines("shaders/Scene.frag", { "ALPHATEST" }), extension + "#define ALPHATEST");
	EXPECT_EQ(ShaderManager::MakeDefines("shaders/Blur.frag", { "BLUR_VERTICAL" }), "#define BLUR_VERTICAL");

	EXPECT_EQ(GLShaderSource("shaders/Blur.frag", { "BLUR_HORIZONTAL" }), "#version 420\r\n#define BLUR_HORIZONTAL\r\n#line 1\r\n" + GLBuiltinShaderSource("shaders/Blur.frag"));

	std::vector<ShaderManager::ShaderSpec> specs = ShaderManager::GetShaderSpecs();
	// The order is fixed because shaders are fetched by index. Names can differ from paths, which
	// lets two blur variants have names of their own.
	ASSERT_EQ(specs.size(), 26u);
	EXPECT_EQ(specs[23].Name, "shaders/BlurVertical.frag");
	EXPECT_EQ(specs[24].Name, "shaders/BlurHorizontal.frag");
	EXPECT_EQ(specs[25].Path, "shaders/Present.frag");
	EXPECT_EQ(specs[25].Defines, std::vector<std::string>{ PresentAsDrawnDefine });
	EXPECT_EQ(specs[5].Defines, ShaderManager::GetPresentDefines(0));
}

TEST(ShaderTest, EveryPathHasBothCopiesAndOthersAreEmpty)
{
	for (const char* path : Paths)
	{
		EXPECT_FALSE(BuiltinShaderSource(path).empty()) << path;
		EXPECT_FALSE(GLBuiltinShaderSource(path).empty()) << path;
	}
	// Lookup is exact: a change of case, a trailing space or a lost folder gives an empty text,
	// not an error.
	for (const char* path : { "shaders/scene.vert", "shaders/Scene.vert ", "Scene.vert", "" })
	{
		EXPECT_EQ(BuiltinShaderSource(path), "") << path;
		EXPECT_EQ(GLBuiltinShaderSource(path), "") << path;
	}

	CompilerProcess compiler;
	ShaderBuilder empty;
	// An unknown path still gets the header, so there is something to compile and the failure
	// comes at linking.
	empty.Type(ShaderBuilder::Stage::Fragment).AddSource("shaders/Missing.frag", ShaderManager::LoadShaderSource("shaders/Missing.frag", ""));
	// Without a main function the program does not link.
	std::string error = CompileError(empty);
	EXPECT_EQ(error.rfind("Shader link failed: ", 0), 0u) << error;
}

TEST(ShaderTest, ErrorsCountTheBuiltinTextsLines)
{
	CompilerProcess compiler;
	const std::string defines = ShaderManager::MakeDefines("shaders/Scene.frag", { "ALPHATEST", "DEPTHCLEAR" });
	for (int line : { 1, 3 })
	{
		std::string text = line == 1 ? "bogus;\nvoid main()\n{\n}\n" : "void main()\n{\nbogus;\n}\n";
		ShaderBuilder builder;
		builder.Type(ShaderBuilder::Stage::Fragment).AddSource("shaders/Broken.frag", ShaderManager::AssembleSource(defines, text));
		std::string error = CompileError(builder);
		EXPECT_EQ(error.rfind("Shader compile failed: ", 0), 0u) << error;
		EXPECT_NE(error.find("shaders/Broken.frag:" + std::to_string(line) + ":"), std::string::npos) << error;
	}
}

TEST(ShaderTest, ManagerBuildsForBothSpirvVersions)
{
	struct Case
	{
		uint32_t Api;
		uint32_t SpirvVersion;
	};
	// The packed versions are Vulkan 1.0, 1.2 and 1.3; the first gets SPIR-V 1.0 and the others
	// 1.4.
	for (Case c : { Case{ 1u << 22, 0x00010000u }, Case{ (1u << 22) | (2u << 12), 0x00010400u }, Case{ (1u << 22) | (3u << 12), 0x00010400u } })
	{
		ShaderManager manager(c.Api);
		for (size_t i = 0; i < ShaderManager::GetShaderSpecs().size(); i++)
		{
			const std::vector<uint32_t>& words = manager.GetShader(i);
			// A SPIR-V header is five words, starting with the magic number and the version, so a
			// real module is longer.
			ASSERT_GT(words.size(), 5u) << i;
			EXPECT_EQ(words[0], 0x07230203u) << i;
			EXPECT_EQ(words[1], c.SpirvVersion) << i;
		}
		EXPECT_NE(manager.PresentFragmentShaders[0], manager.PresentFragmentShaders[15]);
	}
}

TEST(ShaderTest, ProbeSourceCompilesWithTheReferenceValidator)
{
	ProbeResult counts = RunProbe(VE_PROBE_PATH, { "shaders", "--api", "1.0" });
	ASSERT_EQ(counts.ExitCode, 0) << counts.Err;
	// Searching from before the final line break finds the start of the last line.
	EXPECT_EQ(counts.Out.substr(counts.Out.rfind('\n', counts.Out.size() - 2) + 1), "vulkan 26 opengl 26\n");
	EXPECT_NE(counts.Out.find("vulkan PresentFragmentShaders[15] "), std::string::npos);
	EXPECT_NE(counts.Out.find("opengl BlurHorizontalFragmentShader ok\n"), std::string::npos);

	ProbeResult source = RunProbe(VE_PROBE_PATH, { "shader-source", "vulkan", "shaders/Present.frag", "HDR_MODE", "GAMMA_MODE_D3D9", "COLOR_CORRECT_MODE2" });
	ASSERT_EQ(source.ExitCode, 0) << source.Err;
	TempFolder folder;
	WriteTestFile(folder.Path("present.frag"), source.Out);
	// The compiled output is thrown away, but messages go to a log that is shown if the exit code
	// is not 0.
	std::string command = "glslangValidator -V -S frag -o /dev/null '" + folder.Path("present.frag") + "' > '" + folder.Path("log") + "' 2>&1";
	EXPECT_EQ(std::system(command.c_str()), 0) << ReadTestFile(folder.Path("log"));
}
