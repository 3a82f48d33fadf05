/*
 * Writes script declarations as the export data of a package, field by field in the order the
 * format lays down, with a few fields depending on the file version. References are one-based:
 * export i is i + 1, import i is -(i + 1), and 0 is none. A class, struct, function or state
 * points to its first child, and each child names the next one, so exports are created before the
 * data that refers to them. AddClass ties this together: script text, functions and states,
 * members, then the class's own data.
 */
#include "Support/ScriptPackageBuilder.h"

#include <stdexcept>

ScriptPackageBuilder::ScriptPackageBuilder(int fileVersion) : B(fileVersion)
{
	// Registered at construction, ahead of the names that later calls add.
	B.Name("None");
}

int32_t ScriptPackageBuilder::PackageImport(const std::string& package)
{
	for (size_t i = 0; i < B.Imports.size(); i++)
	{
		const BuilderImportEntry& entry = B.Imports[i];
		// Only an import with no outer counts as a package; a class or group of the same name sits
		// inside something and is passed over. The first import is returned as -1, the second as
		// -2.
		if (entry.Outer == 0 && B.Names[entry.ObjectName].Text == package)
			return -static_cast<int32_t>(i + 1);
	}
	return B.AddImport("Core", "Package", 0, package);
}

int32_t ScriptPackageBuilder::ClassImport(const std::string& package, const std::string& className)
{
	int32_t outer = PackageImport(package);
	for (size_t i = 0; i < B.Imports.size(); i++)
	{
		const BuilderImportEntry& entry = B.Imports[i];
		// The class name is compared as well, so a struct or other object of that name in the same
		// package is not mistaken for the class.
		if (entry.Outer == outer && B.Names[entry.ObjectName].Text == className && B.Names[entry.ClassName].Text == "Class")
			return -static_cast<int32_t>(i + 1);
	}
	return B.AddImport("Core", "Class", outer, className);
}

int32_t ScriptPackageBuilder::GroupImport(const std::string& package, const std::string& group, const std::string& className, const std::string& name)
{
	// The group is itself imported as a class: Vector in Core.Object becomes a Struct import whose
	// outer is the class import Object.
	int32_t outer = B.AddImport("Core", "Class", PackageImport(package), group);
	return B.AddImport("Core", className, outer, name);
}

std::vector<uint8_t> ScriptPackageBuilder::MemberData(const Property& member, int32_t next)
{
	// A function or state without code or members of its own; Flags are its function or state flags.
	if (member.Kind == "Function")
		return FunctionData({ member.Name, Script(), member.Flags }, 0, next);
	if (member.Kind == "State")
		return StateData({ member.Name, Script(), {}, member.Flags }, 0, next);
	return PropertyData(member, next);
}

std::vector<uint8_t> ScriptPackageBuilder::FunctionData(const Function& function, int32_t children, int32_t next)
{
	ByteWriter out;
	out.Index(B.Name("None")); // no tagged values
	out.Index(0);              // SuperField
	out.Index(next);
	AppendStructPart(out, children, function.FriendlyName.empty() ? function.Name : function.FriendlyName, function.Code, function.Line);
	// Files up to version 63 hold three more fields here, five bytes in all. Each has to stay at
	// its own place between the others, or all that follows is read shifted.
	bool oldVersion = B.FileVersion <= 63;
	if (oldVersion)
		out.U16(0);
	out.U16(function.NativeIndex);
	if (oldVersion)
		out.U8(0);
	out.U8(0); // OperatorPrecedence
	if (oldVersion)
		out.U16(0);
	out.U32(function.Flags);
	// This bit of the flags just written decides whether two more bytes follow, so the two must
	// agree.
	if (function.Flags & 0x40)
		out.U16(0); // ReplicationOffset
	return out.Bytes;
}

std::vector<uint8_t> ScriptPackageBuilder::StateData(const State& state, int32_t children, int32_t next)
{
	ByteWriter out;
	out.Index(B.Name("None"));
	out.Index(0); // SuperField
	out.Index(next);
	AppendStructPart(out, children, state.Name, state.Code, state.Line);
	out.U64(0);     // ProbeMask
	out.U64(~0ull); // IgnoreMask
	out.U16(0);     // LabelTableOffset
	out.U32(state.Flags);
	return out.Bytes;
}

int32_t ScriptPackageBuilder::AddCode(int32_t outer, const std::vector<Function>& functions, const std::vector<State>& states, int32_t tail)
{
	// Built from the last field to the first, so each one knows the field it links to.
	int32_t next = tail;
	// States come first because the chain is built backwards. With functions f1 and f2, state s1
	// and tail 0, s1 links to 0, f2 to s1 and f1 to f2, and f1 is returned. The export table
	// therefore holds them in the reverse of their chain order.
	for (auto state = states.rbegin(); state != states.rend(); ++state)
	{
		int32_t ref = B.AddExport(ClassImport("Core", "State"), 0, outer, state->Name);
		// The state's export must exist before its functions, which name it as their outer. Since
		// C++17 the right side of an assignment is evaluated first, so the export is looked up
		// after the nested call has added its own, which may move the table.
		B.Export(ref).Data = StateData(*state, AddCode(ref, state->Functions, {}), next);
		next = ref;
	}
	for (auto function = functions.rbegin(); function != functions.rend(); ++function)
	{
		int32_t ref = B.AddExport(ClassImport("Core", "Function"), 0, outer, function->Name);
		B.Export(ref).Data = FunctionData(*function, AddMembers(ref, function->Locals), next);
		next = ref;
	}
	return next;
}

