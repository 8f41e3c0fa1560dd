#pragma once
// IDataControl: what a data source asks of the controls bound to it. The data
// source walks its registered controls in registration order and passes each
// broadcast to every control that implements this interface; each control
// reacts for itself (an edit shows a field, a navigator sets its buttons, a grid
// refills its window), so the data source knows no control class.
//
// The data source serves a control only when the control's exact class is the
// class that implements the interface (DataControlClass): a subclass of a
// data-aware control is skipped by every broadcast.

#include <QMetaObject>

class TComponent;
namespace brindle {
class IFileDataSet;
enum class TEngineState;
}  // namespace brindle

/// A refresh of the current record, as the data source passes it on.
struct TRecordRefresh {
    /// The dataset's engine (never null).
    brindle::IFileDataSet* Engine = nullptr;
    /// The state, read once by the data source for the whole refresh.
    brindle::TEngineState State{};
    /// A full refresh (record windows refill too); else the refresh of the
    /// single-record controls only.
    bool Full = true;
    /// A new record is being inserted: single-record controls show it empty.
    bool BlankForInsert = false;
};

/// Which of the data source's two state broadcasts runs: the navigation buttons'
/// enabled flags first, then the record windows' rows and editors.
enum class TStateRefresh { Buttons, Window };

/// A move of the dataset that controls showing a window of records re-anchor for.
struct TWindowMove {
    /// What happens: a navigator move (before it), a post (before it), the view
    /// reset by the engine, a key or click move in a grid (after it: every window
    /// stays where it stands), or another grid's focus moved to (Col, Row).
    enum class TKind { First, Prior, Next, Last, Post, ViewReset, AnchorAtTopRow, SyncFocus };
    /// The kind of move.
    TKind Kind = TKind::First;
    /// SyncFocus: the control whose focus moved (it is not moved again).
    const TComponent* Origin = nullptr;
    /// SyncFocus: the column of the new focus cell.
    int Col = 0;
    /// SyncFocus: the row of the new focus cell.
    int Row = 0;
};

/// Why a control is asked to follow the current record.
enum class TFollowRecord {
    /// A move failed and the dataset went back to the record it was on.
    AfterFailedMove,
    /// The dataset moved in a way the control took no part in (a quiet move, a
    /// host's search, other users' changes taken in).
    AfterOutsideMove,
};

/// The two passes of a write-back before a post, and of showing again what the
/// controls kept: the controls that show the record's values (edits, labels)
/// act first, the ones holding rows of cells last, so in a write-back the text
/// the user typed into cells wins whichever control registered first.
enum class TControlPass { Values, Cells };

/// What a data source asks of a bound control (see above). Every reaction but
/// DataControlClass does nothing unless the control overrides it.
class IDataControl {
public:
    /// The class that implements the interface; the data source serves the
    /// control only when this is its exact class.
    virtual const QMetaObject& DataControlClass() const = 0;
    /// Shows the current record as the refresh says.
    virtual void ShowRecord(const TRecordRefresh& /*Refresh*/) {}
    /// Follows the dataset's state, as the part of the state broadcast says.
    virtual void ShowState(brindle::IFileDataSet* /*Engine*/, TStateRefresh /*Part*/) {}
    /// Re-anchors what the control shows for a move of the dataset.
    virtual void PrepareForMove(const TWindowMove& /*Move*/) {}
    /// Copies the control's text into the record about to be posted, in its pass
    /// (Editing: an edit of a stored record, else a new record).
    virtual void WriteBack(brindle::IFileDataSet* /*Engine*/, bool /*Editing*/, TControlPass /*Pass*/) {}
    /// Shows the current record after a move; false when the control has to lay
    /// itself out anew at the next refresh.
    virtual bool FollowRecord(TFollowRecord /*Why*/) { return true; }
    /// Keeps what the control shows as an edit or insert starts (Keep), or
    /// forgets it (not Keep).
    virtual void KeepShown(bool /*Keep*/) {}
    /// In its pass: shows what it kept again and forgets it (an abandoned edit
    /// whose record cannot be read back shows the record as it was).
    virtual void ShowKeptAgain(TControlPass /*Pass*/) {}

protected:
    ~IDataControl() = default;
};
