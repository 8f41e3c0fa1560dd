// The dialogs' layout: every control lies inside its parent's client area, no
// two windowed controls of one parent overlap, no label runs into one and no
// radio group cuts an item's text. With KV_EDITOR_SHOTS naming a folder, each
// tab of each dialog is also saved there as a PNG to look at.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRadioButton>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "EditorsFixture.h"
#include "editors/UStdFdEditor.h"
#include "editors/UwPanelEd.h"
#include "editors/UwfOBJEd.h"
#include "editors/UwfVarEd.h"

using namespace edtest;

namespace {

QString Describe(const TControl* C) {
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(C->getName())
        .arg(C->getLeft())
        .arg(C->getTop())
        .arg(C->getWidth())
        .arg(C->getHeight());
}

// Problems of the layout under Parent, recursively.
QStringList LayoutFaults(TWinControl* Parent) {
    QStringList faults;
    const QRect client(0, 0, Parent->ClientWidth(), Parent->ClientHeight());
    std::vector<TWinControl*> windowed;
    std::vector<TControl*> labels;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* c = Parent->Controls(i);
        if (!c->getVisible()) continue;
        // Only the page shown is laid out; a scroll box's content may be larger than it.
        if (auto* sheet = qobject_cast<TTabSheet*>(c)) {
            if (sheet->PageControl()->getActivePage() == sheet) faults << LayoutFaults(sheet);
            continue;
        }
        const QRect r(c->getLeft(), c->getTop(), c->getWidth(), c->getHeight());
        if (!qobject_cast<TScrollBox*>(Parent) && !client.contains(r))
            faults << QStringLiteral("%1 leaves %2 (%3x%4)")
                          .arg(Describe(c), Parent->getName())
                          .arg(client.width())
                          .arg(client.height());
        if (qobject_cast<TLabel*>(c)) labels.push_back(c);
        // A radio group's items show their whole texts in the group's font.
        if (auto* group = qobject_cast<TRadioGroup*>(c); group && group->HandleAllocated())
            for (const QRadioButton* b : group->Handle()->findChildren<QRadioButton*>())
                if (b->width() < b->sizeHint().width() || b->geometry().right() >= group->getWidth())
                    faults << QStringLiteral("%1 cuts \"%2\" (%3 of %4 wide)")
                                  .arg(Describe(c), b->text())
                                  .arg(b->width())
                                  .arg(b->sizeHint().width());
        if (auto* w = qobject_cast<TWinControl*>(c)) {
            for (TWinControl* other : windowed) {
                const QRect o(other->getLeft(), other->getTop(), other->getWidth(), other->getHeight());
                if (o.intersects(r)) faults << QStringLiteral("%1 overlaps %2").arg(Describe(c), Describe(other));
            }
            windowed.push_back(w);
            faults << LayoutFaults(w);
        }
    }
    // A label's text runs into no control beside it.
    for (TControl* l : labels) {
        const QRect r(l->getLeft(), l->getTop(), l->getWidth(), l->getHeight());
        for (TWinControl* w : windowed)
            if (QRect(w->getLeft(), w->getTop(), w->getWidth(), w->getHeight()).intersects(r))
                faults << QStringLiteral("%1 runs into %2").arg(Describe(l), Describe(w));
    }
    return faults;
}

void Shoot(TForm* Dialog, const QString& Name) {
    const QString dir = qEnvironmentVariable("KV_EDITOR_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    Dialog->RenderToImage().save(dir + u'/' + Name + QStringLiteral(".png"));
}

// Shows each tab of Pages in turn, checks the layout and takes the pictures.
void CheckEveryTab(TForm* Dialog, TPageControl* Pages, const QString& Name) {
    for (int i = 0; i < Pages->PageCount(); ++i) {
        Pages->setActivePage(Pages->Pages(i));
        QApplication::processEvents();
        EXPECT_EQ(LayoutFaults(Dialog), QStringList()) << Name.toStdString() << " tab " << i;
        Shoot(Dialog, Name + QStringLiteral("_tab%1").arg(i + 1));
    }
}

}  // namespace

TEST(DialogLayout, PanelEditor) {
    Board b;
    b.Panel->set_Title(QStringLiteral("資料測試 ( 概念車)"));
    b.Panel->set_AchieveStyle(uwf::AsInterFaceCard);
    b.Node(QStringLiteral("Start1"), uwf::wfStart);
    b.Variable(QStringLiteral("ErrCode"));
    b.Panel->Repaint();
    b.Panel->RefreshSnapshot();
    TwfPanelEditForm dialog(b.Panel);
    dialog.Image1->getPicture()->Assign(b.Panel->SnapshotImage()->getPicture());
    dialog.Show();
    CheckEveryTab(&dialog, dialog.PageControl1, QStringLiteral("panel_editor"));
}

