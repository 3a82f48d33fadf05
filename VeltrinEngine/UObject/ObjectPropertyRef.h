#pragma once

#include <type_traits>

class UObject;

// The value of an object-valued script property as engine code of class T reads it. The property holds a
// pointer to any object (a damaged package, a save or a script can store one of another class), so reading
// gives the object only when it is a T, and null otherwise: never an object used as a class it is not.
// Assigning stores the pointer. It refers to the property's storage and so follows later changes of the
// value; take the pointer (Get) to keep the value that is there now.
template<typename T>
class ObjectPropertyRef
{
public:
	static_assert(!std::is_same_v<T, UObject>, "a property of any object is read as UObject*&");

	explicit ObjectPropertyRef(UObject*& slot) : Slot(slot) {}
	ObjectPropertyRef(const ObjectPropertyRef&) = default;

	// The checked reads (bodies in UObject.h, where the cast is known).
	T* Get() const;
	operator T*() const { return Get(); }
	T* operator->() const { return Get(); }

	ObjectPropertyRef& operator=(T* value);
	// Assigns the other property's value, not the reference.
	ObjectPropertyRef& operator=(const ObjectPropertyRef& other) { return *this = other.Get(); }

	// The stored pointer as it is, whatever its class: for code that keeps or compares objects without
	// using them as a T.
	UObject*& Raw() const { return Slot; }

private:
	UObject*& Slot;
};

// A value read as a pointer to an engine class is read through ObjectPropertyRef (or as UObject* and cast):
// a raw read of a T* would use whatever object the property holds as a T.
template<typename T>
constexpr bool IsEngineClassPointer = std::is_pointer_v<T> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<T>>> &&
	!std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, UObject>;
