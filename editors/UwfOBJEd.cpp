#include "editors/UwfOBJEd.h"

#include <utility>

#include "editors/EditorSupport.h"
#include "flow/EditingTargets.h"
#include "flow/Operations.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/Dialogs.h"

namespace {

const char* const StoredForm = R"dfm(object WorkFlowOBJEdForm: TWorkFlowOBJEdForm
  Left = 0
  Top = 0
  Width = 610
  Height = 448
  BorderStyle = bsDialog
  Caption = 'Kestrova-> Flow Object Editor'
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Position = poDesktopCenter
  OnShow = FormShow
  object Panel1: TPanel
    Align = alBottom
    Height = 36
    TabOrder = 1
    object BitBtn3: TBitBtn
      Left = 508
      Top = 6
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
      Caption = 'Basic Property'
      object Label1: TLabel
        Left = 8
        Top = 12
        Caption = 'Name'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object EdName: TEdit
        Left = 90
        Top = 8
        Width = 150
        Height = 21
        TabOrder = 0
      end
      object Label2: TLabel
        Left = 8
        Top = 40
        Caption = 'FlowType'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object CombFlowType: TComboBox
        Left = 90
        Top = 36
        Width = 150
        Height = 21
        Items.Strings = (
          'wfStart'
          'wfEnd'
          'wfDecision'
          'wfNode'
          'wfInput'
          'wfIO'
          'wfDocument'
          'wfPrepare'
          'wfPaper'
          'wfCard'
          'wfStorage'
          'wfSort'
          'wfOnLineStorage'
          'wfOffLineStorage'
          'wfDiskStorage'
          'wfTape'
          'wfDisplay'
          'wfJumper'
          'wfManual'
          'wfMemory'
          'wfProcess'
          'wfPrevDefinedProcess')
        Color = clSilver
        DropDownCount = 22
        Style = csDropDownList
        TabOrder = 1
      end
      object Label3: TLabel
        Left = 8
        Top = 68
        Caption = 'Width'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object EdWidth: TEdit
        Left = 90
        Top = 64
        Width = 50
        Height = 21
        TabOrder = 2
      end
      object Label4: TLabel
        Left = 146
        Top = 68
        Caption = 'Height'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object EdHeight: TEdit
        Left = 192
        Top = 64
        Width = 48
        Height = 21
        TabOrder = 3
      end
      object Label5: TLabel
        Left = 8
        Top = 97
        Caption = 'Color'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object FlowColor: TShape
        Left = 90
        Top = 92
        Width = 118
        Height = 23
      end
      object spbSetColor: TSpeedButton
        Left = 214
        Top = 92
        Width = 26
        Height = 23
        Caption = '...'
        OnClick = spbSetColorClick
      end
      object Label6: TLabel
        Left = 8
        Top = 126
        Caption = 'Focus Color'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object FlowFocusColor: TShape
        Left = 90
        Top = 121
        Width = 118
        Height = 23
        Brush.Color = 16711808
      end
      object SpbSetFColor: TSpeedButton
        Left = 214
        Top = 121
        Width = 26
        Height = 23
        Caption = '...'
        OnClick = SpbSetFColorClick
      end
      object Chk_DrawPic: TCheckBox
        Left = 8
        Top = 152
        Width = 160
        Height = 17
        Caption = 'Draw Picture'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 4
      end
      object Bevel1: TBevel
        Left = 8
        Top = 174
        Width = 232
        Height = 168
      end
      object FlowPicture: TImage
        Left = 10
        Top = 176
        Width = 228
        Height = 164
        Center = True
        Stretch = True
      end
      object BtLoadPic: TButton
        Left = 8
        Top = 350
        Width = 113
        Height = 25
        Caption = 'Load Picture'
        TabOrder = 5
        OnClick = BtLoadPicClick
      end
      object BtClearPic: TButton
        Left = 127
        Top = 350
        Width = 113
        Height = 25
        Caption = 'Clear Picture'
        TabOrder = 6
        OnClick = BtClearPicClick
      end
      object PageControl2: TPageControl
        Left = 250
        Top = 8
        Width = 348
        Height = 334
        ActivePage = TabSheet3
        TabOrder = 7
        object TabSheet3: TTabSheet
          Caption = '<< Descrip >>'
          object MemoDescrip: TMemo
            Align = alClient
            Color = clSilver
            TabOrder = 0
            WantTabs = True
          end
        end
        object TabSheet4: TTabSheet
          Caption = ' { Program Design Language }'
          object MemoPDL: TMemo
            Align = alClient
            Color = clSilver
            ScrollBars = ssBoth
            TabOrder = 0
            WordWrap = False
          end
        end
      end
      object BtLoadFile: TButton
        Left = 250
        Top = 350
        Width = 120
        Height = 25
        Caption = 'Load From File'
        TabOrder = 8
        OnClick = BtLoadFileClick
      end
      object BtnApplyBasicProperty: TButton
        Left = 478
        Top = 350
        Width = 120
        Height = 25
        Caption = 'Apply Changed'
        TabOrder = 9
        OnClick = BtnApplyBasicPropertyClick
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Behavior Property'
      object Label7: TLabel
        Left = 8
        Top = 12
        Caption = 'DelayMSec'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object EdDelayMSec: TEdit
        Left = 90
        Top = 8
        Width = 60
        Height = 21
        MaxLength = 5
        TabOrder = 0
      end
      object ChkGoToExceptFlow: TCheckBox
        Left = 8
        Top = 40
        Width = 200
        Height = 17
        Caption = 'GoToExceptFlow'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 1
      end
      object chkWfEnable: TCheckBox
        Left = 8
        Top = 62
        Width = 200
        Height = 17
        Caption = 'FlowEnable'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 2
      end
      object ChkPause: TCheckBox
        Left = 8
        Top = 84
        Width = 200
        Height = 17
        Caption = 'Pause'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 3
      end
      object ChkRunEvent: TCheckBox
        Left = 8
        Top = 106
        Width = 200
        Height = 17
        Caption = 'Run Event'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 4
      end
      object ChkStopFlowIfExcept: TCheckBox
        Left = 8
        Top = 128
        Width = 200
        Height = 17
        Caption = 'Stop Flow if Except'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 5
      end
      object Label8: TLabel
        Left = 8
        Top = 166
        Caption = 'Next'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object CombNextFlow: TComboBox
        Left = 62
        Top = 162
        Width = 124
        Height = 21
        Style = csDropDownList
        TabOrder = 6
      end
      object BtnClrNextFlow: TButton
        Left = 190
        Top = 161
        Width = 70
        Height = 23
        Caption = 'Clear Link'
        TabOrder = 7
        OnClick = BtnClrNextFlowClick
      end
      object Label9: TLabel
        Left = 8
        Top = 198
        Caption = 'Except'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object CombExceptFlow: TComboBox
        Left = 62
        Top = 194
        Width = 124
        Height = 21
        Style = csDropDownList
        TabOrder = 8
      end
      object BtnClrExceptFlow: TButton
        Left = 190
        Top = 193
        Width = 70
        Height = 23
        Caption = 'Clear Link'
        TabOrder = 9
        OnClick = BtnClrExceptFlowClick
      end
      object Label10: TLabel
        Left = 8
        Top = 230
        Caption = 'Finally'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object CombFinallyFlow: TComboBox
        Left = 62
        Top = 226
        Width = 124
        Height = 21
        Style = csDropDownList
        TabOrder = 10
      end
      object BtnClrFinallyFlow: TButton
        Left = 190
        Top = 225
        Width = 70
        Height = 23
        Caption = 'Clear Link'
        TabOrder = 11
        OnClick = BtnClrFinallyFlowClick
      end
      object GroupTDecision: TGroupBox
        Left = 270
        Top = 4
        Width = 328
        Height = 338
        Caption = 'TDecision_Flow  Properties :'
        TabOrder = 12
        object RdGConditionState: TRadioGroup
          Left = 8
          Top = 20
          Width = 312
          Height = 156
          Caption = 'Work With "Condition_State" Variable / Object'
          Font.Color = clBlue
          Font.Style = [fsBold]
          ParentFont = False
          Items.Strings = (
            'True   (GoTo TRUE  Flow)'
            'False  (GoTo FALSE Flow) <Default>'
            'Condition_Operation'
            'Condition_Variable')
          TabOrder = 0
          OnClick = RdGConditionStateClick
          object CombConditionOperation: TComboBox
            Left = 166
            Top = 91
            Width = 138
            Height = 21
            Enabled = False
            Font.Color = clWindowText
            Font.Style = []
            ParentFont = False
            OnChange = CombConditionOperationChange
            Style = csDropDownList
            TabOrder = 0
          end
          object CombConditionVariable: TComboBox
            Left = 166
            Top = 125
            Width = 138
            Height = 21
            Enabled = False
            Font.Color = clWindowText
            Font.Style = []
            ParentFont = False
            OnChange = CombConditionVariableChange
            Style = csDropDownList
            TabOrder = 1
          end
        end
        object Label18: TLabel
          Left = 12
          Top = 198
          Caption = 'True'
          Font.Color = clNavy
          Font.Style = [fsBold]
          ParentFont = False
        end
        object CombTrueFlow: TComboBox
          Left = 56
          Top = 194
          Width = 170
          Height = 21
          Style = csDropDownList
          TabOrder = 1
        end
        object BtnClrTrueFlow: TButton
          Left = 232
          Top = 193
          Width = 84
          Height = 23
          Caption = 'Clear Link'
          TabOrder = 2
          OnClick = BtnClrTrueFlowClick
        end
        object Label19: TLabel
          Left = 12
          Top = 232
          Caption = 'False'
          Font.Color = clNavy
          Font.Style = [fsBold]
          ParentFont = False
        end
        object CombFalseFlow: TComboBox
          Left = 56
          Top = 228
          Width = 170
          Height = 21
          Style = csDropDownList
          TabOrder = 3
        end
        object BtnClrFalseFlow: TButton
          Left = 232
          Top = 227
          Width = 84
          Height = 23
          Caption = 'Clear Link'
          TabOrder = 4
          OnClick = BtnClrFalseFlowClick
        end
      end
      object BtnApplyBehaviorProperty: TButton
        Left = 478
        Top = 350
        Width = 120
        Height = 25
        Caption = 'Apply Changed'
        TabOrder = 13
        OnClick = BtnApplyBehaviorPropertyClick
      end
    end
    object TabSheet5: TTabSheet
      Caption = 'LinkLine Property'
      object RdGLinkLineType: TRadioGroup
        Left = 8
        Top = 8
        Width = 190
        Height = 180
        Caption = 'Normal Flow Link Line Type'
        ItemIndex = 0
        Items.Strings = (
          'Next'
          'True'
          'False'
          'Except'
          'Finally')
        TabOrder = 0
        OnClick = RdGLinkLineTypeClick
      end
      object Panel2: TPanel
        Left = 210
        Top = 8
        Width = 388
        Height = 180
        BevelOuter = bvLowered
        Color = clSilver
        TabOrder = 1
        object Label20: TLabel
          Left = 16
          Top = 20
          Caption = 'Line''s Color'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object LineColor: TShape
          Left = 180
          Top = 15
          Width = 118
          Height = 23
          Brush.Color = clBlack
        end
        object SpeedButton1: TSpeedButton
          Left = 304
          Top = 15
          Width = 26
          Height = 23
          Caption = '...'
          OnClick = SpeedButton1Click
        end
        object Label21: TLabel
          Left = 16
          Top = 52
          Caption = 'Line''s Width'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object EdLineWidth: TEdit
          Left = 180
          Top = 48
          Width = 60
          Height = 21
          TabOrder = 0
        end
        object Label22: TLabel
          Left = 16
          Top = 82
          Caption = 'Line''s X Axis Offset '
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object EdOffsetX: TEdit
          Left = 180
          Top = 78
          Width = 60
          Height = 21
          TabOrder = 1
        end
        object Label23: TLabel
          Left = 16
          Top = 112
          Caption = 'Line''s Y Axis Offset '
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object EdOffsetY: TEdit
          Left = 180
          Top = 108
          Width = 60
          Height = 21
          TabOrder = 2
        end
        object Label24: TLabel
          Left = 16
          Top = 142
          Caption = 'Oblique Line ?'
          Font.Color = clMaroon
          Font.Style = [fsBold]
          ParentFont = False
        end
        object CombOblique: TComboBox
          Left = 180
          Top = 138
          Width = 80
          Height = 21
          Items.Strings = (
            'FALSE'
            'TRUE')
          Style = csDropDownList
          TabOrder = 3
        end
      end
      object BtnApplyLinkLineProperty: TButton
        Left = 478
        Top = 350
        Width = 120
        Height = 25
        Caption = 'Apply Changed'
        TabOrder = 2
        OnClick = BtnApplyLinkLinePropertyClick
      end
    end
    object TabSheet6: TTabSheet
      Caption = 'Use Operations'
      object Label11: TLabel
        Left = 8
        Top = 14
        Caption = 'Operation_Before RunFocus'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object CombOperationBeforeRunFocus: TComboBox
        Left = 210
        Top = 10
        Width = 200
        Height = 21
        Style = csDropDownList
        TabOrder = 0
      end
      object Label12: TLabel
        Left = 304
        Top = 38
        Caption = '↓'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object RdGOperationRunFocus: TRadioGroup
        Left = 8
        Top = 58
        Width = 410
        Height = 72
        Caption = 'Execute Operation when RunFocus'
        Items.Strings = (
          'OperationsGroup'
          'Operation_RunFocus')
        TabOrder = 1
        object CombOperationRunFocus: TComboBox
          Left = 202
          Top = 30
          Width = 200
          Height = 21
          Style = csDropDownList
          TabOrder = 0
        end
      end
      object Label13: TLabel
        Left = 304
        Top = 134
        Caption = '↓'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object Label14: TLabel
        Left = 8
        Top = 158
        Caption = 'Operation_After RunFocus'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object CombOperationAfterRunFocus: TComboBox
        Left = 210
        Top = 154
        Width = 200
        Height = 21
        Style = csDropDownList
        TabOrder = 2
      end
      object Label15: TLabel
        Left = 150
        Top = 188
        Caption = 'IF Except ↙'
        Font.Color = clRed
        Font.Style = [fsBold]
        ParentFont = False
      end
      object Label16: TLabel
        Left = 8
        Top = 210
        Caption = 'Operation_Except'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object CombOperationExcept: TComboBox
        Left = 8
        Top = 228
        Width = 200
        Height = 21
        Style = csDropDownList
        TabOrder = 3
      end
      object Label17: TLabel
        Left = 218
        Top = 210
        Caption = 'Operation_Finally'
        Font.Color = clMaroon
        Font.Style = [fsBold]
        ParentFont = False
      end
      object CombOperationFinally: TComboBox
        Left = 218
        Top = 228
        Width = 200
        Height = 21
        Style = csDropDownList
        TabOrder = 4
      end
      object BtnApplyUseOperationProperty: TButton
        Left = 478
        Top = 350
        Width = 120
        Height = 25
        Caption = 'Apply Changed'
        TabOrder = 5
        OnClick = BtnApplyUseOperationPropertyClick
      end
    end
  end
end
)dfm";

