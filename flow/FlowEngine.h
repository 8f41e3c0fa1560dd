#pragma once
// Helpers of the flow engine (the run itself is TWorkFlowOBJ::RunFlow).

#include <functional>

class QString;
class TWorkFlowOBJ;

namespace uwf {

/// Waits MSecs milliseconds while the application keeps processing its pending
/// messages: they are processed at least once, also for MSecs <= 0, and then
/// until the time has passed (sleeping a millisecond between turns).
void DelayWithMessages(int MSecs);

/// How deeply runs may nest (sub-flows, and flows started from inside a run's
/// work). A run that would nest deeper raises fw::Exception instead of
/// exhausting the stack; the continuation along Next/True/False links does not
/// nest and has no limit.
constexpr int MaxFlowNesting = 256;

/// Following a run node by node, for a host that shows or logs it. Enter: a node
/// starts its part of a run (before the trace question); PassOver: a disabled
/// node is passed over; Error: a node caught an error of its work (Message is its
/// LastErrorMsg). An observer may raise fw::EAbort to end the run.
enum class FlowRunNotice { Enter, PassOver, Error };
/// Called for every notice of a run (see FlowRunNotice).
using FlowRunObserver = std::function<void(TWorkFlowOBJ* Node, FlowRunNotice Notice, const QString& Message)>;
/// Installs Observer (an empty one removes it) and returns the one installed before.
FlowRunObserver SetFlowRunObserver(FlowRunObserver Observer);

}  // namespace uwf
