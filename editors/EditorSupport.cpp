#include "editors/EditorSupport.h"

#include <QWidget>

#include "framework/ExtCtrls.h"
#include "framework/FormReader.h"
#include "framework/StdCtrls.h"

namespace uwfed {

void ReadDialogForm(TForm* Form, const char* Text) {
    fw::ReadForm(Form, QString::fromUtf8(Text));
    Form->DoCreate();
}

int IntOr(const QString& Text, int Default) {
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok, 10);
    return ok ? value : Default;
}

TColor SwatchColor(const TShape* Swatch) { return Swatch->getBrush()->getColor(); }

void SetSwatchColor(TShape* Swatch, TColor Color) { Swatch->getBrush()->setColor(Color); }

void SelectName(TComboBox* Combo, const QString& Name) {
    Combo->setItemIndex(Name.isEmpty() ? -1 : Combo->getItems()->IndexOf(Name));
}

QString SelectedName(const TComboBox* Combo) {
    const int i = Combo->getItemIndex();
    return i < 0 ? QString() : Combo->getItems()->Strings(i);
}

namespace {
void ChangeWindowFlags(TForm* Form, Qt::WindowFlags Add, Qt::WindowFlags Remove) {
    QWidget* w = Form->Handle();
    const Qt::WindowFlags flags = (w->windowFlags() | Add) & ~Remove;
    if (flags != w->windowFlags()) w->setWindowFlags(flags);
}
}  // namespace

void RemoveBorderIcons(TForm* Form) {
    ChangeWindowFlags(Form, Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                      Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
}

void KeepOnTop(TForm* Form) { ChangeWindowFlags(Form, Qt::WindowStaysOnTopHint, {}); }

}  // namespace uwfed
