/*
 * Supplies the do-nothing defaults for visiting, so nodes and visitors override only what concerns
 * them, and defines the pointer through which new lists find their arena.
 */
#include "Compiler/AstNode.h"

namespace uc
{
	void AstNode::Visit(AstNameVisitor&)
	{
	}

	void AstNameVisitor::VisitClassDeclaration(AstClassDeclaration*) {}
	void AstNameVisitor::VisitStructDeclaration(AstStructDeclaration*) {}
	void AstNameVisitor::VisitEnumDeclaration(AstEnumDeclaration*) {}
	void AstNameVisitor::VisitEnumValueDeclaration(AstEnumValueDeclaration*) {}
	void AstNameVisitor::VisitConstantDeclaration(AstConstantDeclaration*) {}
	void AstNameVisitor::VisitFieldDeclaration(AstFieldDeclaration*) {}
	void AstNameVisitor::VisitMethodDeclaration(AstMethodDeclaration*) {}
	void AstNameVisitor::VisitStateDeclaration(AstStateDeclaration*) {}

	// One pointer per thread lets units be built on several threads without their lists taking
	// each other's arena.
	thread_local std::pmr::memory_resource* AstArena::Current = nullptr;
}
