object wfVarEdForm: TwfVarEdForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Kestrova->Variable Editor'
  ClientWidth = 528
  ClientHeight = 280
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Position = poDesktopCenter
  OnShow = FormShow
  object Label1: TLabel
    Left = 12
    Top = 12
    Caption = 'Name'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object EdName: TEdit
    Left = 84
    Top = 8
    Width = 172
    Height = 21
    TabOrder = 0
  end
  object Label2: TLabel
    Left = 12
    Top = 40
    Caption = 'Descrip'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object EdDescrip: TEdit
    Left = 84
    Top = 36
    Width = 172
    Height = 21
    TabOrder = 1
  end
  object Label3: TLabel
    Left = 12
    Top = 68
    Caption = 'Width'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object EdWidth: TEdit
    Left = 84
    Top = 64
    Width = 56
    Height = 21
    TabOrder = 2
  end
  object Label4: TLabel
    Left = 150
    Top = 68
    Caption = 'Height'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object EdHeight: TEdit
    Left = 200
    Top = 64
    Width = 56
    Height = 21
    TabOrder = 3
  end
  object Label5: TLabel
    Left = 12
    Top = 97
    Caption = 'Color'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object FlowColor: TShape
    Left = 84
    Top = 92
    Width = 140
    Height = 23
    Brush.Color = 8454143
  end
  object spbSetColor: TSpeedButton
    Left = 230
    Top = 92
    Width = 26
    Height = 23
    Caption = '...'
    OnClick = spbSetColorClick
  end
  object RdScopGroup: TRadioGroup
    Left = 12
    Top = 124
    Width = 244
    Height = 44
    Caption = 'Variable Scope'
    Columns = 3
    ItemIndex = 2
    Items.Strings = (
      'Private'
      'Protected'
      'Public')
    TabOrder = 4
  end
  object RdAccessGroup: TRadioGroup
    Left = 12
    Top = 176
    Width = 244
    Height = 58
    Caption = 'Variable Access Type'
    ItemIndex = 0
    Items.Strings = (
      'ptfInput  (Input Value)'
      'ptfResult (Result Value)')
    TabOrder = 5
  end
  object Label6: TLabel
    Left = 272
    Top = 12
    Caption = 'Data Type'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object CombFlowType: TComboBox
    Left = 360
    Top = 8
    Width = 156
    Height = 21
    Items.Strings = (
      'vdtString'
      'vdtInteger'
      'vdtDouble')
    Color = clSilver
    Style = csDropDownList
    TabOrder = 6
  end
  object Label7: TLabel
    Left = 272
    Top = 40
    Caption = 'Array Count'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object EdArrayCount: TEdit
    Left = 360
    Top = 36
    Width = 40
    Height = 21
    MaxLength = 2
    TabOrder = 7
  end
  object Bevel1: TBevel
    Left = 268
    Top = 66
    Width = 248
    Height = 2
    Shape = bsTopLine
  end
  object Label8: TLabel
    Left = 272
    Top = 80
    Caption = 'ValueIndex'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object EdValueIndex: TEdit
    Left = 360
    Top = 76
    Width = 40
    Height = 21
    ReadOnly = True
    Color = clBtnFace
    TabOrder = 8
  end
  object SpeedButton1: TSpeedButton
    Left = 360
    Top = 104
    Width = 76
    Height = 23
    Caption = '↑( Prior )'
    OnClick = SpeedButton1Click
  end
  object SpeedButton2: TSpeedButton
    Left = 440
    Top = 104
    Width = 76
    Height = 23
    Caption = '↓( Next )'
    OnClick = SpeedButton2Click
  end
  object Label9: TLabel
    Left = 272
    Top = 140
    Caption = 'Value'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object EdValue: TEdit
    Left = 360
    Top = 136
    Width = 156
    Height = 21
    TabOrder = 9
  end
  object Label10: TLabel
    Left = 272
    Top = 168
    Caption = 'Descrip'
    Font.Color = clMaroon
    Font.Style = [fsBold]
    ParentFont = False
  end
  object EdIndexDesc: TEdit
    Left = 360
    Top = 164
    Width = 156
    Height = 21
    TabOrder = 10
  end
  object Bevel2: TBevel
    Left = 8
    Top = 240
    Width = 512
    Height = 2
    Shape = bsTopLine
  end
  object Button1: TButton
    Left = 336
    Top = 248
    Width = 86
    Height = 25
    Caption = 'Apply'
    TabOrder = 11
    OnClick = Button1Click
  end
  object BitBtn1: TBitBtn
    Left = 430
    Top = 248
    Width = 86
    Height = 25
    Kind = bkClose
    Caption = 'Close'
    TabOrder = 12
  end
end
