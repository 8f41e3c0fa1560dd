// The fields editor dialog: defining a data file's fields, loading and saving them, creating the file.
#include "editors/UStdFdEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "editors/EditorSupport.h"
#include "filedata/WarpField.h"
#include "framework/app/Dialogs.h"

namespace {

const QString kDataFilter = QStringLiteral("Data File(*.XDB)|*.XDB");
const QString kSchemaFilter = QStringLiteral("Schema Data File(*.SFD)|*.SFD");

// A two-image glyph: an arrow pointing up or down, then the same arrow greyed
// for the disabled button.
QImage ArrowGlyph(bool Up) {
    QImage image(32, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int i = 0; i < 2; ++i) {
        // The images lie side by side, each 16 pixels wide: the up arrow's tip is at x 8 in the
        // first and x 24 in the second.
        const int x = i * 16;
        const QPolygon arrow =
            Up ? QPolygon({QPoint(x + 8, 3), QPoint(x + 13, 9), QPoint(x + 10, 9), QPoint(x + 10, 13),
                           QPoint(x + 6, 13), QPoint(x + 6, 9), QPoint(x + 3, 9)})
               : QPolygon({QPoint(x + 8, 13), QPoint(x + 13, 7), QPoint(x + 10, 7), QPoint(x + 10, 3), QPoint(x + 6, 3),
                           QPoint(x + 6, 7), QPoint(x + 3, 7)});
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? QColor(0, 0, 128) : QColor(128, 128, 128));
        p.drawPolygon(arrow);
    }
    return image;
}

// The dataset has no owner component, so the unique_ptr alone destroys it. The access user is set
// here, before any caller opens it.
std::unique_ptr<TTarvelDataSet> TemporaryDataSet() {
    auto ds = std::make_unique<TTarvelDataSet>(nullptr);
    ds->setAccessUser(QString::fromLatin1(uwfed::FieldEditorUser));
    return ds;
}

// Opens the dataset; a file the engine cannot open raises the engine's reason.
void OpenOrRaise(TTarvelDataSet* DataSet) {
    DataSet->setActive(true);
    // A failed opening may show only as a dataset that is still inactive, hence the check after
    // the call.
    if (!DataSet->getActive()) {
        const QString why = DataSet->Engine()->GetLastError();
        throw fw::Exception(why.isEmpty() ? QStringLiteral("The file could not be opened") : why);
    }
}

// Closes the dataset when it is open; used on the way out of an operation,
// also when an error interrupts it, so it must not raise again.
void CloseQuietly(TTarvelDataSet* DataSet) noexcept {
    try {
        if (DataSet->getActive()) DataSet->setActive(false);
    } catch (...) {}
}

// Runs Work on a temporary dataset that is closed and destroyed afterwards,
// also when Work raises.
template <class Fn>
void WithTemporaryDataSet(std::unique_ptr<TTarvelDataSet> DataSet, Fn&& Work) {
    try {
        Work(DataSet.get());
    } catch (...) {
        // CloseQuietly cannot raise, so the caller receives the error from Work and not one from
        // closing.
        CloseQuietly(DataSet.get());
        throw;
    }
    CloseQuietly(DataSet.get());
}

// Gives an unused hidden name in the same folder as File, so that the later rename stays within
// one directory. For A.XDB and the random number 42 the name is .A.XDB.new-0000002a; a name
// already taken leads to another draw.
QString FreeNameBeside(const QString& File) {
    const QFileInfo info(File);
    for (;;) {
        const QString name = QStringLiteral(".%1.new-%2")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QString path = info.dir().filePath(name);
        if (!QFileInfo::exists(path)) return path;
    }
}

// Removes the file and the side files that belong to it; results are ignored because any of them
// may be absent.
void RemoveDataFile(const QString& Path) {
    QFile::remove(Path);
    QFile::remove(Path + QStringLiteral("-wal"));
    QFile::remove(Path + QStringLiteral("-shm"));
}

}  // namespace

