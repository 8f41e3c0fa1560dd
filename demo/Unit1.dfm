object Form1: TForm1
  Left = 192
  Top = 107
  Width = 696
  Height = 480
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object PackagePanel1: TPackagePanel
    Left = 12
    Top = 8
    Width = 629
    Height = 421
    _DescNext = 'NEXT'
    _DescTrue = 'TRUE'
    _DescFalse = 'FALSE'
    _DescExcept = 'EXCEPT'
    _DescFinally = 'FINALLY'
    _ShowProcessPanelHeight = 421
    _Title_Color = 15310221
    object GroupBox1: TGroupBox
      Left = 428
      Top = 28
      Width = 197
      Height = 229
      Caption = '資料測試 ( 概念車)'
      TabOrder = 0
      object Edit1: TEdit
        Left = 24
        Top = 24
        Width = 121
        Height = 21
        TabOrder = 0
      end
      object Button1: TButton
        Left = 48
        Top = 48
        Width = 117
        Height = 25
        Caption = '取得駕駛人性別'
        TabOrder = 1
        OnClick = Button1Click
      end
      object Edit2: TEdit
        Left = 28
        Top = 96
        Width = 121
        Height = 21
        TabOrder = 2
      end
      object Button2: TButton
        Left = 60
        Top = 124
        Width = 75
        Height = 25
        Caption = '左前輪數量'
        TabOrder = 3
        OnClick = Button2Click
      end
      object Edit3: TEdit
        Left = 28
        Top = 160
        Width = 121
        Height = 21
        TabOrder = 4
      end
      object Button3: TButton
        Left = 56
        Top = 188
        Width = 97
        Height = 25
        Caption = '導航衛星數量'
        TabOrder = 5
        OnClick = Button3Click
      end
    end
  end
end
