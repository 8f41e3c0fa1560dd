#include "editors/UwPanelEd.h"

#include <QFileInfo>
#include <QImageWriter>

#include "editors/EditorSupport.h"
#include "flow/EditingTargets.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/Dialogs.h"

namespace {

const char* const StoredForm = R"dfm(object wfPanelEditForm: TwfPanelEditForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Kestrova->PackagePanel  EditForm'
  ClientWidth = 688
  ClientHeight = 473
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Position = poDesktopCenter
  OnShow = FormShow
  object Panel1: TPanel
    Align = alBottom
    Height = 40
    TabOrder = 1
    object BitBtn1: TBitBtn
      Left = 586
      Top = 8
      Width = 90
      Height = 25
      Kind = bkClose
      Caption = 'Close'
      TabOrder = 0
    end
  end
  object PageControl1: TPageControl
    Align = alClient
    ActivePage = TabSheet1
    TabOrder = 0
    object TabSheet1: TTabSheet
      Caption = 'PackagePanel  Basic Property'
      object Label1: TLabel
        Left = 12
        Top = 16
        Caption = 'Name'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object EdName: TEdit
        Left = 100
        Top = 12
        Width = 218
        Height = 21
        TabOrder = 0
      end
      object Label2: TLabel
        Left = 12
        Top = 46
        Caption = 'Width'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object EdWidth: TEdit
        Left = 100
        Top = 42
        Width = 70
        Height = 21
        TabOrder = 1
      end
      object Label3: TLabel
        Left = 190
        Top = 46
        Caption = 'Height'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object EdHeight: TEdit
        Left = 248
        Top = 42
        Width = 70
        Height = 21
        TabOrder = 2
      end
      object Label4: TLabel
        Left = 12
        Top = 76
        Caption = 'Title'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object EdTitle: TEdit
        Left = 100
        Top = 72
        Width = 218
        Height = 21
        TabOrder = 3
      end
      object Label5: TLabel
        Left = 12
        Top = 106
        Caption = 'TitleColor'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object TitleColor: TShape
        Left = 100
        Top = 101
        Width = 186
        Height = 23
      end
      object spbtnSetTitleColor: TSpeedButton
        Left = 292
        Top = 101
        Width = 26
        Height = 23
        Caption = '...'
        OnClick = spbtnSetTitleColorClick
      end
      object chkDebugFlow: TCheckBox
        Left = 12
        Top = 138
        Width = 150
        Height = 17
        Caption = 'Debug Flow'
        Font.Color = clRed
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 4
      end
      object chkTraceFlow: TCheckBox
        Left = 168
        Top = 138
        Width = 150
        Height = 17
        Caption = 'Trace Flow'
        Font.Color = clRed
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 5
      end
      object ChkShowFlow: TCheckBox
        Left = 12
        Top = 164
        Width = 150
        Height = 17
        Caption = 'Show   WorkFlow'
        Font.Color = clRed
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 6
      end
      object ChkShowFlowText: TCheckBox
        Left = 168
        Top = 164
        Width = 160
        Height = 17
        Caption = 'Show   WorkFlow Text'
        Font.Color = clRed
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 7
      end
      object GrpbWorkFlowDesc: TGroupBox
        Left = 340
        Top = 6
        Width = 330
        Height = 186
        Caption = 'Process Flow Description Define'
        TabOrder = 8
        object Label6: TLabel
          Left = 12
          Top = 28
          Caption = 'Next_Description'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object EdDescNext: TEdit
          Left = 142
          Top = 24
          Width = 176
          Height = 21
          TabOrder = 0
        end
        object Label7: TLabel
          Left = 12
          Top = 58
          Caption = 'True_Description'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object EdDescTrue: TEdit
          Left = 142
          Top = 54
          Width = 176
          Height = 21
          TabOrder = 1
        end
        object Label8: TLabel
          Left = 12
          Top = 88
          Caption = 'False_Description'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object EdDescFalse: TEdit
          Left = 142
          Top = 84
          Width = 176
          Height = 21
          TabOrder = 2
        end
        object Label9: TLabel
          Left = 12
          Top = 118
          Caption = 'Except_Description'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object EdDescExcept: TEdit
          Left = 142
          Top = 114
          Width = 176
          Height = 21
          TabOrder = 3
        end
        object Label10: TLabel
          Left = 12
          Top = 148
          Caption = 'Finally_Description'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object EdDescFinally: TEdit
          Left = 142
          Top = 144
          Width = 176
          Height = 21
          TabOrder = 4
        end
      end
      object RdGrpAchieveStyle: TRadioGroup
        Left = 12
        Top = 196
        Width = 306
        Height = 48
        Caption = 'Achieve Style'
        Columns = 2
        Items.Strings = (
          'AsNormal'
          'AsInterFaceCard')
        TabOrder = 9
        OnClick = RdGrpAchieveStyleClick
      end
      object AchieveStylePanel: TPanel
        Left = 12
        Top = 252
        Width = 658
        Height = 80
        BevelOuter = bvLowered
        TabOrder = 10
        object Label11: TLabel
          Left = 10
          Top = 14
          Caption = 'Std_ErrorCode_Variable'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object CombStdErrorCodeVariable: TComboBox
          Left = 178
          Top = 10
          Width = 144
          Height = 21
          Style = csDropDownList
          TabOrder = 0
        end
        object Label12: TLabel
          Left = 338
          Top = 14
          Caption = 'Std_ErrorMsg_Variable'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object CombStdErrorMsgVariable: TComboBox
          Left = 504
          Top = 10
          Width = 144
          Height = 21
          Style = csDropDownList
          TabOrder = 1
        end
        object Label13: TLabel
          Left = 10
          Top = 48
          Caption = 'Std_Start_WorkFlowOBJ'
          Font.Color = clBlue
          Font.Style = [fsBold]
          ParentFont = False
        end
        object CombStdStartWorkFlowOBJ: TComboBox
          Left = 178
          Top = 44
          Width = 144
          Height = 21
          Style = csDropDownList
          TabOrder = 2
        end
        object Label14: TLabel
          Left = 338
          Top = 48
          Caption = 'Std_Start_Error_Process'
          Font.Color = clBlue
          Font.Style = [fsBold]
          ParentFont = False
        end
        object CombStdErrorProcess: TComboBox
          Left = 504
          Top = 44
          Width = 144
          Height = 21
          Style = csDropDownList
          TabOrder = 3
        end
      end
      object BibtnApplyBasicProperty: TButton
        Left = 540
        Top = 344
        Width = 130
        Height = 27
        Caption = 'Apply Changed'
        TabOrder = 11
        OnClick = BibtnApplyBasicPropertyClick
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Panel Preview'
      object ScrollBox1: TScrollBox
        Left = 8
        Top = 8
        Width = 662
        Height = 328
        Color = clWhite
        ParentColor = False
        TabOrder = 0
        object Image1: TImage
          Left = 0
          Top = 0
          Width = 100
          Height = 100
          AutoSize = True
        end
      end
      object BtnSavePic: TButton
        Left = 540
        Top = 344
        Width = 130
        Height = 27
        Caption = 'Save Bitmap File'
        TabOrder = 1
        OnClick = BtnSavePicClick
      end
    end
  end
end
)dfm";

