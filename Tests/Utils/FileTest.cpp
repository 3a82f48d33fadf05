/*
 * Tests the file, directory and operating system helpers against the real file system of a Linux
 * machine. Tests that create files run in a fixture that gives them their own temporary folder, so
 * some can count its entries to prove that nothing was left behind. Expected failures are caught
 * and their message compared, often by its first line only, since further text may follow it.
 * Steps that would spoil the test process, such as lowering a resource limit or removing an
 * environment variable, run in a death-test child that reports its result by exit code.
 */
#include "Utils/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
	std::string FirstLine(const std::string& text)
	{
		return text.substr(0, text.find('\n'));
	}

	// Runs in a death-test child: exits 3 when the write fails with the expected message.
	void WriteBeyondFileSizeLimit(const std::string& path)
	{
		// The default action of SIGXFSZ would kill the child at the limit; ignored, the write
		// fails with EFBIG, whose text the catch below expects.
		signal(SIGXFSZ, SIG_IGN);
		// Soft and hard limit both drop to 4096 bytes, and an unprivileged process cannot raise
		// the hard one again, so this must not run in the test process itself.
		rlimit limit = { 4096, 4096 };
		setrlimit(RLIMIT_FSIZE, &limit);
		try
		{
			File::WriteAllText(path, std::string(1 << 20, 'x'));
		}
		catch (const std::runtime_error& e)
		{
			// 3 is the expected message, 4 another one, and 5 below means that no error was
			// raised. _exit ends the child at once, without exit handlers.
			_exit(FirstLine(e.what()) == "Could not write " + path + ": File too large" ? 3 : 4);
		}
		_exit(5);
	}

	// A fresh temporary folder per test, removed afterwards.
	class FileTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// A writable array, because mkdtemp replaces the X characters in place.
			char pattern[] = "/tmp/ve_file_test_XXXXXX";
			ASSERT_NE(mkdtemp(pattern), nullptr);
			Root = pattern;
		}
		void TearDown() override
		{
			std::error_code ignored;
			fs::remove_all(Root, ignored);
		}
		std::string Path(const std::string& name) const { return (Root / name).string(); }

		fs::path Root;
	};
}

TEST_F(FileTest, ReadAllBytesSizesExactly)
{
	File::WriteAllText(Path("empty"), "");
	Array<uint8_t> empty = File::ReadAllBytes(Path("empty"));
	EXPECT_EQ(empty.size(), 0u);
	EXPECT_EQ(empty.data(), nullptr);

	File::WriteAllText(Path("three"), "abc");
	Array<uint8_t> three = File::ReadAllBytes(Path("three"));
	EXPECT_EQ(three.size(), 3u);
	EXPECT_EQ(three.capacity(), 3u);
	EXPECT_EQ(three[2], 'c');
	EXPECT_EQ(File::ReadAllText(Path("three")), "abc");
}

