#include "Native/Extension/NDeusExTextParser.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/ErrorText.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UDXTextParser.h"
#include "Utils/GC.h"
#include "VM/RunningPackages.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
	// The kit with a package of texts given by the test, and a parser over it.
	struct DeusExTextParser : testing::Test
	{
		// Writes the texts as ExtStrings of package Texts, then opens the kit.
		void Open(const std::vector<std::pair<std::string, std::string>>& texts)
		{
			Running.reset();
			Packages.reset();
			Game.WritePackage("System/Texts.u", ExtStringPackage(texts));
			Packages = std::make_unique<PackageManager>(Game.Info);
			Running = std::make_unique<RunningPackagesScope>(Packages.get());
			UClass* cls = Packages->GetPackage(NameString("DeusExText"))->GetClass(NameString("DeusExTextParser"));
			Parser = UObject::Cast<UDXTextParser>(Packages->GetPackage(NameString("Transient"))->NewObject(NameString("Parser"), cls, ObjectFlags(0x4000), true));
		}

		// Every piece of a text as "tag:text" (the text only for plain pieces), then "eof" when the reader ends there.
		std::vector<std::string> Pieces(const std::string& text)
		{
			Open({ { "Piece", text } });
			EXPECT_TRUE(Parser->OpenText(NameString("Piece"), "Texts"));
			std::vector<std::string> pieces;
			for (size_t calls = 0; calls <= text.size() && Parser->ProcessText(); calls++)
				pieces.push_back(std::to_string(Parser->LastTag()) + (Parser->LastTag() == 0 ? ":" + Parser->LastText() : ""));
			if (Parser->IsEOF())
				pieces.push_back("eof");
			return pieces;
		}

		MiniGame Game{ MiniGameOptions{ "DeusEx", 500, 1112 } };
		std::unique_ptr<PackageManager> Packages;
		std::unique_ptr<RunningPackagesScope> Running;
		UDXTextParser* Parser = nullptr;
	};

	using PieceList = std::vector<std::string>;
}