// The component named in Combo among Owner's; none for the empty entry.
TComponent* Chosen(TComponent* Owner, const TComboBox* Combo) {
    return uwf::FindOwnedComponent(Owner, uwfed::SelectedName(Combo));
}

QString NameOf(const TComponent* C) { return C ? C->getName() : QString(); }

// The writers of one link line's look.
struct LineWriters {
    void (TWorkFlowOBJ::*Color)(TColor);
    void (TWorkFlowOBJ::*Width)(int);
    void (TWorkFlowOBJ::*OffsetX)(int);
    void (TWorkFlowOBJ::*OffsetY)(int);
    void (TWorkFlowOBJ::*Oblique)(bool);
};
const LineWriters LineWritersOf[TWorkFlowOBJ::LinkKindCount] = {
    {&TWorkFlowOBJ::set_Line_Next_Color, &TWorkFlowOBJ::set_Line_Next_Width, &TWorkFlowOBJ::set_Line_Next_OffsetX,
     &TWorkFlowOBJ::set_Line_Next_OffsetY, &TWorkFlowOBJ::set_Line_Next_Oblique},
    {&TWorkFlowOBJ::set_Line_True_Color, &TWorkFlowOBJ::set_Line_True_Width, &TWorkFlowOBJ::set_Line_True_OffsetX,
     &TWorkFlowOBJ::set_Line_True_OffsetY, &TWorkFlowOBJ::set_Line_True_Oblique},
    {&TWorkFlowOBJ::set_Line_False_Color, &TWorkFlowOBJ::set_Line_False_Width, &TWorkFlowOBJ::set_Line_False_OffsetX,
     &TWorkFlowOBJ::set_Line_False_OffsetY, &TWorkFlowOBJ::set_Line_False_Oblique},
    {&TWorkFlowOBJ::set_Line_Except_Color, &TWorkFlowOBJ::set_Line_Except_Width, &TWorkFlowOBJ::set_Line_Except_OffsetX,
     &TWorkFlowOBJ::set_Line_Except_OffsetY, &TWorkFlowOBJ::set_Line_Except_Oblique},
    {&TWorkFlowOBJ::set_Line_Finally_Color, &TWorkFlowOBJ::set_Line_Finally_Width,
     &TWorkFlowOBJ::set_Line_Finally_OffsetX, &TWorkFlowOBJ::set_Line_Finally_OffsetY,
     &TWorkFlowOBJ::set_Line_Finally_Oblique},
};

}  // namespace

