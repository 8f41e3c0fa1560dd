// The data navigator over real data files: its layout and stream defaults, the
// buttons' enabled flags in every dataset state, each button's engine call
// between its two events, Delete's confirmation, captions against tokens, the
// fixed height, moving between data sources, clicks without a data source, the
// data source or dataset going away under it, and a stored form round trip.

#include <QMetaProperty>
#include <QPointer>
#include <QStringList>
#include <array>

#include "datacontrols/TarvelDBNavigator.h"
#include "framework/app/Dialogs.h"
#include "framework/core/ClassRegistry.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"
#include "tests/datacontrols/DataControlsFixture.h"

namespace {

using dctest::DataControlsTest;
using Nav = TTarvelDBNavigator;
using Flags = std::array<bool, Nav::ButtonCount>;

constexpr bool X = true;
constexpr bool o = false;

// The flags as text ("1011..."), so a failure shows the whole row.
QString Row(const Flags& F) {
    QString s;
    for (bool b : F) s += b ? u'1' : u'0';
    return s;
}

class NavigatorTest : public DataControlsTest {
protected:
    Nav* AddNavigator(TTarvelDataSource* Source, const QString& Name = "Nav1") {
        auto* n = new Nav(form.get());
        n->setName(Name);
        n->SetParent(form.get());
        n->setDataSource(Source);
        n->OnBeforeNavBtnClick.Code = [this](TObject* Sender, QString Token) {
            Log << "before " + Token + " " + Current() + (Sender ? "" : " (no sender)");
        };
        n->OnAfterNavBtnClick.Code = [this](TObject*, QString Token) { Log << "after " + Token + " " + Current(); };
        return n;
    }
    // The engine's state and current key, as the events see them.
    QString Current() {
        const QString state = Engine().GetState();
        if (state != "Browse") return state;
        return Engine().GetFieldValue("ID").toString();
    }
    QStringList Ids() {
        QStringList ids;
        auto engine = rs::CreateFileDataSet();
        engine->PutAccessFile(file.toStdString());
        engine->Open();
        if (!engine->IsActive()) return {"cannot open"};
        for (engine->First(); engine->GetRecordCount() > 0;) {
            ids << QString::fromStdString(engine->GetFieldValue("ID").AsString());
            if (engine->IsLastRecord()) break;
            engine->Next();
        }
        return ids;
    }
    QStringList Log;
};

TEST_F(NavigatorTest, ConstructionSetsTheLayoutAndTheStreamDefaults) {
    Nav n(nullptr);
    EXPECT_EQ(n.getCaption(), " ");
    EXPECT_EQ(n.getColor(), 11859442);
    EXPECT_EQ(n.getWidth(), 630);
    EXPECT_EQ(n.getHeight(), 31);
    EXPECT_EQ(n.getBevelInner(), bvLowered);
    EXPECT_EQ(n.getBevelOuter(), bvRaised);
    EXPECT_TRUE(n.getConfirmDelete());

    const QStringList captions{"First", "Prior", "Next", "Last", "Insert", "Edit", "Delete", "Query", "Post", "Cancel"};
    const QStringList tokens{"First", "Prior", "Next", "Last", "Add", "Edit", "Delete", "Query", "Post", "Cancel"};
    const int lefts[] = {2, 63, 123, 183, 266, 326, 386, 446, 506, 566};
    for (int i = 0; i < Nav::ButtonCount; ++i) {
        TNavBtn* b = n.Button(static_cast<Nav::TNavButton>(i));
        SCOPED_TRACE(captions[i].toStdString());
        EXPECT_EQ(b->Parent(), &n);
        EXPECT_EQ(b->getOwner(), nullptr);  // a part of the navigator, not of the form
        EXPECT_EQ(b->getCaption(), captions[i]);
        EXPECT_EQ(Nav::Token(static_cast<Nav::TNavButton>(i)), tokens[i]);
        EXPECT_EQ((QList<int>{b->getLeft(), b->getTop(), b->getWidth(), b->getHeight()}),
                  (QList<int>{lefts[i], 2, 60, 28}));
        EXPECT_EQ(b->getNumGlyphs(), 2);
        EXPECT_TRUE(b->getGlyph()->Empty());  // no built-in pictures
        EXPECT_TRUE(b->getEnabled());         // until the first refresh
    }

    // The navigator's own properties follow the panel's, in stored order.
    const QMetaObject* mo = n.metaObject();
    QStringList own;
    for (int i = mo->superClass()->propertyCount(); i < mo->propertyCount(); ++i) own << mo->property(i).name();
    EXPECT_EQ(own.join(' '),
              "ConfirmDelete DataSource BtnFirstPic BtnPriorPic BtnNextPic BtnLastPic BtnAddPic "
              "BtnEditPic BtnDeletePic BtnQueryPic BtnSavePic BtnCancelPic BtnFirstCaption "
              "BtnPriorCaption BtnNextCaption BtnLastCaption BtnAddCaption BtnEditCaption "
              "BtnDeleteCaption BtnQueryCaption BtnSaveCaption BtnCancelCaption "
              "OnBeforeNavBtnClick OnAfterNavBtnClick");

    // What the constructor sets is not written: a fresh navigator stores its bounds only.
    form->setName("Form1");
    auto* stored = new Nav(form.get());
    stored->setName("Nav2");
    stored->SetParent(form.get());
    const QString text = fw::WriteForm(form.get());
    const qsizetype at = text.indexOf("object Nav2: TTarvelDBNavigator");
    ASSERT_GE(at, 0) << text.toStdString();
    const QString block = text.mid(at, text.indexOf("end", at) - at);
    QStringList names;
    for (const QString& line : block.split('\n').mid(1)) names << line.trimmed().section(" = ", 0, 0);
    for (const QString& name : names)
        EXPECT_FALSE(QStringList({"Caption", "Color", "BevelInner", "BevelOuter", "ConfirmDelete"}).contains(name) ||
                     name.startsWith("Btn"))
            << name.toStdString() << "\n"
            << block.toStdString();
    EXPECT_FALSE(text.contains("TNavBtn")) << text.toStdString();
    EXPECT_TRUE(block.contains("Height = 31")) << block.toStdString();
}

// The enable table, state by state, over files of three records and of one.
TEST_F(NavigatorTest, TheDataSourceSetsTheButtonsInEveryState) {
    Nav* nav = AddNavigator(source);
    struct Case {
        const char* What;
        std::function<void()> Arrange;
        Flags Expected;  // First Prior Next Last Add Edit Delete Query Save Cancel
    };
    const std::vector<Case> cases = {
        {"browse, first record", [&] { Engine().First(); }, {o, X, X, X, X, X, X, X, o, o}},
        {"browse, middle record", [&] { Engine().Next(); }, {X, X, X, X, X, X, X, X, o, o}},
        {"browse, last record", [&] { Engine().Last(); }, {X, X, X, o, X, X, X, X, o, o}},
        {"insert", [&] { Engine().Append(); }, {o, o, o, o, o, o, o, o, X, X}},
        {"browse again after cancel", [&] { Engine().Cancel(), Engine().First(); }, {o, X, X, X, X, X, X, X, o, o}},
        {"edit", [&] { Engine().Next(), Engine().Edit(); }, {o, o, o, o, o, o, o, o, X, X}},
        {"closed", [&] { Engine().Cancel(), dataSet->setActive(false); }, {o, o, o, o, o, o, o, o, o, o}},
        {"read-only, first record",
         [&] { dataSet->setDataReadOnly(true), dataSet->setActive(true); },
         {X, X, X, X, o, o, o, X, o, o}},
        {"read-only, last record", [&] { Engine().Last(); }, {X, X, X, X, o, o, o, X, o, o}},
    };
    for (const Case& c : cases) {
        // Every change of state or record reaches the navigator through the engine's callbacks.
        nav->SetButtonsEnabled({X, o, X, o, X, o, X, o, X, o});
        c.Arrange();
        EXPECT_EQ(Row(nav->ButtonsEnabled()), Row(c.Expected)) << c.What;
    }

    // One record is both first and last: only First goes off.
    dataSet->setActive(false);
    testsupport::MakeDataFile(dir.filePath("One.XDB"), {{"ID", 10, true, true}, {"Name", 30}}, {{"7", "Solo"}});
    dataSet->setDataReadOnly(false);
    dataSet->setAccessFile(dir.filePath("One.XDB"));
    dataSet->setActive(true);
    EXPECT_EQ(Row(nav->ButtonsEnabled()), Row({o, X, X, X, X, X, X, X, o, o}));
}

TEST_F(NavigatorTest, EachButtonCallsTheEngineBetweenItsTwoEvents) {
    TTarvelDBEdit* name = AddEdit("EdName", "Name");
    Nav* nav = AddNavigator(source);
    // Each after-event sees the controls already refreshed; both events get the button pressed.
    TObject* pressed = nullptr;
    nav->OnBeforeNavBtnClick.Code = [&](TObject* Sender, QString Token) {
        Log << "before " + Token + " " + Current();
        EXPECT_EQ(Sender, pressed);
    };
    nav->OnAfterNavBtnClick.Code = [&](TObject* Sender, QString Token) {
        Log << "after " + Token + " " + Current() + " " + name->getText();
        EXPECT_EQ(Sender, pressed);
    };
    struct Step {
        Nav::TNavButton Button;
        QString Before, After;
        std::function<void()> Between = {};
    };
    const std::vector<Step> steps = {
        {Nav::nbNext, "before Next 1", "after Next 2 Bob"},
        {Nav::nbLast, "before Last 2", "after Last 3 Cy"},
        {Nav::nbPrior, "before Prior 3", "after Prior 2 Bob"},
        {Nav::nbFirst, "before First 2", "after First 1 Ann"},
        {Nav::nbEdit, "before Edit 1", "after Edit Edit Ann", [&] { name->setText("Anna"); }},
        {Nav::nbSave, "before Post Edit", "after Post 1 Anna"},
        {Nav::nbAdd, "before Add 1", "after Add Insert "},
        {Nav::nbCancel, "before Cancel Insert", "after Cancel 1 Anna"},
    };
    for (const Step& s : steps) {
        Log.clear();
        pressed = nav->Button(s.Button);
        nav->Button(s.Button)->Click();
        EXPECT_EQ(Log, (QStringList{s.Before, s.After}));
        if (s.Between) s.Between();
    }
    EXPECT_EQ(Engine().GetFieldValue("Name").toString(), "Anna");
    EXPECT_EQ(Ids(), (QStringList{"1", "2", "3"}));  // the cancelled insert left nothing

    // An insert posted from the navigator takes the edits' texts.
    TTarvelDBEdit* id = AddEdit("EdId", "ID");
    pressed = nav->Button(Nav::nbAdd);
    nav->Button(Nav::nbAdd)->Click();
    id->setText("4");
    name->setText("Dee");
    pressed = nav->Button(Nav::nbSave);
    nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(Ids(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(name->getText(), "Dee");
}

TEST_F(NavigatorTest, DeleteAsksAndDeletesOnlyOnYes) {
    Nav* nav = AddNavigator(source);
    Engine().MoveTo(2);
    fw::ScriptedDialogs dialogs;
    dialogs->Answer(mrNo).Answer(mrYes);

    nav->Button(Nav::nbDelete)->Click();  // No: both events, nothing deleted
    EXPECT_EQ(Log, (QStringList{"before Delete 2", "after Delete 2"}));
    EXPECT_EQ(Ids(), (QStringList{"1", "2", "3"}));

    Log.clear();
    nav->Button(Nav::nbDelete)->Click();  // Yes
    EXPECT_EQ(Log.size(), 2);
    EXPECT_EQ(Log.value(0), "before Delete 2");
    EXPECT_EQ(Ids(), (QStringList{"1", "3"}));

    ASSERT_EQ(dialogs->Asks().size(), 2u);
    for (const fw::DialogAsk& ask : dialogs->Asks()) {
        EXPECT_EQ(ask.Kind, "MessageDlg");
        EXPECT_EQ(ask.Text, "確定要刪除資料??");
    }

    // Without the confirmation the button deletes at once and asks nothing.
    nav->setConfirmDelete(false);
    Engine().First();
    nav->Button(Nav::nbDelete)->Click();
    EXPECT_EQ(Ids(), (QStringList{"3"}));
    EXPECT_EQ(dialogs->Asks().size(), 2u);
}

TEST_F(NavigatorTest, QueryFiresItsEventsAndChangesNothingElse) {
    Nav* nav = AddNavigator(source);
    Engine().MoveTo(2);
    fw::ScriptedDialogs dialogs;  // an ask would fail: none is scripted
    source->RefreshNavigators();
    const Flags flags = nav->ButtonsEnabled();
    nav->Button(Nav::nbQuery)->Click();
    EXPECT_EQ(Log, (QStringList{"before Query 2", "after Query 2"}));
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(Engine().GetRecNo(), 2);
    EXPECT_EQ(Row(nav->ButtonsEnabled()), Row(flags));
    EXPECT_TRUE(dialogs->Asks().empty());
}

TEST_F(NavigatorTest, CaptionsChangeTheButtonsButNotTheTokens) {
    Nav* nav = AddNavigator(source);
    nav->setBtnAddCaption("新增");
    nav->setBtnSaveCaption("存檔");
    EXPECT_EQ(nav->Button(Nav::nbAdd)->getCaption(), "新增");
    EXPECT_EQ(nav->getBtnAddCaption(), "新增");
    TTarvelDBEdit* id = AddEdit("EdId", "ID");
    nav->Button(Nav::nbAdd)->Click();
    id->setText("9");
    nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(Log, (QStringList{"before Add 1", "after Add Insert", "before Post Insert", "after Post 9"}));
    EXPECT_EQ(Ids(), (QStringList{"1", "2", "3", "9"}));
}

TEST_F(NavigatorTest, TheHeightStaysThirtyOneWhateverTheResize) {
    Nav* nav = AddNavigator(source);
    int resizes = 0;
    nav->OnResize.Code = [&](TObject*) { ++resizes; };
    nav->setHeight(80);
    EXPECT_EQ(nav->getHeight(), 31);
    nav->SetBounds(5, 6, 400, 3);
    EXPECT_EQ((QList<int>{nav->getLeft(), nav->getTop(), nav->getWidth(), nav->getHeight()}),
              (QList<int>{5, 6, 400, 31}));
    EXPECT_EQ(nav->Button(Nav::nbCancel)->getLeft(), 566);  // the buttons keep their places
    EXPECT_GE(resizes, 2);

    // A stored height is put right once the form is read.
    const QString text = QStringLiteral(
        "object Form1: TForm\n  object Nav1: TTarvelDBNavigator\n"
        "    Left = 3\n    Top = 4\n    Width = 700\n    Height = 60\n  end\nend\n");
    std::unique_ptr<TComponent> read(fw::ReadComponent(text));
    auto* readNav = qobject_cast<Nav*>(read->FindComponent("Nav1"));
    ASSERT_NE(readNav, nullptr);
    EXPECT_EQ(readNav->getWidth(), 700);
    EXPECT_EQ(readNav->getHeight(), 31);
}

TEST_F(NavigatorTest, MovingToAnotherDataSourceRefreshesFromTheOldOneFirst) {
    Nav* nav = AddNavigator(source);
    Engine().Edit();
    EXPECT_EQ(Row(nav->ButtonsEnabled()), Row({o, o, o, o, o, o, o, o, X, X}));

    // The new source has no dataset, so what shows is the old source's last word.
    auto* empty = new TTarvelDataSource(form.get());
    empty->setName("DataSource2");
    nav->SetButtonsEnabled({X, X, X, X, X, X, X, X, X, X});
    nav->setDataSource(empty);
    EXPECT_EQ(Row(nav->ButtonsEnabled()), Row({o, o, o, o, o, o, o, o, X, X}));
    EXPECT_EQ(source->ControlCount(), 0);
    ASSERT_EQ(empty->ControlCount(), 1);
    EXPECT_EQ(empty->ControlName(0), "Nav1");

    // The old source's dataset no longer reaches the navigator ...
    Engine().Cancel();
    EXPECT_EQ(Row(nav->ButtonsEnabled()), Row({o, o, o, o, o, o, o, o, X, X}));
    // ... and a click without a dataset does nothing at all.
    nav->Button(Nav::nbCancel)->Click();
    EXPECT_TRUE(Log.isEmpty());

    // A source over a closed dataset: refreshed from the new one after joining it.
    auto* closedSet = new TTarvelDataSet(form.get());
    closedSet->setName("DataSet2");
    auto* closedSource = new TTarvelDataSource(form.get());
    closedSource->setName("DataSource3");
    closedSource->setDataSet(closedSet);
    nav->setDataSource(closedSource);
    EXPECT_EQ(Row(nav->ButtonsEnabled()), Row({o, o, o, o, o, o, o, o, o, o}));

    nav->setDataSource(source);
    EXPECT_EQ(Row(nav->ButtonsEnabled()), Row({o, X, X, X, X, X, X, X, o, o}));
    EXPECT_EQ(closedSource->ControlCount(), 0);
}

TEST_F(NavigatorTest, ClicksWithoutADataSourceOrDatasetDoNothing) {
    Nav* nav = AddNavigator(nullptr);
    fw::ScriptedDialogs dialogs;
    for (int i = 0; i < Nav::ButtonCount; ++i) nav->Button(static_cast<Nav::TNavButton>(i))->Click();
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_TRUE(dialogs->Asks().empty());
    EXPECT_EQ(Ids(), (QStringList{"1", "2", "3"}));
}

TEST_F(NavigatorTest, TheDatasetOrDataSourceGoingAwayLeavesTheNavigatorSafe) {
    Nav* nav = AddNavigator(source);
    TTarvelDBEdit* name = AddEdit("EdName", "Name");
    nav->Button(Nav::nbNext)->Click();
    EXPECT_EQ(name->getText(), "Bob");

    delete dataSet;  // the data source forgets it; the navigator's clicks find no dataset
    dataSet = nullptr;
    Log.clear();
    for (int i = 0; i < Nav::ButtonCount; ++i) nav->Button(static_cast<Nav::TNavButton>(i))->Click();
    source->RefreshNavigators();
    EXPECT_TRUE(Log.isEmpty());

    delete source;
    source = nullptr;
    EXPECT_EQ(nav->getDataSource(), nullptr);
    nav->Button(Nav::nbFirst)->Click();
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(NavigatorTest, AHandlerMayDestroyTheNavigatorOrItsDataSource) {
    QPointer<Nav> nav = AddNavigator(source);
    // A navigator destroyed in its own before-event: nothing more happens.
    nav->OnBeforeNavBtnClick.Code = [&](TObject*, QString) { delete nav.data(); };
    nav->Button(Nav::nbNext)->Click();
    EXPECT_TRUE(nav.isNull());
    EXPECT_EQ(Engine().GetRecNo(), 1);
    EXPECT_EQ(source->ControlCount(), 0);

    Nav* second = AddNavigator(source, "Nav2");
    second->OnBeforeNavBtnClick.Code = [&](TObject*, QString) {
        delete source;
        source = nullptr;
    };
    second->Button(Nav::nbLast)->Click();
    EXPECT_EQ(second->getDataSource(), nullptr);
    // The after-event still fires; the move is not made without a data source.
    EXPECT_EQ(Log, QStringList{"after Last 1"});
}

TEST_F(NavigatorTest, AnEngineErrorSkipsTheAfterEventAndLosesNothing) {
    TTarvelDBEdit* id = AddEdit("EdId", "ID");
    Nav* nav = AddNavigator(source);
    nav->Button(Nav::nbAdd)->Click();
    id->setText("2");  // a key that is taken
    Log.clear();
    EXPECT_THROW(nav->PressButton(Nav::nbSave), fw::Exception);
    EXPECT_EQ(Log, QStringList{"before Post Insert"});
    EXPECT_EQ(Ids(), (QStringList{"1", "2", "3"}));
}

// A navigator of a derived class is not a navigator to the data source.
class TMyNavigator : public TTarvelDBNavigator {
    Q_OBJECT
public:
    using TTarvelDBNavigator::TTarvelDBNavigator;
};

TEST_F(NavigatorTest, ADerivedNavigatorIsNotRefreshed) {
    TMyNavigator mine(form.get());
    mine.setDataSource(source);
    Engine().Edit();
    EXPECT_EQ(Row(mine.ButtonsEnabled()), Row({X, X, X, X, X, X, X, X, X, X}));
    mine.setDataSource(nullptr);
}

// A form class with handlers for the navigator's events.
class TNavForm : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
    Q_INVOKABLE FW_EVENT_HANDLER void NavBefore(TObject*, QString BtnName) { Log << "before " + BtnName; }
    Q_INVOKABLE FW_EVENT_HANDLER void NavAfter(TObject*, QString BtnName) { Log << "after " + BtnName; }
    QStringList Log;
};

TEST_F(NavigatorTest, AStoredFormRoundTrips) {
    fw::RegisterClass<TNavForm>();
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    TPicture pic;
    pic.SetImage(picture);
    const QString text =
        QStringLiteral(
            "object NavForm: TNavForm\n"
            "  object DataSet1: TTarvelDataSet\n    Active = True\n    AccessFile = '%1'\n  end\n"
            "  object DataSource1: TTarvelDataSource\n    DataSet = DataSet1\n  end\n"
            "  object EdName: TTarvelDBEdit\n    DataSource = DataSource1\n    DataField = 'Name'\n  end\n"
            "  object LbCity: TTarvelDBText\n    DataSource = DataSource1\n    DataField = 'City'\n  end\n"
            "  object Nav1: TTarvelDBNavigator\n    Left = 8\n    Top = 200\n    Width = 630\n"
            "    Height = 31\n    ConfirmDelete = False\n    DataSource = DataSource1\n"
            "    BtnNextPic.Data = {%2}\n    BtnAddCaption = '新增'\n"
            "    OnBeforeNavBtnClick = NavBefore\n    OnAfterNavBtnClick = NavAfter\n  end\n"
            "end\n")
            .arg(file, QString::fromLatin1(pic.getData().toHex().toUpper()));
    std::unique_ptr<TComponent> read(fw::ReadComponent(text));
    auto* f = qobject_cast<TNavForm*>(read.get());
    ASSERT_NE(f, nullptr);
    auto* nav = qobject_cast<Nav*>(f->FindComponent("Nav1"));
    auto* edit = qobject_cast<TTarvelDBEdit*>(f->FindComponent("EdName"));
    auto* label = qobject_cast<TTarvelDBText*>(f->FindComponent("LbCity"));
    auto* src = qobject_cast<TTarvelDataSource*>(f->FindComponent("DataSource1"));
    ASSERT_TRUE(nav && edit && label && src);
    EXPECT_EQ(f->ComponentCount(), 5);  // the buttons are not the form's components
    EXPECT_FALSE(nav->getConfirmDelete());
    EXPECT_EQ(nav->getBtnAddCaption(), "新增");
    EXPECT_EQ(nav->getBtnNextPic()->Image().size(), QSize(8, 4));
    // Opened before the navigator joined: the navigator shows the first record's buttons.
    EXPECT_EQ(Row(nav->ButtonsEnabled()), Row({o, X, X, X, X, X, X, X, o, o}));

    const QString written = fw::WriteForm(f);
    for (const char* line : {"ConfirmDelete = False", "DataSource = DataSource1", "BtnAddCaption = '新增'",
                             "OnBeforeNavBtnClick = NavBefore", "OnAfterNavBtnClick = NavAfter", "BtnNextPic.Data = {"})
        EXPECT_TRUE(written.contains(QString::fromUtf8(line))) << line << "\n" << written.toStdString();
    EXPECT_FALSE(written.contains("BtnFirstCaption")) << written.toStdString();
    EXPECT_FALSE(written.contains("TNavBtn")) << written.toStdString();

    std::unique_ptr<TComponent> again(fw::ReadComponent(written));
    EXPECT_EQ(fw::WriteForm(again.get()), written);

    // The events are bound to the form's handlers; the click moves every bound control.
    nav->Button(Nav::nbNext)->Click();
    EXPECT_EQ(f->Log, (QStringList{"before Next", "after Next"}));
    EXPECT_EQ(edit->getText(), "Bob");
    EXPECT_EQ(label->getCaption(), "Rome");
}

}  // namespace

#include "test_navigator.moc"
