object wfPanelEditForm: TwfPanelEditForm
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
