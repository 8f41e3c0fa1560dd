#pragma once
// TTarvelDBNavigator: a panel with ten fixed push buttons that move through the
// records of its data source's dataset and start, post or abandon an insert or
// an edit. Each button calls one engine operation between a before-event and an
// after-event that name the button by a fixed token. The data source sets the
// buttons' enabled flags from the dataset's state (TTarvelDataSource::RefreshNavigators
// passes the state on; ShowState applies the rules).

#include <QString>
#include <array>

#include "datacontrols/DataControl.h"
#include "datacontrols/TarvelDataSource.h"
#include "framework/graphics/Graphics.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ExtCtrls.h"

/// Sender (the button pressed), BtnName (the button's token).
using TNavBtnPressedEvent = fw::Event<TObject*, QString>;

/// One button of the navigator: 60 x 28 at top 2, with two glyph images per
/// picture (the second shows while the button is disabled).
class TNavBtn : public TBitBtn {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_CLASSINFO("default:NumGlyphs", "2")

public:
    /// Creates a button owned by AOwner (the navigator creates its ten buttons without an owner).
    Q_INVOKABLE explicit TNavBtn(TComponent* AOwner = nullptr);
};

/// The data navigator: ten buttons (First, Prior, Next, Last, Insert, Edit, Delete,
/// Query, Post, Cancel) bound to a data source (see above).
class TTarvelDBNavigator : public TPanel, public IDataControl {
    Q_OBJECT
    Q_PROPERTY(bool ConfirmDelete READ getConfirmDelete WRITE setConfirmDelete)
    Q_CLASSINFO("default:ConfirmDelete", "True")
    Q_PROPERTY(TTarvelDataSource* DataSource READ getDataSource WRITE setDataSource)
    Q_PROPERTY(TPicture* BtnFirstPic READ getBtnFirstPic WRITE setBtnFirstPic)
    Q_PROPERTY(TPicture* BtnPriorPic READ getBtnPriorPic WRITE setBtnPriorPic)
    Q_PROPERTY(TPicture* BtnNextPic READ getBtnNextPic WRITE setBtnNextPic)
    Q_PROPERTY(TPicture* BtnLastPic READ getBtnLastPic WRITE setBtnLastPic)
    Q_PROPERTY(TPicture* BtnAddPic READ getBtnAddPic WRITE setBtnAddPic)
    Q_PROPERTY(TPicture* BtnEditPic READ getBtnEditPic WRITE setBtnEditPic)
    Q_PROPERTY(TPicture* BtnDeletePic READ getBtnDeletePic WRITE setBtnDeletePic)
    Q_PROPERTY(TPicture* BtnQueryPic READ getBtnQueryPic WRITE setBtnQueryPic)
    Q_PROPERTY(TPicture* BtnSavePic READ getBtnSavePic WRITE setBtnSavePic)
    Q_PROPERTY(TPicture* BtnCancelPic READ getBtnCancelPic WRITE setBtnCancelPic)
    Q_PROPERTY(QString BtnFirstCaption READ getBtnFirstCaption WRITE setBtnFirstCaption)
    Q_CLASSINFO("default:BtnFirstCaption", "'First'")
    Q_PROPERTY(QString BtnPriorCaption READ getBtnPriorCaption WRITE setBtnPriorCaption)
    Q_CLASSINFO("default:BtnPriorCaption", "'Prior'")
    Q_PROPERTY(QString BtnNextCaption READ getBtnNextCaption WRITE setBtnNextCaption)
    Q_CLASSINFO("default:BtnNextCaption", "'Next'")
    Q_PROPERTY(QString BtnLastCaption READ getBtnLastCaption WRITE setBtnLastCaption)
    Q_CLASSINFO("default:BtnLastCaption", "'Last'")
    Q_PROPERTY(QString BtnAddCaption READ getBtnAddCaption WRITE setBtnAddCaption)
    Q_CLASSINFO("default:BtnAddCaption", "'Insert'")
    Q_PROPERTY(QString BtnEditCaption READ getBtnEditCaption WRITE setBtnEditCaption)
    Q_CLASSINFO("default:BtnEditCaption", "'Edit'")
    Q_PROPERTY(QString BtnDeleteCaption READ getBtnDeleteCaption WRITE setBtnDeleteCaption)
    Q_CLASSINFO("default:BtnDeleteCaption", "'Delete'")
    Q_PROPERTY(QString BtnQueryCaption READ getBtnQueryCaption WRITE setBtnQueryCaption)
    Q_CLASSINFO("default:BtnQueryCaption", "'Query'")
    Q_PROPERTY(QString BtnSaveCaption READ getBtnSaveCaption WRITE setBtnSaveCaption)
    Q_CLASSINFO("default:BtnSaveCaption", "'Post'")
    Q_PROPERTY(QString BtnCancelCaption READ getBtnCancelCaption WRITE setBtnCancelCaption)
    Q_CLASSINFO("default:BtnCancelCaption", "'Cancel'")
    Q_PROPERTY(TNavBtnPressedEvent OnBeforeNavBtnClick READ getOnBeforeNavBtnClick WRITE setOnBeforeNavBtnClick)
    Q_PROPERTY(TNavBtnPressedEvent OnAfterNavBtnClick READ getOnAfterNavBtnClick WRITE setOnAfterNavBtnClick)
    // The constructor's settings are the stream defaults.
    Q_CLASSINFO("default:Caption", "' '")
    Q_CLASSINFO("default:Color", "11859442")
    Q_CLASSINFO("default:BevelInner", "bvLowered")

public:
    /// The buttons, in button order.
    enum TNavButton { nbFirst, nbPrior, nbNext, nbLast, nbAdd, nbEdit, nbDelete, nbQuery, nbSave, nbCancel };
    /// The number of buttons.
    static constexpr int ButtonCount = 10;
    /// The navigator's one height: any resize sets it back.
    static constexpr int FixedHeight = 31;
    /// The token each button passes to the events, whatever its caption.
    static QString Token(TNavButton Button);