TWorkFlowOBJEdForm::TWorkFlowOBJEdForm(TComponent* AOwner) : TForm(AOwner) {
    using uwfed::Control;
    uwfed::ReadDialogForm(this, StoredForm);
    PageControl1 = Control<TPageControl>(this, "PageControl1");
    Panel1 = Control<TPanel>(this, "Panel1");
    BitBtn3 = Control<TBitBtn>(this, "BitBtn3");

    TabSheet1 = Control<TTabSheet>(this, "TabSheet1");
    EdName = Control<TEdit>(this, "EdName");
    CombFlowType = Control<TComboBox>(this, "CombFlowType");
    EdWidth = Control<TEdit>(this, "EdWidth");
    EdHeight = Control<TEdit>(this, "EdHeight");
    FlowColor = Control<TShape>(this, "FlowColor");
    spbSetColor = Control<TSpeedButton>(this, "spbSetColor");
    FlowFocusColor = Control<TShape>(this, "FlowFocusColor");
    SpbSetFColor = Control<TSpeedButton>(this, "SpbSetFColor");
    Chk_DrawPic = Control<TCheckBox>(this, "Chk_DrawPic");
    FlowPicture = Control<TImage>(this, "FlowPicture");
    BtLoadPic = Control<TButton>(this, "BtLoadPic");
    BtClearPic = Control<TButton>(this, "BtClearPic");
    PageControl2 = Control<TPageControl>(this, "PageControl2");
    TabSheet3 = Control<TTabSheet>(this, "TabSheet3");
    MemoDescrip = Control<TMemo>(this, "MemoDescrip");
    TabSheet4 = Control<TTabSheet>(this, "TabSheet4");
    MemoPDL = Control<TMemo>(this, "MemoPDL");
    BtLoadFile = Control<TButton>(this, "BtLoadFile");
    BtnApplyBasicProperty = Control<TButton>(this, "BtnApplyBasicProperty");

    TabSheet2 = Control<TTabSheet>(this, "TabSheet2");
    EdDelayMSec = Control<TEdit>(this, "EdDelayMSec");
    ChkGoToExceptFlow = Control<TCheckBox>(this, "ChkGoToExceptFlow");
    chkWfEnable = Control<TCheckBox>(this, "chkWfEnable");
    ChkPause = Control<TCheckBox>(this, "ChkPause");
    ChkRunEvent = Control<TCheckBox>(this, "ChkRunEvent");
    ChkStopFlowIfExcept = Control<TCheckBox>(this, "ChkStopFlowIfExcept");
    CombNextFlow = Control<TComboBox>(this, "CombNextFlow");
    BtnClrNextFlow = Control<TButton>(this, "BtnClrNextFlow");
    CombExceptFlow = Control<TComboBox>(this, "CombExceptFlow");
    BtnClrExceptFlow = Control<TButton>(this, "BtnClrExceptFlow");
    CombFinallyFlow = Control<TComboBox>(this, "CombFinallyFlow");
    BtnClrFinallyFlow = Control<TButton>(this, "BtnClrFinallyFlow");
    GroupTDecision = Control<TGroupBox>(this, "GroupTDecision");
    RdGConditionState = Control<TRadioGroup>(this, "RdGConditionState");
    CombConditionOperation = Control<TComboBox>(this, "CombConditionOperation");
    CombConditionVariable = Control<TComboBox>(this, "CombConditionVariable");
    CombTrueFlow = Control<TComboBox>(this, "CombTrueFlow");
    BtnClrTrueFlow = Control<TButton>(this, "BtnClrTrueFlow");
    CombFalseFlow = Control<TComboBox>(this, "CombFalseFlow");
    BtnClrFalseFlow = Control<TButton>(this, "BtnClrFalseFlow");
    BtnApplyBehaviorProperty = Control<TButton>(this, "BtnApplyBehaviorProperty");

    TabSheet5 = Control<TTabSheet>(this, "TabSheet5");
    RdGLinkLineType = Control<TRadioGroup>(this, "RdGLinkLineType");
    Panel2 = Control<TPanel>(this, "Panel2");
    LineColor = Control<TShape>(this, "LineColor");
    SpeedButton1 = Control<TSpeedButton>(this, "SpeedButton1");
    EdLineWidth = Control<TEdit>(this, "EdLineWidth");
    EdOffsetX = Control<TEdit>(this, "EdOffsetX");
    EdOffsetY = Control<TEdit>(this, "EdOffsetY");
    CombOblique = Control<TComboBox>(this, "CombOblique");
    BtnApplyLinkLineProperty = Control<TButton>(this, "BtnApplyLinkLineProperty");

    TabSheet6 = Control<TTabSheet>(this, "TabSheet6");
    CombOperationBeforeRunFocus = Control<TComboBox>(this, "CombOperationBeforeRunFocus");
    RdGOperationRunFocus = Control<TRadioGroup>(this, "RdGOperationRunFocus");
    CombOperationRunFocus = Control<TComboBox>(this, "CombOperationRunFocus");
    CombOperationAfterRunFocus = Control<TComboBox>(this, "CombOperationAfterRunFocus");
    CombOperationExcept = Control<TComboBox>(this, "CombOperationExcept");
    CombOperationFinally = Control<TComboBox>(this, "CombOperationFinally");
    BtnApplyUseOperationProperty = Control<TButton>(this, "BtnApplyUseOperationProperty");
}