// The component named in Combo among Owner's; none for the empty entry.
TComponent* Chosen(TComponent* Owner, const TComboBox* Combo) {
    return uwf::FindOwnedComponent(Owner, uwfed::SelectedName(Combo));
}

// The names of the components Owner owns that Qualifies accepts, after one empty
// entry that stands for none.
template <class Test>
void FillNames(TStrings* List, TComponent* Owner, Test Qualifies) {
    List->Clear();
    List->Add(QString());
    if (!Owner) return;
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* c = Owner->Components(i);
        if (Qualifies(c->metaObject())) List->Add(c->getName());
    }
}

bool IsVariableClass(const QMetaObject* Meta) {
    return QString::fromLatin1(Meta->className()).toUpper() == QLatin1String("TVARIABLE");
}

// A flow object as the lists offer them: of class TWorkFlowOBJ or one derived
// directly from it.
bool IsListedFlowObjectClass(const QMetaObject* Meta) {
    auto upper = [](const QMetaObject* M) { return M ? QString::fromLatin1(M->className()).toUpper() : QString(); };
    return upper(Meta) == QLatin1String("TWORKFLOWOBJ") || upper(Meta->superClass()) == QLatin1String("TWORKFLOWOBJ");
}

void SaveAsBitmap(const QImage& Image, const QString& FileName) {
    if (Image.isNull()) throw fw::Exception(QStringLiteral("There is no preview picture to save"));
    QImageWriter writer(FileName, "bmp");
    if (!writer.write(Image.convertToFormat(QImage::Format_RGB32)))
        throw fw::Exception(QStringLiteral("Cannot write %1: %2").arg(FileName, writer.errorString()));
}

}  // namespace

