#pragma once

// The translator of the statements run directly (see ExpressionEvaluatorDirect.h).

#include "VM/ExpressionEvaluatorDirect.h"

namespace Direct
{
	// Translates the statements of one code.
	class Translator
	{
	public:
		explicit Translator(DirectCode& code) : Out(code) {}

		// Adds the operations of one statement after a Begin; false (nothing added) when it has no direct form.
		bool Statement(Expression* root, uint32_t s, std::vector<std::pair<uint32_t, int32_t>>& jumps);

		void Emit(Code code, Operand a, Operand b, Operand c, uint32_t aux)
		{
			Operation op;
			op.Code = code;
			op.Bases[0] = a.Base;
			op.Bases[1] = b.Base;
			op.Bases[2] = c.Base;
			op.Offsets[0] = a.Offset;
			op.Offsets[1] = b.Offset;
			op.Offsets[2] = c.Offset;
			op.Aux = aux;
			Out.Operations.push_back(op);
		}

	private:
		struct Mark
		{
			size_t Operations, Variables, Scratch, Texts, Returned, Calls, BoundCalls, Extra;
		};
		Mark Marked() const
		{
			return { Out.Operations.size(), Out.Variables.size(), Out.Scratch.size(), Out.Texts.size(), Out.Returned.size(), Out.Calls.size(),
				Out.BoundCalls.size(), Out.Extra.size() };
		}
		void Restore(const Mark& mark)
		{
			Out.Operations.resize(mark.Operations);
			Out.Variables.resize(mark.Variables);
			Out.Scratch.resize(mark.Scratch);
			Temporaries.resize(mark.Scratch);
			Out.Texts.resize(mark.Texts);
			Out.Returned.resize(mark.Returned);
			Out.Calls.resize(mark.Calls);
			Out.BoundCalls.resize(mark.BoundCalls);
			Out.Extra.resize(mark.Extra);
		}

		bool Root(Expression* root, std::vector<std::pair<uint32_t, int32_t>>& jumps);

		// The property of a variable node (or struct member) of a kind run here, with its address and the
		// check of its variable noted; null for any other node.
		UProperty* Variable(const Expression* node, Operand& out);

		// A variable node of the kind; false for any other node.
		bool VariableOfKind(const Expression* node, ExpressionValueType kind, Operand& out);

		template<typename T>
		Operand Constant(T value)
		{
			Out.Scratch.push_back(0);
			Temporaries.push_back(false);
			Operand at{ uint32_t((Out.Scratch.size() - 1) * sizeof(uint64_t)), Scratch };
			std::memcpy(&Out.Scratch.back(), &value, sizeof(T));
			return at;
		}
		Operand Temporary()
		{
			Operand at = Constant<uint64_t>(0);
			Temporaries.back() = true;
			return at;
		}

	public:
		// Gives the most frequent operations on locals and constants their own forms.
		void Specialise();

	private:
		Operand TextAt(std::string value);

		// The operator a native call node with two operands is now; None when it is none of those run here.
		InlineOperator OperatorOf(NativeFunctionExpression* call);

		// The string native of Object a native call node runs now, worked out on its operands (when nothing
		// refuses the call, which the statement's checks see to); None for any other node.
		TextNative TextNativeOf(NativeFunctionExpression* call);

		// A string native on texts and ints run here: its text into out (into, when given), its int or its truth
		// into out.
		bool TextCall(NativeFunctionExpression* call, TextNative native, Operand& out, int depth, const Operand* into);

		// A call of a script function made as a bound call: its arguments computed, then the call made, its
		// result dropped, made the truth at at or stored into the variable of destination at at.
		bool Bound(Expression* node, BoundResult result, Operand at, UProperty* destination);

		// An argument of a bound call: a variable as itself, any other node as the value of the kind it gives.
		bool BoundArgumentOf(Expression* arg, ExpressionValueType& kind, Operand& at, UProperty*& variable);

		// A statement that is a call of an operator changing a variable: the variable's new value is computed
		// into it (the call's own value is only made when the run ends after it, see LastResult).
		bool Change(NativeFunctionExpression* call);