std::vector<uint8_t> ScriptPackageBuilder::PropertyData(const Property& property, int32_t next)
{
	ByteWriter out;
	out.Index(B.Name("None")); // no tagged values
	out.Index(0);              // SuperField
	out.Index(next);
	out.I32(property.ArrayDim);
	out.U32(property.Flags);
	out.Index(B.Name("None")); // Category
	// As with the function flags, this bit announces two extra bytes.
	if (property.Flags & 0x20)
		out.U16(0);
	// The kind fixes how many references are expected, so a caller passes a zero for one that is
	// unused: BuildMiniCore gives its ClassProperty two.
	for (int32_t ref : property.Refs)
		out.Index(ref);
	return out.Bytes;
}

int32_t ScriptPackageBuilder::AddMembers(int32_t outer, const std::vector<Property>& members, int32_t tail)
{
	std::vector<int32_t> refs;
	// Two passes, because a member's data holds the reference of the one after it. Members at
	// references 2, 3 and 4 get the Next values 3, 4 and tail, and the exports stay in declaration
	// order.
	for (const Property& member : members)
		refs.push_back(B.AddExport(ClassImport("Core", member.Kind), 0, outer, member.Name));
	for (size_t i = 0; i < members.size(); i++)
		B.Export(refs[i]).Data = MemberData(members[i], i + 1 < refs.size() ? refs[i + 1] : tail);
	return refs.empty() ? tail : refs.front();
}

int32_t ScriptPackageBuilder::AddLooseProperty(int32_t outer, const Property& property)
{
	int32_t ref = B.AddExport(ClassImport("Core", property.Kind), 0, outer, property.Name);
	B.Export(ref).Data = PropertyData(property, 0);
	return ref;
}

void ScriptPackageBuilder::AppendStructPart(ByteWriter& out, int32_t children, const std::string& friendlyName, const Script& script,
	int32_t line, int32_t scriptText)
{
	out.Index(scriptText);
	out.Index(children);
	out.Index(B.Name(friendlyName));
	out.I32(line);
	out.I32(0);          // TextPos
	// Only the in-memory size is written. The number of stored bytes can differ and is not
	// recorded, so Size has to be right for the code given.
	out.I32(script.Size);
	out.Append(script.Bytes);
}

int32_t ScriptPackageBuilder::AddClass(const std::string& name, int32_t super, const std::vector<Property>& members,
	const std::function<void(TaggedPropertyWriter&)>& defaults, uint32_t exportFlags, const std::vector<Function>& functions,
	const std::vector<State>& states)
{
	// A class reference of 0 marks the export as a class itself.
	int32_t ref = B.AddExport(0, super, 0, name, exportFlags);
	int32_t scriptText = ClassScriptText.empty() ? 0 : AddTextBuffer(ref, ClassScriptText);
	// AddCode runs first, as an argument, so functions and states get their exports ahead of the
	// members. In the chain it is the other way round: the last member links to the first function
	// or state.
	int32_t children = AddMembers(ref, members, AddCode(ref, functions, states));

	ByteWriter out;
	// A class's object part has no tagged values of its own: its defaults come last.
	out.Index(super); // SuperField
	out.Index(0);     // Next
	AppendStructPart(out, children, name, Script(), 0, scriptText);
	out.U64(ClassProbeMask);
	out.U64(~0ull);   // IgnoreMask
	out.U16(0);       // LabelTableOffset
	out.U32(0);       // StateFlags
	// Files up to version 61 have this extra integer; from 62 on they have the class within and
	// the config name further down instead. No version has both.
	if (B.FileVersion <= 61)
		out.I32(0);   // PreClassFlagsInt
	out.U32(ClassFlags);
	for (int i = 0; i < 16; i++)
		out.U8(0);    // ClassGuid
	out.Index(0);     // dependencies
	out.Index(0);     // package imports
	if (B.FileVersion >= 62)
	{
		out.Index(0);                  // ClassWithin
		out.Index(B.Name(ClassConfigName));
	}
	TaggedPropertyWriter tags(B);
	if (defaults)
		defaults(tags);
	// Appended even without a defaults callback, so the class data still ends with its tag block.
	out.Append(tags.Finish());
	B.Export(ref).Data = out.Bytes;
	return ref;
}

