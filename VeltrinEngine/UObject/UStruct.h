#pragma once

#include "UObject/UField.h"
#include "Utils/Array.h"
#include "Utils/FlatMap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Bytecode;
class Expression;
class UProperty;
class UTextBuffer;

// The properties of one level of a layout by name, for the tags of tagged values. A layout that starts with
// its base struct's whole layout indexes only the properties it adds and leaves the rest to its base's index,
// so a class shares the index of every class below it instead of holding a copy of it.
// A struct's layout as something was found in it: its layout stamp (UStruct::NoteLayoutChanged) and the block
// and count of its Properties. What was found is current while all three are the layout's still.
struct LayoutSeen
{
	uint64_t Stamp = 0;
	UProperty* const* Data = nullptr;
	size_t Count = 0;
};

struct PropertyNameIndex
{
	// For each name of the level: the position in the layout of the last property of that name and of the
	// last struct property of it (each plus one; 0 for none). Open addressing with linear probing.
	struct Slot
	{
		int32_t Name = 0;
		uint32_t Last = 0;
		uint32_t LastStruct = 0;
	};
	Array<Slot> Slots;
	// The first position of the level's own properties, and the struct whose layout the positions before it
	// are (null when the level holds the whole layout).
	size_t From = 0;
	const UStruct* Base = nullptr;
	// The layout it was built from and that of Base then: an index whose layout or base layout has changed
	// since is rebuilt. Properties keep their names (a script object is never renamed), so the lists alone
	// tell.
	LayoutSeen Built;
	LayoutSeen BaseBuilt;
};

// The answers of recent look-ups by name in one layout (the tags of the many objects of a class name the
// same properties again and again): pairs of slots, each pair for the names and kinds whose key lands there,
// holding the last two asked and the property found (null for none), the later one first. Valid while the
// layout is the one they were found in.
struct PropertyNameMemo
{
	static constexpr int PairBits = 5;
	struct Entry
	{
		// The name's index and the kind asked for, plus one (0 for a slot not asked yet), and the position of
		// the property found in the layout, plus one (0 for none).
		uint32_t Key = 0;
		uint32_t Position = 0;
	};
	LayoutSeen Layout;
	Entry Entries[size_t(2) << PairBits];

	// Name indices are not negative, so the key fits 32 bits.
	static uint32_t KeyOf(NameString name, bool structOnly) { return ((uint32_t(name.UpperIndex) << 1) | uint32_t(structOnly)) + 1; }
	// The first slot of the key's pair.
	static size_t PairOf(uint32_t key) { return static_cast<size_t>((key * 2654435761u) >> (32 - PairBits)) * 2; }
};

namespace uc
{
	struct StatementDebugInfo;
	struct OverloadDebugInfo;
}

// A script object that owns a chain of member declarations and, for functions and states, bytecode:
// structs, functions, states and classes. Its layout gives every property of its block an offset.
class UStruct : public UField
{
public:
	UStruct(NameString name, UClass* cls, ObjectFlags flags) : UField(name, cls, flags) {}
	UStruct(NameString name, UClass* cls, ObjectFlags flags, UStruct* baseStruct) : UField(name, cls, flags), BaseStruct(baseStruct) {}
	~UStruct() override;

	// The member chain, the bytecode and the layout of the struct.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// Also keeps the layout's properties and the base struct alive, since blocks laid out by this
	// struct destroy their values through them.
	GCHeader* MarkReferences(GCHeader* markList) override;

	// Lays out the property block: the base struct's properties first (a function starts empty), then
	// this struct's own properties in declaration order, bools packed 32 to a 32-bit word. Replaces
	// Properties, Alignment and StructSize. Rejects array dimensions outside 1..MaxArrayDim and blocks
	// larger than MaxStructSize.
	void LayoutProperties();

	// Whether blocks laid out by this struct hold its base structs' properties too; a function's block
	// holds only its own.
	virtual bool HoldsBaseProperties() const { return true; }
	// Whether the layout holds its base struct's properties first, as the base lays them out.
	bool ExtendsBaseLayout() const;

	// Member-wise equality of two values laid out by this struct.
	bool CompareValues(const void* a, const void* b) const;

