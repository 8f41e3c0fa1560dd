object Form1: TForm
  object DataSet1: TTarvelDataSet
    Active = True
    AccessFile = 'Fresh.XDB'
  end
  object DataSource1: TTarvelDataSource
    DataSet = DataSet1
  end
  object Panel1: TPanel
    Align = 200
  end
end
