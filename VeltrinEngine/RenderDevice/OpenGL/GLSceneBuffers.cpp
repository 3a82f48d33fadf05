/*
 * Builds the off-screen images of the OpenGL device and runs the full-screen passes over them:
 * bloom, presentation and the copies back to memory. PPImage[0] is where these meet: RunBloom
 * reads it and draws its result back into it, PresentFrame reads it, and ReadPixels copies either
 * from it or from PPImage[1], which it first has PresentFrame fill. Hit indices take their own
 * path, through PPHitBuffer into ReadHitResult. The passes share the quad, vertex shader and fixed
 * states held in Present, so CreatePresentPass must run before CreateBloomPass. The finished scene
 * must be in PPImage[0] before RunBloom, and bloom must be done before PresentFrame.
 */
#include "RenderDevice/OpenGL/GLRenderDevice.h"

#include "RenderDevice/BuiltinShaders.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace GLEntryPoints;

// ---- Tables ---------------------------------------------------------------------------------------

const float* GLRenderDevice::GetDitherTable()
{
	// Built once, on the first call; being static, it keeps the returned pointer valid for the
	// rest of the program. The threshold for x = 3, y = 2 is at index 2 * 8 + 3 = 19.
	static const auto table = [] {
		std::array<float, 64> values{};
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 8; x++)
				values[y * 8 + x] = GetDitherThreshold(x, y);
		return values;
	}();
	return table.data();
}

// ---- Scene buffers --------------------------------------------------------------------------------

std::shared_ptr<GLTexture> GLRenderDevice::CreateSceneImage(const char* label, int width, int height, int samples, GLenum internalFormat, GLenum format, GLenum type)
{
	// The samples argument picks the texture target, so whoever binds the result later must use
	// the matching one: GL_TEXTURE_2D_MULTISAMPLE above one sample, GL_TEXTURE_2D otherwise. The
	// format and type arguments matter only to the second case.
	auto texture = std::make_shared<GLTexture>();
	glGenTextures(1, &texture->Name);
	if (samples > 1)
	{
		glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture->Name);
		SetObjectLabel(GL_TEXTURE, texture->Name, label);
		// Images attached to one framebuffer must agree in sample count and in this
		// fixed-sample-locations flag, or the framebuffer is incomplete. No filter or wrap is set
		// here because multisample textures have no sampler state.
		glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, internalFormat, width, height, GL_FALSE);
		CheckGLError(std::string("glTexStorage2DMultisample(") + label + ") failed");
		glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
	}
	else
	{
		glBindTexture(GL_TEXTURE_2D, texture->Name);
		SetObjectLabel(GL_TEXTURE, texture->Name, label);
		glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
		// The post-process passes sample these with their own filtering, clamped at the edges.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, internalFormat == GL_R32UI ? GL_NEAREST : GL_LINEAR);
		// An integer texture with linear filtering counts as incomplete in GL, so the R32UI hit
		// images must use nearest.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, internalFormat == GL_R32UI ? GL_NEAREST : GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		CheckGLError(std::string("glTexImage2D(") + label + ") failed");
	}
	return texture;
}

// A depthStencil argument does more than add depth: it marks the scene framebuffer, which also
// gets the hit buffer as second colour attachment. SceneBuffers.HitBuffer must therefore exist
// before such a call. The new framebuffer stays bound on return.
std::shared_ptr<GLFramebuffer> GLRenderDevice::CreateFramebuffer(const char* label, GLTexture* color, GLTexture* depthStencil)
{
	auto framebuffer = std::make_shared<GLFramebuffer>();
	glGenFramebuffers(1, &framebuffer->Name);
	glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->Name);
	SetObjectLabel(GL_FRAMEBUFFER, framebuffer->Name, label);
	glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, color->Name, 0);
	if (depthStencil)
	{
		glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, SceneBuffers.HitBuffer->Name, 0);
		glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, depthStencil->Name, 0);
	}
	CheckGLError(std::string("Creating ") + label + " failed");
	return framebuffer;
}

