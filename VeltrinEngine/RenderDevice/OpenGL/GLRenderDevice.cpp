/*
 * Sets up the OpenGL context and runs the frame around the batched scene drawing. InitContext
 * loads and checks the entry points, then builds the passes and the texture and upload managers.
 * Lock binds and clears the scene buffers and maps the vertex and index buffers; Unlock draws what
 * is queued, unmaps, resolves, optionally blooms and presents, and reads back hits. Between the
 * two, draws collect in batches, so a method that changes state those batches depend on calls
 * DrawBatches first. GL failures are thrown as exceptions, which InitContext turns into a false
 * result.
 */
#include "RenderDevice/OpenGL/GLRenderDevice.h"

#include "RenderDevice/BuiltinShaders.h"
#include "RenderDevice/OpenGL/GLLoader.h"
#include "RenderDevice/OpenGL/GLTextureManager.h"
#include "RenderDevice/OpenGL/GLUploadManager.h"
#include "RenderDevice/PolyFlagState.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

using namespace GLEntryPoints;

namespace
{
	// The info log of a shader or program, cut to the length the log call reports.
	template<typename GetInteger, typename GetLog>
	std::string ReadInfoLog(GLuint name, GetInteger getInteger, GetLog getLog)
	{
		GLint length = 0;
		getInteger(name, GL_INFO_LOG_LENGTH, &length);
		// At least one byte is allocated, so the log call has room for its terminator even when
		// the reported length is 0. The count it returns leaves the terminator out, so the final
		// resize drops it.
		std::string log(size_t(std::max(length, 1)), '\0');
		GLsizei written = 0;
		getLog(name, GLsizei(log.size()), &written, log.data());
		log.resize(size_t(std::max(written, 0)));
		return log;
	}
}

GLRenderDevice::GLRenderDevice(DisplayWindow* window)
{
	Window = window;
	if (!InitContext(window->GetPixelWidth(), window->GetPixelHeight()))
	{
		// The destructor does not run for an object whose constructor throws, so the release has
		// to come before the throw.
		ReleaseResources();
		Exception::Throw("Could not init GLRenderDevice");
	}
}

GLRenderDevice::~GLRenderDevice()
{
	ReleaseResources();
}

bool GLRenderDevice::InitContext(int width, int height)
{
	try
	{
		// Lock chooses the scene colour format from HdrMode, so the setting is taken over here,
		// once per context.
		HdrMode = Hdr;
		Window->GLCreateContext();
		// The context must be current before the load, because ogl_LoadFunctions already calls
		// glGetIntegerv and reads the extension list.
		Window->GLMakeCurrent();
		int loaded = 0;
		{
			GLLookupScope scope(Window);
			loaded = ogl_LoadFunctions();
		}
		if (loaded == 0)
			throw std::runtime_error("ogl_LoadFunctions failed");
		// The loader only counts what stayed null: check every command this device calls, once.
		std::string missing = FindMissingEntryPoint();
		if (!missing.empty())
			throw std::runtime_error("OpenGL entry point " + missing + " is missing");
		// Which driver draws, as the Vulkan device says it: the first thing to read in a user's log.
		auto text = [](GLenum name) {
			const GLubyte* value = glGetString(name);
			return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("unknown");
		};
		LogMessage("OpenGL device: " + text(GL_RENDERER) + ", version " + text(GL_VERSION));
		// The scene buffers are textures and framebuffers drawn through one viewport.
		GLint textureSize = 0, renderbufferSize = 0, viewport[2] = {};
		glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
		glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
		glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
		// The smallest limit wins: 16384 for textures and renderbuffers with a 32768 x 32768
		// viewport gives 16384. A query that fails leaves its 0 in place and so makes the result
		// 0.
		MaxSceneSize = std::max(0, std::min({ textureSize, renderbufferSize, viewport[0], viewport[1] }));

		// Mesa's rasterisers on the processor name themselves in the renderer string.
		const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
		std::string rendererText = renderer ? renderer : "";
		ApplyDefaultAntialias(rendererText.find("llvmpipe") != std::string::npos || rendererText.find("softpipe") != std::string::npos);

		CreateScenePass();
		CreatePresentPass();
		CreateBloomPass();
		// The texture manager is given a bare pointer to the upload manager, so the old one goes
		// before that object is replaced, and the new one is made last.
		TextureManager.reset();
		UploadManager = std::make_unique<GLUploadManager>();
		TextureManager = std::make_unique<GLTextureManager>(UploadManager.get());
		Width = width;
		Height = height;
		Flush(true);
		return true;
	}
	catch (const std::exception& e)
	{
		LogMessage(std::string("Could not create opengl renderer: ") + e.what());
		ReleaseResources();
		return false;
	}
}

