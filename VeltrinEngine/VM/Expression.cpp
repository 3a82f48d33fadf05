/*
 * Expands the node kind list into each class's Visit and into the table of kind names.
 */
#include "VM/Expression.h"

#include "VM/ExpressionVisitor.h"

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
	// Count and higher values have no entry and give "Unknown".
	return index < std::size(names) ? names[index] : "Unknown";
}
