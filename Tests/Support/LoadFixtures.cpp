#include "Support/LoadFixtures.h"

#include "Support/BspBuilder.h"
#include "Support/BytecodeAssembler.h"
#include "Support/MapPackageBuilder.h"
#include "Support/MeshBodyWriter.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "Package/PackageManager.h"
#include "UObject/Level/UModel.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UBrush.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
	// The mips of a square texture from size x size down to 1 x 1 as the file holds them, each with the skip
	// offset of versions from 63 on (not read), its texels from texel(mip, index) and its size and size bits.
	std::vector<uint8_t> MipChainBody(int size, const std::function<uint8_t(int mip, size_t texel)>& texel)
	{
		int bits = 0;
		while ((1 << bits) < size)
			bits++;
		ByteWriter body;
		body.U8(static_cast<uint8_t>(bits + 1));
		for (int m = 0; m <= bits; m++)
		{
			int side = size >> m;
			std::vector<uint8_t> texels(static_cast<size_t>(side * side));
			for (size_t t = 0; t < texels.size(); t++)
				texels[t] = texel(m, t);
			body.I32(0);
			body.Index(side * side);
			body.Append(texels);
			body.I32(side);
			body.I32(side);
			body.U8(static_cast<uint8_t>(bits - m));
			body.U8(static_cast<uint8_t>(bits - m));
		}
		return body.Bytes;
	}
}

void WriteSyntheticPackages(const FakeGameFolder& game, int count)
{
	for (int p = 0; p < count; p++)
	{
		ScriptPackageBuilder pkg;
		int32_t object = pkg.ClassImport("Core", "Object");
		std::vector<int32_t> classes;
		for (int c = 0; c < 20; c++)
		{
			classes.push_back(pkg.AddClass("Class" + std::to_string(c), object,
				{ { "IntProperty", "Health" }, { "FloatProperty", "Speed" }, { "StrProperty", "Title" }, { "NameProperty", "Tags", 4 } },
				[](TaggedPropertyWriter& tags) {
					tags.Int("Health", 100);
					tags.Str("Title", "Default");
				}));
		}
		for (int o = 0; o < 100; o++)
		{
			pkg.AddObject(classes[static_cast<size_t>(o % 20)], "Object" + std::to_string(o), [o](TaggedPropertyWriter& tags) {
				tags.Int("Health", o);
				tags.Float("Speed", 1.5f);
				tags.NameValue("Tags", "Tag" + std::to_string(o), o % 4);
			});
		}
		game.WritePackage("System/Synthetic" + std::to_string(p) + ".u", pkg.B);
	}
}

void WriteFailurePackage(const FakeGameFolder& game, int count)
{
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	int32_t missingClass = pkg.ClassImport("MissingPackage", "Thing");
	int32_t missingObject = pkg.GroupImport("MissingPackage", "Group", "Object", "Gone");
	int32_t absentObject = pkg.GroupImport("Core", "Group", "Object", "Absent");
	int32_t absentClass = pkg.ClassImport("Core", "AbsentClass");
	int32_t holder = pkg.AddClass("Holder", object, { { "ObjectProperty", "Target", 1, 0, { 0 } }, { "IntProperty", "Count" } });
	int32_t broken = pkg.AddClass("Broken", pkg.ClassImport("MissingPackage", "Base"), { { "IntProperty", "Count" } });
	for (int o = 0; o < count; o++)
	{
		std::string n = std::to_string(o);
		pkg.AddObject(missingClass, "Orphan" + n);
		pkg.AddObject(holder, "Missing" + n, [&](TaggedPropertyWriter& tags) {
			tags.Int("Count", o);
			tags.Object("Target", missingObject);
		});
		pkg.AddObject(holder, "Absent" + n, [&](TaggedPropertyWriter& tags) { tags.Object("Target", absentObject); });
		pkg.AddObject(absentClass, "Classless" + n);
		pkg.AddObject(broken, "Broken" + n, [&](TaggedPropertyWriter& tags) { tags.Int("Count", o); });
	}
	game.WritePackage("System/Failures.u", pkg.B);
}