	// The statement records of this function's or state's source. The first request in a class compiles the
	// class's script text and keeps the result with it; null without script text or without records for
	// this struct (logged).
	const std::vector<uc::StatementDebugInfo>* BuildDebugInfo() const;
	// The source line of a statement of this struct's code; -1 when the struct has no debug information,
	// the statement is not one of its statements, or the records stop agreeing with the statements before it.
	int32_t GetLineForStatement(const Expression* statement) const;
	// The text buffer of this struct's source: its own, else that of the struct it stands in; null for none.
	UTextBuffer* FindScriptText() const;
	// The key of this struct's records: its name as the source declares it, or State.Function for a function
	// declared in a state. An operator's source name is its symbol (its friendly name), whatever its object is
	// called; with byObjectName the object names are used instead.
	NameString GetDebugInfoKey(bool byObjectName = false) const;
	// This struct's records among those of several declarations of its key; null when none is told to be its.
	const std::vector<uc::StatementDebugInfo>* ChooseOverload(const std::vector<uc::OverloadDebugInfo>& overloads) const;

	// Whether a record of that kind stands for the statement: each control statement has its own kind
	// (a goto of state code also counts as a jump), and Skip stands for every other statement.
	static bool RecordFitsStatement(uint8_t recordKind, const Expression* statement);

	// How a function's records lie over its statements, from the first, as far as they agree.
	struct RecordAlignment
	{
		// The line of each statement that a record stands for, in code order.
		std::vector<int32_t> Lines;
		// The records used for them.
		size_t RecordsUsed = 0;

		// Every record stands for a statement and every statement has its record.
		bool Agrees(size_t recordCount, size_t statementCount) const { return RecordsUsed == recordCount && Lines.size() == statementCount; }
	};
	// Lays the records over the statements: one record per statement, except that a padding record takes the
	// whole run of Nothing statements at its place (none, one or more).
	static RecordAlignment AlignRecords(const std::vector<uc::StatementDebugInfo>& records, const Array<Expression*>& statements);

	// The property a tag names: the last of that name in the layout (a derived class's redeclaration wins),
	// or with structOnly the last struct property of that name; null for none. Tagged values name their
	// properties and a class may have hundreds: a long layout is searched through its levels' indexes,
	// made on first use and again whenever Properties has changed since.
	// The answers are remembered for the layout as it is (PropertyNameMemo), so that a name asked again is
	// answered at once.
	UProperty* FindLastProperty(NameString name, bool structOnly) const
	{
		const PropertyNameMemo* memo = NameMemo.get();
		if (memo && LayoutIsAsSeen(memo->Layout)) [[likely]]
		{
			uint32_t key = PropertyNameMemo::KeyOf(name, structOnly);
			const PropertyNameMemo::Entry* pair = memo->Entries + PropertyNameMemo::PairOf(key);
			const PropertyNameMemo::Entry* hit = pair[0].Key == key ? pair : pair[1].Key == key ? pair + 1 : nullptr;
			if (hit)
				return hit->Position ? Properties.data()[hit->Position - 1] : nullptr;
		}
		return FindAndRememberLastProperty(name, structOnly);
	}

	// The first properties named Class, Name, ObjectFlags and Outer in the layout (null where there is none):
	// every object's load sets them. Found once for each layout, and again whenever Properties has been
	// assigned since (or has another block or count: a list changed without the note).
	struct BuiltInProperties
	{
		UProperty* Class = nullptr;
		UProperty* Name = nullptr;
		UProperty* Flags = nullptr;
		UProperty* Outer = nullptr;
		// Whether the first three are there, each of its kind (object, name, int) and at least as large as
		// its value; with their element sizes (fixed by each property's class), so that a load need not ask.
		bool Fit = false;
		size_t ClassSize = 0;
		size_t NameSize = 0;
		size_t FlagsSize = 0;
		// The same for Outer (an object).
		bool OuterFits = false;
		size_t OuterSize = 0;
		LayoutSeen FoundIn;
	};
	const BuiltInProperties& FindBuiltInProperties() const
	{
		if (!LayoutIsAsSeen(BuiltIns.FoundIn)) [[unlikely]]
			FindBuiltInPropertiesAgain();
		return BuiltIns;
	}

	// Every assignment of a laid out property list goes with a call of NoteLayoutChanged, which gives the
	// struct's layout a stamp no other layout has had: what was found in the layout (its built-in
	// properties, its index by name, the memo of look-ups) is current while the stamp, block and count of
	// Properties are those it was found in.
	void NoteLayoutChanged() { LayoutStamp = ++LayoutChanges; }

	// Calls visit for each member in declaration order; a chain that runs into itself raises an error. A
	// visit may load the member, which sets its link to the next one.
	template<typename Visit>
	void ForEachChild(Visit&& visit) const
	{
		MetChildren seen;
		for (UField* child = Children; child; child = child->Next)
		{
			if (!seen.Add(child))
				ThrowChainRunsIntoItself();
			visit(child);
		}
	}