// Assigning an empty set drops this object's references to all images and framebuffers at once and
// resets the sizes to 0, so the next CreateSceneBuffers call can't take its early return.
void GLRenderDevice::ReleaseSceneBuffers()
{
	SceneBuffers = SceneBufferSet();
}

// Does nothing when the current set already fits, so it may be called again with unchanged
// arguments. Any difference in size, sample count or colour format rebuilds the whole set, since
// the images attached together must match.
void GLRenderDevice::CreateSceneBuffers(int width, int height, int samples, bool wideColor)
{
	// Counts of 0 and 1 both mean no multisampling; without this, asking for 0 would never equal
	// the stored 1 and would rebuild the set each time.
	samples = std::max(samples, 1);
	SceneBufferSet& b = SceneBuffers;
	if (width == b.Width && height == b.Height && samples == b.Samples && wideColor == b.WideColor && b.ColorBuffer && b.HitBuffer && b.PPHitBuffer && b.StagingHitBuffer &&
		b.DepthBuffer && b.PPImage[0] && b.PPImage[1])
		return;

	// The reference b names the member itself, so it stays valid here and refers to the emptied
	// set afterwards.
	ReleaseSceneBuffers();
	b.Width = width;
	b.Height = height;
	b.Samples = samples;
	b.WideColor = wideColor;
	// The scene and the image the present pass reads share one format, as the resolve needs.
	const GLenum sceneFormat = wideColor ? GL_RGBA16F : GL_RGBA8;
	const GLenum sceneType = wideColor ? GL_FLOAT : GL_UNSIGNED_BYTE;

	// Only HitBuffer follows the scene's sample count, as it is drawn together with colour and
	// depth. PPHitBuffer has one sample because glReadPixels can't read a multisampled
	// framebuffer.
	b.HitBuffer = CreateSceneImage("SceneBuffers.HitBuffer", width, height, samples, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT);
	b.PPHitBuffer = CreateSceneImage("SceneBuffers.PPHitBuffer", width, height, 1, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT);
	b.StagingHitBuffer = CreateSceneImage("SceneBuffers.StagingHitBuffer", width, height, 1, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT);
	// 24-bit depth: half the memory traffic of 32-bit float depth with its stencil, and the same precision
	// over the far half of the depth range, where the scene lies.
	b.DepthBuffer = CreateSceneImage("SceneBuffers.DepthBuffer", width, height, samples, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
	for (auto& image : b.PPImage)
		image = CreateSceneImage("SceneBuffers.PPImage", width, height, 1, sceneFormat, GL_RGBA, sceneType);
	// With one sample the scene is drawn straight into the first post-process image, which a resolve would
	// only copy it into.
	b.ColorBuffer = samples > 1 ? CreateSceneImage("SceneBuffers.ColorBuffer", width, height, samples, sceneFormat, GL_RGBA, sceneType) : b.PPImage[0];

	// Needs the hit, colour and depth images made above. With one sample its colour attachment is
	// the same texture as that of PPFramebuffer[0], so drawing to either changes both.
	b.Framebuffer = CreateFramebuffer("SceneBuffers.Framebuffer", b.ColorBuffer.get(), b.DepthBuffer.get());
	b.HitFramebuffer = CreateFramebuffer("SceneBuffers.HitFramebuffer", b.HitBuffer.get());
	b.PPHitFramebuffer = CreateFramebuffer("SceneBuffers.PPHitFramebuffer", b.PPHitBuffer.get());
	for (int k = 0; k < 2; k++)
		b.PPFramebuffer[k] = CreateFramebuffer("SceneBuffers.PPFramebuffer", b.PPImage[k].get());

	// The blur images are half float even when the scene has 8 bits a channel. Each level has a
	// pair, since a blur pass can't read the texture it is drawing to.
	for (int level = 0; level < 4; level++)
	{
		BlurLevel& blur = b.BlurLevels[level];
		GetBloomLevelSize(width, height, level, blur.Width, blur.Height);
		blur.VTexture = CreateSceneImage("SceneBuffers.BlurLevels.VTexture", blur.Width, blur.Height, 1, GL_RGBA16F, GL_RGBA, GL_FLOAT);
		blur.HTexture = CreateSceneImage("SceneBuffers.BlurLevels.HTexture", blur.Width, blur.Height, 1, GL_RGBA16F, GL_RGBA, GL_FLOAT);
		blur.VFramebuffer = CreateFramebuffer("SceneBuffers.BlurLevels.VFramebuffer", blur.VTexture.get());
		blur.HFramebuffer = CreateFramebuffer("SceneBuffers.BlurLevels.HFramebuffer", blur.HTexture.get());
	}
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- Present pass ---------------------------------------------------------------------------------

void GLRenderDevice::CreatePresentPass()
{
	// Two triangles covering all of clip space, as six x, y pairs; this is why the passes draw 6
	// vertices and the layout below steps 8 bytes.
	const float corners[12] = { -1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1 };
	Present.PPStepVertexBuffer = CreateBuffer(GL_ARRAY_BUFFER, GL_STATIC_DRAW, corners, sizeof(corners), "PresentPass.PPStepVertexBuffer");
	Present.PresentConstantBuffer = CreateBuffer(GL_UNIFORM_BUFFER, GL_STREAM_DRAW, nullptr, sizeof(PresentConstants), "PresentPass.PresentConstantBuffer");

	Present.PPStepLayout = std::make_shared<GLInputLayout>();
	glGenVertexArrays(1, &Present.PPStepLayout->Name);
	glBindVertexArray(Present.PPStepLayout->Name);
	SetObjectLabel(GL_VERTEX_ARRAY, Present.PPStepLayout->Name, "PresentPass.PPStepLayout");
	glBindBuffer(GL_ARRAY_BUFFER, Present.PPStepVertexBuffer->Name);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
	// The vertex array has already recorded the buffer in glVertexAttribPointer, so unbinding it
	// here doesn't detach it.
	glBindBuffer(GL_ARRAY_BUFFER, 0);

	Present.PPStep = CreateVertexShader("PresentPass.PPStep", "shaders/PPStep.vert", {});
	// The index is a bit field that PresentFrame composes the same way: bit 0 for HDR, bit 1 for
	// parabolic gamma, and the rest 0 for no colour correction or the mode plus one. For example
	// 10 is binary 1010: no HDR, parabolic gamma and 10 >> 2 = 2, so COLOR_CORRECT_MODE1.
	for (int v = 0; v < 16; v++)
	{
		std::vector<std::string> defines;
		if (v & 1)
			defines.push_back("HDR_MODE");
		defines.push_back((v & 2) ? GammaModeParabolicDefine : "GAMMA_MODE_D3D9");
		if (v >> 2)
			defines.push_back("COLOR_CORRECT_MODE" + std::to_string((v >> 2) - 1));
		Present.PresentShaders[v] = CreateFragmentShader("PresentPass.Present", "shaders/Present.frag", defines);
		Present.PresentPrograms[v] = CreateProgram("PresentPass.PresentProgram", Present.PPStep.get(), Present.PresentShaders[v].get());
	}
	Present.PresentAsDrawnShader = CreateFragmentShader("PresentPass.PresentAsDrawn", "shaders/Present.frag", { PresentAsDrawnDefine });
	Present.PresentAsDrawnProgram = CreateProgram("PresentPass.PresentAsDrawnProgram", Present.PPStep.get(), Present.PresentAsDrawnShader.get());

	Present.DitherTexture = std::make_shared<GLTexture>();
	glGenTextures(1, &Present.DitherTexture->Name);
	glBindTexture(GL_TEXTURE_2D, Present.DitherTexture->Name);
	SetObjectLabel(GL_TEXTURE, Present.DitherTexture->Name, "PresentPass.DitherTexture");
	glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, 8, 8, 0, GL_RED, GL_FLOAT, GetDitherTable());
	// The default minification filter expects mipmaps; limiting the texture to level 0 makes it
	// complete with its single image. The wrap mode stays at GL's default, repeat.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
	CheckGLError("CreateTexture2D(DitherTexture) failed");

	auto blend = std::make_shared<GLBlendState>();
	blend->RenderTargets[0].WriteMask = 1;
	Present.PresentBlend = blend;
	Present.PresentDepth = std::make_shared<GLDepthStencilState>();
	Present.PresentRaster = GLRasterizerState();
}

// Draws PPImage[0] through the present shader into target, or into the window's back buffer when
// target is null. The target must not be PPFramebuffer[0], whose image is the source here.
void GLRenderDevice::PresentFrame(GLFramebuffer* target)
{
	PresentConstants c = GetPresentConstants();
	// Brightness 0, contrast 1 and saturation 1 change nothing, so such settings take the variants
	// without colour correction.
	bool correct = c.Brightness != 0.0f || c.Contrast != 1.0f || c.Saturation != 1.0f;
	// Must match the order in which CreatePresentPass built the programs. With HDR, parabolic
	// gamma and correction mode 2 it gives 1 + 2 + 12 = 15, the last entry, so the mode has to lie
	// in 0 to 2.
	int variant = (HdrMode ? 1 : 0) + (GammaMode == RenderGamma::Parabolic ? 2 : 0) + (correct ? (GetColorCorrectMode() + 1) * 4 : 0);

	if (target)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, target->Name);
		const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
		glDrawBuffers(1, &drawBuffer);
		glReadBuffer(GL_COLOR_ATTACHMENT0);
	}
	else
	{
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glDrawBuffer(GL_BACK);
		glReadBuffer(GL_BACK);
	}
	// An 8-bit scene ignores the variant and goes through the as-drawn program.
	glUseProgram((SceneBuffers.WideColor ? Present.PresentPrograms[variant] : Present.PresentAsDrawnProgram)->Name);
	SetViewport({ 0.0f, 0.0f, float(Width), float(Height), 0.0f, 1.0f });

	glBindVertexArray(Present.PPStepLayout->Name);
	WriteStreamBuffer(GL_UNIFORM_BUFFER, *Present.PresentConstantBuffer, &c, sizeof(c));
	ApplyRasterizerState(Present.PresentRaster);
	glBindBufferBase(GL_UNIFORM_BUFFER, 0, Present.PresentConstantBuffer->Name);

	// The scene samplers stay bound to units 0 to 3; the post-process images use their own filtering.
	glBindSampler(0, 0);
	// A bound sampler object overrides the texture's own filter and wrap settings, so unit 1 is
	// cleared for the dither texture too.
	glBindSampler(1, 0);
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, SceneBuffers.PPImage[0]->Name);
	glActiveTexture(GL_TEXTURE1);
	glBindTexture(GL_TEXTURE_2D, Present.DitherTexture->Name);
	// Leaves unit 0 active, so that later glBindTexture calls don't replace the dither texture on
	// unit 1 by accident.
	glActiveTexture(GL_TEXTURE0);

	ApplyDepthStencilState(*Present.PresentDepth, 0);
	ApplyBlendState(*Present.PresentBlend, nullptr);
	glDrawArrays(GL_TRIANGLES, 0, 6);
}

