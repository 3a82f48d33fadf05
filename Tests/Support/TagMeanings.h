#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ObjectStream;
class Package;

// The reference of the last export of that name in a package's table; 0 when there is none.
int32_t ExportRefNamed(Package* file, const std::string& objectName);
// A stream over that export's data; null when there is no export of the name.
std::unique_ptr<ObjectStream> ExportDataNamed(Package* file, const std::string& objectName);

// What the tagged values of one export of a package file mean, read from the file's bytes through its own
// tables: one text per tag, its name, type and element, then its value, with every name written out and
// every object as its class and path (an export's outers and name, an import's package, groups and name).
// A struct value is read by the form its struct name has in structForms (one letter per member: n a name,
// o an object, i four bytes, b one byte), any other value as its bytes. Two files that mean the same give
// the same texts, whatever the order of their tables. "no export NAME" where the file has none.
std::vector<std::string> TagMeaningsOf(Package* file, const std::string& objectName,
	const std::map<std::string, std::string>& structForms = {});