		// Translates a node that gives a value of a kind; out is where the value is (into, when the node is
		// computed and into is given). False when the node is not one run here.
		bool Int(Expression* node, Operand& out, int depth, const Operand* into = nullptr);

		bool Float(Expression* node, Operand& out, int depth, const Operand* into = nullptr);

		// A truth value: out is always a 32-bit 0 or 1.
		bool Bool(Expression* node, Operand& out, int depth, const Operand* into = nullptr);

		static Code CompareCode(InlineOperator op);

		// And stops at a false first operand, or at a true one; neither is a call.
		bool Logical(NativeFunctionExpression* call, Operand& out, int depth, const Operand* into);

		// After a translation into result that found the value elsewhere (a leaf): copies the truth there.
		void Place(const Operand& result, const Operand& value)
		{
			if (!(value == result))
				Emit(Code::Copy4, result, value, {}, 0);
		}

		// A conversion of a value of the kind the translation gives.
		template<typename Translate>
		bool Convert(Code code, Expression* value, Operand& out, int depth, const Operand* into, Translate operand)
		{
			Operand from;
			if (!(this->*operand)(value, from, depth + 1, nullptr))
				return false;
			out = into ? *into : Temporary();
			Emit(code, out, from, {}, 0);
			return true;
		}

		template<typename Operands>
		bool Operator(Code code, NativeFunctionExpression* call, Operand& out, int depth, const Operand* into, Operands operands)
		{
			Operand a, b;
			if (!(this->*operands)(call->Args[0], a, depth + 1, nullptr) || !(this->*operands)(call->Args[1], b, depth + 1, nullptr))
				return false;
			CallsOperators = true;
			out = into ? *into : Temporary();
			Emit(code, out, a, b, 0);
			return true;
		}

		bool Byte(Expression* node, Operand& out, int depth, const Operand* into = nullptr);

		bool Object(Expression* node, Operand& out, int, const Operand* = nullptr);

		bool Name(Expression* node, Operand& out, int, const Operand* = nullptr);

		bool String(Expression* node, Operand& out, int depth, const Operand* into = nullptr);

		// An assignment of a script call's result to a local of a plain kind, with arguments of plain kinds other
		// than bool: the arguments are computed, then the call made (which stores the result).
		bool AssignCall(const Expression* left, UProperty* prop, Operand dest, Expression* call);

		// A call of a final function whose code starts with the return of int or float arithmetic on its
		// parameters and constants, into a local of the kind it returns, is computed in the caller's operations
		// with the arguments in the parameters' places: CallInline, which goes there whenever the call could not
		// be told from running the callee (the same callee, code and plan, no breakpoint, room for the call),
		// else on to the Call after it and a Jump past the computation. Nothing of the callee can be seen while
		// it runs: its one statement makes no call and raises nothing.
		bool Inline(uint32_t index, Operand dest);

		// The operand an argument gives for a parameter of a callee computed in place; null for any other node.
		UProperty* InlinedParameter(const Expression* node, Operand& out);

		// The kind of a call's argument as it is given: a variable's or a constant's own; Nothing for an
		// operator, whose kind its translation finds.
		static ExpressionValueType ArgumentKind(const Expression* arg);

		// An assignment: the right side is computed, then stored into the left variable, as its own kind.
		bool Assign(Expression* leftSide, Expression* rightSide);

		// The value of a return statement: a variable it returns (a reference to it stands for the value, as
		// in the general evaluation), or an operator's result.
		bool Return(Expression* value);

		DirectCode& Out;
		bool CallsOperators = false;
		// While a callee's return value is translated in place: its parameters and the arguments' operands.
		struct Substitute
		{
			const UProperty* Parameter;
			Operand At;
		};
		bool Inlining = false;
		std::vector<Substitute> Substitutes;
		uint32_t CurrentStatement = 0;
		// The call node that may be translated as a truth: a statement's condition or returned value.
		const Expression* CallRoot = nullptr;
		// Per scratch slot: whether operations write it (else it holds a constant).
		std::vector<bool> Temporaries;
	};
}
