#pragma once

#include "Package/PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "Support/MapPackageBuilder.h"
#include "Support/MemoryStreams.h"
#include "Support/MiniGame.h"
#include "Utils/Logger.h"

#include <memory>
#include <string>
#include <vector>

// The mini game with one map package built by the test.
struct MapFixture
{
	explicit MapFixture(int version = 68) : Map(version) {}

	MiniGame Game;
	MapPackageBuilder Map;
	PackageManager* Manager = nullptr;
	Package* MapPackage = nullptr;

	// Writes the map as Maps/TestMap.unr and opens it.
	Package* Open()
	{
		Game.WritePackage("Maps/TestMap.unr", Map.B);
		// Managers live for the whole test program: once one is gone its packages are garbage, and a
		// collection run by another test would sweep their classes and properties in any order.
		static std::vector<std::unique_ptr<PackageManager>> kept;
		kept.push_back(std::make_unique<PackageManager>(Game.Info));
		Manager = kept.back().get();
		MapPackage = Manager->GetPackage(NameString("TestMap"));
		return MapPackage;
	}

	// The export of that reference, loaded.
	template<typename T>
	T* Load(int32_t ref)
	{
		if (!MapPackage)
			Open();
		UObject* object = MapPackage->GetObjectByRef(ref);
		object->LoadNow();
		return UObject::Cast<T>(object);
	}

	// Writes every export of the map to Maps/NAME.unr and opens that file as a package of its own.
	Package* SaveAndReopen(const std::string& name = "Saved")
	{
		PackageWriter writer(MapPackage);
		writer.WriteAll(Game.Path("Maps/" + name + ".unr"));
		Manager->ScanFolder(Game.Path("Maps"), "*.unr");
		return Manager->GetPackage(NameString(name));
	}
};

// A memory package of a file version with the names None and Item, for objects without references.
inline Package* RecordPackage(int version)
{
	return MakeMemoryPackage(version, { "None", "Item" });
}

// Loads a new T from a body (the empty tagged property list is put in front of it).
template<typename T>
T* LoadBody(int version, const std::vector<uint8_t>& body, const std::string& name = "Obj")
{
	std::vector<uint8_t> bytes = { 0 };
	bytes.insert(bytes.end(), body.begin(), body.end());
	T* object = GC::New<T>(NameString(name), nullptr, ObjectFlags::NoFlags);
	Package* package = RecordPackage(version);
	object->Package = package;
	auto stream = StreamOver(package, bytes);
	object->Load(*stream);
	return object;
}

// What the object's Save writes after its tagged properties.
inline std::vector<uint8_t> SavedBody(UObject* object, int version)
{
	WriterFixture out(version);
	out.Tables.GetNameIndex(NameString("Item"));
	object->Save(out.Writer);
	std::vector<uint8_t> bytes = out.Take();
	bytes.erase(bytes.begin());
	return bytes;
}

// Whether a log line added since the line count `from` contains the text.
inline size_t CountLoggedSince(size_t from, const std::string& text)
{
	size_t count = 0;
	const auto& lines = Logger::Get().Lines;
	for (size_t i = from; i < lines.size(); i++)
		count += lines[i].Text.find(text) != std::string::npos ? 1 : 0;
	return count;
}
