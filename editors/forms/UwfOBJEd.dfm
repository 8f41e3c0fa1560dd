object WorkFlowOBJEdForm: TWorkFlowOBJEdForm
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
