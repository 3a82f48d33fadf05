#include "Probe.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/AnimationActorFixture.h"
#include "Support/MemoryStreams.h"
#include "Support/PngFixture.h"
#include "UObject/World/UActor.h"
#include "UObject/Resources/UAnimation.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Level/UModel.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"
#include "Utils/SHA1.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
	// Writer tables that number names and references in the order of first use and remember the
	// referenced objects' full names, so a body can be digested apart from the tables of its file.
	// Objects of the dumped package are named without the package, so a copy saved under another name
	// digests the same.
	class DigestTables : public PackageWriterTables
	{
	public:
		explicit DigestTables(Package* own) : Own(own) {}

		int32_t GetNameIndex(NameString name) override
		{
			return Number(Names, name.ToString());
		}

		int32_t GetObjectRef(UObject* object) override
		{
			if (!object)
				return 0;
			return 1 + Number(Objects, FullName(object));
		}

		std::string FullName(UObject* object) const
		{
			if (!object->Package)
				return object->Name.ToString();
			std::string name = object->Package->GetExportFullName(object->ExportIndex + 1);
			std::string prefix = Own->Name.ToString() + ".";
			return object->Package == Own && name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
		}

		std::vector<std::string> Names;
		std::vector<std::string> Objects;

	private:
		static int32_t Number(std::vector<std::string>& list, const std::string& text)
		{
			for (size_t i = 0; i < list.size(); i++)
			{
				if (list[i] == text)
					return static_cast<int32_t>(i);
			}
			list.push_back(text);
			return static_cast<int32_t>(list.size() - 1);
		}

		Package* Own;
	};

	// The SHA-1 of what the object writes, with names and references replaced by their texts.
	std::string MemberDigest(UObject* object, Package* own)
	{
		DigestTables tables(own);
		auto file = std::make_shared<MemoryFile>();
		ObjectStreamWriter writer(&tables, file, own->FileVersion);
		object->Save(writer);
		sha1::SHA1 digest;
		digest.Update(file->Bytes.data(), file->Bytes.size());
		for (const std::vector<std::string>* list : { &tables.Names, &tables.Objects })
		{
			for (const std::string& text : *list)
				digest.Update(text.c_str(), text.size() + 1);
			digest.Update("\n", 1);
		}
		digest.Finish();
		return digest.HexDigest();
	}

	using ArrayLines = std::vector<std::pair<const char*, uint64_t>>;

	// The arrays of a mesh, with those of its LOD and skeletal parts.
	ArrayLines MeshArrays(const UMesh& mesh)
	{
		ArrayLines lines = { { "Vertices", mesh.Vertices.size() }, { "Triangles", mesh.Triangles.size() },
			{ "AnimSequences", mesh.AnimSequences.size() }, { "Textures", mesh.Textures.size() },
			{ "VertexNormals", mesh.GetVertexNormals().size() } };
		if (const ULodMesh* lod = dynamic_cast<const ULodMesh*>(&mesh))
			lines.insert(lines.end(), { { "Faces", lod->Faces.size() }, { "Wedges", lod->Wedges.size() }, { "Materials", lod->Materials.size() },
				{ "SpecialFaces", lod->SpecialFaces.size() }, { "VertexRemap", lod->VertexRemap.size() } });
		if (const USkeletalMesh* skeletal = dynamic_cast<const USkeletalMesh*>(&mesh))
			lines.insert(lines.end(), { { "Bones", skeletal->Bones.size() }, { "FloatWedges", skeletal->FloatWedges.size() } });
		if (const UStaticMesh* staticMesh = dynamic_cast<const UStaticMesh*>(&mesh))
			lines.push_back({ "KeptBytes", staticMesh->KeptBytes.size() });
		return lines;
	}

	// The array counts of the map objects this dump knows; false for other objects.
	bool ArraysOf(UObject* object, ArrayLines& lines)
	{
		if (ULevel* level = dynamic_cast<ULevel*>(object))
			lines = { { "Actors", level->Actors.size() }, { "Options", level->MapURL.Options.size() }, { "ReachSpecs", level->ReachSpecs.size() } };
		else if (UModel* model = dynamic_cast<UModel*>(object))
			lines = { { "Vectors", model->Vectors.size() }, { "Points", model->Points.size() }, { "Nodes", model->Nodes.size() },
				{ "Surfaces", model->Surfaces.size() }, { "Verts", model->Verts.size() }, { "Zones", model->Zones.size() },
				{ "LightMaps", model->LightMaps.size() }, { "LightBits", model->LightBits.size() }, { "Bounds", model->RenderBounds.size() },
				{ "HullData", model->HullData.size() }, { "Leaves", model->Leaves.size() }, { "LightActors", model->LightActors.size() } };
		else if (UBspNodes* nodes = dynamic_cast<UBspNodes*>(object))
			lines = { { "Nodes", nodes->Nodes.size() }, { "Zones", nodes->Zones.size() } };
		else if (UBspSurfs* surfs = dynamic_cast<UBspSurfs*>(object))
			lines = { { "Surfaces", surfs->Surfaces.size() } };
		else if (UPolys* polys = dynamic_cast<UPolys*>(object))
			lines = { { "Polygons", polys->Polygons.size() } };
		else if (UVectors* vectors = dynamic_cast<UVectors*>(object))
			lines = { { "Elements", vectors->Elements.size() } };
		else if (UVerts* verts = dynamic_cast<UVerts*>(object))
			lines = { { "Verts", verts->Verts.size() } };
		else if (UMesh* mesh = dynamic_cast<UMesh*>(object))
			lines = MeshArrays(*mesh);
		else if (UAnimation* animation = dynamic_cast<UAnimation*>(object))
			lines = { { "AnimBones", animation->AnimBones.size() }, { "Sequences", animation->Sequences.size() } };
		else if (UPalette* palette = dynamic_cast<UPalette*>(object))
			lines = { { "Colors", palette->Colors.size() } };
		else if (UTexture* texture = dynamic_cast<UTexture*>(object))
		{
			lines = { { "Mips", texture->Mips.size() }, { "LoadedMips", texture->StoredMips().size() },
				{ "CompressedMips", texture->CompressedMips.size() } };
			if (UFont* font = dynamic_cast<UFont*>(object))
				lines.push_back({ "Pages", font->Pages.size() });
			if (UFireTexture* fire = dynamic_cast<UFireTexture*>(object))
				lines.push_back({ "Sparks", fire->Sparks.size() });
		}
		else
			return false;
		return true;
	}

	// The package manager of the dump (the game folder's with --root), with PACKAGE the file of that name
	// in PKGDIR, also where the game folder holds one of the same name.
	// rest receives the words after PKGDIR and PACKAGE.
	std::unique_ptr<PackageManager> DumpManager(const std::vector<std::string>& args, std::string& packageName, const std::string& usage,
		std::vector<std::string>& rest)
	{
		std::unique_ptr<PackageManager> manager = OpenProbePackages(args, rest, usage);
		if (rest.size() < 2)
			ProbeUsageError(usage);
		const std::string& folder = rest[0];
		packageName = rest[1];
		std::set<std::string> extensions;
		std::error_code ec;
		for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
		{
			if (!entry.is_regular_file())
				continue;
			extensions.insert(entry.path().extension().string());
			if (NameString(entry.path().stem().string()) == NameString(packageName))
				manager->PackageFiles[NameString(packageName)] = entry.path().string();
		}
		for (const std::string& extension : extensions)
			manager->ScanFolder(folder, "*" + extension);
		rest.erase(rest.begin(), rest.begin() + 2);
		return manager;
	}

	// Loads every export of a package and prints, for each level, model, array, mesh and animation object, its class and
	// name, one line per array with its count, the light-map serials of a model and a digest of its
	// members.
	int ResourceDump(const std::vector<std::string>& args)
	{
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
		const std::string usage = "usage: resource-dump [--root ROOT --game NAME --engine V --build V [--sub N]] PKGDIR PACKAGE";
		std::string packageName;
		std::vector<std::string> rest;
		std::unique_ptr<PackageManager> manager = DumpManager(args, packageName, usage, rest);
		if (!rest.empty())
			ProbeUsageError(usage);
		Package* package = manager->GetPackage(NameString(packageName));
		package->LoadAllObjects();

		std::string out;
		for (UObject* object : package->ExportObjects)
		{
			ArrayLines arrays;
			if (!object || !ArraysOf(object, arrays))
				continue;
			out += object->GetClassName().ToString() + " " + object->Name.ToString() + "\n";
			for (const auto& [name, count] : arrays)
				out += std::string(name) + " " + std::to_string(count) + "\n";
			if (UModel* model = dynamic_cast<UModel*>(object))
			{
				if (model->LightMaps.empty())
					out += "serials none\n";
				else
					out += "serials " + std::to_string(model->LightMaps.front().Serial) + ".." + std::to_string(model->LightMaps.back().Serial) + "\n";
			}
			out += "digest " + MemberDigest(object, package) + "\n";
		}
		std::cout << out;
		return 0;
	}
}