    /// Creates a navigator owned by AOwner, with its ten buttons and no data source.
    Q_INVOKABLE explicit TTarvelDBNavigator(TComponent* AOwner = nullptr);
    ~TTarvelDBNavigator() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getConfirmDelete() const { return FConfirmDelete; }
    void setConfirmDelete(bool Value) { FConfirmDelete = Value; }
    TTarvelDataSource* getDataSource() const { return FDataSource; }
    ///@}
    /// Refreshes the buttons from the old data source before leaving it, and from
    /// the new one after joining it.
    void setDataSource(TTarvelDataSource* Value);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TPicture* getBtnFirstPic() const { return BtnPic(nbFirst); }
    void setBtnFirstPic(TPicture* Value) { SetBtnPic(nbFirst, Value); }
    TPicture* getBtnPriorPic() const { return BtnPic(nbPrior); }
    void setBtnPriorPic(TPicture* Value) { SetBtnPic(nbPrior, Value); }
    TPicture* getBtnNextPic() const { return BtnPic(nbNext); }
    void setBtnNextPic(TPicture* Value) { SetBtnPic(nbNext, Value); }
    TPicture* getBtnLastPic() const { return BtnPic(nbLast); }
    void setBtnLastPic(TPicture* Value) { SetBtnPic(nbLast, Value); }
    TPicture* getBtnAddPic() const { return BtnPic(nbAdd); }
    void setBtnAddPic(TPicture* Value) { SetBtnPic(nbAdd, Value); }
    TPicture* getBtnEditPic() const { return BtnPic(nbEdit); }
    void setBtnEditPic(TPicture* Value) { SetBtnPic(nbEdit, Value); }
    TPicture* getBtnDeletePic() const { return BtnPic(nbDelete); }
    void setBtnDeletePic(TPicture* Value) { SetBtnPic(nbDelete, Value); }
    TPicture* getBtnQueryPic() const { return BtnPic(nbQuery); }
    void setBtnQueryPic(TPicture* Value) { SetBtnPic(nbQuery, Value); }
    TPicture* getBtnSavePic() const { return BtnPic(nbSave); }
    void setBtnSavePic(TPicture* Value) { SetBtnPic(nbSave, Value); }
    TPicture* getBtnCancelPic() const { return BtnPic(nbCancel); }
    void setBtnCancelPic(TPicture* Value) { SetBtnPic(nbCancel, Value); }
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    QString getBtnFirstCaption() const { return BtnCaption(nbFirst); }
    void setBtnFirstCaption(const QString& Value) { SetBtnCaption(nbFirst, Value); }
    QString getBtnPriorCaption() const { return BtnCaption(nbPrior); }
    void setBtnPriorCaption(const QString& Value) { SetBtnCaption(nbPrior, Value); }
    QString getBtnNextCaption() const { return BtnCaption(nbNext); }
    void setBtnNextCaption(const QString& Value) { SetBtnCaption(nbNext, Value); }
    QString getBtnLastCaption() const { return BtnCaption(nbLast); }
    void setBtnLastCaption(const QString& Value) { SetBtnCaption(nbLast, Value); }
    QString getBtnAddCaption() const { return BtnCaption(nbAdd); }
    void setBtnAddCaption(const QString& Value) { SetBtnCaption(nbAdd, Value); }
    QString getBtnEditCaption() const { return BtnCaption(nbEdit); }
    void setBtnEditCaption(const QString& Value) { SetBtnCaption(nbEdit, Value); }
    QString getBtnDeleteCaption() const { return BtnCaption(nbDelete); }
    void setBtnDeleteCaption(const QString& Value) { SetBtnCaption(nbDelete, Value); }
    QString getBtnQueryCaption() const { return BtnCaption(nbQuery); }
    void setBtnQueryCaption(const QString& Value) { SetBtnCaption(nbQuery, Value); }
    QString getBtnSaveCaption() const { return BtnCaption(nbSave); }
    void setBtnSaveCaption(const QString& Value) { SetBtnCaption(nbSave, Value); }
    QString getBtnCancelCaption() const { return BtnCaption(nbCancel); }
    void setBtnCancelCaption(const QString& Value) { SetBtnCaption(nbCancel, Value); }
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNavBtnPressedEvent getOnBeforeNavBtnClick() const { return OnBeforeNavBtnClick; }
    void setOnBeforeNavBtnClick(const TNavBtnPressedEvent& E) { OnBeforeNavBtnClick = E; }
    TNavBtnPressedEvent getOnAfterNavBtnClick() const { return OnAfterNavBtnClick; }
    void setOnAfterNavBtnClick(const TNavBtnPressedEvent& E) { OnAfterNavBtnClick = E; }
    ///@}

