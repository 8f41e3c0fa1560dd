#pragma once
// The enumerations of the flow suite's elements: the flowchart symbol the
// drawing chooses by, and the kinds that travel with it in stored forms. Each is
// stored in one byte; the ordinal values are what stored forms and the editor
// dialogs use. They live below flow/ because the drawing reads them; they keep
// the flow suite's namespace, whose one meta namespace holds them all.

#include <QObject>
#include <cstdint>

namespace uwf {
Q_NAMESPACE

/// The 23 flowchart symbols of a flow node, wfStart to wfVariant.
enum TWorkFlowStyle : std::uint8_t {
    wfStart,
    wfEnd,
    wfDecision,
    wfNode,
    wfInput,
    wfIO,
    wfDocument,
    wfPrepare,
    wfPaper,
    wfCard,
    wfStorage,
    wfSort,
    wfOnLineStorage,
    wfOffLineStorage,
    wfDiskStorage,
    wfTape,
    wfDisplay,
    wfJumper,
    wfManual,
    wfMemory,
    wfProcess,
    wfPrevDefinedProcess,
    wfVariant
};
Q_ENUM_NS(TWorkFlowStyle)

/// The data type of a variable or a property.
enum TVariableDataType : std::uint8_t { vdtString, vdtInteger, vdtDouble, vdtBoolean };
Q_ENUM_NS(TVariableDataType)

/// The scope of a variable, property, method or event (private, protected, public).
enum TArgumentScope : std::uint8_t { asPrivate, asProtected, asPublic };
Q_ENUM_NS(TArgumentScope)

/// How a variable passes a package's parameter: as input or as result.
enum TPackageParamTransferType : std::uint8_t { ptfInput, ptfResult };
Q_ENUM_NS(TPackageParamTransferType)

/// A package panel's role: a normal panel, or an interface card.
enum TwfPanelAchieveStyle : std::uint8_t { AsNormal, AsInterFaceCard };
Q_ENUM_NS(TwfPanelAchieveStyle)

/// The number of flowchart symbols.
constexpr int WorkFlowStyleCount = 23;

}  // namespace uwf
