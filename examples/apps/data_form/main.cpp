// data_form: a data form over the orders data file (dataset, data source,
// navigator, grid and bound edits), created from its schema file on first run.
//   data_form [--data NAME]   NAME instead of orders.XDB: another data file, or
//                             a server table ("postgresql://HOST/DB?table=ORDERS")
//   data_form --check         adds an order as a user would, prints what the
//                             window shows and ends
#include <QApplication>
#include <QFile>

#include "../common/AppCheck.h"
#include "datacontrols/TarvelDBEdit.h"
#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDataSource.h"
#include "datacontrols/TarvelGridCell.h"
#include "datacontrols/TarvelRegistration.h"
#include "filedata/Brindle_TLB.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"

// The form: everything is in DataForm.dfm; the class only names it.
class TDataForm : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataForm(TComponent* AOwner = nullptr) : TForm(AOwner) {
        fw::InitInheritedComponent(this, QStringLiteral(":/data_form/DataForm.dfm"));
    }
    template <class T>
    T* Get(const char* Name) const {
        return qobject_cast<T*>(FindComponent(QString::fromLatin1(Name)));
    }
};

namespace {
// Adds an order as a user would: Insert on the navigator, typing into the
// edits, Post. The data source writes the edits' texts into the record.
bool AddOrder(TDataForm* Form, const QString& No, const QString& Customer, const QString& Item) {
    auto* orders = Form->Get<TTarvelDataSet>("Orders");
    orders->Append();
    Form->Get<TTarvelDBEdit>("EdOrderNo")->setText(No);
    Form->Get<TTarvelDBEdit>("EdCustomer")->setText(Customer);
    Form->Get<TTarvelDBEdit>("EdItem")->setText(Item);
    return orders->Post();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TApplication* application = fw::Application();
    application->Initialize();
    tarvel::RegisterDataClasses();

    // The schema file the data file is created from, beside it, on first run.
    if (!QFile::exists(QStringLiteral("orders.SFD"))) {
        QFile::copy(QStringLiteral(":/data_form/orders.SFD"), QStringLiteral("orders.SFD"));
        QFile::setPermissions(QStringLiteral("orders.SFD"), QFile::ReadOwner | QFile::WriteOwner);
    }
    auto* form = application->CreateForm<TDataForm>();
    auto* orders = form->Get<TTarvelDataSet>("Orders");

    // The stored form names the schema but no data: the program chooses what the
    // dataset opens, and the same form over another data file or a server table
    // is one name. (The grid has opened the schema alone to build its columns.)
    const QString data = appcheck::Option(QStringLiteral("--data"), QStringLiteral("orders.XDB"));
    orders->setActive(false);
    orders->setAccessFile(data);
    orders->setActive(true);  // creates the file (or the table) from the schema when missing
    if (!orders->getActive()) {
        // The engine says why it did not open (a missing file, a refused server).
        std::fprintf(stderr, "data_form: %s\n", qPrintable(orders->Engine()->GetLastError()));
        return 1;
    }
    if (!appcheck::Requested()) {
        application->Run();
        return 0;
    }

    const bool painted = appcheck::ShowAndPaint(form);
    const std::int64_t before = orders->RecordCount();
    const QString no = QString::number(1001 + before);
    const bool posted = AddOrder(form, no, QStringLiteral("Ada"), QStringLiteral("Lamp"));
    application->ProcessMessages();
    appcheck::Print(QStringLiteral("painted: %1").arg(painted ? "yes" : "no"));
    appcheck::Print(QStringLiteral("posted: %1, records: %2").arg(posted ? "yes" : "no").arg(orders->RecordCount()));
    appcheck::Print(QStringLiteral("state: ") + orders->Engine()->GetState());
    appcheck::Print(QStringLiteral("edits: %1 | %2 | %3")
                        .arg(form->Get<TTarvelDBEdit>("EdOrderNo")->getText(),
                             form->Get<TTarvelDBEdit>("EdCustomer")->getText(),
                             form->Get<TTarvelDBEdit>("EdItem")->getText()));
    // The grid's shown rows: one line per row, its cells' texts.
    auto* grid = form->Get<TTarvelDBGrid>("Grid");
    for (int row = 0; row < grid->RowCount(); ++row) {
        QStringList cells;
        for (int col = 0; TGridCell* cell = grid->CellAt(col, row); ++col) cells << cell->CellText();
        appcheck::Print(QStringLiteral("grid row %1: %2").arg(row).arg(cells.join(QStringLiteral(" | "))));
    }
    // Reading a field in C++: the current record's value through its accessor.
    appcheck::Print(QStringLiteral("current customer: ") +
                    orders->FieldByName(QStringLiteral("Customer"))->getAsString());
    return painted && posted ? 0 : 1;
}

#include "main.moc"
