#include "RenderDevice/PolyFlagState.h"

#include <gtest/gtest.h>

TEST(PolyFlagStateTest, FlagsBecomeTheStateTheyDrawWith)
{
	struct Case
	{
		uint32_t Flags;
		bool ForTiles;
		uint32_t Drawn;
		int Pipeline;
		bool Masked, NoSmooth, Lit, VertexFog, White;
	};
	using namespace PolyFlag;
	const Case cases[] = {
		// Opaque drawing writes depth; the masked texture goes with the alpha test.
		{ 0, false, DepthWrite, 11, false, false, true, false, false },
		{ Masked, false, Masked | DepthWrite, 27, true, false, true, false, false },
		{ AlphaBlend | NoSmooth, true, AlphaBlend | NoSmooth | DepthWrite, 10, false, true, true, false, false },
		{ Invisible, false, Invisible | DepthWrite, 15, false, false, true, false, false },
		{ VertexFog, false, VertexFog | DepthWrite, 11, false, false, true, true, false },
		// Translucent drawing neither writes depth nor alpha-tests, and shows no vertex fog.
		{ Translucent | Masked, false, Translucent, 0, false, false, false, false, false },
		{ Translucent | VertexFog, false, Translucent | VertexFog, 0, false, false, false, false, false },
		// Modulated drawing keeps its masked choice and draws white.
		{ Modulated | Masked, false, Modulated | Masked, 17, true, false, false, false, true },
		{ Modulated, true, Modulated, 1, false, false, false, false, true },
		{ Modulated | AlphaBlend, false, Modulated | AlphaBlend, 1, false, false, false, false, true },
		// Constant colour: a masked, nearest-filtered coverage texture under the blend constants.
		{ ConstantColor, true, ConstantColor, 32, true, true, false, false, true },
		{ ConstantColor, false, ConstantColor, 32, true, true, false, false, true },
		// Every bit but the depth write: a constant-colour tile, but a translucent polygon.
		{ 0x7FFFFFFF, true, ConstantColor, 32, true, true, false, false, true },
		{ 0x7FFFFFFF, false, 0x7FFFFFFD, 4, false, true, false, false, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << c.Flags << (c.ForTiles ? " tile" : " polygon"));
		PolyFlagState s = GetPolyFlagState(c.Flags, c.ForTiles);
		EXPECT_EQ(s.Flags, c.Drawn);
		EXPECT_EQ(s.PipelineIndex, c.Pipeline);
		EXPECT_EQ(s.MaskedTexture, c.Masked);
		EXPECT_EQ(s.NoSmooth, c.NoSmooth);
		EXPECT_EQ(s.Lit, c.Lit);
		EXPECT_EQ(s.VertexFog, c.VertexFog);
		EXPECT_EQ(s.WhiteVertices, c.White);
	}

	// The index of flags as given, blend first: translucent over modulated over alpha-blended.
	const std::pair<uint32_t, int> indices[] = {
		{ 0, 3 }, { 0x80000000, 11 }, { 0x80000002, 27 }, { 0xFFFFFFFF, 32 }, { 0x44, 0 }, { 0x10000040, 1 },
		{ 0x10000000, 2 }, { 0x1, 7 }, { 0x6, 16 }, { 0x80000803, 31 }, { 0xFFFFFFFE, 24 }, { 0x10000001, 6 },
	};
	for (auto [flags, index] : indices)
		EXPECT_EQ(GetScenePipelineIndex(flags), index) << std::hex << flags;

	EXPECT_EQ(GetLinePipelineSlot(0), 0);
	EXPECT_EQ(GetLinePipelineSlot(Invisible | Translucent), 1);
}

TEST(PolyFlagStateTest, PipelineStates)
{
	struct Case
	{
		int Index;
		bool ForTiles;
		SceneBlendMode Blend;
		bool ColorWrites, DepthTest, DepthWrite, StencilTest, AlphaTest;
		SceneDepthBias Bias;
	};
	const Case cases[] = {
		{ 3, false, SceneBlendMode::Opaque, true, true, false, true, false, SceneDepthBias::None },
		{ 27, true, SceneBlendMode::Opaque, true, true, true, true, true, SceneDepthBias::None },
		{ 0, false, SceneBlendMode::Translucent, true, true, false, true, false, SceneDepthBias::Surface },
		{ 0, true, SceneBlendMode::Translucent, true, true, false, true, false, SceneDepthBias::Tile },
		{ 17, false, SceneBlendMode::Modulated, true, true, false, true, true, SceneDepthBias::Surface },
		{ 14, true, SceneBlendMode::AlphaBlend, false, true, true, true, false, SceneDepthBias::Tile },
		{ 15, false, SceneBlendMode::Opaque, false, true, true, true, false, SceneDepthBias::None },
		// Constant-colour tiles cover whatever lies there: no depth or stencil test, no bias.
		{ 32, true, SceneBlendMode::ConstantColor, true, false, false, false, true, SceneDepthBias::None },
		{ 32, false, SceneBlendMode::ConstantColor, true, false, false, false, true, SceneDepthBias::None },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "pipeline " << c.Index << (c.ForTiles ? " tile" : " surface"));
		ScenePipelineState s = GetScenePipelineState(c.Index, c.ForTiles);
		EXPECT_EQ(s.Blend, c.Blend);
		EXPECT_EQ(s.ColorWrites, c.ColorWrites);
		EXPECT_EQ(s.DepthTest, c.DepthTest);
		EXPECT_EQ(s.DepthWrite, c.DepthWrite);
		EXPECT_EQ(s.StencilTest, c.StencilTest);
		EXPECT_EQ(s.AlphaTest, c.AlphaTest);
		EXPECT_EQ(s.DepthBias, c.Bias);
	}
}

TEST(PolyFlagStateTest, TileSnapToWholePixels)
{
	struct Case
	{
		float X, Y, XL, YL;
		float SnappedX, SnappedY, SnappedXL, SnappedYL;
	};
	const Case cases[] = {
		{ 10.4f, 0.5f, 20.3f, 2.4f, 10.0f, 1.0f, 21.0f, 2.0f },
		{ -1.5f, -0.25f, 1.0f, 0.5f, -1.0f, 0.0f, 1.0f, 0.0f },
		// Whole already: a value past 2^23 plus one half would round up to the next even value.
		{ 8388609.0f, 0.0f, 2.0f, 1.0f, 8388609.0f, 0.0f, 2.0f, 1.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.X << " " << c.Y << " " << c.XL << " " << c.YL);
		float x = c.X, y = c.Y, xl = c.XL, yl = c.YL;
		SnapTileToPixels(x, y, xl, yl);
		EXPECT_EQ(x, c.SnappedX);
		EXPECT_EQ(y, c.SnappedY);
		EXPECT_EQ(xl, c.SnappedXL);
		EXPECT_EQ(yl, c.SnappedYL);
	}
}
