#pragma once

#include "VM/Expression.h"

// One operation per node class, in kind order: operation N takes the class of kind N. Implementations
// provide every operation, also those with nothing to do; Expression::Visit picks the one for a node.
class ExpressionVisitor
{
public:
#define VE_EXPRESSION_VISIT(name) virtual void Visit(name##Expression* expr) = 0;
	VE_EXPRESSION_KINDS(VE_EXPRESSION_VISIT)
#undef VE_EXPRESSION_VISIT

protected:
	// Visitors are not destroyed through this interface.
	~ExpressionVisitor() = default;
};
