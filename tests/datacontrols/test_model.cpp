// A model-based randomized test of a data form as a user drives it: a dataset,
// a data source, a navigator, a grid (its City column a pick list), two bound
// edits and a bound label, over a data file and over a server table. Each run
// sends a few thousand random keys and clicks (typing into cells, edits and the
// pick list, Enter, Up, Down, Home, clicks on rows and cells, every navigator
// button, a choice from the pick list, Yes or No to every question) and now and
// then another engine's save of a random record; over the server, connection
// losses and outages are injected from a second connection.
//
// A plain model holds the records the file must hold and what the user typed
// and has not posted. After every step: the file holds exactly the model's
// records, the edits, the label and the grid's focus row show the record the
// dataset is on, and a move the user aimed at a record ended on that record.
// A failing run prints its seed and the shortest step list found that still
// fails.

#include <libpq-fe.h>
#include <sqlite3.h>

#include <unistd.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "datacontrols/TarvelDBNavigator.h"
#include "framework/app/Dialogs.h"
#include "framework/controls/WidgetHost_p.h"
#include "tests/datacontrols/GridFixture.h"

namespace {

using Nav = TTarvelDBNavigator;
const QStringList kFields = {"ID", "Name", "City", "Phone"};
const QStringList kCities = {"Oslo", "Rome", "Lima", "Kyiv", "Bern"};

// ---------------------------------------------------------------- steps

enum class Act {
    Type,   // a character to the focused widget
    Enter,  // Return to the focused widget
    Up,     // arrow keys and Home to the focused widget
    Down,
    Home,
    ClickCell,  // a click on a grid cell
    ClickEdit,  // a click on a bound edit (Name or City)
    Button,     // a navigator button
    Pick,       // a choice from the open pick list
    OtherSave,  // another engine saves a random record
    Lose,       // server: the connection is cut (the next call connects again)
    Outage,     // server: the connection is cut and cannot be made again ...
    Back,       // ... until the server takes connections again
};
const char* const kActNames[] = {"Type",   "Enter", "Up",        "Down", "Home",   "ClickCell", "ClickEdit",
                                 "Button", "Pick",  "OtherSave", "Lose", "Outage", "Back"};

struct Step {
    Act What = Act::Type;
    int A = 0;  // column, edit, button, item, record
    int B = 0;  // row
    char Ch = 'a';
    bool Yes = true;  // the answer to a question the step asks
    int Index = 0;    // its place in the run's list, from 1
};

std::string Describe(const Step& S) {
    std::ostringstream o;
    o << "#" << S.Index << " " << kActNames[static_cast<int>(S.What)];
    switch (S.What) {
    case Act::Type: o << " '" << S.Ch << "'"; break;
    case Act::ClickCell: o << " col " << S.A << " row " << S.B; break;
    case Act::ClickEdit: o << (S.A % 2 == 0 ? " Name" : " City"); break;
    case Act::Button: o << " " << Nav::Token(static_cast<Nav::TNavButton>(S.A)).toStdString(); break;
    case Act::Pick: o << " item " << S.A; break;
    case Act::OtherSave: o << " record " << S.A; break;
    default: break;
    }
    o << (S.Yes ? " [Yes]" : " [No]");
    return o.str();
}

std::vector<Step> MakeSteps(unsigned Seed, int Count, bool Server) {
    std::mt19937 rng(Seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Weights: typing and Enter often, so that rows are edited to their end.
    const std::vector<std::pair<Act, int>> weights = {
        {Act::Type, 22},
        {Act::Enter, 16},
        {Act::Up, 5},
        {Act::Down, 5},
        {Act::Home, 2},
        {Act::ClickCell, 14},
        {Act::ClickEdit, 5},
        {Act::Button, 20},
        {Act::Pick, 4},
        {Act::OtherSave, 3},
        {Act::Lose, Server ? 3 : 0},
        {Act::Outage, Server ? 1 : 0},
        {Act::Back, Server ? 3 : 0},
    };
    int total = 0;
    for (const auto& w : weights) total += w.second;
    std::vector<Step> steps;
    for (int i = 0; i < Count; ++i) {
        int r = pick(total);
        Step s;
        for (const auto& w : weights) {
            if (r < w.second) {
                s.What = w.first;
                break;
            }
            r -= w.second;
        }
        s.A = pick(10);
        s.B = pick(10);
        s.Ch = "abcxyz 0123"[pick(11)];
        s.Yes = pick(3) != 0;
        s.Index = i + 1;
        steps.push_back(s);
    }
    return steps;
}

// The platform without a screen that the tests run on cannot raise the pick
// list's popup or grab the keyboard for it, and says so each time.
QtMessageHandler gLoudHandler = nullptr;
void QuietAboutPopups(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (gLoudHandler) gLoudHandler(Type, Context, Message);
}

// ---------------------------------------------------------------- the server

QString SocketDir() { return qEnvironmentVariable("RS_PG_SOCKET_DIR"); }

std::string AdminSql(const std::string& Sql) {
    PGconn* c = PQconnectdb(("host=" + SocketDir().toStdString() + " dbname=rstest user=rs").c_str());
    std::string out;
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c, Sql.c_str());
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_TUPLES_OK && PQntuples(r) > 0)
            out = PQgetvalue(r, 0, 0);
        else if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
            out = std::string("error: ") + PQresultErrorMessage(r);
        PQclear(r);
    } else {
        out = std::string("error: ") + PQerrorMessage(c);
    }
    PQfinish(c);
    return out;
}

using Rec = std::map<QString, QString>;  // field -> value
using Records = std::map<QString, Rec>;  // key -> record

// ---------------------------------------------------------------- the board

