#include "DebugObjectsFixture.h"

#include "Support/CollisionWorld.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/UState.h"

namespace
{
	class PrintCommandletsTest : public DebugObjectsFixture
	{
	protected:
		~PrintCommandletsTest() override { Frame::Callstack.clear(); }

		// A frame of a Lines function on a Lines object, selected as the innermost one; its locals are built.
		Frame* Push(const std::string& function, UObject* object)
		{
			Frames.push_back(std::make_unique<Frame>(object, Function(function), 1, true));
			Frame::Callstack.push_back(Frames.back().get());
			return Frames.back().get();
		}

		template<typename T>
		T& Local(Frame* frame, const std::string& name, int index = 0)
		{
			for (UProperty* prop : frame->Func->Properties)
			{
				if (prop->Name == NameString(name))
					return reinterpret_cast<T*>(static_cast<uint8_t*>(frame->LocalData) + prop->DataOffset)[index];
			}
			throw std::runtime_error("no local " + name);
		}

		std::vector<std::unique_ptr<Frame>> Frames;
	};

	// One row of the print command's cells: a padded cell, then one that ends the row.
	std::string Row(const std::string& name, const std::string& value, const std::string& name2 = {}, const std::string& value2 = {})
	{
		auto pad = [](const std::string& text, size_t width) { return text.size() + 1 < width ? text + std::string(width - text.size(), ' ') : text + " "; };
		if (name2.empty())
			return pad(name, 32) + value + "\n";
		return pad(name, 32) + pad(value, 56) + pad(name2, 32) + value2 + "\n";
	}
}

TEST_F(PrintCommandletsTest, PathsResolveThroughLocalsInstanceVariablesAndReferences)
{
	UObject* object = NewLines("Lines0");
	Value<int32_t>(object, "Count") = 7;
	Value<UObject*>(object, "Outer") = nullptr;
	Frame* frame = Push("ReadsNone", object);
	Local<int32_t>(frame, "Values", 1) = 2;

	struct Case
	{
		const char* Path;
		std::string Out;
	};
	const Case cases[] = {
		{ "this", Row("this", "Lines'Lines0'") },
		{ "Count", Row("Count", "7") },
		{ "count", Row("Count", "7") },
		{ "Count.Nope", Row("Count", "7") }, // a plain variable ends the path
		{ "Values", Row("Values[0]", "0", "Values[1]", "2") + Row("Values[2]", "0") },
		{ "this.Count", Row("Count", "7") },
		{ "this.Class.Count", Row("Count", "0") }, // the class's own block holds its defaults
		{ "this.Outer.Count", Row("Count", "None") },
		{ "this.Nope", "Unknown variable Nope\n" },
		{ "this.Count.Nope", "Unknown variable Count\n" },
		{ "Other", "None\n" },       // a None local and no actor of that name
		{ "Other.Count", "None\n" },
		{ "This", "Unknown variable This\n" }, // "this" is a word of its own only in lower case
		{ "this Count", "Unknown variable this Count\n" },
		{ "...", "Unknown variable ...\n" },
		{ "Lines0", "Unknown variable Lines0\n" }, // objects are found by name among a level's actors only
	};
	for (const Case& c : cases)
		EXPECT_EQ(Type(std::string("p ") + c.Path + "\n"), "> p " + std::string(c.Path) + "\n" + c.Out + "\n> ") << c.Path;

	EXPECT_EQ(Type("locals\n"), "> locals\n" + std::string("Other") + std::string(35, ' ') + " None\n" + "Values[0]" + std::string(31, ' ') + " 0\n" +
		"Values[1]" + std::string(31, ' ') + " 2\n" + "Values[2]" + std::string(31, ' ') + " 0\n\n> ");
	// The selected frame is the one looked in: Middle's parameter is not a variable of ReadsNone.
	Push("Middle", object);
	EXPECT_EQ(Type("locals\np Depth\n"), "> locals\nDepth" + std::string(35, ' ') + " 0\n\n> p Depth\n" + Row("Depth", "0") + "\n> ");
	std::string out = Type("up\np Depth\n");
	EXPECT_NE(out.find("> p Depth\nUnknown variable Depth\n"), std::string::npos) << out;
}

TEST_F(PrintCommandletsTest, WithoutAFrameOrALevelNothingIsRead)
{
	EXPECT_EQ(Type("locals\np Count\np\np /Pawn\nprint / Health\n"),
		"> locals\n\n> p Count\nUnknown variable Count\n\n> p\nNo level is loaded\n\n> p /Pawn\nNo level is loaded\n\n> print / Health\nNo level is loaded\n\n> ");
}

