#pragma once
// What a dataset tells the controls bound to it. The dataset talks to one link
// (the data source that took it last) through this interface only, so the
// dataset knows nothing of the data controls; TTarvelDataSource implements it.

class TComponent;

/// What a dataset tells the controls bound to it, through the one data source linked to it.
class IDataSetLink {
public:
    /// The component behind the link, for the owner's removal notices.
    virtual TComponent* LinkComponent() = 0;
    /// Refreshes the bound edits, labels and grids from the current record.
    virtual void RefreshControls() = 0;
    /// After the view took in other users' changes: every bound control shows the
    /// current record again, the grids' highlighted row included.
    virtual void FollowCurrentRecord() = 0;
    /// Sets the bound navigators' buttons from the dataset's state.
    virtual void RefreshNavigators() = 0;
    /// Adapts the bound grids to the dataset's state.
    virtual void RefreshGridsForState() = 0;
    /// Copies the bound controls' texts into the record about to be posted.
    virtual void WriteBackControls() = 0;
    /// Lets the bound grids choose a new window at their next refill.
    virtual void ResetGridViews() = 0;

protected:
    ~IDataSetLink() = default;
};
