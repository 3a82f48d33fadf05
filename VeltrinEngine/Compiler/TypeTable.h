#pragma once

#include "Compiler/TypeName.h"
#include "Utils/NameString.h"

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace uc
{
	// The global scope of script types: the built-in types, the engine classes the language knows
	// and the signatures of the built-in operators. Built once per compiler, never changed after.
	class TypeTable
	{
	public:
		TypeTable();
		TypeTable(const TypeTable&) = delete;
		TypeTable& operator=(const TypeTable&) = delete;

		// Appends to Types; a named type is also indexed by name, replacing an earlier one.
		void AddType(TypeName* type);

		// A signature owned by the table, with one unnamed parameter of each given type.
		FunctionMember* CreateFunctionMember(TypeName* returnType, std::initializer_list<TypeName*> parameterTypes);

		std::vector<TypeName*> Types;
		std::map<NameString, TypeName*> TypesByName;

		PointerType* Pointer = nullptr;
		VoidType* Void = nullptr;
		ByteType* Byte = nullptr;
		IntType* Int = nullptr;
		SingleType* Float = nullptr;
		BooleanType* Bool = nullptr;
		NameType* Name = nullptr;
		StringType* String = nullptr;
		ArrayType* Array = nullptr;

		ClassType* ObjectClass = nullptr;
		ClassType* ClassClass = nullptr;

		std::array<FunctionMember*, 12> OperatorSignatures = {};

	private:
		template<typename T, typename... Args>
		T* Create(Args&&... args)
		{
			auto type = std::make_unique<T>(std::forward<Args>(args)...);
			T* result = type.get();
			OwnedTypes.push_back(std::move(type));
			return result;
		}

		// Destroyed in reverse order: the parameters before the types they refer to.
		std::vector<std::unique_ptr<TypeName>> OwnedTypes;
		std::vector<std::unique_ptr<MethodFixedParameter>> OwnedParameters;
	};
}
