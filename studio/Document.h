#pragma once
// Studio documents: stored forms with package panels and their elements. Reading,
// writing, the elements a palette adds, the link rules as the studio states them,
// and the lists the runs and the inspector use.

#include <QList>
#include <QPoint>
#include <QString>
#include <vector>

#include "flow/WorkFlow.h"

class TControl;
class TForm;
class TPackagePanel;
class TVariable;
class TWinControl;

namespace studio {

// A new document: a TStudioForm named Form1 holding one package panel.
TForm* NewDocument();
// Reads a document from stored-form text. A malformed text raises fw::EReadError
// (with its line and column) and leaves nothing behind; a form whose root is not
// a form raises fw::Exception. Its data files follow the libraries' rules (it
// has no folder of its own).
TForm* ReadDocument(const QString& Text);
// Reads the file (UTF-8). Raises fw::Exception when it cannot be read. Relative
// names in the document (a dataset's data and schema files) mean files beside
// it: the file's folder becomes the current folder while it is read, and stays
// so when it is read; a refused file leaves the current folder as it was.
//
// A document's data files (its datasets' files and its class boxes' instance
// files) are its own: those inside its folder (and below) open freely; one
// outside it is refused with a message naming both, unless the user allows it
// (SetOutsideFiles).
TForm* LoadDocument(const QString& FileName);

// What happens when a document loaded with LoadDocument names a data file
// outside its folder: the window asks the user (once per file), a headless run
// refuses unless the user gave leave on the command line.
enum class OutsideFiles { Ask, Refuse, Allow };
void SetOutsideFiles(OutsideFiles Policy);
OutsideFiles OutsideFilesPolicy();
// A copy of an example, in a folder of the user's own where its data files can
// be written: the example's folder's files are copied there unless a copy of
// the same name exists (a copy the user saved stays theirs). Returns the path
// of the copied form, or an empty text when no copy can be made (never the example
// itself: its data files would be written beside the shipped one).
QString ExampleCopy(const QString& ExampleFile);
// Writes the document through a temporary file that replaces FileName only when
// complete; raises fw::Exception (FileName untouched) when it cannot.
void SaveDocument(TForm* Document, const QString& FileName);

// The package panels of a document, in ownership order.
QList<TPackagePanel*> Panels(TComponent* Document);
// Flow objects and variables in ownership order.
QList<TWorkFlowOBJ*> FlowObjects(TComponent* Document);
QList<TVariable*> Variables(TComponent* Document);
// The flow object a run starts at: the one called Name (letter case aside), or
// for an empty Name the first wfStart one, else the first one that no link leads
// to (the first one when every one has a predecessor). Null, with the reason in Error, when there is none.
TWorkFlowOBJ* StartObject(TComponent* Document, const QString& Name, QString* Error);

// A name no component of Document has: Base followed by the first free number.
QString UniqueName(TComponent* Document, const QString& Base);

// One element of the palette.
struct PaletteEntry {
    QString Caption;    // "Decision", "Variable" ...
    QString ClassName;  // the class created
    int Style = -1;     // the flow style for flow objects, else -1
};
// The 23 flow styles, then variable, assignment operation, event operation,
// operations group and class box.
const std::vector<PaletteEntry>& PaletteEntries();

// Adds the element to Panel with a unique name, its top-left corner at Pos
// (clamped into the panel). Returns the new control.
TControl* AddElement(TForm* Document, TWinControl* Panel, const PaletteEntry& Entry, const QPoint& Pos);

// The link kinds as the studio names them: "Next", "True", "False", "Except", "Finally".
QString LinkKindName(TWorkFlowOBJ::LinkKind Kind);
// Why a link of Kind from Source to Target cannot be made (empty when it can).
QString LinkRefusal(TControl* Source, TControl* Target, TWorkFlowOBJ::LinkKind Kind);
// Makes the link through the flow object's writer; the reason when refused.
QString MakeLink(TControl* Source, TControl* Target, TWorkFlowOBJ::LinkKind Kind);

}  // namespace studio