TEST_F(PrintCommandletsTest, LocalsPastTheEndOfTheirBlockAreAnErrorNotARead)
{
	UObject* object = NewLines("Lines0");
	UFunction* function = Function("ReadsNone");
	Push("ReadsNone", object);
	size_t size = function->StructSize;
	// The array's first element fits and the others do not.
	for (UProperty* prop : function->Properties)
	{
		if (prop->Name == NameString("Values"))
			function->StructSize = prop->DataOffset + prop->Size();
	}
	std::string out = Type("locals\np Values\n");
	function->StructSize = size;
	EXPECT_EQ(out.find("\nValues["), std::string::npos) << out;
	EXPECT_NE(out.find("> locals\nOther" + std::string(35, ' ') + " None\nProperty offset out of bounds!"), std::string::npos) << out;
	EXPECT_NE(out.find("> p Values\nProperty offset out of bounds!"), std::string::npos) << out;
}

TEST_F(PrintCommandletsTest, ActorsOfTheLevelAreListedSearchedAndFollowed)
{
	CollisionWorld world;
	UActor* bot1 = world.Spawn("Pawn", "Bot1", vec3(0, 0, 0), 10, 10);
	UActor* bot2 = world.Spawn("Pawn", "Bot2", vec3(100, 0, 0), 10, 10);
	UActor* rock = world.Spawn("Actor", "Rock", vec3(200, 0, 0), 10, 10);
	world.Level->Actors = { bot1, nullptr, bot2, rock };
	Value<int32_t>(bot1, "Health") = 80;
	RunningWorld running;
	running.Level = world.Level;
	RunningWorldScope scope(running);

	// Bot1's state code stands after its first statement, in the state Idle of Lines.
	UState* idle = Lines->StatesByName.at(NameString("Idle"));
	idle->LoadNow();
	bot1->StateFrame = std::make_shared<Frame>(bot1, idle, 2, true);

	struct Case
	{
		const char* Args;
		std::string Out;
	};
	const Case cases[] = {
		{ "", Row("Bot1", "Pawn") + Row("Bot2", "Pawn") + Row("Rock", "Actor") },
		{ "/", Row("Bot1", "Pawn") + Row("Bot2", "Pawn") + Row("Rock", "Actor") },
		{ "/bot", Row("Bot1", "Pawn") + Row("Bot2", "Pawn") },  // in the name, in any case
		{ "/^act", Row("Rock", "Actor") },                       // else in the class name
		{ "/pawn Health", Row("Bot1", "Pawn", "Health", "80") + Row("Bot2", "Pawn", "Health", "0") },
		{ "/pawn Nope", "" },
		{ "/Rock Health", "" },
		{ "/[", "" },
		{ "Bot1", Row("Bot1", "Pawn'Bot1'") },
		{ "bot1.Health", Row("Health", "80") },
		{ "Bot1.Nope", "Unknown variable Nope\n" },
	};
	for (const Case& c : cases)
	{
		std::string line = std::string("p") + (c.Args[0] ? " " : "") + c.Args;
		std::string out = Type(line + "\n");
		std::string typed = "> " + line + "\n";
		if (std::string(c.Args) == "/[")
		{
			// The regular expression's own error, written by the command without colour.
			EXPECT_EQ(out.substr(0, typed.size()), typed);
			EXPECT_GT(out.size(), typed.size() + 4) << out;
			continue;
		}
		EXPECT_EQ(out, typed + c.Out + "\n> ") << c.Args;
	}

	// Errors of the search are written by the command itself, plainly and without the call stacks: those of
	// the expression, and a value past the end of an actor's block, after the actors already written.
	Console = std::make_unique<ConsoleFixture>("p /[\np /pawn Health\n");
	Console->App.RegisterCommandlets();
	size_t size = bot2->PropertyData.Size;
	bot2->PropertyData.Size = Property(bot2, "Health")->DataOffset + 1;
	Console->App.CommandLoop();
	bot2->PropertyData.Size = size;
	std::string raw = Console->TakeOutput();
	EXPECT_EQ(raw.find("\x1b[91m"), std::string::npos) << raw;
	std::string plain = StripEscapes(raw);
	EXPECT_NE(plain.find("> p /pawn Health\n" + Row("Bot1", "Pawn", "Health", "80") + "Property offset out of bounds!\n\n> "), std::string::npos) << plain;
	EXPECT_EQ(plain.find("call stack"), std::string::npos) << plain;

	// A state's line with its source window; no state frame writes nothing.
	std::string out = Type("p /bot state\n");
	EXPECT_EQ(out.substr(0, 35), "> p /bot state\nLines.Idle line 104\n") << out;
	EXPECT_NE(out.find(" ->     goto 'Next';\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("Bot2"), std::string::npos) << out;
	bot1->StateFrame.reset();
}
