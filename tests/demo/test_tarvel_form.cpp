// The Tarvel demonstration's main form: its key column is as wide as its title
// and values, the current record is highlighted from the start, and a Query
// moves the highlighted row to the customer found.
#include <gtest/gtest.h>

#include <QTest>

#include "datacontrols/TarvelRegistration.h"
#include "demo/tarvel/SampleData.h"
#include "demo/tarvel/TarvelMain.h"
#include "filedata/TarvelVariant.h"
#include "framework/app/Dialogs.h"
#include "framework/graphics/Canvas.h"

namespace {

struct TarvelForm : ::testing::Test {
    void SetUp() override {
        tarvel::RegisterDataClasses();
        // The test run's work folder (test_demo_form.cpp) gets the sample file.
        tarveldemo::EnsureSampleData(QString::fromLatin1(tarveldemo::SampleFileName()));
        form = std::make_unique<TTarvelMainForm>(nullptr);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    }
    QString Current() const { return tarvel::VarToStr(form->DataSet1->Engine()->GetFieldValue("CustNo")); }
    QString HighlightedKey() const {
        TGridCell* focus = form->Grid1->FocusCell();
        return focus ? form->Grid1->CellAt(0, focus->getRow())->CellText() : QStringLiteral("<no row>");
    }
    std::unique_ptr<TTarvelMainForm> form;
};

TEST_F(TarvelForm, TheKeyColumnFitsItsTitleAndValues) {
    auto* key = static_cast<TColumnItem*>(form->Grid1->getColumns()->Items(0));
    ASSERT_EQ(key->getDataField(), "CustNo");
    TCanvas measure;
    measure.SetFont(key->TitleCell()->getFont());
    const int width = key->TitleCell()->getWidth();
    EXPECT_GT(width, measure.TextWidth(key->getTitle()) + 4) << "the title is not cut";
    EXPECT_GT(width, measure.TextWidth(QStringLiteral("C0025")) + 4) << "the keys are not cut";
    EXPECT_EQ(key->CellAt(0)->getWidth(), width);
    auto* name = static_cast<TColumnItem*>(form->Grid1->getColumns()->Items(1));
    EXPECT_GE(name->TitleCell()->getLeft(), key->TitleCell()->getLeft() + width) << "the next column makes room";
}

TEST_F(TarvelForm, TheCurrentRecordIsHighlightedFromTheStart) {
    EXPECT_EQ(HighlightedKey(), Current());
    EXPECT_EQ(form->LbCustNo->getCaption(), Current());
}

TEST_F(TarvelForm, QueryHighlightsTheCustomerFound) {
    fw::ScriptedDialogs dialogs;
    dialogs->AnswerText(QStringLiteral("C0018"));
    form->Grid1->CellAt(1, 2)->MouseDown(mbLeft, TShiftState(), 5, 5);  // C0003
    form->Navigator1->Button(TTarvelDBNavigator::nbQuery)->Click();
    EXPECT_EQ(Current(), "C0018");
    EXPECT_EQ(form->LbCustNo->getCaption(), "C0018");
    EXPECT_EQ(HighlightedKey(), "C0018");
}

}  // namespace
