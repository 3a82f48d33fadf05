/*
 * Covers the texts a game shows in the player's language: how object descriptions are parsed,
 * which file answers a lookup and what is remembered afterwards. Config().Localize looks for a
 * file of the package in the current Language and falls back to the int file when there is none.
 * Object lines of a [Public] section come back through GetIntDescs. Lookups leave entries behind,
 * so it matters whether a file is written before or after its package is first asked for.
 */
#include "Package/PackageManagerTestSupport.h"

#include "Utils/StrUtil.h"

namespace
{
	// The index picks one of several lines with the same key, counted from 0: K=V followed by K=W
	// gives W for index 1.
	std::string Localize(PackageManager& packages, const char* package, const char* section, const char* key, int index = 0)
	{
		return packages.Config().Localize(NameString(package), NameString(section), NameString(key), index);
	}

	// Joins the four fields into one text. A class that is not given prints as None and a missing
	// description as nothing, as in "Botpack.DM|Botpack.GameType|None|".
	std::vector<std::string> DescNames(const Array<IntDesc>& descs)
	{
		std::vector<std::string> names;
		for (const IntDesc& desc : descs)
			names.push_back(desc.Name.ToString() + "|" + desc.Class.ToString() + "|" + desc.MetaClass.ToString() + "|" + desc.Description);
		return names;
	}
}

TEST(PackageManagerLocalizeTest, ParseObjectDescReadsKeyValueLists)
{
	struct Case
	{
		const char* Text;
		std::map<std::string, std::string> Pairs;
	};
	// Malformed text raises nothing. Without its parentheses it gives no pairs, and a list that
	// breaks off keeps the pairs before the break, such as Name=A ahead of the bare Class.
	const Case cases[] = {
		{ "()", {} },
		{ "Name=A,Class=B", {} },
		{ "(", {} },
		{ "(Name=A,Class=B)", { { "NAME", "A" }, { "CLASS", "B" } } },
		{ "(Name=A,Description=\"One, (two)\",Class=C)", { { "NAME", "A" }, { "DESCRIPTION", "One, (two)" }, { "CLASS", "C" } } },
		{ "(Name=A,Name=B)", { { "NAME", "B" } } },           // the last value of a key counts
		{ "(Name=A,Description=\"open)", { { "NAME", "A" } } }, // an unclosed quote ends the list
		{ "(Name=A,Class)", { { "NAME", "A" } } },
		{ "( Name=A)", { { " NAME", "A" } } },                 // keys are not trimmed
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		std::map<std::string, std::string> pairs;
		// Upper-casing makes the comparison independent of the letter case in which a NameString
		// gives its text back.
		for (const auto& [key, value] : GameConfig::ParseObjectDesc(c.Text))
			pairs[ToUpperAscii(key.ToString())] = value;
		EXPECT_EQ(pairs, c.Pairs);
	}
}

TEST(PackageManagerLocalizeTest, TheLanguageWinsAndIntFillsTheGaps)
{
	FakeGameFolder game;
	game.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni("unr", "det"));
	game.Write("System/Engine.det", "[Menu]\nTitle=\"Titel\"\n");
	game.Write("System/Engine.int", "[Menu]\nTitle=Title\nOnly=IntOnly\n");
	// The lines differ in what they carry: a quoted comma, no description, no meta class, and no
	// class.
	game.Write("System/Botpack.int",
		"[Public]\n"
		"Object=(Name=Botpack.Male1,Class=Texture,MetaClass=Botpack.Skin,Description=\"Male, one\")\n"
		"Object=(Name=Botpack.Male2,Class=Texture,MetaClass=Botpack.Skin)\n"
		"Object=(Name=Botpack.DM,Class=Botpack.GameType)\n"
		"Object=(Name=Botpack.NoClass,MetaClass=Botpack.Skin)\n"
		"[Messages]\nHello=\"\nQuoted=\"x\"\n");

	auto packages = BuildManager(game);
	EXPECT_EQ(Localize(*packages, "Engine", "Menu", "Title"), "Titel");
	EXPECT_EQ(Localize(*packages, "Engine", "Menu", "Only"), "") << "a language file is not merged with its int file";
	// Botpack has no det file, so its int file answers. A pair of quotes around a value is
	// dropped, while the lone quote of Hello stays.
	EXPECT_EQ(Localize(*packages, "Botpack", "Messages", "Quoted"), "x");
	EXPECT_EQ(Localize(*packages, "Botpack", "Messages", "Hello"), "\"");

	// Descriptions of an int file read as the fall-back are filed under the current language.
	EXPECT_EQ(packages->Config().IntDescs.count(NameString("int")), 0u);
	// The list is filed under the last part of the meta class, so Botpack.Skin is found as Skin.
	// NoClass names the same meta class but lacks a class and is left out.
	EXPECT_EQ(DescNames(packages->Config().GetIntDescs(NameString("Skin"))),
		(std::vector<std::string>{ "Botpack.Male1|Texture|Botpack.Skin|Male, one", "Botpack.Male2|Texture|Botpack.Skin|" }));
	// Qualified or not, and in any letter case, the name leads to the same list object.
	EXPECT_EQ(&packages->Config().GetIntDescs(NameString("Botpack.Skin")), &packages->Config().GetIntDescs(NameString("skin")));
	// Without a meta class the entry is filed under its class instead.
	EXPECT_EQ(DescNames(packages->Config().GetIntDescs(NameString("GameType"))), (std::vector<std::string>{ "Botpack.DM|Botpack.GameType|None|" }));
	EXPECT_TRUE(packages->Config().GetIntDescs(NameString("Unknown")).empty());
}