void GLRenderDevice::ReleaseResources()
{
	// Without loaded entry points nothing was created: there is nothing to delete through them.
	if (!glDeleteTextures)
		return;
	// MapBuffers maps only when its pointers are null. Unmapping here resets them, so no pointer
	// into a deleted buffer survives to the next context.
	if (Scene.VertexBuffer || Scene.IndexBuffer)
		UnmapBuffers();
	UploadManager.reset();
	TextureManager.reset();
	// This points to an entry of the texture manager, and the batches hold texture pointers too,
	// so all of them are cleared along with it.
	NullTexture = nullptr;
	OpenBatch = GLBatch();
	Batches.clear();
	Present = PresentPass();
	BloomObjects = BloomPass();
	Scene = ScenePass();
	SamplersCreated = false;
	ReleaseSceneBuffers();
}

void GLRenderDevice::Flush(bool allowPrecache)
{
	// Queued batches refer to cached textures, so they are drawn before the cache is emptied.
	DrawBatches(false);
	if (TextureManager)
		TextureManager->ClearCache();
	// The open batch holds no indices now; it must not keep the textures just dropped either.
	OpenBatch.Texture = OpenBatch.LightMap = OpenBatch.DetailOrFog = OpenBatch.Macro = nullptr;
	if (allowPrecache)
		PrecacheRequested = true;
}

// ---- Mapped buffers -------------------------------------------------------------------------------

void GLRenderDevice::MapBuffers(bool discard)
{
	// With discard the buffers get new storage and are filled from the start, so draws still
	// queued in the driver keep the old storage. Without it, mapping resumes behind the vertices
	// and indices already written.
	if (discard)
	{
		VertexCount = 0;
		IndexCount = 0;
	}
	if (!MappedVertices)
	{
		glBindBuffer(GL_ARRAY_BUFFER, Scene.VertexBuffer->Name);
		if (discard)
			glBufferData(GL_ARRAY_BUFFER, VertexBufferSize, nullptr, GL_STREAM_DRAW);
		// The mapping is unsynchronised: the driver does not wait for draws that read this buffer.
		// That holds only because the range starts at VertexCount, past everything submitted so
		// far. VertexCount must be below MaxVertices, since GL refuses to map an empty range.
		void* p = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(VertexCount * sizeof(GLSceneVertex)), GLsizeiptr((MaxVertices - VertexCount) * sizeof(GLSceneVertex)),
			GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
		if (!p)
			throw std::runtime_error("Could not map ScenePass.VertexBuffer");
		// The pointer is moved back so that it takes absolute vertex numbers. With VertexCount 100
		// the mapping begins at vertex 100, and MappedVertices[100] is its first element; lower
		// indices lie outside the mapping.
		MappedVertices = static_cast<GLSceneVertex*>(p) - VertexCount;
	}
	if (!MappedIndices)
	{
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Scene.IndexBuffer->Name);
		if (discard)
			glBufferData(GL_ELEMENT_ARRAY_BUFFER, IndexBufferSize, nullptr, GL_STREAM_DRAW);
		void* p = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, GLintptr(IndexCount * sizeof(uint32_t)), GLsizeiptr((MaxIndices - IndexCount) * sizeof(uint32_t)),
			GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
		if (!p)
			throw std::runtime_error("Could not map ScenePass.SceneIndexes");
		MappedIndices = static_cast<uint32_t*>(p) - IndexCount;
	}
}

