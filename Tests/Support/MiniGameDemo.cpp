#include "Support/MiniGameDemo.h"

#include "Support/BspBuilder.h"
#include "Support/BytecodeAssembler.h"
#include "Support/MeshBodyWriter.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/GC.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

namespace
{
	constexpr int SpawnNative = 278, MultiplyFloat = 171, AddInt = 146, AddFloat = 174, GreaterFloat = 177;
	// The conversion tokens the lamp's colour takes.
	constexpr uint8_t ByteToFloat = 0x3C, FloatToByte = 0x43;
	constexpr uint32_t EventFunction = 0x800;

	const char* const LampSource = R"(class DemoLamp extends Light;

var int Frames;
var float Phase;
var byte HueA;
var byte HueB;
var float Spread;

// Every frame: count it, and let the swing go on by half the frame's time.
event Tick(float DeltaTime)
{
	local float Step;

	Step = DeltaTime * 0.5;
	Frames = Frames + 1;
	Swing(Step);
}

// The colour moves from the one hue to the other over a second of swinging (two seconds of game time);
// then the two hues swap, and it moves back.
function Swing(float Step)
{
	Phase = Phase + Step;
	if (Phase > 1.0)
		Turn();
	LightHue = HueA + Spread * Phase;
}

function Turn()
{
	Phase = 0.0;
	LightHue = HueB;
	HueB = HueA;
	HueA = LightHue;
	Spread = Spread * -1.0;
}

defaultproperties
{
	Role=ROLE_Authority
}
)";

	const char* const PlayerSource = R"(class DemoPlayer extends PlayerPawn;

var int Shots;

// The camera is the player's own eyes.
event PlayerCalcView(out actor ViewActor, out vector CameraLocation, out rotator CameraRotation)
{
	ViewActor = self;
}

// Console command: reads a lamp through a reference that is None, a script error on demand.
exec function DemoFail()
{
	local DemoLamp Lamp;

	Shots = Lamp.Frames;
}

defaultproperties
{
	Role=ROLE_Authority
	FovAngle=90
	DefaultFOV=90
	BaseEyeHeight=27
	EyeHeight=27
	CollisionRadius=17
	CollisionHeight=39
	Health=100
	FlashScale=(X=0.5,Y=0.5,Z=0.5)
}
)";

	const char* const GameSource = R"(class DemoGameInfo extends GameInfo;

// The player joins at the room's south end, looking north at the pillar.
event PlayerPawn Login(string Portal, string Options, out string Error, class<PlayerPawn> SpawnClass)
{
	return Spawn(class'DemoPlayer',,, vect(-256,-768,-216), rot(0,16384,0));
}

