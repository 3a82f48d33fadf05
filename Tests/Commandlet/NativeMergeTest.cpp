/*
 * Checks how extracted JSON documents from several game builds are recognised by file name,
 * validated and merged into one NativeClassList. A document name yields a game, a version and a
 * kind; the document's content is then read under a key such as G-1, and classes, signatures,
 * indices and property types accumulate in the list. Reading order matters, because a later
 * document overrides the static flag and the property type while the lists of builds keep growing.
 * The last test covers CollectLines, which reduces source text to a set of trimmed lines.
 */
#include "Commandlet/NativeInfo.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
	NativeClassList ReadNatives(std::initializer_list<std::pair<const char*, const char*>> documents, bool readStatic = true)
	{
		// One list takes the documents in the order given, so a test controls which of them is
		// read last.
		NativeClassList list;
		for (const auto& [key, text] : documents)
			list.ReadNativesFile(JsonValue::Parse(text), key, readStatic);
		return list;
	}
}

TEST(NativeDocumentNameTest, RecognisesDocumentsAndSplitsGameAndVersion)
{
	struct Case { const char* name; bool taken; bool natives; const char* game; const char* version; };
	// The game name ends at the first dash and the version may hold further dashes, as in a and
	// b-c. With a single dash, as in Foo-Natives.json, the version becomes Natives.json. A name
	// holding both kinds counts as natives. The kind and the extension must match in case, and
	// nothing may follow the extension.
	const Case cases[] = {
		{ "UnrealTournament-469d-Natives.json", true, true, "UnrealTournament", "469d" },
		{ "DeusEx-1112fm-Properties.json", true, false, "DeusEx", "1112fm" },
		{ "x-1-Natives-Properties.json", true, true, "x", "1" },
		{ "Foo-Natives.json", true, true, "Foo", "Natives.json" },
		{ "a-b-c-Properties.json", true, false, "a", "b-c" },
		{ "Natives.json", false, false, "", "" },
		{ "a-Natives.JSON", false, false, "", "" },
		{ "a-Natives.json.bak", false, false, "", "" },
		{ "a-b-Other.json", false, false, "", "" },
	};
	for (const Case& c : cases)
	{
		NativeDocument document;
		ASSERT_EQ(ParseNativeDocumentName(c.name, document), c.taken) << c.name;
		// A refused name has no fields worth comparing.
		if (!c.taken)
			continue;
		EXPECT_EQ(document.Natives, c.natives) << c.name;
		EXPECT_EQ(document.GameName, c.game) << c.name;
		EXPECT_EQ(document.Version, c.version) << c.name;
	}
}

TEST(NativeMergeTest, SignaturesMergeIgnoringCaseAndIndicesNever)
{
	// G-1 and G-2 differ in letter case alone and share one signature, which keeps the spelling
	// read first. G-3 has one more argument and so opens a second signature.
	NativeClassList list = ReadNatives({
		{ "G-1", R"({"Core": {"Object": {"Log": {"Arguments": ["const std::string& S"], "NativeFuncIndex": 231, "Static": false}}}})" },
		{ "G-2", R"({"Core": {"Object": {"Log": {"Arguments": ["const STD::string& s"], "NativeFuncIndex": 231}}}})" },
		{ "G-3", R"({"Core": {"Object": {"Log": {"Arguments": ["const std::string& S", "int N"], "NativeFuncIndex": 231.9, "Static": true}}}})" },
	});
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(list[0].Package, "Core");
	const NativeFunctionInfo& log = list[0].Functions[0];
	ASSERT_EQ(log.Signatures.size(), 2u);
	EXPECT_EQ(log.Signatures[0].Arguments, "UObject* Self, const std::string& S");
	EXPECT_EQ(log.Signatures[0].Games, (Array<std::string>{ "G-1", "G-2" }));
	// Self is not counted: the text holds two parameters, the count is 1.
	EXPECT_EQ(log.Signatures[0].ArgCount, 1);
	// G-3 declares the function static, so its signature has no Self.
	EXPECT_EQ(log.Signatures[1].Arguments, "const std::string& S, int N");
	EXPECT_EQ(log.Signatures[1].ArgCount, 2);
	// Indices are kept per build even when they are equal, and 231.9 is cut to 231.
	ASSERT_EQ(log.NativeIndices.size(), 3u);
	EXPECT_EQ(log.NativeIndices[2].Game, "G-3");
	EXPECT_EQ(log.NativeIndices[2].Index, 231);
	EXPECT_TRUE(log.Static); // the last document read decides

	// The old generator never reads "Static": every native takes Self.
	NativeClassList old = ReadNatives({ { "1", R"({"Core": {"Object": {"F": {"Arguments": ["int A"], "Static": true}}}})" } }, false);
	EXPECT_EQ(old[0].Functions[0].Signatures[0].Arguments, "UObject* Self, int A");
	EXPECT_FALSE(old[0].Functions[0].Static);
}