TfFdEditor::TfFdEditor(TComponent* AOwner) : TForm(AOwner) {
    using fw::FormComponent;
    uwfed::ReadDialogForm(this, "UStdFdEditor");
    GroupBox1 = FormComponent<TGroupBox>(this, "GroupBox1");
    DriveComboBox1 = FormComponent<TDriveComboBox>(this, "DriveComboBox1");
    DirectoryListBox1 = FormComponent<TDirectoryListBox>(this, "DirectoryListBox1");
    GroupBox2 = FormComponent<TGroupBox>(this, "GroupBox2");
    RadioGroup2 = FormComponent<TRadioGroup>(this, "RadioGroup2");
    FileListBox1 = FormComponent<TFileListBox>(this, "FileListBox1");
    Button8 = FormComponent<TButton>(this, "Button8");
    Splitter1 = FormComponent<TSplitter>(this, "Splitter1");
    Panel1 = FormComponent<TPanel>(this, "Panel1");
    GroupBox3 = FormComponent<TGroupBox>(this, "GroupBox3");
    Panel2 = FormComponent<TPanel>(this, "Panel2");
    SpeedButton1 = FormComponent<TSpeedButton>(this, "SpeedButton1");
    SpeedButton2 = FormComponent<TSpeedButton>(this, "SpeedButton2");
    fdList = FormComponent<TListBox>(this, "fdList");
    Button1 = FormComponent<TButton>(this, "Button1");
    Button4 = FormComponent<TButton>(this, "Button4");
    Button5 = FormComponent<TButton>(this, "Button5");
    Button7 = FormComponent<TButton>(this, "Button7");
    Button6 = FormComponent<TButton>(this, "Button6");
    Label1 = FormComponent<TLabel>(this, "Label1");
    Bevel1 = FormComponent<TBevel>(this, "Bevel1");
    Label2 = FormComponent<TLabel>(this, "Label2");
    Edit1 = FormComponent<TEdit>(this, "Edit1");
    Label4 = FormComponent<TLabel>(this, "Label4");
    Label3 = FormComponent<TLabel>(this, "Label3");
    ComboBox1 = FormComponent<TComboBox>(this, "ComboBox1");
    Label5 = FormComponent<TLabel>(this, "Label5");
    Edit2 = FormComponent<TEdit>(this, "Edit2");
    UpDown1 = FormComponent<TUpDown>(this, "UpDown1");
    Label6 = FormComponent<TLabel>(this, "Label6");
    CheckBox1 = FormComponent<TCheckBox>(this, "CheckBox1");
    RadioGroup1 = FormComponent<TRadioGroup>(this, "RadioGroup1");
    Button9 = FormComponent<TButton>(this, "Button9");
    Button2 = FormComponent<TButton>(this, "Button2");
    Button3 = FormComponent<TButton>(this, "Button3");
    SpeedButton1->getGlyph()->SetImage(ArrowGlyph(true));
    SpeedButton2->getGlyph()->SetImage(ArrowGlyph(false));
    uwfed::RemoveBorderIcons(this);
}

// ---------------------------------------------------------------- filling

void TfFdEditor::ClearFields() {
    fdList->Clear();
    FTable.clear();
}

// The list shows the full name while the table keeps its first 20 characters. The count caption is
// not touched here; the caller sets it through SetCountCaption.
void TfFdEditor::AddFieldRow(const TFieldRow& Row) {
    fdList->getItems()->Add(Row.Name);
    TFieldRow row = Row;
    row.Name = row.Name.left(20);
    FTable.push_back(row);
}

// Covers moving, loading from a file, adding and deleting. The buttons that save to a file keep
// their state.
void TfFdEditor::SetEditingEnabled(bool Enabled) {
    SpeedButton1->setEnabled(Enabled);
    SpeedButton2->setEnabled(Enabled);
    Button1->setEnabled(Enabled);
    Button2->setEnabled(Enabled);
    Button4->setEnabled(Enabled);
    Button5->setEnabled(Enabled);
}

// Must run before the dialog is shown again, or a choice from the previous showing would be
// reported as the new one.
void TfFdEditor::ClearResult() {
    FResultFile.clear();
    FResultIsData = false;
    FResultIsSchema = false;
}