void GLRenderDevice::UnmapBuffers()
{
	// GL does not draw from a buffer mapped this way, so this has to run before the batches' draw
	// calls. Each pointer is cleared before the error check, so a throw leaves no stale pointer
	// behind.
	if (MappedVertices)
	{
		glBindBuffer(GL_ARRAY_BUFFER, Scene.VertexBuffer->Name);
		glUnmapBuffer(GL_ARRAY_BUFFER);
		MappedVertices = nullptr;
		if (glGetError() != GL_NO_ERROR)
			throw std::runtime_error("Could not unmap ScenePass.VertexBuffer");
	}
	if (MappedIndices)
	{
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Scene.IndexBuffer->Name);
		glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
		MappedIndices = nullptr;
		if (glGetError() != GL_NO_ERROR)
			throw std::runtime_error("Could not unmap ScenePass.IndexBuffer");
	}
}

// ---- Frame ----------------------------------------------------------------------------------------

void GLRenderDevice::SetViewport(const GLViewport& v)
{
	// Y counts down from the top here but up from the bottom in GL. With Height 600, a viewport at
	// Y 50 and 200 high starts at 600 - 50 - 200 = 350.
	glViewport(GLint(std::round(v.X)), GLint(std::round(Height - v.Y - v.Height)), GLsizei(std::round(v.Width)), GLsizei(std::round(v.Height)));
	glDepthRange(v.MinDepth, v.MaxDepth);
}

void GLRenderDevice::Lock(vec4 flashScale, vec4 flashFog, vec4 screenClear, uint8_t* hitData, int32_t* hitSize)
{
	int width = Window->GetPixelWidth();
	int height = Window->GetPixelHeight();
	// The new size is stored before the flush, so later frames at the same size do not flush
	// again.
	if (width != Width || height != Height)
	{
		Width = width;
		Height = height;
		Flush(true);
	}

	if (!TextureManager->NullTextureEntry())
		TextureManager->GetNullTexture();
	// Fetched anew each frame, because Flush empties the cache this entry belongs to.
	NullTexture = TextureManager->NullTextureEntry();

	// A minimised window has no scene buffers to draw into: the frame is not started, and Unlock does
	// nothing.
	if (Width <= 0 || Height <= 0 || SceneSizeFailed(Width, Height))
		return;
	try
	{
		CreateSceneBuffers(Width, Height, AntialiasSamples(Antialias), SceneNeedsWideColor(HdrMode));
	}
	catch (const std::exception& e)
	{
		ReportSceneSizeFailure(Width, Height, e);
		// Locked is still false here, so the matching Unlock returns at once.
		return;
	}

	HitOutput = hitData;
	HitOutputSize = hitSize;
	FlashScale = flashScale;
	FlashFog = flashFog;

	glBindFramebuffer(GL_FRAMEBUFFER, SceneBuffers.Framebuffer->Name);
	// Only a hit-test frame reads the hit indices: other frames neither clear nor write them, which on a
	// software rasteriser spares a buffer's worth of memory traffic per sample.
	bool hits = hitData && hitSize;
	const GLenum drawBuffers[2] = { GL_COLOR_ATTACHMENT0, hits ? GLenum(GL_COLOR_ATTACHMENT1) : GLenum(GL_NONE) };
	glDrawBuffers(2, drawBuffers);
	SetViewport({ 0.0f, 0.0f, float(Width), float(Height), 0.0f, 1.0f });

	glDisable(GL_BLEND);
	// Clears obey the write masks. A mask left off by the last pipeline of the previous frame
	// would keep old colour or depth in the buffers.
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_STENCIL_TEST);
	// Each attachment is cleared through its own call: glClear leaves an integer attachment (the hit
	// indices) undefined.
	glClearBufferfv(GL_COLOR, 0, &screenClear.x);
	const GLuint zeroHit[4] = {};
	if (hits)
		glClearBufferuiv(GL_COLOR, 1, zeroHit);
	glClearDepth(1.0);
	glClearStencil(0);
	glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Scene.IndexBuffer->Name);
	// The index buffer binding is part of the vertex array's state. MapBuffers runs below with
	// this array bound, and its bind is what the later draws use.
	glBindVertexArray(Scene.InputLayout->Name);
	glBindBufferBase(GL_UNIFORM_BUFFER, 0, Scene.ConstantBuffer->Name);

	MapBuffers(true);
	OpenBatch.IndexStart = 0;
	// Set only after mapping has succeeded: if MapBuffers throws, Unlock does not try to finish a
	// frame without buffers.
	Locked = true;
	SceneConstants.HitIndex = 0;
	HitResult = -1;
	CheckGLError("Lock failed");
}

