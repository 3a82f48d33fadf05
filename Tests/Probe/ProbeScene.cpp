/*
 * Four probe commands run parts of the renderer without a window and print what came out as plain
 * text. The span buffer command drives a SpanBuffer directly from a script file, while the other
 * three build a SceneWorld, draw it through a RenderSubsystem onto a SceneRecordingDevice and
 * print what that device recorded. Arguments are checked before anything is built, and a bad one
 * goes to ProbeUsageError, which the code after each check counts on not to return. The commands
 * that depend on the game and engine version change the process-wide GameLaunchInfo before they
 * build their level. GetSceneProbeCommands at the end ties each command name to its usage text and
 * function.
 */
#include "Probe.h"

#include "Utils/GameLaunchInfo.h"
#include "Render/RenderSubsystem.h"
#include "Render/SpanBuffer.h"
#include "Support/NumberText.h"
#include "Support/SceneFixtures.h"
#include "Support/SceneRecordingDevice.h"
#include "Support/SceneWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/World/UCanvas.h"
#include "UObject/World/UConsole.h"
#include "UObject/Resources/UFont.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Level/UModel.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	const char* const SpanBufferUsage =
		"SCRIPT\n"
		"      runs span buffer lines on a buffer reset without windows: 'reset [ROW X0 X1 ...]' (window pieces),\n"
		"      'cover ROW X0 X1' and 'test ROW X0 X1' (print true or false), 'spans ROW' (one 'ROW START END' per span).";

	// The range is checked on the 64-bit value before it is narrowed, so 4294967296 is refused
	// instead of wrapping to row 0. Callers can therefore use the result as a row index without
	// another check.
	int ProbeRow(const std::string& text)
	{
		long long row = ParseIntegerText(text);
		if (row < 0 || row >= SpanBuffer::Height)
			ProbeUsageError("row outside 0.." + std::to_string(SpanBuffer::Height - 1) + ": " + text);
		return int(row);
	}

	// As with rows, the check comes before the cast: 40000 is refused here, where a bare cast to
	// int16_t would turn it into -25536. Negative columns within the range are let through, so a
	// script can use spans that begin left of column 0.
	int16_t ProbeColumn(const std::string& text)
	{
		long long x = ParseIntegerText(text);
		if (x < -32768 || x > 32767)
			ProbeUsageError("column outside the 16-bit range: " + text);
		return int16_t(x);
	}

	int SpanBufferCommand(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError(std::string("usage: span-buffer ") + SpanBufferUsage);
		std::ifstream file(args[0]);
		if (!file)
			ProbeUsageError("cannot read " + args[0]);
		SpanBuffer buffer;
		const vec4 everywhere(0.0f, 0.0f, 0.0f, 1.0f);
		// The buffer is reset before the first line is read, so a script may begin with 'cover',
		// 'test' or 'spans' and needs no 'reset' of its own.
		buffer.Reset(mat4::identity(), {}, everywhere);
		std::string line;
		while (std::getline(file, line))
		{
			std::istringstream words(line);
			std::vector<std::string> w;
			for (std::string word; words >> word;)
				w.push_back(word);
			// The empty test has to come first, because w[0][0] needs at least one word. Lines
			// whose first word begins with '#' are comments.
			if (w.empty() || w[0][0] == '#')
				continue;
			if (w[0] == "reset")
			{
				// The words after 'reset' must come in threes, which also keeps w[i + 2] inside
				// the vector in the loop below. For example 'reset 4 10 20 5 0 64' has six and
				// makes two pieces, one for row 4 and one for row 5. A bare 'reset' has none,
				// passes the check and resets with no pieces, as at the start.
				if ((w.size() - 1) % 3 != 0)
					ProbeUsageError("reset takes pieces of ROW X0 X1: " + line);
				Array<SpanPiece> pieces;
				for (size_t i = 1; i < w.size(); i += 3)
					pieces.push_back({ ProbeRow(w[i]), ProbeColumn(w[i + 1]), ProbeColumn(w[i + 2]) });
				buffer.Reset(mat4::identity(), pieces, everywhere);
			}
			else if ((w[0] == "cover" || w[0] == "test") && w.size() == 4)
			{
				// Both words go through the same InsertSpan call and differ only in its last
				// argument, true for 'cover' and false for 'test'. A 'test' line thus gets its
				// answer from the same code as a 'cover' line with the same numbers.
				bool result = buffer.InsertSpan(ProbeRow(w[1]), ProbeColumn(w[2]), ProbeColumn(w[3]), w[0] == "cover");
				std::cout << (result ? "true" : "false") << "\n";
			}
			else if (w[0] == "spans" && w.size() == 2)
			{
				int row = ProbeRow(w[1]);
				for (const Span& span : buffer.GetRow(row))
					std::cout << row << " " << span.Start << " " << span.End << "\n";
			}
			else
				ProbeUsageError("unknown span buffer line: " + line);
		}
		return 0;
	}
}