// Replaces the shown fields with those of DataSet. The new rows are gathered in local variables
// first, so an error while reading leaves the list and the table as they were.
void TfFdEditor::LoadFields(TTarvelDataSet* DataSet) {
    const int count = DataSet->FieldCount();
    // A source without fields changes nothing: the fields shown before stay.
    if (count <= 0) return;
    std::vector<TFieldRow> table;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = DataSet->FieldName(i);
        names << name;
        // The engine tells whether a field refuses nulls, the row whether it accepts them, hence
        // the negation.
        table.push_back({name.left(20), QStringLiteral("VARCHAR"), DataSet->FieldSize(name), DataSet->IsKeyField(name),
                         !DataSet->Engine()->IsFieldNotNull(name)});
    }
    fdList->getItems()->setStrings(names);
    FTable = std::move(table);
    ShowFieldCount();
}

void TfFdEditor::ShowFieldCount() {
    Panel2->setCaption(QStringLiteral(" Field Count : %1").arg(fdList->getItems()->Count()));
}

// Builds a row from the edit controls, for both adding and updating. The data type is fixed, and
// the first radio button means that nulls are allowed.
TfFdEditor::TFieldRow TfFdEditor::RowFromControls() const {
    TFieldRow row;
    row.Name = Edit1->getText().left(20);
    row.DataType = QStringLiteral("VARCHAR");
    // Text that is not a whole number counts as size 5: "12" gives 12, "abc" gives 5.
    row.Size = uwfed::IntOr(Edit2->getText(), 5);
    row.IsKey = CheckBox1->getChecked();
    row.CanNull = RadioGroup1->getItemIndex() == 0;
    return row;
}

// Builds a closed dataset with the fields in list order. A field the dataset refuses raises the
// engine's reason, so callers never get a partial set.
std::unique_ptr<TTarvelDataSet> TfFdEditor::DataSetWithFields() const {
    auto ds = TemporaryDataSet();
    // Taking the smaller count keeps the index inside FTable if the list is longer.
    const int count = std::min<int>(fdList->getItems()->Count(), static_cast<int>(FTable.size()));
    for (int i = 0; i < count; ++i) {
        const TFieldRow& row = FTable[static_cast<size_t>(i)];
        if (!ds->AddField(row.Name, row.Size, row.IsKey, row.CanNull, false, nullptr, QString(), QString(), QString()))
            throw fw::Exception(ds->Engine()->GetLastError());
    }
    return ds;
}

// ---------------------------------------------------------------- handlers

void TfFdEditor::RadioGroup2Click(TObject*) {
    // The second choice means schema files; FileListBox1Click and Button8Click read the same
    // index, so the three must agree.
    FileListBox1->setMask(RadioGroup2->getItemIndex() == 1 ? QStringLiteral("*.SFD") : QStringLiteral("*.XDB"));
}

void TfFdEditor::FileListBox1Click(TObject*) {
    if (FileListBox1->getItemIndex() < 0) return;
    const QString file = FileListBox1->getFileName();
    WithTemporaryDataSet(TemporaryDataSet(), [&](TTarvelDataSet* ds) {
        // Both names are cleared so that the dataset opens from the one set below and from nothing
        // else.
        ds->setAccessFile(QString());
        ds->setSchemaFileName(QString());
        if (RadioGroup2->getItemIndex() == 1)
            ds->setSchemaFileName(file);
        else
            ds->setAccessFile(file);
        OpenOrRaise(ds);
        LoadFields(ds);
    });
}

void TfFdEditor::Button1Click(TObject*) {
    QString file;
    if (!fw::OpenDialog(kDataFilter, QString(), file)) return;
    WithTemporaryDataSet(TemporaryDataSet(), [&](TTarvelDataSet* ds) {
        ds->setAccessFile(file);
        OpenOrRaise(ds);
        LoadFields(ds);
    });
}

void TfFdEditor::Button4Click(TObject*) {
    QString file;
    if (!fw::OpenDialog(kSchemaFilter, QString(), file)) return;
    WithTemporaryDataSet(TemporaryDataSet(), [&](TTarvelDataSet* ds) {
        // The engine takes the fields straight from the schema file, so the dataset is not opened.
        ds->Engine()->LoadSchemaFile(file);
        LoadFields(ds);
    });
}