void TWorkFlowOBJEdForm::FormShow(TObject*) {
    TWorkFlowOBJ* obj = uwf::EditedFlowObject();
    if (!obj) return;
    TComponent* owner = obj->getOwner();
    const QString name = obj->getName();

    setCaption(QStringLiteral("Kestrova-> Flow Object Editor [ ") + name + QStringLiteral(" ]"));
    EdName->setText(name);
    EdWidth->setText(QString::number(obj->getWidth()));
    EdHeight->setText(QString::number(obj->getHeight()));
    const int style = obj->get_WorkFlowType();
    CombFlowType->setItemIndex(style < CombFlowType->getItems()->Count() ? style : -1);
    MemoDescrip->setLines(obj->get_Descrip());
    MemoPDL->setLines(obj->get_PDL());
    uwfed::SetSwatchColor(FlowColor, obj->get_Color());
    uwfed::SetSwatchColor(FlowFocusColor, obj->get_FocusColor());
    Chk_DrawPic->setChecked(obj->get_DrawPicture());
    FlowPicture->getPicture()->Assign(obj->get_Picture());

    uwf::ListVariableNames(owner, CombConditionVariable->getItems());
    EdDelayMSec->setText(QString::number(obj->get_DelayMSecs()));
    ChkGoToExceptFlow->setChecked(obj->get_GotoExceptFlow());
    chkWfEnable->setChecked(obj->get_FlowEnable());
    ChkPause->setChecked(obj->get_Pause());
    ChkRunEvent->setChecked(obj->get_Run_Event());
    ChkStopFlowIfExcept->setChecked(obj->get_Stop_flow_if_except());

    const bool decision = CombFlowType->getItemIndex() == uwf::wfDecision;
    CombNextFlow->setEnabled(!decision);
    BtnClrNextFlow->setEnabled(!decision);
    for (TControl* c : std::initializer_list<TControl*>{GroupTDecision, RdGConditionState, CombTrueFlow, BtnClrTrueFlow,
                                                         CombFalseFlow, BtnClrFalseFlow})
        c->setEnabled(decision);
    if (decision) {
        int choice = obj->get_Condition_state() ? 0 : 1;
        if (obj->get_Condition_Operation()) {
            choice = 2;
        } else if (TVariable* v = obj->get_Condition_Variable()) {
            choice = 3;
            uwfed::SelectName(CombConditionVariable, v->getName());
        }
        RdGConditionState->setItemIndex(choice);
        RdGConditionStateClick(RdGConditionState);
    }

    const std::pair<TComboBox*, TWorkFlowOBJ::LinkKind> links[] = {
        {CombNextFlow, TWorkFlowOBJ::lkNext},     {CombTrueFlow, TWorkFlowOBJ::lkTrue},
        {CombFalseFlow, TWorkFlowOBJ::lkFalse},   {CombExceptFlow, TWorkFlowOBJ::lkExcept},
        {CombFinallyFlow, TWorkFlowOBJ::lkFinally},
    };
    for (const auto& [combo, kind] : links) {
        uwf::ListFlowObjectNames(name, owner, combo->getItems());
        uwfed::SelectName(combo, NameOf(obj->Link(kind)));
    }

    ShowLinkLine(TWorkFlowOBJ::lkNext);

    for (TComboBox* c : {CombOperationBeforeRunFocus, CombOperationRunFocus, CombOperationAfterRunFocus,
                         CombOperationExcept, CombOperationFinally, CombConditionOperation})
        uwf::ListOperationNames(owner, c->getItems());
    uwfed::SelectName(CombOperationBeforeRunFocus, NameOf(obj->get_Operation_Before()));
    if (TComponent* group = obj->get_OperationsGroup()) {
        uwfed::SelectName(CombOperationRunFocus, group->getName());
        RdGOperationRunFocus->setItemIndex(0);
    }
    if (TComponent* focus = obj->get_Operation_Focus()) {
        uwfed::SelectName(CombOperationRunFocus, focus->getName());
        RdGOperationRunFocus->setItemIndex(1);
    }
    uwfed::SelectName(CombOperationAfterRunFocus, NameOf(obj->get_Operation_After()));
    uwfed::SelectName(CombOperationExcept, NameOf(obj->get_Operation_Except()));
    uwfed::SelectName(CombOperationFinally, NameOf(obj->get_Operation_Finally()));
    uwfed::SelectName(CombConditionOperation, NameOf(obj->get_Condition_Operation()));
}

