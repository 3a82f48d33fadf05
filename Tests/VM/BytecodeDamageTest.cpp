#include "BytecodeTestSupport.h"

#include "VM/BytecodeLoader.h"

#include <random>
#include <stdexcept>

namespace
{
	// Random bytes biased towards short operands and small references, so that most scripts get past the
	// first token and end somewhere inside a tree.
	std::vector<uint8_t> RandomScript(std::mt19937& random)
	{
		std::uniform_int_distribution<int> length(0, 48);
		std::uniform_int_distribution<int> byte(0, 255);
		std::uniform_int_distribution<int> small(0, 3);
		std::vector<uint8_t> bytes(size_t(length(random)));
		for (uint8_t& b : bytes)
			b = uint8_t(random() % 3 == 0 ? small(random) : byte(random));
		return bytes;
	}
}

// Damaged scripts fail through the engine's errors; none reads outside its bytes or hangs.
TEST(BytecodeDamage, RandomScriptsReadOrRaise)
{
	for (const auto& [game, build] : std::vector<std::pair<std::string, int>>{ { "UnrealTournament", 436 }, { "Unreal", 227 }, { "HP", 0 } })
	{
		RunningGameScope scope(game, build);
		for (int version : { 61, 63, 69 })
		{
			ManagedMemoryPackage memory(version, { "None", "A" });
			Package* package = memory.Pkg;
			AddExportObject(package, NewProperty<UIntProperty>("P"));
			AddExportObject(package, NewField<UFunction>("F"));
			std::mt19937 random(uint32_t(version * 1000 + build));
			int read = 0;
			for (int i = 0; i < 250; i++)
			{
				std::vector<uint8_t> bytes = RandomScript(random);
				try
				{
					ReadBytecode(package, bytes);
					read++;
				}
				catch (const std::runtime_error&)
				{
				}

				auto stream = StreamOver(package, bytes);
				Array<uint8_t> script, packageScript;
				try
				{
					BytecodeLoader::ReadScript(*stream, int64_t(bytes.size()), script, packageScript);
				}
				catch (const std::runtime_error&)
				{
				}
				EXPECT_LE(script.size(), 4 * bytes.size() + 4);
			}
			EXPECT_GT(read, 0);
		}
	}
}
