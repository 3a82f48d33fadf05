#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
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

	// Base of every syntax-tree node. The location is that of the token current when the parser
	// made the node; -1 until then.
	class AstNode
	{
	public:
		virtual ~AstNode() = default;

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

	// Ends a node that lives in its unit's arena: the destructor runs, the memory goes with the arena.
	struct AstNodeDestroyer
	{
		void operator()(AstNode* node) const { node->~AstNode(); }
	};

	// The result of parsing one source. Its node list alone owns every node made for the source;
	// the pointers between nodes never own. The nodes' memory comes from the unit's arena, so a
	// source's thousands of nodes cost a few block allocations instead of one each.
	class AstCompilationUnit
	{
	public:
		AstCompilationUnit() = default;
		AstCompilationUnit(const AstCompilationUnit&) = delete;
		AstCompilationUnit& operator=(const AstCompilationUnit&) = delete;
		~AstCompilationUnit();

		// Constructs a node in the arena and appends it to Nodes.
		template<typename T, typename... Args>
		T* AddNode(Args&&... args)
		{
			// Room first, so that the node is never made without its owner.
			if (Nodes.size() == Nodes.capacity())
				Nodes.reserve(Nodes.empty() ? 256 : Nodes.capacity() * 2);
			T* node = new (Arena.allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
			Nodes.emplace_back(node);
			return node;
		}

		AstClassDeclaration* Class = nullptr;

	private:
		// Declared before the list, so that it is released after every node has been destroyed.
		std::pmr::monotonic_buffer_resource Arena{ 0x4000 };

	public:
		std::vector<std::unique_ptr<AstNode, AstNodeDestroyer>> Nodes;
	};
}