void WriteWidePackage(const FakeGameFolder& game, int classes, int objects)
{
	static const char* const kinds[] = { "IntProperty", "FloatProperty", "StrProperty", "NameProperty", "ByteProperty", "BoolProperty" };
	constexpr int propertyCount = 250;
	auto name = [](int i) { return "Value" + std::to_string(i); };
	auto write = [&](TaggedPropertyWriter& tags, int i, int value) {
		switch (i % 6)
		{
		case 0: tags.Int(name(i), value); break;
		case 1: tags.Float(name(i), static_cast<float>(value) * 0.5f); break;
		case 2: tags.Str(name(i), "Text" + std::to_string(value)); break;
		case 3: tags.NameValue(name(i), "Name" + std::to_string(value % 50)); break;
		case 4: tags.Byte(name(i), static_cast<uint8_t>(value)); break;
		default: tags.Bool(name(i), value % 2 == 1); break;
		}
	};
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	std::vector<ScriptPackageBuilder::Property> members;
	for (int i = 0; i < propertyCount; i++)
		members.emplace_back(kinds[i % 6], name(i), 1, 0, i % 6 == 4 ? std::vector<int32_t>{ 0 } : std::vector<int32_t>{}); // a byte: no enum
	std::vector<int32_t> refs;
	for (int c = 0; c < classes; c++)
	{
		refs.push_back(pkg.AddClass("Wide" + std::to_string(c), object, members, [&](TaggedPropertyWriter& tags) {
			for (int i = 0; i < propertyCount; i++)
				write(tags, i, i + c);
		}));
	}
	for (int o = 0; o < objects; o++)
	{
		pkg.AddObject(refs[static_cast<size_t>(o % classes)], "WideObject" + std::to_string(o), [&](TaggedPropertyWriter& tags) {
			for (int i = o % 5; i < propertyCount; i += 5)
				write(tags, i, o);
		});
	}
	game.WritePackage("System/Wide.u", pkg.B);
}

void WriteBulkPackage(const FakeGameFolder& game, int each)
{
	MapPackageBuilder pkg(69);
	for (int i = 0; i < each; i++)
	{
		MeshBody mesh = StripMesh(200, 400, { { "All", "None", 0, 200, 10.0f } });
		AddMeshExport(pkg, "Mesh", "Mesh" + std::to_string(i), mesh);
	}
	for (int i = 0; i < each; i++)
	{
		// A 1024 x 1024 mip and the mips down to 1 x 1.
		pkg.AddObject("Texture", "Texture" + std::to_string(i), MipChainBody(1024, [i](int mip, size_t) { return static_cast<uint8_t>(i + mip); }));
	}
	for (int i = 0; i < each; i++)
	{
		ByteWriter body;
		body.Index(pkg.B.Name("WAV"));
		body.I32(0);
		std::vector<uint8_t> data(2 << 20, static_cast<uint8_t>(i));
		body.Index(static_cast<int32_t>(data.size()));
		body.Append(data);
		pkg.AddObject("Sound", "Sound" + std::to_string(i), body.Bytes);
	}
	game.WritePackage("System/Bulk.u", pkg.B);
}

namespace
{
	// The shape of the install: package counts by kind and what each holds.
	constexpr int InstallPackages = 177;
	constexpr int InstallTexturePackages = 75;
	constexpr int InstallSoundPackages = 50;
	constexpr int ClassesPerPackage = 28;
	constexpr int MapTextures = 30;
	constexpr int TexturesPerPackage = 6;
	constexpr int SoundsPerPackage = 14;

	// What each map holds besides its textures, as real maps of deathmatch to single-player size do: brush
	// actors (each with a model and a polygon list of its own), movers (brushes too), lights and path nodes,
	// and actors of the install's own classes; its level model is a BSP of a room with LevelBoxes boxes in
	// it (1 to 2 MB). Across the ten maps: 4,985 brushes, 21 movers, 2,346 lights and 1,137 path nodes.
	struct InstallMapShape
	{
		int Brushes, Movers, Lights, PathNodes, LevelBoxes;
	};
	constexpr InstallMapShape InstallMapShapes[] = {
		{ 230, 1, 80, 100, 800 }, { 310, 2, 120, 104, 880 }, { 380, 2, 150, 106, 960 }, { 420, 2, 190, 108, 1040 },
		{ 470, 2, 210, 110, 1120 }, { 500, 2, 240, 112, 1200 }, { 530, 2, 260, 115, 1280 }, { 560, 2, 290, 118, 1360 },
		{ 445, 2, 276, 124, 1440 }, { 1140, 4, 530, 140, 1600 },
	};
	constexpr int InstallMaps = static_cast<int>(std::size(InstallMapShapes));
	constexpr int ScriptedActorsPerMap = 100;
	constexpr uint32_t ActorExportFlags = 0x00070004;
	// The export flag of an object whose data begin with a saved state frame.
	constexpr uint32_t HasStateFrameFlag = 0x02000000;