TEST(NativeMergeTest, MissingOrMistypedMembersReadAsEmpty)
{
	// B mixes wrong types: the number 1 among the arguments, a string as index and a number as
	// Static. The lower-case nativefuncindex must not stand in for the real key, so the index
	// stays 0 and does not become 3. Engine is a number here and adds no class, which leaves
	// Object and Odd.
	NativeClassList list = ReadNatives({ { "G-1", R"({"Core": {"Object": {"A": {}, "B": {"Arguments": [1, "int X"], "NativeFuncIndex": "7", "Static": 1, "nativefuncindex": 3}}, "Odd": 5}, "Engine": 3})" } });
	ASSERT_EQ(list.size(), 2u);
	EXPECT_EQ(list[1].Name, "Odd"); // a class of another type is recorded without functions
	EXPECT_TRUE(list[1].Functions.empty());
	const NativeFunctionInfo& a = list[0].Functions[0];
	EXPECT_EQ(a.Signatures[0].Arguments, "UObject* Self");
	EXPECT_EQ(a.Signatures[0].ArgCount, 0);
	EXPECT_EQ(a.NativeIndices[0].Index, 0);
	const NativeFunctionInfo& b = list[0].Functions[1];
	// The argument that is not a string keeps its place as empty text, hence the two commas in a
	// row.
	EXPECT_EQ(b.Signatures[0].Arguments, "UObject* Self, , int X");
	EXPECT_EQ(b.NativeIndices[0].Index, 0);
	EXPECT_FALSE(b.Static);
}

TEST(NativeMergeTest, PropertiesKeepTheLastTypeAndEveryBuild)
{
	// The natives document creates Actor first; the property documents must then join that entry
	// and not add a second one.
	NativeClassList list = ReadNatives({ { "G-1", R"({"Engine": {"Actor": {"Spawn": {}}}})" } });
	list.ReadPropertiesFile(JsonValue::Parse(R"({"Engine": {"Actor": {"Health": "int"}, "Pawn": {"bOn": "BitfieldBool"}}})"), "G-1");
	list.ReadPropertiesFile(JsonValue::Parse(R"({"Engine": {"Actor": {"Health": "float", "Tag": 4}}})"), "G-2");
	ASSERT_EQ(list.size(), 2u);
	const NativeClassInfo& actor = list[0];
	EXPECT_EQ(actor.Functions.size(), 1u);
	ASSERT_EQ(actor.Properties.size(), 2u);
	// The type comes from G-2, read last, while both builds stay recorded.
	EXPECT_EQ(actor.Properties[0].Type, "float");
	EXPECT_EQ(actor.Properties[0].Games, (Array<std::string>{ "G-1", "G-2" }));
	// The number 4 is not a string, so the type reads as empty, but the property is still listed.
	EXPECT_EQ(actor.Properties[1].Type, "");
	EXPECT_TRUE(list[1].Functions.empty());

	try
	{
		// Actor is already known from Engine, so meeting the same class name under another package
		// throws.
		list.ReadPropertiesFile(JsonValue::Parse(R"({"Other": {"Actor": {"X": "int"}}})"), "G-3");
		FAIL() << "the package mismatch was accepted";
	}
	catch (const std::runtime_error& error)
	{
		// A search from position 0 that must return 0 is a prefix test, so whatever follows in the
		// message is left open.
		EXPECT_EQ(std::string(error.what()).rfind("Class package mismatch between games, got Enginefirst, then Other", 0), 0u) << error.what();
	}
}

