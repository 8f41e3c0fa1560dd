// class_diagram: a class diagram (a car class and a conceptCar car class that
// inherits from it) whose property values are kept in data files and read in C++.
//   class_diagram            runs the window until it is closed
//   class_diagram --check    stores two values, reads them back through the
//                            child class, prints what the window shows
#include <QApplication>

#include "../common/AppCheck.h"
#include "classmodel/UVisualClass.h"
#include "filedata/Brindle_TLB.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"

// The form: the package panel, a variable and the two class boxes of ClassForm.dfm.
class TClassForm : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TClassForm(TComponent* AOwner = nullptr) : TForm(AOwner) {
        fw::InitInheritedComponent(this, QStringLiteral(":/forms/ClassForm.dfm"));
    }
    TVisualClass* Class(const char* Name) const {
        return qobject_cast<TVisualClass*>(FindComponent(QString::fromLatin1(Name)));
    }
};

namespace {
// A property's value as the class model gives it: an own property from the
// class's data file, an inherited one from the parent class's.
QString ValueOf(TVisualClass* Class, const QString& Property) {
    QVariant value;
    TVisualProperty::ReadPropertyValue(TVisualClass::FindProperty(Class, Property), value);
    return value.toString();
}

// Stores Value as the property's value in the class's data file.
bool Store(TVisualClass* Class, const QString& Property, const QString& Value) {
    TTarvelDataSet* data = Class->Instance() ? Class->Instance()->DataSet() : nullptr;
    TWarpField* field = data ? data->FieldByName(Property) : nullptr;
    if (!field) return false;
    data->Engine()->Edit();
    field->setAsString(Value);
    return data->Post();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TApplication* application = fw::Application();
    application->Initialize();
    uwf::RegisterClassModelClasses();
    // The class boxes create their data files (CAR.XDB ...) in the current folder.
    auto* form = application->CreateForm<TClassForm>();
    if (!appcheck::Requested()) {
        application->Run();
        return 0;
    }
    TVisualClass* car = form->Class("VisualClass1");
    TVisualClass* conceptCar = form->Class("VisualClass2");
    const bool painted = appcheck::ShowAndPaint(form);
    const bool stored = Store(car, QStringLiteral("左前輪"), QStringLiteral("米其林")) &&
                        Store(conceptCar, QStringLiteral("導航衛星數量"), QStringLiteral("12"));
    appcheck::Print(QStringLiteral("painted: %1, stored: %2").arg(painted ? "yes" : "no", stored ? "yes" : "no"));
    appcheck::Print(QStringLiteral("classes: %1 (%2), %3 (%4) inherits %5")
                        .arg(car->get_Class_Name(), car->get_Class_Desc(), conceptCar->get_Class_Name(),
                             conceptCar->get_Class_Desc(), conceptCar->get_InheritClass()->get_Class_Name()));
    for (const QString& name : {QStringLiteral("左前輪"), QStringLiteral("導航衛星數量"), QStringLiteral("車號")})
        appcheck::Print(QStringLiteral("%1 = %2").arg(name, ValueOf(conceptCar, name)));
    return painted && stored ? 0 : 1;
}

#include "main.moc"