	// A texture with its palette, its tagged values and its mips down to 1 x 1.
	void AddInstallTexture(MapPackageBuilder& pkg, const std::string& name, int size, int seed)
	{
		ByteWriter palette;
		palette.Index(256);
		for (int c = 0; c < 256; c++)
			palette.U32(static_cast<uint32_t>(c * 0x010203 + seed) | 0xFF000000u);
		int32_t paletteRef = pkg.AddObject("Palette", name + "Pal", palette.Bytes);
		int bits = 0;
		while ((1 << bits) < size)
			bits++;
		std::vector<uint8_t> body = MipChainBody(size, [seed](int, size_t t) { return static_cast<uint8_t>((t * 7 + static_cast<size_t>(seed)) ^ (t >> 5)); });
		int32_t ref = pkg.AddTagged("Engine.Texture", name, [&](TaggedPropertyWriter& tags) {
			tags.Object("Palette", paletteRef);
			tags.Byte("UBits", static_cast<uint8_t>(bits));
			tags.Byte("VBits", static_cast<uint8_t>(bits));
			tags.Int("USize", size);
			tags.Int("VSize", size);
			tags.Int("UClamp", size);
			tags.Int("VClamp", size);
		});
		std::vector<uint8_t>& data = pkg.B.Export(ref).Data;
		data.insert(data.end(), body.begin(), body.end());
	}

	// Script code of a function as a package stores it: calls by name, natives of constants, a branch.
	ScriptPackageBuilder::Script InstallCode(PackageBuilder& b, int32_t classRef, int seed)
	{
		BytecodeAssembler a(BytecodeAssembler::Form::Package);
		int32_t touch = b.Name("Touched" + std::to_string(seed % 40));
		for (int s = 0; s < 4; s++)
		{
			a.Token(Op::JumpIfNot).U16(0).Token(Op::True);
			a.Token(Op::VirtualFunction).Name(touch).Token(Op::IntConst).I32(seed + s).Token(Op::ObjectConst).Object(classRef).EndParms();
			a.Native(0x70).Token(Op::IntToString).Token(Op::IntConstByte).U8(static_cast<uint8_t>(s)).EndParms();
			a.Token(Op::StringConst).String("Message number " + std::to_string(seed * 4 + s));
		}
		a.Token(Op::Return).Token(Op::Nothing);
		return { a.Bytes, static_cast<int32_t>(a.MemorySize()) };
	}

	void WriteInstallClassPackage(const MiniGame& game, const std::string& name)
	{
		static const char* const kinds[] = { "IntProperty", "FloatProperty", "StrProperty", "NameProperty", "ByteProperty", "BoolProperty" };
		ScriptPackageBuilder pkg;
		int32_t actor = pkg.ClassImport("Engine", "Actor");
		int32_t texture = pkg.ClassImport("Engine", "Texture");
		for (int c = 0; c < ClassesPerPackage; c++)
		{
			std::string className = name + "Actor" + std::to_string(c);
			std::string source = "class " + className + " extends Actor;\n";
			std::vector<ScriptPackageBuilder::Property> members;
			for (int i = 0; i < 12; i++)
			{
				std::string member = "Value" + std::to_string(i);
				members.emplace_back(kinds[i % 6], member, 1, 0, i % 6 == 4 ? std::vector<int32_t>{ 0 } : std::vector<int32_t>{});
				source += "var() " + std::string(kinds[i % 6]) + " " + member + "; // what the level designer sets\n";
			}
			members.emplace_back("ObjectProperty", "Picture", 1, 0, std::vector<int32_t>{ texture });
			std::vector<ScriptPackageBuilder::Function> functions;
			for (int f = 0; f < 5; f++)
			{
				std::string function = "Handle" + std::to_string(f);
				functions.push_back({ function, InstallCode(pkg.B, actor, c * 5 + f), 0, 0,
					{ { "IntProperty", "Amount", 1, 0x80 }, { "StrProperty", "Text" } }, 10 + f * 12 });
				source += "function " + function + "(int Amount)\n{\n\tlocal string Text;\n\tif (true)\n\t\tTouched(Amount, class'Actor');\n"
					"\tText = string(Amount);\n\tLog(\"Message number \" $ Amount);\n}\n\n";
			}
			std::vector<ScriptPackageBuilder::State> states = { { "Waiting", InstallCode(pkg.B, actor, c), {}, 0, 80 } };
			pkg.ClassScriptText = source + "state Waiting\n{\nBegin:\n\tSleep(1.0);\n}\n";
			pkg.AddClass(className, actor, members, [c](TaggedPropertyWriter& tags) {
				tags.Int("Value0", c);
				tags.Str("Value2", "Default text");
				tags.NameValue("Value3", "DefaultName");
				tags.Float("Value7", 0.25f);
			}, 0, functions, states);
		}
		game.WritePackage("System/" + name + ".u", pkg.B);
	}

