// A small program for the real-window check of the fields editor: one window
// with a dataset and a "Define fields…" button that runs the dataset's
// DefineFields action, on the real dialog service (Qt's own dialogs).
//
//   fields_window [--state FILE]
// On exit, FILE receives the dataset's AccessFile and SchemaFileName.

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include "editors/EditorsRegistration.h"
#include "filedata/UTarvelDataSet.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QString stateFile;
    const QStringList args = QCoreApplication::arguments();
    if (const auto i = args.indexOf(QStringLiteral("--state")); i > 0 && i + 1 < args.size()) stateFile = args[i + 1];

    TApplication* app = fw::Application();
    app->Initialize();
    uwfed::RegisterEditors();

    TForm* form = app->CreateForm<TForm>();
    form->setName(QStringLiteral("Form1"));
    form->setCaption(QStringLiteral("Fields"));
    form->SetBounds(40, 40, 240, 90);
    auto* dataSet = new TTarvelDataSet(form);
    dataSet->setName(QStringLiteral("TarvelDataSet1"));
    auto* button = new TButton(form);
    button->setName(QStringLiteral("Button1"));
    button->SetParent(form);
    button->SetBounds(20, 20, 200, 30);
    button->setCaption(QStringLiteral("Define fields…"));
    button->setOnClick(fw::NotifyOf([dataSet](TObject*) { dataSet->setDefineFields(true); }));

    app->Run();

    if (!stateFile.isEmpty()) {
        QFile f(stateFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&f);
            out << "AccessFile=" << dataSet->getAccessFile() << '\n'
                << "SchemaFileName=" << dataSet->getSchemaFileName() << '\n';
        }
    }
    return 0;
}
