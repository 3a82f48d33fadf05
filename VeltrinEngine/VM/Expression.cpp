#include "VM/Expression.h"

#include "VM/ExpressionArena.h"
#include "VM/ExpressionVisitor.h"

#include <cstring>
#include <new>

#define VE_EXPRESSION_VISIT(name) \
	void name##Expression::Visit(ExpressionVisitor* visitor) \
	{ \
		visitor->Visit(this); \
	}
VE_EXPRESSION_KINDS(VE_EXPRESSION_VISIT)
#undef VE_EXPRESSION_VISIT

const char* GetExpressionKindName(ExpressionKind kind)
{
	static const char* const names[] = {
#define VE_EXPRESSION_NAME(name) #name,
		VE_EXPRESSION_KINDS(VE_EXPRESSION_NAME)
#undef VE_EXPRESSION_NAME
	};
	size_t index = static_cast<size_t>(kind);
	return index < std::size(names) ? names[index] : "Unknown";
}

ExpressionList::ExpressionList(Expression* const* nodes, size_t count)
{
	if (count == 0)
		return;
	if (count > UINT32_MAX)
		throw std::bad_alloc();
	Nodes = static_cast<Expression**>(ExpressionArena::Instance().Alloc(count * sizeof(Expression*), alignof(Expression*)));
	std::memcpy(Nodes, nodes, count * sizeof(Expression*));
	Count = static_cast<uint32_t>(count);
}