	// A saved state frame as maps hold it: an actor in no state runs its class (node and state both the class)
	// with no code (offset -1); one in a state names the state, and its code runs from codeOffset.
	std::vector<uint8_t> SavedStateFrame(int32_t state, int32_t codeOffset)
	{
		ByteWriter out;
		out.Index(state);
		out.Index(state);
		out.U64(0);
		out.I32(0);
		out.Index(codeOffset);
		return out.Bytes;
	}

	void LocationTag(TaggedPropertyWriter& tags, const vec3& at)
	{
		ByteWriter location;
		location.Float(at.x);
		location.Float(at.y);
		location.Float(at.z);
		tags.Struct("Location", "Vector", location.Bytes);
	}

	// Placed actors of one map: each with its saved state frame before its tagged values.
	class InstallMapActors
	{
	public:
		InstallMapActors(MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors)
			: Builder(builder), LevelInfo(levelInfo), Actors(actors)
		{
		}

		// An actor of package.cls in no state (state 0) or in the given state, its code running from
		// codeOffset (-1: none).
		int32_t Add(const std::string& package, const std::string& cls, const std::string& name, const vec3& at,
			const std::function<void(TaggedPropertyWriter&)>& values, int32_t state = 0, int32_t codeOffset = -1)
		{
			int32_t ref = Builder.B.AddExport(Builder.ClassImport(package, cls), 0, 0, name, ActorExportFlags | HasStateFrameFlag);
			SetValues(ref, at, values, state, codeOffset);
			Actors.push_back(ref);
			return ref;
		}

		// Writes an added actor's data again (for values that name exports added after it).
		void SetValues(int32_t ref, const vec3& at, const std::function<void(TaggedPropertyWriter&)>& values, int32_t state = 0,
			int32_t codeOffset = -1)
		{
			TaggedPropertyWriter tags(Builder.B);
			tags.Object("Level", LevelInfo);
			LocationTag(tags, at);
			if (values)
				values(tags);
			std::vector<uint8_t>& data = Builder.B.Export(ref).Data;
			data = SavedStateFrame(state ? state : Builder.B.Export(ref).Class, codeOffset);
			std::vector<uint8_t> tagged = tags.Finish();
			data.insert(data.end(), tagged.begin(), tagged.end());
		}

		// The import of a state of a class (added once).
		int32_t StateImport(const std::string& package, const std::string& cls, const std::string& state)
		{
			int32_t& ref = States[package + "." + cls + "." + state];
			if (ref == 0)
				ref = Builder.B.AddImport("Core", "State", Builder.ClassImport(package, cls), state);
			return ref;
		}

	private:
		MapPackageBuilder& Builder;
		int32_t LevelInfo;
		std::vector<int32_t>& Actors;
		std::map<std::string, int32_t> States;
	};

	// The model of a brush actor and its polygon list: a box of the given size in the brush's own space,
	// faces polygons of four corners (split into more on some), textured with texture; its BSP arrays are
	// empty, as a brush's are until the map is rebuilt.
	// The objects the model and polygon encoders take, filled again for each brush: the brush and its texture
	// stand for the exports whose references are given.
	struct BrushEncoding
	{
		UModel* Model = GC::New<UModel>(NameString("InstallBrushModel"), nullptr, ObjectFlags::NoFlags);
		UPolys* Polys = GC::New<UPolys>(NameString("InstallBrushPolys"), nullptr, ObjectFlags::NoFlags);
		UBrush* Brush = GC::New<UBrush>(NameString("InstallBrush"), nullptr, ObjectFlags::NoFlags);
		UTexture* Texture = GC::New<UTexture>(NameString("InstallBrushTexture"), nullptr, ObjectFlags::NoFlags);
	};