    /// Fires before a button's operation, with the button's token.
    TNavBtnPressedEvent OnBeforeNavBtnClick;
    /// Fires after a button's operation, with the button's token.
    TNavBtnPressedEvent OnAfterNavBtnClick;

    /// The button itself (never null while the navigator lives).
    TNavBtn* Button(TNavButton Which) const { return FButtons[static_cast<size_t>(Which)]; }
    /// The enabled flags, in button order, as the data source sets them.
    void SetButtonsEnabled(const std::array<bool, ButtonCount>& Enabled);
    /// The enabled flags of the buttons, in button order.
    std::array<bool, ButtonCount> ButtonsEnabled() const;
    /// What a click on the button does (also when the button is disabled).
    void PressButton(TNavButton Which);

    /// The navigator is served as exactly this class.
    const QMetaObject& DataControlClass() const override { return staticMetaObject; }
    /// The buttons' part of the state broadcast sets the ten buttons from the
    /// dataset's state: all off while closed, only Post and Cancel while inserting
    /// or editing, navigation and Query (and the editing buttons unless read-only)
    /// while browsing, with First off on the first record and Last off on the last.
    void ShowState(brindle::IFileDataSet* Engine, TStateRefresh Part) override;

    /// Whatever the new size, the height goes back to 31.
    void Resize() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TPicture* BtnPic(TNavButton Which) const { return Button(Which)->getGlyph(); }
    void SetBtnPic(TNavButton Which, TPicture* Value) { Button(Which)->setGlyph(Value); }
    QString BtnCaption(TNavButton Which) const { return Button(Which)->getCaption(); }
    void SetBtnCaption(TNavButton Which, const QString& Value) { Button(Which)->setCaption(Value); }
    /// The dataset's engine behind the data source, or null when there is none.
    brindle::IFileDataSet* BoundEngine() const;

    std::array<TNavBtn*, ButtonCount> FButtons{};
    bool FConfirmDelete = true;
    TTarvelDataSource* FDataSource = nullptr;
};
