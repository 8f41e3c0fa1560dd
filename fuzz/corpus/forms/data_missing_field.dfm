object Form1: TForm
  object DataSet1: TTarvelDataSet
    Active = True
    AccessFile = 'People.XDB'
  end
  object DataSource1: TTarvelDataSource
    DataSet = DataSet1
  end
  object LbNope: TTarvelDBText
    DataSource = DataSource1
    DataField = 'Nope'
  end
end