// Lines end at \n only: a \r stays in the line, and a final newline adds no empty line, while a
// lone newline gives one empty line.
TEST_F(FileTest, ReadAllLines)
{
	struct Case { const char* Text; std::vector<std::string> Lines; };
	const Case cases[] = {
		{ "", {} }, { "a\nb", { "a", "b" } }, { "a\nb\n", { "a", "b" } }, { "a\n\nb", { "a", "", "b" } },
		{ "a\r\nb", { "a\r", "b" } }, { "\n", { "" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		File::WriteAllText(Path("lines"), c.Text);
		Array<std::string> lines = File::ReadAllLines(Path("lines"));
		EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.Lines);
	}
}

TEST_F(FileTest, StreamOperations)
{
	{
		std::shared_ptr<File> file = File::CreateAlways(Path("data"));
		file->Write("0123456789", 10);
		file->Write(nullptr, 0);
		EXPECT_EQ(file->Tell(), 10);
		EXPECT_EQ(file->Size(), 10);
	}
	std::shared_ptr<File> file = File::OpenExisting(Path("data"));
	char buffer[4] = {};
	file->Seek(2, 0);
	file->Read(buffer, 2);
	EXPECT_EQ(std::string(buffer, 2), "23");
	// The read left the position at 4, so one step on gives 5; then one back from the end of 10
	// bytes gives 9.
	file->Seek(1, 1);
	EXPECT_EQ(file->Tell(), 5);
	file->Seek(-1, 2);
	EXPECT_EQ(file->Tell(), 9);
	file->Seek(3, 7); // an unknown origin seeks from the start
	EXPECT_EQ(file->Tell(), 3);
	EXPECT_EQ(file->Size(), 10);
	EXPECT_EQ(file->Tell(), 3);

	file->Seek(8, 0);
	try
	{
		file->Read(buffer, 4);
		FAIL() << "short read did not raise";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "fread failed");
	}
	try
	{
		file->Seek(-100, 0);
		FAIL() << "bad seek did not raise";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "fseek failed");
	}
	try
	{
		file->Write("x", 1); // opened for reading only
		file->Seek(0, 0);
		FAIL() << "write to a read-only file did not raise";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "Could not write " + Path("data") + ": Bad file descriptor");
	}

	// A write error names the file and the reason.
	std::shared_ptr<File> full = File::CreateAlways("/dev/full");
	try
	{
		// Four bytes can wait in a buffer, so Flush makes sure they reach /dev/full, where writes
		// fail for lack of space.
		full->Write(buffer, 4);
		full->Flush();
		FAIL() << "a write to a full device did not raise";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "Could not write /dev/full: No space left on device");
	}
}

TEST_F(FileTest, OpenAndCreateFailures)
{
	try
	{
		File::OpenExisting(Path("missing"));
		FAIL();
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "Could not open " + Path("missing"));
	}
	fs::create_directory(Root / "folder");
	try
	{
		// Linux lets a folder be opened for reading and fails only the read, yet the caller must
		// get the open error here.
		File::ReadAllBytes(Path("folder"));
		FAIL();
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "Could not open " + Path("folder"));
	}
	try
	{
		File::CreateAlways(Path("no/such/folder"));
		FAIL();
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "Could not create " + Path("no/such/folder"));
	}
	try
	{
		File::WriteAllText(Path("no/such/folder"), "x");
		FAIL();
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "Could not create " + Path("no/such/folder"));
	}
}

