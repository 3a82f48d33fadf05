/*
 * Assembles the GLSL source of the built-in shaders from text pieces and hands it out by path,
 * once for Vulkan and once for OpenGL. The first lookup for a device joins its pieces into a table
 * that lives as long as the program; later lookups only search it. Bodies are shared, while
 * uniform blocks, texture access, vertex numbering and the present step's vertical direction come
 * from pieces chosen per device. The stored texts carry no version line: GLShaderSource puts one,
 * and the variant's defines, in front of a GL text.
 */
#include "RenderDevice/BuiltinShaders.h"

#include <utility>

// Each text is the device copy's declarations followed by a body that both copies share. The bodies see
// the declarations only through the names below, so that they compute the same thing on both devices:
//   scene fragment: sampleTex, sampleMacro, sampleDetail, sampleLightmap (vec2 -> vec4)
//   post-process vertex: VERTEX_INDEX
//   present: sceneCoord (vec2 -> vec2)

namespace
{
	// ---- Scene vertex shader ----------------------------------------------------------------------

	const char* const SceneVertexInputs = R"(
layout(location = 0) in uint aFlags;
layout(location = 1) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec2 aTexCoord2;
layout(location = 4) in vec2 aTexCoord3;
layout(location = 5) in vec2 aTexCoord4;
layout(location = 6) in vec4 aColor;

layout(location = 0) flat out uint flags;
layout(location = 1) centroid out vec2 texCoord;
layout(location = 2) out vec2 texCoord2;
layout(location = 3) out vec2 texCoord3;
layout(location = 4) out vec2 texCoord4;
layout(location = 5) out vec4 color;
layout(location = 6) flat out uint hitIndex;
)";

	// Calls for the uniform block and SceneVertexInputs to stand earlier in the joined text, since
	// it reads objectToProjection, uHitIndex and the attributes by name. Each device's main calls
	// it first and then adds its own outputs.
	const char* const SceneVertexCommon = R"(
void copyVertex()
{
	gl_Position = objectToProjection * vec4(aPosition, 1.0);
	flags = aFlags;
	texCoord = aTexCoord;
	texCoord2 = aTexCoord2;
	texCoord3 = aTexCoord3;
	texCoord4 = aTexCoord4;
	color = aColor;
	hitIndex = uHitIndex;
}
)";

	// The block's keyword and name are joined on in front. It has no instance name, so the bodies
	// read its members as plain globals. The two matrices and nearClip take 144 bytes, and the
	// padding brings uHitIndex's row to 16, for 160 in all; reordering members moves the offsets
	// the devices fill.
	const char* const ScenePushConstantMembers = R"(
{
	mat4 objectToProjection;
	mat4 objectToView;
	vec4 nearClip;
	uint uHitIndex;
	uint padding1;
	uint padding2;
	uint padding3;
};
)";

	// The plane is tested in view space: a vertex with a negative dot product lies on the side
	// that is cut away. The four texture indices travel flat because integers cannot be
	// interpolated.
	const char* const VulkanSceneVertexMain = R"(
layout(location = 7) in ivec4 aTextureBinds;
layout(location = 7) flat out ivec4 textureBinds;

out float gl_ClipDistance[1];

void main()
{
	copyVertex();
	textureBinds = aTextureBinds;
	gl_ClipDistance[0] = dot(nearClip, objectToView * vec4(aPosition, 1.0));
}
)";

	// Writes no textureBinds, because the GL samplers sit at fixed bindings and the GL fragment
	// text never reads that input.
	const char* const GLSceneVertexMain = R"(
void main()
{
	copyVertex();
}
)";

	// ---- Scene fragment shader --------------------------------------------------------------------

	const char* const SceneFragmentInputs = R"(
layout(location = 0) flat in uint flags;
layout(location = 1) centroid in vec2 texCoord;
layout(location = 2) in vec2 texCoord2;
layout(location = 3) in vec2 texCoord3;
layout(location = 4) in vec2 texCoord4;
layout(location = 5) in vec4 color;
layout(location = 6) flat in uint hitIndex;
layout(location = 7) flat in ivec4 textureBinds;

