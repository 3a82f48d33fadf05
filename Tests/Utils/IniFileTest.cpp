/*
 * These tests drive IniFile through real files in a temporary folder: a text is written, read into
 * an IniFile, changed in memory, then saved or merged, and the file is compared byte for byte with
 * the expected text. Where layout is not the point, the comparison goes through Content, which
 * reduces an IniFile to the sections, keys and values that a reader would find. The order of calls
 * matters, because the first SaveAs after reading writes the whole file while later ones merge
 * into the lines already there. Some tests therefore save to another path first, to get past that
 * state. The closing tests run the probe program on such files and compare what it prints and
 * leaves on disk.
 */
#include "Utils/IniFile.h"
#include "Utils/StrUtil.h"

#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace
{
	// The expected values below are std::vector literals, so an Array has to be converted before
	// the two can be compared.
	std::vector<std::string> ToVector(const Array<std::string>& values)
	{
		return std::vector<std::string>(values.begin(), values.end());
	}

	// The content of an ini file in memory, section and key names folded: what a reader of the file sees.
	using IniContent = std::map<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>>;

	// Keys keep their order within a section, so two contents differ when the same keys come in
	// another order. The order of the sections is lost in the map and is not compared.
	IniContent Content(const IniFile& ini)
	{
		IniContent content;
		for (const IniFileSection& section : ini.GetSections())
		{
			std::vector<std::pair<std::string, std::vector<std::string>>> keys;
			for (const IniFileKey& key : section.GetKeys())
			{
				// A key without values has no line in a file, so it would make the memory differ
				// from the file read back. A key with one empty value does have a line, "K=", and
				// is kept.
				if (!key.GetValues().empty())
					keys.emplace_back(ToLowerAscii(key.GetName()), ToVector(key.GetValues()));
			}
			// This assigns and does not append, so it relies on GetSections giving one section for
			// each folded name, as the reader does when it joins "[A]" and "[a]".
			if (!keys.empty())
				content[ToLowerAscii(section.GetName())] = keys;
		}
		return content;
	}

	// GoogleTest constructs a new fixture for each test, so each test has its own Folder and may
	// reuse file names such as "test.ini".
	class IniFileTest : public ::testing::Test
	{
	protected:
		IniFile Read(const std::string& text)
		{
			// Each call overwrites the same file. A test that reads several texts must take what
			// it needs from one before it reads the next, or rely on what the IniFile holds in
			// memory.
			return IniFile(Write("test.ini", text));
		}

		// Writes a file of the test folder and returns its path.
		std::string Write(const std::string& name, const std::string& text)
		{
			WriteTestFile(Folder.Path(name), text);
			return Folder.Path(name);
		}

		std::string ReadBack(const std::string& name) { return ReadTestFile(Folder.Path(name)); }

		TempFolder Folder;
	};
}

TEST_F(IniFileTest, ReadsKeysValuesAndComments)
{
	// Blanks around names and values are trimmed. A comment is recognised at the start of a line
	// and not behind a value, and it takes ';' or two slashes: "/Slash" with a single one is an
	// ordinary key.
	IniFile ini = Read(
		"[Core.System]\n"
		"  Paths \t=  ../System/*.u  \n"
		"Empty=\n"
		"Equation=a=b ; not a comment\n"
		"; Hidden=1\n"
		"// Hidden=2\n"
		"/Slash=3\n"
		"=NoKey\n"
		"no equals sign\n"
		"[Header] ; comment\n"
		"Late=4\n");
	NameString section("Core.System");
	EXPECT_EQ(ini.GetValue(section, "Paths", "d", 0), "../System/*.u");
	// GetValue treats an empty value as absent and returns the default, while GetValues on the
	// next line still reports the one empty string that the file holds.
	EXPECT_EQ(ini.GetValue(section, "Empty", "d", 0), "d");
	EXPECT_EQ(ToVector(ini.GetValues(section, "Empty", {})), std::vector<std::string>{ "" });
	EXPECT_EQ(ini.GetValue(section, "Equation", "", 0), "a=b ; not a comment");
	EXPECT_EQ(ini.GetValue(section, "Hidden", "d", 0), "d");
	EXPECT_EQ(ini.GetValue(section, "/Slash", "", 0), "3");
	// A header followed by a comment is no header: its keys stay in the section above.
	EXPECT_EQ(ini.GetValue(section, "Late", "", 0), "4");
	// "[Header] ; comment" opened no section, so one remains.
	EXPECT_EQ(ini.GetSections().size(), 1u);

	std::vector<std::string> keys;
	for (NameString key : ini.GetKeys(section))
		keys.push_back(key.ToString());
	// The keys come in file order. "=NoKey" and the line without an equals sign left no key
	// behind.
	EXPECT_EQ(keys, (std::vector<std::string>{ "Paths", "Empty", "Equation", "/Slash", "Late" }));
	EXPECT_TRUE(ini.GetKeys("Missing").empty());
}