namespace
{
	// A font without pages gives null instead of reading past an empty array. Only the first page
	// is looked at, so the fonts used here must keep their glyphs on it for the device to know
	// them.
	UTexture* PageOf(UFont* font)
	{
		return font->Pages.empty() ? nullptr : font->Pages[0].Texture;
	}

	const char* const RenderFrameUsage =
		"box|two-rooms|actor-room|mirror-room|warp-room|showroom [--size W H] [--camera X Y Z PITCH YAW ROLL] [--engine V] [--game NAME] [--stat render] [--no-draw-world]\n"
		"      draws one game frame of the fixture level on the recording device and prints its calls; glyph runs of the\n"
		"      statistics font print as 'text X Y \"...\"', surfaces with the centre of their polygon.";

	// The list is asked for at each call, so a fixture added to SceneFixtures is accepted here
	// with no change. The names box and two-rooms are compared separately by the command, because
	// SceneWorld's own builders make those levels.
	bool IsSceneFixture(const std::string& name)
	{
		std::vector<std::string> names = SceneFixtures::Names();
		return std::find(names.begin(), names.end(), name) != names.end();
	}

	int RenderFrameCommand(const std::vector<std::string>& args)
	{
		if (args.empty() || (args[0] != "box" && args[0] != "two-rooms" && !IsSceneFixture(args[0])))
			ProbeUsageError(std::string("usage: render-frame ") + RenderFrameUsage);
		// The defaults and options are applied to a local copy, which becomes the running game
		// only through SetRunning, once the whole command line has been accepted.
		GameLaunchInfo game = GameLaunchInfo::Running();
		game.GameName = "UnrealTournament";
		game.EngineVersion = 436;
		int width = 1024, height = 768;
		vec3 camera = args[0] == "box" ? vec3(100, 256, 128) : vec3(500, 256, 128);
		Rotator rotation;
		bool statRender = false, noDrawWorld = false, cameraGiven = false;
		for (size_t i = 1; i < args.size(); i++)
		{
			const std::string& word = args[i];
			// The lambda holds i by reference, so that ProbeOptionValue can move the loop's own
			// index past the value it hands out. Options with several values rely on this: each
			// value() stands in its own statement, which fixes the order in which the words are
			// read.
			auto value = [&]() -> const std::string& { return ProbeOptionValue(args, i); };
			if (word == "--size")
			{
				width = int(ParseIntegerText(value()));
				height = int(ParseIntegerText(value()));
				if (width < 0 || height < 0 || width > 16384 || height > 16384)
					ProbeUsageError("size outside 0..16384");
			}
			else if (word == "--camera")
			{
				camera.x = ParseFloatText(value());
				camera.y = ParseFloatText(value());
				camera.z = ParseFloatText(value());
				rotation.Pitch = int32_t(ParseIntegerText(value()));
				rotation.Yaw = int32_t(ParseIntegerText(value()));
				rotation.Roll = int32_t(ParseIntegerText(value()));
				cameraGiven = true;
			}
			else if (word == "--engine")
				game.EngineVersion = int32_t(ParseIntegerText(value()));
			else if (word == "--game")
				game.GameName = value();
			else if (word == "--stat")
			{
				if (value() != "render")
					ProbeUsageError("--stat takes render");
				statRender = true;
			}
			else if (word == "--no-draw-world")
				noDrawWorld = true;
			else
				ProbeUsageError("unknown option: " + word);
		}

		SceneWorld world;
		// This has to stand before the level is built and drawn, so that both run under the game
		// name and engine version chosen on the command line.
		GameLaunchInfo::SetRunning(game);
		if (IsSceneFixture(args[0]))
			SceneFixtures::Build(world, args[0]);
		else
		{
			// The box room's faces carry light maps, so that its frame shows them passed with the surfaces.
			BspBuilder level = args[0] == "box" ? SceneWorld::BoxRoom() : SceneWorld::TwoRooms();
			if (args[0] == "box")
				level.LitSurfaces = 6;
			world.Build(level);
		}
		world.Viewport->SizeX = width;
		world.Viewport->SizeY = height;
		// A named fixture keeps the camera that its Build left in the world unless --camera is
		// given. The box and two-rooms levels get the default chosen at the top, so --camera is
		// optional for them too.
		if (cameraGiven || !IsSceneFixture(args[0]))
		{
			world.CameraLocation = camera;
			world.CameraRotation = rotation;
		}
		UFont* font = world.MakeFixedFont(8, 16);
		world.Canvas->SmallFont() = font;
		world.Console->bNoDrawWorld() = noDrawWorld;

		SceneRecordingDevice device;
		device.GlyphPage = PageOf(font);
		// This must equal the width passed to MakeFixedFont, since the device is told the glyph
		// size separately from the font.
		device.GlyphWidth = 8;
		// The subsystem gets pointers to the device and the world. Both are declared before it and
		// so are destroyed after it; keep that order.
		RenderSubsystem render(&device, &world);
		render.Display.ShowRenderStats = statRender;
		render.DrawGame(0.0f);
		// Glyphs are gathered into runs, so the last run has to be flushed before Calls is read,
		// or text at the very end of the frame could be missing from the output.
		device.FlushText();
		for (const std::string& line : device.Calls)
			std::cout << line << "\n";
		return 0;
	}

