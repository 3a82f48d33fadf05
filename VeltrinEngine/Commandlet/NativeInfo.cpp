/*
 * Reads JSON documents of native functions and properties, each belonging to a game and version,
 * and merges them into one list of classes that records which games share a signature, an index or
 * a property. FindNativeDocuments picks the files by name and sorts them; ReadNativeDocument
 * parses one, has CheckDocument test its names and type texts, and then adds it. Entries are found
 * by name or added, so later documents extend earlier ones. Order matters: the last document read
 * sets a function's Static and a property's Type.
 */
#include "Commandlet/NativeInfo.h"
#include "Utils/Exception.h"
#include "Utils/File.h"

#include <algorithm>
#include <filesystem>

NativeClassList OldGeneratorClasses;

// A missing member gives a reference to one shared default value, so callers test the Type of the
// result instead of its presence. A found member's reference lives only as long as the object
// passed in.
const JsonValue& GetJsonMember(const JsonValue& object, const char* name)
{
	static const JsonValue undefined;
	auto it = object.Members.find(name);
	return it != object.Members.end() ? it->second : undefined;
}

// Searches by exact name, case included. Use the returned reference before adding another
// function, as growing the list may move its elements.
NativeFunctionInfo& NativeClassInfo::FindOrAddFunction(const std::string& name)
{
	for (NativeFunctionInfo& function : Functions)
		if (function.Name == name)
			return function;
	NativeFunctionInfo& function = Functions.emplace_back();
	function.Name = name;
	return function;
}

NativePropertyInfo& NativeClassInfo::FindOrAddProperty(const std::string& name)
{
	for (NativePropertyInfo& property : Properties)
		if (property.Name == name)
			return property;
	NativePropertyInfo& property = Properties.emplace_back();
	property.Name = name;
	return property;
}

// Changes A to Z alone and does not depend on the locale, unlike std::tolower.
static std::string AsciiLower(std::string text)
{
	for (char& c : text)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return text;
}

static int32_t TruncatedIndex(const JsonValue& value)
{
	if (value.Type != JsonType::Number)
		return 0;
	double number = value.NumberValue;
	// Out-of-range numbers saturate instead of converting with undefined behaviour.
	if (!(number > -2147483649.0))
		return number != number ? 0 : INT32_MIN;
	if (number >= 2147483648.0)
		return INT32_MAX;
	return int32_t(number);
}

// Records one game's view of a function: its index is added for the game, and its argument text
// joins an equal signature or starts a new one. An instance function with "int A" gives "UObject*
// Self, int A"; a second game with the same text only adds its key to that signature.
void NativeClassInfo::AddFunction(const std::string& functionName, const JsonValue& functionObject, const std::string& gameKey, bool readStatic)
{
	NativeFunctionInfo& function = FindOrAddFunction(functionName);
	function.NativeIndices.push_back({ gameKey, TruncatedIndex(GetJsonMember(functionObject, "NativeFuncIndex")) });
	const JsonValue& staticValue = GetJsonMember(functionObject, "Static");
	bool isStatic = readStatic && staticValue.Type == JsonType::Boolean && staticValue.BoolValue;
	function.Static = isStatic;

	const JsonValue& arguments = GetJsonMember(functionObject, "Arguments");
	const Array<JsonValue> noItems;
	const Array<JsonValue>& items = arguments.Type == JsonType::Array ? arguments.Items : noItems;
	std::string text = isStatic ? "" : "UObject* Self";
	for (const JsonValue& item : items)
	{
		if (!text.empty())
			text += ", ";
		if (item.Type == JsonType::String)
			text += item.StringValue;
	}

	// Signatures that differ in letter case alone count as one, and the spelling read first is the
	// one kept.
	std::string lower = AsciiLower(text);
	for (NativeSignatureInfo& signature : function.Signatures)
	{
		if (signature.LowerArguments == lower)
		{
			signature.Games.push_back(gameKey);
			return;
		}
	}
	NativeSignatureInfo& signature = function.Signatures.emplace_back();
	signature.Arguments = text;
	signature.LowerArguments = lower;
	signature.Games.push_back(gameKey);
	// Counts the items of the document, so the added Self is not included: "UObject* Self, int A"
	// has 1.
	signature.ArgCount = int32_t(items.size());
}

NativeClassInfo& NativeClassList::FindOrAddClass(const std::string& name)
{
	for (NativeClassInfo& info : *this)
		if (info.Name == name)
			return info;
	NativeClassInfo& info = emplace_back();
	info.Name = name;
	return info;
}

