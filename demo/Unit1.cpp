#include "demo/Unit1.h"

TForm1* Form1 = nullptr;

namespace {
// The component of the form called Name, of class T; a missing or different one is a broken stored form.
template <class T>
T* Find(TForm* Form, const char* Name) {
    auto* c = qobject_cast<T*>(Form->FindComponent(QString::fromLatin1(Name)));
    if (!c)
        throw fw::Exception(
            QStringLiteral("The stored form of %1 has no %2").arg(Form->getName(), QLatin1String(Name)));
    return c;
}
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    fw::InitInheritedComponent(this, QStringLiteral(":/forms/Unit1.dfm"));
    PackagePanel1 = Find<TPackagePanel>(this, "PackagePanel1");
    Variable1 = Find<TVariable>(this, "Variable1");
    GroupBox1 = Find<TGroupBox>(this, "GroupBox1");
    Edit1 = Find<TEdit>(this, "Edit1");
    Button1 = Find<TButton>(this, "Button1");
    Edit2 = Find<TEdit>(this, "Edit2");
    Button2 = Find<TButton>(this, "Button2");
    Edit3 = Find<TEdit>(this, "Edit3");
    Button3 = Find<TButton>(this, "Button3");
    VisualClass1 = Find<TVisualClass>(this, "VisualClass1");
    VisualClass2 = Find<TVisualClass>(this, "VisualClass2");
}

// Each button shows one property value of the second class; the inherited ones
// are read through the first class's data file.
void TForm1::ShowPropertyValue(const QString& Name, TEdit* Target) {
    if (!VisualClass2->get_WorkWithInstance()) return;
    QVariant value;
    TVisualProperty::ReadPropertyValue(VisualClass2->FindProperty(Name), value);
    Target->setText(value.toString());
}

void TForm1::Button1Click(TObject*) { ShowPropertyValue(QStringLiteral("駕駛人性別"), Edit1); }

void TForm1::Button2Click(TObject*) { ShowPropertyValue(QStringLiteral("左前輪"), Edit2); }

void TForm1::Button3Click(TObject*) { ShowPropertyValue(QStringLiteral("導航衛星數量"), Edit3); }
