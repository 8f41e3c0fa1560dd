object DataForm: TDataForm
  Left = 0
  Top = 0
  Width = 680
  Height = 330
  Caption = 'Orders'
  object Orders: TTarvelDataSet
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
  object EdOrderNo: TTarvelDBEdit
    Left = 8
    Top = 48
    Width = 80
    Height = 21
    DataSource = OrdersSource
    DataField = 'OrderNo'
  end
  object EdCustomer: TTarvelDBEdit
    Left = 96
    Top = 48
    Width = 200
    Height = 21
    DataSource = OrdersSource
    DataField = 'Customer'
  end
  object EdItem: TTarvelDBEdit
    Left = 304
    Top = 48
    Width = 200
    Height = 21
    DataSource = OrdersSource
    DataField = 'Item'
  end
  object Grid: TTarvelDBGrid
    Left = 8
    Top = 80
    Width = 660
    Height = 230
    DataSource = OrdersSource
    UseIntervalColor = True
  end
end