	const char* const RenderTextUsage =
		"--glyph W H --clip CLIPX [--center] [--space X Y] [--cr] TEXT\n"
		"      draws wrapped text at the origin with a fixed-width font and prints each line as 'line X Y \"...\"',\n"
		"      then 'XL n' and 'YL n'.";

	// The first word that is no option is the text and a second one is an error, so a text with
	// spaces must arrive as a single quoted argument.
	int RenderTextCommand(const std::vector<std::string>& args)
	{
		int glyphWidth = 0, glyphHeight = 0;
		float clipX = 0.0f, spaceX = 0.0f, spaceY = 0.0f;
		bool center = false, cr = false;
		std::string text;
		bool haveText = false;
		for (size_t i = 0; i < args.size(); i++)
		{
			const std::string& word = args[i];
			auto value = [&]() -> const std::string& { return ProbeOptionValue(args, i); };
			if (word == "--glyph")
			{
				glyphWidth = int(ParseIntegerText(value()));
				glyphHeight = int(ParseIntegerText(value()));
			}
			else if (word == "--clip")
				clipX = ParseFloatText(value());
			else if (word == "--space")
			{
				spaceX = ParseFloatText(value());
				spaceY = ParseFloatText(value());
			}
			else if (word == "--center")
				center = true;
			else if (word == "--cr")
				cr = true;
			else if (!haveText)
			{
				text = word;
				haveText = true;
			}
			else
				ProbeUsageError("unexpected argument: " + word);
		}
		// The glyph sizes start at 0, so a missing --glyph fails the same test as a size outside
		// 1..64. An empty string given as TEXT still counts as given, because haveText and not the
		// string is tested.
		if (!haveText || glyphWidth <= 0 || glyphHeight <= 0 || glyphWidth > 64 || glyphHeight > 64)
			ProbeUsageError(std::string("usage: render-text ") + RenderTextUsage);

		SceneWorld world;
		UFont* font = world.MakeFixedFont(glyphWidth, glyphHeight);
		SceneRecordingDevice device;
		device.GlyphPage = PageOf(font);
		device.GlyphWidth = glyphWidth;
		RenderSubsystem render(&device, &world);
		// The pen starts at the origin. The two extents go in as 0 and are printed after the call,
		// so the XL and YL lines show what DrawText stored in them.
		float curX = 0.0f, curY = 0.0f, xl = 0.0f, yl = 0.0f;
		render.DrawText(font, curX, curY, xl, yl, vec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, spaceX, spaceY, clipX, 100000.0f, cr, text,
			0, center, false);
		device.FlushText();
		for (const std::string& line : device.Calls)
		{
			if (line.rfind("text ", 0) == 0)
				std::cout << "line " << line.substr(5) << "\n";
		}
		std::cout << "XL " << FormatShortest(xl) << "\nYL " << FormatShortest(yl) << "\n";
		return 0;
	}
}