TwfPanelEditForm::TwfPanelEditForm(TComponent* AOwner) : TForm(AOwner) {
    using uwfed::Control;
    uwfed::ReadDialogForm(this, StoredForm);
    PageControl1 = Control<TPageControl>(this, "PageControl1");
    TabSheet1 = Control<TTabSheet>(this, "TabSheet1");
    EdName = Control<TEdit>(this, "EdName");
    EdWidth = Control<TEdit>(this, "EdWidth");
    EdHeight = Control<TEdit>(this, "EdHeight");
    EdTitle = Control<TEdit>(this, "EdTitle");
    TitleColor = Control<TShape>(this, "TitleColor");
    spbtnSetTitleColor = Control<TSpeedButton>(this, "spbtnSetTitleColor");
    chkDebugFlow = Control<TCheckBox>(this, "chkDebugFlow");
    chkTraceFlow = Control<TCheckBox>(this, "chkTraceFlow");
    ChkShowFlow = Control<TCheckBox>(this, "ChkShowFlow");
    ChkShowFlowText = Control<TCheckBox>(this, "ChkShowFlowText");
    GrpbWorkFlowDesc = Control<TGroupBox>(this, "GrpbWorkFlowDesc");
    EdDescNext = Control<TEdit>(this, "EdDescNext");
    EdDescTrue = Control<TEdit>(this, "EdDescTrue");
    EdDescFalse = Control<TEdit>(this, "EdDescFalse");
    EdDescExcept = Control<TEdit>(this, "EdDescExcept");
    EdDescFinally = Control<TEdit>(this, "EdDescFinally");
    RdGrpAchieveStyle = Control<TRadioGroup>(this, "RdGrpAchieveStyle");
    AchieveStylePanel = Control<TPanel>(this, "AchieveStylePanel");
    CombStdErrorCodeVariable = Control<TComboBox>(this, "CombStdErrorCodeVariable");
    CombStdErrorMsgVariable = Control<TComboBox>(this, "CombStdErrorMsgVariable");
    CombStdStartWorkFlowOBJ = Control<TComboBox>(this, "CombStdStartWorkFlowOBJ");
    CombStdErrorProcess = Control<TComboBox>(this, "CombStdErrorProcess");
    BibtnApplyBasicProperty = Control<TButton>(this, "BibtnApplyBasicProperty");
    TabSheet2 = Control<TTabSheet>(this, "TabSheet2");
    ScrollBox1 = Control<TScrollBox>(this, "ScrollBox1");
    Image1 = Control<TImage>(this, "Image1");
    BtnSavePic = Control<TButton>(this, "BtnSavePic");
    Panel1 = Control<TPanel>(this, "Panel1");
    BitBtn1 = Control<TBitBtn>(this, "BitBtn1");
    uwfed::RemoveBorderIcons(this);
    uwfed::KeepOnTop(this);
}

void TwfPanelEditForm::FormShow(TObject*) {
    // Reset.
    setCaption(QStringLiteral("Kestrova->PackagePanel EditForm"));
    for (TEdit* e : {EdName, EdWidth, EdHeight, EdTitle, EdDescNext, EdDescTrue, EdDescFalse, EdDescExcept, EdDescFinally})
        e->Clear();
    uwfed::SetSwatchColor(TitleColor, clBlack);
    chkDebugFlow->setChecked(false);
    ChkShowFlow->setChecked(false);
    RdGrpAchieveStyle->setItemIndex(-1);
    AchieveStylePanel->setEnabled(true);
    for (TComboBox* c : {CombStdErrorCodeVariable, CombStdErrorMsgVariable, CombStdStartWorkFlowOBJ}) c->setItemIndex(-1);

    TPackagePanel* panel = uwf::EditedPackagePanel();
    if (!panel) return;
    setCaption(QStringLiteral("Kestrova->PackagePanel EditForm [ ") + panel->getName() + QStringLiteral(" ] "));
    EdName->setText(panel->getName());
    EdWidth->setText(QString::number(panel->getWidth()));
    EdHeight->setText(QString::number(panel->getHeight()));
    EdTitle->setText(panel->get_Title());
    uwfed::SetSwatchColor(TitleColor, panel->get_Title_Color());
    chkDebugFlow->setChecked(panel->get_DebugProcessFlow());
    chkTraceFlow->setChecked(panel->get_TraceProcessFlow());
    ChkShowFlow->setChecked(panel->get_ShowProcessFlow());
    ChkShowFlowText->setChecked(panel->get_ShowProcessFlowText());
    EdDescNext->setText(panel->get_DescNext());
    EdDescTrue->setText(panel->get_DescTrue());
    EdDescFalse->setText(panel->get_DescFalse());
    EdDescExcept->setText(panel->get_DescExcept());
    EdDescFinally->setText(panel->get_DescFinally());

    TComponent* owner = panel->getOwner();
    FillNames(CombStdErrorCodeVariable->getItems(), owner, IsVariableClass);
    FillNames(CombStdErrorMsgVariable->getItems(), owner, IsVariableClass);
    FillNames(CombStdStartWorkFlowOBJ->getItems(), owner, IsListedFlowObjectClass);
    FillNames(CombStdErrorProcess->getItems(), owner, IsListedFlowObjectClass);

    if (panel->get_AchieveStyle() == uwf::AsNormal) {
        RdGrpAchieveStyle->setItemIndex(0);
        AchieveStylePanel->setEnabled(false);
    } else {
        RdGrpAchieveStyle->setItemIndex(1);
        AchieveStylePanel->setEnabled(true);
        auto nameOf = [](TComponent* C) { return C ? C->getName() : QString(); };
        uwfed::SelectName(CombStdErrorCodeVariable, nameOf(panel->get_STD_ErrorCode_Variable()));
        uwfed::SelectName(CombStdErrorMsgVariable, nameOf(panel->get_STD_ErrorMsg_Variable()));
        uwfed::SelectName(CombStdStartWorkFlowOBJ, nameOf(panel->get_STD_Start_WorkFlowOBJ()));
        uwfed::SelectName(CombStdErrorProcess, nameOf(panel->get_STD_Error_Process()));
    }
}

