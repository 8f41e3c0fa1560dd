object Form1: TStudioForm
  Left = 0
  Top = 0
  Width = 800
  Height = 560
  Caption = 'Traced run'
  object PackagePanel1: TPackagePanel
    Left = 8
    Top = 8
    Width = 760
    Height = 500
    _ShowProcessPanelHeight = 500
    _Title = 'Trace: a question before each flow object'
    _TraceProcessFlow = True
    object Begin: TWorkFlowOBJ
      Left = 30
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Begin')
      _WorkFlowType = wfStart
      _workflow_Next = Count
    end
    object Count: TWorkFlowOBJ
      Left = 190
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Count a visit')
      _PDL.Strings = (
        'inc Visits')
      _WorkFlowType = wfProcess
      _workflow_Next = Finish
      OnFocus = RunPDL
    end
    object Finish: TWorkFlowOBJ
      Left = 350
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Finish')
      _WorkFlowType = wfEnd
    end
    object Visits: TVariable
      Left = 30
      Top = 200
      Width = 120
      Height = 32
      _VarScope = asPublic
      _Desc = 'Visits'
      _Value_Index = 0
      _Value = '0'
      Value = <
        item
          VariableName = 'Visits'
          Value = '0'
        end>
    end
  end
end
