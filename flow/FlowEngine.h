#pragma once
// Helpers of the flow engine (the run itself is TWorkFlowOBJ::RunFlow).

namespace uwf {

// Waits MSecs milliseconds while the application keeps processing its pending
// messages: they are processed at least once, also for MSecs <= 0, and then
// until the time has passed (sleeping a millisecond between turns).
void DelayWithMessages(int MSecs);

// How deeply runs may nest (sub-flows, and flows started from inside a run's
// work). A run that would nest deeper raises fw::Exception instead of
// exhausting the stack; the continuation along Next/True/False links does not
// nest and has no limit.
constexpr int MaxFlowNesting = 256;

}  // namespace uwf
