#pragma once
// TTarvelDataSource: the hub between one dataset and the data-aware controls
// that show and edit its current record. Controls register themselves when
// their DataSource is set; the dataset hands the engine's callbacks to the data
// source, which walks its controls in registration order. Nothing is cached:
// every broadcast asks the engine afresh.
//
// Controls are recognised by exact class, never by derivation: a subclass of a
// data-aware control is skipped by every broadcast.

#include <QString>
#include <vector>

#include "filedata/UTarvelDataSet.h"
#include "framework/Component.h"

// Where a navigator is about to move the current record.
enum class TGridMove { First, Prior, Next, Last };

class TTarvelDataSource : public TComponent {
    Q_OBJECT
    Q_PROPERTY(TTarvelDataSet* DataSet READ getDataSet WRITE setDataSet)

public:
    Q_INVOKABLE explicit TTarvelDataSource(TComponent* AOwner = nullptr);
    ~TTarvelDataSource() override;

    TTarvelDataSet* getDataSet() const { return FDataSet; }
    // Takes the dataset over (it talks to one data source: the last that took it).
    void setDataSet(TTarvelDataSet* Value);

    // Adds a control once (a null control is ignored).
    void RegisterControl(TComponent* Control);
    // Removes a control (a null control, or one not registered, is ignored).
    void UnregisterControl(TComponent* Control);
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TComponent* Control(int Index) const;
    // The component name a control had when it registered.
    QString ControlName(int Index) const;

    // Refreshes every bound edit and label from the current record; nothing
    // while a record is being edited, blanks while one is being inserted.
    void RefreshControls();
    // The same for edits and labels, showing the current record even while inserting.
    void RefreshEditsAndLabels();
    // Sets the ten buttons of every bound navigator from the dataset's state:
    // all off while closed, only Post and Cancel while inserting or editing,
    // navigation and Query (and the editing buttons unless read-only) while
    // browsing, with First off on the first record and Last off on the last.
    void RefreshNavigators();
    // Before a navigator's move: lets the bound grids re-anchor their windows.
    void PrepareGridsForMove(TGridMove Direction);
    // Before a navigator's post: lets the bound grids re-anchor their windows.
    void PrepareGridsForPost();
    // Adapts the bound grids to the dataset's state.
    void RefreshGridsForState();
    // Copies the texts of the bound edits into the record about to be posted.
    void WriteBackControls();
    // Lets the bound grids choose a new window at their next refill.
    void ResetGridViews();

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    enum class Refresh { Full, EditsAndLabels };
    void RefreshBound(Refresh Mode);

    struct Entry {
        QString Name;
        TComponent* Control = nullptr;
    };

    TTarvelDataSet* FDataSet = nullptr;
    std::vector<Entry> FControls;
};
