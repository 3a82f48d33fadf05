#include "Engine.h"
#include "GameWindow.h"
#include "HeadlessGameWindow.h"
#include "Native/NCanvas.h"
#include "Native/NScriptedTexture.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "Support/ErrorText.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "Support/ProbeRun.h"
#include "Support/RecordingRenderDevice.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UCanvas.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
	struct DpiWindow : GameWindow
	{
		double Scale = 1.0;
		double GetDpiScale() const override { return Scale; }
	};

	// The engine of the mini game with a recording device under its renderer, its script canvas and a
	// font whose letters are 10 x 10 texels and whose space is 10 x 5, all on one 64 x 16 page.
	struct CanvasFixture
	{
		CanvasFixture()
		{
			engine.SetRender(std::make_unique<RenderSubsystem>(&Device));
			Canvas = engine.Objects.Canvas;
			Page = New<UTexture>("Texture", "Page");
			TextureMip mip;
			mip.USize = 64;
			mip.VSize = 16;
			mip.Data.resize(64 * 16);
			Page->Mips.push_back(mip);
			Font = New<UFont>("Font", "Ten");
			FontPage page;
			page.Texture = Page;
			page.Characters.resize(128);
			for (int c = 'A'; c <= 'Z'; c++)
				page.Characters[c] = { (c - 'A') % 6 * 10, 0, 10, 10 };
			page.Characters[' '] = { 60, 0, 10, 5 };
			page.Characters['_'] = { 0, 10, 4, 2 };
			Font->Pages.push_back(page);
			Canvas->Font() = Font;
			Canvas->Style() = 1;
			Canvas->ClipX() = 640;
			Canvas->ClipY() = 480;
			Canvas->DrawColor() = Color(255, 255, 255, 255);
		}

		template<typename T>
		T* New(const std::string& className, const std::string& name)
		{
			Package* package = engine.Packages()->GetPackage(NameString("Engine"));
			UClass* cls = UObject::Cast<UClass>(package->GetUObject(NameString("Class"), NameString(className)));
			return UObject::Cast<T>(package->NewObject(NameString(name), cls, ObjectFlags::NoFlags, true));
		}

		// The recorded tiles, and then none.
		std::vector<std::string> TakeCalls()
		{
			std::vector<std::string> calls = Device.Calls;
			Device.Calls.clear();
			return calls;
		}

		HomeScope Home;
		MiniGame Game;
		Engine engine{ Game.Info };
		RecordingRenderDevice Device;
		UCanvas* Canvas = nullptr;
		UTexture* Page = nullptr;
		UFont* Font = nullptr;
	};

	bool StartsWith(const std::string& text, const std::string& prefix)
	{
		return text.compare(0, prefix.size(), prefix) == 0;
	}
}

