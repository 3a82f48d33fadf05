#include "Support/MapPackageBuilder.h"

MapPackageBuilder::MapPackageBuilder(int fileVersion) : B(fileVersion)
{
	B.Name("None");
}

int32_t MapPackageBuilder::EngineClass(const std::string& className)
{
	auto known = Classes.find(className);
	if (known != Classes.end())
		return known->second;
	if (EnginePackage == 0)
		EnginePackage = B.AddImport("Core", "Package", 0, "Engine");
	int32_t ref = B.AddImport("Core", "Class", EnginePackage, className);
	Classes[className] = ref;
	return ref;
}

int32_t MapPackageBuilder::AddObject(const std::string& className, const std::string& name, const std::vector<uint8_t>& body)
{
	int32_t cls = EngineClass(className);
	int32_t ref = B.AddExport(cls, 0, 0, name, 0);
	SetBody(ref, body);
	return ref;
}

void MapPackageBuilder::SetBody(int32_t ref, const std::vector<uint8_t>& body)
{
	ByteWriter out;
	out.Index(B.Name("None"));
	out.Append(body);
	B.Export(ref).Data = out.Bytes;
}
