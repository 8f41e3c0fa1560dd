// What the editor dialogs share: their stored forms, number fallbacks, swatches and window flags.
#include "editors/EditorSupport.h"

#include <QFile>
#include <QWidget>

#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "framework/stream/FormReader.h"

// Registers the library's resources (editors.qrc). A static library's resources
// reach a program only through this call, which must be made outside any
// namespace; registering them again is harmless.
static void InitEditorResources() { Q_INIT_RESOURCE(editors); }

namespace uwfed {

QString DialogFormText(const char* Unit) {
    // The static makes the registration run once, on the first call, before any resource is
    // opened.
    static const bool registered = (InitEditorResources(), true);
    (void)registered;
    const QString path = QStringLiteral(":/editors/forms/%1.dfm").arg(QLatin1String(Unit));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fw::Exception(QStringLiteral("The stored form %1 is missing from the program").arg(path));
    return QString::fromUtf8(file.readAll());
}

void ReadDialogForm(TForm* Form, const char* Unit) {
    fw::ReadForm(Form, DialogFormText(Unit));
    // Runs after reading, so an OnCreate handler finds the controls in place.
    Form->DoCreate();
}

int IntOr(const QString& Text, int Default) {
    bool ok = false;
    // " 42 " gives 42, while "4x", an empty text or 3000000000, which overflows int, gives
    // Default.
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
    // Remove is applied last, so it wins over Add.
    const Qt::WindowFlags flags = (w->windowFlags() | Add) & ~Remove;
    // Qt hides a visible widget when its flags are set, so an unchanged set is skipped.
    if (flags != w->windowFlags()) w->setWindowFlags(flags);
}
}  // namespace

void RemoveBorderIcons(TForm* Form) {
    ChangeWindowFlags(Form, Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                      Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
}

void KeepOnTop(TForm* Form) { ChangeWindowFlags(Form, Qt::WindowStaysOnTopHint, {}); }

}  // namespace uwfed