namespace
{
	// Primes a texture of a package, runs its steps and writes mip 0 through its palette (grey without
	// one) as a PNG picture; prints the size, the steps, whether the steps changed the picture and the
	// SHA-1 of its bytes.
	int TextureStep(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: texture-step [--root ROOT --game NAME --engine V --build V [--sub N]] PKGDIR PACKAGE TEXTURE STEPS OUT.png";
		std::vector<std::string> rest;
		for (size_t i = 0; i < args.size(); i++)
		{
			// The last three words are the texture, the step count and the picture.
			if (args.size() >= 3 && i >= args.size() - 3)
				rest.push_back(args[i]);
		}
		if (rest.size() != 3)
			ProbeUsageError(usage);
		std::vector<std::string> dumpArgs(args.begin(), args.end() - 3);
		std::string packageName;
		std::vector<std::string> tail;
		std::unique_ptr<PackageManager> manager = DumpManager(dumpArgs, packageName, usage, tail);
		if (!tail.empty())
			ProbeUsageError(usage);
		int steps = 0;
		try
		{
			steps = std::stoi(rest[1]);
		}
		catch (const std::exception&)
		{
			ProbeUsageError(usage);
		}
		Package* package = manager->GetPackage(NameString(packageName));
		package->LoadAllObjects();
		UTexture* texture = nullptr;
		for (UObject* object : package->ExportObjects)
		{
			if (object && object->Name == NameString(rest[0]))
				texture = UObject::TryCast<UTexture>(object);
		}
		if (!texture)
			throw std::runtime_error("No texture " + rest[0] + " in " + packageName);

		texture->Accumulator() = 0.0f;
		texture->Update(0.0f);
		TextureMip* mip = texture->Picture();
		if (!mip)
			throw std::runtime_error("Texture " + rest[0] + " has no picture");
		MappedBytes primed = mip->Data;
		for (int i = 0; i < steps; i++)
		{
			texture->TextureChanged = false;
			texture->Step();
		}
		bool changed = !(primed == mip->Data);

		UPalette* palette = texture->Palette();
		std::vector<uint32_t> pixels(mip->Data.size());
		for (size_t i = 0; i < pixels.size(); i++)
		{
			uint8_t index = mip->Data[i];
			Color c = palette && index < palette->Colors.size() ? palette->Colors[index] : Color(index, index, index, 255);
			pixels[i] = (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B;
		}
		WriteRgbPngFile(rest[2], static_cast<uint32_t>(mip->USize), static_cast<uint32_t>(mip->VSize), pixels);

		sha1::SHA1 digest;
		digest.Update(mip->Data.data(), mip->Data.size());
		digest.Finish();
		std::cout << "size " << mip->USize << " " << mip->VSize << "\n"
			<< "steps " << steps << "\n"
			<< "changed " << (changed ? 1 : 0) << "\n"
			<< "sha1 " << digest.HexDigest() << std::endl;
		return 0;
	}
}

namespace
{
	std::string Fixed(float value)
	{
		char text[64];
		std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
		return text;
	}

