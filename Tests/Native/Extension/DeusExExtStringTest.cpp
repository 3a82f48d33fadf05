#include "Native/Extension/NDeusExSaveInfo.h"
#include "Native/Extension/NExtString.h"
#include "Native/Extension/NExtensionObject.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "Support/ErrorText.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UDXExtString.h"
#include "UObject/Extension/UDXSaveInfo.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{
	MiniGameOptions DeusExKit()
	{
		return { "DeusEx", 500, 1112 };
	}

	// The kit's packages, with a fresh ExtString and save information in Transient.
	// (The save information's time stamp is tested here too: both are small objects of one Part of the kit.)
	struct DeusExExtString : testing::Test
	{
		void SetUp() override
		{
			Packages = std::make_unique<PackageManager>(Game.Info);
			Text = NewObject<UDXExtString>("Extension", "ExtString");
			SaveInfo = NewObject<UDXSaveInfo>("DeusEx", "DeusExSaveInfo");
		}

		template<typename T>
		T* NewObject(const char* package, const char* className)
		{
			UClass* cls = Packages->GetPackage(NameString(package))->GetClass(NameString(className));
			return UObject::Cast<T>(Packages->GetPackage(NameString("Transient"))->NewObject(NameString(className), cls, ObjectFlags::NoFlags, true));
		}

		MiniGame Game{ DeusExKit() };
		std::unique_ptr<PackageManager> Packages;
		UDXExtString* Text = nullptr;
		UDXSaveInfo* SaveInfo = nullptr;
	};
}

// The working natives write a usage line at every call; the first-part read writes none.
TEST_F(DeusExExtString, SetsAppendsAndReadsWithAUsageLineEachCall)
{
	size_t setBefore = LogCount("Usage check: ExtString.SetText"), getBefore = LogCount("Usage check: ExtString.GetText");
	NExtString::SetText(Text, "Hello, ");
	NExtString::AppendText(Text, "world");
	std::string text;
	NExtString::GetText(Text, text);
	EXPECT_EQ(text, "Hello, world");
	int length = 0;
	NExtString::GetTextLength(Text, length);
	EXPECT_EQ(length, 12);
	NExtString::SetText(Text, std::string("a\0b", 3));
	NExtString::GetText(Text, text);
	EXPECT_EQ(text, std::string("a\0b", 3));
	EXPECT_EQ(LogCount("Usage check: ExtString.SetText") - setBefore, 2u);
	EXPECT_EQ(LogCount("Usage check: ExtString.GetText") - getBefore, 2u);

	// Another object is no ExtString; the name of a text is its interned name.
	EXPECT_EQ(FirstErrorLine([&] { NExtString::GetText(SaveInfo, text); }),
		"Could not cast object DeusExSaveInfo (class DeusExSaveInfo) to DXExtString");
	NameString name;
	NExtensionObject::StringToName(nullptr, "kitbook", name);
	EXPECT_EQ(name, NameString("KitBook"));
	NExtensionObject::StringToName(nullptr, "", name);
	EXPECT_EQ(name, NameString());
}

TEST_F(DeusExExtString, CutsPartsByBytes)
{
	Text->Text() = "0123456789";
	struct Case
	{
		int Start, Count;
		const char* Part; // null: out of range
	} cases[] = {
		{ 2, 3, "234" }, { 8, 5, "89" }, { 10, 5, "" }, { 4, -1, "456789" }, { 0, 0, "" }, { 11, 1, nullptr }, { -1, 1, nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Start) + ", " + std::to_string(c.Count));
		std::string part = "old";
		int result = -5;
		if (!c.Part)
		{
			EXPECT_THROW(NExtString::GetTextPart(Text, c.Start, c.Count, part, result), std::out_of_range);
			EXPECT_EQ(part, "old");
			EXPECT_EQ(result, -5);
			continue;
		}
		NExtString::GetTextPart(Text, c.Start, c.Count, part, result);
		EXPECT_EQ(part, c.Part);
		EXPECT_EQ(result, int(part.size()));
	}

	// The first part is the whole of a short text (no byte dropped) and 239 bytes of a long one.
	for (size_t length : { 0, 1, 10, 239, 240, 300 })
	{
		SCOPED_TRACE(length);
		Text->Text() = std::string(length, 'x');
		Text->SpeechPage() = 7;
		std::string part = "old";
		int result = -1;
		size_t usage = LogCount("Usage check: ExtString.GetFirstTextPart");
		NExtString::GetFirstTextPart(Text, part, result);
		EXPECT_EQ(part.size(), std::min<size_t>(length, 239));
		EXPECT_EQ(result, 0);
		EXPECT_EQ(Text->SpeechPage(), 0);
		EXPECT_EQ(LogCount("Usage check: ExtString.GetFirstTextPart"), usage);
	}

	std::string part = "old";
	int result = 5;
	for (int i = 0; i < 2; i++)
		NExtString::GetNextTextPart(Text, part, result);
	EXPECT_EQ(part, "");
	EXPECT_EQ(result, 0);
	EXPECT_EQ(LogCount("Unimplemented: ExtString.GetNextTextPart"), 1u);
}