TEST_F(IniFileTest, KeysInAnyCaseAndRepeatedHeadersCollectValues)
{
	IniFile ini = Read(
		"[A]\nPaths=a\npaths=b\n"
		"[Empty]\n"
		"[B]\nX=1\n"
		"[a]\nPATHS=c\n");
	// "[Empty]" has no keys and makes no section, and "[a]" continues "[A]", which leaves A and B.
	// The spelling met first is the one kept as the name.
	ASSERT_EQ(ini.GetSections().size(), 2u);
	EXPECT_EQ(ini.GetSections()[0].GetName(), "A");
	EXPECT_EQ(ini.GetSections()[0].GetKeys()[0].GetName(), "Paths");
	EXPECT_EQ(ToVector(ini.GetValues("a", "PATHS", {})), (std::vector<std::string>{ "a", "b", "c" }));
	EXPECT_EQ(ini.GetValue("A", "Paths", "d", 2), "c");
	EXPECT_EQ(ini.GetValue("A", "Paths", "d", 3), "d");
	// When reading, -1 is just an index out of range and gives the default. In SetValue the same
	// index appends.
	EXPECT_EQ(ini.GetValue("A", "Paths", "d", -1), "d");
	EXPECT_EQ(ini.GetValue("Empty", "X", "d", 0), "d");
	EXPECT_EQ(ToVector(ini.GetValues("Missing", "X", { "x" })), std::vector<std::string>{ "x" });
}

TEST_F(IniFileTest, LineEndsDoNotMatter)
{
	// "Top=0" stands before any header, so the comparison also covers the section without a name.
	// The last variant uses CR alone and has no line end after its final line.
	IniContent lf = Content(Read("Top=0\n[A]\nK=1\n\n[B]\nK=2\n"));
	EXPECT_EQ(Content(Read("Top=0\r\n[A]\r\nK=1\r\n\r\n[B]\r\nK=2\r\n")), lf);
	EXPECT_EQ(Content(Read("Top=0\r[A]\rK=1\r\r[B]\rK=2")), lf);
}

TEST_F(IniFileTest, NamesWithTheSameHashStayApart)
{
	// These two names have the same MurmurHash3.
	ASSERT_EQ(IniFile::HashName("key76424"), IniFile::HashName("KEY215300"));
	// The clash is set up for section names and for key names at once. A lookup that trusted the
	// hash alone would return "a" for the second key, and would find a value in the last check,
	// where the default is expected.
	IniFile ini = Read("[key76424]\nkey76424=a\nKEY215300=b\n[KEY215300]\nkey76424=c\n");
	ASSERT_EQ(ini.GetSections().size(), 2u);
	EXPECT_EQ(ini.GetValue("key76424", "key76424", "", 0), "a");
	EXPECT_EQ(ini.GetValue("key76424", "key215300", "", 0), "b");
	EXPECT_EQ(ini.GetValue("key215300", "key76424", "", 0), "c");
	EXPECT_EQ(ini.GetValue("key215300", "key215300", "d", 0), "d");
}

