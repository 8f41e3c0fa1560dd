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
/// LastErrorMsg); Wait: DelayWithMessages processed the pending messages once
/// (Node is null). An observer may raise fw::EAbort to end the run.
enum class FlowRunNotice { Enter, PassOver, Error, Wait };
/// The observer: called with the node (null for Wait), the notice and its message.
using FlowRunObserver = std::function<void(TWorkFlowOBJ* Node, FlowRunNotice Notice, const QString& Message)>;
/// Installs Observer (an empty one removes it) and returns the one installed before.
FlowRunObserver SetFlowRunObserver(FlowRunObserver Observer);

/// How many runs are nested at this moment (0 outside any run; a sub-flow's
/// nodes enter one deeper than the node that waits for it).
int FlowNesting();

}  // namespace uwf
