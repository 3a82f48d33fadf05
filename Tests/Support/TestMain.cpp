// The main of every test program: GoogleTest's, with the process-wide state set back after each test.
#include "Native/NativeGroups.h"
#include "UObject/NativeClassList.h"
#include "Support/ProcessState.h"

#include <gtest/gtest.h>

namespace
{
	// Runs after the test's fixture is gone, before the next test starts, whatever the order of the run
	// (shuffled, repeated, filtered).
	class ProcessStateGuard : public testing::EmptyTestEventListener
	{
	public:
		void OnTestEnd(const testing::TestInfo&) override { ResetProcessState(); }
	};
}

int main(int argc, char** argv)
{
	PackageManager::UseNativeGroups(GameNativeGroups);
	PackageManager::UseNativeClasses(RegisterGameNativeClasses);
	testing::InitGoogleTest(&argc, argv);
	testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateGuard);
	return RUN_ALL_TESTS();
}