void TWorkFlowOBJEdForm::ShowLinkLine(int Kind) {
    TWorkFlowOBJ* obj = uwf::EditedFlowObject();
    if (!obj || Kind < 0 || Kind >= TWorkFlowOBJ::LinkKindCount) return;
    const TWorkFlowOBJ::TLinkLine& line = obj->LinkLine(static_cast<TWorkFlowOBJ::LinkKind>(Kind));
    uwfed::SetSwatchColor(LineColor, line.Color);
    EdLineWidth->setText(QString::number(line.Width));
    EdOffsetX->setText(QString::number(line.OffsetX));
    EdOffsetY->setText(QString::number(line.OffsetY));
    CombOblique->setItemIndex(line.Oblique ? 1 : 0);
}

namespace {
void PickColor(TShape* Swatch) {
    TColor color = uwfed::SwatchColor(Swatch);
    if (fw::ColorDialog(color)) uwfed::SetSwatchColor(Swatch, color);
}
}  // namespace

void TWorkFlowOBJEdForm::spbSetColorClick(TObject*) { PickColor(FlowColor); }

void TWorkFlowOBJEdForm::SpbSetFColorClick(TObject*) { PickColor(FlowFocusColor); }

void TWorkFlowOBJEdForm::SpeedButton1Click(TObject*) { PickColor(LineColor); }