	// Plays a sequence of a mesh on a fixture actor that defines every notify function of the mesh and
	// prints, per update, the time and the animation position, with the events and notifies as they come.
	int AnimPlay(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: anim-play [--root ROOT --game NAME --engine V --build V [--sub N]] PKGDIR PACKAGE MESH SEQUENCE "
								  "[--loop] [--rate R] [--tween T] DT N";
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
		std::string packageName;
		std::vector<std::string> rest;
		std::unique_ptr<PackageManager> manager = DumpManager(args, packageName, usage, rest);
		bool loop = false;
		float rate = 1.0f;
		float tween = 0.0f;
		std::vector<std::string> words;
		for (size_t i = 0; i < rest.size(); i++)
		{
			if (rest[i] == "--loop")
				loop = true;
			else if (rest[i] == "--rate" && i + 1 < rest.size())
				rate = std::stof(rest[++i]);
			else if (rest[i] == "--tween" && i + 1 < rest.size())
				tween = std::stof(rest[++i]);
			else
				words.push_back(rest[i]);
		}
		if (words.size() != 4)
			ProbeUsageError(usage);
		float step = std::stof(words[2]);
		int updates = std::stoi(words[3]);

		Package* package = manager->GetPackage(NameString(packageName));
		UMesh* mesh = UObject::Cast<UMesh>(package->GetUObject(NameString("Mesh"), NameString(words[0])));
		if (!mesh)
			throw std::runtime_error("No mesh " + words[0] + " in package " + packageName);
		mesh->LoadNow();

		std::vector<std::string> handlers = { "AnimEnd" };
		for (const MeshAnimSequence& sequence : mesh->AnimSequences)
		{
			for (const MeshAnimNotify& notify : sequence.Notifies)
				handlers.push_back(notify.Function.ToString());
		}
		AnimationActorFixture fixture(handlers);
		fixture.OnCall = [](const std::string& handler) { std::cout << (handler == "AnimEnd" ? "event " : "notify ") << handler << "\n"; };
		UActor* actor = fixture.Actor;
		actor->Mesh() = mesh;
		if (loop)
			actor->LoopAnim(NameString(words[1]), rate, tween, 0.0f);
		else
			actor->PlayAnim(NameString(words[1]), rate, tween);
		float time = 0.0f;
		for (int i = 0; i < updates; i++)
		{
			actor->UpdateAnimation(step);
			time += step;
			std::cout << "t " << Fixed(time) << " frame " << Fixed(actor->AnimFrame()) << " last " << Fixed(actor->AnimLast()) << " rate "
					  << Fixed(actor->AnimRate()) << " finished " << (actor->bAnimFinished() ? 1 : 0) << "\n";
		}
		std::cout.flush();
		return 0;
	}
}

ProbeCommands GetLevelProbeCommands()
{
	return {
		{ "resource-dump", "[--root ROOT --game NAME --engine V --build V] PKGDIR PACKAGE: the arrays and a digest of each level, model, array, mesh and animation object",
			ResourceDump },
		{ "texture-step", "[--root ROOT --game NAME --engine V --build V] PKGDIR PACKAGE TEXTURE STEPS OUT.png: primes a texture, runs its steps and saves mip 0 as PNG",
			TextureStep },
		{ "anim-play", "[--root ROOT --game NAME --engine V --build V] PKGDIR PACKAGE MESH SEQUENCE [--loop] [--rate R] [--tween T] DT N: "
					   "plays a mesh sequence on a fixture actor, one line per update", AnimPlay },
	};
}
