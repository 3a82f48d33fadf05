#pragma once

#include "Compiler/AstText.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace uc
{
	class AstClassDeclaration;
	class AstStructDeclaration;
	class AstEnumDeclaration;
	class AstEnumValueDeclaration;
	class AstConstantDeclaration;
	class AstFieldDeclaration;
	class AstMethodDeclaration;
	class AstStateDeclaration;
	class AstNameVisitor;

	// The arena of the unit whose nodes are being made on this thread, for the lists those nodes
	// start with; null between nodes.
	struct AstArena
	{
		static thread_local std::pmr::memory_resource* Current;
	};

	// A growing list of a node, its room taken from the arena that was current when the node was
	// made. Like the text, it owns nothing: the arena goes with its unit.
	template<typename T>
	class AstList
	{
		static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

	public:
		AstList() : Arena(AstArena::Current) {}

		void push_back(T value)
		{
			if (Count == Room)
				Grow();
			Items[Count++] = value;
		}

		size_t size() const { return Count; }
		bool empty() const { return Count == 0; }
		T* begin() { return Items; }
		T* end() { return Items + Count; }
		const T* begin() const { return Items; }
		const T* end() const { return Items + Count; }
		T& operator[](size_t i) { return Items[i]; }
		const T& operator[](size_t i) const { return Items[i]; }
		T& front() { return Items[0]; }
		const T& front() const { return Items[0]; }
		T& back() { return Items[Count - 1]; }
		const T& back() const { return Items[Count - 1]; }

	private:
		void Grow()
		{
			if (!Arena)
				throw std::logic_error("AstList grown outside a compilation unit");
			uint32_t room = Room ? Room * 2 : 4;
			auto items = static_cast<T*>(Arena->allocate(sizeof(T) * room, alignof(T)));
			if (Count)
				std::memcpy(items, Items, sizeof(T) * Count);
			Items = items;
			Room = room;
		}

		T* Items = nullptr;
		uint32_t Count = 0;
		uint32_t Room = 0;
		std::pmr::memory_resource* Arena;
	};

	// Base of every syntax-tree node. The location is that of the token current when the parser
	// made the node; -1 until then. Nodes hold only values, pointers, texts and lists, so none has
	// anything to destroy.
	class AstNode
	{
	public:
		// Declarations call their own operation of the visitor; every other node does nothing.
		// A visit never descends into children.
		virtual void Visit(AstNameVisitor& visitor);

		int32_t FileIndex = -1;
		int32_t Line = -1;
		int32_t Column = -1;
	};

	// Visits declaration nodes; each operation does nothing unless overridden.
	class AstNameVisitor
	{
	public:
		virtual void VisitClassDeclaration(AstClassDeclaration* node);
		virtual void VisitStructDeclaration(AstStructDeclaration* node);
		virtual void VisitEnumDeclaration(AstEnumDeclaration* node);
		virtual void VisitEnumValueDeclaration(AstEnumValueDeclaration* node);
		virtual void VisitConstantDeclaration(AstConstantDeclaration* node);
		virtual void VisitFieldDeclaration(AstFieldDeclaration* node);
		virtual void VisitMethodDeclaration(AstMethodDeclaration* node);
		virtual void VisitStateDeclaration(AstStateDeclaration* node);

	protected:
		~AstNameVisitor() = default;
	};

	// The result of parsing one source. Every node made for the source, with its texts and lists,
	// lives in the unit's arena: a source's thousands of nodes cost a few block allocations, and
	// releasing the unit releases the blocks without visiting a node.
	class AstCompilationUnit
	{
	public:
		AstCompilationUnit() = default;
		AstCompilationUnit(const AstCompilationUnit&) = delete;
		AstCompilationUnit& operator=(const AstCompilationUnit&) = delete;

		// Constructs a node in the arena and appends it to Nodes.
		template<typename T, typename... Args>
		T* AddNode(Args&&... args)
		{
			static_assert(std::is_trivially_destructible_v<T>, "a syntax node must have nothing to destroy");
			// Room first, so that no node is made without its entry.
			if (Nodes.size() == Nodes.capacity())
				Nodes.reserve(Nodes.empty() ? 256 : Nodes.capacity() * 2);
			std::pmr::memory_resource* outer = AstArena::Current;
			AstArena::Current = &Arena;
			T* node = new (Arena.allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
			AstArena::Current = outer;
			Nodes.push_back(node);
			return node;
		}

		// A copy of the text kept in the arena, for as long as the unit lives.
		AstText Text(std::string_view text)
		{
			if (text.empty())
				return {};
			auto kept = static_cast<char*>(Arena.allocate(text.size(), 1));
			std::memcpy(kept, text.data(), text.size());
			return AstText::Kept(std::string_view(kept, text.size()));
		}

		// A list whose room comes from this unit's arena.
		template<typename T>
		AstList<T> List()
		{
			std::pmr::memory_resource* outer = AstArena::Current;
			AstArena::Current = &Arena;
			AstList<T> list;
			AstArena::Current = outer;
			return list;
		}

		AstClassDeclaration* Class = nullptr;
		// The prepared source of the parse, which node texts may point into (see Parser::TokenText).
		std::shared_ptr<const char[]> Source;

	private:
		std::pmr::monotonic_buffer_resource Arena{ 0x4000 };

	public:
		// Every node made for the source, in the order made.
		std::vector<AstNode*> Nodes;
	};
}