// The registrations by game and build, as the probe lists them.
TEST(CanvasNatives, RegistrationFollowsTheGameAndBuild)
{
	struct Case
	{
		std::vector<std::string> Options;
		std::vector<std::string> Present;
		std::vector<std::string> Absent;
	};
	const Case cases[] = {
		{ { "--game", "Unreal", "--engine", "219", "--build", "224" }, { "Canvas.StrLen 467 5 self", "Canvas.TextSize 470 3 self" },
			{ "Canvas.DrawActor", "Canvas.StrLen 464", "Canvas.Draw2DLine" } },
		{ { "--game", "Unreal", "--engine", "220", "--build", "224" }, { "Canvas.DrawActor 467 3 self", "Canvas.StrLen 464 3 self" },
			{ "Canvas.StrLen 467" } },
		{ { "--game", "ut-bin-x86", "--engine", "469", "--build", "469", "--sub", "3" },
			{ "Canvas.CreateFont 0 9 static", "Canvas.GetDesktopDPI 0 1 self" }, {} },
		{ { "--game", "ut-bin-amd64", "--engine", "469", "--build", "469", "--sub", "3" },
			{ "Canvas.CreateFont 0 9 static", "Canvas.GetDesktopDPI 0 1 self" }, {} },
		{ { "--game", "ut-amd64", "--engine", "469", "--build", "469", "--sub", "3" },
			{ "Canvas.CreateFont 0 9 static", "Canvas.GetDesktopDPI 0 1 self" }, {} },
		{ { "--game", "ut-bin-x86", "--engine", "436", "--build", "436" }, {}, { "Canvas.CreateFont", "Canvas.GetDesktopDPI" } },
		{ { "--game", "Unreal", "--engine", "227", "--build", "227", "--sub", "11" },
			{ "Canvas.SetTile3DOffset 1758 6 self", "Canvas.DrawRotatedTile 1747 13 static", "Canvas.GetCameraCoords 1757 1 self",
				"Canvas.Reset 0 1 static" }, {} },
		{ { "--game", "Unreal", "--engine", "227", "--build", "227", "--sub", "10" }, { "Canvas.SetTile3DOffset 1758 5 self" }, {} },
		{ { "--game", "unreal", "--engine", "227", "--build", "227" }, {}, { "Canvas.Draw2DLine" } },
	};
	for (const Case& c : cases)
	{
		std::vector<std::string> args = { "native-registry" };
		args.insert(args.end(), c.Options.begin(), c.Options.end());
		args.insert(args.end(), { "--class", "Canvas,ScriptedTexture" });
		SCOPED_TRACE(c.Options[1] + " " + c.Options[3] + " " + c.Options[5]);
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		std::vector<std::string> lines = OutputLines(result.Out);
		for (const std::string& line : c.Present)
			EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << result.Out;
		for (const std::string& prefix : c.Absent)
			EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const std::string& l) { return StartsWith(l, prefix); })) << prefix;
		// The always-registered part and its order.
		std::vector<std::string> order;
		for (const std::string& line : lines)
		{
			for (const char* name : { "Canvas.DrawClippedActor 471", "Canvas.DrawPortal 480", "Canvas.DrawText 465", "Canvas.DrawTextClipped 469",
				     "Canvas.DrawTile 466", "Canvas.DrawTileClipped 468", "ScriptedTexture.DrawColoredText 474", "ScriptedTexture.DrawText 472",
				     "ScriptedTexture.DrawTile 473", "ScriptedTexture.ReplaceTexture 475", "ScriptedTexture.TextSize 476" })
				if (StartsWith(line, name))
					order.push_back(name);
		}
		EXPECT_EQ(order.size(), 11u);
		EXPECT_TRUE(std::is_sorted(order.begin(), order.begin() + 6, [&](const std::string& a, const std::string& b) {
			return std::find(lines.begin(), lines.end(), a) < std::find(lines.begin(), lines.end(), b);
		}));
	}
}

// DrawTileClipped moves the cursor to the clip edge at most, pulling it back when it started beyond;
// DrawTile always advances by the full size.
TEST(CanvasNatives, TileCursorTable)
{
	CanvasFixture f;
	struct Case
	{
		bool Clipped;
		float CurX, CurY, ClipX, ClipY, XL, YL, CurYL;
		float ExpectedCurX, ExpectedCurYL;
		bool Drawn; // with a Style other than 0
	};
	const Case cases[] = {
		{ true, 90, 0, 100, 100, 30, 10, 0, 102, 12, true },
		{ true, 120, 0, 100, 100, 10, 10, 0, 102, 12, false }, // wholly outside the clip
		{ true, 10, 95, 100, 100, 10, 10, 3, 22, 7, true },    // clipped at the bottom: 5 + SpaceY
		{ true, 10, 0, 100, 100, 0, 10, 3, 10, 3, false },     // an empty size changes nothing
		{ false, 90, 0, 100, 100, 30, 10, 0, 122, 12, true },
		{ false, 10, 0, 100, 100, 10, -1, 4, 10, 4, false },
	};
	for (int style : { 0, 1 })
	{
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::to_string(style) + " " + std::to_string(c.CurX) + " clipped " + std::to_string(c.Clipped));
			f.Canvas->Style() = uint8_t(style);
			f.Canvas->CurX() = c.CurX;
			f.Canvas->CurY() = c.CurY;
			f.Canvas->ClipX() = c.ClipX;
			f.Canvas->ClipY() = c.ClipY;
			f.Canvas->CurYL() = c.CurYL;
			f.Canvas->SpaceX() = 2;
			f.Canvas->SpaceY() = 2;
			if (c.Clipped)
				NCanvas::DrawTileClipped(f.Canvas, f.Page, c.XL, c.YL, 0, 0, 1, 1);
			else
				NCanvas::DrawTile(f.Canvas, f.Page, c.XL, c.YL, 0, 0, 1, 1);
			EXPECT_EQ(f.Canvas->CurX(), c.ExpectedCurX);
			EXPECT_EQ(f.Canvas->CurY(), c.CurY);
			EXPECT_EQ(f.Canvas->CurYL(), c.ExpectedCurYL);
			EXPECT_EQ(f.TakeCalls().size(), style != 0 && c.Drawn ? 1u : 0u);
		}
	}
}

