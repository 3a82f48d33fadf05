#include "Utils/Logger.h"
#include "Utils/MappedBytes.h"
#include "Utils/MappedFile.h"

#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
	class MappedFileTest : public ::testing::Test
	{
	protected:
		void SetUp() override { Logger::Get().Reset(); }
		void TearDown() override { Logger::Get().Reset(); }

		static std::vector<std::string> LogTexts()
		{
			std::vector<std::string> texts;
			for (const LogMessageLine& line : Logger::Get().Lines)
				texts.push_back(line.Text);
			return texts;
		}

		// Three pages of bytes 1 to 251 over and over (never 0).
		static std::string Pattern()
		{
			std::string bytes(3 * 4096, '\0');
			for (size_t i = 0; i < bytes.size(); i++)
				bytes[i] = char(1 + i % 251);
			return bytes;
		}
	};
}

// A file cut short in place under its mapping: reading the pages it lost raises no signal; they read as
// zeros, and Holds answers for each range whether the file still has it, logging the file once. The bytes
// before the cut stay the file's.
TEST_F(MappedFileTest, PagesAFileCutShortLostReadAsZerosAndAreReported)
{
	struct Case
	{
		int64_t CutTo;
		int64_t Begin, Count;
		bool Held;
		int64_t Logged; // the offset the log line gives: the first page found missing
	};
	const Case cases[] = {
		{ 0, 0, 10, false, 0 },
		{ 0, 5000, 7000, false, 4096 },
		{ 4096, 0, 4096, true, 8192 },
		{ 4096, 100, 3996, true, 8192 },
		{ 4096, 4000, 200, false, 4096 },
		{ 4096, 8192, 1, false, 8192 },
		{ 8192, 4096, 4096, true, 8192 },
		{ 8192, 8191, 2, false, 8192 },
	};
	std::string pattern = Pattern();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.CutTo) + " " + std::to_string(c.Begin) + "+" + std::to_string(c.Count));
		Logger::Get().Reset();
		TempFolder folder;
		std::string path = folder.Path("Cut.utx");
		WriteTestFile(path, pattern);
		std::shared_ptr<const MappedFile> file = MappedFile::Open(path);
		ASSERT_EQ(truncate(path.c_str(), c.CutTo), 0);

		MappedBytes bytes(file, file->Data() + c.Begin, uint64_t(c.Count));
		EXPECT_EQ(bytes.IsWhole(), c.Held);
		for (int64_t i = 0; i < c.Count; i++)
		{
			int64_t at = c.Begin + i;
			uint8_t expected = at < c.CutTo ? uint8_t(pattern[size_t(at)]) : 0;
			if (bytes[uint64_t(i)] != expected)
			{
				ADD_FAILURE() << "byte " << at << " reads " << int(bytes[uint64_t(i)]);
				break;
			}
		}
		// Any later range past the cut is refused without a second line.
		EXPECT_FALSE(file->Holds(file->Data() + 3 * 4096 - 1, 1));
		std::vector<std::string> expected = { "Package file " + path + " was cut short while in use: its bytes from offset " +
			std::to_string(c.Logged) + " on are gone" };
		EXPECT_EQ(LogTexts(), expected);
	}
}

// A file replaced by a rename, or deleted, leaves the mapping its own bytes; bytes of their own are whole.
TEST_F(MappedFileTest, AFileReplacedOrDeletedKeepsItsBytes)
{
	std::string pattern = Pattern();
	for (bool replaced : { true, false })
	{
		SCOPED_TRACE(replaced ? "replaced" : "deleted");
		TempFolder folder;
		std::string path = folder.Path("Kept.u");
		WriteTestFile(path, pattern);
		std::shared_ptr<const MappedFile> file = MappedFile::Open(path);
		if (replaced)
		{
			WriteTestFile(path + ".new", "x");
			std::filesystem::rename(path + ".new", path);
		}
		else
		{
			std::filesystem::remove(path);
		}
		MappedBytes bytes(file, file->Data(), uint64_t(file->Size()));
		EXPECT_TRUE(bytes.IsWhole());
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), pattern);
	}
	Array<uint8_t> owned;
	owned.push_back(1);
	EXPECT_TRUE(MappedBytes(std::move(owned)).IsWhole());
	EXPECT_TRUE(LogTexts().empty());
}
