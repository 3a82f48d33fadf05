/*
 * Pins down the text form of travelling actors: records of the form
 * Class#handle:key=value;key=value, each closed by '?'. Collect walks from a pawn over the objects
 * it refers to and writes such a text, ToText writes records built by hand, and ParseList turns a
 * text back into records. Escaping keeps the separators out of values. The last test sees the same
 * results through a separate probe program.
 */
#include "ActorTravelInfo.h"

#include "Support/ProbeRun.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/World/UPawn.h"
#include "Utils/Exception.h"

#include <gtest/gtest.h>

namespace
{
	// The records of a text as "Class#handle:key=value,key=value|" for comparison, or the error.
	std::string Summary(const std::string& text)
	{
		// Errors become text too, so one table can hold good and failing inputs. Values are shown
		// as ParseList gives them, already unescaped.
		try
		{
			std::string out;
			for (const ActorTravelInfo& record : ActorTravelInfo::ParseList(text))
			{
				out += record.ClassName + "#" + record.Discriminator + ":";
				bool first = true;
				for (const auto& [key, value] : record.Properties)
				{
					out += (first ? "" : ",") + key + "=" + value;
					first = false;
				}
				out += "|";
			}
			return out;
		}
		catch (const std::exception& e)
		{
			return "error " + Exception::FirstLine(e);
		}
	}

	UPlayerPawn* MakePawn(UClass* cls)
	{
		UPlayerPawn* pawn = GC::New<UPlayerPawn>(NameString("Hero0"), cls, ObjectFlags::NoFlags);
		pawn->PropertyData.Init(cls);
		return pawn;
	}

	// The flags replace what NewProperty set; passing 0 makes a property without the travel flag.
	template<typename T>
	T* TravelProperty(const std::string& name, int32_t arrayDim = 1, uint32_t flags = UProperty::PropertyTravel)
	{
		T* prop = NewProperty<T>(name, arrayDim);
		prop->PropertyFlags = flags;
		return prop;
	}
}