// ---- Bloom ----------------------------------------------------------------------------------------

void GLRenderDevice::CreateBloomPass()
{
	BloomPass& b = BloomObjects;
	b.Extract = CreateFragmentShader("BloomPass.Extract", "shaders/BloomExtract.frag", {});
	b.ExtractProgram = CreateProgram("BloomPass.ExtractProgram", Present.PPStep.get(), b.Extract.get());
	b.Combine = CreateFragmentShader("BloomPass.Combine", "shaders/BloomCombine.frag", {});
	b.CombineProgram = CreateProgram("BloomPass.CombineProgram", Present.PPStep.get(), b.Combine.get());
	b.BlurVertical = CreateFragmentShader("BloomPass.BlurVertical", "shaders/Blur.frag", { "BLUR_VERTICAL" });
	b.BlurVerticalProgram = CreateProgram("BloomPass.BlurVerticalProgram", Present.PPStep.get(), b.BlurVertical.get());
	b.BlurHorizontal = CreateFragmentShader("BloomPass.BlurHorizontal", "shaders/Blur.frag", { "BLUR_HORIZONTAL" });
	b.BlurHorizontalProgram = CreateProgram("BloomPass.BlurHorizontalProgram", Present.PPStep.get(), b.BlurHorizontal.get());
	// 32 bytes are the eight floats that RunBloom writes.
	b.ConstantBuffer = CreateBuffer(GL_UNIFORM_BUFFER, GL_STREAM_DRAW, nullptr, 32, "BloomPass.ConstantBuffer");

	auto additive = std::make_shared<GLBlendState>();
	additive->RenderTargets[0] = GLBlendTarget();
	additive->RenderTargets[0].BlendEnable = 1;
	// A destination factor of one keeps the scene already in the target at full weight when the
	// bloom is drawn over it.
	additive->RenderTargets[0].DestColor = GL_ONE;
	additive->RenderTargets[0].DestAlpha = GL_ONE;
	b.BloomAdditive = additive;
}