// A class name may belong to one package across all documents. An empty Package marks an entry
// that was just added; any other difference raises an error before members are merged.
static NativeClassInfo& ClassInPackage(NativeClassList& list, const std::string& className, const std::string& packageName)
{
	NativeClassInfo& info = list.FindOrAddClass(className);
	if (!info.Package.empty() && info.Package != packageName)
		Exception::Throw("Class package mismatch between games, got " + info.Package + "first, then " + packageName);
	info.Package = packageName;
	return info;
}

void NativeClassList::AddClassFunctions(const std::string& className, const std::string& packageName, const JsonValue& classObject, const std::string& gameKey, bool readStatic)
{
	NativeClassInfo& info = ClassInPackage(*this, className, packageName);
	for (const auto& [name, value] : classObject.Members)
		info.AddFunction(name, value, gameKey, readStatic);
}

void NativeClassList::AddClassProperties(const std::string& className, const std::string& packageName, const JsonValue& classObject, const std::string& gameKey)
{
	NativeClassInfo& info = ClassInPackage(*this, className, packageName);
	for (const auto& [name, value] : classObject.Members)
	{
		NativePropertyInfo& property = info.FindOrAddProperty(name);
		property.Type = value.Type == JsonType::String ? value.StringValue : std::string();
		property.Games.push_back(gameKey);
	}
}

// Members are only read from objects: a package or class of another type contributes none.
static const std::map<std::string, JsonValue>& ObjectMembers(const JsonValue& value)
{
	static const std::map<std::string, JsonValue> none;
	return value.Type == JsonType::Object ? value.Members : none;
}

// Unlike the member loops, which pass over a wrong type, this lets a class whose value is not an
// object still be entered in the list, with no members.
static const JsonValue& AsObject(const JsonValue& value)
{
	static const JsonValue none;
	return value.Type == JsonType::Object ? value : none;
}

void NativeClassList::ReadNativesFile(const JsonValue& document, const std::string& gameKey, bool readStatic)
{
	for (const auto& [packageName, package] : ObjectMembers(document))
		for (const auto& [className, classObject] : ObjectMembers(package))
			AddClassFunctions(className, packageName, AsObject(classObject), gameKey, readStatic);
}

void NativeClassList::ReadPropertiesFile(const JsonValue& document, const std::string& gameKey)
{
	for (const auto& [packageName, package] : ObjectMembers(document))
		for (const auto& [className, classObject] : ObjectMembers(package))
			AddClassProperties(className, packageName, AsObject(classObject), gameKey);
}

// Takes "Foo-1.2-Natives.json" apart into the game "Foo", the text before the first dash, and the
// version "1.2", the text between that dash and the marker. The last dot is used for the
// extension, so dots in the version do no harm. The natives marker is tried first;
// document.Natives may already be changed when the result is false.
bool ParseNativeDocumentName(const std::string& fileName, NativeDocument& document)
{
	size_t dot = fileName.rfind('.');
	if (dot == std::string::npos || fileName.substr(dot) != ".json")
		return false;
	size_t marker = fileName.find("-Natives");
	document.Natives = marker != std::string::npos;
	if (!document.Natives)
		marker = fileName.find("-Properties");
	if (marker == std::string::npos)
		return false;
	size_t dash = fileName.find('-');
	document.GameName = fileName.substr(0, dash);
	document.Version = dash == marker ? fileName.substr(dash + 1) : fileName.substr(dash + 1, marker - dash - 1);
	return true;
}

Array<NativeDocument> FindNativeDocuments(const std::string& folder)
{
	std::vector<std::filesystem::directory_entry> entries;
	std::error_code error;
	std::filesystem::directory_iterator it(folder, error);
	if (error)
		Exception::Throw("Could not open folder " + folder);
	for (const auto& entry : it)
		entries.push_back(entry);
	// The order of directory iteration is unspecified. Sorting by file name makes the merge
	// repeatable, since later documents overwrite some values and the first spelling of a
	// signature is kept.
	std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path().filename().string() < b.path().filename().string(); });

	Array<NativeDocument> documents;
	for (const auto& entry : entries)
	{
		std::error_code typeError;
		if (!entry.is_regular_file(typeError)) // follows links
			continue;
		NativeDocument document;
		if (!ParseNativeDocumentName(entry.path().filename().string(), document))
			continue;
		document.Path = entry.path().string();
		documents.push_back(document);
	}
	return documents;
}

static bool IsIdentifier(const std::string& text)
{
	if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
		return false;
	for (char c : text)
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
			return false;
	return true;
}

