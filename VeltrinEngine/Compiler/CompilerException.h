#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace uc
{
	// Every compile error travels as one of these; the compiler driver turns them into diagnostics.
	class CompilerException : public std::exception
	{
	public:
		explicit CompilerException(std::string message) : Message(std::move(message)) {}
		const char* what() const noexcept override { return Message.c_str(); }

		std::string Message;
	};

	// A syntax error, located at the token where parsing gave up.
	class ParseException : public CompilerException
	{
	public:
		ParseException(std::string message, uint32_t fileIndex, int32_t line, int32_t column)
			: CompilerException(std::move(message)), FileIndex(fileIndex), Line(line), Column(column)
		{
		}

		uint32_t FileIndex = 0;
		int32_t Line = 0;
		int32_t Column = 0;
	};

	// A text that cannot be converted between UTF-8 and UTF-32.
	class TextException : public CompilerException
	{
	public:
		using CompilerException::CompilerException;
	};
}