defaultproperties
{
	Role=ROLE_Authority
}
)";

	int32_t LineOf(const char* source, const std::string& text)
	{
		std::string all = source;
		size_t at = all.find(text);
		if (at == std::string::npos)
			throw std::logic_error("demo game: no line holds " + text);
		return 1 + int32_t(std::count(all.begin(), all.begin() + std::ptrdiff_t(at), '\n'));
	}

	MiniGameProperty Local(const std::string& kind, const std::string& name, uint32_t flags = 0, const std::string& of = {})
	{
		return { kind, name, of, 1, flags };
	}

	void VectorTag(TaggedPropertyWriter& tags, const std::string& name, const vec3& v)
	{
		ByteWriter out;
		out.Float(v.x);
		out.Float(v.y);
		out.Float(v.z);
		tags.Struct(name, "Vector", out.Bytes);
	}

	void RotatorTag(TaggedPropertyWriter& tags, const std::string& name, int32_t pitch, int32_t yaw, int32_t roll)
	{
		ByteWriter out;
		out.I32(pitch);
		out.I32(yaw);
		out.I32(roll);
		tags.Struct(name, "Rotator", out.Bytes);
	}

	// An actor of a demo map at a place, with more values when given, appended to the level's actors.
	int32_t PlaceActor(MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors, const std::string& cls, const std::string& name,
		const vec3& at, const std::function<void(TaggedPropertyWriter&)>& more)
	{
		int32_t ref = builder.AddTagged(cls, name, [&](TaggedPropertyWriter& tags) {
			tags.Object("Level", levelInfo);
			VectorTag(tags, "Location", at);
			if (more)
				more(tags);
		});
		actors.push_back(ref);
		return ref;
	}

	// The role of every demo actor: the game runs on this machine, so its actors tick.
	void Authority(TaggedPropertyWriter& tags)
	{
		tags.Byte("Role", 4);
	}

	void Vector(BytecodeAssembler& a, const vec3& v)
	{
		a.Token(Op::VectorConst).Float(v.x).Float(v.y).Float(v.z);
	}

	MiniGameClass Lamp()
	{
		MiniGameClass lamp{ "DemoGame", "DemoLamp", "Engine.Light", { { "Int", "Frames" }, { "Float", "Phase" }, { "Byte", "HueA" },
			{ "Byte", "HueB" }, { "Float", "Spread" } }, MiniGameFor::Demo };
		lamp.Source = LampSource;
		lamp.Defaults = Authority;
		MiniGameFunction tick{ "Tick", { Local("Float", "DeltaTime", MiniGameParm), Local("Float", "Step") },
			[](BytecodeAssembler& a, MiniGameCode& c) {
				a.Token(Op::Let).Token(Op::LocalVariable).Object(c.Local("Step")).Native(MultiplyFloat);
				a.Token(Op::LocalVariable).Object(c.Local("DeltaTime")).Token(Op::FloatConst).Float(0.5f).EndParms();
				a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("Frames")).Native(AddInt);
				a.Token(Op::InstanceVariable).Object(c.Member("Frames")).Token(Op::IntOne).EndParms();
				a.Token(Op::VirtualFunction).Name(c.Name("Swing")).Token(Op::LocalVariable).Object(c.Local("Step")).EndParms();
				a.Token(Op::Return).Token(Op::Nothing);
			}, EventFunction, LineOf(LampSource, "event Tick") };
		MiniGameFunction swing{ "Swing", { Local("Float", "Step", MiniGameParm) }, [](BytecodeAssembler& a, MiniGameCode& c) {
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("Phase")).Native(AddFloat);
			a.Token(Op::InstanceVariable).Object(c.Member("Phase")).Token(Op::LocalVariable).Object(c.Local("Step")).EndParms();
			a.Token(Op::JumpIfNot).U16(c.At["end"]).Native(GreaterFloat);
			a.Token(Op::InstanceVariable).Object(c.Member("Phase")).Token(Op::FloatConst).Float(1.0f).EndParms();
			a.Token(Op::VirtualFunction).Name(c.Name("Turn")).EndParms();
			c.At["end"] = a.Offset();
			// LightHue = byte(float(HueA) + Spread * Phase)
			int32_t hue = c.Import("Engine.Actor.LightHue", "ByteProperty");
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(hue).Token(FloatToByte).Native(AddFloat);
			a.Token(ByteToFloat).Token(Op::InstanceVariable).Object(c.Member("HueA")).Native(MultiplyFloat);
			a.Token(Op::InstanceVariable).Object(c.Member("Spread")).Token(Op::InstanceVariable).Object(c.Member("Phase")).EndParms();
			a.EndParms();
			a.Token(Op::Return).Token(Op::Nothing);
		}, 0, LineOf(LampSource, "function Swing") };
		MiniGameFunction turn{ "Turn", {}, [](BytecodeAssembler& a, MiniGameCode& c) {
			int32_t hue = c.Import("Engine.Actor.LightHue", "ByteProperty");
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("Phase")).Token(Op::FloatConst).Float(0.0f);
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(hue).Token(Op::InstanceVariable).Object(c.Member("HueB"));
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("HueB")).Token(Op::InstanceVariable).Object(c.Member("HueA"));
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("HueA")).Token(Op::InstanceVariable).Object(hue);
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("Spread")).Native(MultiplyFloat);
			a.Token(Op::InstanceVariable).Object(c.Member("Spread")).Token(Op::FloatConst).Float(-1.0f).EndParms();
			a.Token(Op::Return).Token(Op::Nothing);
		}, 0, LineOf(LampSource, "function Turn") };
		lamp.Functions = { tick, swing, turn };
		return lamp;
	}

	MiniGameClass Player()
	{
		MiniGameClass player{ "DemoGame", "DemoPlayer", "Engine.PlayerPawn", { { "Int", "Shots" } }, MiniGameFor::Demo };
		player.Source = PlayerSource;
		player.Defaults = [](TaggedPropertyWriter& tags) {
			tags.Float("FovAngle", 90);
			tags.Float("DefaultFOV", 90);
			tags.Float("BaseEyeHeight", 27);
			tags.Float("EyeHeight", 27);
			tags.Float("CollisionRadius", 17);
			tags.Float("CollisionHeight", 39);
			Authority(tags);
			tags.Int("Health", 100);
			// The screen flash at rest: the scene keeps its own colours.
			VectorTag(tags, "FlashScale", vec3(0.5f, 0.5f, 0.5f));
		};
		MiniGameFunction calcView{ "PlayerCalcView", { Local("Object", "ViewActor", MiniGameOutParm, "Engine.Actor"),
			Local("Vector", "CameraLocation", MiniGameOutParm), Local("Rotator", "CameraRotation", MiniGameOutParm) },
			[](BytecodeAssembler& a, MiniGameCode& c) {
				a.Token(Op::Let).Token(Op::LocalVariable).Object(c.Local("ViewActor")).Token(Op::Self);
				a.Token(Op::Return).Token(Op::Nothing);
			}, EventFunction, LineOf(PlayerSource, "event PlayerCalcView") };
		MiniGameFunction fail{ "DemoFail", { Local("Object", "Lamp", 0, "DemoLamp") }, [](BytecodeAssembler& a, MiniGameCode& c) {
			// Shots = Lamp.Frames; the member expression after the context is 5 bytes in memory.
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("Shots"));
			a.Token(Op::Context).Token(Op::LocalVariable).Object(c.Local("Lamp")).U16(5).U8(4);
			a.Token(Op::InstanceVariable).Object(c.Member("DemoLamp.Frames"));
			a.Token(Op::Return).Token(Op::Nothing);
		}, MiniGameExec, LineOf(PlayerSource, "exec function DemoFail") };
		player.Functions = { calcView, fail };
		return player;
	}

	MiniGameClass Game()
	{
		MiniGameClass game{ "DemoGame", "DemoGameInfo", "Engine.GameInfo", {}, MiniGameFor::Demo };
		game.Source = GameSource;
		game.Defaults = Authority;
		MiniGameFunction login{ "Login", { Local("Str", "Portal", MiniGameParm), Local("Str", "Options", MiniGameParm),
			Local("Str", "Error", MiniGameOutParm), Local("Class", "SpawnClass", MiniGameParm, "Engine.PlayerPawn"),
			Local("Object", "ReturnValue", MiniGameReturnParm, "Engine.PlayerPawn") },
			[](BytecodeAssembler& a, MiniGameCode& c) {
				a.Token(Op::Return).Native(SpawnNative).Token(Op::ObjectConst).Object(c.Class("DemoPlayer"));
				a.Token(Op::Nothing).Token(Op::Nothing);
				Vector(a, DemoStart);
				a.Token(Op::RotationConst).I32(0).I32(DemoStartYaw).I32(0).EndParms();
			}, EventFunction, LineOf(GameSource, "event PlayerPawn Login") };
		game.Functions = { login };
		return game;
	}
}

