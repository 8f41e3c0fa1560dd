object Form1: TStudioForm
  Left = 0
  Top = 0
  Width = 800
  Height = 560
  Caption = 'Failing step with Except and Finally'
  object PackagePanel1: TPackagePanel
    Left = 8
    Top = 8
    Width = 760
    Height = 500
    _ShowProcessPanelHeight = 500
    _Title = 'Order: an error caught by Except, then Finally'
    object Start: TWorkFlowOBJ
      Left = 30
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Order placed')
      _WorkFlowType = wfStart
      _workflow_Next = Charge
    end
    object Charge: TWorkFlowOBJ
      Left = 190
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Charge card')
      _PDL.Strings = (
        'set Status = charging'
        'fail Card declined')
      _WorkFlowType = wfProcess
      _workflow_Next = Done
      _workflow_Except = Notify
      _workflow_Finally = Release
      _Stop_flow_if_except = False
      OnFocus = RunPDL
    end
    object Notify: TWorkFlowOBJ
      Left = 190
      Top = 220
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Notify customer')
      _PDL.Strings = (
        'set Status = declined')
      _WorkFlowType = wfDocument
      OnFocus = RunPDL
    end
    object Release: TWorkFlowOBJ
      Left = 370
      Top = 220
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Release stock')
      _PDL.Strings = (
        'set Closed = True')
      _WorkFlowType = wfProcess
      OnFocus = RunPDL
    end
    object Done: TWorkFlowOBJ
      Left = 370
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Done')
      _WorkFlowType = wfEnd
    end
    object Status: TVariable
      Left = 30
      Top = 360
      Width = 120
      Height = 32
      _VarScope = asPublic
      _Desc = 'Order status'
      _Value_Index = 0
      _Value = 'new'
      Value = <
        item
          VariableName = 'Status'
          Value = 'new'
        end>
    end
    object Closed: TVariable
      Left = 30
      Top = 420
      Width = 120
      Height = 32
      _VarScope = asPublic
      _Desc = 'Order closed'
      _Value_Index = 0
      _Value = 'False'
      Value = <
        item
          VariableName = 'Closed'
          Value = 'False'
        end>
    end
  end
end
