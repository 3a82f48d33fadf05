/*
 * Turns draw calls into vertices and indices in mapped buffers and plays them back as batches, one
 * glDrawElements each. A draw method first selects its pipeline and textures, which closes the
 * open batch when they change, then reserves room, writes its vertices and appends its indices.
 * DrawBatches unmaps the buffers, draws the queued batches in order and, during a frame, maps the
 * buffers again. Uniforms such as the matrices and the hit index are shared by everything queued,
 * so code that changes them draws the queue first.
 */
#include "RenderDevice/OpenGL/GLRenderDevice.h"

#include "RenderDevice/BuiltinShaders.h"
#include "RenderDevice/OpenGL/GLLoader.h"
#include "RenderDevice/OpenGL/GLTextureManager.h"
#include "RenderDevice/PolyFlagState.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace GLEntryPoints;

namespace
{
	// Index 6 of the loader's extension table.
	constexpr int AnisotropicFilterExtension = 6;
	constexpr GLenum MaxAnisotropy = 0x84FE;

	GLBlendTarget BlendTarget(uint8_t writeMask, bool blend, GLenum srcColor, GLenum srcAlpha, GLenum destColor, GLenum destAlpha)
	{
		GLBlendTarget target;
		target.WriteMask = writeMask;
		target.BlendEnable = blend;
		target.SrcColor = srcColor;
		target.SrcAlpha = srcAlpha;
		target.DestColor = destColor;
		target.DestAlpha = destAlpha;
		return target;
	}

	// Target 0 as given, target 1 (the hit index) written without blending.
	std::shared_ptr<const GLBlendState> SceneBlend(const GLBlendTarget& colorTarget, uint8_t hitWriteMask = 1)
	{
		auto state = std::make_shared<GLBlendState>();
		// Makes ApplyBlendState treat the two targets separately: the colour may blend, while a
		// hit index must be stored exactly, since a mix of two indices would name a third record.
		state->IndependentBlendEnable = 1;
		state->RenderTargets[0] = colorTarget;
		state->RenderTargets[1] = BlendTarget(hitWriteMask, false, 0, 0, 0, 0);
		state->RenderTargets[1].OpColor = state->RenderTargets[1].OpAlpha = 0;
		return state;
	}

	std::shared_ptr<const GLDepthStencilState> DepthStencil(GLenum depthFunc, bool depthWrite, bool stencil, GLenum stencilPassOp = GL_KEEP, bool depthTest = true)
	{
		auto state = std::make_shared<GLDepthStencilState>();
		state->DepthTestEnable = depthTest;
		state->DepthFunc = depthFunc;
		state->DepthWriteEnable = depthWrite;
		state->StencilEnable = stencil;
		state->StencilReadMask = 0xff;
		// A draw with the stencil test on touches only pixels whose stencil value equals
		// StencilReference at the moment the batch is drawn.
		state->StencilFunc = GL_EQUAL;
		state->StencilPassOp = stencilPassOp;
		return state;
	}

	void EnableIf(GLenum capability, bool enable)
	{
		if (enable)
			glEnable(capability);
		else
			glDisable(capability);
	}
}

// ---- Scene pass -----------------------------------------------------------------------------------

void GLRenderDevice::CreateScenePass()
{
	Scene.VertexShader = CreateVertexShader("ScenePass.VertexShader", "shaders/Scene.vert", {});
	Scene.PixelShader = CreateFragmentShader("ScenePass.PixelShader", "shaders/Scene.frag", {});
	Scene.PixelShaderAlphaTest = CreateFragmentShader("ScenePass.PixelShaderAlphaTest", "shaders/Scene.frag", { "ALPHATEST" });
	Scene.PixelShaderDepthClear = CreateFragmentShader("ScenePass.PixelShaderDepthClear", "shaders/Scene.frag", { "DEPTHCLEAR" });
	Scene.ShaderProgram = CreateProgram("ScenePass.ShaderProgram", Scene.VertexShader.get(), Scene.PixelShader.get());
	Scene.ShaderProgramAlphaTest = CreateProgram("ScenePass.ShaderProgramAlphaTest", Scene.VertexShader.get(), Scene.PixelShaderAlphaTest.get());
	Scene.ShaderProgramDepthClear = CreateProgram("ScenePass.ShaderProgramDepthClear", Scene.VertexShader.get(), Scene.PixelShaderDepthClear.get());

	CreateSamplers();

	// Bit 0 of the index selects multisampling and bit 1 the depth bias: state 3 has both, state 0
	// neither. CreatePipelines picks its pairs by this layout.
	for (int i = 0; i < 4; i++)
	{
		Scene.Rasterizer[i] = GLRasterizerState();
		Scene.Rasterizer[i].MultisampleEnable = (i & 1) != 0;
		Scene.Rasterizer[i].DepthBias = i >= 2 ? -128 : 0;
		Scene.Rasterizer[i].SlopeScaledDepthBias = i >= 2 ? -1.0f : 0.0f;
	}

	// The pipelines keep plain pointers to the programs and rasterizer states made above, so those
	// must exist first and must not be replaced without building the pipelines again.
	CreatePipelines();

	// A null source only allocates storage; the vertices and indices are written later through the
	// mapped pointers.
	Scene.VertexBuffer = CreateBuffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW, nullptr, VertexBufferSize, "ScenePass.VertexBuffer");
	Scene.IndexBuffer = CreateBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_STREAM_DRAW, nullptr, IndexBufferSize, "ScenePass.IndexBuffer");
	Scene.ConstantBuffer = CreateBuffer(GL_UNIFORM_BUFFER, GL_STREAM_DRAW, nullptr, sizeof(GLSceneConstants), "ScenePass.ConstantBuffer");

	Scene.InputLayout = std::make_shared<GLInputLayout>();
	glGenVertexArrays(1, &Scene.InputLayout->Name);
	glBindVertexArray(Scene.InputLayout->Name);
	SetObjectLabel(GL_VERTEX_ARRAY, Scene.InputLayout->Name, "ScenePass.InputLayout");
	// glVertexAttribPointer records the buffer bound at the time of the call, so the vertex buffer
	// must be bound here; unbinding it after the loop leaves the layout intact.
	glBindBuffer(GL_ARRAY_BUFFER, Scene.VertexBuffer->Name);
	const GLsizei stride = sizeof(GLSceneVertex);
	glEnableVertexAttribArray(0);
	// The integer form hands the flag bits to the shader unchanged, where the plain call would
	// convert them to float.
	glVertexAttribIPointer(0, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<const void*>(offsetof(GLSceneVertex, Flags)));
	// The pairs are addressed by their U member alone, so the matching V has to follow it directly
	// in GLSceneVertex.
	const struct { GLuint Index; GLint Size; size_t Offset; } attributes[] = {
		{ 1, 3, offsetof(GLSceneVertex, Position) },
		{ 2, 2, offsetof(GLSceneVertex, U) },
		{ 3, 2, offsetof(GLSceneVertex, U2) },
		{ 4, 2, offsetof(GLSceneVertex, U3) },
		{ 5, 2, offsetof(GLSceneVertex, U4) },
		{ 6, 4, offsetof(GLSceneVertex, Color) },
	};
	for (const auto& a : attributes)
	{
		glEnableVertexAttribArray(a.Index);
		glVertexAttribPointer(a.Index, a.Size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.Offset));
	}
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	CheckGLError("Could not create ScenePass.InputLayout");
}