void GLRenderDevice::Unlock(bool blit)
{
	if (!Locked)
		return;

	// The order matters: the last batches are drawn first, then the buffers are unmapped, and only
	// then is the finished scene read by the steps below.
	DrawBatches(false);
	UnmapBuffers();
	CheckGLError("Drawing failed");
	OpenBatch.IndexStart = 0;
	VertexCount = 0;
	IndexCount = 0;

	// The scene is resolved (and bloomed) for the read-back also when the frame is not shown. A scene of one
	// sample already lies in the first post-process image: copying it would only make the game thread wait
	// for the rasteriser to finish it.
	if (SceneBuffers.ColorBuffer != SceneBuffers.PPImage[0])
	{
		glBindFramebuffer(GL_READ_FRAMEBUFFER, SceneBuffers.Framebuffer->Name);
		glReadBuffer(GL_COLOR_ATTACHMENT0);
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, SceneBuffers.PPFramebuffer[0]->Name);
		const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
		glDrawBuffers(1, &drawBuffer);
		// Both rectangles are the same size, which GL requires when the source is multisampled;
		// the blit then resolves the samples.
		glBlitFramebuffer(0, 0, Width, Height, 0, 0, Width, Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
	}
	if (Bloom)
		RunBloom();

	if (blit)
	{
		PresentFrame(nullptr);

		if (UseVSync)
		{
			// An interval of -1 syncs to the display but lets a late frame swap at once. Where the
			// window refuses it, plain vsync with 1 is used.
			LastSwapInterval = -1;
			if (!Window->GLSetSwapInterval(-1))
			{
				LastSwapInterval = 1;
				Window->GLSetSwapInterval(1);
			}
		}
		else
		{
			LastSwapInterval = 0;
			Window->GLSetSwapInterval(0);
		}
		Window->GLSwapBuffers();

		// The next frame starts with no pipeline or textures in the open batch, so nothing chosen
		// in this frame is taken for current.
		OpenBatch.Pipeline = nullptr;
		OpenBatch.Texture = OpenBatch.LightMap = OpenBatch.DetailOrFog = OpenBatch.Macro = nullptr;
		OpenBatch.IndexStart = 0;

		// The bias is part of the sampler objects, so a changed setting means making them anew.
		// Here the frame's batches are all drawn and none still needs the old ones.
		if (SamplerLODBias != LODBias)
		{
			ReleaseSamplers();
			CreateSamplers();
		}
	}

	// Has to come before the hit lists are cleared and the caller's output pointers are dropped
	// below.
	if (HitOutput && HitOutputSize)
		ReadHitResult();

	// The draw and read buffer choice belongs to the bound framebuffer, so the window's own
	// framebuffer is bound before GL_BACK is selected.
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glDrawBuffer(GL_BACK);
	glReadBuffer(GL_BACK);

	HitStack.clear();
	HitRecords.clear();
	HitData.clear();
	Locked = false;
	HitOutput = nullptr;
	HitOutputSize = nullptr;
	CheckGLError("Unlock failed");
}