// One run: a fresh data file (or server table) with the form on it.
class Board {
public:
    Board(bool Server, const QString& Dir, int Run) : FServer(Server) {
        const int records = 14;
        for (const auto& row : gridtest::People(records)) {
            Rec r;
            for (int f = 0; f < 4; ++f) r[kFields[f]] = QString::fromStdString(row[f]);
            FModel[r["ID"]] = r;
        }
        if (Server) {
            const std::string tag =
                std::to_string(::getpid()) + "_" + std::to_string(Run) + "_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
            FRole = "dcmodel_" + tag;
            FTable = "dcmodel_" + tag;
            const std::string made = AdminSql("CREATE ROLE " + FRole + " LOGIN SUPERUSER");
            if (!made.empty()) throw std::runtime_error("cannot make the test role: " + made);
            const QString base = QStringLiteral("postgresql:///rstest?host=%1&table=%2")
                                     .arg(SocketDir(), QString::fromStdString(FTable));
            FName = base + "&user=" + QString::fromStdString(FRole);
            FOtherName = base + "&user=rs";
            // The table, with the records, made by the other user.
            auto maker = rs::CreateFileDataSet();
            for (const auto& f : gridtest::PeopleFields())
                maker->AddField(f.Name, f.Size, f.Key, !f.NotNull, false, nullptr, "", "", "");
            maker->PutAccessFile(FOtherName.toStdString());
            maker->Open();
            if (!maker->IsActive()) throw std::runtime_error("cannot make the table: " + maker->GetLastError());
            for (const auto& row : gridtest::People(records)) {
                maker->Append();
                for (int f = 0; f < 4; ++f) maker->SetFieldValue(kFields[f].toStdString(), row[f]);
                maker->Post();
            }
        } else {
            FName = Dir + QStringLiteral("/Model%1.XDB").arg(Run);
            FOtherName = FName;
            testsupport::MakeDataFile(FName, gridtest::PeopleFields(), gridtest::People(records));
        }
        form = std::make_unique<TForm>(nullptr);
        form->setName("Form1");
        form->SetBounds(0, 0, 760, 420);
        dataSet = new TTarvelDataSet(form.get());
        dataSet->setName("DataSet1");
        dataSet->setAccessUser("Clerk");
        dataSet->setAccessFile(FName);
        dataSet->setActive(true);
        if (!dataSet->getActive()) throw std::runtime_error("cannot open " + FName.toStdString());
        source = new TTarvelDataSource(form.get());
        source->setName("DataSource1");
        source->setDataSet(dataSet);
        nav = new Nav(form.get());
        nav->setName("Nav1");
        nav->SetParent(form.get());
        nav->setDataSource(source);
        // Query: the host asks for a key and walks to it, as the demonstration does.
        nav->OnBeforeNavBtnClick.Code = [this](TObject*, const QString& Token) {
            if (Token != QLatin1String("Query")) return;
            QString key;
            if (!fw::InputQuery("Query", "ID", key)) return;
            brindle::IFileDataSet* e = dataSet->Engine();
            if (e->GetState() != QLatin1String("Browse")) return;
            e->First();
            while (tarvel::VarToStr(e->GetFieldValue("ID")) != key && !e->IsLastRecord()) e->Next();
        };
        label = AddControl<TTarvelDBText>("LbID", "ID", 8, 40);
        edName = AddControl<TTarvelDBEdit>("EdName", "Name", 100, 40);
        edCity = AddControl<TTarvelDBEdit>("EdCity", "City", 260, 40);
        grid = new TTarvelDBGrid(form.get());
        grid->setName("Grid1");
        grid->SetParent(form.get());
        grid->SetBounds(0, 70, 740, 340);
        grid->setDataSource(source);
        auto* city = static_cast<TColumnItem*>(grid->getColumns()->Items(2));
        city->setEditStyle(CES_PickList);
        for (const QString& c : kCities) city->getPickList()->Add(c);
        city->CellComboBoxSelected.Code = [this](TColumnItem*, TGridCell*) { ++FChoices; };
        // Errors that escape the controls' event handlers, as the application shows them.
        fw::SetUnhandledExceptionHandler([this](const std::exception& e) {
            ++FErrors;
            FLastError = e.what();
        });
        form->Show();
        form->Handle()->activateWindow();
        QApplication::setActiveWindow(form->Handle());
        other = brindle::CoFileDataSet::Create();
        other->PutAccessFile(FOtherName);
        other->Open();
        if (!other->IsActive()) throw std::runtime_error("the other engine cannot open the data");
        if (!Server) {
            if (sqlite3_open_v2(FName.toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                throw std::runtime_error("sqlite3 cannot open the file");
        }
    }

    ~Board() {
        form.reset();
        fw::SetUnhandledExceptionHandler([](const std::exception& e) { fw::Application()->HandleException(e); });
        other.reset();
        if (FDb) sqlite3_close(FDb);
        if (FServer) {
            AdminSql("ALTER ROLE " + FRole + " LOGIN");
            AdminSql("DROP TABLE IF EXISTS \"" + FTable + "\"; DELETE FROM rs_tables WHERE name = '" + FTable + "'");
            AdminSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '" + FRole + "'");
            AdminSql("DROP OWNED BY " + FRole + "; DROP ROLE " + FRole);
        }
    }

    // Cuts the connection and refuses new ones (On), or takes connections again.
    void SetOutage(bool On) {
        AdminSql("ALTER ROLE " + FRole + (On ? " NOLOGIN" : " LOGIN"));
        if (On) AdminSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '" + FRole + "'");
        FOutage = On;
    }
    // Errors the controls handed to the application's error handler.
    int Errors() const { return FErrors; }
    // Choices the pick list reported to its column.
    int Choices() const { return FChoices; }
    // The server table's name.
    const std::string& Table() const { return FTable; }

    // Runs one step; an empty text when every check holds afterwards, else what failed.
    std::string Run(const Step& S);
    // Where the form stands, for following a run by hand.
    std::string Trace() {
        std::ostringstream o;
        o << State().toStdString() << " rec " << RecNo() << " label " << label->getCaption().toStdString()
          << " focusrow " << (grid->FocusCell() ? grid->FocusCell()->getRow() : -1) << " rows";
        for (int r = 0; r < grid->RowCount(); ++r) o << " " << grid->RowRecNo(r);
        TGridCell* e = grid->EditorCell();
        o << " editor " << (e ? e->getCol() : -1) << "," << (e ? e->getRow() : -1);
        if (e)
            o << " '" << EditorTextOf(e).toStdString() << "' cell '" << e->CellText().toStdString() << "'"
              << (e->getIsModify() ? "*" : "");
        o << " EdCity '" << edCity->getText().toStdString() << "'";
        QWidget* w = QApplication::focusWidget();
        o << " focus " << (w ? w->metaObject()->className() : "none");
        if (auto* b = qobject_cast<QAbstractButton*>(w)) o << "[" << b->text().toStdString() << "]";
        if (auto* c = dynamic_cast<TGridCell*>(w ? fw::ControlOfWidget(w) : nullptr))
            o << "(" << c->getCol() << "," << c->getRow() << ")";
        return o.str();
    }

private:
    template <class T>
    T* AddControl(const QString& Name, const QString& Field, int Left, int Top) {
        auto* c = new T(form.get());
        c->setName(Name);
        c->SetParent(form.get());
        c->SetBounds(Left, Top, 140, 22);
        c->setDataSource(source);
        c->setDataField(Field);
        return c;
    }

    brindle::IFileDataSet& Engine() const { return *dataSet->Engine(); }
    QString State() const { return Engine().GetState(); }
    // The record number the dataset is on (read without the server).
    std::int64_t RecNo() const { return Engine().GetRecNo(); }
    // The key of the record the grid shows with that number, else empty.
    QString GridKeyOf(std::int64_t RecNo) const {
        for (int r = 0; r < grid->RowCount(); ++r)
            if (grid->RowRecNo(r) == RecNo) return grid->CellAt(0, r)->CellText();
        return {};
    }
    // The keys in the order the dataset runs (the model's order).
    QStringList Keys() const {
        QStringList k;
        for (const auto& [key, rec] : FModel) k << key;
        return k;
    }
    Records Stored();
    std::string CheckControls();
    std::string CheckStored();
    TWinControl* EditorHost() const { return grid->EditorCell(); }

    void SendKey(QWidget* W, Qt::Key Key, const QString& Text) {
        QPointer<QWidget> guard(W);
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(W, &press);
        if (!guard) return;
        QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(W, &release);
    }
    void SendClick(QWidget* W) {
        QPointer<QWidget> guard(W);
        const QPointF at(3, 3);
        QMouseEvent press(QEvent::MouseButtonPress, at, W->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(W, &press);
        if (!guard) return;
        QMouseEvent release(QEvent::MouseButtonRelease, at, W->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(W, &release);
    }
    // Where a key the user types goes: the focused widget; an editable box's
    // own line edit takes it as the window system gives it.
    QWidget* KeyTarget() const {
        QWidget* w = QApplication::focusWidget();
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) return combo->lineEdit();
        return w;
    }
    // The grid cell whose editor has the focus, or null.
    TGridCell* FocusedEditorCell() const {
        TGridCell* cell = grid->EditorCell();
        if (!cell) return nullptr;
        QWidget* w = QApplication::focusWidget();
        for (QWidget* p = w; p; p = p->parentWidget())
            if (cell->HandleAllocated() && p == cell->Handle()) return cell;
        return nullptr;
    }
    // The grid cell that has the keyboard focus, itself or through its editor.
    TGridCell* FocusedCell() const {
        for (QWidget* p = QApplication::focusWidget(); p; p = p->parentWidget())
            if (auto* cell = dynamic_cast<TGridCell*>(fw::ControlOfWidget(p)); cell && cell->Grid() == grid)
                return cell;
        return nullptr;
    }
    QString EditorTextOf(TGridCell* Cell) const {
        if (Cell->Column()->getEditStyle() == CES_PickList) return grid->PickListBox()->getText();
        return grid->InplaceEdit()->getText();
    }

    bool FServer = false;
    std::string FRole, FTable;
    QString FName, FOtherName;
    sqlite3* FDb = nullptr;
    bool FOutage = false;
    bool FTroubled = false;  // a connection was cut since the last step that reached the server
    int FChoices = 0;
    int FErrors = 0;
    std::string FLastError;
    std::set<QString> FOtherSaved;  // records another user saved

    // The model: what the file holds, and the edit the user has under way.
    Records FModel;
    struct Pending {
        bool Active = false;
        bool Insert = false;
        QString Key;
        std::map<QString, QString> Grid;  // field -> text typed into its cell
    } FPending;

public:
    std::unique_ptr<TForm> form;
    TTarvelDataSet* dataSet = nullptr;
    TTarvelDataSource* source = nullptr;
    Nav* nav = nullptr;
    TTarvelDBText* label = nullptr;
    TTarvelDBEdit* edName = nullptr;
    TTarvelDBEdit* edCity = nullptr;
    TTarvelDBGrid* grid = nullptr;
    std::unique_ptr<brindle::IFileDataSet> other;
};

Records Board::Stored() {
    Records out;
    const std::string sql = "SELECT COALESCE(f1,''), COALESCE(f2,''), COALESCE(f3,''), COALESCE(f4,'') FROM ";
    if (FServer) {
        PGconn* c = PQconnectdb(("host=" + SocketDir().toStdString() + " dbname=rstest user=rs").c_str());
        PGresult* r = PQexec(c, (sql + "\"" + FTable + "\"").c_str());
        for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i) {
            Rec rec;
            for (int f = 0; f < 4; ++f) rec[kFields[f]] = QString::fromUtf8(PQgetvalue(r, i, f));
            out[rec["ID"]] = rec;
        }
        PQclear(r);
        PQfinish(c);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(FDb, (sql + "rs_records").c_str(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        Rec rec;
        for (int f = 0; f < 4; ++f)
            rec[kFields[f]] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, f)));
        out[rec["ID"]] = rec;
    }
    sqlite3_finalize(st);
    return out;
}

std::string Board::CheckStored() {
    const Records stored = Stored();
    if (stored == FModel) return {};
    std::ostringstream o;
    o << "the data holds other records than the model:";
    for (const auto& [key, rec] : FModel) {
        auto it = stored.find(key);
        if (it == stored.end()) {
            o << " missing " << key.toStdString() << ";";
        } else if (it->second != rec) {
            o << " " << key.toStdString() << ":";
            for (const QString& f : kFields)
                if (it->second.at(f) != rec.at(f))
                    o << " " << f.toStdString() << " is '" << it->second.at(f).toStdString() << "' not '"
                      << rec.at(f).toStdString() << "'";
            o << ";";
        }
    }
    for (const auto& [key, rec] : stored)
        if (!FModel.count(key)) o << " unexpected " << key.toStdString() << ";";
    return o.str();
}

std::string Board::CheckControls() {
    const QString state = State();
    if (state != QLatin1String("Browse") && state != QLatin1String("Edit")) return {};
    const std::int64_t n = RecNo();
    if (n < 1) return {};
    std::ostringstream o;
    // The grid's focus row shows the record the dataset is on.
    TGridCell* focus = grid->FocusCell();
    if (!focus) return "the grid highlights no row";
    if (grid->RowRecNo(focus->getRow()) != n)
        o << "the grid highlights record " << grid->RowRecNo(focus->getRow()) << " ("
          << grid->CellAt(0, focus->getRow())->CellText().toStdString() << ") while the dataset is on record " << n
          << "; ";
    QString key = GridKeyOf(n);
    if (!FOutage) {
        try {
            key = tarvel::VarToStr(Engine().GetFieldValue("ID"));
            // Another user's save reaches the controls when the dataset takes it in.
            if (state == QLatin1String("Browse") && !FOtherSaved.count(key)) {
                const QString name = tarvel::VarToStr(Engine().GetFieldValue("Name"));
                const QString city = tarvel::VarToStr(Engine().GetFieldValue("City"));
                if (edName->getText() != name)
                    o << "EdName shows '" << edName->getText().toStdString() << "', the record has '"
                      << name.toStdString() << "'; ";
                if (edCity->getText() != city)
                    o << "EdCity shows '" << edCity->getText().toStdString() << "', the record has '"
                      << city.toStdString() << "'; ";
            }
        } catch (const std::exception&) {
            // The server went away meanwhile: the grid's copy of the key serves.
        }
    }
    if (label->getCaption() != key)
        o << "the label shows '" << label->getCaption().toStdString() << "' while the dataset is on '"
          << key.toStdString() << "'; ";
    if (state == QLatin1String("Edit") && FPending.Active && !FPending.Insert && key != FPending.Key)
        o << "the dataset edits '" << key.toStdString() << "', the user edits '" << FPending.Key.toStdString() << "'; ";
    return o.str();
}

std::string Board::Run(const Step& S) {
    // While the server refuses connections every step runs as at other times;
    // KV_MODEL_OUTAGES=0 leaves the user only the navigator's moves then.
    const bool navigating = S.What == Act::Button && (S.A <= Nav::nbLast || S.A == Nav::nbQuery);
    if (FOutage && qEnvironmentVariable("KV_MODEL_OUTAGES") == QLatin1String("0") && !navigating &&
        S.What != Act::Back && S.What != Act::Lose)
        return {};
    fw::ScriptedDialogs dialogs;
    // A blank or Enter typed while a navigator button has the focus presses it.
    int keyPressed = -1;
    if (S.What == Act::Enter || (S.What == Act::Type && S.Ch == ' '))
        for (int b = 0; b < Nav::ButtonCount; ++b)
            if (QWidget* w = KeyTarget(); w && nav->Button(static_cast<Nav::TNavButton>(b))->Handle() == w)
                keyPressed = b;
    if ((S.What == Act::Button && S.A == Nav::nbQuery) || keyPressed == Nav::nbQuery) {
        const QStringList keys = Keys();
        if (S.Yes && !keys.isEmpty())
            dialogs->AnswerText(keys[S.B % keys.size()]);
        else
            dialogs->AnswerCancel();
    } else {
        // A step may ask more than once (a save question, then a delete's).
        for (int i = 0; i < 3; ++i) dialogs->Answer(S.Yes ? mrYes : mrNo);
    }
    const QString before = State();
    const QString beforeKey = label->getCaption();
    const QString nameText = edName->getText();
    const QString cityText = edCity->getText();
    const int choicesBefore = FChoices;
    const int errorsBefore = FErrors;
    // Other users' writes the dataset takes in may renumber its records.
    const bool othersPending = !FOutage && Engine().GetPendingCount() > 0;
    std::optional<QString> aimed;       // the record the user's move aims at
    std::optional<QString> rowDiffers;  // typing into a row that shows other values than stored
    bool intendsPost = false, intendsCancel = false, intendsDelete = false;
    TGridCell* typedCell = nullptr;
    std::optional<QString> arrowChoice;  // the pick-list item an arrow key chooses
    QString typedKey;                    // the record of the grid row typed into

    const QStringList keys = Keys();
    const int at = keys.indexOf(beforeKey);
    TGridCell* focusCell = grid->FocusCell();
    const int focusRow = focusCell ? focusCell->getRow() : -1;
    auto keyOfRow = [&](int Row) -> QString {
        TGridCell* c = grid->CellAt(0, Row);
        return c ? c->CellText() : QString();
    };
    auto shownDiffers = [&](int Row) {
        const QString key = keyOfRow(Row);
        auto it = FModel.find(key);
        if (it == FModel.end()) return true;
        for (int f = 0; f < 4; ++f)
            if (grid->CellAt(f, Row) && grid->CellAt(f, Row)->CellText() != it->second.at(kFields[f])) return true;
        return false;
    };

    switch (S.What) {
    case Act::Type: {
        QWidget* w = KeyTarget();
        if (!w) break;
        // Texts run a little past the fields' sizes (the longest holds 12):
        // an edit or cell takes no more than its field holds.
        if (auto* line = qobject_cast<QLineEdit*>(w); line && line->text().size() >= 14) break;
        typedCell = FocusedEditorCell();
        if (TGridCell* c = FocusedCell()) typedKey = keyOfRow(c->getRow());
        if (keyPressed == Nav::nbSave) intendsPost = true;
        if (keyPressed == Nav::nbCancel) intendsCancel = true;
        if (keyPressed == Nav::nbDelete && S.Yes && before == QLatin1String("Browse")) intendsDelete = true;
        if (TGridCell* c = FocusedCell(); c && before == QLatin1String("Browse") && shownDiffers(c->getRow()))
            rowDiffers = keyOfRow(c->getRow());
        Qt::Key code = Qt::Key_Space;
        if (S.Ch >= 'a' && S.Ch <= 'z') code = static_cast<Qt::Key>(Qt::Key_A + (S.Ch - 'a'));
        if (S.Ch >= '0' && S.Ch <= '9') code = static_cast<Qt::Key>(Qt::Key_0 + (S.Ch - '0'));
        SendKey(w, code, QString(QChar(S.Ch)));
        break;
    }
    case Act::Enter: {
        QWidget* w = KeyTarget();
        if (!w) break;
        if (keyPressed == Nav::nbSave) intendsPost = true;
        if (keyPressed == Nav::nbCancel) intendsCancel = true;
        if (keyPressed == Nav::nbDelete && S.Yes && before == QLatin1String("Browse")) intendsDelete = true;
        TGridCell* cell = FocusedCell();
        if (cell && cell->Column()->getIndex() == 3) {
            // Only the edited record's own row posts.
            if ((before == QLatin1String("Edit") && keyOfRow(cell->getRow()) == beforeKey) ||
                (before == QLatin1String("Insert") && cell->getRow() == grid->EditRow()))
                intendsPost = true;
            else if (before != QLatin1String("Browse"))
                ;
            else if (cell != FocusedEditorCell() || focusRow != cell->getRow())
                ;  // a cell that has the focus itself: no aim
            else if (cell->getRow() + 1 < grid->RowCount())
                aimed = keyOfRow(cell->getRow() + 1);
            else
                aimed = keyOfRow(0);
        }
        SendKey(w, Qt::Key_Return, QStringLiteral("\r"));
        break;
    }
    case Act::Up:
    case Act::Down: {
        QWidget* w = KeyTarget();
        if (!w) break;
        TGridCell* cell = FocusedCell();
        const bool up = S.What == Act::Up;
        if (cell && before != QLatin1String("Insert")) {
            const int row = cell->getRow();
            const bool edge = up ? row == 0 : row == grid->RowCount() - 1;
            if (before == QLatin1String("Edit")) (S.Yes ? intendsPost : intendsCancel) = true;
            // The aim of a key typed into the highlighted row's editor.
            if (cell == FocusedEditorCell() && focusRow == row) {
                if (!edge)
                    aimed = keyOfRow(up ? row - 1 : row + 1);
                else if (const int from = keys.indexOf(keyOfRow(row)); from >= 0)
                    aimed = keys.value(up ? std::max(0, from - 1) : std::min<int>(keys.size() - 1, from + 1));
            }
        }
        // While a new record is inserted the cells leave the arrows to their
        // editor: the pick list chooses the item above or below the one shown
        // (the first for Down when it shows none).
        if (TGridCell* c = FocusedEditorCell();
            c && before == QLatin1String("Insert") && c->Column()->getEditStyle() == CES_PickList) {
            const int shown = kCities.indexOf(grid->PickListBox()->getText());
            const int next = up ? shown - 1 : shown + 1;
            if (next >= 0 && next < kCities.size()) {
                arrowChoice = kCities[next];
                typedCell = c;
            }
        }
        SendKey(w, up ? Qt::Key_Up : Qt::Key_Down, QString());
        break;
    }
    case Act::Home: {
        if (QWidget* w = KeyTarget()) SendKey(w, Qt::Key_Home, QString());
        break;
    }
    case Act::ClickCell: {
        const int rows = grid->RowCount();
        if (rows == 0) break;
        TGridCell* cell = grid->CellAt(S.A % 4, S.B % rows);
        if (!cell) break;
        if (cell == EditorHost()) {
            // The click lands on the editor that sits in the cell.
            QWidget* editor = cell->Column()->getEditStyle() == CES_PickList ? grid->PickListBox()->Handle()
                                                                             : grid->InplaceEdit()->Handle();
            SendClick(editor);
            editor->setFocus();
            break;
        }
        const bool editing = before == QLatin1String("Edit") || before == QLatin1String("Insert");
        if (editing && focusRow >= 0 && focusRow != cell->getRow()) (S.Yes ? intendsPost : intendsCancel) = true;
        if (!editing || focusRow == cell->getRow() || focusRow < 0 || before == QLatin1String("Edit") || !S.Yes)
            aimed = keyOfRow(cell->getRow());
        if (before == QLatin1String("Insert")) aimed.reset();
        SendClick(cell->Handle());
        break;
    }
    case Act::ClickEdit: {
        TTarvelDBEdit* e = S.A % 2 == 0 ? edName : edCity;
        SendClick(e->Handle());
        e->Handle()->setFocus();
        break;
    }
    case Act::Button: {
        const auto b = static_cast<Nav::TNavButton>(S.A);
        if (!nav->Button(b)->getEnabled()) break;
        // Enough records stay for the window to scroll.
        if (b == Nav::nbDelete && FModel.size() <= 11) break;
        if (before == QLatin1String("Browse") && at >= 0) {
            if (b == Nav::nbFirst) aimed = keys.value(0);
            if (b == Nav::nbPrior) aimed = keys.value(std::max(0, at - 1));
            if (b == Nav::nbNext) aimed = keys.value(std::min<int>(keys.size() - 1, at + 1));
            if (b == Nav::nbLast) aimed = keys.value(keys.size() - 1);
            if (b == Nav::nbQuery && S.Yes && !keys.isEmpty()) aimed = keys[S.B % keys.size()];
            if (b == Nav::nbDelete && S.Yes) intendsDelete = true;
        }
        if (b == Nav::nbSave) intendsPost = true;
        if (b == Nav::nbCancel) intendsCancel = true;
        SendClick(nav->Button(b)->Handle());
        break;
    }
    case Act::Pick: {
        TGridCell* cell = FocusedEditorCell();
        if (!cell || cell->Column()->getEditStyle() != CES_PickList) break;
        auto* combo = qobject_cast<QComboBox*>(grid->PickListBox()->Handle());
        if (!combo || !combo->lineEdit() || combo->count() == 0) break;
        typedCell = cell;
        if (before == QLatin1String("Browse") && shownDiffers(cell->getRow())) rowDiffers = keyOfRow(cell->getRow());
        // As a user chooses with the keyboard: F4 typed into the box's line edit
        // opens the list, which then takes the keys: Home, Down to the item, Return.
        gLoudHandler = qInstallMessageHandler(QuietAboutPopups);
        SendKey(combo->lineEdit(), Qt::Key_F4, QString());
        QWidget* list = combo->view();
        const bool opened = list->isVisible();
        if (opened) {
            SendKey(list, Qt::Key_Home, QString());
            for (int i = S.A % combo->count(); i > 0; --i) SendKey(list, Qt::Key_Down, QString());
            SendKey(list, Qt::Key_Return, QStringLiteral("\r"));
        }
        qInstallMessageHandler(gLoudHandler);
        if (!opened) return "F4 in the pick list did not open its list";
        if (list->isVisible()) return "Return in the pick list's open list did not close it";
        // The window system gives the form the keyboard again once the list closed.
        if (!QApplication::focusWidget()) QApplication::setActiveWindow(form->Handle());
        break;
    }
    case Act::OtherSave: {
        // Another user saves a record that this form is not on.
        const QStringList others = [&] {
            QStringList k = keys;
            k.removeAll(beforeKey);
            k.removeAll(FPending.Key);
            return k;
        }();
        if (others.isEmpty()) break;
        const QString key = others[S.A % others.size()];
        other->First();
        while (tarvel::VarToStr(other->GetFieldValue("ID")) != key && !other->IsLastRecord()) other->Next();
        other->Edit();
        const QString value = QStringLiteral("o%1%2").arg(S.B).arg(QChar(S.Ch).isSpace() ? QChar('_') : QChar(S.Ch));
        other->SetFieldValue(S.B % 2 ? "Name" : "Phone", value);
        if (other->Post()) {
            FModel[key][S.B % 2 ? "Name" : "Phone"] = value;
            FOtherSaved.insert(key);
        }
        break;
    }
    case Act::Lose:
        AdminSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '" + FRole + "'");
        FTroubled = true;
        break;
    case Act::Outage:
        AdminSql("ALTER ROLE " + FRole + " NOLOGIN");
        AdminSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '" + FRole + "'");
        FOutage = FTroubled = true;
        break;
    case Act::Back:
        AdminSql("ALTER ROLE " + FRole + " LOGIN");
        FOutage = false;
        break;
    }
    // The application's own events (paint, the server's change notices).
    QCoreApplication::processEvents();

    bool errorShown = FErrors != errorsBefore;
    for (const fw::DialogAsk& ask : dialogs->Asks())
        if (ask.Kind == QLatin1String("ShowError")) errorShown = true;
    if (!dialogs->Failures().isEmpty())
        return "an unexpected question: " + dialogs->Failures().join("; ").toStdString();

    const QString after = State();
    std::ostringstream o;
    // A started edit: on the record shown, unless the row showed stale values.
    if ((S.What == Act::Type || S.What == Act::Pick) && before == QLatin1String("Browse") &&
        after == QLatin1String("Edit")) {
        if (rowDiffers && typedCell)
            o << "an edit started on a row that showed other values than stored (" << rowDiffers->toStdString()
              << ") without the concurrent-change message; ";
        FPending = {};
        FPending.Active = true;
        FPending.Key = typedKey.isEmpty() ? beforeKey : typedKey;
    }
    if (before == QLatin1String("Browse") && after == QLatin1String("Insert")) {
        FPending = {};
        FPending.Active = FPending.Insert = true;
    }
    if (before == QLatin1String("Browse") && after == QLatin1String("Edit") && !FPending.Active) {
        FPending = {};
        FPending.Active = true;
        FPending.Key = beforeKey;
    }
    if (S.What == Act::Pick && typedCell) {
        const bool took = after == QLatin1String("Edit") || after == QLatin1String("Insert");
        const int told = FChoices - choicesBefore;
        if (told != (took ? 1 : 0)) o << "a choice from the pick list was reported " << told << " times; ";
    } else if (arrowChoice) {
        if (FChoices - choicesBefore != 1)
            o << "a choice from the pick list by an arrow key was reported " << FChoices - choicesBefore << " times; ";
        if (EditorTextOf(typedCell) != *arrowChoice)
            o << "the pick list shows '" << EditorTextOf(typedCell).toStdString() << "' after an arrow key, not '"
              << arrowChoice->toStdString() << "'; ";
    } else if (FChoices != choicesBefore) {
        o << "a choice from the pick list was reported without one; ";
    }
    // Over a data file no error box appears, but for a new record whose key is
    // blank or taken: its post is refused and the user told why.
    const QString newKey = FPending.Grid.count("ID") ? FPending.Grid.at("ID") : QString();
    const bool refusable = FPending.Insert && intendsPost && (newKey.trimmed().isEmpty() || FModel.count(newKey));
    if (!FServer && FErrors != errorsBefore && !refusable) o << "an error reached the user: " << FLastError << "; ";
    // Text typed into a grid cell of the edited record.
    // A key typed into a cell that had no editor opened the editor there.
    if (S.What == Act::Type && !typedCell && !typedKey.isEmpty()) typedCell = FocusedEditorCell();
    if ((S.What == Act::Type || S.What == Act::Pick) && typedCell && FPending.Active &&
        (after == QLatin1String("Edit") || after == QLatin1String("Insert")) && typedCell->Column())
        FPending.Grid[typedCell->Column()->getDataField()] = EditorTextOf(typedCell);
    if (arrowChoice && FPending.Active) FPending.Grid[typedCell->Column()->getDataField()] = *arrowChoice;

    // The edit ends: by a post (the values the user sees are stored) or a cancel.
    const bool wasEditing = before == QLatin1String("Edit") || before == QLatin1String("Insert");
    // An edit abandoned while the server is away ends too: what it held is
    // not stored by a later edit.
    if (wasEditing && after == QLatin1String("Browse") && (!FOutage || intendsCancel)) {
        if (intendsPost) {
            Rec values;
            QString key;
            if (FPending.Insert) {
                key = FPending.Grid.count("ID") ? FPending.Grid["ID"] : QString();
                for (const QString& f : kFields) values[f] = QString();
                values["ID"] = key;
                if (!nameText.trimmed().isEmpty()) values["Name"] = nameText;
                if (!cityText.trimmed().isEmpty()) values["City"] = cityText;
                for (const auto& [f, text] : FPending.Grid)
                    if (!text.trimmed().isEmpty()) values[f] = text;
            } else {
                key = FPending.Key;
                values = FModel[key];
                values["Name"] = nameText;
                values["City"] = cityText;
                for (const auto& [f, text] : FPending.Grid)
                    if (f != QLatin1String("ID")) values[f] = text;
            }
            FModel[key] = values;
        } else if (!intendsCancel) {
            o << "the edit ended though the step neither posted nor cancelled it; ";
        }
        FPending = {};
    } else if (wasEditing && intendsPost && !errorShown && !FOutage && !FTroubled) {
        o << "a post did nothing and told nothing; ";
    }
    if (intendsDelete && !errorShown && !FOutage) FModel.erase(beforeKey);
    if (!errorShown && !FOutage) FTroubled = false;

    // While the server refuses this form's connections nothing it does can
    // reach the table: the first step after the outage compares it again.
    if (!FOutage)
        if (std::string stored = CheckStored(); !stored.empty()) o << stored << "; ";
    o << CheckControls();
    if (aimed && !aimed->isEmpty() && !errorShown && !FOutage && after == QLatin1String("Browse") &&
        label->getCaption() != *aimed && before != QLatin1String("Insert") && !rowDiffers && !othersPending)
        o << "the move aimed at '" << aimed->toStdString() << "' ended on '" << label->getCaption().toStdString()
          << "'; ";
    return o.str();
}

// ---------------------------------------------------------------- running and shrinking

struct Outcome {
    int Failed = -1;  // the index of the failing step, -1 when every step held
    std::string Message;
};

Outcome RunSteps(bool Server, const QString& Dir, const std::vector<Step>& Steps, int& Runs) {
    Board board(Server, Dir, ++Runs);
    for (size_t i = 0; i < Steps.size(); ++i) {
        std::string m;
        try {
            if (qEnvironmentVariableIsSet("KV_MODEL_TRACE"))
                std::fprintf(stderr, "running %s\n", Describe(Steps[i]).c_str());
            m = board.Run(Steps[i]);
        } catch (const std::exception& e) {
            m = std::string("an error escaped: ") + e.what();
        }
        if (qEnvironmentVariableIsSet("KV_MODEL_TRACE"))
            std::fprintf(stderr, "%zu. %s -> %s\n", i + 1, Describe(Steps[i]).c_str(), board.Trace().c_str());
        if (!m.empty()) return {static_cast<int>(i), m};
    }
    return {};
}

// The shortest step list found that still fails: chunks are taken out while
// the rest still fails, halving the chunk size down to single steps.
std::vector<Step> Shrink(bool Server, const QString& Dir, std::vector<Step> Steps, int& Runs) {
    QElapsedTimer clock;
    clock.start();
    for (size_t chunk = Steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (size_t from = 0; from < Steps.size() && clock.elapsed() < 120000;) {
            std::vector<Step> fewer = Steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(from),
                        fewer.begin() + static_cast<std::ptrdiff_t>(std::min(Steps.size(), from + chunk)));
            const Outcome o = RunSteps(Server, Dir, fewer, Runs);
            if (o.Failed >= 0)
                Steps.assign(fewer.begin(), fewer.begin() + o.Failed + 1);
            else
                from += chunk;
        }
        if (chunk == 1) break;
    }
    return Steps;
}