// Expects the caller to have set the viewport to the level's size, made unit 0 active and bound
// the quad's vertex array and the weight block, as RunBloom does. The source must not be the
// texture attached to target.
void GLRenderDevice::BlurStep(GLTexture* source, GLFramebuffer* target, bool vertical)
{
	glBindFramebuffer(GL_FRAMEBUFFER, target->Name);
	glUseProgram(vertical ? BloomObjects.BlurVerticalProgram->Name : BloomObjects.BlurHorizontalProgram->Name);
	glBindTexture(GL_TEXTURE_2D, source->Name);
	glDrawArrays(GL_TRIANGLES, 0, 6);
}

// Works down four levels and back up, then adds level 0 to the scene. It must run after the scene
// has reached PPImage[0]. The states set at the start hold for all passes until the final blend
// change.
void GLRenderDevice::RunBloom()
{
	// SampleWeights0 to 6; the eighth constant is not read.
	float weights[8] = {};
	std::array<float, 7> blurWeights = GetBloomWeights(BloomAmount);
	std::copy(blurWeights.begin(), blurWeights.end(), weights);
	WriteStreamBuffer(GL_UNIFORM_BUFFER, *BloomObjects.ConstantBuffer, weights, sizeof(weights));

	glBindVertexArray(Present.PPStepLayout->Name);
	ApplyRasterizerState(Present.PresentRaster);
	glBindBufferBase(GL_UNIFORM_BUFFER, 0, BloomObjects.ConstantBuffer->Name);
	ApplyDepthStencilState(*Present.PresentDepth, 0);
	ApplyBlendState(*Present.PresentBlend, nullptr);
	glBindSampler(0, 0);
	glActiveTexture(GL_TEXTURE0);

	BlurLevel* levels = SceneBuffers.BlurLevels;
	// SetViewport counts from the top of the full Height, so the offset puts the level against the
	// bottom edge, GL's row 0, where the level's texture lies. With Height 1080 and a level 270
	// high, Y is 810 and the viewport ends at 1080.
	auto viewport = [this](int width, int height) { SetViewport({ 0.0f, float(Height - height), float(width), float(height), 0.0f, 1.0f }); };
	// Resamples source to the viewport's size; whether it replaces or adds to the target depends
	// on the blend state in force.
	auto copy = [&](GLTexture* source, GLFramebuffer* target) {
		glBindFramebuffer(GL_FRAMEBUFFER, target->Name);
		glUseProgram(BloomObjects.CombineProgram->Name);
		glBindTexture(GL_TEXTURE_2D, source->Name);
		glDrawArrays(GL_TRIANGLES, 0, 6);
	};
	// Horizontal from V to H, then vertical from H back to V, so VTexture holds both the input and
	// the result of a level.
	auto blur = [&](BlurLevel& level) {
		BlurStep(level.VTexture.get(), level.HFramebuffer.get(), false);
		BlurStep(level.HTexture.get(), level.VFramebuffer.get(), true);
	};

	// The parts of the scene brighter than 1.0 go to level 0.
	glBindFramebuffer(GL_FRAMEBUFFER, levels[0].VFramebuffer->Name);
	viewport(levels[0].Width, levels[0].Height);
	glUseProgram(BloomObjects.ExtractProgram->Name);
	glBindTexture(GL_TEXTURE_2D, SceneBuffers.PPImage[0]->Name);
	glDrawArrays(GL_TRIANGLES, 0, 6);

	// On the way down each level is blurred before it is copied to the next, so level 3 ends this
	// loop holding a copy not yet blurred at its own size. Over both loops and the last blur the
	// levels are blurred in the order 0, 1, 2, 3, 2, 1, 0, which spreads the glow widely with a
	// small kernel.
	for (int k = 0; k < 3; k++)
	{
		viewport(levels[k].Width, levels[k].Height);
		blur(levels[k]);
		viewport(levels[k + 1].Width, levels[k + 1].Height);
		copy(levels[k].VTexture.get(), levels[k + 1].VFramebuffer.get());
	}
	for (int k = 3; k > 0; k--)
	{
		viewport(levels[k].Width, levels[k].Height);
		blur(levels[k]);
		viewport(levels[k - 1].Width, levels[k - 1].Height);
		copy(levels[k].VTexture.get(), levels[k - 1].VFramebuffer.get());
	}
	viewport(levels[0].Width, levels[0].Height);
	blur(levels[0]);

	viewport(Width, Height);
	// The one additive draw, back at full scene size. The additive state is still set on return;
	// PresentFrame applies its own.
	ApplyBlendState(*BloomObjects.BloomAdditive, nullptr);
	copy(levels[0].VTexture.get(), SceneBuffers.PPFramebuffer[0].get());
}