layout(location = 0) out vec4 outColor;
layout(location = 1) out uint outHitIndex;

// The flag bits a program variant may meet; a bit outside it is known to be clear, so its branch (and
// the texture it samples) is compiled out. Without the define every bit is tested.
#if !defined(SCENE_FLAGS)
#define SCENE_FLAGS 0xffffffffu
#endif
)";

	// Indices x, y, z, w stand for texture, macro, detail and lightmap. They come from vertex data
	// and may differ within one draw, which is why each is marked nonuniformEXT; without the mark
	// the index would have to be the same across the draw.
	const char* const VulkanSceneTextures = R"(
layout(binding = 0) uniform sampler2D textures[];

vec4 sampleTex(vec2 uv) { return texture(textures[nonuniformEXT(textureBinds.x)], uv); }
vec4 sampleMacro(vec2 uv) { return texture(textures[nonuniformEXT(textureBinds.y)], uv); }
vec4 sampleDetail(vec2 uv) { return texture(textures[nonuniformEXT(textureBinds.z)], uv); }
vec4 sampleLightmap(vec2 uv) { return texture(textures[nonuniformEXT(textureBinds.w)], uv); }
)";

	// The binding order is not that of the Vulkan indices: here the lightmap comes second, at 1,
	// ahead of macro and detail.
	const char* const GLSceneTextures = R"(
layout(binding = 0) uniform sampler2D tex;
layout(binding = 1) uniform sampler2D lightmap;
layout(binding = 2) uniform sampler2D macro;
layout(binding = 3) uniform sampler2D detail;

vec4 sampleTex(vec2 uv) { return texture(tex, uv); }
vec4 sampleMacro(vec2 uv) { return texture(macro, uv); }
vec4 sampleDetail(vec2 uv) { return texture(detail, uv); }
vec4 sampleLightmap(vec2 uv) { return texture(lightmap, uv); }
)";

	// Bits 4, 8 and 16 exclude each other in that order: with 4 set, neither fog branch runs. Bit
	// 16 reads its fog colour from texCoord2 and texCoord3, the same inputs that bits 1 and 2 use
	// as lightmap and macro coordinates. A detail texel of 0.5 leaves the colour alone and one of
	// 1.0 scales it by 1.4; at a depth of 570 the fade is 0.5, so that becomes 1.2. The macro
	// texture also scales alpha, which the ALPHATEST comparison then sees; the lightmap does not.
	const char* const SceneFragmentMain = R"(
// Pulls texels darker than the cutoff to black.
vec4 darkClamp(vec4 c)
{
	const float cutoff = 3.1 / 255.0;
	return vec4(clamp((c.rgb - cutoff) / (1.0 - cutoff), 0.0, 1.0), c.a);
}

void main()
{
	uint known = flags & SCENE_FLAGS;
	float actorScale = (known & 32u) != 0u ? 1.5 : 1.0;
	float lightScale = (known & 64u) != 0u ? 1.0 : 2.0;

	vec4 c = darkClamp(sampleTex(texCoord)) * color;
	c.rgb *= actorScale;

	if ((known & 2u) != 0u)
		c *= darkClamp(sampleMacro(texCoord3));

	if ((known & 1u) != 0u)
		c.rgb *= clamp(sampleLightmap(texCoord2), 0.0, 1.0).rgb * lightScale;

	if ((known & 4u) != 0u)
	{
		// Full detail up to 380 units along the view axis, none from 760 on.
		float z = 1.0 / gl_FragCoord.w;
		float fade = clamp(2.0 - z / 380.0, 0.0, 1.0);
		vec3 d = (sampleDetail(texCoord4).rgb - 0.5) * 0.8 + 1.0;
		c.rgb = c.rgb + (c.rgb * d - c.rgb) * fade;
	}
	else if ((known & 8u) != 0u)
	{
		vec4 f = sampleDetail(texCoord4);
		c.rgb = f.rgb + c.rgb * (1.0 - f.a);
	}
	else if ((known & 16u) != 0u)
	{
		vec4 f = vec4(texCoord2.x, texCoord2.y, texCoord3.x, texCoord3.y);
		c.rgb = f.rgb + c.rgb * (1.0 - f.a);
	}

#if defined(DEPTHCLEAR)
	gl_FragDepth = 1000000.0;
#endif
#if defined(ALPHATEST)
	if (c.a < 0.5)
		discard;
#endif

	outColor = clamp(c, 0.0, 1.0);
	outHitIndex = hitIndex;
}
)";

	// ---- Post-process steps -----------------------------------------------------------------------

	const char* const PPStepVertexMain = R"(