TEST(NativeMergeTest, DocumentsThatWouldInjectSourceAreRejected)
{
	// Each text breaks one rule: a class, function or package name that is not a plain identifier,
	// an argument with characters outside a parameter declaration, or an argument with a type but
	// no name.
	const char* bad[] = {
		R"({"Core": {"Ob ject": {"F": {}}}})",
		R"({"Core": {"Object": {"F();system": {}}}})",
		R"({"Core": {"Object": {"F": {"Arguments": ["int x); evil(); (int y"]}}}})",
		R"({"Core": {"Object": {"F": {"Arguments": ["int"]}}}})",
		R"({"Co\"re": {"Object": {"F": {}}}})",
	};
	TempFolder folder;
	for (const char* text : bad)
	{
		WriteTestFile(folder.Path("G-1-Natives.json"), text);
		NativeDocument document;
		ASSERT_TRUE(ParseNativeDocumentName("G-1-Natives.json", document));
		document.Path = folder.Path("G-1-Natives.json");
		// A fresh list for each text shows that a rejected document leaves no partial entry
		// behind.
		NativeClassList list;
		EXPECT_THROW(ReadNativeDocument(list, document, "G-1", true), std::runtime_error) << text;
		EXPECT_TRUE(list.empty());
	}
	WriteTestFile(folder.Path("G-1-Properties.json"), R"({"Engine": {"Actor": {"X": "int; evil"}}})");
	NativeDocument properties{ folder.Path("G-1-Properties.json"), "G", "1", false };
	NativeClassList list;
	EXPECT_THROW(ReadNativeDocument(list, properties, "G-1", true), std::runtime_error);

	// These forms must keep passing the check: const references, double pointers, a parameter
	// whose type is empty, and a type name unknown to the extractor.
	const char* good = R"({"Core": {"Object": {"F": {"Arguments": ["const vec3& V", "UObject** O", "BitfieldBool& B", "const & U", "std::string& S", "Rotator R"]}}}})";
	WriteTestFile(folder.Path("G-1-Natives.json"), good);
	NativeDocument natives{ folder.Path("G-1-Natives.json"), "G", "1", true };
	EXPECT_NO_THROW(ReadNativeDocument(list, natives, "G-1", true));
	// An empty type is accepted too, as are pointers and commas inside template arguments. The
	// descriptor from above is reused because just the file's content has changed.
	WriteTestFile(folder.Path("G-1-Properties.json"), R"({"Engine": {"Actor": {"A": "UActor*", "B": "Array<void*>", "C": "std::map<void*, void*>*", "D": "", "E": "vec3"}}})");
	EXPECT_NO_THROW(ReadNativeDocument(list, properties, "G-1", true));
}

TEST(NativeMergeTest, CollectLinesTrimsAndDropsCommentSlashes)
{
	// The commented and the plain declaration reduce to the same text and so fill one entry of the
	// set. A line holding nothing but slashes stays as it is.
	auto lines = CollectLines("\t// static void F(UObject* Self);\r\n  static void F(UObject* Self);\n//\n\n");
	EXPECT_EQ(lines, (std::unordered_set<std::string>{ "static void F(UObject* Self);", "//", "" }));
	EXPECT_TRUE(CollectLines("").empty());
	EXPECT_EQ(CollectLines("a\nb"), (std::unordered_set<std::string>{ "a", "b" }));
}