const vec3 DemoStart(-256.0f, -768.0f, -216.0f);
const vec3 DemoCeilingLight(-256.0f, 768.0f, 448.0f);
const vec3 DemoLampLocation(-896.0f, 512.0f, 0.0f);

const std::vector<MiniGameClass>& DemoGameClasses()
{
	static const std::vector<MiniGameClass> classes = { Lamp(), Player(), Game() };
	return classes;
}

int32_t DemoSourceLine(const std::string& className, const std::string& text)
{
	for (const MiniGameClass& cls : DemoGameClasses())
	{
		if (cls.Name == className && cls.Source.find(text) != std::string::npos)
			return LineOf(cls.Source.c_str(), text);
	}
	return 0;
}

namespace
{
	// The wall texture: 64 x 64 bricks of 32 x 16 texels in two shades, each row shifted by half a brick,
	// with a mortar line of two texels, in a palette of 0 mortar, 1 and 2 brick, the rest black.
	std::vector<uint8_t> WallPaletteBody()
	{
		ByteWriter body;
		body.Index(256);
		const uint8_t colors[3][4] = { { 96, 96, 88, 255 }, { 176, 84, 52, 255 }, { 140, 64, 40, 255 } };
		const uint8_t black[4] = { 0, 0, 0, 255 };
		for (int i = 0; i < 256; i++)
			body.Append(i < 3 ? colors[i] : black, 4);
		return body.Bytes;
	}

	uint8_t WallTexel(int32_t x, int32_t y)
	{
		int32_t row = y / 16;
		int32_t shifted = x + (row % 2) * 16;
		if (y % 16 < 2 || shifted % 32 < 2)
			return 0;
		return uint8_t(1 + (row + shifted / 32) % 2);
	}