void TWorkFlowOBJEdForm::BtLoadFileClick(TObject*) {
    QString fileName;
    if (!fw::OpenDialog(QStringLiteral("Text files (*.txt)|*.TXT|Pascal files (*.pas)|*.PAS"), QString(), fileName))
        return;
    TMemo* memo = PageControl2->getActivePage() == TabSheet4 ? MemoPDL : MemoDescrip;
    // Read first: a file that cannot be read leaves the memo as it was.
    TStringList lines;
    lines.LoadFromFile(fileName);
    memo->Clear();
    memo->setLines(&lines);
}

void TWorkFlowOBJEdForm::BtLoadPicClick(TObject*) {
    QString fileName;
    if (fw::OpenPictureDialog(fileName)) FlowPicture->getPicture()->LoadFromFile(fileName);
}

void TWorkFlowOBJEdForm::BtClearPicClick(TObject*) { FlowPicture->getPicture()->Clear(); }

void TWorkFlowOBJEdForm::BtnApplyBasicPropertyClick(TObject*) {
    TWorkFlowOBJ* obj = uwf::EditedFlowObject();
    if (!obj) return;
    obj->setName(EdName->getText());
    obj->setWidth(uwfed::IntOr(EdWidth->getText(), 100));
    obj->setHeight(uwfed::IntOr(EdHeight->getText(), 80));
    // No style selected (a wfVariant object): the style stays.
    if (const int style = CombFlowType->getItemIndex(); style >= 0)
        obj->set_WorkFlowType(static_cast<uwf::TWorkFlowStyle>(style));
    obj->set_Color(uwfed::SwatchColor(FlowColor));
    obj->set_FocusColor(uwfed::SwatchColor(FlowFocusColor));
    obj->set_Descrip(MemoDescrip->getLines());
    obj->set_PDL(MemoPDL->getLines());
    obj->set_DrawPicture(Chk_DrawPic->getChecked());
    obj->set_Picture(FlowPicture->getPicture());
}

