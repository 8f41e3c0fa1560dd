#pragma once
// The demonstration's main form.

#include "classmodel/UVisualClass.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "framework/app/Forms.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"

class TForm1 : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TForm1(TComponent* Owner = nullptr);

    // The components of the stored form, found by name once it is read.
    TPackagePanel* PackagePanel1 = nullptr;
    TVariable* Variable1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TEdit* Edit1 = nullptr;
    TButton* Button1 = nullptr;
    TEdit* Edit2 = nullptr;
    TButton* Button2 = nullptr;
    TEdit* Edit3 = nullptr;
    TButton* Button3 = nullptr;
    TVisualClass* VisualClass1 = nullptr;
    TVisualClass* VisualClass2 = nullptr;

    Q_INVOKABLE FW_EVENT_HANDLER void Button1Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button2Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button3Click(TObject* Sender);

private:
    // Puts the value of VisualClass2's property Name into Target, as text.
    void ShowPropertyValue(const QString& Name, TEdit* Target);
};

extern TForm1* Form1;
