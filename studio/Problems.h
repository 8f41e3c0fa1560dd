#pragma once
// The problems of a document's design, found without running it:
//
//   unreachable   a flow object no run can reach: no link leads to it and it is
//                 not where a run starts (the start, a wfStart object, a panel's
//                 standard start or error process, a flow something triggers)
//   decision      a decision without its True or its False link
//   loop          a cycle of Next links with no decision on it (an endless loop;
//                 a flow object on it that pauses breaks it)
//   no end        a flow every path of which comes back, so it never ends
//   unused        an operation, operations group or variable nothing uses
//   missing       a reference by name to nothing: a group's operation name, a
//                 RunPDL step's variable name
//
// Each problem names the component a click selects.

#include <QList>
#include <QString>

class TComponent;

namespace studio {

struct Problem {
    QString Rule;    // "unreachable", "decision", "loop", "no end", "unused", "missing"
    QString Object;  // the component's name
    QString Text;    // what the user reads
};

QList<Problem> FindProblems(TComponent* Document);

}  // namespace studio