void RunModel(bool Server, unsigned Seed, int Count) {
    dctest::EnsureApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (Server) {
        ASSERT_FALSE(SocketDir().isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    }
    std::vector<Step> steps = MakeSteps(Seed, Count, Server);
    // KV_MODEL_KEEP="3 17 20": only those steps of the list (to replay a shrunk list by hand).
    if (const QStringList keep = qEnvironmentVariable("KV_MODEL_KEEP").split(' ', Qt::SkipEmptyParts);
        !keep.isEmpty()) {
        std::vector<Step> kept;
        for (const QString& k : keep) kept.push_back(steps.at(static_cast<size_t>(k.toInt() - 1)));
        steps = kept;
    }
    int runs = 0;
    const Outcome first = RunSteps(Server, dir.path(), steps, runs);
    if (first.Failed < 0) return;
    std::vector<Step> failing(steps.begin(), steps.begin() + first.Failed + 1);
    const std::vector<Step> shortest = Shrink(Server, dir.path(), failing, runs);
    const Outcome last = RunSteps(Server, dir.path(), shortest, runs);
    std::ostringstream o;
    o << "seed " << Seed << (Server ? " (server table)" : " (data file)") << ": step " << first.Failed + 1 << " of "
      << Count << " failed: " << first.Message << "\nshortest failing list (" << shortest.size() << " steps, "
      << last.Message << "):\n";
    for (size_t i = 0; i < shortest.size(); ++i) o << "  " << i + 1 << ". " << Describe(shortest[i]) << "\n";
    ADD_FAILURE() << o.str();
}

// Seeds beyond the fixed ones: KV_MODEL_SEEDS="first count" (for a longer search by hand).
std::vector<unsigned> Seeds(std::vector<unsigned> Fixed) {
    const QStringList extra = qEnvironmentVariable("KV_MODEL_SEEDS").split(' ', Qt::SkipEmptyParts);
    if (extra.size() == 2) {
        Fixed.clear();
        for (unsigned s = extra[0].toUInt(); s < extra[0].toUInt() + extra[1].toUInt(); ++s) Fixed.push_back(s);
    }
    return Fixed;
}

int StepCount() {
    const int n = qEnvironmentVariableIntValue("KV_MODEL_STEPS");
    return n > 0 ? n : 2500;
}

TEST(DataFormModel, OverADataFile) {
    for (unsigned seed : Seeds({1, 2, 4, 5})) {
        SCOPED_TRACE(seed);
        RunModel(false, seed, StepCount());
    }
}

TEST(DataFormModel, OverAServerTableWithLostConnections) {
    for (unsigned seed : Seeds({1, 2})) {
        SCOPED_TRACE(seed);
        RunModel(true, seed, StepCount());
    }
}

// A lost server that cannot be reached again: a move that fails leaves the
// form on its record, and typing says why nothing started instead of taking
// the key into an edit nothing would store.
TEST(DataFormOnAServer, AnOutageLeavesTheFormOnItsRecordAndTypingSaysWhy) {
    dctest::EnsureApp();
    ASSERT_FALSE(SocketDir().isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    Board board(true, QString(), 9001);
    brindle::IFileDataSet& engine = *board.dataSet->Engine();
    engine.First();
    board.SetOutage(true);
    EXPECT_THROW(board.nav->Button(Nav::nbNext)->Click(), fw::Exception);
    EXPECT_EQ(engine.GetRecNo(), 1) << "the dataset stays on the record the controls show";
    EXPECT_EQ(board.label->getCaption(), "001");
    ASSERT_NE(board.grid->FocusCell(), nullptr);
    EXPECT_EQ(board.grid->RowRecNo(board.grid->FocusCell()->getRow()), 1);

    const QString before = board.edName->getText();
    const int errors = board.Errors();
    QChar key = 'k';
    board.edName->KeyPress(key);
    EXPECT_TRUE(key.isNull()) << "the key does not land in the edit";
    EXPECT_EQ(board.Errors(), errors + 1) << "the user is told why";
    EXPECT_EQ(engine.GetState(), "Browse");
    EXPECT_EQ(board.edName->getText(), before);

    board.SetOutage(false);
    board.nav->Button(Nav::nbNext)->Click();
    EXPECT_EQ(board.label->getCaption(), "002");
    EXPECT_EQ(tarvel::VarToStr(engine.GetFieldValue("ID")), "002");
}

// An edit cancelled while the server is away cannot show the record again
// then; what it still shows is not stored by the next edit.
TEST(DataFormOnAServer, TypingCancelledInAnOutageIsNotStoredLater) {
    dctest::EnsureApp();
    ASSERT_FALSE(SocketDir().isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    Board board(true, QString(), 9002);
    brindle::IFileDataSet& engine = *board.dataSet->Engine();
    engine.First();
    auto type = [](TTarvelDBEdit* Edit, QChar Ch) {
        QChar key = Ch;
        Edit->KeyPress(key);
        if (!key.isNull()) Edit->setText(Edit->getText() + key);
    };
    type(board.edCity, '2');
    ASSERT_EQ(engine.GetState(), "Edit");
    board.SetOutage(true);
    try {
        board.nav->Button(Nav::nbCancel)->Click();
    } catch (const std::exception&) {
        // The controls cannot read the record back meanwhile.
    }
    EXPECT_EQ(engine.GetState(), "Browse");
    board.SetOutage(false);
    type(board.edName, 'q');
    ASSERT_EQ(engine.GetState(), "Edit");
    board.nav->Button(Nav::nbSave)->Click();
    board.nav->Button(Nav::nbFirst)->Click();
    EXPECT_EQ(tarvel::VarToStr(engine.GetFieldValue("City")), "Oslo") << "the cancelled text is not stored";
    EXPECT_EQ(tarvel::VarToStr(engine.GetFieldValue("Name")), "Ann1q");
}

// An edit or a new record abandoned while the server is away: the record
// cannot be read back then, so the controls show it as it was before the edit
// began (never the abandoned text, never a half-filled window), also once the
// server is back.
TEST(DataFormOnAServer, AnEditAbandonedInAnOutageShowsTheRecordAsItWas) {
    dctest::EnsureApp();
    ASSERT_FALSE(SocketDir().isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    struct Case {
        const char* Name;
        std::function<void(Board&)> Start;
        bool InTheOutage = false;  // the edit starts once the server is away
    };
    auto add = [](Board& b) { b.nav->Button(Nav::nbAdd)->Click(); };
    const Case cases[] = {
        {"typing into an edit",
         [](Board& b) {
             QChar key = 'z';
             b.edName->KeyPress(key);
             if (!key.isNull()) b.edName->setText(b.edName->getText() + key);
         }},
        {"typing into a cell",
         [](Board& b) {
             TGridCell* cell = b.grid->CellAt(1, 0);
             cell->MouseDown(mbLeft, TShiftState(), 5, 5);
             QChar key = 'z';
             cell->KeyPress(key);
             if (!key.isNull()) b.grid->InplaceEdit()->setText(b.grid->InplaceEdit()->getText() + key);
         }},
        {"a new record", add},
        {"a new record added in the outage", add, true},
    };
    int run = 9010;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Board board(true, QString(), ++run);
        brindle::IFileDataSet& engine = *board.dataSet->Engine();
        engine.First();
        if (c.InTheOutage) board.SetOutage(true);
        try {
            c.Start(board);
        } catch (const std::exception&) {
            // The window of records cannot be read meanwhile.
        }
        ASSERT_NE(engine.GetState(), "Browse") << "the edit started";
        board.SetOutage(true);
        try {
            board.nav->Button(Nav::nbCancel)->Click();
        } catch (const std::exception&) {
            // The record cannot be read back meanwhile.
        }
        ASSERT_EQ(engine.GetState(), "Browse");
        for (bool back : {false, true}) {
            if (back) board.SetOutage(false);
            SCOPED_TRACE(back ? "the server is back" : "the server is away");
            EXPECT_EQ(engine.GetRecNo(), 1);
            EXPECT_EQ(board.label->getCaption(), "001");
            EXPECT_EQ(board.edName->getText(), "Ann1");
            EXPECT_EQ(board.edCity->getText(), "Oslo");
            ASSERT_NE(board.grid->FocusCell(), nullptr) << "the grid highlights the record";
            const int row = board.grid->FocusCell()->getRow();
            EXPECT_EQ(board.grid->RowRecNo(row), 1);
            EXPECT_EQ(board.grid->CellAt(1, row)->CellText(), "Ann1");
            EXPECT_FALSE(board.grid->CellAt(1, row)->getIsModify());
            EXPECT_EQ(board.grid->RowCount(), TTarvelDBGrid::kWindowRows);
            for (int r = 0; r < board.grid->RowCount(); ++r) EXPECT_EQ(board.grid->RowRecNo(r), r + 1) << "row " << r;
        }
    }
}

// A post that fails while the server is away keeps the text typed into the
// grid's cells for the post tried once the server is back.
TEST(DataFormOnAServer, APostRetriedAfterAnOutageStoresTheTypedCells) {
    dctest::EnsureApp();
    ASSERT_FALSE(SocketDir().isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    Board board(true, QString(), 9003);
    brindle::IFileDataSet& engine = *board.dataSet->Engine();
    engine.First();
    TGridCell* cell = board.grid->CellAt(1, 0);
    ASSERT_NE(cell, nullptr);
    cell->MouseDown(mbLeft, TShiftState(), 5, 5);
    QChar key = 'w';
    cell->KeyPress(key);
    if (!key.isNull()) board.grid->InplaceEdit()->setText(board.grid->InplaceEdit()->getText() + key);
    ASSERT_EQ(engine.GetState(), "Edit");
    board.SetOutage(true);
    EXPECT_THROW(board.nav->Button(Nav::nbSave)->Click(), std::exception);
    board.SetOutage(false);
    board.nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(engine.GetState(), "Browse");
    EXPECT_EQ(AdminSql("SELECT f2 FROM \"" + board.Table() + "\" WHERE f1 = '001'"), "Ann1w");
}

// An arrow key whose save fails while the server is away belongs to the grid:
// the pick list does not take it as a choice of its own, so it keeps the text
// typed into it, and that text is what the save stores once the server is back.
TEST(DataFormOnAServer, AnArrowWhoseSaveFailsInAnOutageLeavesThePickListAsTyped) {
    dctest::EnsureApp();
    ASSERT_FALSE(SocketDir().isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    Board board(true, QString(), 9005);
    brindle::IFileDataSet& engine = *board.dataSet->Engine();
    engine.First();
    TGridCell* cell = board.grid->CellAt(2, 0);
    ASSERT_NE(cell, nullptr);
    cell->MouseDown(mbLeft, TShiftState(), 5, 5);
    auto* box = qobject_cast<QComboBox*>(board.grid->PickListBox()->Handle());
    ASSERT_TRUE(box && box->lineEdit());
    auto send = [&](Qt::Key Key, const QString& Text) {
        // As the window system gives it: to the box's own line edit.
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(box->lineEdit(), &press);
    };
    fw::ScriptedDialogs dialogs;
    dialogs->Answer(mrYes);
    send(Qt::Key_Z, QStringLiteral("z"));
    ASSERT_EQ(engine.GetState(), "Edit");
    ASSERT_EQ(board.grid->PickListBox()->getText(), "Osloz");

    board.SetOutage(true);
    const int errors = board.Errors();
    send(Qt::Key_Down, QString());
    EXPECT_EQ(board.Errors(), errors + 1) << "the user is told the save failed";
    EXPECT_EQ(engine.GetState(), "Edit");
    EXPECT_EQ(board.grid->PickListBox()->getText(), "Osloz");
    EXPECT_EQ(board.Choices(), 0) << "the arrow chose nothing from the list";

    board.SetOutage(false);
    board.nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(engine.GetState(), "Browse");
    EXPECT_EQ(AdminSql("SELECT f3 FROM \"" + board.Table() + "\" WHERE f1 = '001'"), "Osloz");
}

// Enter at the end of a row while the server is away: the row the focus
// wraps to cannot be shown, so the dataset stays on the record shown.
TEST(DataFormOnAServer, EnterThatWrapsARowInAnOutageStaysOnTheRecordShown) {
    dctest::EnsureApp();
    ASSERT_FALSE(SocketDir().isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    Board board(true, QString(), 9004);
    brindle::IFileDataSet& engine = *board.dataSet->Engine();
    engine.First();
    TGridCell* cell = board.grid->CellAt(3, 0);
    ASSERT_NE(cell, nullptr);
    cell->MouseDown(mbLeft, TShiftState(), 5, 5);
    board.SetOutage(true);
    QChar enter(13);
    try {
        cell->KeyPress(enter);
    } catch (const std::exception&) {
        // The user is told the server is away.
    }
    EXPECT_EQ(engine.GetRecNo(), 1) << "the dataset stays on the record the controls show";
    EXPECT_EQ(board.label->getCaption(), "001");
    ASSERT_NE(board.grid->FocusCell(), nullptr);
    EXPECT_EQ(board.grid->RowRecNo(board.grid->FocusCell()->getRow()), 1);
    board.SetOutage(false);
}

}  // namespace

// The change notices follow the connection: once this form's own save has made
// the connection again after an outage, another user's save comes to the screen
// without a step of this form.
TEST(DataFormOnAServer, AnotherUsersSaveArrivesLiveAfterTheConnectionWasMadeAgain) {
    dctest::EnsureApp();
    ASSERT_FALSE(SocketDir().isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    Board board(true, QString(), 9003);
    brindle::IFileDataSet& engine = *board.dataSet->Engine();
    engine.First();
    auto pump = [](int Ms, const std::function<bool()>& Done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
        QTimer wake;  // lets the loop look at the clock
        wake.start(20);
        while (!Done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return Done();
    };
    board.SetOutage(true);
    pump(300, [] { return false; });  // the event loop sees the socket closed
    board.SetOutage(false);
    board.nav->Button(Nav::nbNext)->Click();
    ASSERT_EQ(board.label->getCaption(), "002");
    // A save of this form's own makes the connection again.
    board.nav->Button(Nav::nbEdit)->Click();
    board.nav->Button(Nav::nbSave)->Click();
    ASSERT_EQ(engine.GetState(), "Browse");

    board.other->First();
    board.other->Next();
    board.other->Next();
    ASSERT_EQ(tarvel::VarToStr(board.other->GetFieldValue("ID")), "003");
    board.other->Edit();
    board.other->SetFieldValue("Name", "Live");
    ASSERT_TRUE(board.other->Post());
    const auto shown = [&] {
        for (int r = 0; r < board.grid->RowCount(); ++r)
            if (board.grid->RowRecNo(r) == 3)
                for (TCollectionItem* item : board.grid->getColumns()->ItemList()) {
                    auto* column = static_cast<TColumnItem*>(item);
                    if (column->getDataField() == QLatin1String("Name") && column->CellAt(r))
                        return column->CellAt(r)->CellText() == QLatin1String("Live");
                }
        return false;
    };
    EXPECT_TRUE(pump(5000, shown)) << "the grid shows the other user's save without a step of this form";
    EXPECT_EQ(board.label->getCaption(), "002");
}