TEST_F(IniFileTest, SetValueRules)
{
	IniFile ini = Read("[A]\nK=1\n");
	ini.SaveAs(Folder.Path("settled.ini")); // clears the flags left by reading
	EXPECT_FALSE(ini.IsModified());

	// Writing the value that is already there must not set the flag, whether through SetValue or
	// SetValues.
	ini.SetValue("A", "K", "1", 0);
	ini.SetValues("A", "K", { "1" });
	EXPECT_FALSE(ini.IsModified());

	// Negative indices other than -1 change nothing and create nothing.
	ini.SetValue("A", "K", "x", -2);
	ini.SetValue("New", "K", "x", -5);
	EXPECT_FALSE(ini.IsModified());
	EXPECT_EQ(ini.GetSections().size(), 1u);

	// The key has one value, at index 0. Setting index 3 fills indices 1 and 2 with empty strings,
	// and the -1 below then appends at index 4.
	ini.SetValue("A", "K", "4", 3);
	EXPECT_EQ(ToVector(ini.GetValues("A", "K", {})), (std::vector<std::string>{ "1", "", "", "4" }));
	ini.SetValue("A", "K", "5", -1);
	EXPECT_EQ(ini.GetValue("A", "K", "", 4), "5");
	EXPECT_TRUE(ini.IsModified());
	// Changed or added values of an existing key do not count as a change of structure; a new key,
	// as set below, does.
	EXPECT_FALSE(ini.IsStructureChanged());

	ini.SetValue("A", "New", "v", 0);
	EXPECT_TRUE(ini.IsStructureChanged());
}

TEST_F(IniFileTest, LineBreaksNeverReachTheFile)
{
	IniFile ini = Read("[A]\nK=1\n");
	// CR and LF are removed from values. If they were kept, this one value would be written as
	// three lines and read back as a header and a key of another section.
	ini.SetValue("A", "K", "evil\r\n[Core.System]\nPaths=x", 0);
	ini.SetValues("A", "L", { "a\nb", "c\r" });
	EXPECT_EQ(ini.GetValue("A", "K", "", 0), "evil[Core.System]Paths=x");
	EXPECT_EQ(ToVector(ini.GetValues("A", "L", {})), (std::vector<std::string>{ "ab", "c" }));

	// Names are refused rather than stripped, as a stripped name could be another key's or
	// section's. The file written below shows no trace of either call.
	EXPECT_THROW(ini.SetValue("A", "Bad\nKey", "v", 0), std::runtime_error);
	EXPECT_THROW(ini.SetValue("Bad]\r\n[Section", "K", "v", 0), std::runtime_error);

	ini.SaveAs(Folder.Path("out.ini"));
	EXPECT_EQ(ReadBack("out.ini"), "[A]\nK=evil[Core.System]Paths=x\nL=ab\nL=c\n\n");
}

TEST_F(IniFileTest, WriteFileFormat)
{
	IniFile ini = Read("Top=t\n[Core.System]\nPaths=a\n; comment\nPaths=b\nSavePath=s\nNone=\n");
	ini.SaveAs(Folder.Path("out.ini"));
	// Keys from before the first header are written under "[]", and each section ends with a blank
	// line. Both Paths lines survive, but the comment between them does not, since a whole-file
	// write starts from memory.
	EXPECT_EQ(ReadBack("out.ini"), "[]\nTop=t\n\n[Core.System]\nPaths=a\nPaths=b\nSavePath=s\nNone=\n\n");
	// SaveAs also makes the new path the file name of the object.
	EXPECT_EQ(ini.GetFileName(), Folder.Path("out.ini"));
	EXPECT_FALSE(ini.IsModified());
	EXPECT_FALSE(ini.IsStructureChanged());
	for (const IniFileSection& section : ini.GetSections())
		EXPECT_FALSE(section.GetKeyAdded());
}