TEST(PackageManagerLocalizeTest, MissingFilesAnswerEmptyOnce)
{
	FakeGameFolder game;
	auto packages = BuildManager(game);
	for (const char* language : { "int", "det", "fra" })
	{
		SCOPED_TRACE(language);
		// Language is switched on a living manager, so the caption must answer without a new
		// set-up.
		packages->Config().Language = language;
		EXPECT_EQ(Localize(*packages, "Engine", "ClassCaption", "VeltrinAudioDevice"), "Veltrin Audio");
	}
	packages->Config().Language = "int";

	EXPECT_EQ(Localize(*packages, "Later", "S", "K"), "");
	// The key carries the language as its extension, so an empty entry blocks this one language
	// and not the package as a whole.
	EXPECT_EQ(packages->Config().IntFiles.count(NameString("Later.int")), 1u);
	// The empty entry stands: a file that appears afterwards is not read.
	game.Write("System/Later.int", "[S]\nK=V\n");
	EXPECT_EQ(Localize(*packages, "Later", "S", "K"), "");

	// A package first met after the set-up is read on demand.
	game.Write("System/OnDemand.int", "[S]\nK=V\nK=W\n");
	// OnDemand was not asked for before its file was written, so no empty entry stands in the way.
	EXPECT_EQ(Localize(*packages, "OnDemand", "S", "K", 1), "W");

	// Package names from scripts never lead out of the game's folders.
	game.Write("Outside.int", "[S]\nK=Outside\n");
	EXPECT_EQ(Localize(*packages, "../Outside", "S", "K"), "");
}

TEST(PackageManagerLocalizeTest, LocalisedFoldersComeFirstForTheirBuilds)
{
	FakeGameFolder game("UnrealTournament", 469, 469, 4);
	game.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni("unr", "det"));
	game.Write("SystemLocalized/det/Engine.det", "[Menu]\nTitle=Localised\n");
	game.Write("SystemLocalized/int/Core.int", "[Menu]\nTitle=LocalisedInt\n");
	game.Write("System/Engine.det", "[Menu]\nTitle=System\n");
	game.Write("System/Core.int", "[Menu]\nTitle=SystemInt\n");
	auto packages = BuildManager(game);
	EXPECT_EQ(Localize(*packages, "Engine", "Menu", "Title"), "Localised");
	// No Core.det exists, so the lookup falls back to int, and there too the localised folder
	// comes before System.
	EXPECT_EQ(Localize(*packages, "Core", "Menu", "Title"), "LocalisedInt");

	// Other builds do not look there, and a missing localised folder holds nothing.
	FakeGameFolder older("UnrealTournament", 469, 469, 3);
	// The same files for det as above; only the last version argument drops from 4 to 3, so the
	// different answer is due to it alone.
	older.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni("unr", "det"));
	older.Write("SystemLocalized/det/Engine.det", "[Menu]\nTitle=Localised\n");
	older.Write("System/Engine.det", "[Menu]\nTitle=System\n");
	EXPECT_EQ(Localize(*BuildManager(older), "Engine", "Menu", "Title"), "System");
}
