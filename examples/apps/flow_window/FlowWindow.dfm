object FlowWindow: TFlowWindow
  Left = 0
  Top = 0
  Width = 640
  Height = 420
  Caption = 'Orders'
  object PackagePanel1: TPackagePanel
    Left = 8
    Top = 48
    Width = 620
    Height = 360
    _ShowProcessPanelHeight = 360
    _Title = 'Order: a failing charge caught by Except, then Finally'
    object Start: TWorkFlowOBJ
      Left = 20
      Top = 40
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Order placed')
      _WorkFlowType = wfStart
      _workflow_Next = Charge
      _DelayMSecs = 0
    end
    object Charge: TWorkFlowOBJ
      Left = 180
      Top = 40
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Charge card')
      _WorkFlowType = wfProcess
      _workflow_Next = Done
      _workflow_Except = Notify
      _workflow_Finally = Release
      _Stop_flow_if_except = False
      _DelayMSecs = 0
      OnFocus = ChargeCard
    end
    object Notify: TWorkFlowOBJ
      Left = 180
      Top = 180
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Notify customer')
      _WorkFlowType = wfDocument
      _DelayMSecs = 0
      OnFocus = NotifyCustomer
    end
    object Release: TWorkFlowOBJ
      Left = 340
      Top = 180
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Release stock')
      _WorkFlowType = wfProcess
      _DelayMSecs = 0
      OnFocus = ReleaseStock
    end
    object Done: TWorkFlowOBJ
      Left = 340
      Top = 40
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Done')
      _WorkFlowType = wfEnd
      _DelayMSecs = 0
    end
    object Status: TVariable
      Left = 20
      Top = 280
      Width = 120
      Height = 32
      _Desc = 'Order status'
      _Value = 'new'
    end
    object Closed: TVariable
      Left = 180
      Top = 280
      Width = 120
      Height = 32
      _Desc = 'Order closed'
      _Value = 'False'
    end
  end
  object PlaceOrder: TButton
    Left = 8
    Top = 10
    Width = 120
    Height = 28
    Caption = 'Place order'
    OnClick = PlaceOrderClick
  end
  object Outcome: TEdit
    Left = 140
    Top = 12
    Width = 300
    Height = 24
  end
end