TEST_F(IniFileTest, SaveAsChoosesBetweenWritingAndMerging)
{
	std::string path = Write("test.ini", "; comment\n[A]\nK=1\n");
	IniFile ini(path);

	// Unchanged and saved to its own path: nothing is written.
	ini.Save();
	EXPECT_EQ(ReadBack("test.ini"), "; comment\n[A]\nK=1\n");

	// The first SaveAs after reading writes the whole file, dropping the comment.
	ini.SetValue("A", "K", "2", 0);
	ini.SaveAs(path);
	EXPECT_EQ(ReadBack("test.ini"), "[A]\nK=2\n\n");

	// Later ones merge into the lines that are there.
	Write("test.ini", "; again\n[A]\nK=2\n");
	// The file was replaced behind the object's back, so the comment that survives shows that the
	// lines come from the disk and the value from memory.
	ini.SetValue("A", "K", "3", 0);
	ini.SaveAs(path);
	EXPECT_EQ(ReadBack("test.ini"), "; again\n[A]\nK=3\n");

	// A missing target is written whole even when nothing changed, also at the file's own path.
	ini.SaveAs(Folder.Path("copy.ini"));
	EXPECT_EQ(ReadBack("copy.ini"), "[A]\nK=3\n\n");
	// The SaveAs above made copy.ini the object's own path. The next call therefore has neither a
	// change nor a new name to go by, and must notice that the file is gone.
	std::filesystem::remove(Folder.Path("copy.ini"));
	ini.SaveAs(Folder.Path("copy.ini"));
	EXPECT_EQ(ReadBack("copy.ini"), "[A]\nK=3\n\n");
}

TEST_F(IniFileTest, CopyIsDeepWithFlagsClear)
{
	IniFile ini = Read("[A]\nK=1\n");
	// The source has to be modified first; otherwise clear flags in the copy would prove nothing.
	ini.SetValue("A", "K", "2", 0);
	IniFile copy(ini);
	EXPECT_FALSE(copy.IsModified());
	EXPECT_FALSE(copy.IsStructureChanged());
	EXPECT_FALSE(copy.GetSections()[0].GetKeyAdded());
	EXPECT_EQ(copy.GetFileName(), ini.GetFileName());
	copy.SetValue("A", "K", "3", 0);
	EXPECT_EQ(ini.GetValue("A", "K", "", 0), "2");
}

TEST_F(IniFileTest, ReadFailureRaises)
{
	// Reading happens in the constructor, so a missing file raises there instead of giving an
	// empty object.
	EXPECT_THROW(IniFile(Folder.Path("missing.ini")), std::runtime_error);
}

