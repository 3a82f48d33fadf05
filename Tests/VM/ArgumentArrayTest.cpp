/*
 * Checks two holders of expression values: an array that moves its values as it grows, and an
 * evaluation result that owns an iterator beside its value. The array test compares value pointers
 * with their slots, since an owned value must follow its storage while a variable value keeps
 * pointing outside. The result test uses an iterator that writes to a log when deleted, so the log
 * shows when deletion happens.
 */
#include "UObject/ObjectTestSupport.h"

#include "Utils/Array.h"
#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionValue.h"
#include "VM/Iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	const std::string LongText(100, 'y');

	ExpressionValue StringVariable(std::string& text)
	{
		// One property serves all calls. The value points at the caller's string, which has to
		// outlive it.
		static UStrProperty* prop = NewProperty<UStrProperty>("Text");
		return ExpressionValue::Variable(&text, prop);
	}

	// Records, when deleted, what the result's value held at that moment.
	class ProbeIterator : public Iterator
	{
	public:
		ProbeIterator(std::vector<std::string>& log, const ExpressionValue* value) : Log(log), Value(value) {}
		// A non-null value is read here, so it must still be alive when the probe is deleted.
		~ProbeIterator() override { Log.push_back(Value ? "deleted with " + Value->ToString() : "deleted"); }
		bool Next() override { return false; }

		std::vector<std::string>& Log;
		const ExpressionValue* Value;
	};
}

TEST(ArgumentArray, BuiltFromAListHoldsExactlyItsValues)
{
	std::string variable = LongText;
	Array<ExpressionValue> args = { ExpressionValue::IntValue(1), StringVariable(variable), ExpressionValue::StringValue(LongText) };
	ASSERT_EQ(args.size(), 3u);
	EXPECT_EQ(args.capacity(), 3u);
	EXPECT_EQ(args[0].ToInt(), 1);
	EXPECT_TRUE(args[1].IsVariable());
	EXPECT_EQ(args[1].ValuePtr, static_cast<void*>(&variable));
	EXPECT_EQ(args[2].ToString(), LongText);
	// Each owned value points into its own slot after the copy.
	EXPECT_EQ(args[0].ValuePtr, static_cast<void*>(args[0].Storage));

	args.push_back(ExpressionValue::FloatValue(4.0f));
	// A fourth value does not fit in three slots, so the array moves to eight; the owned string
	// must then point into its new slot.
	EXPECT_EQ(args.capacity(), 8u);
	EXPECT_EQ(args[2].ToString(), LongText);
	EXPECT_EQ(args[2].ValuePtr, static_cast<void*>(args[2].Storage));
	EXPECT_EQ(args[3].ToFloat(), 4.0f);

	args.clear();
	EXPECT_EQ(args.size(), 0u);
	EXPECT_EQ(args.capacity(), 8u);
	// The variable value did not own this string, so clearing leaves it alone.
	EXPECT_EQ(variable, LongText);

	Array<ExpressionValue> none = {};
	EXPECT_EQ(none.data(), nullptr);
	EXPECT_EQ(none.capacity(), 0u);
}

TEST(ExpressionEvalResult, DeletesTheIteratorBeforeReleasingTheValue)
{
	std::vector<std::string> log;
	{
		ExpressionEvalResult result;
		result.Value = ExpressionValue::StringValue(LongText);
		result.NewIterator = new ProbeIterator(log, &result.Value);
	}
	EXPECT_EQ(log, (std::vector<std::string>{ "deleted with " + LongText }));

	// Moving hands the iterator on; a result that is assigned over deletes its own first.
	log.clear();
	ExpressionEvalResult first;
	first.Mode = ExpressionEvalMode::Iterator;
	first.NewIterator = new ProbeIterator(log, nullptr);
	first.Value = ExpressionValue::StringValue(LongText);
	ExpressionEvalResult second(std::move(first));
	EXPECT_EQ(first.NewIterator, nullptr);
	EXPECT_EQ(second.Mode, ExpressionEvalMode::Iterator);
	EXPECT_EQ(second.Value.ToString(), LongText);
	EXPECT_TRUE(log.empty());
	ExpressionEvalResult third;
	third.NewIterator = new ProbeIterator(log, nullptr);
	third = std::move(second);
	// The single entry is third's own probe; the one that began in first lives on in third.
	EXPECT_EQ(log, (std::vector<std::string>{ "deleted" }));
	EXPECT_NE(third.NewIterator, nullptr);
}