	// Gives every surface of the model a light map of texels of the given size that covers the faces of all its
	// nodes, lit by the run of lights firstLight gives for the surface's centre and radius (no shadow bits: every
	// texel sees the light); without it, the run that starts at the model's first light.
	void LightEveryFace(UModel& model, float texel, const std::function<int32_t(const vec3& centre, float radius)>& firstLight = {})
	{
		struct Extent
		{
			float MinU = 1e30f, MaxU = -1e30f, MinV = 1e30f, MaxV = -1e30f;
			vec3 Sum = vec3(0.0f);
			int32_t Points = 0;
		};
		std::vector<Extent> extents(model.Surfaces.size());
		for (const BspNode& node : model.Nodes)
		{
			if (node.VertexCount == 0 || node.Surface < 0 || size_t(node.Surface) >= model.Surfaces.size())
				continue;
			const BspSurface& surface = model.Surfaces[size_t(node.Surface)];
			const vec3& base = model.Points[size_t(surface.Base)];
			const vec3& u = model.Vectors[size_t(surface.TextureU)];
			const vec3& v = model.Vectors[size_t(surface.TextureV)];
			Extent& e = extents[size_t(node.Surface)];
			for (int32_t i = 0; i < node.VertexCount; i++)
			{
				const vec3& p = model.Points[size_t(model.Verts[size_t(node.FirstVertex + i)].Point)];
				float pu = dot(p - base, u), pv = dot(p - base, v);
				e.MinU = std::min(e.MinU, pu);
				e.MaxU = std::max(e.MaxU, pu);
				e.MinV = std::min(e.MinV, pv);
				e.MaxV = std::max(e.MaxV, pv);
				e.Sum = e.Sum + p;
				e.Points++;
			}
		}
		for (size_t s = 0; s < model.Surfaces.size(); s++)
		{
			const Extent& e = extents[s];
			if (e.Points == 0)
				continue;
			BspSurface& surface = model.Surfaces[s];
			LightMap map;
			map.Pan = vec3(e.MinU, e.MinV, 0.0f);
			map.SizeU = int32_t(std::ceil((e.MaxU - e.MinU) / texel)) + 1;
			map.SizeV = int32_t(std::ceil((e.MaxV - e.MinV) / texel)) + 1;
			map.ScaleU = map.ScaleV = texel;
			map.Serial = UModel::TakeLightMapSerial();
			surface.LightMap = int32_t(model.LightMaps.size());
			surface.LightMapCentre = e.Sum / float(e.Points);
			surface.LightMapRadius = 0.5f * std::sqrt((e.MaxU - e.MinU) * (e.MaxU - e.MinU) + (e.MaxV - e.MinV) * (e.MaxV - e.MinV));
			map.FirstLight = firstLight ? firstLight(surface.LightMapCentre, surface.LightMapRadius) : 0;
			model.LightMaps.push_back(map);
		}
	}

	struct DemoRoomRefs
	{
		int32_t Texture = 0;
		int32_t Light = 0;
		int32_t CeilingLight = 0;
	};
}

// Entry, and DemoRoom: the room of RoomMapModel, every face showing the brick texture DemoWall and lit by the
// static white light Light0 under the ceiling, with dim ambient light, and by a small white light Light2 just
// under the ceiling ahead of the start view, whose pool of light the ceiling shows there; the player
// start DemoStart0 at the player's spawn point; the lamp DemoLamp0 by the west wall, ahead on the right of
// the start view, whose light on wall, floor and ceiling moves from blue through magenta and red to orange
// over two seconds and back over the next two; a second, orange light Light1 by the pillar.
void MiniGame::WriteDemoMaps() const
{
	auto levelValues = [](TaggedPropertyWriter& tags) {
		tags.Float("TimeDilation", 1.0f);
		tags.Byte("AmbientBrightness", 24);
	};
	MiniGameMap entry{ "Entry" };
	entry.GameType = "DemoGame.DemoGameInfo";
	entry.LevelInfoValues = levelValues;
	WriteMap(entry);

	MiniGameMap room{ "DemoRoom" };
	room.GameType = entry.GameType;
	room.LevelInfoValues = levelValues;
	auto refs = std::make_shared<DemoRoomRefs>();
	room.Contents = [refs](MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors) {
		int32_t palette = builder.AddTagged("Engine.Palette", "DemoPalette", {});
		std::vector<uint8_t> paletteBody = WallPaletteBody();
		builder.B.Export(palette).Data.insert(builder.B.Export(palette).Data.end(), paletteBody.begin(), paletteBody.end());
		refs->Texture = builder.AddTagged("Engine.Texture", "DemoWall", [&](TaggedPropertyWriter& tags) {
			tags.Int("USize", 64);
			tags.Int("VSize", 64);
			tags.Object("Palette", palette);
			tags.Float("DrawScale", 1.0f);
		});
		std::vector<uint8_t> textureBody = TextureBody(64, 64, WallTexel);
		builder.B.Export(refs->Texture).Data.insert(builder.B.Export(refs->Texture).Data.end(), textureBody.begin(), textureBody.end());

		auto place = [&](const std::string& cls, const std::string& name, const vec3& at, const std::function<void(TaggedPropertyWriter&)>& more) {
			return PlaceActor(builder, levelInfo, actors, cls, name, at, more);
		};
		place("Engine.PlayerStart", "DemoStart0", DemoStart, [](TaggedPropertyWriter& tags) { RotatorTag(tags, "Rotation", 0, DemoStartYaw, 0); });
		auto light = [](uint8_t brightness, uint8_t hue, uint8_t saturation, uint8_t radius) {
			return [=](TaggedPropertyWriter& tags) {
				tags.Byte("LightType", 1);
				tags.Byte("LightBrightness", brightness);
				tags.Byte("LightHue", hue);
				tags.Byte("LightSaturation", saturation);
				tags.Byte("LightRadius", radius);
			};
		};
		refs->Light = place("Engine.Light", "Light0", vec3(0, 0, 400), [&](TaggedPropertyWriter& tags) {
			light(128, 0, 255, 64)(tags);
			tags.Bool("bStatic", true);
			tags.Bool("bNoDelete", true);
		});
		// Just under the ceiling ahead of the start view: its pool of white light on the ceiling is in sight.
		refs->CeilingLight = place("Engine.Light", "Light2", DemoCeilingLight, [&](TaggedPropertyWriter& tags) {
			light(128, 0, 255, 16)(tags);
			tags.Bool("bStatic", true);
			tags.Bool("bNoDelete", true);
		});
		// Its radius (1,025 units) reaches the floor 256 units below it and the ceiling 512 above. Blue (160) goes
		// up through magenta and red, past 255, to orange (40): the byte the hue is written into wraps.
		place("DemoGame.DemoLamp", "DemoLamp0", DemoLampLocation, [&](TaggedPropertyWriter& tags) {
			light(255, 160, 64, 40)(tags);
			tags.Byte("HueA", 160);
			tags.Byte("HueB", 40);
			tags.Float("Spread", 136.0f);
		});
		place("Engine.Light", "Light1", vec3(384, -320, -64), [&](TaggedPropertyWriter& tags) { light(255, 40, 96, 12)(tags); });
	};
	room.Model = [refs](MapPackageBuilder& builder) {
		UModel* model = RoomMapModel().Build("Model0");
		// Stand-ins mark the texture and the light for the reference writer.
		UObject* texture = GC::New<UTexture>(NameString("DemoWall"), nullptr, ObjectFlags::NoFlags);
		UActor* light = GC::New<UActor>(NameString("Light0"), nullptr, ObjectFlags::NoFlags);
		UActor* ceilingLight = GC::New<UActor>(NameString("Light2"), nullptr, ObjectFlags::NoFlags);
		for (BspSurface& surface : model->Surfaces)
			surface.Texture = static_cast<UTexture*>(texture);
		LightEveryFace(*model, 32.0f);
		model->LightActors.push_back(light);
		model->LightActors.push_back(ceilingLight);
		model->LightActors.push_back(nullptr);
		return AddModelToMap(builder, *model, "Model0", [&](UObject* object) {
			if (object == texture)
				return refs->Texture;
			if (object == static_cast<UObject*>(light))
				return refs->Light;
			return object == static_cast<UObject*>(ceilingLight) ? refs->CeilingLight : 0;
		});
	};
	WriteMap(room);
}