TEST(DialogLayout, FlowObjectEditor) {
    Board b;
    auto* node = b.Node(QStringLiteral("Decide"), uwf::wfDecision);
    node->get_Descrip()->setText(QStringLiteral("判斷是否\t繼續"));
    b.Node(QStringLiteral("Next1"));
    b.Variable(QStringLiteral("Flag"));
    b.Operation(QStringLiteral("Check"));
    TWorkFlowOBJEdForm dialog(node);
    dialog.Show();
    CheckEveryTab(&dialog, dialog.PageControl1, QStringLiteral("flow_object_editor"));
    dialog.PageControl1->setActivePage(dialog.TabSheet1);
    dialog.PageControl2->setActivePage(dialog.TabSheet4);
    QApplication::processEvents();
    EXPECT_EQ(LayoutFaults(&dialog), QStringList());
    Shoot(&dialog, QStringLiteral("flow_object_editor_pdl"));
}

TEST(DialogLayout, VariableEditor) {
    Board b;
    TVariable* v = b.Variable(QStringLiteral("Variable1"));
    v->set_Desc(QStringLiteral("駕駛人性別"));
    v->set_Value(QStringLiteral("男"));
    TwfVarEdForm dialog(v);
    dialog.Show();
    QApplication::processEvents();
    EXPECT_EQ(LayoutFaults(&dialog), QStringList());
    Shoot(&dialog, QStringLiteral("variable_editor"));
}

namespace {

// The colour most of Image's pixels inside R have.
QColor MostFrequentColour(const QImage& Image, const QRect& R) {
    std::map<QRgb, int> counts;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x) ++counts[Image.pixel(x, y) & 0xFFFFFF];
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& A, const auto& B) { return A.second < B.second; });
    return QColor(best->first);
}

}  // namespace

// The dialogs' border is fixed: the window tells the window manager its one
// size. Their drop-down lists stored as silver are painted silver.
TEST(DialogLayout, DialogsHaveOneSizeAndSilverListsAreSilver) {
    Board b;
    auto* node = b.Node(QStringLiteral("Decide"), uwf::wfDecision);
    TVariable* v = b.Variable(QStringLiteral("Variable1"));
    std::vector<std::unique_ptr<TForm>> dialogs;
    dialogs.push_back(std::make_unique<TwfPanelEditForm>(b.Panel));
    dialogs.push_back(std::make_unique<TWorkFlowOBJEdForm>(node));
    dialogs.push_back(std::make_unique<TwfVarEdForm>(v));
    for (auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->ClassName());
        dialog->Show();
        QApplication::processEvents();
        QWidget* w = dialog->Handle();
        EXPECT_EQ(w->size(), QSize(dialog->getWidth(), dialog->getHeight()));
        EXPECT_EQ(w->minimumSize(), w->size());
        EXPECT_EQ(w->maximumSize(), w->size());
        int silverLists = 0;
        for (TComponent* c : dialog->ComponentList()) {
            auto* combo = qobject_cast<TComboBox*>(c);
            if (!combo || combo->getColor() != clSilver) continue;
            ++silverLists;
            const QImage face = combo->Handle()->grab().toImage();
            // The face left of the arrow, inside the frame.
            const QColor colour = MostFrequentColour(face, QRect(3, 3, face.width() - 30, face.height() - 6));
            EXPECT_NEAR(colour.red(), 192, 12) << combo->getName().toStdString();
            EXPECT_NEAR(colour.green(), 192, 12) << combo->getName().toStdString();
            EXPECT_NEAR(colour.blue(), 192, 12) << combo->getName().toStdString();
        }
        if (dialog->IsExactly<TWorkFlowOBJEdForm>() || dialog->IsExactly<TwfVarEdForm>()) {
            EXPECT_GT(silverLists, 0);
        }
    }
    dialogs.clear();
}

TEST(DialogLayout, FieldsEditor) {
    EnsureRegistered();
    TfFdEditor dialog;
    for (const char* name : {"Code", "車種", "Price"})
        dialog.AddFieldRow({QString::fromUtf8(name), "VARCHAR", 10, false, true});
    dialog.Show();
    QApplication::processEvents();
    EXPECT_EQ(LayoutFaults(&dialog), QStringList());
    // The splitter lies between the browser and the rest.
    EXPECT_EQ(dialog.Splitter1->getLeft(), dialog.GroupBox1->getWidth());
    EXPECT_EQ(dialog.Panel1->getLeft(), dialog.Splitter1->getLeft() + dialog.Splitter1->getWidth());
    Shoot(&dialog, QStringLiteral("fields_editor"));
}

// The stored forms come from the library's resources; a unit without one is a
// clear error naming the missing form, not an empty dialog.
TEST(DialogForms, EachDialogReadsItsOwnFormAndAMissingOneIsAnError) {
    const std::pair<const char*, const char*> units[] = {{"UwfOBJEd", "object WorkFlowOBJEdForm: TWorkFlowOBJEdForm\n"},
                                                         {"UwPanelEd", "object wfPanelEditForm: TwfPanelEditForm\n"},
                                                         {"UwfVarEd", "object wfVarEdForm: TwfVarEdForm\n"},
                                                         {"UStdFdEditor", "object fFdEditor: TfFdEditor\n"}};
    for (const auto& [unit, head] : units)
        EXPECT_TRUE(uwfed::DialogFormText(unit).startsWith(QLatin1String(head))) << unit;
    try {
        uwfed::DialogFormText("NoSuchUnit");
        ADD_FAILURE() << "no error";
    } catch (const fw::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(":/editors/forms/NoSuchUnit.dfm")))
            << e.Message().toStdString();
    }
}
