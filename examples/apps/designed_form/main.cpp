// designed_form: loads a form designed in the studio and binds its events to
// this application's methods.
//   designed_form [--form FILE]   FILE instead of the copy built in as a Qt resource
//   designed_form --check         presses the button twice, prints what the window shows
#include <QApplication>
#include <cstdio>

#include "../common/AppCheck.h"
#include "OrderForm.h"
#include "classmodel/UVisualClass.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TApplication* application = fw::Application();
    application->Initialize();
    uwf::RegisterClassModelClasses();  // every class a studio document may hold, but the Tarvel ones

    const QString path = appcheck::Option(QStringLiteral("--form"), QStringLiteral(":/forms/OrderForm.dfm"));
    TOrderForm* form = nullptr;
    try {
        form = new TOrderForm(application, path);
    } catch (const fw::Exception& e) {
        // A malformed form, or one naming a handler this class does not declare.
        std::fprintf(stderr, "designed_form: %s: %s\n", qPrintable(path), qPrintable(e.Message()));
        return 2;
    }
    if (!appcheck::Requested()) {
        form->Show();
        QApplication::exec();
        return 0;
    }
    const bool painted = appcheck::ShowAndPaint(form);
    auto* button = qobject_cast<TButton*>(form->FindComponent(QStringLiteral("Button1")));
    button->Click();
    button->Click();
    appcheck::Print(QStringLiteral("painted: %1").arg(painted ? "yes" : "no"));
    appcheck::Print(QStringLiteral("caption: ") + form->getCaption());
    appcheck::Print(QStringLiteral("result: ") +
                    qobject_cast<TLabel*>(form->FindComponent(QStringLiteral("LabelResult")))->getCaption());
    return painted ? 0 : 1;
}
