#pragma once

#include "Support/PackageBuilder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One path of a level's reach table as a map stores it: its distance, the export references of its
// start and end navigation points, the collision radius and height it admits, its flags and its pruned byte.
struct MapReach
{
	int32_t Distance = 0;
	int32_t Start = 0;
	int32_t End = 0;
	int32_t CollisionRadius = 40;
	int32_t CollisionHeight = 60;
	int32_t ReachFlags = 1;
	uint8_t Pruned = 0;
};

// What the maps of the games hold after a level's reach table: a float, one reference, sixteen text
// block references and a count (zero in every known map).
struct MapLevelTrailer
{
	float Time = 17.0f;
	int32_t Kept = 0;
	std::vector<int32_t> TextBlocks = std::vector<int32_t>(16, 0);
	int32_t Count = 0;
};

// Builds map packages: exports of the Engine classes (Level, Model, BspNodes, ZoneInfo, ...) whose
// bodies the test assembles byte by byte after an empty tagged property list. Written from the file
// format alone, like the package builder it wraps.
class MapPackageBuilder
{
public:
	explicit MapPackageBuilder(int fileVersion = 68);

	PackageBuilder B;

	// The import of Engine.<className>, added once.
	int32_t EngineClass(const std::string& className);
	// The import of <package>.<className>, added once.
	int32_t ClassImport(const std::string& package, const std::string& className);
	// An export of an Engine class; body follows the name None that ends its (empty) tagged property list.
	int32_t AddObject(const std::string& className, const std::string& name, const std::vector<uint8_t>& body = {});
	// An export of a class of any package ("Package.Class") with tagged property values and export flags.
	int32_t AddTagged(const std::string& classPath, const std::string& name, const std::function<void(TaggedPropertyWriter&)>& values,
		uint32_t flags = 0);
	// The level "MyLevel" of a map: its actor list, the URL it was saved under (map name), its model
	// (0: none), its reach table and the trailer behind it (none: the level ends with its paths).
	int32_t AddLevel(const std::vector<int32_t>& actors, const std::string& mapName, int32_t model = 0, const std::vector<MapReach>& paths = {},
		const MapLevelTrailer* trailer = nullptr);
	// The trailer's bytes.
	static void WriteLevelTrailer(ByteWriter& out, const MapLevelTrailer& trailer);
	// Replaces the body of an export added before (for bodies that refer to exports added after them).
	void SetBody(int32_t ref, const std::vector<uint8_t>& body);

	// A body writer that knows the file version (for strings).
	ByteWriter Body() const { return ByteWriter(); }
	void String(ByteWriter& out, const std::string& text) const { out.String(text, B.FileVersion); }

private:
	std::map<std::string, int32_t> Packages;
	std::map<std::string, int32_t> Classes; // by "Package.Class"
};
