#pragma once
// TTarvelDataSource: the hub between one dataset and the data-aware controls
// that show and edit its current record. Controls register themselves when
// their DataSource is set; the dataset hands the engine's callbacks to the data
// source, which walks its controls in registration order. Nothing is cached:
// every broadcast asks the engine afresh.
//
// The controls react for themselves through IDataControl (DataControl.h); the
// data source knows no control class. A control is served by exact class, never
// by derivation: a subclass of a data-aware control is skipped by every broadcast.

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "filedata/UTarvelDataSet.h"
#include "framework/core/Component.h"

class IDataControl;
struct TWindowMove;

/// The data source (see above): the hub between one dataset and the controls bound to it.
class TTarvelDataSource : public TComponent, public IDataSetLink {
    Q_OBJECT
    Q_PROPERTY(TTarvelDataSet* DataSet READ getDataSet WRITE setDataSet)

public:
    /// Creates a data source owned by AOwner, with no dataset.
    Q_INVOKABLE explicit TTarvelDataSource(TComponent* AOwner = nullptr);
    ~TTarvelDataSource() override;

    TComponent* LinkComponent() override { return this; }

    /// The dataset the data source serves, or null.
    TTarvelDataSet* getDataSet() const { return FDataSet; }
    /// Takes the dataset over (it talks to one data source: the last that took it).
    void setDataSet(TTarvelDataSet* Value);

    /// Adds a control once (a null control is ignored).
    void RegisterControl(TComponent* Control);
    /// Removes a control (a null control, or one not registered, is ignored).
    void UnregisterControl(TComponent* Control);
    /// The number of registered controls.
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    /// The registered control at Index, or null (a control destroyed since).
    TComponent* Control(int Index) const;
    /// The component name a control had when it registered.
    QString ControlName(int Index) const;

    /// Refreshes every bound edit, label and grid from the current record; nothing
    /// while a record is being edited, blanks while one is being inserted.
    void RefreshControls() override;
    /// The same for edits and labels, showing the current record even while inserting.
    void RefreshEditsAndLabels();
    /// Whether the edits may show another record's values or abandoned text:
    /// the last refresh could not read the record (a lost server connection).
    bool EditsStale() const { return FEditsStale; }
    /// Sets the ten buttons of every bound navigator from the dataset's state:
    /// all off while closed, only Post and Cancel while inserting or editing,
    /// navigation and Query (and the editing buttons unless read-only) while
    /// browsing, with First off on the first record and Last off on the last.
    void RefreshNavigators() override;
    /// Adapts the bound grids to the dataset's state.
    void RefreshGridsForState() override;
    /// Copies the texts of the bound edits and the edited grid cells into the
    /// record about to be posted.
    void WriteBackControls() override;
    /// Lets the bound grids choose a new window at their next refill.
    void ResetGridViews() override;

    /// Grid window moves. A move the navigator is about to make (First, Prior,
    /// Next, Last) re-anchors the grids' windows: one that leaves the window (or
    /// goes to an end) lets the next refill choose a new window, one inside it only
    /// moves the focus to the current record's row.
    enum class TGridMove { First, Prior, Next, Last };
    /// Re-anchors the bound grids' windows for the navigator's move in Direction.
    void PrepareGridsForMove(TGridMove Direction);
    /// Before the navigator posts: every grid chooses a new window at the next refill.
    void PrepareGridsForPost();
    /// After a key or mouse move in a grid: each grid's window stays where it stands.
    void AnchorGridsAtTopRow();
    /// Moves the focus cell of every grid other than Origin to (Col, Row).
    void SyncGridFocus(TComponent* Origin, int Col, int Row);

    /// Runs a move of the dataset. When the move fails (a lost server connection),
    /// the dataset goes back to the record it was on, the grids' focus rows follow
    /// it, and the error goes on to the caller: the controls never show another
    /// record than the one the dataset is on.
    void GuardedMove(const std::function<void()>& Move);
    /// After the dataset moved in a way the grids did not take part in (a quiet
    /// move, a host's search): every grid's focus row shows the current record
    /// (a grid that does not show it lays out a new window), and the bound edits,
    /// labels and navigators show it too.
    void FollowCurrentRecord() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    enum class Refresh { Full, EditsAndLabels };
    void RefreshBound(Refresh Mode);
    /// Control as the data source serves it: null unless it implements
    /// IDataControl and its exact class is the class that implements it.
    static IDataControl* Served(TComponent* Control);
    /// Runs Fn for every served control among the first Count entries, in
    /// registration order, until the data source goes away.
    void ForEachServed(size_t Count, const std::function<void(IDataControl*)>& Fn);
    /// Passes Move to every served control.
    void PrepareControls(const TWindowMove& Move);

    struct Entry {
        QString Name;
        TComponent* Control = nullptr;
    };

    /// Has the bound controls keep what they show when an edit or insert starts.
    void KeepShown();
    /// Has the controls that kept what they showed forget it.
    void DropKept();
    /// Has them show it again: an abandoned edit whose record cannot be read
    /// back (a lost server connection) shows the record as it was, never the
    /// abandoned text or a half-filled grid.
    void ShowKeptAgain();

    TTarvelDataSet* FDataSet = nullptr;
    std::vector<Entry> FControls;
    bool FEditsStale = false;                                           // the last refresh of the edits failed part way
    brindle::TEngineState FLastState = brindle::TEngineState::Unknown;  // the state the grids were last adapted to
    std::vector<QPointer<TComponent>> FKept;  // the controls that keep what they showed, in registration order
    bool FKeptValid = false;                  // what they showed was kept and not shown again
};