void GLRenderDevice::CreatePipelines()
{
	struct BlendMode { GLenum SrcColor, SrcAlpha, DestColor, DestAlpha; };
	// Rows are looked up by int(state.Blend), so their order has to follow that enum. The
	// modulated row gives source * dest + dest * source: a source of 0.5 leaves the screen as it
	// is, and 1.0 doubles it. The translucent row gives source + dest * (1 - source): 0.5 over 0.5
	// becomes 0.75.
	const BlendMode modes[5] = {
		{ GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA },                    // translucent
		{ GL_DST_COLOR, GL_DST_ALPHA, GL_SRC_COLOR, GL_SRC_ALPHA },                             // modulated
		{ GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA },                     // alpha-blended
		{ GL_ONE, GL_ONE, GL_ZERO, GL_ZERO },                                                   // opaque
		{ GL_CONSTANT_COLOR, GL_CONSTANT_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA }, // constant colour
	};
	for (int tile = 0; tile < 2; tile++)
	{
		GLPipeline* table = tile ? Scene.TilePipelines : Scene.ScenePipelines;
		for (int i = 0; i < ScenePipelineCount; i++)
		{
			const ScenePipelineState state = GetScenePipelineState(i, tile != 0);
			const BlendMode& m = modes[int(state.Blend)];
			GLPipeline& p = table[i];
			p = GLPipeline();
			// Turning colour writes off masks target 0 only; target 1 still receives the hit
			// index, so such a draw can still be hit.
			p.BlendState = SceneBlend(BlendTarget(state.ColorWrites ? 1 : 0, true, m.SrcColor, m.SrcAlpha, m.DestColor, m.DestAlpha));
			p.DepthStencilState = DepthStencil(GL_LEQUAL, state.DepthWrite, state.StencilTest, GL_KEEP, state.DepthTest);
			p.Program = state.AlphaTest ? Scene.ShaderProgramAlphaTest.get() : Scene.ShaderProgram.get();
			p.ProgramKind = state.AlphaTest ? 1 : 0;
			// Blended surfaces are pulled towards the viewer so that they win over the surface they lie on;
			// tiles carry no bias here.
			int bias = state.DepthBias == SceneDepthBias::Surface ? 2 : 0;
			// Entry 0 serves a single-sampled scene and entry 1 a multisampled one; DrawBatch
			// chooses by the sample count. Surface bias therefore takes states 2 and 3, no bias
			// states 0 and 1.
			p.Rasterizer[0] = &Scene.Rasterizer[bias];
			p.Rasterizer[1] = &Scene.Rasterizer[bias + 1];
		}
	}

	// The slot is DrawStencilPolygon's mode. Mode 0 raises the stencil value where the polygon
	// passes the depth test and leaves depth alone. Mode 1 lowers it and mode 2 keeps it; both
	// ignore the stored depth and overwrite it, mode 2 through the DEPTHCLEAR program.
	const GLenum stencilOps[3] = { GL_INCR, GL_DECR, GL_KEEP };
	for (int k = 0; k < 3; k++)
	{
		GLPipeline& p = Scene.StencilPipelines[k];
		p = GLPipeline();
		// Both masks are 0, so a stencil polygon changes neither the picture nor the hit indices.
		p.BlendState = SceneBlend(BlendTarget(0, false, GL_ONE, GL_ONE, GL_ZERO, GL_ZERO), 0);
		p.DepthStencilState = DepthStencil(k == 0 ? GL_LEQUAL : GL_ALWAYS, k != 0, true, stencilOps[k]);
		p.Program = k == 2 ? Scene.ShaderProgramDepthClear.get() : Scene.ShaderProgram.get();
		p.ProgramKind = k == 2 ? 2 : 0;
		p.Rasterizer[0] = &Scene.Rasterizer[0];
		p.Rasterizer[1] = &Scene.Rasterizer[1];
	}

	// Slot 0 of lines and points draws in front of the whole scene (depth range 0..0.1), slot 1 inside it.
	for (int k = 0; k < 2; k++)
	{
		for (GLPipeline* p : { &Scene.LinePipelines[k], &Scene.PointPipelines[k] })
		{
			*p = GLPipeline();
			// Points are triangles too, because Draw2DPoint builds a quad for each.
			p->PrimitiveType = p == &Scene.LinePipelines[k] ? GL_LINES : GL_TRIANGLES;
			p->Program = Scene.ShaderProgram.get();
			p->BlendState = SceneBlend(BlendTarget(1, true, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
			p->DepthStencilState = DepthStencil(GL_LEQUAL, true, false);
			p->MinDepth = k == 0 ? 0.0f : 0.1f;
			p->MaxDepth = k == 0 ? 0.1f : 1.0f;
			p->Rasterizer[0] = &Scene.Rasterizer[0];
			p->Rasterizer[1] = &Scene.Rasterizer[1];
		}
	}
}

void GLRenderDevice::CreateSamplers()
{
	const GLubyte* renderer = glGetString(GL_RENDERER);
	bool anisotropic = ogl_ExtensionFlags[AnisotropicFilterExtension] != 0 && DriverFiltersAnisotropically(reinterpret_cast<const char*>(renderer));
	// The index is a bit field: bit 0 asks for nearest filtering, bit 1 for clamping, and bits 2
	// and 3 give the lowest mip level to sample. Sampler 9 (8 + 1) is nearest, repeats and starts
	// at level 2. The draw methods put their sampler numbers together by the same scheme, with
	// LevelOffset * 4 for the level.
	for (int i = 0; i < 16; i++)
	{
		auto sampler = std::make_shared<GLSampler>();
		glGenSamplers(1, &sampler->Name);
		// glGenSamplers only reserves a name; the first bind creates the object, which has to
		// exist before it can be labelled.
		glBindSampler(0, sampler->Name);
		SetObjectLabel(GL_SAMPLER, sampler->Name, "ScenePass.Samplers");
		if (i & 1)
		{
			glSamplerParameteri(sampler->Name, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
			glSamplerParameteri(sampler->Name, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		}
		else
		{
			glSamplerParameteri(sampler->Name, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
			glSamplerParameteri(sampler->Name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
			if (anisotropic)
				glSamplerParameterf(sampler->Name, MaxAnisotropy, 8.0f);
		}
		GLint wrap = (i & 2) ? GL_MIRROR_CLAMP_TO_EDGE : GL_REPEAT;
		glSamplerParameteri(sampler->Name, GL_TEXTURE_WRAP_S, wrap);
		glSamplerParameteri(sampler->Name, GL_TEXTURE_WRAP_T, wrap);
		glSamplerParameteri(sampler->Name, GL_TEXTURE_WRAP_R, wrap);
		// A texture with added levels is measured against its enlarged level 0, so its level of detail
		// already comes out LevelOffset levels higher: the minimum keeps the added levels unsampled, and
		// the bias stays the device's (raising it too would draw every mip one or two levels too small).
		glSamplerParameterf(sampler->Name, GL_TEXTURE_MIN_LOD, float(i >> 2));
		glSamplerParameterf(sampler->Name, GL_TEXTURE_LOD_BIAS, LODBias);
		CheckGLError("Could not create sampler");
		Scene.Samplers[i] = std::move(sampler);
	}
	glBindSampler(0, 0);
	// The bias is baked into the samplers, so the value they were made with is remembered; a later
	// change of LODBias does not reach them by itself.
	SamplerLODBias = LODBias;
	SamplersCreated = true;
}

void GLRenderDevice::ReleaseSamplers()
{
	for (auto& sampler : Scene.Samplers)
		sampler.reset();
	SamplersCreated = false;
}

// ---- Pipelines and batches ------------------------------------------------------------------------

GLPipeline* GLRenderDevice::GetPipeline(uint32_t polyFlags, bool tile)
{
	return &(tile ? Scene.TilePipelines : Scene.ScenePipelines)[GetScenePipelineIndex(polyFlags)];
}

GLProgram* GLRenderDevice::GetSceneProgram(const GLPipeline& pipeline, uint32_t flags)
{
	// On a software rasteriser a branch costs its texture samples even where no pixel takes it: a batch
	// draws with the variant that keeps only the sampling branches its flags can take. Bits 32 and 64 only
	// scale, so they stay tested at run time.
	constexpr uint32_t samplingBits = 31;
	// The lookup uses the sampling bits alone. Flags 65 (light map plus the scaling bit 64) give
	// bits 1, the same variant as flags 1.
	uint32_t bits = flags & samplingBits;
	if (bits == samplingBits)
		return pipeline.Program;
	// This entry caches the choice, whether it is a variant or the full program, so a combination
	// is compiled on its first use and never again while the entry stays set. The owning pointers
	// are kept in FlagShaders and FlagPrograms.
	GLProgram*& used = Scene.FlagProgramUsed[pipeline.ProgramKind][bits];
	if (!used)
	{
		static const char* const kindNames[3] = { "ScenePass.PixelShader", "ScenePass.PixelShaderAlphaTest", "ScenePass.PixelShaderDepthClear" };
		std::vector<std::string> defines;
		if (pipeline.ProgramKind == 1)
			defines.push_back("ALPHATEST");
		else if (pipeline.ProgramKind == 2)
			defines.push_back("DEPTHCLEAR");
		// The bits outside the sampling range are all declared as possible: for bits 1 the mask is
		// 0xFFFFFFE1, which removes the branches of 2, 4, 8 and 16 only.
		defines.push_back(SceneFlagsDefine(bits | ~samplingBits));
		try
		{
			std::string label = std::string(kindNames[pipeline.ProgramKind]) + "." + std::to_string(bits);
			auto& shader = Scene.FlagShaders[pipeline.ProgramKind][bits];
			auto& program = Scene.FlagPrograms[pipeline.ProgramKind][bits];
			shader = CreateFragmentShader(label, "shaders/Scene.frag", defines);
			program = CreateProgram(label, Scene.VertexShader.get(), shader.get());
			used = program.get();
		}
		catch (const std::exception& e)
		{
			// The full program draws the same colours, only slower.
			LogMessage(std::string("Could not build a scene program variant: ") + e.what());
			// Storing the fallback keeps a failing variant from being compiled again for each
			// batch.
			used = pipeline.Program;
		}
	}
	return used;
}

void GLRenderDevice::SetPipeline(GLPipeline* pipeline)
{
	if (pipeline != OpenBatch.Pipeline)
	{
		// Indices appended so far belong to the old pipeline, so they are closed off before the
		// pointer changes. An unchanged pipeline lets successive draws share one batch.
		CommitBatch();
		OpenBatch.Pipeline = pipeline;
	}
}

void GLRenderDevice::SetTextures(GLCachedTexture* texture, int32_t samplerBase, GLCachedTexture* lightMap, GLCachedTexture* macro, int32_t samplerMacro, GLCachedTexture* detailOrFog, int32_t samplerDetail)
{
	// The white 1x1 texture samples alike with every filter, and nearest is the cheapest.
	if (texture == NullTexture)
		samplerBase |= 1;
	GLBatch& b = OpenBatch;
	// Units 0 to 3 are compared as one set, as a batch can bind only one combination. The light
	// map has no sampler argument because DrawBatch fixes its sampler at 0.
	if (b.Texture != texture || b.SamplerBase != samplerBase || b.LightMap != lightMap || b.DetailOrFog != detailOrFog ||
		b.SamplerDetail != samplerDetail || b.Macro != macro || b.SamplerMacro != samplerMacro)
	{
		CommitBatch();
		b.Texture = texture;
		b.SamplerBase = samplerBase;
		b.LightMap = lightMap;
		b.DetailOrFog = detailOrFog;
		b.SamplerDetail = samplerDetail;
		b.Macro = macro;
		b.SamplerMacro = samplerMacro;
	}
}

void GLRenderDevice::SetUntextured()
{
	SetTextures(NullTexture, NullTexture ? NullTexture->LevelOffset * 4 : 0, NullTexture, NullTexture, 0, NullTexture, 0);
}

void GLRenderDevice::CommitBatch()
{
	// State changes with no geometry in between queue nothing, so selecting pipeline and textures
	// one after the other makes no empty batches.
	if (IndexCount != OpenBatch.IndexStart)
	{
		OpenBatch.IndexEnd = IndexCount;
		Batches.push_back(OpenBatch);
		// The new batch starts where the old one ends and inherits its pipeline, textures and
		// blend colour; only the flags start over, since they describe geometry already appended.
		OpenBatch.IndexStart = IndexCount;
		OpenBatch.Flags = 0;
	}
}

void GLRenderDevice::DrawBatches(bool discard)
{
	if (!Scene.VertexBuffer)
		return;
	CommitBatch();
	CheckGLError("DrawBatches failed (before draw)");
	// Read before unmapping, which is expected to clear the pointer; it decides below whether the
	// buffers are mapped again.
	bool wasMapped = MappedVertices != nullptr;
	// OpenGL does not allow drawing from a buffer that is still mapped in the ordinary way.
	UnmapBuffers();
	for (const GLBatch& batch : Batches)
		DrawBatch(batch);
	Batches.clear();
	CheckGLError("DrawBatches failed (after draw)");
	// Between frames the buffers stay unmapped: drawing there appends nothing.
	if (wasMapped || discard)
		MapBuffers(discard);
	// The open batch must begin at the value IndexCount has after mapping; a stale start would
	// make the next batch cover the wrong indices.
	OpenBatch.IndexStart = IndexCount;
}

void GLRenderDevice::DrawBatch(const GLBatch& batch)
{
	GLPipeline* pipeline = batch.Pipeline;
	if (!pipeline)
		return;
	// The depth range is part of the viewport, so it is set again only when a pipeline wants
	// another range than the last one drawn.
	if (pipeline->MinDepth != CurrentViewport.MinDepth || pipeline->MaxDepth != CurrentViewport.MaxDepth)
	{
		CurrentViewport.MinDepth = pipeline->MinDepth;
		CurrentViewport.MaxDepth = pipeline->MaxDepth;
		SetViewport(CurrentViewport);
	}
	// The batch flags are the union of its vertices' flags, so the variant keeps each sampling
	// branch that some vertex in the batch needs.
	glUseProgram(GetSceneProgram(*pipeline, batch.Flags)->Name);

	const int samplers[4] = { batch.SamplerBase, 0, batch.SamplerMacro, batch.SamplerDetail };
	GLCachedTexture* textures[4] = { batch.Texture, batch.LightMap, batch.Macro, batch.DetailOrFog };
	for (int unit = 0; unit < 4; unit++)
	{
		// The mask keeps the sampler number inside the table of 16, whatever level offset was
		// added to it.
		const auto& sampler = Scene.Samplers[samplers[unit] & 15];
		glBindSampler(unit, sampler ? sampler->Name : 0);
		glActiveTexture(GL_TEXTURE0 + unit);
		glBindTexture(GL_TEXTURE_2D, textures[unit] && textures[unit]->Texture ? textures[unit]->Texture->Name : 0);
	}
	glActiveTexture(GL_TEXTURE0);

	ApplyBlendState(*pipeline->BlendState, &batch.BlendColor);
	ApplyDepthStencilState(*pipeline->DepthStencilState, StencilReference);
	ApplyRasterizerState(*pipeline->Rasterizer[SceneBuffers.Samples > 1 ? 1 : 0]);
	// The last argument is a byte offset into the index buffer, at four bytes an index: a batch
	// starting at index 30 reads from byte 120.
	glDrawElements(pipeline->PrimitiveType, GLsizei(batch.IndexEnd - batch.IndexStart), GL_UNSIGNED_INT, reinterpret_cast<const void*>(batch.IndexStart * 4));
	DrawCount++;
}

void GLRenderDevice::ApplyBlendState(const GLBlendState& state, const vec4* blendColor)
{
	if (state.IndependentBlendEnable)
	{
		for (GLuint target = 0; target < 2; target++)
		{
			const GLBlendTarget& t = state.RenderTargets[target];
			GLboolean mask = t.WriteMask ? GL_TRUE : GL_FALSE;
			glColorMaski(target, mask, mask, mask, mask);
			if (t.BlendEnable)
			{
				glEnablei(GL_BLEND, target);
				glBlendEquationSeparatei(target, t.OpColor, t.OpAlpha);
				glBlendFuncSeparatei(target, t.SrcColor, t.DestColor, t.SrcAlpha, t.DestAlpha);
			}
			else
			{
				glDisablei(GL_BLEND, target);
			}
		}
	}
	else
	{
		const GLBlendTarget& t = state.RenderTargets[0];
		GLboolean mask = t.WriteMask ? GL_TRUE : GL_FALSE;
		// Without independent blending the plain calls apply to all draw buffers at once, so
		// settings left by an earlier scene batch on target 1 are replaced as well.
		glColorMask(mask, mask, mask, mask);
		if (t.BlendEnable)
		{
			glEnable(GL_BLEND);
			glBlendEquationSeparate(t.OpColor, t.OpAlpha);
			glBlendFuncSeparate(t.SrcColor, t.DestColor, t.SrcAlpha, t.DestAlpha);
		}
		else
		{
			glDisable(GL_BLEND);
		}
	}
	if (blendColor)
		glBlendColor(blendColor->x, blendColor->y, blendColor->z, blendColor->w);
}

void GLRenderDevice::ApplyDepthStencilState(const GLDepthStencilState& state, int32_t reference)
{
	EnableIf(GL_DEPTH_TEST, state.DepthTestEnable);
	glDepthFunc(state.DepthFunc);
	// With the depth test disabled OpenGL writes no depth either, whatever this mask says.
	glDepthMask(state.DepthWriteEnable ? GL_TRUE : GL_FALSE);
	if (state.StencilEnable)
	{
		glEnable(GL_STENCIL_TEST);
		glStencilFunc(state.StencilFunc, reference, state.StencilReadMask);
		glStencilOp(state.StencilFailOp, state.StencilDepthFailOp, state.StencilPassOp);
	}
	else
	{
		glDisable(GL_STENCIL_TEST);
	}
}

void GLRenderDevice::ApplyRasterizerState(const GLRasterizerState& state)
{
	EnableIf(GL_CULL_FACE, state.CullEnable);
	// GL_CCW is the value right after GL_CW, so 0 selects clockwise and 1 counter-clockwise front
	// faces.
	glFrontFace(GL_CW + state.FrontCounterClockwise);
	EnableIf(GL_DEPTH_CLAMP, state.DepthClampEnable);
	EnableIf(GL_MULTISAMPLE, state.MultisampleEnable);
	// The constant bias switches the whole offset: a slope bias given with a DepthBias of 0 has no
	// effect.
	if (state.DepthBias != 0)
	{
		glEnable(GL_POLYGON_OFFSET_FILL);
		glPolygonOffset(state.SlopeScaledDepthBias, float(state.DepthBias));
	}
	else
	{
		glDisable(GL_POLYGON_OFFSET_FILL);
	}
}

// ---- Geometry -------------------------------------------------------------------------------------

GLSceneVertex* GLRenderDevice::ReserveGeometry(int v, int n)
{
	// Gives room for v vertices and n indices, or null, in which case the caller drops its
	// primitive. The counts are not advanced here: the caller fills the vertices and then appends
	// the indices, with no flush in between, since that could replace the mapping.
	if (!MappedVertices || !MappedIndices)
		return nullptr;
	if (VertexCount + v > uint64_t(MaxVertices) || IndexCount + n > uint64_t(MaxIndices))
	{
		// A primitive larger than a whole buffer would not fit after a flush either, so it is
		// refused before the queue is drawn.
		if (v > MaxVertices || n > MaxIndices)
			return nullptr;
		DrawBatches(true);
		if (!MappedVertices || !MappedIndices)
			return nullptr;
	}
	return MappedVertices + VertexCount;
}

void GLRenderDevice::AppendFan(int count)
{
	// Each triangle shares the first vertex. A polygon of 5 points gives (0,1,2), (0,2,3) and
	// (0,3,4) relative to start: 9 indices, which is 3 * 5 - 6. The caller must have reserved that
	// many and must pass at least 3 points.
	uint32_t start = uint32_t(VertexCount);
	uint32_t* indices = MappedIndices + IndexCount;
	for (int i = 2; i < count; i++)
	{
		*indices++ = start;
		*indices++ = start + i - 1;
		*indices++ = start + i;
	}
	VertexCount += count;
	IndexCount += 3 * count - 6;
}

void GLRenderDevice::AppendQuad()
{
	uint32_t s = uint32_t(VertexCount);
	uint32_t* indices = MappedIndices + IndexCount;
	// The corners have to come in order around the quad, because both triangles share the diagonal
	// from s to s + 2.
	const uint32_t quad[6] = { s, s + 1, s + 2, s, s + 2, s + 3 };
	std::copy(quad, quad + 6, indices);
	VertexCount += 4;
	IndexCount += 6;
}

vec3 GLRenderDevice::ViewPosition(float x, float y, float z) const
{
	// Maps a screen position to view space. Multiplying by z cancels the later perspective
	// division, so the point keeps its place on screen at any depth; x equal to FX2 gives a view x
	// of 0.
	return vec3((x - CurrentFrame->FX2) * z * RFX2, (y - CurrentFrame->FY2) * z * RFY2, z);
}

void GLRenderDevice::DrawSurface(SurfaceInfo* surface, SurfaceFacet* facet)
{
	if (!Locked)
		return;
	const PolyFlagState drawn = GetPolyFlagState(surface->PolyFlags, false);

	GLCachedTexture* base = TextureManager->GetTexture(surface->Texture, drawn.MaskedTexture);
	GLCachedTexture* lightMap = surface->LightMap ? TextureManager->GetTexture(surface->LightMap, false) : NullTexture;
	GLCachedTexture* macro = surface->MacroTexture ? TextureManager->GetTexture(surface->MacroTexture, false) : NullTexture;
	GLCachedTexture* detail = surface->DetailTexture ? TextureManager->GetTexture(surface->DetailTexture, false) : NullTexture;
	GLCachedTexture* fog = surface->FogMap ? TextureManager->GetTexture(surface->FogMap, false) : NullTexture;
	// Unit 3 holds the fog map, else the detail texture (DrawComplexSurface leaves only one of them).
	GLCachedTexture* unit3 = surface->FogMap ? fog : detail;

	// Pipeline and textures are selected before any vertex is written: a change closes the batch
	// at the current index, and geometry appended earlier would be drawn with the old state.
	SetPipeline(GetPipeline(drawn.Flags, false));
	SetTextures(base, (drawn.NoSmooth ? 1 : 0) | base->LevelOffset * 4, lightMap, macro, macro->LevelOffset * 4, unit3, unit3->LevelOffset * 4);
	BuildSurfaceBatch(facet, base, lightMap, macro, unit3, fog);
}

void GLRenderDevice::BuildSurfaceBatch(SurfaceFacet* facet, GLCachedTexture* base, GLCachedTexture* lightMap, GLCachedTexture* macro, GLCachedTexture* detail, GLCachedTexture* fog)
{
	int count = facet->NumPoints;
	if (count < 3)
		return;
	GLSceneVertex* v = ReserveGeometry(count, 3 * count - 6);
	if (!v)
		return;

	// The bits tell the shader which units carry a real texture; NullTexture stands for an absent
	// one. Fog (8) and detail (4) exclude each other because they share unit 3.
	uint32_t flags = 0;
	if (lightMap != NullTexture)
		flags |= 1;
	if (macro != NullTexture)
		flags |= 2;
	if (fog != NullTexture)
		flags |= 8;
	else if (detail != NullTexture)
		flags |= 4;
	if (LightMode == RenderLight::OneX)
		flags |= 64;

	const Coords& map = facet->MapCoords;
	float uDot = dot(map.XAxis, map.Origin);
	float vDot = dot(map.YAxis, map.Origin);
	// Turns a position along the map axes into a texture coordinate. The light map and the fog map
	// are shifted by half a texel: with u 40, uDot 8, no pan, UScale 16 and UMult 1/128 the result
	// is (40 - 8 + 8) / 128 = 0.3125.
	auto coords = [&](const GLCachedTexture* t, float u, float v, bool halfTexel, float& outU, float& outV) {
		float shiftU = halfTexel ? 0.5f * t->UScale : 0.0f;
		float shiftV = halfTexel ? 0.5f * t->VScale : 0.0f;
		outU = (u - uDot - t->UPan + shiftU) * t->UMult;
		outV = (v - vDot - t->VPan + shiftV) * t->VMult;
	};
	bool fogOnUnit3 = fog != NullTexture;
	for (int i = 0; i < count; i++)
	{
		const vec3& p = facet->Points[i];
		float u = dot(map.XAxis, p);
		float w = dot(map.YAxis, p);
		GLSceneVertex& vertex = v[i];
		vertex.Flags = flags;
		vertex.Position = p;
		coords(base, u, w, false, vertex.U, vertex.V);
		coords(lightMap, u, w, true, vertex.U2, vertex.V2);
		coords(macro, u, w, false, vertex.U3, vertex.V3);
		coords(fogOnUnit3 ? fog : detail, u, w, fogOnUnit3, vertex.U4, vertex.V4);
		vertex.Color = vec4(1.0f, 1.0f, 1.0f, 1.0f);
	}
	// Added only after ReserveGeometry, which may flush and thereby clear the open batch's flags;
	// set earlier, they would be lost and the batch could draw with a variant lacking these
	// branches.
	OpenBatch.Flags |= flags;
	AppendFan(count);
}

void GLRenderDevice::DrawGouraudPolygon(TextureInfo* info, GouraudVertex* points, int32_t numPoints, uint32_t polyFlags)
{
	if (!Locked || numPoints <= 2)
		return;
	const PolyFlagState drawn = GetPolyFlagState(polyFlags, false);
	uint32_t vertexFlags = 0;
	if (drawn.VertexFog)
		vertexFlags |= 16;
	if (drawn.Lit && LightMode == RenderLight::BrighterActors)
		vertexFlags |= 32;
	GLCachedTexture* tex = TextureManager->GetTexture(info, drawn.MaskedTexture);
	if (!tex)
		tex = NullTexture;
	SetPipeline(GetPipeline(drawn.Flags, false));
	SetTextures(tex, (drawn.NoSmooth ? 1 : 0) | tex->LevelOffset * 4, NullTexture, NullTexture, 0, NullTexture, 0);

	GLSceneVertex* v = ReserveGeometry(numPoints, 3 * numPoints - 6);
	if (!v)
		return;
	bool modulated = drawn.WhiteVertices;
	for (int i = 0; i < numPoints; i++)
	{
		const GouraudVertex& p = points[i];
		GLSceneVertex& vertex = v[i];
		vertex.Flags = vertexFlags;
		vertex.Position = p.Point;
		vertex.U = p.U * tex->UMult;
		vertex.V = p.V * tex->VMult;
		// The four fog components travel in the second and third coordinate pairs, which are free
		// here because this draw binds no light map or macro texture.
		vertex.U2 = p.Fog.x;
		vertex.V2 = p.Fog.y;
		vertex.U3 = p.Fog.z;
		vertex.V3 = p.Fog.w;
		vertex.U4 = vertex.V4 = 0.0f;
		vertex.Color = modulated ? vec4(1.0f, 1.0f, 1.0f, 1.0f) : vec4(p.Light.x, p.Light.y, p.Light.z, 1.0f);
	}
	OpenBatch.Flags |= vertexFlags;
	AppendFan(numPoints);
}

void GLRenderDevice::DrawTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl, float z, vec4 color, vec4 fog)
{
	(void)fog;
	if (!Locked || !CurrentFrame)
		return;
	const PolyFlagState drawn = GetPolyFlagState(polyFlags, true);
	// The blend constant applies to a whole batch, so geometry queued with the previous colour is
	// closed off before it changes.
	if (drawn.Flags == PolyFlag::ConstantColor)
	{
		CommitBatch();
		OpenBatch.BlendColor = color;
	}

	GLCachedTexture* tex = TextureManager->GetTexture(info, drawn.MaskedTexture);
	float uA = u * tex->UMult, vA = v * tex->VMult;
	float uB = uA + ul * tex->UMult, vB = vA + vl * tex->VMult;
	// A tile that stays inside its texture clamps instead of repeating, so its edges do not bleed.
	bool clamp = uA >= 0.0f && (u + ul) * tex->UMult <= 1.00001f && vA >= 0.0f && (v + vl) * tex->VMult <= 1.00001f;
	SetPipeline(GetPipeline(drawn.Flags, true));
	SetTextures(tex, (drawn.NoSmooth ? 1 : 0) | (clamp ? 2 : 0) | tex->LevelOffset * 4, NullTexture, NullTexture, 0, NullTexture, 0);

	// With several samples per pixel an edge lying between pixels would cover only some of them.
	// The texture coordinates are already fixed at this point, and the corners are built
	// afterwards.
	if (SceneBuffers.Samples > 1)
		SnapTileToPixels(x, y, xl, yl);

	vec4 c = drawn.WhiteVertices ? vec4(1.0f, 1.0f, 1.0f, 1.0f) : vec4(color.x, color.y, color.z, 1.0f);
	GLSceneVertex* out = ReserveGeometry(4, 6);
	if (!out)
		return;
	const float corners[4][4] = { { x, y, uA, vA }, { x + xl, y, uB, vA }, { x + xl, y + yl, uB, vB }, { x, y + yl, uA, vB } };
	for (int i = 0; i < 4; i++)
	{
		// Mapped memory holds arbitrary bytes, so the fields not set below first get the type's
		// defaults.
		out[i] = GLSceneVertex();
		out[i].Position = ViewPosition(corners[i][0], corners[i][1], z);
		out[i].U = corners[i][2];
		out[i].V = corners[i][3];
		out[i].Color = c;
	}
	AppendQuad();
}

void GLRenderDevice::DrawStencilPolygon(int32_t mode, vec3* points, int32_t numPoints)
{
	// Only the three stencil modes exist; any other value draws nothing.
	if (!Locked || numPoints < 3 || mode < 0 || mode > 2)
		return;
	// The mode is used directly as the pipeline index, which is why the range check has to come
	// first.
	SetPipeline(&Scene.StencilPipelines[mode]);
	SetUntextured();
	GLSceneVertex* v = ReserveGeometry(numPoints, 3 * numPoints - 6);
	if (!v)
		return;
	for (int i = 0; i < numPoints; i++)
	{
		v[i] = GLSceneVertex();
		v[i].Position = points[i];
		v[i].Color = vec4(1.0f, 1.0f, 1.0f, 1.0f);
	}
	AppendFan(numPoints);
}

void GLRenderDevice::Draw2DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	if (!Locked || !CurrentFrame)
		return;
	// The ends are given in screen positions and are moved to view space, so that AppendLine
	// handles them like the ends of a 3D line.
	AppendLine(polyFlags, color, ViewPosition(p1.x, p1.y, p1.z), ViewPosition(p2.x, p2.y, p2.z));
}

void GLRenderDevice::AppendLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	SetPipeline(&Scene.LinePipelines[GetLinePipelineSlot(polyFlags)]);
	SetUntextured();
	vec4 c = AdjustColor(vec4(color.x, color.y, color.z, 1.0f));
	GLSceneVertex* v = ReserveGeometry(2, 2);
	if (!v)
		return;
	v[0] = GLSceneVertex();
	v[0].Position = p1;
	v[0].Color = c;
	v[1] = GLSceneVertex();
	v[1].Position = p2;
	v[1].Color = c;
	// Lines use two indices each and no shared vertices, matching the GL_LINES pipelines.
	MappedIndices[IndexCount] = uint32_t(VertexCount);
	MappedIndices[IndexCount + 1] = uint32_t(VertexCount + 1);
	VertexCount += 2;
	IndexCount += 2;
}

void GLRenderDevice::Draw2DPoint(uint32_t polyFlags, vec3 color, float x1, float y1, float x2, float y2, float z)
{
	if (!Locked || !CurrentFrame)
		return;
	SetPipeline(&Scene.PointPipelines[GetLinePipelineSlot(polyFlags)]);
	SetUntextured();
	vec4 c = AdjustColor(vec4(color.x, color.y, color.z, 1.0f));
	GLSceneVertex* v = ReserveGeometry(4, 6);
	if (!v)
		return;
	// Half a pixel is added on each side, so a point whose two corners coincide still has an area:
	// x1 = x2 = 10 spans 9.5 to 10.5.
	const float corners[4][2] = { { x1 - 0.5f, y1 - 0.5f }, { x2 + 0.5f, y1 - 0.5f }, { x2 + 0.5f, y2 + 0.5f }, { x1 - 0.5f, y2 + 0.5f } };
	for (int i = 0; i < 4; i++)
	{
		v[i] = GLSceneVertex();
		v[i].Position = ViewPosition(corners[i][0], corners[i][1], z);
		v[i].Color = c;
	}
	AppendQuad();
}

void GLRenderDevice::Draw3DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	if (!Locked || !CurrentFrame)
		return;
	if (OrthoView)
	{
		DrawOrthoLine(*CurrentFrame, polyFlags, color, p1, p2);
		return;
	}
	// Perspective: the end points go through the frame's transforms like any polygon's corners.
	AppendLine(polyFlags, color, p1, p2);
}

void GLRenderDevice::DrawScreenFlash()
{
	if (!Locked || !IsScreenFlashVisible(FlashScale, FlashFog))
		return;
	// Queued geometry still needs the frame's matrices, so it is drawn before the constants are
	// replaced.
	DrawBatches(false);
	// With identity transforms the corners from -1 to 1 are already clip coordinates and the quad
	// fills the viewport.
	SceneConstants.ObjectToProjection = mat4::identity();
	SceneConstants.ObjectToView = mat4::identity();
	SceneConstants.NearClip = vec4(0.0f, 0.0f, 0.0f, 0.0f);
	UploadSceneConstants();

	SetPipeline(&Scene.TilePipelines[2]);
	SetUntextured();
	GLSceneVertex* v = ReserveGeometry(4, 6);
	if (v)
	{
		vec4 c = GetScreenFlashColor(FlashScale, FlashFog);
		const float corners[4][2] = { { -1.0f, -1.0f }, { 1.0f, -1.0f }, { 1.0f, 1.0f }, { -1.0f, 1.0f } };
		for (int i = 0; i < 4; i++)
		{
			v[i] = GLSceneVertex();
			v[i].Position = vec3(corners[i][0], corners[i][1], 0.0f);
			v[i].Color = c;
		}
		AppendQuad();
	}
	// The flash has to be drawn while the identity matrices are in place; setting the frame again
	// afterwards restores the scene's transforms.
	DrawBatches(false);
	if (CurrentFrame)
		SetSceneFrame(CurrentFrame);
}

// ---- Hit records ----------------------------------------------------------------------------------

void GLRenderDevice::PushHit(const uint8_t* data, int32_t count)
{
	if (count < 1)
		return;
	HitStack.insert(HitStack.end(), data, data + count);
	UpdateHitIndex();
}

void GLRenderDevice::PopHit(int32_t count, bool force)
{
	// Taken before the pop, because UpdateHitIndex below may add a record for the shortened stack.
	// With no records yet the result is -1.
	if (force)
		HitResult = int32_t(HitRecords.size()) - 1;
	// More bytes than the stack holds pop what is there.
	size_t popped = std::min(HitStack.size(), size_t(std::max(count, 0)));
	HitStack.resize(HitStack.size() - popped);
	UpdateHitIndex();
}

void GLRenderDevice::UpdateHitIndex()
{
	// The hit index is a uniform, so what is queued must be drawn with the old index before it
	// changes.
	DrawBatches(false);
	if (!HitStack.empty())
	{
		// A record keeps the offset and size of a full copy of the stack. Pushing 3 bytes and then
		// 2 more gives records (0,3) and (3,5), with hit indices 1 and 2. The index is the
		// record's position plus one, which leaves 0 for pixels drawn with an empty stack.
		HitRecords.push_back({ uint32_t(HitData.size()), uint32_t(HitStack.size()) });
		HitData.insert(HitData.end(), HitStack.begin(), HitStack.end());
		SceneConstants.HitIndex = uint32_t(HitRecords.size());
	}
	else
	{
		SceneConstants.HitIndex = 0;
	}
	UploadSceneConstants();
}