void TfFdEditor::fdListClick(TObject*) {
    const int i = fdList->getItemIndex();
    // Nothing selected, or a name without a row in the table, leaves the controls alone.
    if (i < 0 || i >= static_cast<int>(FTable.size())) return;
    const TFieldRow& row = FTable[static_cast<size_t>(i)];
    Edit1->setText(row.Name);
    // The name the field had when it was selected: Update finds it by this name.
    Edit1->setHint(row.Name);
    Edit2->setText(QString::number(row.Size));
    // The key flag first: its click chooses a null option, the field's own follows.
    CheckBox1->setChecked(row.IsKey);
    // Index 0 allows nulls and index 1 forbids them, the same coding RowFromControls reads.
    RadioGroup1->setItemIndex(row.CanNull ? 0 : 1);
    Button5->setEnabled(true);
}

// Ticking the key selects "no nulls" and clearing it selects "nulls allowed". It is only a preset:
// the radio group can still be changed afterwards.
void TfFdEditor::CheckBox1Click(TObject*) { RadioGroup1->setItemIndex(CheckBox1->getChecked() ? 1 : 0); }

void TfFdEditor::Button2Click(TObject*) {
    // The row is read first, because the controls are reset at the end of this method.
    const TFieldRow row = RowFromControls();
    fdList->getItems()->Add(Edit1->getText());
    // Cuts or pads the table to the length the list had before the addition, so the new row gets
    // the index of its name. With three fields, Add makes the count 4, the table is sized to 3 and
    // the new row lands at index 3.
    FTable.resize(static_cast<size_t>(fdList->getItems()->Count() - 1));
    FTable.push_back(row);
    ShowFieldCount();
    // Prepares the controls for the next field, an ordinary one that accepts nulls; name and size
    // stay as typed.
    CheckBox1->setChecked(false);
    RadioGroup1->setItemIndex(0);
}

void TfFdEditor::Button9Click(TObject*) {
    if (Edit1->getText().trimmed().isEmpty()) return;
    // Searches by the name remembered at selection, since the text in Edit1 may already be the new
    // name.
    const int i = fdList->getItems()->IndexOf(Edit1->getHint());
    if (i < 0 || i >= static_cast<int>(FTable.size())) return;
    const TFieldRow row = RowFromControls();
    fdList->getItems()->Put(i, Edit1->getText());
    FTable[static_cast<size_t>(i)] = row;
}

void TfFdEditor::Button5Click(TObject*) {
    const int i = fdList->getItemIndex();
    if (i < 0) return;
    fdList->getItems()->Delete(i);
    // The list may hold a name without a row, so the table is only cut where the row exists.
    if (i < static_cast<int>(FTable.size())) FTable.erase(FTable.begin() + i);
    ShowFieldCount();
    // Selecting a field in fdListClick enables the button again.
    Button5->setEnabled(false);
}

void TfFdEditor::SpeedButton1Click(TObject*) {
    const int i = fdList->getItemIndex();
    // The first field has nothing above it, and -1 means no selection.
    if (i <= 0 || i >= static_cast<int>(FTable.size())) return;
    fdList->getItems()->Exchange(i - 1, i);
    std::swap(FTable[static_cast<size_t>(i - 1)], FTable[static_cast<size_t>(i)]);
    // The selection follows the moved field, so repeated clicks carry it further up.
    fdList->setItemIndex(i - 1);
}

void TfFdEditor::SpeedButton2Click(TObject*) {
    const int i = fdList->getItemIndex();
    // The last field cannot go down, and both rows must exist in the table before they are
    // swapped.
    if (i < 0 || i >= fdList->getItems()->Count() - 1 || i + 1 >= static_cast<int>(FTable.size())) return;
    fdList->getItems()->Exchange(i, i + 1);
    std::swap(FTable[static_cast<size_t>(i)], FTable[static_cast<size_t>(i) + 1]);
    fdList->setItemIndex(i + 1);
}

void TfFdEditor::Button7Click(TObject*) {
    if (fdList->getItems()->Count() == 0) return;
    WithTemporaryDataSet(DataSetWithFields(), [&](TTarvelDataSet* ds) {
        QString file;
        if (ds->FieldCount() > 0 && fw::SaveDialog(kSchemaFilter, QStringLiteral("SFD"), file)) {
            ds->SaveToFile(file);
            FileListBox1->ReadFolder();
        }
    });
}

