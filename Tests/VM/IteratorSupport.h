#pragma once

#include "VM/Frame.h"
#include "VM/Iterator.h"

#include <memory>
#include <vector>

// Runs a loop the way the statement loop does: Next until it answers false, collecting what each step
// left in the out variable.
template<typename T>
std::vector<T> Drain(Iterator& iterator, const T& out)
{
	std::vector<T> steps;
	while (iterator.Next())
		steps.push_back(out);
	return steps;
}

// Takes the iterator a native left for its foreach statement.
inline std::unique_ptr<Iterator> TakeCreatedIterator()
{
	std::unique_ptr<Iterator> iterator(Frame::CreatedIterator);
	Frame::CreatedIterator = nullptr;
	return iterator;
}
