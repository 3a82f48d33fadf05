#pragma once

#include "Utils/Array.h"
#include "Utils/JsonValue.h"

#include <cstdint>
#include <string>
#include <unordered_set>

class DebuggerApp;

// The native tables of all game builds whose native-information documents were read, merged per class.
// Every list keeps first-seen order; names compare exactly.

struct NativeIndexEntry
{
	std::string Game;
	int32_t Index = 0;
};

// (Named apart from the VM's NativeSignature, the signature a registration carries.)
struct NativeSignatureInfo
{
	std::string Arguments; // "UObject* Self, ..." for non-static natives, as the first build with this list wrote it
	Array<std::string> Games;
	int32_t ArgCount = 0;
	std::string LowerArguments; // Arguments in ASCII lower case, the form signatures are matched in
};

struct NativeFunctionInfo
{
	std::string Name;
	Array<NativeSignatureInfo> Signatures;
	Array<NativeIndexEntry> NativeIndices; // one per document listing the function, never merged
	bool Static = false;
};

struct NativePropertyInfo
{
	std::string Name;
	std::string Type;
	Array<std::string> Games;
};

struct NativeClassInfo
{
	std::string Name;
	std::string Package;
	Array<NativeFunctionInfo> Functions;
	Array<NativePropertyInfo> Properties;

	NativeFunctionInfo& FindOrAddFunction(const std::string& name);
	NativePropertyInfo& FindOrAddProperty(const std::string& name);
	// readStatic is false for the old generator, whose natives all take Self.
	void AddFunction(const std::string& functionName, const JsonValue& functionObject, const std::string& gameKey, bool readStatic = true);
};

class NativeClassList : public Array<NativeClassInfo>
{
public:
	void ReadNativesFile(const JsonValue& document, const std::string& gameKey, bool readStatic = true);
	void ReadPropertiesFile(const JsonValue& document, const std::string& gameKey);
	void AddClassFunctions(const std::string& className, const std::string& packageName, const JsonValue& classObject, const std::string& gameKey, bool readStatic = true);
	void AddClassProperties(const std::string& className, const std::string& packageName, const JsonValue& classObject, const std::string& gameKey);
	NativeClassInfo& FindOrAddClass(const std::string& name);
};

// The state of one run of "native update".
struct NativeUpdater
{
	DebuggerApp* App = nullptr;
	std::string SourceFolder;
	NativeClassList Classes;

	// Reads and merges every native-information document of the current folder.
	void LoadNativeInfo();
};

// The old generator's process-wide table, emptied at the start of each of its runs.
extern NativeClassList OldGeneratorClasses;

// A document of the current folder, recognised by its file name.
struct NativeDocument
{
	std::string Path;
	std::string GameName;
	std::string Version;
	bool Natives = false;
};

// The native-information documents of a folder, sorted by file name so that the merge repeats.
Array<NativeDocument> FindNativeDocuments(const std::string& folder);

// Splits a file name into game name and version; false when it names no document.
bool ParseNativeDocumentName(const std::string& fileName, NativeDocument& document);

// Reads, parses and merges one document. The documents' texts end up in the engine's C++ source, so every
// name must be an identifier and every type one of the extraction's type texts; else this throws, naming the
// document and the entry.
void ReadNativeDocument(NativeClassList& classes, const NativeDocument& document, const std::string& gameKey, bool readStatic);

// The member of an object of exactly that name, or a shared undefined value.
const JsonValue& GetJsonMember(const JsonValue& object, const char* name);

// The lines a text holds, trimmed, with a leading "//" dropped.
std::unordered_set<std::string> CollectLines(const std::string& text);