void GLRenderDevice::SetSceneFrame(SceneFrame* frame)
{
	// Queued batches belong to the previous frame's viewport and matrices, so they are drawn
	// before either changes.
	DrawBatches(false);
	CurrentFrame = frame;

	// GL's clip depth runs from -w to w.
	FovPerspective perspective = PerspectiveFromFov(frame->FovAngle, frame->FX, frame->FY, NegativePositiveW);
	Aspect = perspective.Aspect;
	RProjZ = perspective.TanHalfFov;
	// The size of one pixel on the view plane at depth 1. With TanHalfFov 1 and FX 800 that is 2 x
	// 1 / 800 = 0.0025. FX and FY must not be 0.
	RFX2 = 2.0f * RProjZ / frame->FX;
	RFY2 = 2.0f * RProjZ * Aspect / frame->FY;

	// Y is turned over here and again in SetViewport, so the two cancel out. With a scene height
	// of 600, frame Y 50 and YL 200 give 350 here, and SetViewport computes 600 - 350 - 200 = 50.
	// The depth range leaves 0 to 0.1 unused by this viewport.
	CurrentViewport = { float(frame->X), float(SceneBuffers.Height - frame->Y - frame->YL), float(frame->XL), float(frame->YL), 0.1f, 1.0f };
	SetViewport(CurrentViewport);

	const mat4& projection = perspective.Projection;
	// Matrices apply from right to left: object to world, then world to view, then the projection.
	mat4 objectToView = frame->WorldToView * frame->ObjectToWorld;
	SceneConstants.ObjectToView = objectToView;
	SceneConstants.ObjectToProjection = projection * objectToView;
	SceneConstants.NearClip = frame->NearClip;
	UploadSceneConstants();
}

void GLRenderDevice::UploadSceneConstants()
{
	if (!Scene.ConstantBuffer)
		return;
	// The buffer object keeps its name when its storage is replaced, so the uniform binding 0 made
	// in Lock stays valid.
	WriteStreamBuffer(GL_UNIFORM_BUFFER, *Scene.ConstantBuffer, &SceneConstants, sizeof(SceneConstants));
}

