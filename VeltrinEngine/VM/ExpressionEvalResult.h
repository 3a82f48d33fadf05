#pragma once

#include "Utils/NameString.h"
#include "VM/ExpressionValue.h"

#include <cstdint>

class Iterator;

// What a statement asks of the statement loop.
enum class ExpressionEvalMode : int32_t
{
	Next = 0,
	Jump = 1,
	Return = 2,
	Stop = 3,
	GotoLabel = 4,
	Switch = 5,
	Iterator = 6,
	IteratorNext = 7,
	IteratorPop = 8,
	AccessedNone = 9
};

// The outcome of one statement, and the result of a run of a frame. It owns its iterator.
struct ExpressionEvalResult
{
	ExpressionEvalResult() = default;
	ExpressionEvalResult(const ExpressionEvalResult&) = delete;
	ExpressionEvalResult& operator=(const ExpressionEvalResult&) = delete;
	ExpressionEvalResult(ExpressionEvalResult&& other) noexcept;
	ExpressionEvalResult& operator=(ExpressionEvalResult&& other) noexcept;
	// Deletes the iterator first, then releases the value.
	~ExpressionEvalResult();

	// Back to the result a statement starts with: Next, offset 0, label None, Nothing and no iterator (the
	// one held is deleted).
	void Clear()
	{
		if (NewIterator)
			DeleteIterator();
		Mode = ExpressionEvalMode::Next;
		JumpOffset = 0;
		Label = NameString();
		Value.Clear();
	}

	ExpressionEvalMode Mode = ExpressionEvalMode::Next;
	uint16_t JumpOffset = 0;
	NameString Label;
	ExpressionValue Value;
	Iterator* NewIterator = nullptr;

private:
	void DeleteIterator();
};