layout(location = 0) out vec2 texCoord;

void main()
{
	const vec2 positions[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(1.0, 1.0));
	vec2 p = positions[VERTEX_INDEX];
	gl_Position = vec4(p, 0.0, 1.0);
	texCoord = p * 0.5 + 0.5;
}
)";

	// Location 0 must match the output of PPStepVertexMain, the vertex half of these steps.
	const char* const PostProcessInputs = R"(
layout(binding = 0) uniform sampler2D texSampler;

layout(location = 0) in vec2 texCoord;
layout(location = 0) out vec4 outColor;
)";

	// A channel of 1.5 gives 0.5 and one of 0.8 gives 0, so the source has to hold values above
	// 1.0 for anything to bloom.
	const char* const BloomExtractMain = R"(
// Only the part of the colour above 1.0 passes.
void main()
{
	outColor = vec4(max(texture(texSampler, texCoord).rgb - 1.0, vec3(0.0)), 0.0);
}
)";

	const char* const BloomCombineMain = R"(
// The device's blend state adds the blurred level onto the target.
void main()
{
	outColor = texture(texSampler, texCoord);
}
)";

	// The weights follow the order of BlurMain's taps, not distance from the centre: 3 and 4
	// belong to +2 and -2. They need to add up to 1 for the blur to keep the brightness.
	const char* const BloomPushConstantMembers = R"(
{
	float SampleWeights0;
	float SampleWeights1;
	float SampleWeights2;
	float SampleWeights3;
	float SampleWeights4;
	float SampleWeights5;
	float SampleWeights6;
	float SampleWeights7;
};
)";

	// The offsets go through a macro because textureOffset takes only constant expressions.
	// Without BLUR_HORIZONTAL the taps run vertically.
	const char* const BlurMain = R"(
#if defined(BLUR_HORIZONTAL)
#define BLUR_OFFSET(i) ivec2(i, 0)
#else
#define BLUR_OFFSET(i) ivec2(0, i)
#endif

// Seven taps at 0, +1, -1, +2, -2, +3, -3 whole texels along one axis.
void main()
{
	outColor =
		SampleWeights0 * textureOffset(texSampler, texCoord, BLUR_OFFSET(0)) +
		SampleWeights1 * textureOffset(texSampler, texCoord, BLUR_OFFSET(1)) +
		SampleWeights2 * textureOffset(texSampler, texCoord, BLUR_OFFSET(-1)) +
		SampleWeights3 * textureOffset(texSampler, texCoord, BLUR_OFFSET(2)) +
		SampleWeights4 * textureOffset(texSampler, texCoord, BLUR_OFFSET(-2)) +
		SampleWeights5 * textureOffset(texSampler, texCoord, BLUR_OFFSET(3)) +
		SampleWeights6 * textureOffset(texSampler, texCoord, BLUR_OFFSET(-3));
}
)";

	// ---- Present ----------------------------------------------------------------------------------

	const char* const PresentPushConstantMembers = R"(
{
	float Contrast;
	float Saturation;
	float Brightness;
	float HdrScale;
	vec4 GammaCorrection;
};
)";

	// Needs sceneCoord declared before it and, unless PRESENT_AS_DRAWN is defined, one of the
	// gamma modes, as applyGamma has no fallback; without a colour mode the colour passes
	// unchanged. Contrast pivots on 0.5: at 1.2, 0.5 gives 0.6 - 0.1 = 0.5. Negative results are
	// cut to 0 because pow is undefined for them. In the parabolic mode a grey of 0.5 with w = 1.5
	// gets a boost of 0.125 and becomes 0.625. Dithering turns a level of 100.3 into 101 where the
	// threshold is 0.7 or more, else 100.
	const char* const PresentMain = R"(