namespace
{
	const char* const MeshPoseUsage =
		"[--anim-frame F] [--fatness N] [--draw-scale S] [--engine V] [--game NAME] [--lod]\n"
		"      draws the fixture box mesh (two frames, sequence All; its recorded tween pose is the second frame) in the box\n"
		"      room and prints the three vertices of its first triangle: 'position X Y Z', 'uv U V', 'light R G B'.";

	// The mesh is drawn as part of a real scene and then found again among the recorded polygons
	// by its texture. The result is 0 when a triangle was printed and 1 when none of the mesh was
	// drawn, for instance because it ended up out of view.
	int MeshPoseCommand(const std::vector<std::string>& args)
	{
		GameLaunchInfo game = GameLaunchInfo::Running();
		game.GameName = "UnrealTournament";
		game.EngineVersion = 436;
		float animFrame = 0.0f, drawScale = 1.0f;
		int fatness = 128;
		bool lod = false;
		for (size_t i = 0; i < args.size(); i++)
		{
			const std::string& word = args[i];
			auto value = [&]() -> const std::string& { return ProbeOptionValue(args, i); };
			if (word == "--anim-frame")
				animFrame = ParseFloatText(value());
			else if (word == "--fatness")
			{
				long long n = ParseIntegerText(value());
				// The actor stores this as a uint8_t, so the range is checked on the wide value
				// first; 256 would otherwise become 0.
				if (n < 0 || n > 255)
					ProbeUsageError("fatness outside 0..255");
				fatness = int(n);
			}
			else if (word == "--draw-scale")
				drawScale = ParseFloatText(value());
			else if (word == "--engine")
				game.EngineVersion = int32_t(ParseIntegerText(value()));
			else if (word == "--game")
				game.GameName = value();
			else if (word == "--lod")
				lod = true;
			else
				ProbeUsageError(std::string("usage: mesh-pose ") + MeshPoseUsage);
		}
		GameLaunchInfo::SetRunning(game);
		SceneWorld world;
		world.Build(SceneWorld::BoxRoom());
		// The camera shares the actor's Y and Z and stands 400 units from it along X (500 - 100).
		// Moving either one changes which triangle comes first and how it is lit or projected.
		world.CameraLocation = vec3(100, 256, 128);
		UTexture* texture = SceneFixtures::Texture("PoseTexture", 64, 0xFFFFFFFF, 0xFF000000);
		UActor* actor = SceneFixtures::Place(world, "Actor", "PosedMesh", vec3(500, 256, 128));
		actor->DrawType() = 2;
		UMesh* mesh = lod ? SceneFixtures::LodBoxMesh("PoseLodBox", texture) : SceneFixtures::BoxMesh("PoseBox", texture);
		actor->Mesh() = mesh;
		actor->AnimSequence() = NameString("All");
		actor->AnimFrame() = animFrame;
		actor->Fatness() = uint8_t(fatness);
		actor->DrawScale() = drawScale;
		// The pose a tween starts from: the second frame, wholly.
		actor->AnimFrames[0] = { mesh->FrameVertexCount, mesh->FrameVertexCount, 0.0f };

		SceneRecordingDevice device;
		RenderSubsystem render(&device, &world);
		render.DrawScene();
		for (const SceneRecordingDevice::PolygonCall& polygon : device.Polygons)
		{
			// The room's walls may be recorded too, so polygons are told apart by the texture made
			// for this mesh alone. The return after the first match keeps the output to one
			// triangle.
			if (polygon.Texture != texture)
				continue;
			for (const GouraudVertex& v : polygon.Vertices)
			{
				std::cout << "position " << FormatShortest(v.Point.x) << " " << FormatShortest(v.Point.y) << " " << FormatShortest(v.Point.z) << "\n";
				std::cout << "uv " << FormatShortest(v.U) << " " << FormatShortest(v.V) << "\n";
				std::cout << "light " << FormatShortest(v.Light.x) << " " << FormatShortest(v.Light.y) << " " << FormatShortest(v.Light.z) << "\n";
			}
			return 0;
		}
		std::cout << "no triangle drawn\n";
		return 1;
	}
}

// The usage errors above spell out the command names again, so a name changed here has to be
// changed there as well.
ProbeCommands GetSceneProbeCommands()
{
	return {
		{ "mesh-pose", MeshPoseUsage, MeshPoseCommand },
		{ "span-buffer", SpanBufferUsage, SpanBufferCommand },
		{ "render-frame", RenderFrameUsage, RenderFrameCommand },
		{ "render-text", RenderTextUsage, RenderTextCommand },
	};
}