void TWorkFlowOBJEdForm::BtnApplyBehaviorPropertyClick(TObject*) {
    TWorkFlowOBJ* obj = uwf::EditedFlowObject();
    if (!obj) return;
    TComponent* owner = obj->getOwner();
    obj->set_DelayMSecs(uwfed::IntOr(EdDelayMSec->getText(), 90));
    obj->set_GotoExceptFlow(ChkGoToExceptFlow->getChecked());
    obj->set_FlowEnable(chkWfEnable->getChecked());
    obj->set_Pause(ChkPause->getChecked());
    obj->set_Run_Event(ChkRunEvent->getChecked());
    obj->set_Stop_flow_if_except(ChkStopFlowIfExcept->getChecked());
    obj->set_workflow_Next(uwf::AsFlowNode(Chosen(owner, CombNextFlow)));
    obj->set_workflow_True(uwf::AsFlowNode(Chosen(owner, CombTrueFlow)));
    obj->set_workflow_False(uwf::AsFlowNode(Chosen(owner, CombFalseFlow)));
    obj->set_workflow_Except(uwf::AsFlowNode(Chosen(owner, CombExceptFlow)));
    obj->set_workflow_Finally(uwf::AsFlowNode(Chosen(owner, CombFinallyFlow)));
    switch (RdGConditionState->getItemIndex()) {
    case 0: obj->set_Condition_state(true); break;
    case 1: obj->set_Condition_state(false); break;
    case 2:
        obj->set_Condition_Operation(uwf::AsOperation(Chosen(owner, CombConditionOperation)));
        obj->set_Condition_Variable(nullptr);
        break;
    case 3:
        obj->set_Condition_Variable(uwf::AsVariable(Chosen(owner, CombConditionVariable)));
        obj->set_Condition_Operation(nullptr);
        break;
    default: break;
    }
}

