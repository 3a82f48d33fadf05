/*
 * Builds a map package in memory: class references become imports made on first use, and objects
 * become exports whose data are either tagged values or a raw body. AddTagged and AddObject return
 * the export's reference, which callers put into other objects' data. AddLevel takes such
 * references, so the actors and the model must be added before it.
 */
#include "Support/MapPackageBuilder.h"

MapPackageBuilder::MapPackageBuilder(int fileVersion) : B(fileVersion)
{
	B.Name("None");
}

int32_t MapPackageBuilder::EngineClass(const std::string& className)
{
	return ClassImport("Engine", className);
}

int32_t MapPackageBuilder::ClassImport(const std::string& package, const std::string& className)
{
	auto known = Classes.find(package + "." + className);
	if (known != Classes.end())
		return known->second;
	int32_t& packageRef = Packages[package];
	// A new map entry starts at 0, the null reference, so 0 means this package has no import yet.
	if (packageRef == 0)
		packageRef = B.AddImport("Core", "Package", 0, package);
	int32_t ref = B.AddImport("Core", "Class", packageRef, className);
	Classes[package + "." + className] = ref;
	return ref;
}

int32_t MapPackageBuilder::AddTagged(const std::string& classPath, const std::string& name,
	const std::function<void(TaggedPropertyWriter&)>& values, uint32_t flags)
{
	// Splits at the first dot: "Engine.Texture" gives package "Engine" and class "Texture".
	size_t dot = classPath.find('.');
	int32_t ref = B.AddExport(ClassImport(classPath.substr(0, dot), classPath.substr(dot + 1)), 0, 0, name, flags);
	TaggedPropertyWriter tags(B);
	if (values)
		values(tags);
	// The export is looked up only after the callback, which may itself have added to the package.
	B.Export(ref).Data = tags.Finish();
	return ref;
}

int32_t MapPackageBuilder::AddLevel(const std::vector<int32_t>& actors, const std::string& mapName, int32_t model, const std::vector<MapReach>& paths,
	const MapLevelTrailer* trailer)
{
	ByteWriter out;
	out.I32(int32_t(actors.size()));
	out.I32(int32_t(actors.size()));
	for (int32_t actor : actors)
		out.Index(actor);
	for (const std::string& text : { std::string("unreal"), std::string(), mapName, std::string() })
		String(out, text);
	out.Index(0);    // options
	out.I32(7777);   // port
	out.I32(0);
	out.Index(model);
	out.Index(int32_t(paths.size()));
	// Order matters, as path nodes name these entries by index: in WriteInstallMap node 3 names
	// entries 6 and 7.
	for (const MapReach& path : paths)
	{
		out.I32(path.Distance);
		out.Index(path.Start);
		out.Index(path.End);
		out.I32(path.CollisionRadius);
		out.I32(path.CollisionHeight);
		out.I32(path.ReachFlags);
		out.U8(path.Pruned);
	}
	if (trailer)
		WriteLevelTrailer(out, *trailer);
	return AddObject("Level", "MyLevel", out.Bytes);
}

void MapPackageBuilder::WriteLevelTrailer(ByteWriter& out, const MapLevelTrailer& trailer)
{
	out.Float(trailer.Time);
	out.Index(trailer.Kept);
	for (int32_t block : trailer.TextBlocks)
		out.Index(block);
	out.Index(trailer.Count);
}

int32_t MapPackageBuilder::AddObject(const std::string& className, const std::string& name, const std::vector<uint8_t>& body)
{
	int32_t cls = EngineClass(className);
	int32_t ref = B.AddExport(cls, 0, 0, name, 0);
	SetBody(ref, body);
	return ref;
}

// Replaces the data whole, so an export can be added empty and filled once the references its body
// needs exist, as AddBrushModel does.
void MapPackageBuilder::SetBody(int32_t ref, const std::vector<uint8_t>& body)
{
	ByteWriter out;
	// The name None ends the tagged property list, here an empty one, so the body follows
	// directly.
	out.Index(B.Name("None"));
	out.Append(body);
	B.Export(ref).Data = out.Bytes;
}
