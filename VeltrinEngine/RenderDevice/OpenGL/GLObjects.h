#pragma once

#include "RenderDevice/OpenGL/GLEntryPoints.h"

#include <memory>

// Owners of one GL object name each, held by shared pointer: the object is deleted with its last holder.
// They are made with std::make_shared, so the object lives inside the pointer's control block.
template<void (*Delete)(GLuint)>
class GLObjectName
{
public:
	GLObjectName() = default;
	GLObjectName(const GLObjectName&) = delete;
	GLObjectName& operator=(const GLObjectName&) = delete;
	~GLObjectName()
	{
		if (Name)
			Delete(Name);
	}
	GLuint Name = 0;
};

namespace GLObjectDelete
{
	inline void Texture(GLuint name) { GLEntryPoints::glDeleteTextures(1, &name); }
	inline void Framebuffer(GLuint name) { GLEntryPoints::glDeleteFramebuffers(1, &name); }
	inline void VertexArray(GLuint name) { GLEntryPoints::glDeleteVertexArrays(1, &name); }
	inline void Sampler(GLuint name) { GLEntryPoints::glDeleteSamplers(1, &name); }
	inline void Buffer(GLuint name) { GLEntryPoints::glDeleteBuffers(1, &name); }
	inline void Program(GLuint name) { GLEntryPoints::glDeleteProgram(name); }
	inline void Shader(GLuint name) { GLEntryPoints::glDeleteShader(name); }
}

class GLTexture : public GLObjectName<GLObjectDelete::Texture> {};
class GLFramebuffer : public GLObjectName<GLObjectDelete::Framebuffer> {};
class GLInputLayout : public GLObjectName<GLObjectDelete::VertexArray> {};
class GLSampler : public GLObjectName<GLObjectDelete::Sampler> {};
class GLBuffer : public GLObjectName<GLObjectDelete::Buffer> {};
class GLProgram : public GLObjectName<GLObjectDelete::Program> {};
class GLVertexShader : public GLObjectName<GLObjectDelete::Shader> {};
class GLFragmentShader : public GLObjectName<GLObjectDelete::Shader> {};

// Fixed-function state, described once and never changed; applied when a pipeline is bound.
struct GLBlendTarget
{
	uint8_t WriteMask = 1; // all four channels, or none
	uint8_t BlendEnable = 0;
	GLenum OpColor = GL_FUNC_ADD;
	GLenum OpAlpha = GL_FUNC_ADD;
	GLenum SrcColor = GL_ONE;
	GLenum SrcAlpha = GL_ONE;
	GLenum DestColor = GL_ZERO;
	GLenum DestAlpha = GL_ZERO;
};

// Target 0 is the colour buffer, target 1 the hit buffer. Without IndependentBlendEnable target 0's
// description applies to every target.
struct GLBlendState
{
	uint8_t IndependentBlendEnable = 0;
	GLBlendTarget RenderTargets[2];
};

struct GLRasterizerState
{
	uint8_t CullEnable = 0;
	uint8_t FrontCounterClockwise = 0;
	uint8_t DepthClampEnable = 0;
	uint8_t MultisampleEnable = 0;
	int32_t DepthBias = 0; // 0: no polygon offset; else units, with SlopeScaledDepthBias the factor
	float SlopeScaledDepthBias = 0.0f;
};

struct GLDepthStencilState
{
	uint8_t DepthTestEnable = 0;
	GLenum DepthFunc = GL_ALWAYS;
	uint8_t DepthWriteEnable = 0;
	uint8_t StencilEnable = 0;
	GLuint StencilReadMask = 0xff;
	GLenum StencilFunc = GL_ALWAYS;
	GLenum StencilPassOp = GL_KEEP;
	GLenum StencilFailOp = GL_KEEP;
	GLenum StencilDepthFailOp = GL_KEEP;
};

// One device texture of the texture cache.
struct GLCachedTexture
{
	std::shared_ptr<GLTexture> Texture; // empty until the first upload
	int32_t LevelOffset = 0; // enlarged levels added on top of a small block-compressed texture (0..2)
	int32_t Width = 0;       // the storage allocated at the first upload: level 0's size and the level count
	int32_t Height = 0;
	int32_t Levels = 0;
	float UScale = 0.0f;
	float VScale = 0.0f;
	float UPan = 0.0f;
	float VPan = 0.0f;
	float UMult = 0.0f; // 1 / (USize x UScale): texels to texture coordinates
	float VMult = 0.0f;
};
