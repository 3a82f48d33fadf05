/*
 * Clears the shared state by static calls and switches the evaluator's DirectPath flag back on.
 */
#include "Support/ProcessState.h"

#include "Utils/GameLaunchInfo.h"
#include "Support/CollisionWorld.h"
#include "Utils/Logger.h"
#include "VM/ExpressionEvaluator.h"

void ResetProcessState()
{
	CollisionWorld::ReleasePackages();
	Logger::Get().Reset();
	GameLaunchInfo::SetRunning(GameLaunchInfo());
	ExpressionEvaluator::DirectPath = true;
}