// Tiles carry 0x100 and the Style's blending, plus NoSmooth with bNoSmooth and Masked for a masked
// texture; a clipped tile shrinks its texture region with the rectangle.
TEST(CanvasNatives, TileFlagsAndClipping)
{
	CanvasFixture f;
	f.Canvas->OrgX() = 5;
	f.Canvas->Style() = 3;
	f.Canvas->bNoSmooth() = true;
	NCanvas::DrawTile(f.Canvas, f.Page, 8, 4, 0, 0, 16, 8);
	std::vector<std::string> calls = f.TakeCalls();
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_TRUE(StartsWith(calls[0], "DrawTile 0x00000904 ")) << calls[0];
	EXPECT_NE(calls[0].find(" 5 0 8 4 uv 0 0 16 8"), std::string::npos) << calls[0];

	f.Canvas->Style() = 2;
	f.Canvas->bNoSmooth() = false;
	f.Canvas->CurX() = 90;
	f.Canvas->ClipX() = 100;
	f.Canvas->OrgX() = 0;
	NCanvas::DrawTileClipped(f.Canvas, f.Page, 20, 4, 0, 0, 40, 8);
	calls = f.TakeCalls();
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_TRUE(StartsWith(calls[0], "DrawTile 0x00000102 ")) << calls[0];
	EXPECT_NE(calls[0].find(" 90 0 10 4 uv 0 0 20 8"), std::string::npos) << calls[0];
}

// A one-line text with the new line moves CurY down by twice its height (the line, then the line
// break by CurYL); without it the cursor stays at the text's end. Style 0 only breaks the line.
TEST(CanvasNatives, DrawTextCursorAndStyleZero)
{
	CanvasFixture f;
	struct Case
	{
		uint8_t Style;
		std::optional<bool> NewLine;
		float CurX, CurY, CurYL;
		size_t Tiles;
	};
	const Case cases[] = {
		{ 1, std::nullopt, 0, 20, 0, 2 },
		{ 1, true, 0, 20, 0, 2 },
		{ 1, false, 20, 10, 10, 2 },
		{ 0, std::nullopt, 0, 7, 0, 0 }, // CurYL 7 from before
		{ 0, false, 33, 0, 7, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Style) + (c.NewLine ? (*c.NewLine ? " true" : " false") : " none"));
		f.Canvas->Style() = c.Style;
		f.Canvas->CurX() = c.Style == 0 ? 33 : 0;
		f.Canvas->CurY() = 0;
		f.Canvas->CurYL() = c.Style == 0 ? 7 : 0;
		NCanvas::DrawText(f.Canvas, "AB", c.NewLine);
		EXPECT_EQ(f.Canvas->CurX(), c.CurX);
		EXPECT_EQ(f.Canvas->CurY(), c.CurY);
		EXPECT_EQ(f.Canvas->CurYL(), c.CurYL);
		std::vector<std::string> calls = f.TakeCalls();
		EXPECT_EQ(calls.size(), c.Tiles);
		for (const std::string& call : calls)
			EXPECT_TRUE(StartsWith(call, "DrawTile 0x00000802 ")) << call;
	}

	// A first word wider than ClipX starts at the left edge and is drawn whole.
	f.Canvas->Style() = 1;
	f.Canvas->ClipX() = 25;
	f.Canvas->CurX() = 12;
	f.Canvas->CurY() = 0;
	f.Canvas->CurYL() = 0;
	NCanvas::DrawText(f.Canvas, "ABCD", false);
	std::vector<std::string> calls = f.TakeCalls();
	ASSERT_EQ(calls.size(), 4u);
	EXPECT_NE(calls[0].find(" 0 0 10 10 uv"), std::string::npos) << calls[0];
	EXPECT_EQ(f.Canvas->CurX(), 40);
}