namespace
{
	// The arena's size: a room of 6,144 x 6,144 units and 1,024 high, whose floor lies where DemoRoom's does, so
	// that DemoStart stands in it (at its south end, looking north over the arena).
	const vec3 ArenaMin(-3072.0f, -1024.0f, -256.0f), ArenaMax(3072.0f, 5120.0f, 768.0f);
	// 125 groups of four boxes in a row along x, on a grid of 10 columns by 13 rows: with the room, 3,006 nodes.
	// The faces of a group that share a plane share a surface (top, bottom, south and north), as the
	// surfaces of real maps span several nodes: 12 surfaces a group, 1,506 in all.
	constexpr int ArenaColumns = 10, ArenaRows = 13, ArenaGroups = 125, BoxesPerGroup = 4;
	constexpr float BoxWidth = 48.0f, BoxPitch = 80.0f, BoxDepth = 64.0f;
	constexpr int ArenaLights = 60, ArenaLamps = 2, ArenaMeshes = 100, ArenaSprites = 100;

	vec3 GroupCorner(int group)
	{
		int column = group % ArenaColumns, row = group / ArenaColumns;
		return vec3(-2800.0f + float(column) * 580.0f, -300.0f + float(row) * 420.0f, ArenaMin.z);
	}

	float GroupHeight(int group)
	{
		return 128.0f + float((group % ArenaColumns * 7 + group / ArenaColumns * 3) % 5) * 128.0f;
	}

	// An aisle position between the rows of boxes for actor k of count.
	vec3 AislePoint(int k, int count, float height)
	{
		int row = k % ArenaRows;
		float x = -2950.0f + float((k * 2731) % 5900);
		(void)count;
		return vec3(x, -300.0f + float(row) * 420.0f + 64.0f + 178.0f, ArenaMin.z + height);
	}

	vec3 LightPoint(int k)
	{
		return vec3(-2700.0f + float(k % 10) * 600.0f, -700.0f + float(k / 10) * 1000.0f, 600.0f);
	}