	int32_t AddBrushModel(MapPackageBuilder& builder, BrushEncoding& encoding, const std::string& name, int32_t brushRef, int32_t textureRef,
		const vec3& size, int extraFaces)
	{
		UModel* model = encoding.Model;
		UPolys* polys = encoding.Polys;
		UBrush* brush = encoding.Brush;
		UTexture* texture = encoding.Texture;
		const float half[3] = { size.x * 0.5f, size.y * 0.5f, size.z * 0.5f };
		auto along = [](int axis, float length) { return vec3(axis == 0 ? length : 0.0f, axis == 1 ? length : 0.0f, axis == 2 ? length : 0.0f); };
		polys->Polygons.clear();
		for (int f = 0; f < 6 + extraFaces; f++)
		{
			// Faces 6 on split the first ones in two.
			int axis = f % 3, axisU = (axis + 1) % 3, axisV = (axis + 2) % 3;
			float sign = (f / 3) % 2 == 0 ? 1.0f : -1.0f;
			vec3 normal = along(axis, sign), centre = along(axis, sign * half[axis]);
			vec3 u = along(axisU, half[axisU]), v = along(axisV, f >= 6 ? half[axisV] * 0.5f : half[axisV]);
			BspPolygon polygon;
			polygon.Base = centre - u - v;
			polygon.Normal = normal;
			polygon.TextureU = along(axisU, 1.0f);
			polygon.TextureV = along(axisV, 1.0f);
			for (vec3 corner : { centre - u - v, centre + u - v, centre + u + v, centre - u + v })
				polygon.Vertices.push_back(corner);
			polygon.PolyFlags = f >= 6 ? 0x00000100u : 0u;
			polygon.Actor = brush;
			polygon.Texture = texture;
			polygon.Link = f;
			polygon.BrushPoly = -1;
			polys->Polygons.push_back(std::move(polygon));
		}
		model->Polys = polys;
		vec3 corner = size * 0.5f;
		model->Bounds = BoundingBox(vec3(0.0f, 0.0f, 0.0f) - corner, corner);
		model->BoundingSphere = vec4(0.0f, 0.0f, 0.0f, length(corner));
		int32_t modelRef = builder.AddObject("Model", name, {});
		int32_t polysRef = builder.AddObject("Polys", name + "Polys", {});
		ObjectRefOf refOf = [&](UObject* object) {
			if (object == brush)
				return brushRef;
			if (object == texture)
				return textureRef;
			return object == polys ? polysRef : 0;
		};
		builder.SetBody(modelRef, EncodeModelBody(*model, builder.B.FileVersion, refOf));
		builder.SetBody(polysRef, EncodePolysBody(*polys, builder, refOf));
		return modelRef;
	}

