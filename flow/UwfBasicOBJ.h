#pragma once
// The flow-side classes: the element base, flow objects and their run, the
// package panel, variables, operations and the editing targets.

#include "flow/ATomGraphicControls.h"
#include "flow/EditingTargets.h"
#include "flow/FlowEngine.h"
#include "flow/FlowRegistration.h"
#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/UwfTypes.h"
#include "flow/Variable.h"
#include "flow/VariantBoolean.h"
#include "flow/WorkFlow.h"