int32_t ScriptPackageBuilder::AddTextBuffer(int32_t outer, const std::string& text)
{
	int32_t ref = B.AddExport(ClassImport("Core", "TextBuffer"), 0, outer, "ScriptText");
	ByteWriter out;
	out.Index(B.Name("None")); // no tagged values
	out.I32(0);                // Pos
	out.I32(0);                // Top
	// The length counts the closing zero byte: a text of 3 characters is written as 4, the
	// characters and the zero.
	out.Index(static_cast<int32_t>(text.size() + 1));
	for (char c : text)
		out.U8(static_cast<uint8_t>(c));
	out.U8(0);
	B.Export(ref).Data = out.Bytes;
	return ref;
}

int32_t ScriptPackageBuilder::AddStruct(int32_t outer, const std::string& name, const std::vector<Property>& members)
{
	int32_t ref = B.AddExport(ClassImport("Core", "Struct"), 0, outer, name);
	int32_t children = AddMembers(ref, members);
	ByteWriter out;
	out.Index(B.Name("None"));
	out.Index(0); // SuperField
	out.Index(0); // Next
	AppendStructPart(out, children, name, Script());
	B.Export(ref).Data = out.Bytes;
	return ref;
}

int32_t ScriptPackageBuilder::AddObject(int32_t classRef, const std::string& name, const std::function<void(TaggedPropertyWriter&)>& values, int32_t outer)
{
	TaggedPropertyWriter tags(B);
	if (values)
		values(tags);
	// Nothing in the tag block needs the object's own reference, so the data can be finished
	// before the export is added.
	return B.AddExport(classRef, 0, outer, name, 0, tags.Finish());
}

int32_t ScriptPackageBuilder::ExportRef(const std::string& name) const
{
	for (size_t i = 0; i < B.Exports.size(); i++)
	{
		// The outer is ignored and the first match wins. In TestPkg, "Counts" gives 8, the array
		// property, and not its element property at 10.
		if (B.Names[B.Exports[i].ObjectName].Text == name)
			return static_cast<int32_t>(i + 1);
	}
	return 0;
}

ScriptPackageBuilder BuildMiniCore(const std::vector<ScriptPackageBuilder::Function>& objectFunctions)
{
	ScriptPackageBuilder core;
	int32_t object = core.AddClass("Object", 0, {
		{ "IntProperty", "ObjectInternal", 6 },
		{ "ObjectProperty", "Outer", 1, 0, { 0 } },
		{ "IntProperty", "ObjectFlags" },
		{ "NameProperty", "Name" },
		{ "ClassProperty", "Class", 1, 0, { 0, 0 } },
	}, {}, 0, objectFunctions);
	// Vector has Object as its outer but is not linked into Object's chain of children.
	core.AddStruct(object, "Vector", { { "FloatProperty", "X" }, { "FloatProperty", "Y" }, { "FloatProperty", "Z" } });
	return core;
}

ScriptPackageBuilder BuildTestPkg()
{
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	int32_t vector = pkg.GroupImport("Core", "Object", "Struct", "Vector");
	// The class and its eight members are exports 1 to 9; the array's element property follows them.
	int32_t countsInner = 10;
	int32_t thing = pkg.AddClass("Thing", object, {
		{ "IntProperty", "Health" },
		{ "NameProperty", "Names", 4 },
		{ "BoolProperty", "bA" },
		{ "BoolProperty", "bB" },
		{ "BoolProperty", "bC" },
		{ "StructProperty", "Location", 1, 0, { vector } },
		{ "ArrayProperty", "Counts", 1, 0, { countsInner } },
		{ "StrProperty", "Title" },
	}, [](TaggedPropertyWriter& tags) {
		tags.Int("Health", 100);
		tags.Bool("bA", true);
		tags.Str("Title", "Default");
	});
	// Thing's data was written with reference 10 before that export existed. Adding or removing a
	// member above shifts the number, and this check then stops the build of the fixture.
	if (pkg.AddLooseProperty(thing, { "IntProperty", "Counts" }) != countsInner)
		throw std::logic_error("TestPkg: the array's element property is not where its declaration says");
	pkg.AddObject(thing, "Thing0", [](TaggedPropertyWriter& tags) {
		tags.NameValue("Names", "Beta", 1);
		tags.Bool("bC", true);
		tags.Int("Bogus", 7);
		// The struct's value is three bare floats, twelve bytes without tags of their own.
		ByteWriter location;
		location.Float(1.0f);
		location.Float(2.5f);
		location.Float(-3.0f);
		tags.Struct("Location", "Vector", location.Bytes);
		ByteWriter counts;
		// An array value is its element count, here 2, followed by the elements.
		counts.Index(2);
		counts.I32(4);
		counts.I32(5);
		tags.Tag("Counts", 9, counts.Bytes);
		tags.Str("Title", "Hello");
	});
	pkg.B.AddImport("Core", "Class", pkg.PackageImport("Missing"), "Gone");
	return pkg;
}