	void WriteInstallMap(const MiniGame& game, int index, int classPackages)
	{
		const InstallMapShape& shape = InstallMapShapes[index];
		MiniGameMap map{ "InstallMap" + std::to_string(index) };
		auto textures = std::make_shared<std::vector<int32_t>>();
		auto pathNodes = std::make_shared<std::vector<int32_t>>();
		map.Contents = [&, textures, pathNodes](MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors) {
			for (int t = 0; t < MapTextures; t++)
			{
				AddInstallTexture(builder, "Surface" + std::to_string(t), t % 3 == 0 ? 128 : 64, index + t);
				textures->push_back(static_cast<int32_t>(builder.B.Exports.size()));
			}
			auto textureRef = [&](int i) { return (*textures)[static_cast<size_t>(i) % textures->size()]; };
			auto spot = [index](int i, float z) { return vec3(static_cast<float>((i % 40) * 256 - 5120), static_cast<float>((i / 40) * 256 - 5120), z + static_cast<float>(index)); };
			InstallMapActors placed(builder, levelInfo, actors);
			for (int l = 0; l < shape.Lights; l++)
			{
				placed.Add("Engine", "Light", "Light" + std::to_string(l), spot(l, 200.0f), [&](TaggedPropertyWriter& tags) {
					tags.Byte("LightBrightness", static_cast<uint8_t>(64 + l % 160));
					tags.Byte("LightHue", static_cast<uint8_t>(l * 37));
					tags.Byte("LightSaturation", static_cast<uint8_t>(l % 255));
					tags.Byte("LightRadius", static_cast<uint8_t>(8 + l % 40));
					tags.Bool("bStatic", true);
					tags.Bool("bNoDelete", true);
				});
			}
			// Each path node names the next one, and its reach table entries (two each).
			int32_t firstNode = static_cast<int32_t>(builder.B.Exports.size()) + 1;
			for (int n = 0; n < shape.PathNodes; n++)
			{
				pathNodes->push_back(placed.Add("Engine", "PathNode", "PathNode" + std::to_string(n), spot(n * 3, 40.0f), [&](TaggedPropertyWriter& tags) {
					if (n + 1 < shape.PathNodes)
						tags.Object("nextNavigationPoint", firstNode + n + 1);
					for (int slot = 0; slot < 16; slot++)
					{
						tags.Int("Paths", slot < 2 ? n * 2 + slot : -1, slot);
						tags.Int("upstreamPaths", slot < 2 && n > 0 ? n * 2 - 2 + slot : -1, slot);
						tags.Int("PrunedPaths", -1, slot);
					}
				}));
			}
			// Brushes and movers first without their models, which the file holds after every actor (as a map
			// saved after a load has them: the models are made as the actors that own them load).
			struct Brush
			{
				int32_t Ref;
				std::string Package, Class;
				vec3 At, Size;
			};
			std::vector<Brush> brushes;
			for (int b = 0; b < shape.Brushes + shape.Movers; b++)
			{
				bool mover = b >= shape.Brushes;
				Brush brush { 0, "Engine", mover ? "Mover" : "Brush", spot(b, 0.0f),
					vec3(static_cast<float>(64 + b % 7 * 32), static_cast<float>(64 + b % 5 * 48), static_cast<float>(32 + b % 3 * 96)) };
				brush.Ref = placed.Add(brush.Package, brush.Class, brush.Class + std::to_string(b), brush.At, {});
				brushes.push_back(brush);
			}
			// The install's own actors: in their class's state, half of them with its code running.
			std::vector<std::pair<int32_t, int>> scripted;
			for (int a = 0; a < ScriptedActorsPerMap; a++)
			{
				int package = (index + a) % classPackages;
				std::string packageName = "InstallClasses" + std::to_string(package);
				std::string cls = packageName + "Actor" + std::to_string(a % ClassesPerPackage);
				int32_t state = placed.StateImport(packageName, cls, "Waiting");
				placed.Add(packageName, cls, "Actor" + std::to_string(a), spot(a * 7, 80.0f), [&](TaggedPropertyWriter& tags) {
					tags.NameValue("Tag", "Group" + std::to_string(a % 30));
					tags.Int("Value0", a);
					tags.Str("Value2", "Placed in map " + std::to_string(index));
					tags.Object("Picture", textureRef(a));
				}, state, a % 2 == 0 ? 0 : -1);
			}
			BrushEncoding encoding;
			for (size_t b = 0; b < brushes.size(); b++)
			{
				const Brush& brush = brushes[b];
				int32_t model = AddBrushModel(builder, encoding, "Model" + std::to_string(b + 1), brush.Ref, textureRef(static_cast<int>(b)), brush.Size, static_cast<int>(b % 4));
				placed.SetValues(brush.Ref, brush.At, [&](TaggedPropertyWriter& tags) {
					tags.Object("Brush", model);
					ByteWriter scale;
					scale.Float(1.0f);
					scale.Float(1.0f);
					scale.Float(1.0f);
					tags.Struct("MainScale", "Vector", scale.Bytes);
				});
			}
		};
		map.LevelInfoValues = [pathNodes](TaggedPropertyWriter& tags) {
			if (!pathNodes->empty())
				tags.Object("NavigationPointList", pathNodes->front());
		};
		map.Paths = [pathNodes] {
			std::vector<MapReach> paths;
			for (size_t n = 0; n < pathNodes->size(); n++)
			{
				int32_t next = (*pathNodes)[(n + 1) % pathNodes->size()], back = (*pathNodes)[(n + pathNodes->size() - 1) % pathNodes->size()];
				paths.push_back({ 256, (*pathNodes)[n], next });
				paths.push_back({ 300, (*pathNodes)[n], back });
			}
			return paths;
		};
		map.Model = [index, &shape, textures](MapPackageBuilder& builder) {
			BspBuilder bsp;
			bsp.Room(vec3(-16384.0f, -16384.0f, -4096.0f), vec3(16384.0f, 16384.0f, 4096.0f));
			for (int b = 0; b < shape.LevelBoxes; b++)
			{
				float x = static_cast<float>((b % 40) * 800 - 16000), y = static_cast<float>((b / 40) * 800 - 16000);
				bsp.Box(vec3(x, y, -4096.0f), vec3(x + 300.0f + static_cast<float>(index), y + 200.0f + static_cast<float>(b % 9 * 40), -3500.0f + static_cast<float>(b % 13 * 250)));
			}
			bsp.LitSurfaces = shape.LevelBoxes * 3;
			UModel* model = bsp.Build("Model0");
			// The level's surfaces are textured with the map's textures; its polygon list is the editor's, left
			// nearly empty by a rebuilt map.
			std::vector<UTexture*> stand;
			while (stand.size() < textures->size())
				stand.push_back(GC::New<UTexture>(NameString("InstallSurfaceTexture" + std::to_string(stand.size())), nullptr, ObjectFlags::NoFlags));
			for (size_t s = 0; s < model->Surfaces.size(); s++)
				model->Surfaces[s].Texture = stand[s % stand.size()];
			model->Polys->Polygons.resize(std::min<uint64_t>(model->Polys->Polygons.size(), 16));
			return AddModelToMap(builder, *model, "Model0", [&](UObject* object) {
				for (size_t t = 0; t < stand.size(); t++)
				{
					if (object == stand[t])
						return (*textures)[t];
				}
				return 0;
			});
		};
		game.WriteMap(map);
	}
}