// Wrapping at ClipX: a space that still fits ends the first line; one that overflows vanishes.
TEST(CanvasNatives, TextWrapsAtTheClipWidth)
{
	CanvasFixture f;
	struct Case
	{
		float ClipX;
		float XL, YL;
	};
	for (const Case& c : { Case{ 100, 70, 20 }, Case{ 65, 60, 20 }, Case{ 200, 130, 10 } })
	{
		SCOPED_TRACE(c.ClipX);
		float x = 0, y = 0, xl = 0, yl = 0;
		f.engine.Render()->DrawText(f.Font, x, y, xl, yl, vec4(1.0f, 1.0f, 1.0f, 1.0f), 0, 0, 0, 0, c.ClipX, 0, false, "AAAAAA BBBBBB", 0, false, true);
		EXPECT_EQ(xl, c.XL);
		EXPECT_EQ(yl, c.YL);
	}
	float x = 0, y = 0, xl = 0, yl = 0;
	f.engine.Render()->DrawText(f.Font, x, y, xl, yl, vec4(1.0f, 1.0f, 1.0f, 1.0f), 0, 0, 0, 0, 100, 0, false, "AB\n\n", 0, false, true);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 10); // the empty line between the newlines adds nothing
	EXPECT_EQ(yl, 10);

	// StrLen measures the same layout without drawing or moving the cursor; Style 0 measures nothing.
	f.Canvas->ClipX() = 100;
	float w = -1, h = -1;
	NCanvas::StrLen(f.Canvas, "AAAAAA BBBBBB", w, h);
	EXPECT_EQ(w, 70);
	EXPECT_EQ(h, 20);
	EXPECT_TRUE(f.TakeCalls().empty());
	f.Canvas->Style() = 0;
	NCanvas::StrLen(f.Canvas, "AAAAAA", w, h);
	EXPECT_EQ(w, 0);
	NCanvas::TextSize(f.Canvas, "A B", w, h); // no wrapping, no spacing, whatever the Style
	EXPECT_EQ(w, 30);
	EXPECT_EQ(h, 10);
}

// The old StrLen measures count characters from start, rounded; a start outside the text is an error.
TEST(CanvasNatives, OldStrLenCountAndStart)
{
	CanvasFixture f;
	f.Canvas->SpaceX() = 0.5f;
	struct Case
	{
		int32_t Count, Start;
		int32_t Width;
	};
	for (const Case& c : { Case{ 100, 0, 53 }, Case{ -1, 2, 32 }, Case{ 1, 0, 11 }, Case{ 2, 5, 0 } })
	{
		SCOPED_TRACE(std::to_string(c.Count) + " from " + std::to_string(c.Start));
		int32_t w = -1, h = -1;
		NCanvas::StrLen_219(f.Canvas, "ABCDE", c.Count, c.Start, w, h);
		EXPECT_EQ(w, c.Width); // 10.5 per letter
	}
	int32_t w = 0, h = 0;
	for (int32_t start : { 6, -1 })
		EXPECT_EQ(FirstErrorLine([&] { NCanvas::StrLen_219(f.Canvas, "ABCDE", 1, start, w, h); }), "String index out of range in Canvas.StrLen");
}

TEST(CanvasNatives, ClippedTextAndHotKeys)
{
	CanvasFixture f;
	f.Canvas->ClipX() = 35;
	NCanvas::DrawTextClipped(f.Canvas, "A&BCD", true);
	std::vector<std::string> calls = f.TakeCalls();
	// A, B (the hot key) with the underscore under it, then C; D would pass ClipX 35.
	ASSERT_EQ(calls.size(), 4u);
	EXPECT_TRUE(StartsWith(calls[0], "DrawTile 0x10000802 ")) << calls[0];
	EXPECT_TRUE(StartsWith(calls[1], "DrawTile 0x00000802 ")) << calls[1];
	EXPECT_NE(calls[2].find(" 13 0 4 2 uv 0 10 4 2"), std::string::npos) << calls[2];
	EXPECT_TRUE(StartsWith(calls[3], "DrawTile 0x10000802 ")) << calls[3];
	EXPECT_EQ(f.Canvas->CurX(), 0);
}

