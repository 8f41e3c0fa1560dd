object TarvelMainForm: TTarvelMainForm
  Left = 160
  Top = 90
  Width = 656
  Height = 380
  Caption = 'Tarvel 客戶資料'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object DataSet1: TTarvelDataSet
    Active = True
    AccessFile = 'CUSTOMER.XDB'
    AccessUser = 'Clerk'
  end
  object DataSource1: TTarvelDataSource
    DataSet = DataSet1
  end
  object Navigator1: TTarvelDBNavigator
    Left = 8
    Top = 8
    Width = 630
    Height = 31
    DataSource = DataSource1
    OnBeforeNavBtnClick = Navigator1BeforeNavBtnClick
  end
  object Label1: TLabel
    Left = 8
    Top = 52
    Width = 52
    Height = 13
    Caption = '客戶編號'
  end
  object LbCustNo: TTarvelDBText
    Left = 68
    Top = 52
    Width = 60
    Height = 13
    DataSource = DataSource1
    DataField = 'CustNo'
  end
  object Label2: TLabel
    Left = 140
    Top = 52
    Width = 26
    Height = 13
    Caption = '姓名'
  end
  object EdName: TTarvelDBEdit
    Left = 172
    Top = 48
    Width = 150
    Height = 21
    TabOrder = 1
    DataSource = DataSource1
    DataField = 'Name'
  end
  object Label3: TLabel
    Left = 338
    Top = 52
    Width = 26
    Height = 13
    Caption = '城市'
  end
  object EdCity: TTarvelDBEdit
    Left = 370
    Top = 48
    Width = 120
    Height = 21
    TabOrder = 2
    DataSource = DataSource1
    DataField = 'City'
  end
  object BtnDefineFields: TButton
    Left = 498
    Top = 46
    Width = 136
    Height = 25
    Caption = 'Define fields…'
    TabOrder = 3
    OnClick = BtnDefineFieldsClick
  end
  object Grid1: TTarvelDBGrid
    Left = 8
    Top = 80
    Width = 640
    Height = 292
    TabOrder = 4
    DataSource = DataSource1
    UseIntervalColor = True
  end
end
