// The demonstration's main form: its components, and the buttons that show class property values.
#include "demo/Unit1.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    fw::InitInheritedComponent(this, QStringLiteral(":/forms/Unit1.dfm"));
    PackagePanel1 = fw::FormComponent<TPackagePanel>(this, "PackagePanel1");
    Variable1 = fw::FormComponent<TVariable>(this, "Variable1");
    GroupBox1 = fw::FormComponent<TGroupBox>(this, "GroupBox1");
    Edit1 = fw::FormComponent<TEdit>(this, "Edit1");
    Button1 = fw::FormComponent<TButton>(this, "Button1");
    Edit2 = fw::FormComponent<TEdit>(this, "Edit2");
    Button2 = fw::FormComponent<TButton>(this, "Button2");
    Edit3 = fw::FormComponent<TEdit>(this, "Edit3");
    Button3 = fw::FormComponent<TButton>(this, "Button3");
    VisualClass1 = fw::FormComponent<TVisualClass>(this, "VisualClass1");
    VisualClass2 = fw::FormComponent<TVisualClass>(this, "VisualClass2");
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
