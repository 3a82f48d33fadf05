#pragma once

#include <string>
#include <vector>

namespace uc
{
	class TypeVisitor;

	// A named entry of the compiler's type system: a type or a member of one.
	class TypeName
	{
	public:
		TypeName(std::string name, TypeName* outer = nullptr) : Outer(outer), Name(std::move(name)) {}
		virtual ~TypeName() = default;
		TypeName(const TypeName&) = delete;
		TypeName& operator=(const TypeName&) = delete;

		// The name, after the outer type's full name and "." when that is not empty.
		virtual std::string GetFullName() const;

		TypeName* Outer = nullptr;
		std::string Name;
	};

	class Type : public TypeName
	{
	public:
		using TypeName::TypeName;
		virtual void Accept(TypeVisitor& visitor) = 0;
	};

	class ValueType : public Type
	{
	public:
		using Type::Type;
	};

	class ReferenceType : public Type
	{
	public:
		using Type::Type;
	};

	class TypeMember : public TypeName
	{
	public:
		using TypeName::TypeName;
		virtual void Accept(TypeVisitor& visitor) = 0;
	};

	// The concrete types with their bases, in visitor order.
	#define UC_TYPE_CLASSES(X) \
		X(VoidType, Type) \
		X(PointerType, Type) \
		X(ByteType, ValueType) \
		X(IntType, ValueType) \
		X(SingleType, ValueType) \
		X(BooleanType, ValueType) \
		X(NameType, ValueType) \
		X(StringType, ValueType) \
		X(StructType, ValueType) \
		X(EnumType, ValueType) \
		X(ClassType, ReferenceType) \
		X(ArrayType, ReferenceType) \
		X(FunctionMember, TypeMember)

	#define UC_DECLARE_CLASS(name, base) class name;
	UC_TYPE_CLASSES(UC_DECLARE_CLASS)
	#undef UC_DECLARE_CLASS

	// One operation per concrete type class; nothing in the system implements it yet.
	class TypeVisitor
	{
	public:
		#define UC_VISIT_OPERATION(name, base) virtual void Visit##name(name* type) = 0;
		UC_TYPE_CLASSES(UC_VISIT_OPERATION)
		#undef UC_VISIT_OPERATION

	protected:
		~TypeVisitor() = default;
	};

	#define UC_ACCEPTED_BY(name) \
		void Accept(TypeVisitor& visitor) override { visitor.Visit##name(this); }

	#define UC_DEFINE_PLAIN_TYPE(name, base) \
		class name : public base \
		{ \
		public: \
			using base::base; \
			UC_ACCEPTED_BY(name) \
		};
	UC_DEFINE_PLAIN_TYPE(VoidType, Type)
	UC_DEFINE_PLAIN_TYPE(PointerType, Type)
	UC_DEFINE_PLAIN_TYPE(ByteType, ValueType)
	UC_DEFINE_PLAIN_TYPE(IntType, ValueType)
	UC_DEFINE_PLAIN_TYPE(SingleType, ValueType)
	UC_DEFINE_PLAIN_TYPE(BooleanType, ValueType)
	UC_DEFINE_PLAIN_TYPE(NameType, ValueType)
	UC_DEFINE_PLAIN_TYPE(StringType, ValueType)
	UC_DEFINE_PLAIN_TYPE(EnumType, ValueType)
	UC_DEFINE_PLAIN_TYPE(ArrayType, ReferenceType)
	#undef UC_DEFINE_PLAIN_TYPE

	class StructType : public ValueType
	{
	public:
		using ValueType::ValueType;
		UC_ACCEPTED_BY(StructType)
		StructType* BaseStruct = nullptr;
	};

	class ClassType : public ReferenceType
	{
	public:
		ClassType(std::string name, ClassType* baseClass) : ReferenceType(std::move(name)), BaseClass(baseClass) {}
		UC_ACCEPTED_BY(ClassType)
		std::vector<TypeName*> Types;
		std::vector<FunctionMember*> Functions;
		ClassType* BaseClass = nullptr;
	};

	// A parameter of a function signature; the type is not owned.
	class MethodFixedParameter
	{
	public:
		virtual ~MethodFixedParameter() = default;

		bool IsRef = false;
		bool IsOut = false;
		bool IsOptional = false;
		bool IsCoerce = false;
		TypeName* Type = nullptr;
		std::string Name;
	};

	// A function signature; neither the return type nor the parameters are owned.
	class FunctionMember : public TypeMember
	{
	public:
		using TypeMember::TypeMember;
		UC_ACCEPTED_BY(FunctionMember)
		TypeName* ReturnType = nullptr;
		std::vector<MethodFixedParameter*> Parameters;
	};

	#undef UC_ACCEPTED_BY
}