// Merging: each case reads Original, applies Change, merges into Target (Original when empty) and
// expects the exact text.
TEST_F(IniFileTest, MergeKeepsTheTargetsLines)
{
	struct Case
	{
		const char* Name;
		std::string Original;
		std::function<void(IniFile&)> Change;
		// As an empty text stands for Original, no case in this table can merge into an empty
		// file.
		std::string Target;
		std::string Expected;
	};
	// Lines are matched by counting. With one line "K=1" and "b" set at index 2, the values are
	// "1", "" and "b", so "K=" and "K=b" are inserted after that line. A line in the target beyond
	// the values in memory is left alone, and a last line without a line end gains one. A section
	// whose keys have no values, such as D, writes nothing, not even its header.
	const Case cases[] =
	{
		{ "second value of a key, comment between",
			"[Core.System]\nPaths=a\n; c\nPaths=b\n",
			[](IniFile& ini) { ini.SetValue("Core.System", "Paths", "z", 1); }, "",
			"[Core.System]\nPaths=a\n; c\nPaths=z\n" },
		{ "unknown keys, sections and surplus lines stay",
			"[A]\nK=1\n",
			[](IniFile& ini) { ini.SetValue("A", "K", "2", 0); },
			"[A]\nK=1\nK=hand edit\nOther=x\n[Elsewhere]\nK=y\n",
			"[A]\nK=2\nK=hand edit\nOther=x\n[Elsewhere]\nK=y\n" },
		{ "a key in other letter case is the same key",
			"[A]\nPaths=a\npaths=b\n",
			[](IniFile& ini) { ini.SetValue("A", "Paths", "z", 0); }, "",
			"[A]\nPaths=z\npaths=b\n" },
		{ "repeated headers continue the count",
			"[A]\nK=1\n[B]\nX=0\n[a]\nK=2\n",
			[](IniFile& ini) { ini.SetValue("A", "K", "3", 1); }, "",
			"[A]\nK=1\n[B]\nX=0\n[a]\nK=3\n" },
		{ "blanks, spelling and CR LF line ends are kept",
			"[A]\r\n  Key = old  \r\n\tOther=1\r\n",
			[](IniFile& ini) { ini.SetValue("A", "key", "new", 0); }, "",
			"[A]\r\n  Key = new\r\n\tOther=1\r\n" },
		{ "comments with '=' are never changed",
			"[A]\nK=1\n",
			[](IniFile& ini) { ini.SetValue("A", "K", "2", 0); },
			"[A]\n//K=1\n;K=1\nK=1",
			"[A]\n//K=1\n;K=1\nK=2\n" },
		{ "an emptied value empties its line",
			"[A]\nK=1\n",
			[](IniFile& ini) { ini.SetValue("A", "K", "", 0); }, "",
			"[A]\nK=\n" },
		{ "values beyond the lines follow the key's last line",
			"[A]\nK=1\nJ=2\n\n[B]\nX=1\n",
			[](IniFile& ini) { ini.SetValue("A", "K", "b", 2); }, "",
			"[A]\nK=1\nK=\nK=b\nJ=2\n\n[B]\nX=1\n" },
		{ "new keys follow the section's last key line",
			"Top=1\n[A]\nK=1\n; about B\n[B]\nX=1",
			[](IniFile& ini) { ini.SetValue("A", "New", "n", 0); ini.SetValue("B", "Y", "y", 0); }, "",
			"Top=1\n[A]\nK=1\nNew=n\n; about B\n[B]\nX=1\nY=y\n" },
		{ "new sections go at the end",
			"[A]\nK=1\n",
			[](IniFile& ini) { ini.SetValue("C", "Z", "z", 0); ini.SetValues("D", "Empty", {}); }, "",
			"[A]\nK=1\n\n[C]\nZ=z\n\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		IniFile ini = Read(c.Original);
		c.Change(ini);
		std::string target = Write("target.ini", c.Target.empty() ? c.Original : c.Target);
		// The merge is called directly because SaveAs on a freshly read ini would write the whole
		// file and lose the lines under test.
		ini.MergeIntoFile(target);
		EXPECT_EQ(ReadBack("target.ini"), c.Expected);
		EXPECT_FALSE(ini.IsModified());
	}
}

// Random ini texts with random changes: after a merge the file always reads back as the ini in memory.
TEST_F(IniFileTest, MergedFileReadsBackAsTheIniInMemory)
{
	// The seed is fixed, so runs of one build repeat the same rounds. The order in which the
	// operands of + and the arguments of SetValue call the generator is left to the compiler, so
	// another compiler may build other texts.
	std::mt19937 random(12345);
	auto pick = [&](std::initializer_list<const char*> items) { return std::string(items.begin()[random() % items.size()]); };
	for (int round = 0; round < 300; round++)
	{
		SCOPED_TRACE(round);
		std::string text;
		int lineCount = random() % 16;
		for (int i = 0; i < lineCount; i++)
		{
			// One line in six on average is meant as a header, one is noise and four are keys.
			// "[A] ;x" is no header, so keys after it belong to the section before.
			switch (random() % 6)
			{
			case 0: text += pick({ "[A]", "[a]", " [B] ", "[C]", "[]", "[A] ;x" }); break;
			case 1: text += pick({ "; c", "//K=x", "", "  ", "junk" }); break;
			default:
				text += pick({ "", " ", "\t" }) + pick({ "K", "k", "J", "Long Key" }) + pick({ "=", " = ", "\t=" }) +
					pick({ "", "v", "two words", "a=b" }) + pick({ "", " " });
			}
			text += pick({ "\n", "\r\n", "\r" });
		}
		std::string path = Write("random.ini", text);
		IniFile ini(path);
		ini.SaveAs(Folder.Path("unused.ini")); // takes the whole-file path once, as after reading
		int changes = 1 + random() % 4;
		for (int i = 0; i < changes; i++)
		{
			// The index runs from -1 to 2, which covers appending, replacing and filling a gap.
			// Section D and key New do not occur in the random texts, so they exercise creation.
			ini.SetValue(NameString(pick({ "A", "B", "C", "D" })), NameString(pick({ "K", "J", "New" })),
				pick({ "", "x", "y z" }), int(random() % 4) - 1);
		}
		// The path still holds the random text, since the SaveAs above went to another file.
		ini.MergeIntoFile(path);
		SCOPED_TRACE(text);
		EXPECT_EQ(Content(IniFile(path)), Content(ini));
	}
}

namespace
{
	// A system ini in the style the games ship: CR LF line ends, multi-value keys, comments, a few
	// hundred lines over many sections.
	std::string GameStyleIni()
	{
		std::string text =
			"[URL]\r\nProtocol=unreal\r\nProtocolDescription=Unreal Protocol\r\nName=Player\r\nMap=Index.unr\r\n"
			"LocalMap=CityIntro.unr\r\nHost=\r\nPortal=\r\nMapExt=unr\r\nSaveExt=usa\r\nPort=7777\r\n\r\n"
			"[Engine.Engine]\r\nGameRenderDevice=OpenGLDrv.OpenGLRenderDevice\r\nAudioDevice=Galaxy.GalaxyAudioSubsystem\r\n"
			"; the console class\r\nConsole=UTMenu.UTConsole\r\nLanguage=int\r\n\r\n"
			"[Core.System]\r\nPurgeCacheDays=30\r\nSavePath=..\\Save\r\nCachePath=..\\Cache\r\nCacheExt=.uxx\r\n";
		for (const char* folder : { "System", "Maps", "Textures", "Sounds", "Music" })
			text += std::string("Paths=..\\") + folder + "\\*.u\r\n";
		text += "Suppress=DevLoad\r\nSuppress=DevSave\r\n\r\n[Engine.GameEngine]\r\nCacheSizeMegs=4\r\n";
		for (int i = 0; i < 40; i++)
			text += "ServerActors=Package" + std::to_string(i) + ".Actor\r\n";
		for (int i = 0; i < 40; i++)
			text += "ServerPackages=Package" + std::to_string(i) + "\r\n";
		// These 30 sections take 11 lines each, 330 in all. With the 114 lines before them the
		// text has 444, above the 400 that the probe test asks for.
		for (int section = 0; section < 30; section++)
		{
			text += "\r\n// settings of one more class\r\n[Botpack.Class" + std::to_string(section) + "]\r\n";
			// Key0, Key3 and Key6 are left empty, so that empty values pass through saving and
			// merging too.
			for (int key = 0; key < 8; key++)
				text += "Key" + std::to_string(key) + "=" + (key % 3 == 0 ? "" : "Value " + std::to_string(section * key)) + "\r\n";
		}
		return text;
	}
}

TEST_F(IniFileTest, ProbeMergesOneValue)
{
	std::string path = Write("merge.ini", "[Core.System]\nPaths=a\n; c\nPaths=b\n");
	// The "1" is the index of the value, which makes it the second Paths line that changes.
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "ini-set-merge", path, "Core.System", "Paths", "1", "z" });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(ReadBack("merge.ini"), "[Core.System]\nPaths=a\n; c\nPaths=z\n");

	result = RunProbe(VE_PROBE_PATH, { "ini-dump", path });
	EXPECT_EQ(result.Out, "[Core.System]\nPaths=a\nPaths=z\n");
}