void TWorkFlowOBJEdForm::RdGLinkLineTypeClick(TObject*) { ShowLinkLine(RdGLinkLineType->getItemIndex()); }

void TWorkFlowOBJEdForm::BtnApplyLinkLinePropertyClick(TObject*) {
    TWorkFlowOBJ* obj = uwf::EditedFlowObject();
    const int kind = RdGLinkLineType->getItemIndex();
    if (!obj || kind < 0 || kind >= TWorkFlowOBJ::LinkKindCount) return;
    const LineWriters& w = LineWritersOf[kind];
    (obj->*w.Color)(uwfed::SwatchColor(LineColor));
    (obj->*w.Width)(uwfed::IntOr(EdLineWidth->getText(), 1));
    (obj->*w.OffsetX)(uwfed::IntOr(EdOffsetX->getText(), 0));
    (obj->*w.OffsetY)(uwfed::IntOr(EdOffsetY->getText(), 0));
    (obj->*w.Oblique)(CombOblique->getItemIndex() != 0);
}

void TWorkFlowOBJEdForm::BtnApplyUseOperationPropertyClick(TObject*) {
    TWorkFlowOBJ* obj = uwf::EditedFlowObject();
    if (!obj) return;
    TComponent* owner = obj->getOwner();
    obj->set_Operation_Before(uwf::AsOperation(Chosen(owner, CombOperationBeforeRunFocus)));
    obj->set_Operation_Focus(uwf::AsOperation(Chosen(owner, CombOperationRunFocus)));
    obj->set_Operation_After(uwf::AsOperation(Chosen(owner, CombOperationAfterRunFocus)));
    obj->set_Operation_Except(uwf::AsOperation(Chosen(owner, CombOperationExcept)));
    obj->set_Operation_Finally(uwf::AsOperation(Chosen(owner, CombOperationFinally)));
    obj->set_Condition_Operation(uwf::AsOperation(Chosen(owner, CombConditionOperation)));
}

void TWorkFlowOBJEdForm::BtnClrNextFlowClick(TObject*) { CombNextFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::BtnClrTrueFlowClick(TObject*) { CombTrueFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::BtnClrFalseFlowClick(TObject*) { CombFalseFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::BtnClrExceptFlowClick(TObject*) { CombExceptFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::BtnClrFinallyFlowClick(TObject*) { CombFinallyFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::RdGConditionStateClick(TObject*) {
    CombConditionOperation->setEnabled(false);
    CombConditionVariable->setEnabled(false);
    const int item = RdGConditionState->getItemIndex();
    if (item == 2) CombConditionOperation->setEnabled(true);
    if (item == 3) CombConditionVariable->setEnabled(true);
}

void TWorkFlowOBJEdForm::CombConditionOperationChange(TObject*) {
    if (CombConditionOperation->getItemIndex() >= 0) CombConditionVariable->setItemIndex(0);
}

void TWorkFlowOBJEdForm::CombConditionVariableChange(TObject*) {
    if (CombConditionVariable->getItemIndex() >= 0) CombConditionOperation->setItemIndex(0);
}