namespace
{
	// An ExtString export: its tags (Text among them when tagged is given), the trailing text and any
	// further bytes.
	std::vector<uint8_t> ExtStringData(PackageBuilder& b, const std::string& tagged, const std::string& trailing, size_t extra = 0)
	{
		TaggedPropertyWriter tags(b);
		if (!tagged.empty())
			tags.Str("Text", tagged);
		ByteWriter data;
		data.Append(tags.Finish());
		data.Append(ExtStringBody(trailing));
		for (size_t i = 0; i < extra; i++)
			data.U8(0xEE);
		return data.Bytes;
	}
}

// A text package stores the text after the tags; saving writes it there again, so a package the engine
// writes reads back with the same texts and no complaint.
TEST(DeusExExtStringFile, LoadsTheTrailingTextAndSavesItThere)
{
	MiniGame game(DeusExKit());
	{
		ScriptPackageBuilder pkg;
		int32_t extString = pkg.ClassImport("Extension", "ExtString");
		pkg.B.AddExport(extString, 0, 0, "Plain", 0, ExtStringData(pkg.B, "", "Plain text\twith a tab"));
		pkg.B.AddExport(extString, 0, 0, "Tagged", 0, ExtStringData(pkg.B, "from a tag", "from the end"));
		pkg.B.AddExport(extString, 0, 0, "Longer", 0, ExtStringData(pkg.B, "", "text", 2));
		game.WritePackage("System/KitTexts.u", pkg.B);
	}
	auto text = [](PackageManager& packages, const char* package, const char* name) {
		return UObject::Cast<UDXExtString>(packages.GetPackage(NameString(package))->GetUObject(NameString("ExtString"), NameString(name)));
	};
	{
		PackageManager packages(game.Info);
		size_t complaints = LogCount("ExtString already has text content in its Text property!");
		EXPECT_EQ(text(packages, "KitTexts", "Plain")->Text(), "Plain text\twith a tab");
		EXPECT_EQ(LogCount("ExtString already has text content in its Text property!"), complaints);
		EXPECT_EQ(text(packages, "KitTexts", "Tagged")->Text(), "from the end");
		EXPECT_EQ(LogCount("ExtString already has text content in its Text property!"), complaints + 1);
		EXPECT_EQ(FirstErrorLine([&] { text(packages, "KitTexts", "Longer"); }),
			"Unexpected bytes at end of object stream (loading ExtString Longer of package KitTexts)");
		EXPECT_EQ(text(packages, "DeusExText", "KitBook")->Text().substr(0, 3), "<P>");

		Package* kitTexts = packages.GetPackage(NameString("DeusExText"));
		PackageWriter(kitTexts).WriteAll(game.Path("System/KitTextsSaved.u"));
	}
	PackageManager packages(game.Info);
	size_t complaints = LogCount("ExtString already has text content in its Text property!");
	UDXExtString* original = text(packages, "DeusExText", "KitBook");
	UDXExtString* saved = text(packages, "KitTextsSaved", "KitBook");
	ASSERT_NE(saved, nullptr);
	EXPECT_EQ(saved->Text(), original->Text());
	EXPECT_EQ(saved->UnreadBytes, 0);
	EXPECT_EQ(LogCount("ExtString already has text content in its Text property!"), complaints);
}

// The time stamp holds the raw local-time fields: years since 1900 and months from 0.
TEST_F(DeusExExtString, SaveInfoStampsTheLocalTimeAsRawFields)
{
	const char* oldZone = std::getenv("TZ");
	std::string savedZone = oldZone ? oldZone : "";
	setenv("TZ", "UTC", 1);
	tzset();
	SaveInfo->UpdateTimeStamp(std::time_t(1772719629)); // 5 March 2026, 14:07:09 UTC
	if (oldZone)
		setenv("TZ", savedZone.c_str(), 1);
	else
		unsetenv("TZ");
	tzset();
	const PropertyDataOffset* fields[] = { &PropOffsets_DeusExSaveInfo.Year, &PropOffsets_DeusExSaveInfo.Month, &PropOffsets_DeusExSaveInfo.Day,
		&PropOffsets_DeusExSaveInfo.Hour, &PropOffsets_DeusExSaveInfo.Minute, &PropOffsets_DeusExSaveInfo.Second };
	const int32_t expected[] = { 126, 2, 5, 14, 7, 9 };
	for (size_t i = 0; i < std::size(fields); i++)
		EXPECT_EQ(SaveInfo->Value<int32_t>(*fields[i]), expected[i]) << i;

	// The native stamps the current time.
	std::time_t now = std::time(nullptr);
	std::tm local = {};
	localtime_r(&now, &local);
	NDeusExSaveInfo::UpdateTimeStamp(SaveInfo);
	EXPECT_EQ(SaveInfo->Value<int32_t>(PropOffsets_DeusExSaveInfo.Year), local.tm_year);
	EXPECT_EQ(FirstErrorLine([&] { NDeusExSaveInfo::UpdateTimeStamp(Text); }),
		"Could not cast object ExtString (class ExtString) to DXSaveInfo");
}