// No font: the text natives draw nothing and measure 0 by 0 (logged once); no actor: nothing is drawn.
TEST(CanvasNatives, MissingFontAndActor)
{
	CanvasFixture f;
	f.Canvas->Font() = nullptr;
	f.Canvas->CurYL() = 4;
	NCanvas::DrawText(f.Canvas, "AB", std::nullopt);
	EXPECT_EQ(f.Canvas->CurY(), 4); // the line break still happens
	NCanvas::DrawTextClipped(f.Canvas, "AB", std::nullopt);
	float w = -1, h = -1;
	NCanvas::TextSize(f.Canvas, "AB", w, h);
	EXPECT_EQ(w, 0);
	EXPECT_EQ(h, 0);
	NCanvas::StrLen(f.Canvas, "AB", w, h);
	EXPECT_EQ(w, 0);
	NCanvas::DrawActor(f.Canvas, nullptr, false, std::nullopt);
	NCanvas::DrawClippedActor(f.Canvas, nullptr, false, 10, 10, 0, 0, true);
	EXPECT_TRUE(f.TakeCalls().empty());
	size_t lines = 0;
	for (const LogMessageLine& line : Logger::Get().Lines)
		lines += line.Text.find("without a font") != std::string::npos;
	EXPECT_EQ(lines, 1u);
}

TEST(CanvasNatives, DesktopDpiAndCameraCoords)
{
	CanvasFixture f;
	int32_t dpi = 0;
	NCanvas::GetDesktopDPI(f.Canvas, dpi);
	EXPECT_EQ(dpi, 96); // no window
	auto window = std::make_unique<DpiWindow>();
	DpiWindow* scale = window.get();
	f.engine.SetWindow(std::move(window));
	for (auto [factor, expected] : { std::pair{ 1.3, 124 }, std::pair{ 2.0, 192 }, std::pair{ 1.25, 120 } })
	{
		scale->Scale = factor;
		NCanvas::GetDesktopDPI(f.Canvas, dpi);
		EXPECT_EQ(dpi, expected) << factor;
	}
	f.engine.SetWindow(nullptr);

	// A quarter turn of yaw (the high bits ignored) turns X to +Y; the origin is the camera's.
	f.engine.Camera.CameraLocation = vec3(1, 2, 3);
	f.engine.Camera.CameraRotation = Rotator(0, 16384 + 65536 * 3, 0);
	Coords coords;
	NCanvas::GetCameraCoords(f.Canvas, coords);
	EXPECT_EQ(coords.Origin, vec3(1, 2, 3));
	EXPECT_NEAR(coords.XAxis.x, 0.0f, 1e-4f);
	EXPECT_NEAR(coords.XAxis.y, 1.0f, 1e-4f);
	EXPECT_NEAR(coords.YAxis.x, -1.0f, 1e-4f);
	EXPECT_NEAR(coords.ZAxis.z, 1.0f, 1e-4f);
}

// A 16 x 16 scripted texture and a two-glyph font through the natives.
TEST(ScriptedTextureNatives, DrawAndMeasureThroughTheNatives)
{
	CanvasFixture f;
	UScriptedTexture* texture = f.New<UScriptedTexture>("ScriptedTexture", "Screen");
	TextureMip picture;
	picture.USize = picture.VSize = 16;
	picture.Data.resize(256);
	texture->Mips.push_back(picture);
	UTexture* page = f.New<UTexture>("Texture", "TwoPage");
	TextureMip glyphs;
	glyphs.USize = 8;
	glyphs.VSize = 4;
	glyphs.Data.resize(32);
	for (int i = 0; i < 32; i++)
		glyphs.Data[i] = i % 8 < 3 ? 4 : (i % 8 < 7 ? 6 : 0);
	page->Mips.push_back(glyphs);
	UFont* font = f.New<UFont>("Font", "Two");
	FontPage fontPage;
	fontPage.Texture = page;
	fontPage.Characters.resize(128);
	fontPage.Characters['A'] = { 0, 0, 3, 4 };
	fontPage.Characters['B'] = { 3, 0, 4, 4 };
	font->Pages.push_back(fontPage);

	NScriptedTexture::DrawText(texture, 10, 2, "ab", font); // lower case falls back to upper
	EXPECT_EQ(texture->Mips[0].Data[10 + 2 * 16], 4);
	EXPECT_EQ(texture->Mips[0].Data[13 + 2 * 16], 6);
	EXPECT_EQ(texture->Mips[0].Data[9 + 2 * 16], 0);
	float w = -1, h = -1;
	NScriptedTexture::TextSize(texture, "AB", w, h, font);
	EXPECT_EQ(w, 7);
	EXPECT_EQ(h, 4);
	w = h = -1;
	NScriptedTexture::TextSize(texture, "AB", w, h, nullptr);
	EXPECT_EQ(w, -1);

	// Coloured text needs the texture's palette; the tile copy leaves pixels whose texel lies outside the source.
	NScriptedTexture::DrawColoredText(texture, 0, 8, "A", font, Color(0, 255, 0, 0));
	EXPECT_EQ(texture->Mips[0].Data[0 + 8 * 16], 0);
	UPalette* palette = f.New<UPalette>("Palette", "Pal");
	palette->Colors = { Color(0, 0, 0, 0), Color(0, 250, 0, 0), Color(0, 255, 0, 0), Color(0, 255, 0, 0) };
	texture->Palette() = palette;
	NScriptedTexture::DrawColoredText(texture, 0, 8, "A", font, Color(0, 255, 0, 0));
	EXPECT_EQ(texture->Mips[0].Data[0 + 8 * 16], 2);
	std::fill(texture->Mips[0].Data.begin(), texture->Mips[0].Data.end(), uint8_t(9));
	NScriptedTexture::DrawTile(texture, 0, 0, 16, 16, 4, 0, 16, 16, page, false);
	EXPECT_EQ(texture->Mips[0].Data[0], 6);  // texel (4, 0)
	EXPECT_EQ(texture->Mips[0].Data[4], 9);  // texel (8, 0): outside the 8-wide page
	EXPECT_EQ(texture->Mips[0].Data[4 * 16], 9);

	// A None texture does nothing; another class is refused with the cast error.
	NScriptedTexture::DrawText(nullptr, 0, 0, "A", font);
	NScriptedTexture::ReplaceTexture(texture, page);
	EXPECT_EQ(FirstErrorLine([&] { NScriptedTexture::DrawText(page, 0, 0, "A", font); }),
		"Could not cast object TwoPage (class Texture) to ScriptedTexture");
}