TEST_F(DeusExTextParser, ReadsTagsAndTextPieceByPiece)
{
	struct Case
	{
		const char* Text;
		PieceList Expected;
	} cases[] = {
		{ "<B>Hello<P>", { "19", "0:Hello", "18", "eof" } },
		// Trailing line feeds, returns and spaces go, tabs stay; leading blanks are skipped.
		{ "  Text \r\n<P>", { "0:Text", "18", "eof" } },
		{ "Tabbed\t\n<P>", { "0:Tabbed\t", "18", "eof" } },
		// Text without a following tag is the rest, trailing line feed and all.
		{ "No tags here\n", { "0:No tags here\n", "eof" } },
		// Not a tag: lower case, a blank before ">", a digit in the word, an unknown word, no ">".
		{ "<P><b>bold</b>", { "18", "0:<b>bold</b>", "eof" } },
		{ "<B >x", { "0:<B >x", "eof" } },
		{ "<B2>x", { "0:<B2>x", "eof" } },
		{ "<BOLD>x", { "0:<BOLD>x", "eof" } },
		{ "<B", { "0:<B", "eof" } },
		{ "<JC><JR></COMMENT><COMMENT><U></U><I></I></B>", { "30", "30", "8", "7", "21", "22", "23", "24", "20", "eof" } },
		// Only blanks: nothing, and the reader is at the end.
		{ " \t\r\n ", { "eof" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(Pieces(c.Text), c.Expected);
	}
}

TEST_F(DeusExTextParser, ReadsTheFieldsOfColourFileAndEmailTags)
{
	Open({ { "Fields", "<DC=255,0,0><FILE=notes,Notes, with a comma><EMAIL=Mail1,Subject,JC,Paul,Alex><PLAYERNAME>"
			"<DC=999,12,3><DC=1,2>" } });
	NDeusExTextParser::SetPlayerName(Parser, "JC Denton");
	ASSERT_TRUE(Parser->OpenText(NameString("Fields"), "Texts"));

	ASSERT_TRUE(Parser->ProcessText());
	EXPECT_EQ(Parser->LastTag(), 15);
	EXPECT_EQ(Parser->GetColor(), Color(255, 0, 0, 255));
	std::string name = "x", description = "y";
	Parser->GetFileInfo(name, description);
	EXPECT_EQ(name + "|" + description, "|");

	ASSERT_TRUE(Parser->ProcessText());
	EXPECT_EQ(Parser->LastTag(), 1);
	Parser->GetFileInfo(name, description);
	EXPECT_EQ(name + "|" + description, "notes|Notes, with a comma");

	ASSERT_TRUE(Parser->ProcessText());
	EXPECT_EQ(Parser->LastTag(), 2);
	std::string fields[5];
	NDeusExTextParser::GetEmailInfo(Parser, fields[0], fields[1], fields[2], fields[3], fields[4]);
	EXPECT_EQ(fields[0] + "|" + fields[1] + "|" + fields[2] + "|" + fields[3] + "|" + fields[4], "Mail1|Subject|JC|Paul|Alex");

	ASSERT_TRUE(Parser->ProcessText());
	EXPECT_EQ(Parser->LastTag(), 9);
	EXPECT_EQ(Parser->LastText(), "JC Denton");

	// A number above 255 saturates; a colour cut short keeps what it read and ends the text.
	ASSERT_TRUE(Parser->ProcessText());
	EXPECT_EQ(Parser->DefaultColor(), Color(255, 12, 3, 255));
	ASSERT_TRUE(Parser->ProcessText());
	EXPECT_EQ(Parser->LastTag(), 0);
	EXPECT_EQ(Parser->LastText(), "<DC=1,2>");
	EXPECT_EQ(Parser->DefaultColor(), Color(1, 2, 3, 255));
	EXPECT_FALSE(Parser->ProcessText());

	// The colour by tag.
	struct ByTag
	{
		uint8_t Tag;
		Color Expected;
	} byTag[] = { { 0, Color(255, 127, 127, 255) }, { 14, Color(255, 127, 127, 255) }, { 15, Color(255, 12, 3, 255) },
		{ 16, Color(255, 12, 3, 255) }, { 17, Color(1, 2, 3, 255) }, { 18, Color(127, 127, 255, 255) } };
	for (const ByTag& c : byTag)
	{
		Parser->LastTag() = c.Tag;
		EXPECT_EQ(Parser->GetColor(), c.Expected) << int(c.Tag);
	}
	Parser->LastName() = NameString("Someone");
	Parser->LastTag() = 26;
	EXPECT_EQ(Parser->GetName(), NameString());
	Parser->LastTag() = 25;
	EXPECT_EQ(Parser->GetName(), NameString("Someone"));
}

TEST_F(DeusExTextParser, OpensByNameWithItsDefaultsAndClosesCleanly)
{
	Open({ { "DeusExQuotes", "<P>" } });
	EXPECT_FALSE(Parser->ProcessText()); // nothing open
	EXPECT_TRUE(Parser->IsEOF());

	// None and no package are the quotes of DeusExText; the kit has none there.
	EXPECT_FALSE(Parser->OpenText(NameString(), ""));
	EXPECT_EQ(Parser->TextOpen(), 0);
	uint32_t word = 0;
	BitfieldBool result(&word, 1);
	NDeusExTextParser::OpenText(Parser, NameString("KitBook"), {}, result);
	EXPECT_TRUE(result);
	EXPECT_EQ(Parser->TextOpen(), 1);
	EXPECT_TRUE(Parser->OpenText(NameString(), "Texts"));

	// The open text is kept alive by the parser.
	GCHeader* header = GC::HeaderOf(Parser->OpenTextObject);
	header->SizeAndMark |= 1;
	bool reported = false;
	for (GCHeader* marked = Parser->MarkReferences(nullptr); marked; marked = marked->MarkLink)
		reported = reported || marked == header;
	header->SizeAndMark &= ~uint64_t(1);
	EXPECT_TRUE(reported);

	Parser->TextPos() = 2;
	Parser->CloseText();
	EXPECT_EQ(Parser->OpenTextObject, nullptr);
	EXPECT_EQ(Parser->TextPos(), 0);

	// An unknown package is a script error and leaves no trace among the open packages.
	EXPECT_EQ(FirstErrorLine([&] { Parser->OpenText(NameString("X"), "NoSuchTexts"); }), "Could not find package NoSuchTexts");
	EXPECT_EQ(Packages->LoadedPackages.count(NameString("NoSuchTexts")), 0u);
	EXPECT_EQ(Parser->TextOpen(), 0);
}

TEST(DeusExTextParserProbe, PrintsEachPieceThroughTheNatives)
{
	TempFolder folder;
	WriteTestFile(folder.Path("text.txt"), "<B>Hello<P>");
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "dx-text", folder.Path("text.txt") });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out, "tag=19 pos=3 text=\"\"\ntag=0 pos=8 text=\"Hello\"\ntag=18 pos=11 text=\"Hello\"\neof=true\n");

	WriteTestFile(folder.Path("name.txt"), "Hi <PLAYERNAME>\t\n");
	result = RunProbe(VE_PROBE_PATH, { "dx-text", folder.Path("name.txt"), "--player", "JC" });
	EXPECT_EQ(result.Out, "tag=0 pos=3 text=\"Hi\"\ntag=9 pos=15 text=\"JC\"\neof=true\n");
}

TEST(DeusExTextParserProbe, ReadsEveryTextOfTheGameToItsEnd)
{
	TempFolder folder;
	MiniGame game(folder.Root / "game", MiniGameOptions{ "DeusEx", 500, 1112 });
	// Beside the kit's two texts, a package of two more: one cut off inside a tag, one empty.
	game.WritePackage("System/MoreTexts.u", ExtStringPackage({ { "CutOff", "<P>Hello <DC=1,2" }, { "Empty", "" } }));
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "dx-text-all", game.Root.string(), "--game", "DeusEx", "--engine", "500", "--build", "1112" });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out, "texts 4\npieces 19\nfailed 0\n");
}