layout(binding = 1) uniform sampler2D texDither;

vec3 colorCorrect(vec3 c)
{
#if defined(COLOR_CORRECT_MODE0) || defined(COLOR_CORRECT_MODE1) || defined(COLOR_CORRECT_MODE2)
#if defined(COLOR_CORRECT_MODE0)
	float v = c.r + c.g + c.b;
	vec3 gray = vec3(v) * (1.0 - Saturation) / 3.0 + c * Saturation;
#elif defined(COLOR_CORRECT_MODE1)
	float v = 0.3 * c.r + 0.56 * c.g + 0.14 * c.b;
	vec3 gray = vec3(v) + (c - vec3(v)) * Saturation;
#else
	vec3 linear = pow(c, vec3(2.2));
	float v = pow(0.2126 * linear.r + 0.7152 * linear.g + 0.0722 * linear.b, 1.0 / 2.2);
	vec3 gray = vec3(v) + (c - vec3(v)) * Saturation;
#endif
	vec3 val = gray * Contrast - (Contrast - 1.0) * 0.5;
	val += Brightness * 0.5;
	return max(val, vec3(0.0));
#else
	return c;
#endif
}

#if defined(GAMMA_MODE_D3D9)
vec3 applyGamma(vec3 c)
{
	return pow(c, GammaCorrection.xyz);
}
#elif defined(GAMMA_MODE_PARABOLIC)
// Above 1 the brightness lifts the colour by a parabola in its largest channel (no lift at 0 and 1, the
// most at 0.5); below 1 it scales the colour down.
vec3 applyGamma(vec3 c)
{
	c = clamp(c, 0.0, 1.0);
	float w = GammaCorrection.w;
	if (w > 1.0)
	{
		float m = max(max(max(c.r, c.g), c.b), 0.001);
		float k = 2.0 * m - 1.0;
		float boost = (1.0 - k * k) * 0.25 * (w - 1.0);
		c = clamp(c * (m + boost) / m, 0.0, 1.0);
	}
	else if (w < 1.0)
	{
		c *= w;
	}
	return pow(c, GammaCorrection.xyz);
}
#endif