void TfFdEditor::Button6Click(TObject*) {
    if (fdList->getItems()->Count() == 0) return;
    WithTemporaryDataSet(DataSetWithFields(), [&](TTarvelDataSet* ds) {
        QString file;
        if (ds->FieldCount() > 0 && fw::SaveDialog(kDataFilter, QStringLiteral("XDB"), file)) {
            CreateDataFile(ds, file);
            // The browser lists the new file before the message is answered.
            FileListBox1->ReadFolder();
            fw::ShowMessage(QStringLiteral("Creating '*.XDB' file is success!!"));
        }
    });
}

void TfFdEditor::CreateDataFile(TTarvelDataSet* DataSet, const QString& File) {
    // A file with changes still in its log beside it is in use (or was left so);
    // replacing it would mix the old log into the new file.
    if (QFileInfo(File + QStringLiteral("-wal")).size() > 0)
        throw fw::Exception(QStringLiteral("The data file \"%1\" is in use; close it before replacing it").arg(File));
    // The file is built beside its place and moved there in one step once it
    // is complete: a failure leaves no file behind and an older file whole.
    const QString temp = FreeNameBeside(File);
    try {
        DataSet->setAccessFile(temp);
        OpenOrRaise(DataSet);
        DataSet->Append();
        // Stores one first record with an asterisk in each field the dataset can find by name.
        for (int i = 0; i < DataSet->FieldCount(); ++i)
            if (TWarpField* field = DataSet->FieldByName(DataSet->FieldName(i)))
                field->setAsString(QStringLiteral("*"));
        if (!DataSet->Post())
            throw fw::Exception(QStringLiteral("The first record of \"%1\" was not stored").arg(File));
        // Only the main file is renamed, so the dataset must be closed before it is moved.
        DataSet->setActive(false);
        // On POSIX systems this replaces an existing file in one step, which QFile::rename would
        // refuse to do.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(File).constData()) != 0)
            throw fw::Exception(
                QStringLiteral("Cannot write \"%1\": %2").arg(File, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        // Closes the dataset first, so that the temporary file is no longer open when it and its
        // side files are removed.
        CloseQuietly(DataSet);
        RemoveDataFile(temp);
        throw;
    }
}

void TfFdEditor::Button8Click(TObject*) {
    if (FileListBox1->getItemIndex() < 0) return;
    // Records the choice before closing, because the caller reads it once ShowModal returns.
    // Exactly one of the two flags is set.
    FResultFile = FileListBox1->getFileName();
    FResultIsSchema = RadioGroup2->getItemIndex() == 1;
    FResultIsData = !FResultIsSchema;
    // Leaves through the close button, so both ways out share one path.
    Button3->Click();
}

void TfFdEditor::Button3Click(TObject*) { Close(); }

// ---------------------------------------------------------------- the dataset's opener

namespace {

// The dialog as the dataset's DefineFields action drives it.
class FieldsEditorOpener final : public tarvel::IFieldsEditor {
public:
    FieldsEditorOpener() : FDialog(std::make_unique<TfFdEditor>()) {}

    void ClearResult() override { FDialog->ClearResult(); }
    void ClearFields() override { FDialog->ClearFields(); }
    // Nothing to reserve: AddFieldRow extends the table by one row at a time.
    void SetFieldCount(int) override {}
    void AddField(const FieldRow& Row) override { FDialog->AddFieldRow(Row); }
    void SetEditingEnabled(bool Enabled) override { FDialog->SetEditingEnabled(Enabled); }
    void SetCountCaption(const QString& Caption) override { FDialog->Panel2->setCaption(Caption); }
    void ShowModal() override { FDialog->ShowModal(); }
    // The opener owns the dialog, so the choice can still be read after the window has closed.
    QString ChosenFile() const override { return FDialog->ResultFile(); }
    bool ChoseDataFile() const override { return FDialog->ResultIsDataFile(); }
    bool ChoseSchemaFile() const override { return FDialog->ResultIsSchemaFile(); }

private:
    std::unique_ptr<TfFdEditor> FDialog;
};

}  // namespace

namespace uwfed {

// Each call of the factory makes a new opener with its own dialog, so no fields or results carry
// over from one opener to the next.
void InstallFieldsEditor() {
    tarvel::SetFieldsEditorFactory(
        []() -> std::unique_ptr<tarvel::IFieldsEditor> { return std::make_unique<FieldsEditorOpener>(); });
}

}  // namespace uwfed