TEST(TravelTextTest, EscapingKeepsPlainCharactersAndCodesTheRest)
{
	// Each row is checked in both directions. A space becomes '+', so a real '+' has to be coded
	// as %2b or it would come back as a space. Codes are made per byte, in lower-case hex with two
	// digits.
	struct Case
	{
		const char* Text;
		const char* Escaped;
	} cases[] = {
		{ "a b;c?", "a+b%3bc%3f" },
		{ "Az09-._", "Az09-._" },
		{ "+%#:=/", "%2b%25%23%3a%3d%2f" },
		{ "\xe9\x01", "%e9%01" },
		{ "", "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(ActorTravelInfo::EscapeText(c.Text), c.Escaped);
		EXPECT_EQ(ActorTravelInfo::UnescapeText(c.Escaped), c.Text);
	}
}

TEST(TravelTextTest, UnescapingReadsLettersAsDigitsAndLeavesShortCodes)
{
	// A code is first digit * 16 + second digit, cut to a byte, with letters counting on from a =
	// 10. So "%!A" is 0 * 16 + 10 = 10, a line feed. These rows hold one way only: escaping "\x01"
	// gives "%01", not "%g1".
	struct Case
	{
		const char* Escaped;
		const char* Text;
	} cases[] = {
		{ "%3B%3F", ";?" },     // upper-case hex decodes the same
		{ "%zz", "S" },         // 35 * 16 + 35 = 595, 83 modulo 256
		{ "%g1", "\x01" },      // g counts 16: 257 modulo 256
		{ "%!A", "\n" },        // a character that is no digit counts 0
		{ "ab%4", "ab%4" },     // one character after '%' at the end stays
		{ "%", "%" },
		{ "a+b", "a b" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Escaped);
		EXPECT_EQ(ActorTravelInfo::UnescapeText(c.Escaped), c.Text);
	}
}

TEST(TravelTextTest, ParsingSplitsRecordsAndPropertiesOrFailsWithThePiece)
{
	// The first ':' ends the head of a record, and '#' is looked for only in that head, so the one
	// in "Pkg.A:X=#1" does not count. One ';' at the end is allowed, but an empty property between
	// two raises. Likewise an empty text has no records, while an empty piece between two '?' is
	// an error.
	struct Case
	{
		const char* Text;
		const char* Expected;
	} cases[] = {
		{ "", "" },
		{ "Pkg.Hero#player:Health=100;Inventory=item1?Pkg.Lamp#item1:Charge=800?",
			"Pkg.Hero#player:Health=100,Inventory=item1|Pkg.Lamp#item1:Charge=800|" },
		{ "Pkg.A#player:?", "Pkg.A#player:|" },
		{ "Pkg.A#player:X=1;?", "Pkg.A#player:X=1|" },
		{ "Pkg.A#player:X=1", "Pkg.A#player:X=1|" },               // a last record without '?'
		{ "Pkg.A#it#em:X=a=b", "Pkg.A#it#em:X=a=b|" },            // the second '#' and '=' belong to the rest
		{ "Pkg.A#player:X=1;X=2?", "Pkg.A#player:X=2|" },          // the last value of a key wins
		{ "Pkg.A#player:Name=a+b%3bc%3f?", "Pkg.A#player:Name=a b;c?|" },
		{ "Pkg.A#player: X =1?", "Pkg.A#player: X =1|" },          // keys are neither trimmed nor unescaped
		{ "Pkg.A#player:X=1;;Y=2?", "error No = found while parsing property text: " },
		{ "Pkg.A#player:X?", "error No = found while parsing property text: X" },
		{ "Pkg.A:X=1?", "error No # discriminator found while parsing Pkg.A:X=1" },
		{ "Pkg.A:X=#1?", "error No # discriminator found while parsing Pkg.A:X=#1" },
		{ "Pkg.A#player?", "error No Class name found while parsing Pkg.A#player" },
		{ "Pkg.A#player:??", "error No Class name found while parsing " },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(Summary(c.Text), c.Expected);
	}
}

TEST(TravelTextTest, WritingPutsKeysInByteOrderAndEscapesOnlyValues)
{
	ActorTravelInfo hero;
	hero.ClassName = "Pkg.Hero";
	hero.Discriminator = "player";
	// Upper-case letters sort before lower-case ones, so health is written last although it is
	// listed first.
	hero.Properties = { { "health", "100" }, { "Inventory", "item1" }, { "Name", "a b;c?" } };
	// A record without properties still needs its ':', or it could not be parsed again.
	ActorTravelInfo bare;
	bare.ClassName = "Pkg.Lamp";
	bare.Discriminator = "item1";
	std::string text = ActorTravelInfo::ToText({ hero, bare });
	EXPECT_EQ(text, "Pkg.Hero#player:Inventory=item1;Name=a+b%3bc%3f;health=100?Pkg.Lamp#item1:?");
	EXPECT_EQ(Summary(text), "Pkg.Hero#player:Inventory=item1,Name=a b;c?,health=100|Pkg.Lamp#item1:|");
}

TEST(TravelTextTest, CollectingFollowsTravelReferencesBreadthFirstOnce)
{
	// Inventory has no travel flag, yet Collect follows it when its second argument is true.
	UClass* item = MakeClass("Lamp", nullptr, { TravelProperty<UIntProperty>("Charge"),
		TravelProperty<UObjectProperty>("Inventory", 1, 0) });
	UClass* hero = MakeClass("Hero", nullptr, { TravelProperty<UIntProperty>("Health"), TravelProperty<UIntProperty>("Ammo", 2),
		TravelProperty<UObjectProperty>("Inventory", 1, 0), TravelProperty<UObjectProperty>("Slots", 3),
		TravelProperty<UObjectProperty>("Me"), NewProperty<UIntProperty>("NotTravelling") });
	UPlayerPawn* pawn = MakePawn(hero);
	pawn->SetInt(NameString("Health"), 100);
	UObject* lamps[3] = { MakeObject(item, "Lamp0"), MakeObject(item, "Lamp1"), MakeObject(item, "Lamp2") };
	for (int i = 0; i < 3; i++)
		lamps[i]->SetInt(NameString("Charge"), 800 + i);
	// The chain pawn -> Lamp0 -> Lamp1 -> Lamp2; slot 2 refers to Lamp0 again and Me to the pawn itself.
	pawn->SetObject(NameString("Inventory"), lamps[0]);
	lamps[0]->SetObject(NameString("Inventory"), lamps[1]);
	lamps[1]->SetObject(NameString("Inventory"), lamps[2]);
	// SetObject takes no index here, so the element is written through the start of the array.
	// Slots left null do not appear in the text.
	static_cast<UObject**>(pawn->PropertyValuePtrByName(NameString("Slots")))[2] = lamps[0];
	// The pawn already has the handle player, so this cycle adds no second record.
	pawn->SetObject(NameString("Me"), pawn);

	// Memory classes have no package: their path starts with None.
	EXPECT_EQ(ActorTravelInfo::Collect(pawn, true),
		"None.Hero#player:Ammo=0;Health=100;Inventory=item1;Me=player;Slots[2]=item1?"
		"None.Lamp#item1:Charge=800;Inventory=item2?None.Lamp#item2:Charge=801;Inventory=item3?None.Lamp#item3:Charge=802?");
	// Breadth first: what the pawn refers to comes before what its items refer to.
	static_cast<UObject**>(pawn->PropertyValuePtrByName(NameString("Slots")))[0] = lamps[2];
	// Handles are given in the order objects are first met. The pawn meets Lamp0 (item1) and Lamp2
	// (item2); only then does Lamp0 lead to Lamp1 (item3), whose Inventory points back to item2.
	EXPECT_EQ(ActorTravelInfo::Collect(pawn, true),
		"None.Hero#player:Ammo=0;Health=100;Inventory=item1;Me=player;Slots[0]=item2;Slots[2]=item1?"
		"None.Lamp#item1:Charge=800;Inventory=item3?None.Lamp#item2:Charge=802?None.Lamp#item3:Charge=801;Inventory=item2?");
	// Without items both Inventory and Slots are left out, though Slots has the travel flag; Me
	// stays, as it names the pawn.
	EXPECT_EQ(ActorTravelInfo::Collect(pawn, false), "None.Hero#player:Ammo=0;Health=100;Me=player?");
	EXPECT_EQ(ActorTravelInfo::Collect(nullptr, true), "");
	EXPECT_TRUE(ActorTravelInfo::Accept(nullptr, "").empty());
}

TEST(TravelTextTest, ProbePrintsEscapesAndRecordsOrTheParseError)
{
	ProbeResult escaped = RunProbe(VE_PROBE_PATH, { "travel-escape", "a b;c?" });
	EXPECT_EQ(escaped.Out, "a+b%3bc%3f\n");
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "travel-unescape", "%zz" }).Out, "S\n");
	ProbeResult parsed = RunProbe(VE_PROBE_PATH, { "travel-parse", "Pkg.Hero#player:Health=100;Inventory=item1?Pkg.Lamp#item1:?" });
	// Stops the test on failure and shows the probe's error text, since the output would mean
	// nothing then.
	ASSERT_EQ(parsed.ExitCode, 0) << parsed.Err;
	EXPECT_EQ(parsed.Out, "record Pkg.Hero player\nproperty Health 100\nproperty Inventory item1\nrecord Pkg.Lamp item1\n");
	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "travel-parse", "Pkg.Hero:X=1?" });
	EXPECT_EQ(bad.ExitCode, 1);
	EXPECT_EQ(bad.Err, "No # discriminator found while parsing Pkg.Hero:X=1\n");
}
