/*
 * Declares the static handlers behind the script's flag store. Setters take name, value, two
 * optional settings and a result, getters take name and result, and the remaining functions
 * address an entry by name and type or walk the entries by an int. Entries and iterators are
 * reached through self, as the class has no data of its own.
 */
#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/NameString.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>

// Known only by name here, which suffices for the pointers below; the source file brings in the
// full types that the cast needs.
class UObject;

// The native functions of script class FlagBase (Deus Ex): each casts Self to UFlagBase and calls its
// operation of the same name.
class NFlagBase
{
public:
	// Adds the natives of FlagBase to the native function registry.
	static void RegisterFunctions();

	// Result tells script what the object's setter returned, and does not repeat the value that
	// was set.
	static void SetBool(UObject* self, const NameString& name, bool value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result);
	static void SetByte(UObject* self, const NameString& name, uint8_t value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result);
	static void SetInt(UObject* self, const NameString& name, int value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result);
	static void SetFloat(UObject* self, const NameString& name, float value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result);
	// The first NameString is the key and the second is the value.
	static void SetName(UObject* self, const NameString& name, const NameString& value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result);
	static void SetVector(UObject* self, const NameString& name, const vec3& value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result);
	static void SetRotator(UObject* self, const NameString& name, const Rotator& value, std::optional<bool> add, std::optional<int> expiration, BitfieldBool& result);
	static void GetBool(UObject* self, const NameString& name, BitfieldBool& result);
	static void GetByte(UObject* self, const NameString& name, uint8_t& result);
	static void GetInt(UObject* self, const NameString& name, int& result);
	static void GetFloat(UObject* self, const NameString& name, float& result);
	static void GetName(UObject* self, const NameString& name, NameString& result);
	static void GetVector(UObject* self, const NameString& name, vec3& result);
	static void GetRotator(UObject* self, const NameString& name, Rotator& result);
	// Type is a plain byte, so the compiler accepts numbers that stand for no flag type.
	static void CheckFlag(UObject* self, const NameString& name, uint8_t type, BitfieldBool& result);
	static void DeleteFlag(UObject* self, const NameString& name, uint8_t type, BitfieldBool& result);
	static void SetExpiration(UObject* self, const NameString& name, uint8_t type, int expiration);
	static void GetExpiration(UObject* self, const NameString& name, uint8_t type, int& result);
	static void DeleteExpiredFlags(UObject* self, int expiration);
	static void SetDefaultExpiration(UObject* self, int expiration);
	// Type is the only optional argument among the iterator functions; the result is the number
	// the other three take.
	static void CreateIterator(UObject* self, std::optional<uint8_t> type, int& result);
	static void GetNextFlagName(UObject* self, int iterator, NameString& name, BitfieldBool& result);
	// Name and type are both outputs, next to the bool result; only iterator is an input.
	static void GetNextFlag(UObject* self, int iterator, NameString& name, uint8_t& type, BitfieldBool& result);
	static void DestroyIterator(UObject* self, int iterator);
	static void DeleteAllFlags(UObject* self);
};