	// A palette of 256 colours: a ramp of stone greys, then warm, cool and green ramps of 64 each.
	std::vector<uint8_t> ArenaPaletteBody()
	{
		ByteWriter body;
		body.Index(256);
		for (int i = 0; i < 256; i++)
		{
			int ramp = i / 64, level = 64 + (i % 64) * 3;
			uint8_t c[4] = { uint8_t(level), uint8_t(level), uint8_t(level), 255 };
			if (ramp == 1)
				c[1] = uint8_t(level * 2 / 3), c[2] = uint8_t(level / 2);
			else if (ramp == 2)
				c[0] = uint8_t(level / 2), c[1] = uint8_t(level * 3 / 4);
			else if (ramp == 3)
				c[0] = uint8_t(level / 2), c[2] = uint8_t(level / 2);
			body.Append(c, 4);
		}
		return body.Bytes;
	}

	// The arena's textures (128 x 128): 0 stone blocks, 1 warm tiles, 2 cool panels, 3 green plates; then the
	// statue's skin (64 x 64) and the sprite's disc (32 x 32, colour 0 outside it, drawn masked).
	uint8_t ArenaTexel(int texture, int32_t x, int32_t y)
	{
		int32_t shade = (x * 7 + y * 13 + (x ^ y)) % 48;
		switch (texture)
		{
		case 0: return uint8_t((y % 32 < 2 || (x + (y / 32 % 2) * 32) % 64 < 2) ? 4 : 16 + shade);
		case 1: return uint8_t(64 + ((x / 16 + y / 16) % 2 ? 40 : 8) + shade / 4);
		case 2: return uint8_t(128 + (x % 64 < 3 || y % 64 < 3 ? 6 : 20 + shade / 2));
		default: return uint8_t(192 + ((x / 8) % 2 ? 10 : 30) + shade / 3);
		}
	}
}

