#pragma once
// Shared by the data-aware control tests: the class registrations, a data file in a
// temporary folder and a form holding a dataset, a data source, edits and labels.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "datacontrols/TarvelDBEdit.h"
#include "datacontrols/TarvelDBText.h"
#include "datacontrols/TarvelDataSource.h"
#include "datacontrols/TarvelRegistration.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "tests/filedata/FileDataSupport.h"

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }

namespace dctest {

// The application itself is made by the test entry (test_main.cpp).
inline void EnsureApp() {
    fw::RegisterFrameworkClasses();
    tarvel::RegisterDataClasses();
}

// A form with People.XDB (key ID; Name; City) open in DataSet1, bound to DataSource1.
class DataControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("People.XDB");
        testsupport::MakeDataFile(file, {{"ID", 10, true, true}, {"Name", 30}, {"City", 30}},
                                  {{"1", "Ann", "Oslo"}, {"2", "Bob", "Rome"}, {"3", "Cy", "Lima"}});
        form = std::make_unique<TForm>(nullptr);
        form->setName("Form1");
        dataSet = new TTarvelDataSet(form.get());
        dataSet->setName("DataSet1");
        dataSet->setAccessFile(file);
        dataSet->setActive(true);
        ASSERT_TRUE(dataSet->getActive());
        source = new TTarvelDataSource(form.get());
        source->setName("DataSource1");
        source->setDataSet(dataSet);
    }

    TTarvelDBEdit* AddEdit(const QString& Name, const QString& Field, TTarvelDataSource* Source = nullptr) {
        auto* e = new TTarvelDBEdit(form.get());
        e->setName(Name);
        e->SetParent(form.get());
        e->setDataSource(Source ? Source : source);
        e->setDataField(Field);
        return e;
    }
    TTarvelDBText* AddLabel(const QString& Name, const QString& Field, TTarvelDataSource* Source = nullptr) {
        auto* l = new TTarvelDBText(form.get());
        l->setName(Name);
        l->SetParent(form.get());
        l->setDataSource(Source ? Source : source);
        l->setDataField(Field);
        return l;
    }
    brindle::IFileDataSet& Engine() const { return *dataSet->Engine(); }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<TForm> form;
    TTarvelDataSet* dataSet = nullptr;
    TTarvelDataSource* source = nullptr;
};

}  // namespace dctest
