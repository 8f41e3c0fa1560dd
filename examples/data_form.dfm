object Form1: TStudioForm
  Left = 0
  Top = 0
  Width = 800
  Height = 560
  Caption = 'Data form'
  object Orders: TTarvelDataSet
    Active = True
    AccessFile = 'orders.XDB'
    AccessUser = 'Clerk'
    SchemaFileName = 'orders.SFD'
  end
  object OrdersSource: TTarvelDataSource
    DataSet = Orders
  end
  object Navigator: TTarvelDBNavigator
    Left = 8
    Top = 8
    Width = 630
    Height = 31
    DataSource = OrdersSource
  end
  object LabelOrderNo: TLabel
    Left = 8
    Top = 52
    Width = 40
    Height = 13
    Caption = 'Order'
  end
  object EdOrderNo: TTarvelDBEdit
    Left = 52
    Top = 48
    Width = 80
    Height = 21
    TabOrder = 1
    DataSource = OrdersSource
    DataField = 'OrderNo'
  end
  object LabelCustomer: TLabel
    Left = 148
    Top = 52
    Width = 56
    Height = 13
    Caption = 'Customer'
  end
  object EdCustomer: TTarvelDBEdit
    Left = 208
    Top = 48
    Width = 200
    Height = 21
    TabOrder = 2
    DataSource = OrdersSource
    DataField = 'Customer'
  end
  object LabelItem: TLabel
    Left = 424
    Top = 52
    Width = 30
    Height = 13
    Caption = 'Item'
  end
  object EdItem: TTarvelDBEdit
    Left = 460
    Top = 48
    Width = 200
    Height = 21
    TabOrder = 3
    DataSource = OrdersSource
    DataField = 'Item'
  end
  object Grid: TTarvelDBGrid
    Left = 8
    Top = 80
    Width = 760
    Height = 200
    TabOrder = 4
    DataSource = OrdersSource
    UseIntervalColor = True
  end
  object PackagePanel1: TPackagePanel
    Left = 8
    Top = 292
    Width = 760
    Height = 220
    _ShowProcessPanelHeight = 220
    _Title = 'Orders: add a row with the navigator or type in the grid'
  end
end
