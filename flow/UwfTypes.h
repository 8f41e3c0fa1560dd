#pragma once
// Callback types shared by every element of the process-flow suite, and the
// suite's enumerations (render/FlowKinds.h, below flow/ since the drawing reads
// them).

#include <QObject>
#include <QString>

#include "framework/core/Events.h"
#include "render/FlowKinds.h"

/// The Kestrova flow suite: shared flow types, the flow engine's helpers, editing targets and registration.
namespace uwf {

/// Registers the callback types below for stored forms.
void RegisterFlowEventTypes();

}  // namespace uwf

/// Sender: the flow object that fires it; GoToTrueFlow passed by value.
using TWorkFlowEvent = fw::Event<TObject*, bool>;
/// Sender: the firing component; ErrorMsg in/out.
using TPropertyEvent = fw::Event<TObject*, QString&>;
using TMethodEvent = fw::Event<TObject*, QString&>;