// ---- Read-back ------------------------------------------------------------------------------------

void GLRenderDevice::ReadPixels(void* pixels)
{
	// The mapped vertex and index buffers are released before any GL work here, and mapped again
	// at the end if a frame is still open.
	UnmapBuffers();
	int width = std::max(Window->GetPixelWidth(), 0);
	int height = std::max(Window->GetPixelHeight(), 0);
	uint8_t* out = static_cast<uint8_t*>(pixels);
	// The caller's buffer must hold this many bytes: four per window pixel, in blue, green, red,
	// alpha order, top row first, without padding. The window's size counts here, not the scene's.
	size_t bytes = size_t(width) * size_t(height) * 4;
	if (!SceneBuffers.PPImage[0] || SceneBuffers.Width <= 0 || SceneBuffers.Height <= 0)
	{
		// Without a scene to read, the result is all zero bytes rather than stale memory.
		std::memset(out, 0, bytes);
	}
	else
	{
		// The present pass writes PPImage[1] the right way up; the scene in PPImage[0] lies mirrored,
		// which in GL's bottom-up rows reads top row first.
		int image = 0;
		if (GammaCorrectScreenshots)
		{
			PresentFrame(SceneBuffers.PPFramebuffer[1].get());
			image = 1;
		}
		int sceneWidth = SceneBuffers.Width, sceneHeight = SceneBuffers.Height;
		std::vector<uint8_t> scene(size_t(sceneWidth) * size_t(sceneHeight) * 4);
		glBindFramebuffer(GL_READ_FRAMEBUFFER, SceneBuffers.PPFramebuffer[image]->Name);
		glReadBuffer(GL_COLOR_ATTACHMENT0);
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		// Reading as unsigned bytes clamps half-float colours to 0 to 1, so brighter values come
		// out as 255.
		glReadPixels(0, 0, sceneWidth, sceneHeight, GL_BGRA, GL_UNSIGNED_BYTE, scene.data());
		glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);

		// Scaled to the window's size by nearest texel, as the Vulkan device's blit does.
		for (int y = 0; y < height; y++)
		{
			// The 64-bit product can't overflow, and since y is below height the result stays
			// below sceneHeight. For a 600-row window over a 300-row scene, row 599 gives 599 *
			// 300 / 600 = 299. For image 1 the flip then turns row 0 into 299, the top row in GL's
			// bottom-up order.
			int sy = int(int64_t(y) * sceneHeight / height);
			if (image == 1)
				sy = sceneHeight - 1 - sy;
			const uint8_t* row = scene.data() + size_t(sy) * sceneWidth * 4;
			uint8_t* dest = out + size_t(y) * width * 4;
			for (int x = 0; x < width; x++)
			{
				int sx = int(int64_t(x) * sceneWidth / width);
				std::memcpy(dest + size_t(x) * 4, row + size_t(sx) * 4, 4);
			}
		}
	}
	if (Locked)
	{
		// Drawing in the open frame continues after this call, so the scene framebuffer has to be
		// bound again.
		glBindFramebuffer(GL_FRAMEBUFFER, SceneBuffers.Framebuffer->Name);
		MapBuffers(false);
	}
	else
	{
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}
}

