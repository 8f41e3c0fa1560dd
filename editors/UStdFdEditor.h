#pragma once
// The fields editor: the modal dialog in which a developer defines the fields
// of a data file: the field list and table, each field's name, size, key flag
// and null option; loading the fields of a data file (*.XDB) or schema file
// (*.SFD), saving them as a schema file, creating a data file from them, and
// handing a file chosen in its browser back to the dataset being designed.
// Every file operation goes through a temporary dataset opened as the access
// user "FieldEditor". A dataset opens it from its DefineFields action; the
// opener is installed by InstallFieldsEditor().

#include <QString>
#include <cstdint>
#include <vector>

#include "filedata/UTarvelDataSet.h"
#include "framework/app/Forms.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/FileCtrl.h"
#include "framework/stdctrls/StdCtrls.h"

/// The fields editor: a modal dialog that browses for data and schema files, defines
/// fields, saves them as a schema file, creates a data file from them, or hands a
/// chosen file back to the dataset that opened it (its DefineFields action).
class TfFdEditor : public TForm {
    Q_OBJECT
public:
    /// One field definition; entry i belongs to item i of fdList.
    using TFieldRow = tarvel::IFieldsEditor::FieldRow;

    /// Creates the dialog and reads its stored form (a resource of the library);
    /// raises fw::Exception when the form cannot be read.
    Q_INVOKABLE explicit TfFdEditor(TComponent* AOwner = nullptr);

    ///@{
    /// The dialog's controls, found by name once its stored form is read.
    TGroupBox* GroupBox1 = nullptr;
    TDriveComboBox* DriveComboBox1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TRadioGroup* RadioGroup2 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    TButton* Button8 = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPanel* Panel1 = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TPanel* Panel2 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TListBox* fdList = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button4 = nullptr;
    TButton* Button5 = nullptr;
    TButton* Button7 = nullptr;
    TButton* Button6 = nullptr;
    TLabel* Label1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label3 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TLabel* Label6 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TButton* Button9 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    ///@}

    ///@{
    /// Handlers of the controls' events, bound by name when the stored form is read;
    /// each does what its control stands for at once.
    Q_INVOKABLE FW_EVENT_HANDLER void RadioGroup2Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void FileListBox1Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button8Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button1Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button4Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button5Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void SpeedButton1Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void SpeedButton2Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void fdListClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button7Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button6Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button2Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button3Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void CheckBox1Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button9Click(TObject* Sender);
    ///@}

    /// The field table, in list order.
    const std::vector<TFieldRow>& FieldTable() const { return FTable; }

    /// Filling from a dataset's definition (the DefineFields action).
    void ClearFields();
    /// Adds one field to the table and to the list, in order.
    void AddFieldRow(const TFieldRow& Row);
    /// The speed buttons, "Load Data File", "<-- Add New Field ", "Load Schema File" and "Remove".
    void SetEditingEnabled(bool Enabled);

    /// The result the dataset reads once the dialog has closed.
    void ClearResult();
    /// The file chosen (empty when none was), and whether it is a data or a schema file.
    QString ResultFile() const { return FResultFile; }
    /// True when the file chosen is a data file (*.XDB).
    bool ResultIsDataFile() const { return FResultIsData; }
    /// True when the file chosen is a schema file (*.SFD).
    bool ResultIsSchemaFile() const { return FResultIsSchema; }

private:
    /// Fills the list and the table from the definition the dataset holds; with
    /// no fields, both stay as they were.
    void LoadFields(TTarvelDataSet* DataSet);
    /// The definition the controls show.
    TFieldRow RowFromControls() const;
    void ShowFieldCount();
    /// A temporary dataset holding the field table's definitions; a definition
    /// the engine refuses raises its error.
    std::unique_ptr<TTarvelDataSet> DataSetWithFields() const;
    /// Creates the data file File from DataSet's definitions, with one record of
    /// "*" in every field.
    void CreateDataFile(TTarvelDataSet* DataSet, const QString& File);

    std::vector<TFieldRow> FTable;
    QString FResultFile;
    bool FResultIsData = false;
    bool FResultIsSchema = false;
};

namespace uwfed {

/// The access user of the fields editor's temporary datasets.
inline constexpr const char* FieldEditorUser = "FieldEditor";

/// Makes the fields editor the dialog datasets open from their DefineFields action.
void InstallFieldsEditor();

}  // namespace uwfed
