#include "VM/Frame.h"

Array<Frame*> Frame::Callstack;
std::function<std::string(const Frame& frame)> Frame::FunctionNamer;
std::function<std::string(const Frame& frame)> Frame::LocationWriter;
std::function<std::string(const Frame& frame)> Frame::ObjectClassNamer;

std::string Frame::GetFunctionName(const Frame* frame)
{
	if (!frame || !FunctionNamer)
		return {};
	try
	{
		return FunctionNamer(*frame);
	}
	catch (const std::exception&)
	{
		// A call stack is written while an error is being reported; a frame that cannot be named stays nameless.
		return {};
	}
}

std::string Frame::GetObjectClassName(const Frame* frame)
{
	if (!frame || !frame->Object || !ObjectClassNamer)
		return {};
	try
	{
		return ObjectClassNamer(*frame);
	}
	catch (const std::exception&)
	{
		return {};
	}
}

std::string Frame::GetCallstack()
{
	std::string text;
	for (uint64_t i = Callstack.size(); i > 0; i--)
	{
		const Frame* frame = Callstack[i - 1];
		if (i != Callstack.size())
			text += '\n';
		text += "at ";
		text += GetFunctionName(frame);
		if (frame && LocationWriter)
		{
			try
			{
				text += LocationWriter(*frame);
			}
			catch (const std::exception&)
			{
			}
		}
	}
	return text;
}
