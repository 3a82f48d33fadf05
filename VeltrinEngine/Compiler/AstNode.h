#pragma once

#include <cstdint>
#include <memory>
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

	// The result of parsing one source. Its node list alone owns every node made for the source;
	// the pointers between nodes never own.
	class AstCompilationUnit
	{
	public:
		AstCompilationUnit() = default;
		AstCompilationUnit(const AstCompilationUnit&) = delete;
		AstCompilationUnit& operator=(const AstCompilationUnit&) = delete;
		~AstCompilationUnit();

		AstClassDeclaration* Class = nullptr;
		std::vector<std::unique_ptr<AstNode>> Nodes;
	};
}
