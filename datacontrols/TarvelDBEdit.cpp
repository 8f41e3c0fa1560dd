// The bound edit: its field's size limit, typing that starts an edit, and Enter moving on.
#include "datacontrols/TarvelDBEdit.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "filedata/TarvelVariant.h"

using brindle::TEngineState;

namespace {
bool IsBlank(const QString& S) { return S.trimmed().isEmpty(); }
}  // namespace

TTarvelDBEdit::TTarvelDBEdit(TComponent* AOwner) : TEdit(AOwner) { setText(QString()); }

TTarvelDBEdit::~TTarvelDBEdit() {
    // A control that goes leaves its data source's list at once.
    if (FDataSource) FDataSource->UnregisterControl(this);
}

void TTarvelDBEdit::setDataSource(TTarvelDataSource* Value) {
    if (FDataSource) FDataSource->UnregisterControl(this);
    FDataSource = Value;
    if (FDataSource) FDataSource->RegisterControl(this);
}

void TTarvelDBEdit::setDataField(const TTarvelDbControlFieldStr& Value) {
    FDataField = Value;
    // The name is stored in any case; a blank one, or a missing source, leaves the shown text as
    // it was.
    if (FDataField.trimmed().isEmpty() || !FDataSource) return;
    TTarvelDataSet* ds = FDataSource->getDataSet();
    if (!ds || !ds->getActive() || !ds->Engine()) return;
    setText(tarvel::VarToStr(ds->Engine()->GetFieldValue(FDataField)));
}

void TTarvelDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TEdit::Notification(AComponent, Operation);
    // The data source is going away: no need to unregister.
    if (Operation == TOperation::opRemove && AComponent && AComponent == FDataSource) FDataSource = nullptr;
}

int TTarvelDBEdit::FieldSize() const {
    if (FDataField.trimmed().isEmpty() || !FDataSource || !FDataSource->getDataSet()) return 0;
    brindle::IFileDataSet* engine = FDataSource->getDataSet()->Engine();
    if (!engine || !engine->IsActive()) return 0;
    try {
        return static_cast<int>(std::clamp<std::int64_t>(engine->GetFieldSize(FDataField), 0, 1 << 20));
    } catch (const std::exception&) {
        return 0;
    }
}

void TTarvelDBEdit::LimitToField() {
    QLineEdit* line = HandleAllocated() ? qobject_cast<QLineEdit*>(Handle()) : nullptr;
    if (!line) return;
    int limit = FieldSize();
    if (getMaxLength() > 0 && (limit == 0 || getMaxLength() < limit)) limit = getMaxLength();
    if (line->maxLength() != (limit > 0 ? limit : 32767)) {
        QSignalBlocker block(line);
        line->setMaxLength(limit > 0 ? limit : 32767);
    }
}

void TTarvelDBEdit::KeyPress(QChar& Key) {
    TEdit::KeyPress(Key);
    if (Key == QChar(13)) {
        FocusNextControl();
        return;
    }
    if (!FDataSource || !FDataSource->getDataSet() || !FDataSource->getDataSet()->Engine()) return;
    // An edit bound to no field has nothing to edit.
    if (FDataField.trimmed().isEmpty()) return;
    brindle::IFileDataSet* engine = FDataSource->getDataSet()->Engine();
    // The text never grows past what the field holds: such a key neither lands
    // nor starts an edit (a post could not store the text).
    LimitToField();
    if (const int size = FieldSize(); size > 0 && Key.unicode() >= 32) {
        QLineEdit* line = HandleAllocated() ? qobject_cast<QLineEdit*>(Handle()) : nullptr;
        const qsizetype replaced = line ? line->selectedText().size() : 0;
        if (getText().size() - replaced + 1 > size) {
            Key = QChar();
            return;
        }
    }
    try {
        if (engine->IsActive() && engine->State() == TEngineState::Browse && !engine->IsKeyField(FDataField)) {
            // The edits show the record as stored before the edit starts: one
            // that could not be read back (an edit cancelled while the server
            // was away) would otherwise store the abandoned text with this edit.
            QPointer<TTarvelDBEdit> self(this);
            QPointer<TTarvelDataSource> source(FDataSource);
            if (source->EditsStale()) source->RefreshEditsAndLabels();
            if (!self || !source || source != FDataSource) {
                Key = QChar();
                return;
            }
            engine->Edit();
        }
    } catch (const std::exception& e) {
        // The edit could not start (a lost server connection): the key does not
        // land in a text nothing would store, and the user is told why.
        Key = QChar();
        fw::HandleException(e);
    }
}

void TTarvelDBEdit::FocusNextControl() {
    TWinControl* parent = Parent();
    if (!parent) return;
    std::vector<TWinControl*> list;
    parent->GetTabOrderList(list);
    const int position = getTabOrder();
    if (list.empty() || position < 0) return;
    const int last = static_cast<int>(list.size()) - 1;
    // The tab order serves as the index into the list. From the last control the focus wraps to
    // the first, if that can take it; from position 1 of 4, controls 2 and 3 are tried in turn,
    // without wrapping.
    if (position >= last) {
        if (list.front()->CanFocus()) list.front()->SetFocus();
        return;
    }
    for (int i = position + 1; i <= last; ++i) {
        if (list[static_cast<size_t>(i)]->CanFocus()) {
            list[static_cast<size_t>(i)]->SetFocus();
            return;
        }
    }
}

// ---------------------------------------------------------------- data source broadcasts

void TTarvelDBEdit::ShowRecord(const TRecordRefresh& Refresh) {
    QPointer<TTarvelDBEdit> self(this);
    if (Refresh.BlankForInsert || !Refresh.Engine->IsActive()) {
        setText(QString());
        return;
    }
    const QString field = getDataField();
    if (IsBlank(field)) return;
    const QString text = tarvel::VarToStr(Refresh.Engine->GetFieldValue(field));
    OnBeforeGetData(this, text);
    if (!self) return;
    setText(text);
    LimitToField();
    OnAfterGetData(this, text);
}

void TTarvelDBEdit::WriteBack(brindle::IFileDataSet* Engine, bool Editing, TControlPass Pass) {
    if (Pass != TControlPass::Values) return;
    QPointer<TTarvelDBEdit> self(this);
    const QString field = getDataField();
    if (IsBlank(field)) return;
    QString oldValue;
    if (Editing) {
        if (Engine->IsKeyField(field)) return;
        oldValue = tarvel::VarToStr(Engine->GetFieldValue(field));
    } else if (IsBlank(getText())) {
        return;
    }
    QString value = getText();
    OnBeforeSetData(this, oldValue, value);
    Engine->SetFieldValue(field, value);
    if (self) OnAfterSetData(this, value);
}

void TTarvelDBEdit::KeepShown(bool Keep) {
    if (Keep)
        FKept = getText();
    else
        FKept.reset();
}

void TTarvelDBEdit::ShowKeptAgain(TControlPass Pass) {
    if (Pass != TControlPass::Values || !FKept) return;
    const QString kept = *FKept;
    FKept.reset();
    setText(kept);
}