// The probe's call of the native on a canvas of the mini game, a new one and the engine's own over a
// loaded map: the cursor stops at the clip edge.
TEST(CanvasNatives, ProbeCallsDrawTileClipped)
{
	MiniGameOptions options;
	options.Maps = true;
	MiniGame game(options);
	const std::vector<std::string> selves[] = { { "--self", "Engine.Canvas" }, { "--map", "Floor", "--self", "canvas" } };
	for (const std::vector<std::string>& self : selves)
	{
		SCOPED_TRACE(self.back());
		std::vector<std::string> args = { "native-call", game.Root.string(), "--game", game.Info.GameName, "--engine",
			std::to_string(game.Info.EngineVersion), "--build", std::to_string(game.Info.BuildVersion) };
		args.insert(args.end(), self.begin(), self.end());
		args.insert(args.end(), { "--set", "CurX=90", "--set", "ClipX=100", "--set", "SpaceX=2", "--print", "CurX", "Canvas.DrawTileClipped",
			"obj:Engine.DefaultTexture", "float:30", "float:10", "float:0", "float:0", "float:1", "float:1" });
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		std::vector<std::string> lines = OutputLines(result.Out);
		EXPECT_NE(std::find(lines.begin(), lines.end(), "self CurX 102"), lines.end()) << result.Out;
		EXPECT_NE(std::find(lines.begin(), lines.end(), "arg 0 obj DefaultTexture"), lines.end()) << result.Out;
	}
}

// An actor is drawn in a view of its own rectangle (times the UI scale) with the camera's field of view,
// and the canvas frame is put back; the actor is left hidden.
TEST(CanvasNatives, ClippedActorGetsAFrameOfItsOwn)
{
	CanvasFixture f;
	UActor* actor = f.New<UActor>("Actor", "Shown");
	f.engine.Render()->Canvas.UIScale = 2;
	f.engine.Camera.CameraFovAngle = 75;
	NCanvas::DrawClippedActor(f.Canvas, actor, false, 100, 50, 10, 20, true);
	std::vector<std::string> calls = f.TakeCalls();
	ASSERT_EQ(calls.size(), 3u);
	EXPECT_EQ(calls[0], "SetSceneFrame 20 40 200 100 200 100 100 50 fov 75");
	EXPECT_EQ(calls[1], "ClearDepth");
	EXPECT_EQ(calls[2], "SetSceneFrame 0 0 0 0 0 0 0 0 fov 90");
	EXPECT_TRUE(actor->bHidden());

	actor->bHidden() = false;
	NCanvas::DrawActor(f.Canvas, actor, false, std::nullopt);
	calls = f.TakeCalls();
	ASSERT_EQ(calls.size(), 2u); // the last scene's frame, then the canvas frame; no depth clear
	EXPECT_TRUE(actor->bHidden());
}