	// Places prop after a block of size bytes with the given alignment (elements spaced by their stride,
	// the last one unpadded) and grows both; the size stays within MaxStructSize.
	void AppendToLayout(UProperty* prop, size_t& size, size_t& alignment) const;

	// The largest block a layout may give; anything larger comes from damaged declarations.
	static constexpr size_t MaxStructSize = 64 * 1024 * 1024;

	UStruct* BaseStruct = nullptr;
	UTextBuffer* ScriptText = nullptr;
	UField* Children = nullptr;
	NameString FriendlyName;
	int32_t Line = 0;
	int32_t TextPos = 0;
	UStruct* OuterStruct = nullptr;
	Array<uint8_t> Script;        // the bytecode in the virtual machine's byte form
	Array<uint8_t> PackageScript; // the same bytecode as the package file holds it
	std::shared_ptr<Bytecode> Code;
	size_t Alignment = 1;
	size_t StructSize = 0;
	Array<UProperty*> Properties; // all properties of the block in layout order (NoteLayoutChanged on assignment)
	bool NativeLocals = false;    // frames hold the locals as one script value per property

private:
	// The members a walk of the chain has met. Nearly every struct has fewer than InlineCount of them: those
	// are held in a small table on the walk's own stack (every load walks each struct's chain several times),
	// a longer chain's in a table on the heap.
	class MetChildren
	{
	public:
		// False when child was met before.
		bool Add(UField* child)
		{
			if (Count >= InlineCount) [[unlikely]]
				return AddToMore(child);
			size_t i = SlotOf(child);
			for (; Slots[i]; i = (i + 1) % InlineSlots)
			{
				if (Slots[i] == child)
					return false;
			}
			Slots[i] = child;
			Count++;
			return true;
		}

	private:
		static constexpr int SlotBits = 7;
		static constexpr size_t InlineSlots = size_t(1) << SlotBits;
		static constexpr size_t InlineCount = InlineSlots * 3 / 4;

		// Members are blocks at 16-byte steps: the step's bits are dropped and the rest mixed.
		static size_t SlotOf(const UField* child)
		{
			return static_cast<size_t>((reinterpret_cast<uintptr_t>(child) >> 4) * 0x9e3779b97f4a7c15ull >> (64 - SlotBits));
		}

		bool AddToMore(UField* child)
		{
			if (More.Empty())
			{
				for (UField* met : Slots)
				{
					if (met)
						More[met] = true;
				}
			}
			bool& met = More[child];
			if (met)
				return false;
			met = true;
			return true;
		}

		UField* Slots[InlineSlots] = {};
		size_t Count = 0;
		FlatMap<UField*, bool> More;
	};

	[[noreturn]] void ThrowChainRunsIntoItself() const;
	[[noreturn]] void ThrowTooLarge() const;
	// Reads scriptSize bytes of bytecode in its in-memory form into Script and keeps the package's own
	// bytes of it in PackageScript.
	void ReadScript(ObjectStream& stream, int32_t scriptSize);

	// This level's index, checked against Properties and its base's (rebuilt when they no longer match).
	const PropertyNameIndex& IndexPropertyNames() const;
	bool IndexIsCurrent() const { return LayoutIsAsSeen(PropertyNames.Built) && (!PropertyNames.Base || PropertyNames.Base->LayoutIsAsSeen(PropertyNames.BaseBuilt)); }
	LayoutSeen SeenLayout() const { return { LayoutStamp, Properties.data(), Properties.size() }; }
	bool LayoutIsAsSeen(const LayoutSeen& seen) const
	{
		return seen.Stamp == LayoutStamp && seen.Data == Properties.data() && seen.Count == Properties.size();
	}
	// FindLastProperty where the memo has no answer: through the levels' indexes, then remembered.
	UProperty* FindAndRememberLastProperty(NameString name, bool structOnly) const;
	// The position of the property in the layout, plus one (0 for none).
	uint32_t FindLastPropertyByLevels(NameString name, bool structOnly) const;

	mutable PropertyNameIndex PropertyNames;
	mutable std::unique_ptr<PropertyNameMemo> NameMemo;
	void FindBuiltInPropertiesAgain() const;
	mutable BuiltInProperties BuiltIns;
	uint64_t LayoutStamp = 0;
	static inline uint64_t LayoutChanges = 1;
};
