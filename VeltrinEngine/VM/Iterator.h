#pragma once

#include <cstdint>

// A foreach loop in progress: the query of an iterator native and its position. The native stores a new
// iterator in Frame::CreatedIterator; the frame owns it while the loop runs and deletes it when the loop
// pops or the frame ends.
class Iterator
{
public:
	virtual ~Iterator() = default;

	// Advances to the next result that passes the filters, writes it to the out variables and answers true;
	// at the end writes the end values and answers false (and keeps answering false).
	virtual bool Next() = 0;

	// Statement indices the statement loop sets when the loop opens; the iterator never reads them.
	int64_t LoopStart = -1;
	int64_t LoopEnd = -1;
};
