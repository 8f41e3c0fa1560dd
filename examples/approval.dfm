object Form1: TStudioForm
  Left = 0
  Top = 0
  Width = 800
  Height = 560
  Caption = 'Approval process'
  object PackagePanel1: TPackagePanel
    Left = 8
    Top = 8
    Width = 760
    Height = 500
    _ShowProcessPanelHeight = 500
    _Title = 'Approval: a decision loop over a variable'
    object Submit: TWorkFlowOBJ
      Left = 30
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Submit request')
      _WorkFlowType = wfStart
      _workflow_Next = Review
    end
    object Review: TWorkFlowOBJ
      Left = 190
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Review')
      _PDL.Strings = (
        'next Approvals'
        'inc Rounds')
      _WorkFlowType = wfProcess
      _workflow_Next = Approved
      OnFocus = RunPDL
    end
    object Approved: TWorkFlowOBJ
      Left = 350
      Top = 50
      Width = 110
      Height = 70
      _Descrip.Strings = (
        'Approved?')
      _WorkFlowType = wfDecision
      _workflow_True = Archive
      _workflow_False = Revise
      _Condition_Variable = Approvals
    end
    object Revise: TWorkFlowOBJ
      Left = 350
      Top = 210
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Revise request')
      _WorkFlowType = wfManual
      _workflow_Next = Review
    end
    object Archive: TWorkFlowOBJ
      Left = 530
      Top = 50
      Width = 100
      Height = 60
      _Descrip.Strings = (
        'Archive')
      _WorkFlowType = wfEnd
    end
    object Approvals: TVariable
      Left = 30
      Top = 330
      Width = 120
      Height = 32
      _VarScope = asPublic
      _ArrayCount = 3
      _Desc = 'Reviewer verdicts'
      _Value_Index = 0
      _Value = 'False'
      Value = <
        item
          VariableName = 'Approvals'
          Value = 'False'
        end
        item
          VariableName = 'Approvals'
          Value = 'False'
        end
        item
          VariableName = 'Approvals'
          Value = 'True'
        end>
    end
    object Rounds: TVariable
      Left = 30
      Top = 390
      Width = 120
      Height = 32
      _VarScope = asPublic
      _Desc = 'Review rounds'
      _Value_Index = 0
      _Value = '0'
      Value = <
        item
          VariableName = 'Rounds'
          Value = '0'
        end>
    end
  end
end
