object fFdEditor: TfFdEditor
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Fields Editor ( TarvelDB Suit  V.1.2.1 )'
  ClientWidth = 715
  ClientHeight = 355
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Position = poDesktopCenter
  object GroupBox1: TGroupBox
    Left = 0
    Top = 0
    Width = 181
    Height = 355
    Align = alLeft
    Caption = 'Directories'
    TabOrder = 0
    object DriveComboBox1: TDriveComboBox
      Left = 8
      Top = 18
      Width = 165
      Height = 21
      DirList = DirectoryListBox1
      TabOrder = 0
    end
    object DirectoryListBox1: TDirectoryListBox
      Left = 8
      Top = 44
      Width = 165
      Height = 118
      FileList = FileListBox1
      TabOrder = 1
    end
    object GroupBox2: TGroupBox
      Left = 0
      Top = 166
      Width = 181
      Height = 189
      Align = alBottom
      TabOrder = 2
      object RadioGroup2: TRadioGroup
        Left = 2
        Top = 6
        Width = 177
        Height = 40
        Caption = 'File Type'
        Columns = 2
        ItemIndex = 0
        Items.Strings = (
          'Data File'
          'Schema File')
        TabOrder = 0
        OnClick = RadioGroup2Click
      end
      object FileListBox1: TFileListBox
        Left = 8
        Top = 50
        Width = 165
        Height = 100
        Mask = '*.XDB'
        TabOrder = 1
        OnClick = FileListBox1Click
      end
      object Button8: TButton
        Left = 8
        Top = 156
        Width = 165
        Height = 25
        Caption = 'Use Selected File To DataSet'
        TabOrder = 2
        OnClick = Button8Click
      end
    end
  end
  object Splitter1: TSplitter
    Left = 181
    Top = 0
    Width = 3
    Height = 355
    Align = alLeft
  end
  object Panel1: TPanel
    Left = 184
    Top = 0
    Width = 531
    Height = 355
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 1
    object GroupBox3: TGroupBox
      Left = 0
      Top = 0
      Width = 221
      Height = 355
      Align = alLeft
      Caption = 'Fields List'
      TabOrder = 0
      object Panel2: TPanel
        Left = 6
        Top = 16
        Width = 209
        Height = 28
        Alignment = taLeftJustify
        BevelOuter = bvLowered
        Caption = ' Field Count : 0'
        Color = 15310221
        TabOrder = 0
        object SpeedButton1: TSpeedButton
          Left = 154
          Top = 3
          Width = 24
          Height = 22
          Hint = 'Move the field up'
          NumGlyphs = 2
          OnClick = SpeedButton1Click
        end
        object SpeedButton2: TSpeedButton
          Left = 180
          Top = 3
          Width = 24
          Height = 22
          Hint = 'Move the field down'
          NumGlyphs = 2
          OnClick = SpeedButton2Click
        end
      end
      object fdList: TListBox
        Left = 6
        Top = 46
        Width = 209
        Height = 192
        TabOrder = 1
        OnClick = fdListClick
      end
      object Button1: TButton
        Left = 6
        Top = 244
        Width = 102
        Height = 25
        Caption = 'Load Data File'
        TabOrder = 2
        OnClick = Button1Click
      end
      object Button4: TButton
        Left = 113
        Top = 244
        Width = 102
        Height = 25
        Caption = 'Load Schema File'
        TabOrder = 3
        OnClick = Button4Click
      end
      object Button5: TButton
        Left = 6
        Top = 273
        Width = 102
        Height = 25
        Caption = 'Remove'
        Enabled = False
        TabOrder = 4
        OnClick = Button5Click
      end
      object Button7: TButton
        Left = 113
        Top = 273
        Width = 102
        Height = 25
        Caption = 'Save Schema'
        TabOrder = 5
        OnClick = Button7Click
      end
      object Button6: TButton
        Left = 6
        Top = 302
        Width = 209
        Height = 25
        Caption = 'Create *.XDB / Data File '
        TabOrder = 6
        OnClick = Button6Click
      end
    end
    object Label1: TLabel
      Left = 236
      Top = 10
      Caption = 'Field Properties'
      Font.Color = clMaroon
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Bevel1: TBevel
      Left = 232
      Top = 28
      Width = 290
      Height = 2
      Shape = bsTopLine
    end
    object Label2: TLabel
      Left = 240
      Top = 46
      Caption = 'Name'
    end
    object Edit1: TEdit
      Left = 310
      Top = 42
      Width = 150
      Height = 21
      MaxLength = 20
      TabOrder = 1
    end
    object Label4: TLabel
      Left = 310
      Top = 66
      Caption = '( 20 characters )'
    end
    object Label3: TLabel
      Left = 240
      Top = 92
      Caption = 'DataType'
    end
    object ComboBox1: TComboBox
      Left = 310
      Top = 88
      Width = 150
      Height = 21
      Style = csDropDownList
      ItemIndex = 0
      Items.Strings = (
        'VARCHAR')
      TabOrder = 2
    end
    object Label5: TLabel
      Left = 240
      Top = 122
      Caption = 'Size'
    end
    object Edit2: TEdit
      Left = 310
      Top = 118
      Width = 60
      Height = 21
      TabOrder = 3
      Text = '1'
    end
    object UpDown1: TUpDown
      Left = 370
      Top = 118
      Width = 16
      Height = 21
      Associate = Edit2
      Min = 1
      Max = 2048
      Position = 1
      TabOrder = 4
    end
    object Label6: TLabel
      Left = 240
      Top = 150
      Caption = 'Key Field'
    end
    object CheckBox1: TCheckBox
      Left = 310
      Top = 149
      Width = 17
      Height = 17
      TabOrder = 5
      OnClick = CheckBox1Click
    end
    object RadioGroup1: TRadioGroup
      Left = 236
      Top = 176
      Width = 286
      Height = 42
      Caption = 'Data Option'
      Columns = 2
      ItemIndex = 0
      Items.Strings = (
        'NULL'
        'NOT NULL')
      TabOrder = 6
    end
    object Button9: TButton
      Left = 236
      Top = 228
      Width = 286
      Height = 25
      Caption = '<-- Update Field Properties'
      TabOrder = 7
      OnClick = Button9Click
    end
    object Button2: TButton
      Left = 236
      Top = 258
      Width = 286
      Height = 25
      Caption = '<-- Add New Field '
      TabOrder = 8
      OnClick = Button2Click
    end
    object Button3: TButton
      Left = 442
      Top = 320
      Width = 80
      Height = 25
      Caption = 'Close'
      TabOrder = 9
      OnClick = Button3Click
    end
  end
end