void TwfPanelEditForm::spbtnSetTitleColorClick(TObject*) {
    TColor color = uwfed::SwatchColor(TitleColor);
    if (fw::ColorDialog(color)) uwfed::SetSwatchColor(TitleColor, color);
}

void TwfPanelEditForm::RdGrpAchieveStyleClick(TObject*) {
    const int item = RdGrpAchieveStyle->getItemIndex();
    if (item == 0) AchieveStylePanel->setEnabled(false);
    if (item == 1) AchieveStylePanel->setEnabled(true);
}

void TwfPanelEditForm::BibtnApplyBasicPropertyClick(TObject*) {
    TPackagePanel* panel = uwf::EditedPackagePanel();
    if (!panel) return;
    if (!EdName->getText().trimmed().isEmpty()) panel->setName(EdName->getText());
    panel->setWidth(uwfed::IntOr(EdWidth->getText(), panel->getWidth()));
    panel->setHeight(uwfed::IntOr(EdHeight->getText(), panel->getHeight()));
    panel->set_Title(EdTitle->getText());
    panel->set_Title_Color(uwfed::SwatchColor(TitleColor));
    panel->set_DebugProcessFlow(chkDebugFlow->getChecked());
    panel->set_TraceProcessFlow(chkTraceFlow->getChecked());
    panel->set_ShowProcessFlow(ChkShowFlow->getChecked());
    panel->set_ShowProcessFlowText(ChkShowFlowText->getChecked());
    panel->set_DescNext(EdDescNext->getText());
    panel->set_DescTrue(EdDescTrue->getText());
    panel->set_DescFalse(EdDescFalse->getText());
    panel->set_DescExcept(EdDescExcept->getText());
    panel->set_DescFinally(EdDescFinally->getText());

    TComponent* owner = panel->getOwner();
    switch (RdGrpAchieveStyle->getItemIndex()) {
    case 0:
        panel->set_AchieveStyle(uwf::AsNormal);
        panel->set_STD_Start_WorkFlowOBJ(nullptr);
        panel->set_STD_ErrorCode_Variable(nullptr);
        panel->set_STD_ErrorMsg_Variable(nullptr);
        break;
    case 1:
        panel->set_AchieveStyle(uwf::AsInterFaceCard);
        panel->set_STD_ErrorCode_Variable(uwf::AsVariable(Chosen(owner, CombStdErrorCodeVariable)));
        panel->set_STD_ErrorMsg_Variable(uwf::AsVariable(Chosen(owner, CombStdErrorMsgVariable)));
        panel->set_STD_Start_WorkFlowOBJ(uwf::AsFlowObject(Chosen(owner, CombStdStartWorkFlowOBJ)));
        panel->set_STD_Error_Process(uwf::AsFlowObject(Chosen(owner, CombStdErrorProcess)));
        break;
    default: break;
    }
}

void TwfPanelEditForm::BtnSavePicClick(TObject*) {
    QString fileName;
    if (!fw::SaveDialog(QStringLiteral("BitMap files (*.Bmp)|*.Bmp"), QStringLiteral("Bmp"), fileName)) return;
    if (QFileInfo(fileName).fileName().isEmpty()) return;
    SaveAsBitmap(Image1->getPicture()->Image(), fileName);
}