void main()
{
	vec3 c = texture(texSampler, sceneCoord(texCoord)).rgb;
#if defined(PRESENT_AS_DRAWN)
	outColor = vec4(c, 1.0);
#else
	c = applyGamma(colorCorrect(c));
#if defined(HDR_MODE)
	outColor = vec4(pow(c, vec3(2.2)) * HdrScale, 1.0);
#else
	// One dither threshold per pixel, the pattern repeating across the screen.
	vec2 ditherSize = vec2(textureSize(texDither, 0));
	float t = texture(texDither, gl_FragCoord.xy / ditherSize).r;
	outColor = vec4(floor(c * 255.0 + t) / 255.0, 1.0);
#endif
#endif
}
)";

	// Order matters, as GLSL wants a name declared before its use. No separator is added, so the
	// parts bring their own newlines and spaces.
	std::string Join(std::initializer_list<const char*> parts)
	{
		std::string text;
		for (const char* part : parts)
			text += part;
		return text;
	}

	struct ShaderText
	{
		// Points at a string literal, which outlives the table, so no copy is needed.
		const char* Path;
		std::string Text;
	};

	// The compiling side has to put a version line in front, and for Scene.frag the extension that
	// allows nonuniformEXT and the unsized texture array.
	std::vector<ShaderText> VulkanTexts()
	{
		// The trailing space keeps the keyword apart from the block name, which is the next part
		// joined.
		const char* push = "\nlayout(push_constant) uniform ";
		return {
			{ "shaders/Scene.vert", Join({ push, "ScenePushConstants", ScenePushConstantMembers, SceneVertexInputs, SceneVertexCommon, VulkanSceneVertexMain }) },
			{ "shaders/Scene.frag", Join({ SceneFragmentInputs, VulkanSceneTextures, SceneFragmentMain }) },
			{ "shaders/PPStep.vert", Join({ "\n#define VERTEX_INDEX gl_VertexIndex\n", PPStepVertexMain }) },
			{ "shaders/Present.frag", Join({ push, "PresentPushConstants", PresentPushConstantMembers, PostProcessInputs,
				"\nvec2 sceneCoord(vec2 uv) { return uv; }\n", PresentMain }) },
			{ "shaders/BloomExtract.frag", Join({ PostProcessInputs, BloomExtractMain }) },
			{ "shaders/BloomCombine.frag", Join({ PostProcessInputs, BloomCombineMain }) },
			{ "shaders/Blur.frag", Join({ push, "BloomPushConstants", BloomPushConstantMembers, PostProcessInputs, BlurMain }) },
		};
	}

	// Holds the same paths as VulkanTexts, so a shader added to one table needs its entry in the
	// other. Its sceneCoord flips the image vertically: a v of 0.25 samples the scene at 0.75.
	std::vector<ShaderText> GLTexts()
	{
		// Uniform blocks at binding point 0, their default; std140 gives the offsets the devices fill.
		const char* block = "\nlayout(std140) uniform ";
		return {
			{ "shaders/Scene.vert", Join({ block, "ScenePushConstants", ScenePushConstantMembers, SceneVertexInputs, SceneVertexCommon, GLSceneVertexMain }) },
			{ "shaders/Scene.frag", Join({ SceneFragmentInputs, GLSceneTextures, SceneFragmentMain }) },
			{ "shaders/PPStep.vert", Join({ "\n#define VERTEX_INDEX gl_VertexID\n", PPStepVertexMain }) },
			{ "shaders/Present.frag", Join({ block, "PresentPushConstants", PresentPushConstantMembers, PostProcessInputs,
				"\nvec2 sceneCoord(vec2 uv) { return vec2(uv.x, 1.0 - uv.y); }\n", PresentMain }) },
			{ "shaders/BloomExtract.frag", Join({ PostProcessInputs, BloomExtractMain }) },
			{ "shaders/BloomCombine.frag", Join({ PostProcessInputs, BloomCombineMain }) },
			{ "shaders/Blur.frag", Join({ block, "BloomPushConstants", BloomPushConstantMembers, PostProcessInputs, BlurMain }) },
		};
	}

	std::string Find(const std::vector<ShaderText>& texts, const std::string& path)
	{
		for (const ShaderText& text : texts)
		{
			// Compares characters, not pointers, so the path must match exactly, including case
			// and the shaders/ prefix.
			if (path == text.Path)
				return text.Text;
		}
		// An unknown path gives an empty string rather than an error.
		return {};
	}
}

std::string BuiltinShaderSource(const std::string& path)
{
	// Built on the first call only, and the language makes that safe when threads race to it.
	static const std::vector<ShaderText> texts = VulkanTexts();
	return Find(texts, path);
}

std::string GLBuiltinShaderSource(const std::string& path)
{
	static const std::vector<ShaderText> texts = GLTexts();
	return Find(texts, path);
}

// The result is a define's name and value, ready for the defines of GLShaderSource. Flags of 5
// give "SCENE_FLAGS 5u", which keeps just the lightmap and detail branches; a vertex flag outside
// the mask is then ignored. The u suffix matches the unsigned flags it is combined with.
std::string SceneFlagsDefine(uint32_t flags)
{
	return "SCENE_FLAGS " + std::to_string(flags) + "u";
}

// An entry may be a bare name such as BLUR_HORIZONTAL or a name with a value after a space. For an
// unknown path the result still holds the header lines, so it is not empty.
std::string GLShaderSource(const std::string& path, const std::vector<std::string>& defines)
{
	// The version has to come before everything but comments and white space; 4.20 is the first to
	// accept binding numbers on samplers.
	std::string source = "#version 420\r\n";
	for (const std::string& name : defines)
		source += "#define " + name + "\r\n";
	// Restarts the numbering, so that line numbers in compiler messages count from the shader's
	// own text however many defines precede it.
	source += "#line 1\r\n";
	source += GLBuiltinShaderSource(path);
	return source;
}
