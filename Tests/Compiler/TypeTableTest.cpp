/*
 * Checks what a newly built TypeTable holds and how AddType changes it. Types keeps every type in
 * order, while TypesByName finds them by a name that ignores letter case. The operator signatures
 * are looked at separately, as functions with a return type and parameters. Each test builds its
 * own table, so types added in one do not reach another.
 */
#include "Compiler/TypeTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

using namespace uc;

TEST(TypeTable, HoldsTheBuiltInTypesAndEngineClasses)
{
	TypeTable table;
	// The order counts: entry i of this list is compared with table.Types[i].
	const char* const expected[] = { "void", "byte", "int", "float", "bool", "name", "string", "Array", "Object", "Class", "Texture",
		"Sound", "Font", "Animation", "Level", "Mesh", "Model", "Viewport", "Primitive", "Client", "RenderBase", "AudioSubsystem",
		"Music" };
	// This has to stop the test, since the loop below would read past the end of a shorter Types.
	ASSERT_EQ(table.Types.size(), std::size(expected));
	EXPECT_EQ(table.TypesByName.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++)
	{
		SCOPED_TRACE(expected[i]);
		EXPECT_EQ(table.Types[i]->Name, expected[i]);
		EXPECT_EQ(table.Types[i]->GetFullName(), expected[i]);
		// Names are found without regard to letter case.
		std::string upper = expected[i];
		for (char& c : upper)
			c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
		auto found = table.TypesByName.find(NameString(upper));
		ASSERT_NE(found, table.TypesByName.end());
		EXPECT_EQ(found->second, table.Types[i]);
		// Index 9 is "Class", the first entry after "Object". From there on the entries are
		// classes, which the static_cast relies on, and derive directly from Object. Object itself
		// has no base and is checked on its own below.
		if (i >= 9)
		{
			EXPECT_EQ(static_cast<ClassType*>(table.Types[i])->BaseClass, table.ObjectClass);
		}
	}
	// The pointer type is reachable only through its member; looking it up by name must fail.
	EXPECT_EQ(table.TypesByName.count(NameString("pointer")), 0u);
	EXPECT_EQ(table.Pointer->Name, "pointer");
	EXPECT_EQ(table.ObjectClass->BaseClass, nullptr);
	EXPECT_EQ(table.ClassClass->BaseClass, table.ObjectClass);
	EXPECT_NE(dynamic_cast<SingleType*>(table.TypesByName[NameString("float")]), nullptr);
}

TEST(TypeTable, OperatorSignatures)
{
	TypeTable table;
	const char* const expected[] = { "byte(byte)", "int(int)", "float(float)", "bool(bool)", "int(int,int)", "float(float,float)",
		"bool(bool,bool)", "string(string,string)", "bool(int,int)", "bool(float,float)", "bool(bool,bool)", "bool(string,string)" };
	// Collects the parameter addresses, so one parameter object shared by two signatures would
	// lower the count. Four signatures take one parameter and eight take two, which makes 4 + 16 =
	// 20.
	std::set<MethodFixedParameter*> parameters;
	for (size_t i = 0; i < table.OperatorSignatures.size(); i++)
	{
		FunctionMember* function = table.OperatorSignatures[i];
		std::string text = function->ReturnType->Name + "(";
		for (MethodFixedParameter* parameter : function->Parameters)
		{
			text += (text.back() == '(' ? "" : ",") + parameter->Type->Name;
			EXPECT_FALSE(parameter->IsRef || parameter->IsOut || parameter->IsOptional || parameter->IsCoerce);
			EXPECT_TRUE(parameter->Name.empty());
			parameters.insert(parameter);
		}
		EXPECT_EQ(text + ")", expected[i]);
	}
	EXPECT_EQ(parameters.size(), 20u);
	// Entries 6 and 10 both read bool(bool,bool) but must be separate functions.
	EXPECT_NE(table.OperatorSignatures[6], table.OperatorSignatures[10]);
}

TEST(TypeTable, AddingTypes)
{
	TypeTable table;
	ClassType actor("Actor", table.ObjectClass);
	ClassType otherActor("ACTOR", table.ObjectClass);
	VoidType unnamed("");
	// The table receives addresses of local objects, so it must not delete the types it is given.
	table.AddType(&actor);
	table.AddType(&otherActor);
	table.AddType(&unnamed);
	// The 23 built-in types and these three make 26. By name there is only one more, 24: "Actor"
	// and "ACTOR" share a key, where the later one wins, and the type without a name gets no
	// entry.
	EXPECT_EQ(table.Types.size(), 26u);
	EXPECT_EQ(table.TypesByName.size(), 24u);
	EXPECT_EQ(table.TypesByName[NameString("Actor")], &otherActor);

	// A full name runs through the outer types that have one.
	IntType inner("Health", &actor);
	EXPECT_EQ(inner.GetFullName(), "Actor.Health");
	// An outer type with an empty name is left out together with its dot, giving "X" and not ".X".
	IntType underUnnamed("X", &unnamed);
	EXPECT_EQ(underUnnamed.GetFullName(), "X");
}