// Finds the hit record with the highest index in the hit rectangle and copies its bytes to the
// caller. HitOutputSize must be valid: it gives the buffer's capacity on entry and receives the
// number of bytes copied, 0 when nothing was hit. The read and draw framebuffer bindings are left
// on the hit buffers, so later drawing must bind its own target.
void GLRenderDevice::ReadHitResult()
{
	uint32_t largest = 0;
	SceneBufferSet& b = SceneBuffers;
	// The hit rectangle, clamped to the scene: the part outside has no hit indices.
	int x0 = std::max(HitX, 0), y0 = std::max(HitY, 0);
	// The sum is taken in 64 bits, so a large rectangle can't wrap around. HitX = -2 with HitXL =
	// 5 leaves the columns 0 to 2: x0 is 0 and x1 is 3. A rectangle wholly outside gives x1 <= x0
	// and is skipped.
	int x1 = int(std::min<int64_t>(int64_t(HitX) + HitXL, b.Width)), y1 = int(std::min<int64_t>(int64_t(HitY) + HitYL, b.Height));
	if (b.HitFramebuffer && x1 > x0 && y1 > y0)
	{
		glBindFramebuffer(GL_READ_FRAMEBUFFER, b.HitFramebuffer->Name);
		glReadBuffer(GL_COLOR_ATTACHMENT0);
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, b.PPHitFramebuffer->Name);
		const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
		glDrawBuffers(1, &drawBuffer);
		// Turns the possibly multisampled hit image into a single-sample one that glReadPixels
		// accepts. Integer images can only be blitted with nearest filtering, and hit indices must
		// not be averaged anyway.
		glBlitFramebuffer(0, 0, b.Width, b.Height, 0, 0, b.Width, b.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);

		// The scene lies mirrored in its images, so the rows of the top-down rectangle are GL's rows as given.
		std::vector<uint32_t> indices(size_t(x1 - x0) * size_t(y1 - y0));
		glBindFramebuffer(GL_READ_FRAMEBUFFER, b.PPHitFramebuffer->Name);
		glReadBuffer(GL_COLOR_ATTACHMENT0);
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RED_INTEGER, GL_UNSIGNED_INT, indices.data());
		for (uint32_t index : indices)
			largest = std::max(largest, index);
	}

	// Index 0 in the image means no hit, so stored indices are one above their place in
	// HitRecords. A largest index of 3 gives record 2; a HitResult of 4 would win over it, while
	// its initial -1 never does.
	int64_t record = int64_t(largest) - 1;
	if (HitResult > record)
		record = HitResult;
	// The capacity is saved first because the same variable then becomes the result, preset to 0
	// for the paths that copy nothing.
	int32_t capacity = *HitOutputSize;
	*HitOutputSize = 0;
	if (record >= 0 && record < int64_t(HitRecords.size()))
	{
		// A record that does not fit the caller's buffer is not copied in part.
		const HitRecord& r = HitRecords[size_t(record)];
		// The sign test comes first because a negative capacity would turn into a huge number in
		// the unsigned comparison.
		if (capacity >= 0 && r.Size <= uint32_t(capacity))
		{
			std::memcpy(HitOutput, HitData.data() + r.Offset, r.Size);
			*HitOutputSize = int32_t(r.Size);
		}
	}
}
