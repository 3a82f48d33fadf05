#include "Compiler/TypeTable.h"

namespace uc
{
	TypeTable::TypeTable()
	{
		Void = Create<VoidType>("void");
		Pointer = Create<PointerType>("pointer");
		Byte = Create<ByteType>("byte");
		Int = Create<IntType>("int");
		Float = Create<SingleType>("float");
		Bool = Create<BooleanType>("bool");
		Name = Create<NameType>("name");
		String = Create<StringType>("string");
		Array = Create<ArrayType>("Array");
		// "pointer" has no name a script can write.
		for (TypeName* type : std::initializer_list<TypeName*>{ Void, Byte, Int, Float, Bool, Name, String, Array })
			AddType(type);

		ObjectClass = Create<ClassType>("Object", nullptr);
		AddType(ObjectClass);
		ClassClass = Create<ClassType>("Class", ObjectClass);
		AddType(ClassClass);
		for (const char* name : { "Texture", "Sound", "Font", "Animation", "Level", "Mesh", "Model", "Viewport", "Primitive", "Client",
				 "RenderBase", "AudioSubsystem", "Music" })
			AddType(Create<ClassType>(name, ObjectClass));

		OperatorSignatures = {
			CreateFunctionMember(Byte, { Byte }),
			CreateFunctionMember(Int, { Int }),
			CreateFunctionMember(Float, { Float }),
			CreateFunctionMember(Bool, { Bool }),
			CreateFunctionMember(Int, { Int, Int }),
			CreateFunctionMember(Float, { Float, Float }),
			CreateFunctionMember(Bool, { Bool, Bool }),
			CreateFunctionMember(String, { String, String }),
			CreateFunctionMember(Bool, { Int, Int }),
			CreateFunctionMember(Bool, { Float, Float }),
			CreateFunctionMember(Bool, { Bool, Bool }),
			CreateFunctionMember(Bool, { String, String }),
		};
	}

	void TypeTable::AddType(TypeName* type)
	{
		Types.push_back(type);
		if (!type->Name.empty())
			TypesByName[NameString(type->Name)] = type;
	}

	FunctionMember* TypeTable::CreateFunctionMember(TypeName* returnType, std::initializer_list<TypeName*> parameterTypes)
	{
		FunctionMember* function = Create<FunctionMember>("");
		function->ReturnType = returnType;
		for (TypeName* type : parameterTypes)
		{
			auto parameter = std::make_unique<MethodFixedParameter>();
			parameter->Type = type;
			function->Parameters.push_back(parameter.get());
			OwnedParameters.push_back(std::move(parameter));
		}
		return function;
	}
}
