#include "Support/MiniGameDemo.h"

#include "Support/BspBuilder.h"
#include "Support/BytecodeAssembler.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/GC.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace
{
	constexpr int SpawnNative = 278, MultiplyFloat = 171, AddInt = 146, AddFloat = 174, GreaterFloat = 177;
	constexpr uint32_t EventFunction = 0x800;

	const char* const LampSource = R"(class DemoLamp extends Light;

var int Frames;
var float Phase;
var byte HueA;
var byte HueB;

// Every frame: count it, and let the swing go on by half the frame's time.
event Tick(float DeltaTime)
{
	local float Step;

	Step = DeltaTime * 0.5;
	Frames = Frames + 1;
	Swing(Step);
}

// After each second of swinging the lamp changes colour.
function Swing(float Step)
{
	Phase = Phase + Step;
	if (Phase > 1.0)
		Turn();
}

function Turn()
{
	Phase = 0.0;
	LightHue = HueB;
	HueB = HueA;
	HueA = LightHue;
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
			{ "Byte", "HueB" } }, MiniGameFor::Demo };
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
			a.Token(Op::Return).Token(Op::Nothing);
		}, 0, LineOf(LampSource, "function Swing") };
		MiniGameFunction turn{ "Turn", {}, [](BytecodeAssembler& a, MiniGameCode& c) {
			int32_t hue = c.Import("Engine.Actor.LightHue", "ByteProperty");
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("Phase")).Token(Op::FloatConst).Float(0.0f);
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(hue).Token(Op::InstanceVariable).Object(c.Member("HueB"));
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("HueB")).Token(Op::InstanceVariable).Object(c.Member("HueA"));
			a.Token(Op::Let).Token(Op::InstanceVariable).Object(c.Member("HueA")).Token(Op::InstanceVariable).Object(hue);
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

	// Gives every face of the model a light map of texels of the given size that covers the face, lit by the
	// run of lights that starts at the model's first light (no shadow bits: every texel sees the light).
	void LightEveryFace(UModel& model, float texel)
	{
		for (const BspNode& node : model.Nodes)
		{
			if (node.VertexCount == 0 || node.Surface < 0 || size_t(node.Surface) >= model.Surfaces.size())
				continue;
			BspSurface& surface = model.Surfaces[size_t(node.Surface)];
			const vec3& base = model.Points[size_t(surface.Base)];
			const vec3& u = model.Vectors[size_t(surface.TextureU)];
			const vec3& v = model.Vectors[size_t(surface.TextureV)];
			float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
			vec3 centre(0.0f);
			for (int32_t i = 0; i < node.VertexCount; i++)
			{
				const vec3& p = model.Points[size_t(model.Verts[size_t(node.FirstVertex + i)].Point)];
				float pu = dot(p - base, u), pv = dot(p - base, v);
				minU = std::min(minU, pu);
				maxU = std::max(maxU, pu);
				minV = std::min(minV, pv);
				maxV = std::max(maxV, pv);
				centre = centre + p / float(node.VertexCount);
			}
			LightMap map;
			map.Pan = vec3(minU, minV, 0.0f);
			map.SizeU = int32_t(std::ceil((maxU - minU) / texel)) + 1;
			map.SizeV = int32_t(std::ceil((maxV - minV) / texel)) + 1;
			map.ScaleU = map.ScaleV = texel;
			map.FirstLight = 0;
			map.Serial = UModel::TakeLightMapSerial();
			surface.LightMap = int32_t(model.LightMaps.size());
			surface.LightMapCentre = centre;
			surface.LightMapRadius = 0.5f * std::sqrt((maxU - minU) * (maxU - minU) + (maxV - minV) * (maxV - minV));
			model.LightMaps.push_back(map);
		}
	}

	struct DemoRoomRefs
	{
		int32_t Texture = 0;
		int32_t Light = 0;
	};
}

// Entry, and DemoRoom: the room of RoomMapModel, every face showing the brick texture DemoWall and lit by the
// static white light Light0 under the ceiling, with dim ambient light; the player start DemoStart0 at the
// player's spawn point; the lamp DemoLamp0 by the west wall, whose light turns from blue to orange and back
// every two seconds; a second, orange light Light1 by the pillar.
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
			int32_t ref = builder.AddTagged(cls, name, [&](TaggedPropertyWriter& tags) {
				tags.Object("Level", levelInfo);
				VectorTag(tags, "Location", at);
				if (more)
					more(tags);
			});
			actors.push_back(ref);
			return ref;
		};
		place("Engine.PlayerStart", "DemoStart0", DemoStart, [](TaggedPropertyWriter& tags) {
			ByteWriter rotation;
			rotation.I32(0);
			rotation.I32(DemoStartYaw);
			rotation.I32(0);
			tags.Struct("Rotation", "Rotator", rotation.Bytes);
		});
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
		place("DemoGame.DemoLamp", "DemoLamp0", vec3(-400, 256, -64), [&](TaggedPropertyWriter& tags) {
			light(255, 160, 64, 20)(tags);
			tags.Byte("HueA", 160);
			tags.Byte("HueB", 40);
		});
		place("Engine.Light", "Light1", vec3(384, -320, -64), [&](TaggedPropertyWriter& tags) { light(255, 40, 96, 12)(tags); });
	};
	room.Model = [refs](MapPackageBuilder& builder) {
		UModel* model = RoomMapModel().Build("Model0");
		// Stand-ins mark the texture and the light for the reference writer.
		UObject* texture = GC::New<UTexture>(NameString("DemoWall"), nullptr, ObjectFlags::NoFlags);
		UActor* light = GC::New<UActor>(NameString("Light0"), nullptr, ObjectFlags::NoFlags);
		for (BspSurface& surface : model->Surfaces)
			surface.Texture = static_cast<UTexture*>(texture);
		LightEveryFace(*model, 32.0f);
		model->LightActors.push_back(light);
		model->LightActors.push_back(nullptr);
		return AddModelToMap(builder, *model, "Model0", [&](UObject* object) {
			return object == texture ? refs->Texture : object == static_cast<UObject*>(light) ? refs->Light : 0;
		});
	};
	WriteMap(room);
}
