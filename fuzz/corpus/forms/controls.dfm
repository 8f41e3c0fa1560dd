object Form1: TForm
  Left = 100
  Top = 80
  Width = 400
  Height = 300
  Caption = 'Controls'
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  Font.Style = [fsBold]
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 200
    Height = 120
    Align = alTop
    Caption = 'Panel1'
    object Edit1: TEdit
      Left = 8
      Top = 8
      Width = 100
      Height = 21
      Text = 'abc'
    end
    object Button1: TButton
      Left = 8
      Top = 40
      Caption = 'OK'
      PopupMenu = PopupMenu1
    end
  end
  object Memo1: TMemo
    Left = 8
    Top = 130
    Lines.Strings = (
      'one'
      'two')
  end
  object ListBox1: TListBox
    Left = 200
    Top = 130
    Items.Strings = (
      'a'
      'b')
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 200
    ActivePage = TabSheet1
    object TabSheet1: TTabSheet
      Caption = 'First'
      object CheckBox1: TCheckBox
        Caption = 'Check'
        Checked = True
      end
    end
  end
  object PopupMenu1: TPopupMenu
    object MenuItem1: TMenuItem
      Caption = 'Item'
    end
  end
end
