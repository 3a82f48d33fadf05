/*
 * Moves and destroys statement results where Iterator is a complete type; a move nulls the
 * source's pointer, so the two never delete the same iterator.
 */
#include "VM/ExpressionEvalResult.h"

#include "VM/Iterator.h"

#include <utility>

ExpressionEvalResult::ExpressionEvalResult(ExpressionEvalResult&& other) noexcept
	: Mode(other.Mode), JumpOffset(other.JumpOffset), Label(other.Label), Value(std::move(other.Value)),
	  NewIterator(std::exchange(other.NewIterator, nullptr))
{
}

ExpressionEvalResult& ExpressionEvalResult::operator=(ExpressionEvalResult&& other) noexcept
{
	// Self-assignment would otherwise delete the iterator and then keep its dangling pointer.
	if (this == &other)
		return *this;
	delete NewIterator;
	Mode = other.Mode;
	JumpOffset = other.JumpOffset;
	Label = other.Label;
	Value = std::move(other.Value);
	NewIterator = std::exchange(other.NewIterator, nullptr);
	return *this;
}

ExpressionEvalResult::~ExpressionEvalResult()
{
	delete NewIterator;
	Value.ResetValue();
}

void ExpressionEvalResult::DeleteIterator()
{
	delete NewIterator;
	// The result lives on after Clear, so a stale pointer would be deleted twice.
	NewIterator = nullptr;
}
