object Form1: TForm
  Left = 10
  Top = 10
  Caption = 'People'
  object EdName: TTarvelDBEdit
    Left = 8
    Top = 8
    Width = 120
    Height = 21
    DataSource = DataSource1
    DataField = 'Name'
  end
  object LbCity: TTarvelDBText
    Left = 8
    Top = 40
    DataSource = DataSource1
    DataField = 'City'
  end
  object DataSet1: TTarvelDataSet
    Active = True
    AccessFile = 'People.XDB'
    DataReadOnly = False
    FilterCommand.Strings = (
      'ID > 1')
    DBMethods = <
      item
        TriggerTime = trgBeforePost
        BeATrigger = True
        ProcDescrip = 'Check'
        ProcParams = <
          item
            Descrip = 'Limit'
            Value = '10'
            InOutType = pmResult
          end>
      end>
    OrderByDesc = False
    DefineFields = False
  end
  object DataSource1: TTarvelDataSource
    DataSet = DataSet1
  end
end