void GLRenderDevice::WriteStreamBuffer(GLenum target, const GLBuffer& buffer, const void* data, size_t size)
{
	// New storage first, then the bytes: rewriting storage that a queued draw still reads would make the
	// driver finish that draw (on llvmpipe, the whole frame drawn so far) before the write.
	glBindBuffer(target, buffer.Name);
	// The buffer takes exactly this size, so callers pass the whole contents each time; a part
	// would lose the rest.
	glBufferData(target, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
	glBufferSubData(target, 0, GLsizeiptr(size), data);
}

void GLRenderDevice::SetStencilReference(int32_t value)
{
	// An unchanged value returns early, so repeated calls do not split the batch. A new one first
	// draws what was queued under the old reference.
	if (value == StencilReference)
		return;
	DrawBatches(false);
	StencilReference = value;
}

void GLRenderDevice::ClearDepth()
{
	// Queued geometry must be tested against the old depth values, so it is drawn first. The clear
	// obeys the depth mask but not the viewport: it covers the whole buffer.
	DrawBatches(false);
	glDepthMask(GL_TRUE);
	glClearDepth(1.0);
	glClear(GL_DEPTH_BUFFER_BIT);
}

void GLRenderDevice::PrecacheTexture(TextureInfo* info, uint32_t polyFlags)
{
	// The returned entry is not needed; the call is made so that the texture is already in the
	// cache, with the masked setting that these flags give.
	TextureManager->GetTexture(info, GetPolyFlagState(polyFlags, false).MaskedTexture);
}

bool GLRenderDevice::SupportsTextureFormat(int32_t format)
{
	return UploadManager->SupportsTextureFormat(format);
}

void GLRenderDevice::UpdateTextureRect(TextureInfo* info, int32_t x, int32_t y, int32_t width, int32_t height)
{
	TextureManager->UpdateTextureRect(info, x, y, width, height);
}

// ---- Object creation ------------------------------------------------------------------------------

void GLRenderDevice::CheckGLError(const char* message)
{
	// GL keeps an error until it is asked for, so the failing command may be any one since the
	// last check. The message names where the error was noticed, not what caused it.
	if (glGetError() != GL_NO_ERROR)
		throw std::runtime_error(message);
}

void GLRenderDevice::SetObjectLabel(GLenum identifier, GLuint name, const std::string& label)
{
	if (!UseDebugLayer || !glObjectLabel)
		return;
	GLint maxLength = 0;
	glGetIntegerv(GL_MAX_LABEL_LENGTH, &maxLength);
	// The label is cut to the driver's limit, since a longer one is a GL error. A limit of 256
	// keeps the first 256 characters of a 300-character label.
	glObjectLabel(identifier, name, GLsizei(std::min<size_t>(label.size(), size_t(std::max(maxLength, 0)))), label.c_str());
}

std::shared_ptr<GLBuffer> GLRenderDevice::CreateBuffer(GLenum target, GLenum usage, const void* data, size_t size, const std::string& label)
{
	// The owner exists before the name is generated, so a throw further down still deletes the
	// buffer. Null data allocates storage without filling it, and the buffer stays bound to target
	// on return.
	auto buffer = std::make_shared<GLBuffer>();
	glGenBuffers(1, &buffer->Name);
	// A generated name becomes a buffer object only at its first bind, so the bind has to come
	// before the label.
	glBindBuffer(target, buffer->Name);
	SetObjectLabel(GL_BUFFER, buffer->Name, label);
	glBufferData(target, GLsizeiptr(size), data, usage);
	if (glGetError() != GL_NO_ERROR)
		throw std::runtime_error("CreateBuffer failed for " + label);
	return buffer;
}

std::shared_ptr<GLVertexShader> GLRenderDevice::CreateVertexShader(const std::string& label, const std::string& path, const std::vector<std::string>& defines)
{
	auto shader = std::make_shared<GLVertexShader>();
	shader->Name = glCreateShader(GL_VERTEX_SHADER);
	SetObjectLabel(GL_SHADER, shader->Name, label);
	// Throws when compilation fails; the shared pointer then deletes the shader.
	CompileShader(shader->Name, path, defines);
	return shader;
}

std::shared_ptr<GLFragmentShader> GLRenderDevice::CreateFragmentShader(const std::string& label, const std::string& path, const std::vector<std::string>& defines)
{
	auto shader = std::make_shared<GLFragmentShader>();
	shader->Name = glCreateShader(GL_FRAGMENT_SHADER);
	SetObjectLabel(GL_SHADER, shader->Name, label);
	CompileShader(shader->Name, path, defines);
	return shader;
}

void GLRenderDevice::CompileShader(GLuint shader, const std::string& path, const std::vector<std::string>& defines)
{
	std::string source = GLShaderSource(path, defines);
	const GLchar* text = source.c_str();
	GLint length = GLint(source.size());
	// The length is passed explicitly, so GL does not search for a terminator.
	glShaderSource(shader, 1, &text, &length);
	glCompileShader(shader);
	GLint status = 0;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
	if (status == 0)
	{
		throw std::runtime_error("Could not compile shader '" + path + "':" + ReadInfoLog(shader, glGetShaderiv, glGetShaderInfoLog));
	}
}

std::shared_ptr<GLProgram> GLRenderDevice::CreateProgram(const std::string& label, GLVertexShader* vertexShader, GLFragmentShader* fragmentShader)
{
	auto program = std::make_shared<GLProgram>();
	program->Name = glCreateProgram();
	SetObjectLabel(GL_PROGRAM, program->Name, label);
	// Both shaders must already be compiled. They stay attached after linking, and GL puts off
	// deleting an attached shader, so the caller may let go of its shader objects while the
	// program lives.
	glAttachShader(program->Name, vertexShader->Name);
	glAttachShader(program->Name, fragmentShader->Name);
	glLinkProgram(program->Name);
	GLint status = 0;
	glGetProgramiv(program->Name, GL_LINK_STATUS, &status);
	if (status == 0)
	{
		throw std::runtime_error("Could not link program'" + label + "':" + ReadInfoLog(program->Name, glGetProgramiv, glGetProgramInfoLog));
	}
	return program;
}

// ---- Entry points ---------------------------------------------------------------------------------

std::string GLRenderDevice::FindMissingEntryPoint()
{
	// Returns the first required command that cannot be called, or an empty string when all are
	// present. The search takes names from the required list and pointers from the core tables the
	// loader filled, so it has to follow ogl_LoadFunctions.
	for (const char* name : GetRequiredEntryPoints())
	{
		bool found = false;
		for (const GLVersionEntryPoints& version : GLCoreEntryPoints)
		{
			for (int i = 0; i < version.Count && !found; i++)
			{
				if (std::strcmp(version.Slots[i].Name, name) == 0)
				{
					if (!*version.Slots[i].Pointer)
						return name;
					found = true;
				}
			}
		}
		// A name in none of the core tables counts as missing too, so a misspelt entry stops the
		// start-up instead of passing unnoticed.
		if (!found)
			return name;
	}
	return {};
}

const std::vector<const char*>& GLRenderDevice::GetRequiredEntryPoints()
{
	// Every command the device and its object layer call, except glObjectLabel, which labelling checks
	// itself. Keep it in step with the code: a command missing here is called unchecked.
	static const std::vector<const char*> names = {
		"glActiveTexture", "glAttachShader", "glBindBuffer", "glBindBufferBase", "glBindFramebuffer", "glBindSampler",
		"glBindTexture", "glBindVertexArray", "glBlendColor", "glBlendEquationSeparate", "glBlendEquationSeparatei",
		"glBlendFuncSeparate", "glBlendFuncSeparatei", "glBlitFramebuffer", "glBufferData", "glBufferSubData", "glClear", "glClearBufferfv",
		"glClearBufferuiv", "glClearDepth", "glClearStencil", "glColorMask", "glColorMaski", "glCompileShader",
		"glCompressedTexImage2D", "glCreateProgram", "glCreateShader", "glDeleteBuffers", "glDeleteFramebuffers",
		"glDeleteProgram", "glDeleteSamplers", "glDeleteShader", "glDeleteTextures", "glDeleteVertexArrays", "glDepthFunc",
		"glDepthMask", "glDepthRange", "glDisable", "glDisablei", "glDrawArrays", "glDrawBuffer", "glDrawBuffers",
		"glDrawElements", "glEnable", "glEnableVertexAttribArray", "glEnablei", "glFramebufferTexture", "glFrontFace",
		"glGenBuffers", "glGenFramebuffers", "glGenSamplers", "glGenTextures", "glGenVertexArrays", "glGetError",
		"glGetIntegerv", "glGetProgramInfoLog", "glGetProgramiv", "glGetShaderInfoLog", "glGetShaderiv", "glGetString", "glLinkProgram",
		"glMapBufferRange", "glPixelStorei", "glPolygonOffset", "glReadBuffer", "glReadPixels", "glSamplerParameterf",
		"glSamplerParameteri", "glShaderSource", "glStencilFunc", "glStencilOp", "glTexImage2D", "glTexImage2DMultisample",
		"glTexParameteri", "glTexSubImage2D", "glUnmapBuffer", "glUseProgram", "glVertexAttribIPointer",
		"glVertexAttribPointer", "glViewport",
	};
	// The loader's own use of glGetStringi needs no entry, because it falls back to glGetString.
	return names;
}
