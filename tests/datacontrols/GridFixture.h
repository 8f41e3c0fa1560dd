#pragma once
// Shared by the grid tests: a data file of N people (key ID; Name; City; Phone)
// in a temporary folder, opened in a dataset bound to a data source, and a grid
// on a shown form bound to it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "datacontrols/TarvelDBGrid.h"
#include "filedata/TarvelVariant.h"
#include "tests/datacontrols/DataControlsFixture.h"

namespace gridtest {

inline std::vector<std::vector<std::string>> People(int Count) {
    static const char* const names[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus"};
    static const char* const cities[] = {"Oslo", "Rome", "Lima", "Kyiv", "Bern"};
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= Count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%03d", i);
        rows.push_back(
            {id, names[(i - 1) % 7] + std::to_string(i), cities[(i - 1) % 5], "555-" + std::to_string(1000 + i)});
    }
    return rows;
}

inline const std::vector<testsupport::FieldSpec>& PeopleFields() {
    static const std::vector<testsupport::FieldSpec> fields = {
        {"ID", 4, true, true}, {"Name", 12}, {"City", 10}, {"Phone", 10}};
    return fields;
}

class GridTest : public ::testing::Test {
protected:
    // Creates the file with Records people, opens it and shows a grid on it.
    void Open(int Records, bool Show = true) {
        dctest::EnsureApp();
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("People%1.XDB").arg(++files));
        testsupport::MakeDataFile(file, PeopleFields(), People(Records));
        form = std::make_unique<TForm>(nullptr);
        form->setName("Form1");
        form->SetBounds(0, 0, 700, 420);
        dataSet = new TTarvelDataSet(form.get());
        dataSet->setName("DataSet1");
        dataSet->setAccessUser("Tester");
        dataSet->setAccessFile(file);
        dataSet->setActive(true);
        ASSERT_TRUE(dataSet->getActive());
        source = new TTarvelDataSource(form.get());
        source->setName("DataSource1");
        source->setDataSet(dataSet);
        grid = new TTarvelDBGrid(form.get());
        grid->setName("Grid1");
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 680, 400);
        grid->setDataSource(source);
        if (Show) {
            form->Show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
        }
    }

    brindle::IFileDataSet& Engine() const { return *dataSet->Engine(); }
    TGridCell* Cell(int Col, int Row) const { return grid->CellAt(Col, Row); }
    QString Text(int Col, int Row) const {
        TGridCell* c = Cell(Col, Row);
        return c ? c->CellText() : QStringLiteral("<no cell>");
    }
    // The IDs the window shows, top to bottom.
    QStringList ShownIds() const {
        QStringList ids;
        for (int r = 0; r < grid->RowCount(); ++r) ids << Text(0, r);
        return ids;
    }
    static QStringList Ids(int From, int To) {
        QStringList ids;
        for (int i = From; i <= To; ++i) ids << QString::asprintf("%03d", i);
        return ids;
    }
    // A click on a data cell, as the mouse gives it.
    void Click(int Col, int Row) {
        TGridCell* c = Cell(Col, Row);
        ASSERT_NE(c, nullptr);
        c->MouseDown(mbLeft, TShiftState(), 5, 5);
    }
    void Key(int Col, int Row, int VirtualKey) {
        TGridCell* c = Cell(Col, Row);
        ASSERT_NE(c, nullptr);
        int key = VirtualKey;
        c->KeyDown(key, TShiftState());
    }
    // A character typed into the cell's editor: the cell sees it first, then the
    // editor takes what is left of it.
    void Type(int Col, int Row, QChar Ch) {
        TGridCell* c = Cell(Col, Row);
        ASSERT_NE(c, nullptr);
        c->KeyPress(Ch);
        if (!Ch.isNull() && Ch != QChar(13) && grid->InplaceEdit()->Parent() == c)
            grid->InplaceEdit()->setText(grid->InplaceEdit()->getText() + Ch);
    }
    // What the data file holds for a field of the record with that ID, read by a second engine.
    QString StoredValue(const QString& Id, const QString& Field) const {
        auto engine = brindle::CoFileDataSet::Create();
        engine->PutAccessFile(file);
        engine->Open();
        if (!engine->IsActive()) return QStringLiteral("<cannot open>");
        engine->First();
        for (std::int64_t i = 0; i < engine->GetRecordCount(); ++i) {
            if (tarvel::VarToStr(engine->GetFieldValue("ID")) == Id)
                return tarvel::VarToStr(engine->GetFieldValue(Field));
            engine->Next();
        }
        return QStringLiteral("<no record>");
    }

    QTemporaryDir dir;
    QString file;
    int files = 0;
    std::unique_ptr<TForm> form;
    TTarvelDataSet* dataSet = nullptr;
    TTarvelDataSource* source = nullptr;
    TTarvelDBGrid* grid = nullptr;
};

}  // namespace gridtest
