object OrderForm: TOrderForm
  Left = 0
  Top = 0
  Width = 520
  Height = 300
  Caption = 'Order desk'
  object LabelName: TLabel
    Left = 8
    Top = 14
    Width = 60
    Height = 13
    Caption = 'Customer'
  end
  object EdName: TEdit
    Left = 80
    Top = 10
    Width = 200
    Height = 21
    Text = 'Ada'
  end
  object Button1: TButton
    Left = 290
    Top = 8
    Width = 100
    Height = 25
    Caption = 'Take order'
    OnClick = Button1Click
  end
  object LabelResult: TLabel
    Left = 8
    Top = 44
    Width = 400
    Height = 13
    Caption = 'No order yet'
  end
  object PackagePanel1: TPackagePanel
    Left = 8
    Top = 70
    Width = 500
    Height = 210
    _ShowProcessPanelHeight = 210
    _Title = 'Taking an order'
    object TakeOrder: TWorkFlowOBJ
      Left = 20
      Top = 40
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Take order')
      _WorkFlowType = wfStart
      _DelayMSecs = 0
      OnFocus = TakeOrderFocus
    end
    object Orders: TVariable
      Left = 180
      Top = 50
      Width = 120
      Height = 32
      _Desc = 'Orders taken'
      _Value = '0'
    end
  end
end