namespace
{
	// A headless game window that draws on a recording device.
	struct RecordingGameWindow : HeadlessGameWindow
	{
		RecordingGameWindow(GameWindowHost* host, RecordingRenderDevice* device) : HeadlessGameWindow(host), Recorder(device) {}
		RenderDevice* GetRenderDevice() override { return Recorder; }
		RecordingRenderDevice* Recorder;
	};

	struct WindowFactoryScope
	{
		explicit WindowFactoryScope(RecordingRenderDevice* device)
		{
			GameWindow::WindowFactory = [device](GameWindowHost* host) { return std::make_unique<RecordingGameWindow>(host, device); };
		}
		~WindowFactoryScope() { GameWindow::WindowFactory = nullptr; }
	};

	std::string CacheText(const void* texture)
	{
		char text[40];
		std::snprintf(text, sizeof(text), "cache 0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(texture)));
		return text;
	}
}

// Each game frame hands the engine's canvas to the player's PostRender; the HUD the player spawned then
// draws its icon and its text line through the Canvas natives, on the canvas frame, before the frame ends.
TEST(CanvasNatives, HudDrawsInTheGameFrame)
{
	HomeScope home;
	MiniGameOptions options;
	options.Maps = true;
	MiniGame game(options);
	GameLaunchInfo info = game.Info;
	info.StartUrl = "Floor?HUD=MiniGame.MiniHUD";
	RecordingRenderDevice device;
	WindowFactoryScope factory(&device);
	Engine engine(info);
	MiniGameEvents events;
	engine.Hooks.FrameObserver = [&](const FrameReport& report) {
		if (report.Frame >= 2)
			engine.Session.QuitRequested = true;
	};
	engine.Run();

	Package* hudPackage = engine.Packages()->GetPackage(NameString("MiniHUD"));
	UObject* icon = hudPackage->GetUObject(NameString("Texture"), NameString("HUDIcon"));
	UObject* page = hudPackage->GetUObject(NameString("Texture"), NameString("HUDFontPage"));
	std::vector<std::string> frame;
	std::vector<std::vector<std::string>> frames;
	for (const std::string& call : device.Calls)
	{
		if (StartsWith(call, "Lock "))
			frame.clear();
		frame.push_back(call);
		if (StartsWith(call, "Unlock"))
			frames.push_back(frame);
	}
	ASSERT_EQ(frames.size(), 2u);
	for (const std::vector<std::string>& calls : frames)
	{
		std::vector<std::string> tiles;
		for (const std::string& call : calls)
		{
			if (StartsWith(call, "DrawTile "))
				tiles.push_back(call);
		}
		// The icon, then one glyph per character from (56, 28), each advancing by its 8 texels: "H" is the
		// page's third cell, the space its last.
		ASSERT_EQ(tiles.size(), 11u);
		EXPECT_TRUE(StartsWith(tiles[0], "DrawTile 0x00000100 " + CacheText(icon) + " 16 16 32 32 uv 0 0 16 16 z 1 color 1 1 1 1")) << tiles[0];
		EXPECT_TRUE(StartsWith(tiles[1], "DrawTile 0x00000802 " + CacheText(page) + " 56 28 8 8 uv 16 0 8 8")) << tiles[1];
		EXPECT_TRUE(StartsWith(tiles[7], "DrawTile 0x00000802 " + CacheText(page) + " 104 28 8 8 uv 56 0 8 8")) << tiles[7];
		// The HUD draws over the scene.
		auto lastSurface = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) { return StartsWith(c, "DrawComplexSurface"); });
		ASSERT_NE(lastSurface, calls.rend());
		EXPECT_GT(std::find(calls.begin(), calls.end(), tiles[0]) - calls.begin(), calls.rend() - lastSurface - 1);
	}
	// One HUD for the player, spawned at the first frame.
	UObject* hud = engine.Objects.Viewport->Actor()->Value<UObject*>(PropOffsets_PlayerPawn.myHUD);
	ASSERT_NE(hud, nullptr);
	EXPECT_EQ(hud->GetClassName().ToString(), "MiniHUD");
	size_t huds = std::count_if(engine.Maps.CurrentLevel.Level->Actors.begin(), engine.Maps.CurrentLevel.Level->Actors.end(),
		[](UActor* a) { return a && a->IsA(NameString("MiniHUD")); });
	EXPECT_EQ(huds, 1u);
}