// DemoArena: a map the size of a real deathmatch map, for the devices' frame rate: the room from ArenaMin to
// ArenaMax with 500 boxes of four textures (3,006 nodes, 1,506 surfaces, every one with a light map of 32-unit
// texels), 60 lights over the boxes (two of them demo lamps that change colour), 100 statues (a mesh of 224
// triangles) and 100 masked sprites in the aisles, and the player start at DemoStart.
void MiniGame::WriteDemoArena() const
{
	MiniGameMap arena{ "DemoArena" };
	arena.GameType = "DemoGame.DemoGameInfo";
	arena.LevelInfoValues = [](TaggedPropertyWriter& tags) {
		tags.Float("TimeDilation", 1.0f);
		tags.Byte("AmbientBrightness", 16);
	};
	struct Refs
	{
		std::vector<int32_t> Textures, Lights;
	};
	auto refs = std::make_shared<Refs>();
	arena.Contents = [refs](MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors) {
		int32_t palette = builder.AddTagged("Engine.Palette", "ArenaPalette", {});
		std::vector<uint8_t> paletteBody = ArenaPaletteBody();
		builder.B.Export(palette).Data.insert(builder.B.Export(palette).Data.end(), paletteBody.begin(), paletteBody.end());
		auto texture = [&](const std::string& name, int32_t size, bool masked, const std::function<uint8_t(int32_t, int32_t)>& texel) {
			int32_t ref = builder.AddTagged("Engine.Texture", name, [&](TaggedPropertyWriter& tags) {
				tags.Int("USize", size);
				tags.Int("VSize", size);
				tags.Object("Palette", palette);
				tags.Float("DrawScale", 1.0f);
				if (masked)
					tags.Bool("bMasked", true);
			});
			std::vector<uint8_t> body = TextureBody(size, size, texel);
			builder.B.Export(ref).Data.insert(builder.B.Export(ref).Data.end(), body.begin(), body.end());
			return ref;
		};
		for (int t = 0; t < 4; t++)
			refs->Textures.push_back(texture("ArenaWall" + std::to_string(t), 128, false, [t](int32_t x, int32_t y) { return ArenaTexel(t, x, y); }));
		int32_t skin = texture("ArenaStatueSkin", 64, false, [](int32_t x, int32_t y) { return uint8_t(64 + (x / 8 + y / 8) % 2 * 30 + (x + y) % 16); });
		int32_t disc = texture("ArenaSpark", 32, true, [](int32_t x, int32_t y) {
			int32_t dx = x - 16, dy = y - 16, d = dx * dx + dy * dy;
			return uint8_t(d >= 225 ? 0 : 255 - d / 4);
		});

		// The statue: a sphere of radius 24 in 8 rings of 16 segments, one frame.
		MeshBody statue;
		constexpr int rings = 8, segments = 16;
		statue.Vertices.push_back({ 0, 0, 24 });
		for (int r = 1; r < rings; r++)
		{
			float pitch = 3.14159265f * float(r) / float(rings);
			for (int s = 0; s < segments; s++)
			{
				float yaw = 2.0f * 3.14159265f * float(s) / float(segments);
				statue.Vertices.push_back({ int32_t(std::lround(24.0f * std::sin(pitch) * std::cos(yaw))),
					int32_t(std::lround(24.0f * std::sin(pitch) * std::sin(yaw))), int32_t(std::lround(24.0f * std::cos(pitch))) });
			}
		}
		statue.Vertices.push_back({ 0, 0, -24 });
		int32_t bottom = int32_t(statue.Vertices.size()) - 1;
		auto ring = [](int r, int s) { return uint16_t(1 + (r - 1) * segments + s % segments); };
		auto triangle = [&](uint16_t a, uint16_t b, uint16_t c, int s, int r) {
			MeshBodyTriangle t;
			t.Vertex[0] = a, t.Vertex[1] = b, t.Vertex[2] = c;
			uint8_t u0 = uint8_t(s * 16), u1 = uint8_t(s * 16 + 15), v0 = uint8_t(r * 32), v1 = uint8_t(std::min(255, r * 32 + 31));
			const uint8_t uv[6] = { u0, v0, u1, v0, u1, v1 };
			std::copy(uv, uv + 6, t.TexCoords);
			statue.Triangles.push_back(t);
		};
		for (int s = 0; s < segments; s++)
		{
			triangle(0, ring(1, s + 1), ring(1, s), s, 0);
			for (int r = 1; r + 1 < rings; r++)
			{
				triangle(ring(r, s), ring(r, s + 1), ring(r + 1, s + 1), s, r);
				triangle(ring(r, s), ring(r + 1, s + 1), ring(r + 1, s), s, r);
			}
			triangle(ring(rings - 1, s), ring(rings - 1, s + 1), uint16_t(bottom), s, rings - 1);
		}
		statue.FrameVertexCount = int32_t(statue.Vertices.size());
		statue.FrameCount = 1;
		statue.Sequences = { { "All", "None", 0, 1, 1.0f } };
		statue.Textures = { skin };
		int32_t mesh = AddMeshExport(builder, "Mesh", "ArenaStatue", statue);

		auto place = [&](const std::string& cls, const std::string& name, const vec3& at, const std::function<void(TaggedPropertyWriter&)>& more) {
			return PlaceActor(builder, levelInfo, actors, cls, name, at, more);
		};
		place("Engine.PlayerStart", "ArenaStart0", DemoStart, [](TaggedPropertyWriter& tags) { RotatorTag(tags, "Rotation", 0, DemoStartYaw, 0); });
		for (int k = 0; k < ArenaLights; k++)
		{
			bool lamp = k >= ArenaLights - ArenaLamps;
			refs->Lights.push_back(place(lamp ? "DemoGame.DemoLamp" : "Engine.Light", (lamp ? "ArenaLamp" : "ArenaLight") + std::to_string(k), LightPoint(k),
				[&](TaggedPropertyWriter& tags) {
					tags.Byte("LightType", 1);
					tags.Byte("LightBrightness", uint8_t(lamp ? 255 : 96 + k % 4 * 24));
					tags.Byte("LightHue", uint8_t(k * 37 % 256));
					tags.Byte("LightSaturation", uint8_t(lamp ? 64 : 160 + k % 3 * 40));
					tags.Byte("LightRadius", 40);
					if (lamp)
					{
						tags.Byte("HueA", 160);
						tags.Byte("HueB", 40);
						tags.Float("Spread", -120.0f);
					}
					else
					{
						tags.Bool("bStatic", true);
						tags.Bool("bNoDelete", true);
					}
				}));
		}
		for (int k = 0; k < ArenaMeshes; k++)
		{
			place("Engine.Actor", "ArenaStatue" + std::to_string(k), AislePoint(k, ArenaMeshes, 24.0f), [&](TaggedPropertyWriter& tags) {
				tags.Byte("DrawType", 2);
				tags.Object("Mesh", mesh);
				RotatorTag(tags, "Rotation", 0, k * 4096, 0);
			});
		}
		for (int k = 0; k < ArenaSprites; k++)
		{
			place("Engine.Actor", "ArenaSpark" + std::to_string(k), AislePoint(k + 7, ArenaSprites, 72.0f), [&](TaggedPropertyWriter& tags) {
				tags.Byte("DrawType", 1);
				tags.Byte("Style", 2);
				tags.Object("Texture", disc);
				tags.Float("DrawScale", 1.0f);
			});
		}
	};
	arena.Model = [refs](MapPackageBuilder& builder) {
		// The builder's tree walks its solids from the last to the first, so they are listed from the farthest
		// from the start to the nearest: views from about the start are drawn nearest first, as the span
		// buffer needs (a real map's tree is right from everywhere).
		auto distance = [](const vec3& min, const vec3& max) {
			vec3 nearest(std::clamp(DemoStart.x, min.x, max.x), std::clamp(DemoStart.y, min.y, max.y), std::clamp(DemoStart.z, min.z, max.z));
			return length(nearest - DemoStart);
		};
		std::vector<int> groups(ArenaGroups);
		for (int g = 0; g < ArenaGroups; g++)
			groups[size_t(g)] = g;
		auto groupMax = [](int g) { return GroupCorner(g) + vec3(BoxPitch * (BoxesPerGroup - 1) + BoxWidth, BoxDepth, GroupHeight(g)); };
		std::stable_sort(groups.begin(), groups.end(), [&](int a, int b) { return distance(GroupCorner(a), groupMax(a)) > distance(GroupCorner(b), groupMax(b)); });
		BspBuilder bsp;
		bsp.Room(ArenaMin, ArenaMax);
		for (int g : groups)
		{
			vec3 corner = GroupCorner(g);
			int boxes[BoxesPerGroup] = { 0, 1, 2, 3 };
			auto boxMin = [&](int b) { return corner + vec3(float(b) * BoxPitch, 0.0f, 0.0f); };
			auto boxMax = [&](int b) { return boxMin(b) + vec3(BoxWidth, BoxDepth, GroupHeight(g)); };
			std::stable_sort(boxes, boxes + BoxesPerGroup, [&](int a, int b) { return distance(boxMin(a), boxMax(a)) > distance(boxMin(b), boxMax(b)); });
			for (int b : boxes)
				bsp.Box(boxMin(b), boxMax(b));
		}
		UModel* model = bsp.Build("Model0");
		// Faces of one group in one plane share the first one's surface; the surfaces left without a node go.
		std::vector<int32_t> keep(model->Surfaces.size(), 0);
		std::map<std::tuple<int, float, float, float, float>, int32_t> shared;
		for (size_t i = 0; i < model->Nodes.size(); i++)
		{
			BspNode& node = model->Nodes[i];
			int group = i < 6 ? -1 - int(i) : int(i - 6) / (6 * BoxesPerGroup);
			const vec4& p = node.Plane;
			auto [at, added] = shared.insert({ { group, p.x, p.y, p.z, p.w }, node.Surface });
			node.Surface = at->second;
			keep[size_t(node.Surface)] = 1;
		}
		std::vector<int32_t> renumber(model->Surfaces.size(), -1);
		Array<BspSurface> surfaces;
		for (size_t s = 0; s < model->Surfaces.size(); s++)
		{
			if (keep[s])
			{
				renumber[s] = int32_t(surfaces.size());
				surfaces.push_back(model->Surfaces[s]);
			}
		}
		model->Surfaces = surfaces;
		for (BspNode& node : model->Nodes)
			node.Surface = renumber[size_t(node.Surface)];
		for (BspPolygon& polygon : model->Polys->Polygons)
			polygon.Link = renumber[size_t(polygon.Link)] >= 0 ? renumber[size_t(polygon.Link)] : polygon.Link;

		// Stand-ins mark the textures and the lights for the reference writer.
		std::vector<UObject*> textures;
		for (size_t t = 0; t < refs->Textures.size(); t++)
			textures.push_back(GC::New<UTexture>(NameString("ArenaWall" + std::to_string(t)), nullptr, ObjectFlags::NoFlags));
		std::vector<UActor*> lights;
		for (int k = 0; k < ArenaLights; k++)
			lights.push_back(GC::New<UActor>(NameString("ArenaLight" + std::to_string(k)), nullptr, ObjectFlags::NoFlags));
		for (size_t i = 0; i < model->Nodes.size(); i++)
		{
			int group = i < 6 ? -1 : int(i - 6) / (6 * BoxesPerGroup);
			model->Surfaces[size_t(model->Nodes[i].Surface)].Texture = static_cast<UTexture*>(textures[size_t(group < 0 ? 0 : 1 + groups[size_t(group)] % 3)]);
		}
		// Each surface is lit by the lights that reach it, a run of the model's light list.
		LightEveryFace(*model, 32.0f, [&](const vec3& centre, float radius) {
			int32_t first = int32_t(model->LightActors.size());
			for (int k = 0; k < ArenaLights; k++)
			{
				if (length(LightPoint(k) - centre) < (40.0f + 1.0f) * 25.0f + radius)
					model->LightActors.push_back(lights[size_t(k)]);
			}
			model->LightActors.push_back(nullptr);
			return first;
		});
		return AddModelToMap(builder, *model, "Model0", [&](UObject* object) {
			for (size_t t = 0; t < textures.size(); t++)
			{
				if (object == textures[t])
					return refs->Textures[t];
			}
			for (size_t k = 0; k < lights.size(); k++)
			{
				if (object == static_cast<UObject*>(lights[k]))
					return refs->Lights[k];
			}
			return 0;
		});
	};
	WriteMap(arena);
}