TEST_F(FileTest, WriteAllReplacesWholeFile)
{
	File::WriteAllText(Path("f"), "a long first version");
	File::WriteAllText(Path("f"), "short");
	EXPECT_EQ(File::ReadAllText(Path("f")), "short");
	const uint8_t bytes[] = { 0, 1, 2, '\n', '\r' };
	File::WriteAllBytes(Path("f"), bytes, sizeof(bytes));
	// The length is given because the data begins with a zero byte, where a plain C string would
	// end.
	EXPECT_EQ(File::ReadAllText(Path("f")), std::string("\0\1\2\n\r", 5));
	// The file must still have mode 0640 after its contents are replaced.
	fs::permissions(Path("f"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
	File::WriteAllText(Path("f"), "again");
	EXPECT_EQ(fs::status(Path("f")).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
	// No temporary files are left beside it.
	EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 1);
}

TEST_F(FileTest, TemporaryFilesAreNewFilesOfTheirOwnBesideTheTarget)
{
	// A fixed temporary name such as f.tmp would overwrite this file; the later write to f must
	// leave it alone.
	File::WriteAllText(Path("f.tmp"), "bystander");
	std::string first, second;
	std::shared_ptr<File> a = File::CreateTemporaryBeside(Path("f"), first);
	std::shared_ptr<File> b = File::CreateTemporaryBeside(Path("f"), second);
	EXPECT_NE(first, second);
	for (const std::string& name : { first, second })
	{
		EXPECT_EQ(fs::path(name).parent_path(), Root);
		EXPECT_TRUE(fs::is_regular_file(name));
	}
	a.reset();
	b.reset();
	File::WriteAllText(Path("f"), "target");
	EXPECT_EQ(File::ReadAllText(Path("f.tmp")), "bystander");
	EXPECT_EQ(File::ReadAllText(Path("f")), "target");

	try
	{
		File::CreateTemporaryBeside(Path("no/such/f"), first);
		FAIL();
	}
	catch (const std::runtime_error& e)
	{
		// The message names the target, not a temporary name.
		EXPECT_EQ(FirstLine(e.what()), "Could not create " + Path("no/such/f"));
	}
}

TEST_F(FileTest, FailedWriteKeepsOldFile)
{
	File::WriteAllText(Path("keep"), "old contents");
	// In a child limited to small files, a large write fails midway.
	EXPECT_EXIT(WriteBeyondFileSizeLimit(Path("keep")), ::testing::ExitedWithCode(3), "");
	EXPECT_EQ(File::ReadAllText(Path("keep")), "old contents");
	// One entry means that the child's partial output is gone. The child leaves through _exit in
	// its catch block, so the removal must have happened before that, at the latest while the
	// exception unwound.
	EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 1);
}

TEST_F(FileTest, RemoveAndRename)
{
	EXPECT_FALSE(File::TryRemove(Path("missing")));
	try
	{
		File::Remove(Path("missing"));
		FAIL();
	}
	catch (const std::runtime_error& e)
	{
		// Compared whole: this message has no further lines.
		EXPECT_EQ(std::string(e.what()), "Could not delete " + Path("missing"));
	}

	File::WriteAllText(Path("a"), "A");
	File::WriteAllText(Path("b"), "B");
	File::Rename(Path("a"), Path("b"));
	EXPECT_EQ(File::ReadAllText(Path("b")), "A");
	EXPECT_FALSE(fs::exists(Path("a")));
	EXPECT_THROW(File::Rename(Path("a"), Path("c")), fs::filesystem_error);
	EXPECT_TRUE(File::TryRemove(Path("b")));
	File::WriteAllText(Path("b"), "B");
	File::Remove(Path("b"));
	EXPECT_FALSE(fs::exists(Path("b")));
}

TEST_F(FileTest, DirectoryCreate)
{
	fs::create_directory(Root / "a");
	Directory::Create(Path("a/b/c"));
	EXPECT_TRUE(fs::is_directory(Root / "a/b/c"));
	Directory::Create(Path("a/b/c")); // exists: fine
	File::WriteAllText(Path("plain"), "x");
	Directory::Create(Path("plain")); // a file of that name is accepted too
	Directory::Create(Path("x/y/")); // trailing separator

	EXPECT_TRUE(fs::is_directory(Root / "x/y"));
	try
	{
		// plain is a file, so no folder can be made below it; the message names the whole
		// requested path.
		Directory::Create(Path("plain/sub/deeper"));
		FAIL();
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(FirstLine(e.what()), "Could not create directory " + Path("plain/sub/deeper"));
	}
}

TEST(OS, ConfigFolderFromHome)
{
	const char* home = getenv("HOME");
	if (home)
	{
		EXPECT_EQ(OS::GetConfigFolder(), std::filesystem::path(home) / ".config");
	}
	// unsetenv acts on the child only, so HOME stays as it was for other tests.
	EXPECT_EXIT(
		{
			unsetenv("HOME");
			try
			{
				OS::GetConfigFolder();
			}
			catch (const std::runtime_error& e)
			{
				_exit(std::string(e.what()) == "HOME environment variable is not set... somehow." ? 3 : 4);
			}
			_exit(5);
		},
		::testing::ExitedWithCode(3), "");
}

TEST_F(FileTest, FindTrueTypeFont)
{
	EXPECT_EQ(OS::FindTrueTypeFont("surely-no-such-font-file.ttf"), "");
	// One byte is no font: the lookup goes by the file's presence, not its contents.
	File::WriteAllText(Path("font.ttf"), "x");
	EXPECT_EQ(OS::FindTrueTypeFont(Path("font.ttf")), Path("font.ttf")); // an absolute name is found as is
	EXPECT_EQ(OS::DefaultTrueTypeFontName(), "DejaVuSans.ttf");
}

TEST(OS, ExePathIsFolderOfTheTestProgram)
{
	std::string path = get_exe_path();
	ASSERT_FALSE(path.empty());
	EXPECT_EQ(path.back(), '/');
	EXPECT_EQ(fs::canonical("/proc/self/exe").parent_path().string() + "/", path);
}
