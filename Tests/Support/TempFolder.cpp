/*
 * Creates a uniquely named folder, reads and writes whole files in it as raw bytes, and deletes it
 * on destruction.
 */
#include "TempFolder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

TempFolder::TempFolder()
{
	// A writable array, because mkdtemp replaces the X characters in place.
	char pattern[] = "/tmp/ve_test_XXXXXX";
	if (!mkdtemp(pattern))
		throw std::runtime_error("mkdtemp failed");
	Root = pattern;
}

TempFolder::~TempFolder()
{
	// With an error code, remove_all does not throw filesystem errors out of the destructor.
	std::error_code ignored;
	std::filesystem::remove_all(Root, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const
{
	std::string path = File(name);
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << text;
	if (!out)
		throw std::runtime_error("could not write " + path);
	return path;
}

std::string TempFolder::Read(const std::string& name) const
{
	std::ifstream in(File(name), std::ios::binary);
	if (!in)
		throw std::runtime_error("could not read " + File(name));
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}
