object Form1: TForm
  object DataSet1: TTarvelDataSet
    Active = True
    AccessFile = 'People.XDB'
    FilterCommand.Strings = (
      'Nope = 1')
  end
  object DataSource1: TTarvelDataSource
    DataSet = DataSet1
  end
end