TEST_F(IniFileTest, ProbeDumpOfSavedCopyIsTheSame)
{
	std::string text = GameStyleIni();
	ASSERT_GT(std::count(text.begin(), text.end(), '\n'), 400);
	std::string path = Write("UnrealTournament.ini", text);
	// Given a second path, the probe also saves a copy there. The copy is then dumped by itself,
	// so a value lost in writing would show as a difference.
	ProbeResult original = RunProbe(VE_PROBE_PATH, { "ini-dump", path, Folder.Path("copy.ini") });
	ASSERT_EQ(original.ExitCode, 0) << original.Err;
	ProbeResult copy = RunProbe(VE_PROBE_PATH, { "ini-dump", Folder.Path("copy.ini") });
	ASSERT_EQ(copy.ExitCode, 0) << copy.Err;
	EXPECT_EQ(copy.Out, original.Out);
	// Two equal dumps could both be empty; this pins real content. Key1 of section 29 is 29 * 1,
	// and the empty Key0 is still listed.
	EXPECT_NE(original.Out.find("[Botpack.Class29]\nKey0=\nKey1=Value 29\n"), std::string::npos);

	// Merging every value back into the original changes no line.
	IniFile ini(path);
	ini.SaveAs(Folder.Path("other.ini"));
	ini.MergeIntoFile(path);
	EXPECT_EQ(ReadBack("UnrealTournament.ini"), text);
}