// The type texts the extraction writes for a parameter: a base type, maybe "const ", and "*", "**" or "&".
static bool IsArgumentType(std::string type)
{
	// "const std::string&" loses "const " and "&" and leaves "std::string"; "UObject**" loses two
	// stars. The empty rest is accepted because the extraction writes "const &" for a property
	// class it has no text for.
	if (type.rfind("const ", 0) == 0)
		type = type.substr(6);
	if (!type.empty() && (type.back() == '&' || type.back() == '*'))
		type.pop_back();
	if (!type.empty() && type.back() == '*')
		type.pop_back();
	return type.empty() || type == "std::string" || IsIdentifier(type);
}

static bool IsPropertyType(const std::string& type)
{
	if (type.empty() || type == "std::string" || type == "Array<void*>" || type == "std::map<void*, void*>*" || IsIdentifier(type))
		return true;
	// Accepts class pointers such as "UTexture*", whose text before the star must be an
	// identifier. Pointers to other names, such as "int*", are refused.
	return type.size() > 2 && type[0] == 'U' && type.back() == '*' && IsIdentifier(type.substr(0, type.size() - 1));
}

// Runs over the whole document before anything is merged, so a refused document leaves the class
// list unchanged. Values of an unexpected JSON type are passed over, since the readers ignore them
// or treat them as empty; names and type texts that do not fit raise an error naming the file and
// the entry.
static void CheckDocument(const JsonValue& document, const NativeDocument& info)
{
	auto fail = [&](const std::string& entry) { Exception::Throw("Invalid entry in " + info.Path + ": " + entry); };
	for (const auto& [packageName, package] : ObjectMembers(document))
	{
		if (!IsIdentifier(packageName))
			fail(packageName);
		for (const auto& [className, classObject] : ObjectMembers(package))
		{
			std::string where = packageName + "." + className;
			if (!IsIdentifier(className))
				fail(where);
			for (const auto& [memberName, member] : ObjectMembers(classObject))
			{
				std::string entry = where + "." + memberName;
				if (!IsIdentifier(memberName))
					fail(entry);
				if (!info.Natives)
				{
					if (member.Type == JsonType::String && !IsPropertyType(member.StringValue))
						fail(entry + " type " + member.StringValue);
					continue;
				}
				const JsonValue& arguments = GetJsonMember(member, "Arguments");
				if (arguments.Type != JsonType::Array)
					continue;
				for (const JsonValue& argument : arguments.Items)
				{
					if (argument.Type != JsonType::String)
						continue;
					const std::string& text = argument.StringValue;
					// The last blank separates type and name, because the type may contain one
					// itself: "const std::string& Text" splits into "const std::string&" and
					// "Text".
					size_t blank = text.rfind(' ');
					if (blank == std::string::npos || !IsArgumentType(text.substr(0, blank)) || !IsIdentifier(text.substr(blank + 1)))
						fail(entry + " argument " + text);
				}
			}
		}
	}
}

void ReadNativeDocument(NativeClassList& classes, const NativeDocument& document, const std::string& gameKey, bool readStatic)
{
	JsonValue parsed = JsonValue::Parse(File::ReadAllText(document.Path));
	CheckDocument(parsed, document);
	if (document.Natives)
		classes.ReadNativesFile(parsed, gameKey, readStatic);
	else
		classes.ReadPropertiesFile(parsed, gameKey);
}

// Reads the documents of the process's current folder in file name order. The game key joins name
// and version, as in "Foo-1.2", so two versions of a game count as different games.
void NativeUpdater::LoadNativeInfo()
{
	for (const NativeDocument& document : FindNativeDocuments(std::filesystem::current_path().string()))
		ReadNativeDocument(Classes, document, document.GameName + "-" + document.Version, true);
}

// Gives the set of trimmed lines, with a leading comment mark removed, so "// Foo();" and "Foo();"
// become the same entry. Duplicates collapse, and a blank line enters the empty string. Trimming
// also removes a carriage return, so both kinds of line end give equal lines.
std::unordered_set<std::string> CollectLines(const std::string& text)
{
	auto trim = [](const std::string& line) {
		size_t first = line.find_first_not_of(" \t\r\n");
		if (first == std::string::npos)
			return std::string();
		size_t last = line.find_last_not_of(" \t\r\n");
		return line.substr(first, last - first + 1);
	};
	std::unordered_set<std::string> lines;
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = trim(text.substr(start, end - start));
		// Removes one mark only: "////x" leaves "//x". A line that is just "//" is kept as it is.
		if (line.size() > 2 && line.compare(0, 2, "//") == 0)
			line = trim(line.substr(2));
		lines.insert(line);
		start = end + 1;
	}
	return lines;
}