InstallShape WriteInstallShapedPackages(const MiniGame& game)
{
	InstallShape shape;
	// Sounds come from a folder of their own, as in the games.
	std::string ini = game.Path("System/" + GameConfig::SystemIniBaseName(game.Info) + ".ini");
	std::string text = ReadTestFile(ini);
	text.insert(text.find("[Core.System]\n") + 14, "Paths=../Sounds/*.uax\nPaths[3]=../Sounds/*.uax\n");
	WriteTestFile(ini, text);

	WriteFailurePackage(game, 100);
	int present = 0;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(game.Root))
	{
		std::string extension = entry.path().extension().string();
		present += extension == ".u" || extension == ".unr" || extension == ".utx";
	}
	int classPackages = InstallPackages - present - InstallMaps - InstallTexturePackages - InstallSoundPackages;
	for (int p = 0; p < classPackages; p++)
		WriteInstallClassPackage(game, "InstallClasses" + std::to_string(p));
	for (int m = 0; m < InstallMaps; m++)
		WriteInstallMap(game, m, classPackages);
	for (int p = 0; p < InstallTexturePackages; p++)
	{
		MapPackageBuilder pkg(69);
		for (int t = 0; t < TexturesPerPackage; t++)
			AddInstallTexture(pkg, "Wall" + std::to_string(t), t % 6 == 0 ? 512 : 256, p * 31 + t);
		game.WritePackage("Textures/InstallTextures" + std::to_string(p) + ".utx", pkg.B);
	}
	for (int p = 0; p < InstallSoundPackages; p++)
	{
		MapPackageBuilder pkg(69);
		for (int s = 0; s < SoundsPerPackage; s++)
		{
			ByteWriter body;
			body.Index(pkg.B.Name("WAV"));
			body.I32(0);
			std::vector<uint8_t> data(static_cast<size_t>(16000 + (s % 5) * 12000));
			for (size_t i = 0; i < data.size(); i++)
				data[i] = static_cast<uint8_t>(128 + ((i * (3 + static_cast<size_t>(s))) % 64));
			body.Index(static_cast<int32_t>(data.size()));
			body.Append(data);
			pkg.AddObject("Sound", "Sound" + std::to_string(s), body.Bytes);
		}
		game.WritePackage("Sounds/InstallSounds" + std::to_string(p) + ".uax", pkg.B);
	}
	for (const auto& entry : std::filesystem::recursive_directory_iterator(game.Root))
	{
		std::string extension = entry.path().extension().string();
		if (extension == ".u" || extension == ".unr" || extension == ".utx" || extension == ".uax")
		{
			shape.Packages++;
			shape.Maps += extension == ".unr";
			shape.Bytes += static_cast<size_t>(entry.file_size());
		}
	}
	return shape;
}
