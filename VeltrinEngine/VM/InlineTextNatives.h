#pragma once

#include <cstddef>
#include <cstdint>

class Evaluation;
class NativeFunctionExpression;
class UFunction;

// The string natives of class Object that the evaluator works out itself in place of their call: the same
// implementations, run on the argument values where they lie.
enum class TextNative : uint8_t
{
	None,
	Len,
	InStr,
	InStrAt, // with the optional position of the games that have it
	Mid,
	Left,
	Right,
	Caps,
	Concat,
	Less,
	Greater,
	LessEqual,
	GreaterEqual,
	Equal,
	NotEqual,
	EqualIgnoringCase
};

// Which of them func's native is: the native registered under its index is Object's of its name, and the
// function declares exactly the native's parameters and result. None otherwise.
TextNative ResolveTextNative(const UFunction* func);

// Which of them a call of func with count arguments runs when nothing watches or refuses the call (it is on
// an object, untraced, and the object's state does not ignore it): func's native when it is one of them, no
// event, and count is as many arguments as the native may take. None otherwise.
TextNative TextNativeCalled(UFunction* func, size_t count);
// Whether argument i of the native is a text (else an int).
bool TextNativeTakesText(TextNative native, size_t i);
// Whether the native gives a text (else an int for Len and InStr, a truth for the comparisons).
inline bool TextNativeGivesText(TextNative native) { return native >= TextNative::Mid && native <= TextNative::Concat; }

// Ends a call of such a native with its arguments on the value stack by working it out in their place, and
// answers true, when that cannot be told apart from calling the native (the arguments are strings and ints as
// the native takes them, and nothing watches or refuses the call); else answers false and leaves everything
// as it was.
bool RunInlineTextNative(Evaluation& ev, NativeFunctionExpression* node, UFunction* func);

// The same for a call whose arguments are all leaves (variables and constants) read where they are, before
// they are evaluated: none of them is then pushed. Answers false, having done nothing, for any other call.
bool RunTextNativeOnLeaves(Evaluation& ev, NativeFunctionExpression* node);
